/*
 * Checks how JSON values become model fields and how fields are written back. A read runs under a
 * JsonReadContext, which belongs to one thread and collects the warnings; JsonPathScope and the
 * cursor's field reads supply the path put in front of them. The readers work on a target that
 * already has a value, so the tests look at two results together: what is left in the target and
 * the exact warning text. Bad input is not fatal here: the reader keeps the old value or falls
 * back to a default and goes on.
 */
#include "model/format/JsonEncoding.h"
#include "model/format/EnumCount.h"
#include "model/format/EnumNames.h"
#include "tests/model/JsonTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <functional>
#include <thread>

using namespace qv::model;

namespace {

/// Runs `read` under a fresh context and returns its warnings.
QStringList warningsOf(const std::function<void()>& read)
{
    QStringList warnings;
    JsonReadContext context(&warnings);
    read();
    return warnings;
}

TEST(JsonReadContext, PrefixesWarningsWithThePathAndRestoresIt)
{
    const QStringList warnings = warningsOf([] {
        JsonReadContext::warn(QStringLiteral("top"));
        {
            JsonPathScope objects(QStringLiteral("objects"));
            JsonPathScope index(qsizetype(3));
            JsonPathScope props(QStringLiteral("props"));
            JsonReadContext::warn(QStringLiteral("deep"));
        }
        JsonReadContext::warn(QStringLiteral("top again"));
        EXPECT_TRUE(JsonReadContext::current()->path().isEmpty());
    });
    EXPECT_EQ(warnings, QStringList({ "top", "objects.3.props: deep", "top again" }));
}

TEST(JsonReadContext, KeepsAtMostTwoHundredWarnings)
{
    const QStringList warnings = warningsOf([] {
        for (int i = 0; i < JsonReadContext::kMaxWarnings + 5; ++i)
            JsonReadContext::warn(QString::number(i));
    });
    // The literal 200 pins the value of kMaxWarnings. Of the 205 warnings the first 200 stay, "0"
    // to "199".
    ASSERT_EQ(warnings.size(), 200);
    EXPECT_EQ(warnings.last(), QStringLiteral("199"));
}

TEST(JsonReadContext, CountsAWarningThatArisesAgainOnItsFirstLine)
{
    const QString noStory = QStringLiteral("table 400: a cell had no text story");
    const QStringList warnings = warningsOf([&] {
        // Three here and one after the list is full make the 4 of the expected line; the one under
        // "pages" is counted apart.
        for (int i = 0; i < 3; ++i)
            JsonReadContext::warn(noStory);
        {
            JsonPathScope pages(QStringLiteral("pages"));
            JsonReadContext::warn(noStory);
        }
        // Two lines are taken already, so of these 200 numbers "0" to "197" fit and the last two
        // are dropped.
        for (int i = 0; i < JsonReadContext::kMaxWarnings; ++i)
            JsonReadContext::warn(QString::number(i));
        // A repeat past the limit still counts: it takes no new line.
        JsonReadContext::warn(noStory);
    });
    ASSERT_EQ(warnings.size(), JsonReadContext::kMaxWarnings);
    EXPECT_EQ(warnings.at(0), noStory + QStringLiteral(" (4 times)"));
    EXPECT_EQ(warnings.at(1), QStringLiteral("pages: ") + noStory) << "the same words at another path";
    EXPECT_EQ(warnings.at(2), QStringLiteral("0"));
    EXPECT_EQ(warnings.last(), QStringLiteral("197"));
}

TEST(JsonReadContext, ACountedWarningKeepsTheWordsOfTheFileAsTheyAre)
{
    // A key of the file that reads like a placeholder.
    const QString unknown = QStringLiteral("unknown key \"%1 %2\" ignored");
    const QStringList warnings = warningsOf([&] {
        // Putting the count in with QString::arg on the whole text would replace the %1 of the key
        // and lose words of the file.
        for (int i = 0; i < 3; ++i)
            JsonReadContext::warn(unknown);
    });
    EXPECT_EQ(warnings, QStringList { unknown + QStringLiteral(" (3 times)") });
}

TEST(JsonReadContext, IsPerThreadAndNestsWithoutLeaking)
{
    EXPECT_EQ(JsonReadContext::current(), nullptr);
    JsonReadContext::warn(QStringLiteral("dropped")); // no context: nothing happens
    JsonReadContext::pushPath(QStringLiteral("x"));
    JsonReadContext::popPath();

    QStringList outer;
    QStringList inner;
    {
        JsonReadContext outerContext(&outer);
        {
            JsonReadContext innerContext(&inner);
            JsonReadContext::warn(QStringLiteral("inner"));
        }
        // outerContext is alive at this point, yet the new thread sees none, so the warnings of
        // two threads cannot mix.
        std::thread other([] {
            EXPECT_EQ(JsonReadContext::current(), nullptr);
            JsonReadContext::warn(QStringLiteral("other thread"));
        });
        other.join();
        JsonReadContext::warn(QStringLiteral("outer"));

        // Lives to the end of the block, so "silent" goes to it and is lost instead of reaching
        // outer.
        JsonReadContext silent(nullptr); // a context without a list drops its warnings
        JsonReadContext::warn(QStringLiteral("silent"));
    }
    EXPECT_EQ(JsonReadContext::current(), nullptr);
    EXPECT_EQ(inner, QStringList({ "inner" }));
    EXPECT_EQ(outer, QStringList({ "outer" }));
}

/// One damaged (or edge) value: what the reader leaves and the warning it gives.
struct ValueCase
{
    const char* json;
    std::function<QString(const QJsonValue&)> read; ///< reads into a preset target, returns it as text
    QString expected;
    QString warning; ///< empty: no warning
};

// Wraps readValue for one type and gives the result as text, so that all types fit one table. Each
// call reads into a fresh copy of start, so cases do not influence one another. T has to be named
// by the caller, as it cannot be deduced from a lambda.
template<typename T>
std::function<QString(const QJsonValue&)> reader(T start, std::function<QString(const T&)> show)
{
    return [start, show](const QJsonValue& value) {
        T target = start;
        readValue(value, target);
        return show(target);
    };
}

QString showNumber(const double& v)
{
    return QString::number(v, 'g', 17);
}

TEST(JsonValueReaders, WrongAndEdgeValues)
{
    const auto boolean = reader<bool>(true, [](const bool& v) { return QString(v ? "true" : "false"); });
    // Fractions are cut toward zero, 2.9 to 2 and -2.9 to -2. The range has to be checked before
    // converting, since the cast of a double outside the int range is undefined in C++.
    const auto int32 = reader<int>(7, [](const int& v) { return QString::number(v); });
    // 2^63 - 1 has no double of its own, so the upper edge is tested with 2^63, which must be
    // refused, while -2^63 is exact and fits.
    const auto int64 = reader<qint64>(7, [](const qint64& v) { return QString::number(v); });
    const auto real = reader<double>(7, showNumber);
    const auto text = reader<QString>(QStringLiteral("was"), [](const QString& v) { return v; });
    // The sign counts before the fraction is cut, so -0.5 is refused and does not become 0.
    const auto id = reader<qv::core::Id>(7, [](const qv::core::Id& v) { return QString::number(v); });
    const auto character = reader<QChar>(u'.', [](const QChar& v) { return QString(v); });
    // Unlike numbers, a color does not keep its old value: what cannot be read becomes invalid, so
    // blue is in none of the results. Empty text means an invalid color and gives no warning.
    const auto color = reader<QColor>(
        Qt::blue, [](const QColor& v) { return v.isValid() ? v.name() : QStringLiteral("invalid"); });
    // The count of elements decides. Three numbers keep the old rectangle and give a warning; four
    // elements are read one by one, and "a" becomes 0 without a warning.
    const auto rect = reader<QRectF>(QRectF(1, 2, 3, 4), [](const QRectF& r) {
        return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    });
    const auto transform = reader<QTransform>(QTransform(), [](const QTransform& t) {
        return QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(t.m11())
            .arg(t.m12())
            .arg(t.m21())
            .arg(t.m22())
            .arg(t.dx())
            .arg(t.dy());
    });
    const auto pixels = reader<QSize>(
        QSize(1, 1), [](const QSize& s) { return QStringLiteral("%1 %2").arg(s.width()).arg(s.height()); });

    const QString number = QStringLiteral("expected a number");
    const QString anId = QStringLiteral("expected an id");
    const ValueCase cases[] = {
        { "true", boolean, "true", {} },
        { "1", boolean, "true", "expected true or false" },
        { "null", boolean, "true", "expected true or false" },
        { "2.9", int32, "2", {} },
        { "-2.9", int32, "-2", {} },
        { "\"3\"", int32, "7", number },
        { "-2147483648", int32, "-2147483648", {} },
        { "2147483648", int32, "7", number }, // outside the range: refused, never converted
        { "1e300", int32, "7", number },
        { "2.9", int64, "2", {} },
        { "-9223372036854775808", int64, "-9223372036854775808", {} },
        { "9223372036854775808", int64, "7", number },
        { "1e19", int64, "7", number },
        { "0.5", real, "0.5", {} },
        { "\"0.5\"", real, "7", number },
        { "5", text, "was", "expected text" },
        { "5.7", id, "5", {} },
        { "-1", id, "7", anId },
        { "-0.5", id, "7", anId },
        { "9007199254740991", id, "9007199254740991", {} }, // 2^53 - 1: the largest exact id
        // Past 2^53 a number is read as the double stands, for the repair to give a fresh id.
        { "9007199254740992", id, "9007199254740992", {} },
        { "9007199254740993", id, "9007199254740992", {} }, // reads as the double 2^53
        { "18446744073709549568", id, "18446744073709549568", {} }, // the largest double below 2^64
        { "18446744073709551616", id, "7", anId }, // 2^64: past what an id holds
        { "1e300", id, "7", anId },
        { "\"5\"", id, "7", anId },
        { "\",;\"", character, ",", {} },
        { "\"\"", character, ".", {} },
        { "5", character, ".", {} },
        { "\"\"", color, "invalid", {} },
        { "\"red\"", color, "#ff0000", {} },
        { "\"#ABCDEF\"", color, "#abcdef", {} },
        { "\"#12345\"", color, "invalid", "expected a color like #rrggbb" },
        { "5", color, "invalid", "expected a color like #rrggbb" },
        { "[0, 0, 100]", rect, "1 2 3 4", "expected 4 numbers" },
        { "[0, \"a\", 10, 10]", rect, "0 0 10 10", {} },
        { "{}", rect, "1 2 3 4", "expected 4 numbers" },
        { "[2, 0, 0, 2, 5, 6]", transform, "2 0 0 2 5 6", {} },
        { "[1, 2]", transform, "1 0 0 1 0 0", "expected 6 numbers" },
        { "[3.9, 2e10]", pixels, "3 0", {} },
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.json);
        QString result;
        const QStringList warnings = warningsOf([&] { result = c.read(parseValue(c.json)); });
        EXPECT_EQ(result, c.expected) << c.json;
        EXPECT_EQ(warnings, c.warning.isEmpty() ? QStringList() : QStringList { c.warning }) << c.json;
    }
}

TEST(JsonValueReaders, ListsKeepEveryElementAndNameBadOnesByIndex)
{
    // The 9 has to go: a list is replaced, not added to. The bad entry becomes 0 in its place, so
    // 7 keeps index 2.
    QList<qv::core::Id> ids { 9 };
    QStringList warnings = warningsOf([&] { readList(parseValue("[5, \"x\", 7]"), ids); });
    EXPECT_EQ(ids, QList<qv::core::Id>({ 5, 0, 7 }));
    EXPECT_EQ(warnings, QStringList({ "1: expected an id" }));

    // A value that is no list empties the target, unlike a plain number field, which keeps what it
    // had.
    QList<double> numbers { 1 };
    warnings = warningsOf([&] { readList(parseValue("{}"), numbers); });
    EXPECT_TRUE(numbers.isEmpty());
    EXPECT_EQ(warnings, QStringList({ "expected a list" }));

    QStringList texts;
    warnings = warningsOf([&] { readList(parseValue("[\"a\", 2]"), texts); });
    EXPECT_EQ(texts, QStringList({ "a", "" }));
    EXPECT_EQ(warnings, QStringList({ "1: expected text" }));
}

TEST(JsonObjectCursor, ReportsUnreadKeysAfterFieldWarningsUnderTheRecordPath)
{
    const QStringList warnings = warningsOf([] {
        JsonPathScope pages(QStringLiteral("pages"));
        JsonPathScope first(qsizetype(0));
        // Unread keys are reported when the cursor is destroyed. It is declared after the path
        // scopes, so it goes first and its warnings still carry "pages.0". The keys come sorted,
        // alpha before zeta, since QJsonObject keeps them in that order.
        JsonObjectCursor cursor(parseValue(R"({"zeta": 1, "locked": null, "alpha": 2, "count": 3})"));
        bool locked = true;
        int count = 0;
        int missing = 42;
        // Asking for a key marks it as read even if its value is refused, so "locked" gives one
        // warning and is not called unknown as well.
        readField(cursor, "locked", locked);
        readField(cursor, "count", count);
        readField(cursor, "missing", missing);
        EXPECT_TRUE(locked);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(missing, 42);
    });
    EXPECT_EQ(warnings,
        QStringList({ "pages.0.locked: expected true or false", "pages.0: unknown key \"alpha\" ignored",
            "pages.0: unknown key \"zeta\" ignored" }));
}

TEST(JsonObjectCursor, ANonObjectRecordWarnsOnceAndReadsAsEmpty)
{
    int count = 5;
    QStringList warnings = warningsOf([&] {
        JsonObjectCursor cursor(parseValue("[1, 2]"));
        readField(cursor, "count", count);
    });
    EXPECT_EQ(count, 5);
    EXPECT_EQ(warnings, QStringList({ "expected an object" }));

    warnings = warningsOf([&] { JsonObjectCursor cursor { QJsonValue(QJsonValue::Undefined) }; });
    EXPECT_TRUE(warnings.isEmpty()); // an absent record is no error
}

TEST(JsonOptionalFields, APresentKeyAlwaysSetsTheField)
{
    // An empty optional has no old value to keep, so a refused value leaves a default: 0 for size
    // and swatch, left for alignment. has_value() thus tells whether the key was in the file.
    std::optional<double> size;
    std::optional<int> lines;
    std::optional<qv::core::Id> swatch;
    std::optional<qv::core::Alignment> alignment;
    std::optional<double> absent;
    const QStringList warnings = warningsOf([&] {
        JsonObjectCursor cursor(
            parseValue(R"({"size": "12", "lines": -2.5, "swatch": -1, "alignment": "Center"})"));
        readField(cursor, "size", size);
        readField(cursor, "lines", lines);
        readField(cursor, "swatch", swatch);
        readField(cursor, "alignment", alignment);
        readField(cursor, "absent", absent);
    });
    EXPECT_EQ(size, 0.0);
    EXPECT_EQ(lines, -2);
    EXPECT_EQ(swatch, qv::core::Id(0));
    EXPECT_EQ(alignment, qv::core::Alignment::left);
    EXPECT_FALSE(absent.has_value());
    EXPECT_EQ(warnings,
        QStringList(
            { "size: expected a number", "swatch: expected an id", "alignment: unknown value \"Center\"" }));
}

TEST(EnumNames, NamesNumbersAndRefusals)
{
    struct Case
    {
        QJsonValue json;
        DisplayQuality expected;
        QString warning;
    };
    const DisplayQuality start = DisplayQuality::typical;
    // Names are matched exactly. Digits are accepted for values past the named ones up to 999, so
    // 12 stays 12, while 2 has a name and is refused as a number. JSON that is not text reads as
    // the empty name, hence the empty quotes in the last case.
    const Case cases[] = {
        { QStringLiteral("high"), DisplayQuality::high, {} },
        { QStringLiteral("High"), start, QStringLiteral("unknown value \"High\"") }, // case counts
        { QStringLiteral("12"), DisplayQuality(12), {} }, // past the names: kept by number
        { QStringLiteral("999"), DisplayQuality(999), {} },
        { QStringLiteral("2"), start, QStringLiteral("unknown value \"2\"") }, // known values travel by name
        { QStringLiteral("1000"), start, QStringLiteral("unknown value \"1000\"") },
        { QStringLiteral("-5"), start, QStringLiteral("unknown value \"-5\"") },
        { QJsonValue(1), start, QStringLiteral("unknown value \"\"") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(compact(c.json).toStdString());
        DisplayQuality quality = start;
        const QStringList warnings = warningsOf([&] { readValue(c.json, quality); });
        EXPECT_EQ(quality, c.expected) << compact(c.json).toStdString();
        EXPECT_EQ(warnings, c.warning.isEmpty() ? QStringList() : QStringList { c.warning });
    }
    EXPECT_EQ(toJ(DisplayQuality(12)), QJsonValue(QStringLiteral("12"))); // always a string
    // The name in the file need not be the C++ name: doubleLine is written as "double".
    EXPECT_EQ(toJ(qv::model::StrokeType::doubleLine), QJsonValue(QStringLiteral("double")));
    EXPECT_EQ(enumName(ReferencePoint::center), QStringLiteral("center"));
    EXPECT_EQ(enumFromName<qv::core::Alignment>(QStringLiteral("center")), qv::core::Alignment::center);
}

TEST(EnumNames, OrientationZeroHasTheEmptyNameWhichIsRefused)
{
    EXPECT_EQ(toJ(Orientation(0)), QJsonValue(QString()));
    EXPECT_EQ(toJ(Orientation::horizontal), QJsonValue(QStringLiteral("horizontal")));
    // An orientation of 0 does not come back from a file: it is written as empty text, and reading
    // that keeps the preset value.
    Orientation orientation = Orientation::vertical;
    const QStringList warnings = warningsOf([&] { readValue(QJsonValue(QString()), orientation); });
    EXPECT_EQ(orientation, Orientation::vertical);
    EXPECT_EQ(warnings, QStringList({ "unknown value \"\"" }));
}

// The counts each name list is checked against when it is compiled: one past the largest named
// value, whatever the values below it.
enum class SparseValues : qint32 { first = 0, far = 40 };
enum class UnnamedZero { one = 1 };
static_assert(enumValueCount<SparseValues> == 41);
static_assert(enumValueCount<UnnamedZero> == 2);
// These two counts change when a named value is added past the end, and the build stops here until
// the number is adjusted.
static_assert(enumValueCount<Orientation> == 3);
static_assert(enumValueCount<qv::core::Alignment> == 9);

TEST(JsonWriters, NumbersTakeTheirShortestExactForm)
{
    // 210 by 297 mm in points, with 72 points to 25.4 mm; the digits are the fewest that read back
    // as the same double.
    EXPECT_EQ(compact(toJ(QSizeF(210 * 72 / 25.4, 297 * 72 / 25.4))),
        QStringLiteral("[595.2755905511812,841.8897637795276]"));
    EXPECT_EQ(compact(toJ(QPointF(12, 0.1))), QStringLiteral("[12,0.1]"));
    EXPECT_EQ(compact(toJ(QTransform(1, 0, 0, 1, -3.5, 1e-7))), QStringLiteral("[1,0,0,1,-3.5,1e-07]"));
    // A rounded or shortened form of the last number would change the id on reload.
    EXPECT_EQ(compact(toJ(QList<qv::core::Id> { 0, 100, qv::core::kMaxExactId })),
        QStringLiteral("[0,100,9007199254740991]"));
    EXPECT_EQ(compact(toJ(QColor(255, 79, 255, 10))), QStringLiteral("\"#ff4fff\"")); // alpha not written
    // Pairs with the reader, where empty text gives an invalid color without a warning.
    EXPECT_EQ(compact(toJ(QColor())), QStringLiteral("\"\""));
    EXPECT_EQ(compact(toJ(QStringList { "a", "b" })), QStringLiteral("[\"a\",\"b\"]"));
}

} // namespace

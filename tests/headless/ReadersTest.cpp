// The value readers every tool argument passes through: what each accepts, the message of what it
// refuses, and that a refused value leaves the output as it was.

#include "HeadlessTestSupport.h"

#include "headless/codec/Readers.h"
#include "headless/codec/Sides.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace qv::headless;

TEST(ArgumentReaders, BooleanTakesOnlyJsonTrueAndFalse)
{
    // Starts as true so that reading false visibly changes it.
    bool out = true;
    QString error;
    EXPECT_TRUE(readBool(jsonValue("false"), out, "flag", error));
    EXPECT_FALSE(out);
    EXPECT_TRUE(error.isEmpty());
    // The number 1 and the text "true" are refused, not converted. The output is set back to true
    // each time to show that a refusal does not write to it.
    for (const char* refused : { "1", "0", "\"true\"", "null" }) {
        out = true;
        EXPECT_FALSE(readBool(jsonValue(refused), out, "flag", error)) << refused;
        EXPECT_TRUE(out) << refused;
        EXPECT_EQ(error, "\"flag\" must be true or false.");
    }
    // An undefined value is what QJsonObject gives for an absent key. This reader refuses it, so a
    // caller with an optional key has to test for the key first.
    EXPECT_FALSE(readBool(QJsonValue(QJsonValue::Undefined), out, "flag", error));
}

TEST(ArgumentReaders, WholeNumbersAreTestedAsDoublesAgainstTheirBounds)
{
    // The value is compared while still a double, because converting one outside the range of int,
    // such as 1e10, is undefined in C++. The lower limit is -2147483647: the next number down,
    // though an int can hold it, is refused. With the full range the message leaves the bounds
    // out; with narrower ones it shows them.
    const struct
    {
        const char* json;
        int min;
        int max;
        bool accepted;
        int value;
        const char* message;
    } cases[] = {
        { "3.0", kWholeNumberMin, kWholeNumberMax, true, 3, "" },
        { "-2147483647", kWholeNumberMin, kWholeNumberMax, true, -2147483647, "" },
        { "2.5", kWholeNumberMin, kWholeNumberMax, false, 0, "\"n\" must be a whole number." },
        { "\"7\"", kWholeNumberMin, kWholeNumberMax, false, 0, "\"n\" must be a whole number." },
        { "1e10", kWholeNumberMin, kWholeNumberMax, false, 0, "\"n\" must be a whole number." },
        { "-2147483648", kWholeNumberMin, kWholeNumberMax, false, 0, "\"n\" must be a whole number." },
        { "null", kWholeNumberMin, kWholeNumberMax, false, 0, "\"n\" must be a whole number." },
        { "10", 1, 10, true, 10, "" },
        { "11", 1, 10, false, 0, "\"n\" must be a whole number from 1 to 10." },
        { "-1", 0, 100000, false, 0, "\"n\" must be a whole number from 0 to 100000." },
    };
    for (const auto& c : cases) {
        // The refused rows list 0 as their value, so comparing with it shows that the output kept
        // its starting value.
        int out = 0;
        QString error;
        EXPECT_EQ(readWholeNumber(jsonValue(c.json), out, "n", error, c.min, c.max), c.accepted) << c.json;
        EXPECT_EQ(out, c.value) << c.json;
        EXPECT_EQ(error, QString::fromLatin1(c.message)) << c.json;
    }
}

TEST(ArgumentReaders, NumbersShowTheirBoundsInTheGeneralForm)
{
    // The bounds belong to the range: 100 passes with a maximum of 100. They are printed with six
    // significant digits, so 100000 and 360000 appear in full while 1e6 becomes 1e+06. With the
    // widest range, plus or minus 1e12, the message names no bounds, even for a number that lies
    // outside.
    const struct
    {
        const char* json;
        double min;
        double max;
        bool accepted;
        const char* message;
    } cases[] = {
        { "100", 0, 100, true, "" },
        { "100.5", 0, 100, false, "\"x\" must be a number from 0 to 100." },
        { "0", 0.01, 100000, false, "\"x\" must be a number from 0.01 to 100000." },
        { "-1", 0, 1e6, false, "\"x\" must be a number from 0 to 1e+06." },
        { "-400000", -360000, 360000, false, "\"x\" must be a number from -360000 to 360000." },
        { "\"5\"", -1e12, 1e12, false, "\"x\" must be a number." },
        { "-1e300", -1e12, 1e12, false, "\"x\" must be a number." },
        { "123456.5", -1e12, 1e12, true, "" },
    };
    for (const auto& c : cases) {
        // No row has -7 as its input, so finding it afterwards proves that a refused value was not
        // stored.
        double out = -7;
        QString error;
        EXPECT_EQ(readNumber(jsonValue(c.json), out, "x", error, c.min, c.max), c.accepted) << c.json;
        EXPECT_EQ(out, c.accepted ? jsonValue(c.json).toDouble() : -7) << c.json;
        EXPECT_EQ(error, QString::fromLatin1(c.message)) << c.json;
    }
}

TEST(ArgumentReaders, LengthsAreNumbersInPointsOrTextsWithUnits)
{
    // A plain number and a text without a unit are both points. 3p6 is three picas of 12 points
    // plus 6 points, which makes 42. Spaces around the text and the case of the unit do not
    // matter: "2IN" is 2 * 72 = 144. "50%" is accepted and gives 0 here, not 50 or 0.5.
    const struct
    {
        const char* json;
        double points;
    } accepted[] = {
        { "12", 12 },
        { "-5", -5 },
        { "\" 210mm \"", 210 * 72 / 25.4 },
        { "\"3p6\"", 42 },
        { "\"2IN\"", 144 },
        { "\"12\"", 12 },
        { "\"+1in\"", 72 },
        { "\"50%\"", 0 },
    };
    for (const auto& c : accepted) {
        double out = 0;
        QString error;
        EXPECT_TRUE(readLength(jsonValue(c.json), out, "width", error)) << c.json;
        EXPECT_DOUBLE_EQ(out, c.points) << c.json;
    }
    const QString message = "\"width\" must be a length: a number (points) or a string with a unit such as "
                            "\"210mm\", \"1in\", \"3p6\".";
    // Besides wrong types and unreadable texts, this covers results that are no usable length: a
    // division by zero, a product of two lengths, and 1e400, which is beyond the range of a
    // double, both as a number and as text.
    for (const char* refused :
        { "\"wide\"", "\"\"", "\"  \"", "true", "null", "\"1/0\"", "\"5mm * 2mm\"", "1e400", "\"1e400\"" }) {
        double out = 9;
        QString error;
        EXPECT_FALSE(readLength(jsonValue(refused), out, "width", error)) << refused;
        EXPECT_EQ(out, 9) << refused;
        EXPECT_EQ(error, message) << refused;
    }
}

TEST(ArgumentReaders, TextIsTakenAsItIs)
{
    QString out = "before";
    QString error;
    EXPECT_TRUE(readText(jsonValue("\"\""), out, "name", error));
    EXPECT_EQ(out, "");
    // The padding must survive, unlike in readLength, which ignores it. A caller that wants a
    // trimmed name has to trim it itself.
    EXPECT_TRUE(readText(jsonValue("\"  padded \""), out, "name", error));
    EXPECT_EQ(out, "  padded ");
    EXPECT_FALSE(readText(jsonValue("5"), out, "name", error));
    EXPECT_EQ(out, "  padded ");
    EXPECT_EQ(error, "\"name\" must be text.");
}

TEST(ArgumentReaders, SidesFromOneLengthOrAnObject)
{
    using qv::core::Sides;
    QString error;
    // Four different values make it visible which sides a call changed. The members are in the
    // order top, bottom, left, right.
    Sides sides { 1, 2, 3, 4 };
    EXPECT_TRUE(readSides(jsonValue("\"5mm\""), sides, "insets", error));
    // 5 mm is 5 * 72 / 25.4, about 14.17 points. A single length is applied to all four sides.
    const double five = 5 * 72 / 25.4;
    EXPECT_EQ(sides, (Sides { five, five, five, five }));

    sides = { 1, 2, 3, 4 };
    // A side that is not named keeps its earlier value, so the caller must fill the sides before
    // the call.
    EXPECT_TRUE(readSides(jsonValue("{\"top\": 9}"), sides, "insets", error));
    EXPECT_EQ(sides, (Sides { 9, 2, 3, 4 }));

    // An unknown key refuses the whole object before any side is read.
    sides = { 1, 2, 3, 4 };
    EXPECT_FALSE(readSides(jsonValue("{\"top\": 9, \"middle\": 1}"), sides, "insets", error));
    EXPECT_EQ(sides, (Sides { 1, 2, 3, 4 }));
    EXPECT_EQ(error, "Unknown key \"middle\" in \"insets\". Accepted keys: top, bottom, left, right.");

    // The first bad side stops the reading; the sides before it keep what they read.
    sides = { 1, 2, 3, 4 };
    // The sides are read as top, bottom, left, right, not in the sorted order of the JSON keys.
    // Top therefore becomes 9 before left fails, and right stays 4 although its own value was
    // good. In key order left would fail first and top would still be 1.
    EXPECT_FALSE(
        readSides(jsonValue("{\"top\": 9, \"left\": \"wide\", \"right\": 8}"), sides, "insets", error));
    EXPECT_EQ(sides, (Sides { 9, 2, 3, 4 }));
    EXPECT_TRUE(error.startsWith("\"insets.left\" must be a length")) << qPrintable(error);

    // A text that is no length gets the message for the argument as a whole, since it could have
    // been meant as either form.
    for (const char* refused : { "true", "\"wide\"", "null", "[1]" }) {
        EXPECT_FALSE(readSides(jsonValue(refused), sides, "insets", error)) << refused;
        EXPECT_EQ(error, "\"insets\" must be a length or { top , bottom , left , right }.") << refused;
    }
}

TEST(ArgumentReaders, SidesAreWrittenWithAllFourMembersRounded)
{
    // Values are rounded to four decimals, so 1/3 becomes 0.3333. Rounding -0.00001 gives a
    // negative zero, which has to lose its sign just as the -0.0 passed in directly does.
    const QJsonObject json = sidesToJson({ 36, 1.0 / 3.0, -0.0, -0.00001 });
    // QJsonObject returns its keys sorted, so this list tells which members exist and nothing
    // about the order they were inserted in.
    EXPECT_EQ(json.keys(), (QStringList { "bottom", "left", "right", "top" }));
    EXPECT_EQ(json.value("top").toDouble(), 36);
    EXPECT_EQ(json.value("bottom").toDouble(), 0.3333);
    // Comparing with 0 would not do, because -0.0 equals 0. Only the sign bit tells them apart.
    EXPECT_FALSE(std::signbit(json.value("left").toDouble()));
    EXPECT_FALSE(std::signbit(json.value("right").toDouble()));
    EXPECT_EQ(QJsonDocument(json).toJson(QJsonDocument::Compact),
        R"({"bottom":0.3333,"left":0,"right":0,"top":36})");
}

TEST(ArgumentReaders, ScreenColorsTakeQtColorNamesButNoDocumentLiterals)
{
    QColor out;
    QString error;
    // Three spellings of one color: six digits, the short form in which F stands for FF, and a
    // name with spaces around it.
    for (const char* accepted : { "\"#ff0000\"", "\"#F00\"", "\" red \"" }) {
        out = QColor();
        EXPECT_TRUE(readRgbColor(jsonValue(accepted), out, "color", error)) << accepted;
        EXPECT_EQ(out, QColor(255, 0, 0)) << accepted;
    }
    // The number 16711680 is 0xff0000, the same red as an integer, and is still refused because a
    // color has to be text.
    for (const char* refused : { "\"cmyk(0,100,0,0)\"", "16711680", "\"#ff00\"" }) {
        // Blue differs from the red accepted above, so a refused value that was stored after all
        // would show.
        out = Qt::blue;
        EXPECT_FALSE(readRgbColor(jsonValue(refused), out, "color", error)) << refused;
        EXPECT_EQ(out, QColor(Qt::blue));
        EXPECT_EQ(error, "\"color\" must be a color written \"#rrggbb\".");
    }
}

TEST(ArgumentReaders, NestedReadersSkipOnlyAnAbsentSubKey)
{
    // Covers three situations: "y" and "spread" are absent, "blur" is present but null, and
    // "opacity" lies above the maximum used below.
    const QJsonObject object = jsonObject(R"({"blur": null, "x": "2pt", "opacity": 120})");
    QString error;
    double out = 7;
    // An absent key counts as success and leaves the output at 7, so callers can put their default
    // there first.
    EXPECT_TRUE(readSubLength(object, "shadow", "y", out, error));
    EXPECT_TRUE(readShadowNumber(object, "spread", out, 0, 100, error));
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(error.isEmpty());

    EXPECT_TRUE(readShadowLength(object, "x", out, error));
    EXPECT_EQ(out, 2);
    // Null is not the same as absent: the key exists, so its value is read and refused as no
    // length.
    EXPECT_FALSE(readShadowLength(object, "blur", out, error));
    EXPECT_TRUE(error.startsWith("\"shadow.blur\" must be a length")) << qPrintable(error);
    EXPECT_FALSE(readShadowNumber(object, "opacity", out, 0, 100, error));
    EXPECT_EQ(error, "\"shadow.opacity\" must be a number from 0 to 100.");
    // The object name passed in serves to build the message: the same null value is now reported
    // under "insets" instead of "shadow".
    EXPECT_FALSE(readSubNumber(object, "insets", "blur", out, 0, 100, error));
    EXPECT_EQ(error, "\"insets.blur\" must be a number from 0 to 100.");
    // Still the 2 read from "x", so none of the three refusals in between touched the output.
    EXPECT_EQ(out, 2);
}

TEST(ArgumentReaders, NullIsAllowedOnlyWhereTheCallerSaysSo)
{
    QString error;
    // The check is given a flag and the key but no value, so the caller must have found the null
    // already. When null is allowed, the error text stays as it was.
    EXPECT_TRUE(checkNullAllowed(true, "size", error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(checkNullAllowed(false, "size", error));
    EXPECT_EQ(error,
        "\"size\" must have a value (null removes an override only in format_text and when modifying a "
        "style).");
}

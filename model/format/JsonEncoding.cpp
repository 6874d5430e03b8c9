/*
 * Converts between JSON values and the value types of the document, with tolerant readers built in
 * layers. A readField overload claims its key through the cursor and hands the value to readValue
 * or readList, and these report unusable input to JsonReadContext::warn. The context is found
 * through a thread-local pointer instead of a parameter, so it must be alive on the reading thread
 * for warnings to be collected. A cursor reports unclaimed keys as it is destroyed, so it has to
 * close after its fields are read and while its path and context are still in force. The writers
 * emit the element orders that the readers expect, so both sides change together.
 */
#include "model/format/JsonEncoding.h"

#include <cmath>
#include <limits>

namespace qv::model {

namespace {

// The innermost context of this thread; m_previous links it to the ones it covers. Being per
// thread, it needs no lock.
thread_local JsonReadContext* t_context = nullptr;

/// 2^63: the first value past the signed 64-bit range (exact as a double).
constexpr double kInt64Limit = 9223372036854775808.0;
/// 2^64: the first value past what an id holds (exact as a double).
constexpr double kIdLimit = 18446744073709551616.0;

// These texts end up in the lines that warn() groups by, so rewording one changes which warnings
// count as the same. kExpectedNumber also covers numbers that are out of range.
const QString kExpectedBool = QStringLiteral("expected true or false");
const QString kExpectedNumber = QStringLiteral("expected a number");
const QString kExpectedId = QStringLiteral("expected an id");
const QString kExpectedText = QStringLiteral("expected text");
const QString kExpectedColor = QStringLiteral("expected a color like #rrggbb");

/// Cuts a number toward zero when the result fits in [low, high]; false otherwise.
bool truncateInto(double number, double low, double high, double& out)
{
    // NaN compares false with both bounds and would pass the range test below, so it is turned
    // away first.
    if (!std::isfinite(number))
        return false;
    // Cutting comes before the range test, so 2147483647.9 still fits a high of 2147483647. Both
    // bounds are inclusive, and `out` is written only on success.
    const double cut = std::trunc(number);
    if (cut < low || cut > high)
        return false;
    out = cut;
    return true;
}

/// The field rule over a plain value reader.
template<typename T> void readPlainField(JsonObjectCursor& cursor, const char* key, T& target)
{
    // The type of `target` picks the readValue overload. An absent key never reaches the lambda,
    // so the default already in `target` stays, without a warning.
    readFieldWith(cursor, key, [&](const QJsonValue& value) { readValue(value, target); });
}

QJsonArray numbersToArray(std::initializer_list<double> numbers)
{
    QJsonArray array;
    for (double n : numbers)
        array.append(n);
    return array;
}

} // namespace

// ---- Reader context ----

JsonReadContext::JsonReadContext(QStringList* warnings)
    : m_warnings(warnings)
    , m_previous(t_context)
{
    // m_previous has already taken the old pointer in the initializer list; only then may it be
    // overwritten.
    t_context = this;
}

JsonReadContext::~JsonReadContext()
{
    // Contexts form a stack: they must be destroyed on the thread that made them, in reverse order
    // of construction, as scoped locals are.
    t_context = m_previous;
}

JsonReadContext* JsonReadContext::current()
{
    return t_context;
}

qint64 JsonReadContext::warningsGiven()
{
    // The count only grows while a context lives, so comparing it before and after a read tells
    // whether that read warned. A nested context starts again from 0.
    return t_context ? t_context->m_given : 0;
}

void JsonReadContext::warn(const QString& text)
{
    JsonReadContext* context = t_context;
    // Counted before any early return, so warnings without a list and those past the limit are
    // included.
    if (context)
        ++context->m_given;
    if (!context || !context->m_warnings)
        return;
    // With the path elements pages, 3 and width, the line reads "pages.3.width: expected a
    // number".
    const QString line
        = context->m_path.isEmpty() ? text : context->m_path.join(u'.') + QStringLiteral(": ") + text;
    // The lookup uses the line without its count, so a third occurrence rebuilds the entry as "(3
    // times)" and does not append to "(2 times)".
    if (const auto kept = context->m_kept.find(line); kept != context->m_kept.end()) {
        // Rewritten at once, so that the list reads right whenever it is read.
        ++kept->times;
        // In one substitution: the line holds the file's own words, which may carry a "%1".
        if (kept->index < context->m_warnings->size())
            (*context->m_warnings)[kept->index]
                = QStringLiteral("%1 (%2 times)").arg(line, QString::number(kept->times));
        // Repeats leave before the limit is tested, so their counts keep rising even when the list
        // is full.
        return;
    }
    // Lines already in the caller's list count toward the limit too. A line dropped here is not
    // entered in m_kept, so its repeats raise only m_given.
    if (context->m_warnings->size() >= kMaxWarnings)
        return;
    // The size before the append is the index the new line will get, so the insertion has to come
    // first.
    context->m_kept.insert(line, Kept { context->m_warnings->size(), 1 });
    context->m_warnings->append(line);
}

void JsonReadContext::pushPath(const QString& element)
{
    if (t_context)
        t_context->m_path.append(element);
}

void JsonReadContext::popPath()
{
    // A path scope opened before this context was installed pops here without having pushed here,
    // hence the test for an empty path.
    if (t_context && !t_context->m_path.isEmpty())
        t_context->m_path.removeLast();
}

// ---- Object cursor ----

JsonObjectCursor::JsonObjectCursor(const QJsonValue& value)
{
    // An undefined value, as an absent key gives, opens an empty record silently; JSON null or a
    // number warns.
    if (value.isObject())
        m_object = value.toObject();
    else if (!value.isUndefined())
        JsonReadContext::warn(QStringLiteral("expected an object"));
    m_keys.reserve(m_object.size());
    for (auto it = m_object.constBegin(); it != m_object.constEnd(); ++it)
        m_keys.append(it.key());
    // m_claimed runs parallel to m_keys, and both follow the iteration order of m_object; claim()
    // relies on the shared index.
    m_claimed.resize(m_keys.size(), false);
}

JsonObjectCursor::~JsonObjectCursor()
{
    // QJsonObject keeps its keys sorted, so the warnings come in ascending key order.
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        // The warning takes the path in force at this moment, so a cursor must be declared after
        // the path scope of its record, to be destroyed before it.
        if (!m_claimed[i])
            JsonReadContext::warn(QStringLiteral("unknown key \"%1\" ignored").arg(m_keys[i]));
    }
}

qsizetype JsonObjectCursor::indexOf(const char* key) const
{
    const QLatin1StringView name(key);
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        // Comparing sizes first rejects most keys without looking at their characters.
        if (m_keys[i].size() == name.size() && m_keys[i] == name)
            return i;
    }
    return -1;
}

bool JsonObjectCursor::contains(const char* key) const
{
    return indexOf(key) >= 0;
}

QJsonValue JsonObjectCursor::claim(const char* key)
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        return QJsonValue(QJsonValue::Undefined);
    // Claiming only sets a mark: a second claim of the same key returns the same value again.
    m_claimed[i] = true;
    // Position i is valid in m_object because m_keys was filled in this order and the object is
    // not changed afterwards.
    return (m_object.constBegin() + i).value();
}

// ---- Value readers ----

void readValue(const QJsonValue& value, bool& target)
{
    if (value.isBool())
        target = value.toBool();
    else
        JsonReadContext::warn(kExpectedBool);
}

void readValue(const QJsonValue& value, int& target)
{
    double cut = 0;
    // The int limits are exact as doubles, so the cast is always in range: -3.9 gives -3, while
    // 2147483648 warns and leaves the target alone.
    if (value.isDouble()
        && truncateInto(
            value.toDouble(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), cut))
        target = static_cast<int>(cut);
    else
        JsonReadContext::warn(kExpectedNumber);
}

void readValue(const QJsonValue& value, qint64& target)
{
    // truncateInto includes its upper bound, so 2^63 would get through; the extra comparison keeps
    // it from a cast whose result would be undefined. -2^63 is accepted.
    double cut = 0;
    // The upper bound 2^63 itself is out of range; the largest double below it is fine.
    if (value.isDouble() && truncateInto(value.toDouble(), -kInt64Limit, kInt64Limit, cut)
        && cut < kInt64Limit)
        target = static_cast<qint64>(cut);
    else
        JsonReadContext::warn(kExpectedNumber);
}

void readValue(const QJsonValue& value, double& target)
{
    if (value.isDouble() && std::isfinite(value.toDouble()))
        target = value.toDouble();
    else
        JsonReadContext::warn(kExpectedNumber);
}

void readValue(const QJsonValue& value, QString& target)
{
    if (value.isString())
        target = value.toString();
    else
        JsonReadContext::warn(kExpectedText);
}

void readValue(const QJsonValue& value, qv::core::Id& target)
{
    // Ids past kMaxExactId are taken as the number stands: the repair gives their records fresh
    // ids, and every reference, read the same way, follows. Only 2^64 and above cannot be held.
    double cut = 0;
    // The sign is tested before cutting: -0.5 would otherwise be cut to zero and pass as id 0.
    if (value.isDouble() && value.toDouble() >= 0 && truncateInto(value.toDouble(), 0, kIdLimit, cut)
        && cut < kIdLimit)
        target = static_cast<qv::core::Id>(cut);
    else
        JsonReadContext::warn(kExpectedId);
}

void readValue(const QJsonValue& value, QChar& target)
{
    // toString() gives an empty text for anything but a string, so wrong types take the same
    // silent way out as "".
    const QString text = value.toString();
    if (!text.isEmpty())
        target = text.at(0);
}

void readValue(const QJsonValue& value, QColor& target)
{
    if (value.isString()) {
        const QString text = value.toString();
        // Empty text is how toJ writes an invalid color, so it is a proper value here and gives no
        // warning.
        if (text.isEmpty()) {
            target = QColor();
            return;
        }
        const QColor color = QColor::fromString(text);
        if (color.isValid()) {
            target = color;
            return;
        }
    }
    // Reached by non-strings and by texts that QColor cannot parse; the old color is discarded in
    // both cases.
    target = QColor();
    JsonReadContext::warn(kExpectedColor);
}

void readValue(const QJsonValue& value, QPointF& target)
{
    // Left uninitialized on purpose: readNumbers fills every element whenever it returns true, and
    // `n` is not read otherwise.
    double n[2];
    if (readNumbers(value, 2, n))
        target = QPointF(n[0], n[1]);
}

void readValue(const QJsonValue& value, QSizeF& target)
{
    double n[2];
    if (readNumbers(value, 2, n))
        target = QSizeF(n[0], n[1]);
}

void readValue(const QJsonValue& value, QSize& target)
{
    double n[2];
    if (!readNumbers(value, 2, n))
        return;
    // A component that does not fit an int keeps this 0 without a warning: [800.7, 3e9] becomes
    // 800 by 0.
    int whole[2] = { 0, 0 };
    for (int i = 0; i < 2; ++i) {
        double cut = 0;
        if (truncateInto(n[i], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), cut))
            whole[i] = static_cast<int>(cut);
    }
    target = QSize(whole[0], whole[1]);
}

void readValue(const QJsonValue& value, QRectF& target)
{
    double n[4];
    if (readNumbers(value, 4, n))
        target = QRectF(n[0], n[1], n[2], n[3]);
}

void readValue(const QJsonValue& value, QTransform& target)
{
    double n[6];
    if (readNumbers(value, 6, n))
        target = QTransform(n[0], n[1], n[2], n[3], n[4], n[5]);
}

bool readNumbers(const QJsonValue& value, int count, double* out)
{
    const QJsonArray array = value.toArray();
    // toArray() turns a non-array into an empty array, so the type is checked as well as the size.
    if (!value.isArray() || array.size() != count) {
        JsonReadContext::warn(QStringLiteral("expected %1 numbers").arg(count));
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const QJsonValue element = array.at(i);
        // A bad element becomes 0 silently and the call still succeeds: ["x", 5] gives 0 and 5,
        // whereas [5] with a count of 2 warns and fails.
        out[i] = element.isDouble() && std::isfinite(element.toDouble()) ? element.toDouble() : 0.0;
    }
    return true;
}

// ---- List readers ----

void readList(const QJsonValue& value, QList<qv::core::Id>& target)
{
    // The lambda settles which readValue overload is meant. Bad elements keep their place: [1,
    // "x", 3] reads as 1, 0, 3 with a warning at index 1.
    readListWith(value, target, [](const QJsonValue& element, qv::core::Id& id) { readValue(element, id); });
}

void readList(const QJsonValue& value, QList<double>& target)
{
    readListWith(
        value, target, [](const QJsonValue& element, double& number) { readValue(element, number); });
}

void readList(const QJsonValue& value, QStringList& target)
{
    readListWith(value, target, [](const QJsonValue& element, QString& text) { readValue(element, text); });
}

// ---- Field readers ----

void readField(JsonObjectCursor& cursor, const char* key, bool& target)
{
    // readPlainField is local to this source file, so a new plain field type needs its own
    // forwarder like these, besides a readValue overload.
    readPlainField(cursor, key, target);
}
void readField(JsonObjectCursor& cursor, const char* key, int& target)
{
    readPlainField(cursor, key, target);
}
void readField(JsonObjectCursor& cursor, const char* key, qint64& target)
{
    readPlainField(cursor, key, target);
}
void readField(JsonObjectCursor& cursor, const char* key, double& target)
{
    readPlainField(cursor, key, target);
}
void readField(JsonObjectCursor& cursor, const char* key, QString& target)
{
    readPlainField(cursor, key, target);
}

void readField(JsonObjectCursor& cursor, const char* key, qv::core::Id& target)
{
    readPlainField(cursor, key, target);
}

void readField(JsonObjectCursor& cursor, const char* key, QChar& target)
{
    readPlainField(cursor, key, target);
}
void readField(JsonObjectCursor& cursor, const char* key, QColor& target)
{
    readPlainField(cursor, key, target);
}
void readField(JsonObjectCursor& cursor, const char* key, QPointF& target)
{
    readPlainField(cursor, key, target);
}
void readField(JsonObjectCursor& cursor, const char* key, QSizeF& target)
{
    readPlainField(cursor, key, target);
}
void readField(JsonObjectCursor& cursor, const char* key, QSize& target)
{
    readPlainField(cursor, key, target);
}
void readField(JsonObjectCursor& cursor, const char* key, QRectF& target)
{
    readPlainField(cursor, key, target);
}

void readField(JsonObjectCursor& cursor, const char* key, QTransform& target)
{
    readPlainField(cursor, key, target);
}

void readField(JsonObjectCursor& cursor, const char* key, QList<qv::core::Id>& target)
{
    // A present value that is no array still empties the list, because readListWith clears it
    // before checking; an absent key leaves it alone.
    readFieldWith(cursor, key, [&](const QJsonValue& value) { readList(value, target); });
}

void readField(JsonObjectCursor& cursor, const char* key, QList<double>& target)
{
    readFieldWith(cursor, key, [&](const QJsonValue& value) { readList(value, target); });
}

void readField(JsonObjectCursor& cursor, const char* key, QStringList& target)
{
    readFieldWith(cursor, key, [&](const QJsonValue& value) { readList(value, target); });
}

void readField(JsonObjectCursor& cursor, const char* key, std::optional<double>& target)
{
    // The start value must have exactly the optional's type, since the template deduces T from
    // both: a plain 0 would not compile here. JSON null counts as present, so it warns and sets
    // the field to 0.0.
    readOptionalWith(cursor, key, target, 0.0, [](const QJsonValue& v, double& t) { readValue(v, t); });
}

void readField(JsonObjectCursor& cursor, const char* key, std::optional<int>& target)
{
    readOptionalWith(cursor, key, target, 0, [](const QJsonValue& v, int& t) { readValue(v, t); });
}

void readField(JsonObjectCursor& cursor, const char* key, std::optional<bool>& target)
{
    readOptionalWith(cursor, key, target, false, [](const QJsonValue& v, bool& t) { readValue(v, t); });
}

void readField(JsonObjectCursor& cursor, const char* key, std::optional<QString>& target)
{
    readOptionalWith(
        cursor, key, target, QString(), [](const QJsonValue& v, QString& t) { readValue(v, t); });
}

void readField(JsonObjectCursor& cursor, const char* key, std::optional<qv::core::Id>& target)
{
    // A wrong value leaves the field set to kNoId, which differs from the field being empty.
    readOptionalWith(
        cursor, key, target, qv::core::kNoId, [](const QJsonValue& v, qv::core::Id& t) { readValue(v, t); });
}

void readField(JsonObjectCursor& cursor, const char* key, std::optional<QList<double>>& target)
{
    readOptionalWith(
        cursor, key, target, QList<double>(), [](const QJsonValue& v, QList<double>& t) { readList(v, t); });
}

// ---- Writers ----

QJsonValue idToJ(qv::core::Id id)
{
    // The double has 53 bits of precision, so 2^53 + 1 would be written as 2^53.
    return QJsonValue(static_cast<double>(id));
}

QJsonValue toJ(const QColor& color)
{
    // An invalid QColor still yields a name, that of black, so validity is checked first. HexRgb
    // leaves out the alpha channel.
    return color.isValid() ? QJsonValue(color.name(QColor::HexRgb)) : QJsonValue(QString());
}

QJsonValue toJ(const QPointF& point)
{
    return numbersToArray({ point.x(), point.y() });
}

QJsonValue toJ(const QSizeF& size)
{
    return numbersToArray({ size.width(), size.height() });
}

QJsonValue toJ(const QSize& size)
{
    // Built from ints directly, as QSize holds whole numbers.
    return QJsonArray { size.width(), size.height() };
}

QJsonValue toJ(const QRectF& rect)
{
    return numbersToArray({ rect.x(), rect.y(), rect.width(), rect.height() });
}

QJsonValue toJ(const QTransform& transform)
{
    // Must match the argument order of the six-term QTransform constructor used by the reader.
    return numbersToArray({ transform.m11(), transform.m12(), transform.m21(), transform.m22(),
        transform.dx(), transform.dy() });
}

QJsonValue toJ(const QList<qv::core::Id>& ids)
{
    QJsonArray array;
    // Goes through idToJ so that ids in lists and single ids are encoded alike, and references
    // still match after reading.
    for (qv::core::Id id : ids)
        array.append(idToJ(id));
    return array;
}

QJsonValue toJ(const QList<double>& numbers)
{
    QJsonArray array;
    for (double n : numbers)
        array.append(n);
    return array;
}

QJsonValue toJ(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

} // namespace qv::model

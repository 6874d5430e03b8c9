#include "model/format/JsonSlices.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace qv::model {

namespace {

/// Deepest nesting the slicing follows, counted from the text's top: far above any record of the
/// format and far below Qt's own limit, so that a slice parsed alone never passes where the whole
/// text would have been refused for its depth.
constexpr int kMaxSlicedDepth = 256;

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Moves `pos` past white space; false at the end of `end`.
bool skipSpace(const QByteArray& bytes, qsizetype& pos, qsizetype end)
{
    while (pos < end && isJsonSpace(bytes.at(pos)))
        ++pos;
    return pos < end;
}

/// The position after the string that starts at `pos` (a '"'); -1 when it is not closed.
qsizetype stringEnd(const QByteArray& bytes, qsizetype pos, qsizetype end)
{
    // Quote by quote, found by memchr (a book's text is most of its file): a quote closes the
    // string unless an odd number of backslashes stands right before it, each pair being one
    // escaped backslash.
    const char* const data = bytes.constData();
    for (qsizetype q = pos + 1; q < end;) {
        const void* found = std::memchr(data + q, '"', size_t(end - q));
        if (!found)
            return -1;
        const qsizetype quote = static_cast<const char*>(found) - data;
        qsizetype backslashes = 0;
        while (quote - backslashes - 1 > pos && data[quote - backslashes - 1] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return quote + 1;
        q = quote + 1;
    }
    return -1;
}

/// The position after the value that starts at `pos`, at nesting `depth`; -1 when its brackets
/// or strings do not close or it nests past kMaxSlicedDepth. What lies inside is left to Qt's
/// reader, which parses the slice.
qsizetype valueEnd(const QByteArray& bytes, qsizetype pos, qsizetype end, int depth)
{
    if (pos >= end)
        return -1;
    const char first = bytes.at(pos);
    if (first == '"')
        return stringEnd(bytes, pos, end);
    if (first != '[' && first != '{') {
        // A number or a literal: up to the next separator, bracket or white space.
        qsizetype q = pos;
        while (q < end) {
            const char c = bytes.at(q);
            if (c == ',' || c == ']' || c == '}' || c == ':' || c == '"' || c == '[' || c == '{' || isJsonSpace(c))
                break;
            ++q;
        }
        return q > pos ? q : -1;
    }
    int nesting = 0;
    for (qsizetype q = pos; q < end; ++q) {
        const char c = bytes.at(q);
        if (c == '"') {
            q = stringEnd(bytes, q, end);
            if (q < 0)
                return -1;
            --q;
        } else if (c == '[' || c == '{') {
            if (depth + ++nesting > kMaxSlicedDepth)
                return -1;
        } else if (c == ']' || c == '}') {
            if (--nesting == 0)
                return q + 1;
        }
    }
    return -1;
}

/// Walks the entries of the container in `slice` (opened by `open`, closed by `close`): calls
/// `entry(pos)` at the start of each, which returns where the entry ends or -1; false when the
/// container is not well formed at its own level.
template<typename Entry>
bool walkEntries(const QByteArray& bytes, JsonSlice slice, char open, char close, Entry&& entry)
{
    if (!sliceStartsWith(bytes, slice, open))
        return false;
    qsizetype pos = slice.begin + 1;
    const qsizetype last = slice.end - 1; // the closing bracket
    if (last <= slice.begin || bytes.at(last) != close)
        return false;
    if (!skipSpace(bytes, pos, slice.end))
        return false;
    if (pos == last)
        return true;
    for (;;) {
        pos = entry(pos);
        if (pos < 0 || !skipSpace(bytes, pos, slice.end))
            return false;
        if (pos == last)
            return true;
        if (bytes.at(pos) != ',')
            return false;
        ++pos;
        if (!skipSpace(bytes, pos, slice.end) || pos == last)
            return false;
    }
}

} // namespace

std::optional<JsonSlice> wholeObject(const QByteArray& bytes)
{
    qsizetype begin = 0;
    if (!skipSpace(bytes, begin, bytes.size()) || bytes.at(begin) != '{')
        return std::nullopt;
    const qsizetype end = valueEnd(bytes, begin, bytes.size(), 0);
    if (end < 0)
        return std::nullopt;
    qsizetype after = end;
    if (skipSpace(bytes, after, bytes.size()))
        return std::nullopt;
    return JsonSlice { begin, end };
}

std::optional<QList<JsonMemberSlice>> objectMembers(const QByteArray& bytes, JsonSlice slice)
{
    QList<JsonMemberSlice> members;
    QSet<QString> keys;
    const bool wellFormed = walkEntries(bytes, slice, '{', '}', [&](qsizetype pos) -> qsizetype {
        if (bytes.at(pos) != '"')
            return -1;
        const qsizetype keyEnd = stringEnd(bytes, pos, slice.end);
        if (keyEnd < 0)
            return -1;
        const QByteArrayView key(bytes.constData() + pos + 1, keyEnd - pos - 2);
        for (const char c : key) {
            if (c == '\\' || static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20)
                return -1;
        }
        qsizetype q = keyEnd;
        if (!skipSpace(bytes, q, slice.end) || bytes.at(q) != ':')
            return -1;
        ++q;
        if (!skipSpace(bytes, q, slice.end))
            return -1;
        const qsizetype end = valueEnd(bytes, q, slice.end - 1, 1);
        if (end < 0)
            return -1;
        QString name = QString::fromLatin1(key);
        if (keys.contains(name))
            return -1;
        keys.insert(name);
        members.append(JsonMemberSlice { std::move(name), JsonSlice { q, end } });
        return end;
    });
    if (!wellFormed)
        return std::nullopt;
    return members;
}

std::optional<QList<JsonSlice>> arrayElements(const QByteArray& bytes, JsonSlice slice)
{
    QList<JsonSlice> elements;
    const bool wellFormed = walkEntries(bytes, slice, '[', ']', [&](qsizetype pos) -> qsizetype {
        const qsizetype end = valueEnd(bytes, pos, slice.end - 1, 1);
        if (end >= 0)
            elements.append(JsonSlice { pos, end });
        return end;
    });
    if (!wellFormed)
        return std::nullopt;
    return elements;
}

bool sliceStartsWith(const QByteArray& bytes, JsonSlice slice, char c)
{
    return slice.end > slice.begin && bytes.at(slice.begin) == c;
}

std::optional<QJsonValue> parseSlice(const QByteArray& bytes, JsonSlice slice)
{
    // Qt's reader takes an array or an object: the value stands alone in an array of one.
    QByteArray wrapped;
    wrapped.reserve(slice.end - slice.begin + 2);
    wrapped += '[';
    wrapped += QByteArrayView(bytes.constData() + slice.begin, slice.end - slice.begin);
    wrapped += ']';
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

namespace {

/// The character a one-letter escape stands for; 0 for a letter that is none (or 'u').
char16_t escapedCharacter(char letter)
{
    switch (letter) {
    case '"':
        return u'"';
    case '\\':
        return u'\\';
    case '/':
        return u'/';
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    default:
        return 0;
    }
}

/// Appends the UTF-8 run `run` to `out`; false when it holds a control character, starts with a
/// byte-order mark (which decoding might drop) or is no valid UTF-8.
bool appendRun(QByteArrayView run, QString& out)
{
    if (run.isEmpty())
        return true;
    const bool plain = std::none_of(run.begin(), run.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (!plain || run.startsWith("\xEF\xBB\xBF") || !run.isValidUtf8())
        return false;
    out.append(QUtf8StringView(run.data(), run.size())); // decoded into its room, no string between
    return true;
}

/// The UTF-16 unit four hexadecimal digits at `p` give; false when they are not four such digits.
bool hexUnit(const char* p, char16_t& unit)
{
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        const int digit = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'             ? c - 'a' + 10
            : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                               : -1;
        if (digit < 0)
            return false;
        value = value << 4 | unsigned(digit);
    }
    unit = char16_t(value);
    return true;
}

} // namespace

std::optional<QString> plainString(const QByteArray& bytes, JsonSlice slice)
{
    if (slice.end - slice.begin < 2 || bytes.at(slice.begin) != '"' || bytes.at(slice.end - 1) != '"')
        return std::nullopt;
    const char* p = bytes.constData() + slice.begin + 1;
    const char* const end = bytes.constData() + slice.end - 1;
    QString out;
    out.reserve(end - p);
    while (p < end) {
        const char* const escape = std::find(p, end, '\\');
        if (!appendRun(QByteArrayView(p, escape - p), out) || std::find(p, escape, '"') != escape)
            return std::nullopt;
        if (escape == end)
            break;
        if (end - escape < 2)
            return std::nullopt;
        const char letter = escape[1];
        if (letter == 'u') {
            char16_t unit = 0;
            if (end - escape < 6 || !hexUnit(escape + 2, unit))
                return std::nullopt;
            // Units are kept as written, surrogates too, as Qt's reader keeps them.
            out += QChar(unit);
            p = escape + 6;
        } else {
            const char16_t character = escapedCharacter(letter);
            if (character == 0)
                return std::nullopt;
            out += QChar(character);
            p = escape + 2;
        }
    }
    return out;
}

JsonElements::JsonElements(QJsonArray array)
    : m_array(std::move(array))
{
}

JsonElements::JsonElements(const QByteArray& bytes, QList<JsonSlice> slices)
    : m_bytes(&bytes)
    , m_slices(std::move(slices))
{
}

qsizetype JsonElements::size() const
{
    return m_bytes ? m_slices.size() : m_array.size();
}

QJsonValue JsonElements::at(qsizetype index)
{
    if (!m_bytes)
        return m_array.at(index);
    std::optional<QJsonValue> value = parseSlice(*m_bytes, m_slices.at(index));
    if (!value) {
        m_failed = true;
        return QJsonValue(QJsonValue::Undefined);
    }
    return *value;
}

} // namespace qv::model

/*
 * Turns PDF syntax in a byte array into Value trees by recursive descent, with one shared cursor,
 * m_position. parseValueAt looks at the first byte and hands over to the parser for that kind of
 * value; arrays and dictionaries call back into it one level deeper. Their members gather in
 * vectors the parser keeps for each depth and move into the value when the container closes. Words
 * and numbers go through scanToken, with a look ahead for references. After a failure the cursor
 * stays where parsing stopped, so a caller that wants to go on has to set the position itself.
 */
#include "io/pdf/parser/PdfParser.h"

#include "core/HexDigits.h"

#include <cstring>
#include <limits>
#include <optional>

namespace qv::io::pdf {

namespace {

constexpr int kMaxOctalDigits = 3;
constexpr qsizetype kMaxPlainDigits = 18; // any run this long fits a qint64

bool isNumberStart(char c) { return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'); }

/// The token as QByteArrayView::toLongLong reads it: a plain run of digits, the usual case in
/// content streams, is read directly; a token that cannot start a number is none.
std::optional<qint64> integerOf(QByteArrayView token)
{
    if (token.isEmpty() || !isNumberStart(token[0]))
        return std::nullopt;
    if (token.size() <= kMaxPlainDigits) {
        qint64 value = 0;
        qsizetype i = 0;
        for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
            value = value * 10 + (token[i] - '0');
        // A byte that is no digit ends the loop early: "612" returns here, while "-12" goes on to
        // the general conversion, which also refuses what overflows a qint64.
        if (i == token.size())
            return value;
    }
    bool ok = false;
    const qint64 value = token.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

/// The byte a backslash escape stands for; -1 for the escapes that stand for nothing.
int simpleEscape(char c)
{
    switch (c) {
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    // Any other escaped byte stands for itself, which covers the parentheses and the backslash.
    default:
        return uchar(c);
    }
}

} // namespace

PdfParser::PdfParser(const QByteArray& data, qint64 position)
    : m_data(&data)
    , m_position(position)
{
}

void PdfParser::skipWhitespace()
{
    const qint64 size = m_data->size();
    const char* bytes = m_data->constData();
    while (m_position < size) {
        const char c = bytes[m_position];
        if (c == '%') {
            // Stops before the line end, which the next round of the outer loop deals with.
            while (m_position < size && bytes[m_position] != '\r' && bytes[m_position] != '\n')
                ++m_position;
        } else if (isWhitespace(c)) {
            ++m_position;
        } else {
            return;
        }
    }
}

// Copies the token even with borrowing on, so the result does not depend on the data staying
// alive.
QByteArray PdfParser::readToken() { return scanToken().toByteArray(); }

// The view points into the data. At a delimiter it is empty and the cursor stays there, so a loop
// over tokens has to stop at an empty one or it would stand still.
QByteArrayView PdfParser::scanToken()
{
    skipWhitespace();
    const qint64 start = m_position;
    const qint64 size = m_data->size();
    const char* bytes = m_data->constData();
    while (m_position < size && isRegular(bytes[m_position]))
        ++m_position;
    return QByteArrayView(bytes + start, m_position - start);
}

QByteArray PdfParser::bytesOf(QByteArrayView view) const
{
    if (view.isEmpty())
        return {};
    return m_borrowing ? QByteArray::fromRawData(view.data(), view.size()) : view.toByteArray();
}

bool PdfParser::startsWith(const char* text) const
{
    // The length is compared first so that memcmp stays inside the data: with one byte left, a
    // test for "<<" is false.
    const auto length = qint64(std::strlen(text));
    return length <= m_data->size() - m_position && std::memcmp(m_data->constData() + m_position, text, length) == 0;
}

bool PdfParser::parseValue(Value& out) { return parseValueAt(out, 0); }

bool PdfParser::parseValueAt(Value& out, int depth)
{
    skipWhitespace();
    if (atEnd())
        return false;
    // The parsers below set only some of the fields, and the word "null" sets none: this fresh
    // value is then the result.
    out = Value();
    switch (peek()) {
    case '<':
        return startsWith("<<") ? parseDictionary(out, depth) : parseHexString(out);
    case '[':
        return parseArray(out, depth);
    // Strings in parentheses and names cannot fail: an unclosed string ends with the data, and a
    // lone slash gives an empty name.
    case '(':
        parseLiteralString(out);
        return true;
    case '/':
        parseName(out);
        return true;
    case '>':
    case ']':
    case '{':
    case '}':
    case ')':
        return false;
    default:
        return parseWordOrNumber(out);
    }
}

std::vector<Value>& PdfParser::openItems(int depth)
{
    // A level is added when its depth is first reached and then stays, so later containers at that
    // depth reuse its storage.
    if (m_openItems.size() <= size_t(depth))
        m_openItems.resize(size_t(depth) + 1);
    return m_openItems[size_t(depth)];
}

std::vector<Value::Entry>& PdfParser::openEntries(int depth)
{
    if (m_openEntries.size() <= size_t(depth))
        m_openEntries.resize(size_t(depth) + 1);
    return m_openEntries[size_t(depth)];
}

template<typename Element> void PdfParser::closeOpen(std::vector<Element>& open, std::vector<Element>& out)
{
    out.assign(std::make_move_iterator(open.begin()), std::make_move_iterator(open.end()));
    open.clear();
}

bool PdfParser::parseDictionary(Value& out, int depth)
{
    // The depth counts the containers around this one, so depths 0 to 255 pass and the next fails,
    // which bounds the recursion whatever the data holds.
    if (depth >= kMaxValueNesting)
        return false;
    m_position += 2;
    out.kind = Value::Dictionary;
    // A parse that failed midway leaves its entries behind, since only a container that closes
    // empties the vector.
    openEntries(depth).clear();
    for (;;) {
        skipWhitespace();
        if (startsWith(">>")) {
            m_position += 2;
            closeOpen(openEntries(depth), out.entries);
            return true;
        }
        Value key;
        Value item;
        // Data that ends inside the dictionary fails here too, as there is no value to read at the
        // end. So does "<< /A >>", where '>' stands in place of the value.
        if (!parseValueAt(key, depth + 1) || key.kind != Value::Name || !parseValueAt(item, depth + 1))
            return false;
        // Entries keep the order of the data, and an equal key read earlier is not looked for.
        openEntries(depth).emplace_back(std::move(key.text), std::move(item));
    }
}

bool PdfParser::parseArray(Value& out, int depth)
{
    if (depth >= kMaxValueNesting)
        return false;
    ++m_position;
    out.kind = Value::Array;
    openItems(depth).clear();
    for (;;) {
        skipWhitespace();
        if (atEnd())
            return false;
        if (peek() == ']') {
            ++m_position;
            closeOpen(openItems(depth), out.items);
            return true;
        }
        // A reference is one item: "[12 0 R 5]" gives two, because reading the 12 also takes the
        // generation and the R.
        Value item;
        if (!parseValueAt(item, depth + 1))
            return false;
        openItems(depth).push_back(std::move(item));
    }
}

bool PdfParser::parseHexString(Value& out)
{
    // A cursor set back before the remembered place does search again, as a '>' may stand in
    // between.
    if (m_noHexCloseFrom >= 0 && m_position + 1 >= m_noHexCloseFrom)
        return false;
    const qint64 close = m_data->indexOf('>', m_position + 1);
    if (close < 0) {
        m_noHexCloseFrom = m_position + 1;
        return false;
    }
    const char* bytes = m_data->constData();
    const qint64 count = close - m_position - 1;
    if (count % 2 == 0) {
        // The usual string, an even run of hexadecimal digits, is decoded in place.
        QByteArray decoded(count / 2, Qt::Uninitialized);
        char* to = decoded.data();
        qint64 i = m_position + 1;
        for (; i < close; i += 2) {
            const int high = qv::core::hexDigitValue(bytes[i]);
            const int low = qv::core::hexDigitValue(bytes[i + 1]);
            if (high < 0 || low < 0)
                break;
            *to++ = char(high * 16 + low);
        }
        // Reached the end only if every pair was hexadecimal; "<>" has no pairs and gives an empty
        // string. Otherwise the cursor has not moved yet, and the digits are collected anew below
        // without whitespace.
        if (i >= close) {
            m_position = close + 1;
            out = Value::string(decoded, true);
            return true;
        }
    }
    QByteArray digits;
    digits.reserve(close - m_position);
    for (qint64 i = m_position + 1; i < close; ++i) {
        if (!isWhitespace((*m_data)[i]))
            digits.append((*m_data)[i]);
    }
    // A missing last digit counts as zero: "<48656>" gives the bytes 48 65 60.
    if (digits.size() % 2 != 0)
        digits.append('0');
    m_position = close + 1;
    out = Value::string(QByteArray::fromHex(digits), true);
    return true;
}

void PdfParser::parseLiteralString(Value& out)
{
    const qint64 size = m_data->size();
    const char* bytes = m_data->constData();
    QByteArray text;
    // Counts the open parentheses, the first included. Balanced inner ones belong to the text:
    // "(a(b)c)" gives a(b)c, and only the last ')' brings the count to 0.
    int nesting = 1;
    ++m_position;
    while (m_position < size) {
        const char c = bytes[m_position++];
        if (c == '(') {
            ++nesting;
        } else if (c == ')') {
            if (--nesting == 0)
                break;
        } else if (c == '\\') {
            if (m_position >= size)
                break;
            const char e = bytes[m_position++];
            // A backslash before a line end joins the lines: neither is added to the text, and CR
            // LF counts as one line end.
            if (e == '\n')
                continue;
            if (e == '\r') {
                if (m_position < size && bytes[m_position] == '\n')
                    ++m_position;
                continue;
            }
            if (e >= '0' && e <= '7') {
                int code = e - '0';
                // Ends early at a byte that is no octal digit, which is left for the outer loop:
                // \53x gives '+' (5 * 8 + 3 = 43), then x.
                for (int digits = 1; digits < kMaxOctalDigits && m_position < size; ++digits) {
                    const char d = bytes[m_position];
                    if (d < '0' || d > '7')
                        break;
                    code = code * 8 + (d - '0');
                    ++m_position;
                }
                // Three digits can exceed a byte: \777 is 511, of which the low eight bits, 255,
                // are kept.
                text.append(char(code & 0xFF));
                continue;
            }
            // An escaped parenthesis is added here without touching the nesting count.
            text.append(char(simpleEscape(e)));
            continue;
        }
        text.append(c);
    }
    out = Value::string(text, false);
}

void PdfParser::parseName(Value& out)
{
    ++m_position;
    const qint64 size = m_data->size();
    const char* bytes = m_data->constData();
    const qint64 start = m_position;
    qint64 end = start;
    while (end < size && isRegular(bytes[end]) && bytes[end] != '#')
        ++end;
    // No '#' before the name's end means its text is a plain slice of the data, which can be
    // borrowed. A name with '#' needs decoded bytes of its own and is read again from its start
    // below.
    if (end == size || !isRegular(bytes[end])) {
        m_position = end;
        out.kind = Value::Name;
        out.text = bytesOf(QByteArrayView(bytes + start, end - start));
        return;
    }
    QByteArray name;
    while (m_position < size && isRegular(bytes[m_position])) {
        const char c = bytes[m_position++];
        // Both digits must be there and be hexadecimal: "A#20B" becomes "A B", while in "A#G1" the
        // '#' stays as an ordinary byte.
        const int high = c == '#' && m_position + 1 < size ? qv::core::hexDigitValue(bytes[m_position]) : -1;
        const int low = high >= 0 ? qv::core::hexDigitValue(bytes[m_position + 1]) : -1;
        if (low >= 0) {
            name.append(char(high * 16 + low));
            m_position += 2;
        } else {
            name.append(c);
        }
    }
    out = Value::name(name);
}

bool PdfParser::parseWordOrNumber(Value& out)
{
    const QByteArrayView token = scanToken();
    if (token.isEmpty())
        return false;
    if (!isNumberStart(token[0])) {
        if (token == "true" || token == "false") {
            out = Value::boolean(token == "true");
        } else if (token != "null") {
            out.kind = Value::Keyword;
            out.text = bytesOf(token);
        }
        return true;
    }
    // The text is kept as written and not checked further: a token such as "1-2" is also a Number,
    // and whoever converts it has to handle the failure.
    out.kind = Value::Number;
    out.text = bytesOf(token);
    if (token.contains('.'))
        return true; // a real number: no reference begins with one
    const std::optional<qint64> integer = integerOf(token);
    if (!integer)
        return true;
    const qint64 number = *integer;
    // The next two tokens are read only to see whether this is a reference. In "612 792 R" they
    // belong to it; in "612 792]" the cursor returns here, so that 792 is read as a value of its
    // own.
    const qint64 afterNumber = m_position;
    const std::optional<qint64> generation = integerOf(scanToken());
    // The generation only has to fit an int; it is not passed on to the reference.
    if (generation && *generation >= std::numeric_limits<int>::min()
        && *generation <= std::numeric_limits<int>::max()) {
        skipWhitespace();
        const qint64 size = m_data->size();
        // The R must stand alone, or the operands in "0 0 RG" would be taken for a reference.
        if (m_position < size && peek() == 'R'
            && (m_position + 1 == size || !isRegular((*m_data)[m_position + 1]))) {
            ++m_position;
            // A number no file can hold names no object, so it reads as null.
            out = Value::reference(number >= 0 && number <= kMaxObjectNumber ? int(number) : 0);
            return true;
        }
    }
    m_position = afterNumber;
    return true;
}

} // namespace qv::io::pdf

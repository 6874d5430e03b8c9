#include "io/pdf/parser/ContentTokenizer.h"

#include "io/pdf/parser/PdfParser.h"

#include <vector>

namespace qv::io::pdf {

namespace {

const char* const kErrUnreadable = "A content stream could not be read.";
const char* const kErrInlineImage = "A content stream contains an inline image.";
constexpr size_t kUsualMostOperands = 8; // cm and Tm take six, curves six, CMYK colours five

bool tokenizerFailure(QString* error, const char* message)
{
    if (error)
        *error = QString::fromLatin1(message);
    return false;
}

/// A visitor that keeps an exact copy of every operation in `out`.
std::function<bool(const ContentOperation&)> keepingIn(std::vector<ContentOperation>& out)
{
    return [&out](const ContentOperation& operation) {
        out.push_back(operation);
        return true;
    };
}

/// Where one operator of plainly written content stands.
struct PlainOperation
{
    qint64 start = 0; ///< of the first operand, or of the operator when it has none
    qint64 opStart = 0;
    qint64 end = 0; ///< just past the operator
};

constexpr bool isPlainNumberStart(char c)
{
    return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

constexpr bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

/// Splits content into operations without reading values, as long as it keeps to plain syntax: no
/// comment, literal string, dictionary, nested array, inline image, reference or word that reads as a
/// value (true, false, null). False when it does not; then nothing is known of it.
class PlainContentScanner
{
public:
    explicit PlainContentScanner(const QByteArray& content)
        : m_bytes(content.constData())
        , m_size(content.size())
    { }

    bool scan(std::vector<PlainOperation>& out)
    {
        bool started = false;
        PlainOperation operation;
        for (;;) {
            skipWhitespace();
            if (m_at >= m_size)
                return true;
            const qint64 start = m_at;
            if (!started) {
                operation.start = start;
                started = true;
            }
            const char c = m_bytes[m_at];
            if (isRegular(c) && !isPlainNumberStart(c)) {
                skipRegular();
                const QByteArrayView word(m_bytes + start, m_at - start);
                if (word == "true" || word == "false" || word == "null" || word == "R" || word == "BI")
                    return false;
                operation.opStart = start;
                operation.end = m_at;
                out.push_back(operation);
                started = false;
            } else if (!skipOperand(false)) {
                return false;
            }
        }
    }

private:
    void skipWhitespace()
    {
        while (m_at < m_size && isWhitespace(m_bytes[m_at]))
            ++m_at;
    }
    void skipRegular()
    {
        while (m_at < m_size && isRegular(m_bytes[m_at]))
            ++m_at;
    }
    /// Moves past a number, a name, a string or (outside arrays) a flat array of them.
    bool skipOperand(bool inArray)
    {
        const char c = m_bytes[m_at];
        if (isPlainNumberStart(c)) {
            skipRegular();
            return true;
        }
        if (c == '/') {
            ++m_at;
            skipRegular();
            return true;
        }
        if (c == '<') {
            for (++m_at; m_at < m_size && m_bytes[m_at] != '>'; ++m_at) {
                if (!isHexDigit(m_bytes[m_at]) && !isWhitespace(m_bytes[m_at]))
                    return false;
            }
            if (m_at >= m_size)
                return false;
            ++m_at;
            return true;
        }
        if (c == '(') {
            // A literal string, as the export writes the codes of its text: nested parentheses and
            // escaped characters, to its closing parenthesis.
            int depth = 1;
            for (++m_at; m_at < m_size && depth > 0; ++m_at) {
                const char d = m_bytes[m_at];
                if (d == '\\')
                    ++m_at;
                else if (d == '(')
                    ++depth;
                else if (d == ')')
                    --depth;
            }
            return depth == 0 && m_at <= m_size;
        }
        if (c == '[' && !inArray) {
            for (++m_at;;) {
                skipWhitespace();
                if (m_at >= m_size)
                    return false;
                if (m_bytes[m_at] == ']') {
                    ++m_at;
                    return true;
                }
                if (!skipOperand(true))
                    return false;
            }
        }
        return false;
    }

    const char* m_bytes;
    qint64 m_size;
    qint64 m_at = 0;
};

} // namespace

bool ContentTokenizer::visitOperators(const QByteArray& content, bool (*withOperands)(QByteArrayView op),
    const std::function<bool(const ContentOperation&)>& visit, QString* error)
{
    std::vector<PlainOperation> plain;
    if (!PlainContentScanner(content).scan(plain))
        return visitInPlace(content, visit, error);
    PdfParser parser(content);
    parser.setBorrowing(true);
    ContentOperation operation;
    operation.operands.reserve(kUsualMostOperands);
    for (const PlainOperation& at : plain) {
        operation.start = at.start;
        operation.end = at.end;
        operation.op = QByteArray::fromRawData(content.constData() + at.opStart, at.end - at.opStart);
        operation.operands.clear();
        if (withOperands(operation.op)) {
            parser.setPosition(at.start);
            for (parser.skipWhitespace(); parser.position() < at.opStart; parser.skipWhitespace()) {
                if (!parser.parseValue(operation.operands.emplace_back()))
                    return tokenizerFailure(error, kErrUnreadable); // plain syntax always reads
            }
        }
        if (!visit(operation))
            return false;
    }
    return true;
}

bool ContentTokenizer::tokenize(const QByteArray& content, std::vector<ContentOperation>& out, QString* error)
{
    PdfParser parser(content);
    return tokenizeWith(parser, keepingIn(out), error);
}

bool ContentTokenizer::tokenizeInPlace(
    const QByteArray& content, std::vector<ContentOperation>& out, QString* error)
{
    return visitInPlace(content, keepingIn(out), error);
}

bool ContentTokenizer::visitInPlace(
    const QByteArray& content, const std::function<bool(const ContentOperation&)>& visit, QString* error)
{
    PdfParser parser(content);
    parser.setBorrowing(true);
    return tokenizeWith(parser, visit, error);
}

bool ContentTokenizer::tokenizeWith(
    PdfParser& parser, const std::function<bool(const ContentOperation&)>& visit, QString* error)
{
    // One operation is filled again and again, its operand list keeping its room: each operation
    // costs no allocation of its own, and a visitor that keeps operations copies them exactly.
    ContentOperation operation;
    operation.operands.reserve(kUsualMostOperands);
    bool started = false;
    for (;;) {
        parser.skipWhitespace();
        if (parser.atEnd())
            return true;
        const qint64 start = parser.position();
        Value& value = operation.operands.emplace_back();
        if (!parser.parseValue(value))
            return tokenizerFailure(error, kErrUnreadable);
        if (!started) {
            operation.start = start;
            started = true;
        }
        if (value.kind != Value::Keyword)
            continue;
        if (value.text == "BI")
            return tokenizerFailure(error, kErrInlineImage);
        operation.end = parser.position();
        operation.op = std::move(value.text);
        operation.operands.pop_back();
        if (!visit(operation))
            return false;
        operation.operands.clear();
        started = false;
    }
}

} // namespace qv::io::pdf

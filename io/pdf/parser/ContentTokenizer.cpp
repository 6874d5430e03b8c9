#include "io/pdf/parser/ContentTokenizer.h"

#include "io/pdf/parser/PdfParser.h"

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

} // namespace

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

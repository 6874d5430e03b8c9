#include "io/pdf/parser/ContentTokenizer.h"

#include "io/pdf/parser/PdfParser.h"

#include <iterator>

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

} // namespace

bool ContentTokenizer::tokenize(const QByteArray& content, std::vector<ContentOperation>& out, QString* error)
{
    PdfParser parser(content);
    return tokenizeWith(parser, out, error);
}

bool ContentTokenizer::tokenizeInPlace(
    const QByteArray& content, std::vector<ContentOperation>& out, QString* error)
{
    PdfParser parser(content);
    parser.setBorrowing(true);
    return tokenizeWith(parser, out, error);
}

bool ContentTokenizer::tokenizeWith(PdfParser& parser, std::vector<ContentOperation>& out, QString* error)
{
    // Operands gather in one list that keeps its room, and each operation gets an exact copy: a list
    // grown operand by operand would be reallocated several times per operation.
    std::vector<Value> operands;
    operands.reserve(kUsualMostOperands);
    ContentOperation operation;
    bool started = false;
    for (;;) {
        parser.skipWhitespace();
        if (parser.atEnd())
            return true;
        const qint64 start = parser.position();
        Value value;
        if (!parser.parseValue(value))
            return tokenizerFailure(error, kErrUnreadable);
        if (!started) {
            operation.start = start;
            started = true;
        }
        if (value.kind != Value::Keyword) {
            operands.push_back(std::move(value));
            continue;
        }
        if (value.text == "BI")
            return tokenizerFailure(error, kErrInlineImage);
        operation.end = parser.position();
        operation.op = std::move(value.text);
        operation.operands.reserve(operands.size());
        std::move(operands.begin(), operands.end(), std::back_inserter(operation.operands));
        operands.clear();
        out.push_back(std::move(operation));
        operation = ContentOperation();
        started = false;
    }
}

} // namespace qv::io::pdf

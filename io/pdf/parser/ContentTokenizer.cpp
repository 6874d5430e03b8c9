#include "io/pdf/parser/ContentTokenizer.h"

#include "io/pdf/parser/PdfParser.h"

namespace qv::io::pdf {

namespace {

const char* const kErrUnreadable = "A content stream could not be read.";
const char* const kErrInlineImage = "A content stream contains an inline image.";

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
            operation.operands.push_back(std::move(value));
            continue;
        }
        if (value.text == "BI")
            return tokenizerFailure(error, kErrInlineImage);
        operation.end = parser.position();
        operation.op = std::move(value.text);
        out.push_back(std::move(operation));
        operation = ContentOperation();
        started = false;
    }
}

} // namespace qv::io::pdf

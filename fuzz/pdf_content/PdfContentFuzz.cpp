// Content streams: operations come in order, each inside the content, and their operands write back.

#include "io/pdf/objects/Serializer.h"
#include "io/pdf/parser/ContentTokenizer.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<qv::io::pdf::ContentOperation> ops;
    QString error;
    const bool ok = qv::io::pdf::ContentTokenizer::tokenize(content, ops, &error);
    if (ok == !error.isEmpty())
        std::abort();
    qint64 previousEnd = 0;
    QByteArray rewritten;
    for (const qv::io::pdf::ContentOperation& op : ops) {
        if (op.start < previousEnd || op.end <= op.start || op.end > content.size() || op.op.isEmpty())
            std::abort();
        previousEnd = op.end;
        for (const qv::io::pdf::Value& operand : op.operands) {
            qv::io::pdf::writeValue(rewritten, operand);
            rewritten.append(' ');
        }
        rewritten.append(op.op).append('\n');
    }
    // A content that tokenized is rewritten from its operations into one that tokenizes the same.
    if (ok) {
        std::vector<qv::io::pdf::ContentOperation> again;
        if (!qv::io::pdf::ContentTokenizer::tokenize(rewritten, again, &error) || again.size() != ops.size())
            std::abort();
    }
    return 0;
}

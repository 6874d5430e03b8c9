// Content streams: operations come in order, each inside the content, and their operands write back.

#include "io/pdf/objects/Serializer.h"
#include "io/pdf/parser/ContentTokenizer.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

// Recurses through array items and dictionary entries. The sizes are compared before the loops, so
// indexing b with a's positions stays in range. Entries are matched by position, so the same keys
// in another order count as different.
bool sameValue(const qv::io::pdf::Value& a, const qv::io::pdf::Value& b)
{
    if (a.kind != b.kind || a.text != b.text || a.hex != b.hex || a.objectNumber != b.objectNumber
        || a.items.size() != b.items.size() || a.entries.size() != b.entries.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i) {
        if (!sameValue(a.items[i], b.items[i]))
            return false;
    }
    for (size_t i = 0; i < a.entries.size(); ++i) {
        if (a.entries[i].first != b.entries[i].first || !sameValue(a.entries[i].second, b.entries[i].second))
            return false;
    }
    return true;
}

/// Operations that point into the content must read exactly as the copied ones.
void checkInPlaceTokens(const QByteArray& content, const std::vector<qv::io::pdf::ContentOperation>& ops, bool ok)
{
    std::vector<qv::io::pdf::ContentOperation> inPlace;
    QString error;
    // The lists must match even when reading fails: both readers have to give up after the same
    // number of operations.
    if (qv::io::pdf::ContentTokenizer::tokenizeInPlace(content, inPlace, &error) != ok
        || inPlace.size() != ops.size())
        std::abort();
    for (size_t i = 0; i < ops.size(); ++i) {
        const qv::io::pdf::ContentOperation& a = ops[i];
        const qv::io::pdf::ContentOperation& b = inPlace[i];
        if (a.start != b.start || a.end != b.end || a.op != b.op || a.operands.size() != b.operands.size())
            std::abort();
        for (size_t k = 0; k < a.operands.size(); ++k) {
            if (!sameValue(a.operands[k], b.operands[k]))
                std::abort();
        }
    }
}

bool fuzzWantsOperands(QByteArrayView op)
{
    return op.size() % 2 == 1; // some operators with their operands, some without
}

/// Visiting operators sees the operations the full read sees (operands where asked for) and fails alike.
void checkVisitedOperators(const QByteArray& content, const std::vector<qv::io::pdf::ContentOperation>& ops, bool ok)
{
    // Index of the next expected operation; it advances once per visited operator and ends at
    // ops.size() when none was left out.
    size_t next = 0;
    bool same = true;
    QString error;
    const bool visited = qv::io::pdf::ContentTokenizer::visitOperators(
        content, &fuzzWantsOperands,
        [&](const qv::io::pdf::ContentOperation& b) {
            // An operator beyond the full read's list has nothing to compare with; the assignment
            // both records the mismatch and returns false.
            if (next >= ops.size())
                return same = false;
            const qv::io::pdf::ContentOperation& a = ops[next++];
            same = a.start == b.start && a.end == b.end && a.op == b.op;
            // The operators are already known to be equal here, so this asks the same question the
            // visitor was given. Operands of even-length operators such as "re" are not compared.
            if (same && fuzzWantsOperands(a.op)) {
                same = a.operands.size() == b.operands.size();
                // Testing same first keeps the index within b's operands when the counts differ,
                // and keeps a later match from hiding a mismatch.
                for (size_t k = 0; same && k < a.operands.size(); ++k)
                    same = sameValue(a.operands[k], b.operands[k]);
            }
            return same;
        },
        &error);
    if (!same || visited != ok || next != ops.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<qv::io::pdf::ContentOperation> ops;
    QString error;
    const bool ok = qv::io::pdf::ContentTokenizer::tokenize(content, ops, &error);
    // Aborts on success with a message as well as on failure without one.
    if (ok == !error.isEmpty())
        std::abort();
    checkInPlaceTokens(content, ops, ok);
    checkVisitedOperators(content, ops, ok);
    qint64 previousEnd = 0;
    QByteArray rewritten;
    for (const qv::io::pdf::ContentOperation& op : ops) {
        // Operations may touch but not overlap: after one spanning 0 to 3, a start of 3 passes and
        // a start of 2 aborts. This also holds for operations gathered before a failure.
        if (op.start < previousEnd || op.end <= op.start || op.end > content.size() || op.op.isEmpty())
            std::abort();
        previousEnd = op.end;
        for (const qv::io::pdf::Value& operand : op.operands) {
            qv::io::pdf::writeValue(rewritten, operand);
            // The space keeps neighbouring operands apart, so 1 and 2 do not become 12.
            rewritten.append(' ');
        }
        rewritten.append(op.op).append('\n');
    }
    // A content that tokenized is rewritten from its operations into one that tokenizes the same.
    if (ok) {
        std::vector<qv::io::pdf::ContentOperation> again;
        // Only success and the number of operations are compared, since rewriting changes the
        // offsets.
        if (!qv::io::pdf::ContentTokenizer::tokenize(rewritten, again, &error) || again.size() != ops.size())
            std::abort();
    }
    return 0;
}

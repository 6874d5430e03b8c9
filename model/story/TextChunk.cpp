/*
 * Cuts, joins and edits story text while keeping characters, attribute runs, paragraph records and
 * anchors in step. Runs hold only lengths, so a run's place is the sum of those before it; records
 * and anchors hold positions that must shift with each edit. The insert, remove and join functions
 * change a chunk in place, and appendChunk puts a finished one behind a shared pointer, cutting it
 * when it is too long.
 */
#include "model/story/TextChunk.h"

#include "core/CheckedLists.h"

#include <algorithm>

namespace qv::model {

namespace {

// Records and anchors share the shape {pos, ...}; these helpers work on both lists.
template<typename Record>
QList<Record> sliceRecords(const QList<Record>& records, int from, int to)
{
    // Found by position, not by reading the records before it: cutting a long text into pieces
    // slices it once per piece.
    const auto first = std::lower_bound(records.cbegin(), records.cend(), from,
        [](const Record& record, int pos) { return record.pos < pos; });
    // Positions become relative to the piece: records at 8, 10, 19 and 20 sliced to [10, 20) give
    // 0 and 9.
    QList<Record> result;
    for (auto it = first; it != records.cend() && it->pos < to; ++it) {
        Record moved = *it;
        moved.pos -= from;
        result.append(moved);
    }
    return result;
}

/// The runs of [from, to), read from run `index`, which starts at `runStart`, at or before `from`;
/// both move on to the run that holds `to`, so that consecutive pieces read each run once.
QList<CharRun> runsFrom(const QList<CharRun>& runs, qsizetype& index, int& runStart, int from, int to)
{
    QList<CharRun> result;
    while (index < runs.size() && runStart < to) {
        const int runEnd = runStart + std::max(runs.at(index).length, 0);
        const int overlap = std::min(runEnd, to) - std::max(runStart, from);
        // A run that ends at or before `from`, or has no length, adds nothing. With runs of 5 and
        // 5, [3, 8) yields 2 and 3, and the cursor stays on the second run, which starts at 5.
        if (overlap > 0)
            result.append(CharRun { overlap, runs.at(index).attr });
        if (runEnd > to)
            break; // the run goes on past `to`
        runStart = runEnd;
        ++index;
    }
    return result;
}

/// The characters [from, to) of `chunk` with their records, the runs read on from the cursor of `runsFrom`.
TextChunk slicePiece(const TextChunk& chunk, int from, int to, qsizetype& runIndex, int& runStart)
{
    TextChunk result;
    result.text = chunk.text.mid(from, to - from);
    result.runs = runsFrom(chunk.runs, runIndex, runStart, from, to);
    result.paragraphs = sliceRecords(chunk.paragraphs, from, to);
    result.anchors = sliceRecords(chunk.anchors, from, to);
    return result;
}

template<typename Record>
void appendShifted(QList<Record>& into, const QList<Record>& records, int shift)
{
    for (Record record : records) {
        record.pos += shift;
        into.append(record);
    }
}

// Records standing at `offset` itself move behind the inserted ones, which keeps the list
// ascending. With records at 2 and 5, a piece of length 3 holding a record at 1, inserted at
// offset 5, gives 2, 6 and 8.
template<typename Record>
void insertRecords(QList<Record>& records, int offset, const QList<Record>& inserted, int insertedLength)
{
    if (inserted.isEmpty() && (records.isEmpty() || records.constLast().pos < offset))
        return; // nothing moves; keep the list shared
    QList<Record> result;
    result.reserve(records.size() + inserted.size());
    qsizetype i = 0;
    for (; i < records.size() && records.at(i).pos < offset; ++i)
        result.append(records.at(i));
    appendShifted(result, inserted, offset);
    for (; i < records.size(); ++i) {
        Record moved = records.at(i);
        moved.pos += insertedLength;
        result.append(moved);
    }
    records = std::move(result);
}

// Removing 3 characters at 4 drops the records at 4 to 6 and moves one at 7 to 4. Dropped records
// keep their position from before the removal, plus `chunkStart`.
template<typename Record>
void removeRecords(QList<Record>& records, int offset, int count, QList<Record>* dropped, int chunkStart)
{
    if (records.isEmpty() || records.constLast().pos < offset)
        return;
    QList<Record> result;
    result.reserve(records.size());
    for (const Record& record : std::as_const(records)) {
        if (record.pos < offset) {
            result.append(record);
        } else if (record.pos >= offset + count) {
            Record moved = record;
            moved.pos -= count;
            result.append(moved);
        } else if (dropped) {
            Record gone = record;
            gone.pos += chunkStart;
            dropped->append(gone);
        }
    }
    records = std::move(result);
}

} // namespace

// sameCharAttr never matches an empty pointer with a record, so a blank record left as it is would
// keep plain runs from merging.
CharAttrPtr storedCharAttr(const CharAttrPtr& attr)
{
    if (attr && attr->style == qv::core::kNoId && attr->props.isEmpty())
        return {};
    return attr;
}

ParaAttrPtr storedParaAttr(const ParaAttrPtr& attr)
{
    if (attr && attr->style == qv::core::kNoId && attr->props.isEmpty())
        return {};
    return attr;
}

QList<CharRun> sliceRuns(const QList<CharRun>& runs, int from, int to)
{
    qsizetype index = 0;
    int runStart = 0;
    return runsFrom(runs, index, runStart, from, to);
}

// Compacts in place: `kept` counts the finished runs, and the last of them absorbs an equal
// follower. Lengths 3, 0, 2 and 4 with attributes A, B, A and B become 5 of A and 4 of B.
void normalizeRuns(QList<CharRun>& runs)
{
    qsizetype kept = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const CharRun& run = runs.at(i);
        if (run.length < 1)
            continue;
        if (kept > 0 && sameCharAttr(runs.at(kept - 1).attr, run.attr)) {
            runs[kept - 1].length += run.length;
            continue;
        }
        // Writing through the index detaches a shared list, so one that is already normal is left
        // untouched.
        if (kept != i)
            runs[kept] = run;
        ++kept;
    }
    if (kept != runs.size())
        runs.resize(kept);
}

TextChunk sliceChunk(const TextChunk& chunk, int from, int to)
{
    qsizetype runIndex = 0;
    int runStart = 0;
    return slicePiece(chunk, from, to, runIndex, runStart);
}

void concatChunk(TextChunk& into, const TextChunk& tail)
{
    // Taken before the text grows, since the tail's positions count from here.
    const int shift = int(into.text.size());
    into.text += tail.text;
    into.runs.append(tail.runs);
    normalizeRuns(into.runs);
    appendShifted(into.paragraphs, tail.paragraphs, shift);
    appendShifted(into.anchors, tail.anchors, shift);
}

void insertIntoChunk(TextChunk& chunk, int offset, const TextChunk& piece)
{
    const int pieceLength = int(piece.text.size());
    chunk.text.insert(offset, piece.text);

    QList<CharRun> runs;
    runs.reserve(chunk.runs.size() + piece.runs.size() + 1);
    int runStart = 0;
    bool placed = false;
    for (const CharRun& run : std::as_const(chunk.runs)) {
        const int runEnd = runStart + run.length;
        // The first run that reaches `offset` is split around the piece. At a run's edge one half
        // is empty, and normalizeRuns drops it afterwards.
        if (!placed && runEnd >= offset) {
            runs.append(CharRun { offset - runStart, run.attr });
            runs.append(piece.runs);
            runs.append(CharRun { runEnd - offset, run.attr });
            placed = true;
        } else {
            runs.append(run);
        }
        runStart = runEnd;
    }
    if (!placed)
        runs.append(piece.runs);
    normalizeRuns(runs);
    chunk.runs = std::move(runs);

    insertRecords(chunk.paragraphs, offset, piece.paragraphs, pieceLength);
    insertRecords(chunk.anchors, offset, piece.anchors, pieceLength);
}

void removeFromChunk(TextChunk& chunk, int offset, int count, int chunkStart, QList<TextAnchor>* removed)
{
    // The old length, because the runs sliced below still describe the text before the removal.
    const int length = int(chunk.text.size());
    chunk.text.remove(offset, count);
    QList<CharRun> runs = sliceRuns(chunk.runs, 0, offset);
    runs.append(sliceRuns(chunk.runs, offset + count, length));
    normalizeRuns(runs);
    chunk.runs = std::move(runs);
    // A null pointer gives the template nothing to deduce the record type from, so the type is
    // named.
    removeRecords<ParaRun>(chunk.paragraphs, offset, count, nullptr, chunkStart);
    removeRecords(chunk.anchors, offset, count, removed, chunkStart);
}

void appendChunk(QList<TextChunkPtr>& chunks, TextChunk&& chunk)
{
    const qint64 length = chunk.text.size();
    if (length == 0)
        return;
    if (length <= kMaxChunkLength) {
        chunks.append(std::make_shared<const TextChunk>(std::move(chunk)));
        return;
    }
    // Rounds up: 2049 characters give 3 pieces of 683, while 2048 stay whole above.
    const qint64 pieces = (length + kCutPieceLength - 1) / kCutPieceLength;
    qv::core::reserveChecked(chunks, chunks.size() + pieces);
    qsizetype runIndex = 0;
    int runStart = 0;
    for (qint64 c = 0; c < pieces; ++c) {
        // The product is computed in 64 bits before narrowing. Each piece starts where the
        // previous one ended, as the shared run cursor requires.
        const int from = int(c * length / pieces);
        const int to = int((c + 1) * length / pieces);
        chunks.append(std::make_shared<const TextChunk>(slicePiece(chunk, from, to, runIndex, runStart)));
    }
}

} // namespace qv::model

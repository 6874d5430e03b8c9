#include "text/compose/ComposerRecords.h"

#include "text/compose/BlockRecords.h"

#include "core/HeldAlone.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace qv::text::detail {

namespace {

/// Positions and heights closer than this are the same.
constexpr double kSamePosition = 1e-6;

bool samePosition(double a, double b)
{
    return std::abs(a - b) < kSamePosition;
}

} // namespace

bool operator==(const Cursor& a, const Cursor& b)
{
    if (a.column != b.column || a.atColumnTop != b.atColumnTop || a.afterBlock != b.afterBlock
        || a.breakColumn != b.breakColumn || a.reserved.size() != b.reserved.size()
        || !samePosition(a.spaceAfter, b.spaceAfter) || !(a.noteCount == b.noteCount))
        return false;
    for (qsizetype i = 0; i < a.reserved.size(); ++i) {
        if (!samePosition(a.reserved.at(i), b.reserved.at(i)))
            return false;
    }
    // At a column top the next line takes the first-baseline rule, so where the last one sat is moot.
    return a.atColumnTop || (samePosition(a.baseline, b.baseline) && samePosition(a.bottom, b.bottom));
}

ItemsAbove::ItemsAbove(const QList<qv::model::DrawItem>& items)
{
    auto spread = std::make_shared<SpreadItems>();
    spread->items = items;
    for (qsizetype i = 0; i < items.size(); ++i)
        spread->wrapping.append(i);
    m_spread = std::move(spread);
}

QList<qv::model::DrawItem> ItemsAbove::wrapping() const
{
    QList<qv::model::DrawItem> found;
    if (!m_spread)
        return found;
    const QList<qsizetype>& positions = m_spread->wrapping;
    const auto above = std::lower_bound(positions.cbegin(), positions.cend(), m_from);
    for (auto it = above; it != positions.cend(); ++it)
        found.append(m_spread->items.at(*it));
    return found;
}

Composer::Composer(const ComposerContext& runContext, const StoryJob& storyJob)
    : context(runContext)
    , job(storyJob)
    , document(*runContext.document)
    , layout(std::make_shared<StoryLayout>())
    , minimumFrames(storyJob.minimumFrames)
{
    layout->key = job.key;
    layout->pathText = job.pathText;
    layout->story = document.stories.value(job.key.story);
    layout->styleRevision = document.styleRevision;
    layout->swatchRevision = document.swatchRevision;
    story = layout->story.get();
}

namespace {

/// Runs cut out of a piece shorter than this are copied rather than shared, so that edits do
/// not leave the list cut into ever more short pieces.
constexpr qsizetype kShortestShared = ParaRecordList::kChunkRecords / 2;
/// Whole pieces shorter than this are copied too, joining the records copied around them;
/// longer ones are shared, however short: copied, the short pieces left between the places of
/// earlier edits were copied again by every later edit, a cost that grew with the story.
constexpr qsizetype kShortestWholeShared = 16;

} // namespace

qsizetype ParaRecordList::pieceOf(qsizetype i) const
{
    // The piece found last, or the one after it.
    const qsizetype count = qsizetype(m_pieces.size());
    const qsizetype guess = m_finger.piece.load(std::memory_order_relaxed);
    for (qsizetype p = guess; p < count && p <= guess + 1; ++p) {
        const Piece& piece = m_pieces[size_t(p)];
        if (piece.first <= i && i < piece.first + (piece.to - piece.from)) {
            if (p != guess)
                m_finger.piece.store(p, std::memory_order_relaxed);
            return p;
        }
    }
    const auto found = std::upper_bound(m_pieces.cbegin(), m_pieces.cend(), i,
        [](qsizetype index, const Piece& piece) { return index < piece.first; });
    const qsizetype p = qsizetype(found - m_pieces.cbegin()) - 1;
    m_finger.piece.store(p, std::memory_order_relaxed);
    return p;
}

const ParaRecord& ParaRecordList::at(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_size);
    const Piece& piece = m_pieces[size_t(pieceOf(i))];
    return piece.chunk->records[size_t(piece.from + i - piece.first)];
}

int ParaRecordList::start(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_size);
    const Piece& piece = m_pieces[size_t(pieceOf(i))];
    return piece.chunk->starts[size_t(piece.from + i - piece.first)] + piece.shift;
}

ParaRecord ParaRecordList::value(qsizetype i) const
{
    return i >= 0 && i < m_size ? at(i) : ParaRecord();
}

ParaRecord& ParaRecordList::mutableAt(qsizetype i)
{
    Q_ASSERT(i >= 0 && i < m_size);
    Piece& piece = m_pieces[size_t(pieceOf(i))];
    if (!core::heldAlone(piece.chunk)) {
        auto copy = std::make_shared<Chunk>();
        copy->records.assign(piece.chunk->records.cbegin() + piece.from, piece.chunk->records.cbegin() + piece.to);
        copy->starts.assign(piece.chunk->starts.cbegin() + piece.from, piece.chunk->starts.cbegin() + piece.to);
        piece.chunk = std::move(copy);
        piece.to -= piece.from;
        piece.from = 0;
    }
    return piece.chunk->records[size_t(piece.from + i - piece.first)];
}

bool ParaRecordList::lastPieceGoesOn() const
{
    const Piece& last = m_pieces.back();
    // A full chunk is never grown: records already handed out stay where they are.
    const bool room = size_t(last.to) < last.chunk->records.capacity();
    return room && last.to - last.from < kChunkRecords && core::heldAlone(last.chunk);
}

bool ParaRecordList::atChunkEnd() const
{
    return m_pieces.empty() || !lastPieceGoesOn();
}

ParaRecordList::Piece& ParaRecordList::openPiece()
{
    if (!m_pieces.empty() && lastPieceGoesOn()) {
        Piece& last = m_pieces.back();
        // Records past the run were cut off and are no longer read.
        last.chunk->records.resize(size_t(last.to));
        last.chunk->starts.resize(size_t(last.to));
        return last;
    }
    // Chunks grow with the list up to kChunkRecords: a story of one paragraph (a label in a
    // frame of its own, of which a page may hold thousands) holds a few records, not a full chunk.
    const qsizetype capacity = std::clamp(m_size, kFirstChunkRecords, kChunkRecords);
    Piece piece;
    piece.chunk = std::make_shared<Chunk>();
    piece.chunk->records.reserve(size_t(capacity));
    piece.chunk->starts.reserve(size_t(capacity));
    piece.first = m_size;
    m_pieces.push_back(std::move(piece));
    return m_pieces.back();
}

namespace {

/// Whether a table of `record` has a slice past the column of its end cursor.
bool tablePastEnd(const ParaRecord& record)
{
    return std::any_of(record.tables.cbegin(), record.tables.cend(), [&record](const auto& placement) {
        return placement && !placement->slices.isEmpty()
            && placement->slices.constLast().column > record.endCursor.column;
    });
}

} // namespace

void ParaRecordList::append(ParaRecord&& record, int start)
{
    if (tablePastEnd(record))
        m_tablesPastEnd.push_back(m_size);
    push(std::move(record), start);
}

void ParaRecordList::push(ParaRecord&& record, int start)
{
    Piece& piece = openPiece();
    piece.chunk->records.push_back(std::move(record));
    piece.chunk->starts.push_back(start - piece.shift);
    ++piece.to;
    ++m_size;
}

void ParaRecordList::append(const ParaRecordList& other, qsizetype from, qsizetype to, int shift)
{
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, other.m_size);
    if (from >= to)
        return;
    const qsizetype base = m_size - from;
    for (const qsizetype i : other.m_tablesPastEnd) {
        if (i >= from && i < to)
            m_tablesPastEnd.push_back(base + i);
    }
    for (qsizetype p = other.pieceOf(from); p < qsizetype(other.m_pieces.size()); ++p) {
        const Piece& source = other.m_pieces[size_t(p)];
        if (source.first >= to)
            break;
        const qsizetype a = source.from + std::max<qsizetype>(from - source.first, 0);
        const qsizetype b = source.from + std::min(to - source.first, source.to - source.from);
        const bool whole = a == source.from && b == source.to;
        // The last run is where this list goes on: shared, the room past it in its chunk would
        // stay reserved beside the chunk the next record opens, in a layout cut by its budget a
        // chunk's room a cut.
        const bool lastRun = source.first + (source.to - source.from) >= to;
        if (b - a < (whole ? kShortestWholeShared : kShortestShared) || (lastRun && b - a < kChunkRecords)) {
            for (qsizetype r = a; r < b; ++r)
                push(ParaRecord(source.chunk->records[size_t(r)]),
                    source.chunk->starts[size_t(r)] + source.shift + shift);
            continue;
        }
        Piece piece;
        piece.chunk = source.chunk;
        piece.from = a;
        piece.to = b;
        piece.shift = source.shift + shift;
        piece.first = m_size;
        m_pieces.push_back(std::move(piece));
        m_size += b - a;
    }
}

void ParaRecordList::truncate(qsizetype count)
{
    count = std::max<qsizetype>(count, 0);
    if (count >= m_size)
        return;
    m_tablesPastEnd.erase(std::lower_bound(m_tablesPastEnd.begin(), m_tablesPastEnd.end(), count), m_tablesPastEnd.end());
    if (count == 0) {
        clear();
        return;
    }
    const qsizetype p = pieceOf(count - 1);
    m_pieces.resize(size_t(p + 1));
    Piece& last = m_pieces.back();
    last.to = last.from + count - last.first;
    m_size = count;
}

qsizetype ParaRecordList::reservedRecords() const
{
    qsizetype reserved = 0;
    const Chunk* previous = nullptr;
    for (const Piece& piece : m_pieces) {
        // Runs of one chunk that follow one another count it once.
        if (piece.chunk.get() != previous)
            reserved += qsizetype(piece.chunk->records.capacity());
        previous = piece.chunk.get();
    }
    return reserved;
}

bool ParaRecordList::startsWith(const ParaRecordList& prefix) const
{
    const size_t count = prefix.m_pieces.size();
    if (prefix.m_size > m_size || count > m_pieces.size())
        return false;
    for (size_t p = 0; p < count; ++p) {
        const Piece& mine = m_pieces[p];
        const Piece& theirs = prefix.m_pieces[p];
        // The prefix's last run may have gone on here since.
        const bool endsAlike = p + 1 == count ? mine.to >= theirs.to : mine.to == theirs.to;
        if (mine.chunk != theirs.chunk || mine.from != theirs.from || mine.first != theirs.first
            || mine.shift != theirs.shift || !endsAlike)
            return false;
    }
    return true;
}

void ParaRecordList::clear()
{
    m_tablesPastEnd.clear();
    m_pieces.clear();
    m_size = 0;
}

} // namespace qv::text::detail

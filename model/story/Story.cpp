#include "model/story/Story.h"

#include <algorithm>
#include <cstring>

namespace qv::model {

int Story::TextStore::chunkIndexAt(int pos) const
{
    const auto it = std::upper_bound(chunkStarts.cbegin(), chunkStarts.cend(), pos);
    return int(it - chunkStarts.cbegin()) - 1;
}

void Story::TextStore::reindex()
{
    const qsizetype count = chunks.size();
    QList<int> starts(count + 1);
    QList<int> paragraphCounts(count + 1);
    int position = 0;
    int records = 0;
    for (qsizetype i = 0; i < count; ++i) {
        starts[i] = position;
        paragraphCounts[i] = records;
        position += int(chunks.at(i)->text.size());
        records += int(chunks.at(i)->paragraphs.size());
    }
    starts[count] = position;
    paragraphCounts[count] = records;
    chunkStarts = std::move(starts);
    paragraphStarts = std::move(paragraphCounts);
}

void Story::TextStore::reindex(qsizetype keptBefore, qsizetype keptAfter)
{
    const qsizetype count = chunks.size();
    const qsizetype oldCount = chunkStarts.size() - 1;
    Q_ASSERT(keptBefore >= 0 && keptAfter >= 0 && keptBefore + keptAfter <= std::min(count, oldCount));
    QList<int> starts(count + 1);
    QList<int> records(count + 1);
    int* const position = starts.data();
    int* const record = records.data();
    std::copy_n(chunkStarts.constData(), keptBefore + 1, position);
    std::copy_n(paragraphStarts.constData(), keptBefore + 1, record);
    const qsizetype changedEnd = count - keptAfter;
    for (qsizetype i = keptBefore; i < changedEnd; ++i) {
        position[i + 1] = position[i] + int(chunks.at(i)->text.size());
        record[i + 1] = record[i] + int(chunks.at(i)->paragraphs.size());
    }
    const qsizetype oldChangedEnd = oldCount - keptAfter;
    const int shift = position[changedEnd] - chunkStarts.at(oldChangedEnd);
    const int recordShift = record[changedEnd] - paragraphStarts.at(oldChangedEnd);
    const int* const oldPosition = chunkStarts.constData() + oldChangedEnd;
    const int* const oldRecord = paragraphStarts.constData() + oldChangedEnd;
    for (qsizetype k = 1; k <= keptAfter; ++k) {
        position[changedEnd + k] = oldPosition[k] + shift;
        record[changedEnd + k] = oldRecord[k] + recordShift;
    }
    chunkStarts = std::move(starts);
    paragraphStarts = std::move(records);
}

void Story::clear()
{
    m_store = TextStore();
}

bool Story::hasAnchors() const
{
    return std::any_of(m_store.chunks.cbegin(), m_store.chunks.cend(),
        [](const TextChunkPtr& chunk) { return !chunk->anchors.isEmpty(); });
}

std::pair<int, int> Story::locateParagraphRecord(int paragraph) const
{
    const QList<int>& starts = m_store.paragraphStarts;
    const int chunk = int(std::upper_bound(starts.cbegin(), starts.cend(), paragraph) - starts.cbegin()) - 1;
    return { chunk, paragraph - starts.at(chunk) };
}

int Story::separatorPosition(int paragraph) const
{
    const auto [chunk, record] = locateParagraphRecord(paragraph);
    return m_store.chunkStarts.at(chunk) + m_store.chunks.at(chunk)->paragraphs.at(record).pos;
}

bool Story::sharesTextWith(const Story& other) const
{
    return m_store.chunks.isSharedWith(other.m_store.chunks)
        && m_store.lastParaAttr == other.m_store.lastParaAttr
        && m_store.endCharAttr == other.m_store.endCharAttr;
}

namespace {

/// Chunk handles compared as bytes at a time before one by one: a long story's handles are
/// mostly the same in two versions, and the bytes compare several times faster.
constexpr qsizetype kComparedBlock = 32;

/// Whether `count` handles from `a` and from `b` are the very same, byte for byte.
bool sameBytes(const TextChunkPtr* a, const TextChunkPtr* b, qsizetype count)
{
    return std::memcmp(static_cast<const void*>(a), static_cast<const void*>(b), count * sizeof(TextChunkPtr)) == 0;
}

/// How many of the first `count` handles of `a` and `b` point to the same chunks in a row.
qsizetype sameLeading(const TextChunkPtr* a, const TextChunkPtr* b, qsizetype count)
{
    qsizetype same = 0;
    while (same + kComparedBlock <= count && sameBytes(a + same, b + same, kComparedBlock))
        same += kComparedBlock;
    while (same < count && a[same] == b[same])
        ++same;
    return same;
}

/// How many of the `count` handles before `aEnd` and before `bEnd` point to the same chunks in a row.
qsizetype sameTrailing(const TextChunkPtr* aEnd, const TextChunkPtr* bEnd, qsizetype count)
{
    qsizetype same = 0;
    while (same + kComparedBlock <= count
        && sameBytes(aEnd - same - kComparedBlock, bEnd - same - kComparedBlock, kComparedBlock))
        same += kComparedBlock;
    while (same < count && aEnd[-1 - same] == bEnd[-1 - same])
        ++same;
    return same;
}

} // namespace

bool Story::firstDifference(const Story& other, int* start, int* length, int* otherLength) const
{
    const QList<TextChunkPtr>& mine = m_store.chunks;
    const QList<TextChunkPtr>& theirs = other.m_store.chunks;
    const qsizetype count = mine.size();
    const qsizetype otherCount = theirs.size();

    const qsizetype leading = mine.isSharedWith(theirs)
        ? count
        : sameLeading(mine.constData(), theirs.constData(), std::min(count, otherCount));

    if (leading == count && leading == otherCount) {
        if (sameParaAttr(m_store.lastParaAttr, other.m_store.lastParaAttr)
            && sameCharAttr(m_store.endCharAttr, other.m_store.endCharAttr))
            return false;
        const StoryParagraph last = paragraph(separatorCount());
        if (start)
            *start = last.start;
        if (length)
            *length = last.length;
        if (otherLength)
            *otherLength = last.length;
        return true;
    }

    // The last paragraph's attribute and the end attribute live outside the chunks: when they
    // differ too, the span runs to the end so that it covers the last paragraph.
    const bool endsAlike = sameParaAttr(m_store.lastParaAttr, other.m_store.lastParaAttr)
        && sameCharAttr(m_store.endCharAttr, other.m_store.endCharAttr);
    const qsizetype trailing = endsAlike
        ? sameTrailing(mine.constData() + count, theirs.constData() + otherCount,
              std::min(count, otherCount) - leading)
        : 0;

    const int spanStart = m_store.chunkStarts.at(leading);
    if (start)
        *start = spanStart;
    if (length)
        *length = m_store.chunkStarts.at(count - trailing) - spanStart;
    if (otherLength)
        *otherLength = other.m_store.chunkStarts.at(otherCount - trailing) - spanStart;
    return true;
}

namespace {

/// Whether two extracts hold the same characters, runs, paragraph attributes and anchors.
bool sameContent(const StoryText& mine, const StoryText& theirs)
{
    if (mine.text != theirs.text || mine.runs.size() != theirs.runs.size()
        || mine.paraAttrs.size() != theirs.paraAttrs.size() || mine.anchors != theirs.anchors)
        return false;
    for (qsizetype i = 0; i < mine.runs.size(); ++i) {
        if (mine.runs.at(i).length != theirs.runs.at(i).length
            || !sameCharAttr(mine.runs.at(i).attr, theirs.runs.at(i).attr))
            return false;
    }
    for (qsizetype i = 0; i < mine.paraAttrs.size(); ++i) {
        if (!sameParaAttr(mine.paraAttrs.at(i), theirs.paraAttrs.at(i)))
            return false;
    }
    return true;
}

} // namespace

bool Story::sameParagraph(int paragraph, const Story& other, int otherParagraph) const
{
    const bool last = paragraph == separatorCount();
    if (last != (otherParagraph == other.separatorCount()))
        return false;
    // The last paragraph's attribute and the end attribute live outside the chunks.
    if (last
        && (!sameParaAttr(m_store.lastParaAttr, other.m_store.lastParaAttr)
            || !sameCharAttr(m_store.endCharAttr, other.m_store.endCharAttr)))
        return false;
    const StoryParagraph mine = this->paragraph(paragraph);
    const StoryParagraph theirs = other.paragraph(otherParagraph);
    if (mine.length != theirs.length)
        return false;
    const int withSeparator = mine.length + (last ? 0 : 1);
    return sameContent(extract(mine.start, withSeparator), other.extract(theirs.start, withSeparator));
}

bool Story::sameText(const Story& other) const
{
    int start = 0;
    int spanLength = 0;
    int otherSpanLength = 0;
    if (!firstDifference(other, &start, &spanLength, &otherSpanLength))
        return true;
    if (spanLength != otherSpanLength)
        return false;
    if (length() != other.length() || separatorCount() != other.separatorCount()
        || !sameParaAttr(m_store.lastParaAttr, other.m_store.lastParaAttr)
        || !sameCharAttr(m_store.endCharAttr, other.m_store.endCharAttr))
        return false;

    return sameContent(extract(start, spanLength), other.extract(start, spanLength));
}

} // namespace qv::model

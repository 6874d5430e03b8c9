#include "model/story/Story.h"

#include <algorithm>

namespace qv::model {

int Story::TextStore::chunkIndexAt(int pos) const
{
    if (pos >= chunkStarts.constLast())
        return int(chunks.size());
    return int(chunks.placeAt(std::max(pos, 0)).index);
}

void Story::TextStore::setChunks(ChunkList list)
{
    chunkStarts = ChunkOffsets(list, ChunkOffsets::Kind::positions);
    paragraphStarts = ChunkOffsets(list, ChunkOffsets::Kind::records);
    chunks = std::move(list);
}

void Story::clear()
{
    m_store = TextStore();
}

bool Story::hasAnchors() const
{
    const ChunkList& chunks = m_store.chunks;
    for (qsizetype g = 0; g < chunks.groupCount(); ++g) {
        if (chunks.group(g).anchors > 0)
            return true;
    }
    return false;
}

std::pair<ChunkPlace, int> Story::locateParagraphRecord(int paragraph) const
{
    const ChunkPlace place = m_store.chunks.placeOfRecord(paragraph);
    return { place, paragraph - place.records };
}

int Story::separatorPosition(int paragraph) const
{
    const auto [place, record] = locateParagraphRecord(paragraph);
    return place.start + place.chunk->paragraphs.at(record).pos;
}

bool Story::sharesTextWith(const Story& other) const
{
    return m_store.chunks.isSharedWith(other.m_store.chunks)
        && m_store.lastParaAttr == other.m_store.lastParaAttr
        && m_store.endCharAttr == other.m_store.endCharAttr;
}

namespace {

/// How many of the first `limit` chunks of `a` and `b` are the very same, in a row. A group both
/// share is passed at once, so two versions of a long story compare in the groups they differ in.
qsizetype sameLeading(const ChunkGroups& a, const ChunkGroups& b, qsizetype limit)
{
    qsizetype same = 0;
    qsizetype groupA = 0;
    qsizetype groupB = 0;
    qsizetype localA = 0;
    qsizetype localB = 0;
    while (same < limit) {
        // A shared group is told by its handle and passed by its count, without reading it.
        if (localA == 0 && localB == 0 && a.groups.at(groupA) == b.groups.at(groupB)) {
            same += a.firstChunks.at(groupA + 1) - a.firstChunks.at(groupA);
            ++groupA;
            ++groupB;
            continue;
        }
        const ChunkGroup& x = *a.groups.at(groupA);
        const ChunkGroup& y = *b.groups.at(groupB);
        if (x.chunks.at(localA) != y.chunks.at(localB))
            break;
        ++same;
        if (++localA == x.chunks.size()) {
            ++groupA;
            localA = 0;
        }
        if (++localB == y.chunks.size()) {
            ++groupB;
            localB = 0;
        }
    }
    return same;
}

/// Index of the last chunk of group `group` of `groups`; -1 before the first group.
qsizetype lastLocal(const ChunkGroups& groups, qsizetype group)
{
    return group >= 0 ? groups.firstChunks.at(group + 1) - groups.firstChunks.at(group) - 1 : -1;
}

/// How many of the last `limit` chunks of `a` and `b` are the very same, in a row, shared
/// groups passed at once.
qsizetype sameTrailing(const ChunkGroups& a, const ChunkGroups& b, qsizetype limit)
{
    qsizetype same = 0;
    qsizetype groupA = a.groups.size() - 1;
    qsizetype groupB = b.groups.size() - 1;
    qsizetype localA = lastLocal(a, groupA);
    qsizetype localB = lastLocal(b, groupB);
    while (same < limit) {
        const qsizetype size = a.firstChunks.at(groupA + 1) - a.firstChunks.at(groupA);
        if (a.groups.at(groupA) == b.groups.at(groupB) && localA == size - 1 && localB == size - 1
            && same + size <= limit) {
            same += size;
            localA = lastLocal(a, --groupA);
            localB = lastLocal(b, --groupB);
            continue;
        }
        const ChunkGroup& x = *a.groups.at(groupA);
        const ChunkGroup& y = *b.groups.at(groupB);
        if (x.chunks.at(localA) != y.chunks.at(localB))
            break;
        ++same;
        if (--localA < 0)
            localA = lastLocal(a, --groupA);
        if (--localB < 0)
            localB = lastLocal(b, --groupB);
    }
    return same;
}

/// How many of the first `limit` chunks of `a` and `b` are the very same, in a row, one by one.
qsizetype sameLeadingChunks(const ChunkList& a, const ChunkList& b, qsizetype limit)
{
    qsizetype same = 0;
    while (same < limit && a.at(same) == b.at(same))
        ++same;
    return same;
}

/// How many of the last `limit` chunks of `a` and `b` are the very same, in a row, one by one.
qsizetype sameTrailingChunks(const ChunkList& a, const ChunkList& b, qsizetype limit)
{
    qsizetype same = 0;
    while (same < limit && a.at(a.size() - 1 - same) == b.at(b.size() - 1 - same))
        ++same;
    return same;
}

} // namespace

bool Story::firstDifference(const Story& other, int* start, int* length, int* otherLength) const
{
    const ChunkList& mine = m_store.chunks;
    const ChunkList& theirs = other.m_store.chunks;
    const qsizetype count = mine.size();
    const qsizetype otherCount = theirs.size();

    // Lists of many chunks compare a group at a time; a list that fits one group is short.
    const bool byGroups = mine.groups() && theirs.groups();
    const qsizetype leading = mine.isSharedWith(theirs) ? count
        : byGroups ? sameLeading(*mine.groups(), *theirs.groups(), std::min(count, otherCount))
                   : sameLeadingChunks(mine, theirs, std::min(count, otherCount));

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
    const qsizetype trailingLimit = std::min(count, otherCount) - leading;
    const qsizetype trailing = !endsAlike || trailingLimit == 0 ? 0
        : byGroups ? sameTrailing(*mine.groups(), *theirs.groups(), trailingLimit)
                   : sameTrailingChunks(mine, theirs, trailingLimit);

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

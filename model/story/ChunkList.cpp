/*
 * Keeps a sequence of text chunks in which edits and lookups by chunk index, text position or
 * paragraph record stay cheap. A short list is one group held directly; a longer one is a shared
 * table of immutable groups. Both levels carry prefix sums with one entry more than they have
 * items, so a lookup searches the groups first and then the chunks within one group. Edits return
 * a new list that rebuilds the touched groups and shares the rest. Offsets inside a group count
 * from the group's start, and the table's sums must be added to get list-wide values.
 */
#include "model/story/ChunkList.h"

#include <algorithm>

namespace qv::model {

namespace {

/// Index of the last entry of the ascending `prefix` that is at most `value`, below its last entry.
qsizetype lastAtMost(const QList<int>& prefix, int value)
{
    // The last entry is the total and is left out of the search, so a value at or past the end
    // finds the last item. For {0, 5, 9}, value 5 gives index 1 and so does 9. Among equal entries
    // the last one wins, which steps over empty items: {0, 5, 5, 9} with value 5 gives index 2.
    // The list must hold at least one entry.
    const auto it = std::upper_bound(prefix.cbegin(), prefix.cend() - 1, value);
    return std::max<qsizetype>(it - prefix.cbegin() - 1, 0);
}

/// A group of `chunks`, with its prefix lists.
ChunkGroup groupOf(QList<TextChunkPtr> chunks)
{
    ChunkGroup result;
    ChunkGroup* const group = &result;
    const qsizetype count = chunks.size();
    group->starts.resize(count + 1);
    group->paragraphStarts.resize(count + 1);
    int position = 0;
    int records = 0;
    for (qsizetype i = 0; i < count; ++i) {
        group->starts[i] = position;
        group->paragraphStarts[i] = records;
        position += int(chunks.at(i)->text.size());
        records += int(chunks.at(i)->paragraphs.size());
        group->anchors += int(chunks.at(i)->anchors.size());
    }
    // The extra last entry is the group's total: chunks of 4 and 6 characters give starts {0, 4,
    // 10}. An empty group gets {0}.
    group->starts[count] = position;
    group->paragraphStarts[count] = records;
    group->chunks = std::move(chunks);
    return result;
}

/// A shared group of `chunks`.
ChunkGroupPtr makeGroup(QList<TextChunkPtr> chunks)
{
    return std::make_shared<const ChunkGroup>(groupOf(std::move(chunks)));
}

/// Appends `chunks` to `into` as groups: one when they fit, else near-equal groups of about
/// kCutGroupChunks, which leaves each room to grow.
void appendGroups(QList<ChunkGroupPtr>& into, const QList<TextChunkPtr>& chunks)
{
    const qsizetype count = chunks.size();
    if (count == 0)
        return;
    if (count <= kMaxGroupChunks) {
        into.append(makeGroup(chunks));
        return;
    }
    // The count is divided rounding up, and the cuts are spread evenly instead of leaving a small
    // rest: 10 chunks in 3 pieces are cut at 0, 3, 6 and 10, giving groups of 3, 3 and 4.
    const qsizetype pieces = (count + kCutGroupChunks - 1) / kCutGroupChunks;
    for (qsizetype p = 0; p < pieces; ++p) {
        const qsizetype from = p * count / pieces;
        const qsizetype to = (p + 1) * count / pieces;
        into.append(makeGroup(chunks.mid(from, to - from)));
    }
}

/// The group-level prefix lists of `groups.groups`, the entries after group `from` computed again.
void indexGroups(ChunkGroups& groups, qsizetype from)
{
    // The entries up to and including `from` must already be right, because each later one adds to
    // the one before it. For `from` 0 on new lists, the starting zero comes from the resize.
    const qsizetype count = groups.groups.size();
    groups.firstChunks.resize(count + 1);
    groups.starts.resize(count + 1);
    groups.paragraphStarts.resize(count + 1);
    for (qsizetype g = from; g < count; ++g) {
        const ChunkGroup& group = *groups.groups.at(g);
        groups.firstChunks[g + 1] = groups.firstChunks.at(g) + int(group.chunks.size());
        groups.starts[g + 1] = groups.starts.at(g) + group.starts.constLast();
        groups.paragraphStarts[g + 1] = groups.paragraphStarts.at(g) + group.paragraphStarts.constLast();
    }
}

/// The groups [first, last] an edit cuts again.
struct GroupSpan
{
    qsizetype first = 0; ///< the first group cut again
    qsizetype last = 0; ///< the last group cut again
};

/// Index of the group of `groups` that holds chunk `index` (0 <= index < chunk count).
qsizetype groupOfChunk(const ChunkGroups& groups, qsizetype index)
{
    return lastAtMost(groups.firstChunks, int(index));
}

/// The groups that hold chunks [first, last); an insertion goes into the group before it, into
/// the first group at the start and into the last at the end.
GroupSpan touchedGroups(const ChunkGroups& groups, qsizetype first, qsizetype last)
{
    const qsizetype count = groups.firstChunks.constLast();
    GroupSpan span;
    // An insertion at the very end has no chunk at its index, so the last chunk stands in for it.
    // The list must not be empty.
    span.first = groupOfChunk(groups, std::min(first, count - 1));
    span.last = last > first ? groupOfChunk(groups, last - 1) : span.first;
    // With groups starting at chunks 0 and 8, an insertion at 8 first finds group 1 and is then
    // moved to the end of group 0. Both ends of the span move together.
    if (first == last && first > 0 && first == groups.firstChunks.at(span.first))
        span.last = --span.first;
    return span;
}

/// The chunks of the groups of `span` with [first, last) replaced by `replacement`.
QList<TextChunkPtr> splicedChunks(const ChunkGroups& groups, const GroupSpan& span, qsizetype first,
    qsizetype last, const QList<TextChunkPtr>& replacement)
{
    // Each index is made local to its own group: `first` counts from the start of the first group,
    // `last` from the start of the last one. What those two groups hold outside the replaced range
    // is kept, and groups between them drop out.
    QList<TextChunkPtr> middle = groups.groups.at(span.first)->chunks.first(first - groups.firstChunks.at(span.first));
    middle.append(replacement);
    middle.append(groups.groups.at(span.last)->chunks.sliced(last - groups.firstChunks.at(span.last)));
    return middle;
}

/// A remainder of fewer than kSmallGroupChunks chunks takes in the group before it, else the
/// one after it; `appendGroups` cuts the two again when they pass a group's size.
void joinSmallRemainder(const ChunkGroups& groups, GroupSpan& span, QList<TextChunkPtr>& middle)
{
    if (middle.size() >= kSmallGroupChunks)
        return;
    // The span is widened together with the list; otherwise the neighbour's chunks would appear
    // twice, once in the joined list and once as the untouched group.
    if (span.first > 0) {
        QList<TextChunkPtr> joined = groups.groups.at(--span.first)->chunks;
        joined.append(middle);
        middle = std::move(joined);
    } else if (span.last + 1 < groups.groups.size()) {
        middle.append(groups.groups.at(++span.last)->chunks);
    }
}

/// `groups` with the groups of `span` replaced by groups of `middle`; null when nothing is left.
/// The groups before the span keep their entries, those from it on are summed again.
std::shared_ptr<const ChunkGroups> regrouped(
    const ChunkGroups& groups, const GroupSpan& span, const QList<TextChunkPtr>& middle)
{
    auto result = std::make_shared<ChunkGroups>();
    // Groups outside the span are taken over as shared pointers, so their chunks are neither
    // copied nor summed again.
    result->groups = groups.groups.first(span.first);
    appendGroups(result->groups, middle);
    result->groups.append(groups.groups.sliced(span.last + 1));
    if (result->groups.isEmpty())
        return nullptr;
    // The entry at span.first is the sum of everything before the span and is therefore still
    // valid. For span.first 2, entries 0 to 2 are kept and those from 3 on are computed again.
    result->firstChunks = groups.firstChunks.first(span.first + 1);
    result->starts = groups.starts.first(span.first + 1);
    result->paragraphStarts = groups.paragraphStarts.first(span.first + 1);
    indexGroups(*result, span.first);
    return result;
}

} // namespace

ChunkList::const_iterator& ChunkList::const_iterator::operator++()
{
    // Stepping past the last chunk of the last group leaves the iterator at group groupCount(),
    // chunk 0.
    if (++m_local == m_list->group(m_group).chunks.size()) {
        ++m_group;
        m_local = 0;
    }
    return *this;
}

ChunkList ChunkList::fromList(const QList<TextChunkPtr>& chunks)
{
    ChunkList list;
    if (chunks.size() <= kMaxGroupChunks) {
        list.m_single = groupOf(chunks);
        return list;
    }
    auto groups = std::make_shared<ChunkGroups>();
    appendGroups(groups->groups, chunks);
    indexGroups(*groups, 0);
    list.m_groups = std::move(groups);
    return list;
}

ChunkList ChunkList::ofGroups(std::shared_ptr<const ChunkGroups> groups)
{
    ChunkList list;
    if (!groups)
        return list;
    // A single remaining group is unwrapped into the direct form, so a list that shrinks to one
    // group no longer has a group table.
    if (groups->groups.size() == 1)
        list.m_single = *groups->groups.constFirst();
    else
        list.m_groups = std::move(groups);
    return list;
}

qsizetype ChunkList::groupCount() const
{
    return m_groups ? m_groups->groups.size() : (m_single.chunks.isEmpty() ? 0 : 1);
}

int ChunkList::groupStart(qsizetype index) const
{
    // An index equal to the group count gives the total text length, in the direct form as well,
    // where index 1 is the end.
    return m_groups ? m_groups->starts.at(index) : (index == 0 ? 0 : m_single.starts.constLast());
}

bool ChunkList::isSharedWith(const ChunkList& other) const
{
    // Compares storage, not contents: two lists built separately from the same chunks are not
    // shared, and a direct list is never shared with a grouped one.
    if (m_groups || other.m_groups)
        return m_groups == other.m_groups;
    return m_single.chunks.isSharedWith(other.m_single.chunks);
}

const TextChunkPtr& ChunkList::at(qsizetype index) const
{
    if (!m_groups)
        return m_single.chunks.at(index);
    const qsizetype g = groupOfChunk(*m_groups, index);
    return m_groups->groups.at(g)->chunks.at(index - m_groups->firstChunks.at(g));
}

const TextChunkPtr* ChunkList::constData() const
{
    // In a grouped list the pointer reaches only the chunks of the first group, so it must not be
    // used to walk the whole list.
    return isEmpty() ? m_single.chunks.constData() : group(0).chunks.constData();
}

QList<TextChunkPtr> ChunkList::toList() const
{
    if (!m_groups)
        return m_single.chunks;
    QList<TextChunkPtr> result;
    result.reserve(size());
    for (const ChunkGroupPtr& group : m_groups->groups)
        result.append(group->chunks);
    return result;
}

ChunkPlace ChunkList::placeIn(qsizetype group, qsizetype local) const
{
    // `local` may equal the group's chunk count: the chunk is then null and the offsets are those
    // of the group's end. In a group starting at position 100, a chunk with local start 20 is
    // placed at 120.
    const ChunkGroup& in = this->group(group);
    if (!m_groups)
        return { local < in.chunks.size() ? in.chunks.at(local).get() : nullptr, local, in.starts.at(local),
            in.paragraphStarts.at(local) };
    return { local < in.chunks.size() ? in.chunks.at(local).get() : nullptr,
        m_groups->firstChunks.at(group) + local, m_groups->starts.at(group) + in.starts.at(local),
        m_groups->paragraphStarts.at(group) + in.paragraphStarts.at(local) };
}

ChunkPlace ChunkList::placeAt(int pos) const
{
    // A position on a border belongs to the chunk that starts there, and the end of the text to
    // the last chunk. With chunks of 4 and 6 characters, positions 4 and 10 both give chunk 1.
    const qsizetype g = m_groups ? lastAtMost(m_groups->starts, pos) : 0;
    return placeIn(g, lastAtMost(group(g).starts, pos - groupStart(g)));
}

ChunkPlace ChunkList::place(qsizetype index) const
{
    if (!m_groups)
        return placeIn(0, std::min(index, m_single.chunks.size()));
    // Unlike a lookup by position, an index at or past the end gives the end place with a null
    // chunk.
    if (index >= size()) {
        const qsizetype last = m_groups->groups.size() - 1;
        return placeIn(last, m_groups->groups.at(last)->chunks.size());
    }
    const qsizetype g = groupOfChunk(*m_groups, index);
    return placeIn(g, index - m_groups->firstChunks.at(g));
}

ChunkPlace ChunkList::placeOfRecord(int record) const
{
    const qsizetype g = m_groups ? lastAtMost(m_groups->paragraphStarts, record) : 0;
    const int before = m_groups ? m_groups->paragraphStarts.at(g) : 0;
    // Chunks without records share their start with the next chunk, and the search takes the later
    // one: with starts {0, 2, 2, 5}, record 2 is found in chunk 2, which holds it, not in the
    // empty chunk 1.
    return placeIn(g, lastAtMost(group(g).paragraphStarts, record - before));
}

// Replaces the half-open range [first, last); equal bounds insert and an empty replacement
// removes.
ChunkList ChunkList::replaced(qsizetype first, qsizetype last, const QList<TextChunkPtr>& replacement) const
{
    if (!m_groups) {
        QList<TextChunkPtr> chunks = m_single.chunks.first(first);
        chunks.append(replacement);
        chunks.append(m_single.chunks.sliced(last));
        return fromList(chunks);
    }
    GroupSpan span = touchedGroups(*m_groups, first, last);
    QList<TextChunkPtr> middle = splicedChunks(*m_groups, span, first, last, replacement);
    // This may widen `span`, so it has to run before the groups are put together again.
    joinSmallRemainder(*m_groups, span, middle);
    return ofGroups(regrouped(*m_groups, span, middle));
}

ChunkList ChunkList::withEach(const QList<std::pair<qsizetype, TextChunkPtr>>& replacements) const
{
    if (replacements.isEmpty())
        return *this;
    if (!m_groups) {
        QList<TextChunkPtr> chunks = m_single.chunks;
        for (const auto& [index, chunk] : replacements)
            chunks[index] = chunk;
        ChunkList list;
        list.m_single = groupOf(std::move(chunks));
        return list;
    }
    // The table is copied but its groups stay shared until replaced below. The number of chunks
    // per group does not change, so no group has to be cut again.
    auto result = std::make_shared<ChunkGroups>(*m_groups);
    qsizetype firstChanged = -1;
    qsizetype r = 0;
    while (r < replacements.size()) {
        const qsizetype g = groupOfChunk(*m_groups, replacements.at(r).first);
        const int groupFirst = m_groups->firstChunks.at(g);
        const int groupEnd = m_groups->firstChunks.at(g + 1);
        QList<TextChunkPtr> chunks = m_groups->groups.at(g)->chunks;
        // The replacements must be in ascending index order: the loop takes those before the
        // group's end, and one lying before the group's start would give a negative local index.
        for (; r < replacements.size() && replacements.at(r).first < groupEnd; ++r)
            chunks[replacements.at(r).first - groupFirst] = replacements.at(r).second;
        result->groups[g] = makeGroup(std::move(chunks));
        if (firstChanged < 0)
            firstChanged = g;
    }
    // Text lengths and record counts may differ in the new chunks, so the sums after the first
    // changed group are made again.
    indexGroups(*result, firstChanged);
    return ofGroups(std::move(result));
}

ChunkOffsets::ChunkOffsets(const ChunkList& chunks, Kind kind)
    : m_groups(chunks.m_groups)
    , m_kind(kind)
{
    if (!m_groups)
        m_single = kind == Kind::positions ? chunks.m_single.starts : chunks.m_single.paragraphStarts;
}

int ChunkOffsets::at(qsizetype index) const
{
    if (!m_groups)
        return m_single.at(index);
    const QList<int>& groupEntries = m_kind == Kind::positions ? m_groups->starts : m_groups->paragraphStarts;
    // An index at or past the chunk count gives the total here, while the direct form accepts
    // indexes only up to the count.
    if (index >= m_groups->firstChunks.constLast())
        return groupEntries.constLast();
    const qsizetype g = groupOfChunk(*m_groups, index);
    const ChunkGroup& group = *m_groups->groups.at(g);
    const QList<int>& local = m_kind == Kind::positions ? group.starts : group.paragraphStarts;
    return groupEntries.at(g) + local.at(index - m_groups->firstChunks.at(g));
}

int ChunkOffsets::constLast() const
{
    if (!m_groups)
        return m_single.constLast();
    return m_kind == Kind::positions ? m_groups->starts.constLast() : m_groups->paragraphStarts.constLast();
}

const int* ChunkOffsets::constData() const
{
    if (!m_groups)
        return m_single.constData();
    // The first group starts at 0, so its local entries are also list-wide ones, but the pointer
    // covers that group only.
    const ChunkGroup& first = *m_groups->groups.constFirst();
    return m_kind == Kind::positions ? first.starts.constData() : first.paragraphStarts.constData();
}

QList<int> ChunkOffsets::toList() const
{
    if (!m_groups)
        return m_single;
    QList<int> result { 0 };
    result.reserve(m_groups->firstChunks.constLast() + 1);
    for (qsizetype g = 0; g < m_groups->groups.size(); ++g) {
        const ChunkGroup& group = *m_groups->groups.at(g);
        const QList<int>& local = m_kind == Kind::positions ? group.starts : group.paragraphStarts;
        const int base = m_kind == Kind::positions ? m_groups->starts.at(g) : m_groups->paragraphStarts.at(g);
        // Each group's entry 0 repeats the end of the group before it and is skipped: groups {0,
        // 4, 10} and {0, 5} give {0, 4, 10, 15}.
        for (qsizetype i = 1; i < local.size(); ++i)
            result.append(base + local.at(i));
    }
    return result;
}

} // namespace qv::model

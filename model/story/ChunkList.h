#pragma once

// A story's chunks as a two-level list: groups of consecutive chunks, each group shared between
// the versions of the story that did not change it. An edit copies the groups it touches and the
// list of groups, never the handle of every chunk of a long story, and a version that is dropped
// frees only what no other version shares. A story whose chunks fit one group (a table cell, a
// caption, most stories) keeps that group in place, read as directly as a plain list.

#include "model/story/TextChunk.h"

#include <QList>

#include <iterator>
#include <memory>
#include <utility>

namespace qv::model {

/// Most chunks a group holds: an edit copies one group's handles, so groups stay small.
inline constexpr int kMaxGroupChunks = 128;
/// Groups cut from a long list of chunks hold about this many, leaving room to grow by edits.
inline constexpr int kCutGroupChunks = 64;
/// A group an edit leaves with fewer chunks joins a neighbour, so the group list stays short.
inline constexpr int kSmallGroupChunks = 16;

/// Consecutive chunks with the offsets and paragraph record counts of each within the group.
struct ChunkGroup
{
    /// The chunks in order; never empty.
    QList<TextChunkPtr> chunks;
    /// Entry i: offset of chunk i in the group; last entry: the group's length.
    QList<int> starts { 0 };
    /// Entry i: paragraph records of the group before chunk i; last entry: the group's records.
    QList<int> paragraphStarts { 0 };
    /// Anchors in all its chunks, so that a search for one passes groups without any at once.
    int anchors = 0;
};

/// Shared handle of a group; groups are never changed once behind one.
using ChunkGroupPtr = std::shared_ptr<const ChunkGroup>;

/// One version's groups and where each starts; never changed once shared.
struct ChunkGroups
{
    /// The groups in order; none is empty.
    QList<ChunkGroupPtr> groups;
    /// Entry i: index of the first chunk of group i; last entry: the chunk count.
    QList<int> firstChunks { 0 };
    /// Entry i: story position of group i; last entry: the story length.
    QList<int> starts { 0 };
    /// Entry i: paragraph records before group i; last entry: the separator count.
    QList<int> paragraphStarts { 0 };
};

/// Where one chunk stands in its story.
struct ChunkPlace
{
    /// The chunk; null past the last one.
    const TextChunk* chunk = nullptr;
    /// Index of the chunk in the story.
    qsizetype index = 0;
    /// Story position of its first character.
    int start = 0;
    /// Paragraph records of the story before it.
    int records = 0;
};

/// The chunks of a story read as one list, with the two levels hidden; copies share everything.
class ChunkList
{
public:
    /// Walks the chunks in order.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TextChunkPtr;
        using difference_type = qsizetype;
        using pointer = const TextChunkPtr*;
        using reference = const TextChunkPtr&;

        /// The end of an empty list.
        const_iterator() = default;
        /// The current chunk's handle.
        const TextChunkPtr& operator*() const { return m_list->group(m_group).chunks.at(m_local); }
        /// The current chunk's handle.
        const TextChunkPtr* operator->() const { return &**this; }
        /// Moves to the next chunk.
        const_iterator& operator++();
        /// Moves to the next chunk; returns the position before.
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        /// Same position.
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.m_group == b.m_group && a.m_local == b.m_local;
        }

    private:
        friend class ChunkList;
        const_iterator(const ChunkList* list, qsizetype group)
            : m_list(list)
            , m_group(group)
        { }

        const ChunkList* m_list = nullptr;
        qsizetype m_group = 0;
        qsizetype m_local = 0;
    };

    /// No chunks.
    ChunkList() = default;
    /// The chunks of `chunks`, cut into groups.
    static ChunkList fromList(const QList<TextChunkPtr>& chunks);

    /// Number of chunks.
    qsizetype size() const { return m_groups ? m_groups->firstChunks.constLast() : m_single.chunks.size(); }
    /// Whether there is no chunk.
    bool isEmpty() const { return size() == 0; }
    /// Chunk `index` (0 <= index < size).
    const TextChunkPtr& at(qsizetype index) const;
    /// The first chunk; the list is not empty.
    const TextChunkPtr& constFirst() const { return group(0).chunks.constFirst(); }
    /// The last chunk; the list is not empty.
    const TextChunkPtr& constLast() const { return group(groupCount() - 1).chunks.constLast(); }
    /// The handles of the first group, where a reading of the list starts (for prefetching).
    const TextChunkPtr* constData() const;
    /// The first chunk.
    const_iterator begin() const { return { this, 0 }; }
    /// Past the last chunk.
    const_iterator end() const { return { this, groupCount() }; }
    /// The first chunk.
    const_iterator cbegin() const { return begin(); }
    /// Past the last chunk.
    const_iterator cend() const { return end(); }
    /// Whether both lists are the very same version (both empty counts as the same).
    bool isSharedWith(const ChunkList& other) const;
    /// Every handle in one flat list.
    QList<TextChunkPtr> toList() const;
    /// The shared groups, for code that compares versions a group at a time; null while the
    /// chunks fit one group kept in place.
    const ChunkGroups* groups() const { return m_groups.get(); }
    /// Number of groups: none for an empty list, one while the chunks fit one.
    qsizetype groupCount() const;
    /// Group `index` (0 <= index < groupCount).
    const ChunkGroup& group(qsizetype index) const
    {
        return m_groups ? *m_groups->groups.at(index) : m_single;
    }
    /// Story position of the start of group `index` (0 <= index <= groupCount).
    int groupStart(qsizetype index) const;

    /// Where the chunk that holds story position `pos` stands (0 <= pos < length).
    ChunkPlace placeAt(int pos) const;
    /// Where chunk `index` stands (0 <= index <= size: the size gives the end with a null chunk).
    ChunkPlace place(qsizetype index) const;
    /// Where the chunk that holds paragraph record `record` stands (0 <= record < separators).
    ChunkPlace placeOfRecord(int record) const;

    /// This list with chunks [first, last) replaced by `replacement`: only the groups that held
    /// them are cut again, every other group stays shared.
    ChunkList replaced(qsizetype first, qsizetype last, const QList<TextChunkPtr>& replacement) const;
    /// This list with each listed chunk (indices ascending, each once) given a new handle; each
    /// group that holds one is copied once.
    ChunkList withEach(const QList<std::pair<qsizetype, TextChunkPtr>>& replacements) const;

private:
    friend class ChunkOffsets;
    /// The list of `groups`: kept in place when there is only one.
    static ChunkList ofGroups(std::shared_ptr<const ChunkGroups> groups);
    /// Where chunk `local` of group `group` stands (a chunk of it, or the group's end).
    ChunkPlace placeIn(qsizetype group, qsizetype local) const;

    /// The one group of chunks that fit one, kept in place; empty while `m_groups` holds them.
    ChunkGroup m_single;
    /// The groups of more chunks than fit one; null while they fit.
    std::shared_ptr<const ChunkGroups> m_groups;
};

/// One of the prefix lists of a chunk list read as a flat list with an entry per chunk and one
/// for the end: the story positions of the chunks, or the paragraph records before them.
class ChunkOffsets
{
public:
    /// Which prefix the entries give.
    enum class Kind { positions, records };

    /// The single 0 entry of an empty list.
    explicit ChunkOffsets(Kind kind)
        : m_kind(kind)
    { }
    /// The entries of `chunks`.
    ChunkOffsets(const ChunkList& chunks, Kind kind);

    /// Number of entries: one more than the chunks.
    qsizetype size() const { return m_groups ? m_groups->firstChunks.constLast() + 1 : m_single.size(); }
    /// Entry `index` (0 <= index <= chunk count).
    int at(qsizetype index) const;
    /// The last entry: the total.
    int constLast() const;
    /// The first group's entries, where a reading starts (for prefetching).
    const int* constData() const;
    /// Every entry in one flat list.
    QList<int> toList() const;
    /// Whether the entries are those of `list`.
    friend bool operator==(const ChunkOffsets& offsets, const QList<int>& list) { return offsets.toList() == list; }

private:
    /// The entries of a list whose chunks fit one group; unused while `m_groups` is set.
    QList<int> m_single { 0 };
    /// The groups of a longer list, whose entries are summed from theirs.
    std::shared_ptr<const ChunkGroups> m_groups;
    Kind m_kind;
};

} // namespace qv::model

#pragma once

// The stories of tables' cells, found together when a table is large.

#include "core/Id.h"

#include <QHash>
#include <QList>

namespace qv::model {
class DocumentData;
class Story;
struct Table;
}

namespace qv::text::detail {

/// Looks up the stories of tables' cells. A lookup in the document's story map descends
/// through its levels, each a cache miss once the map holds tens of thousands of stories; a
/// table that holds a good part of them has them all found in one walk over the map instead,
/// made once and kept for every later lookup. The walk's index is a list by id when the ids lie
/// close together, as those of a table's cells do: looked up in cell order, it is read in order.
class CellStories
{
public:
    /// Ready for lookups in `document`, which must outlive it.
    explicit CellStories(const qv::model::DocumentData& document);

    /// Readies the lookup of every cell of `table`: when the table is large, the walk is made.
    void prepareFor(const qv::model::Table& table);
    /// The story `id`; null when the document has none.
    const qv::model::Story* story(qv::core::Id id) const;
    /// Asks the processor, after the walk, for what the stories of the cells after cell `cell`
    /// of `table` (an index in its cell list) hold, one level of their records a cell nearer,
    /// for composing the cells in order: read in turn, each record would wait for memory once
    /// the table is larger than the cache.
    void prefetchAfter(const qv::model::Table& table, qsizetype cell) const;
    /// Asks, as prefetchAfter, for no more than the chunk records of the stories of the cells
    /// after cell `cell`, several cells nearer at a time: for a quick look at each cell in turn
    /// (whether its story holds anchors), which leaves memory too little time a cell.
    void prefetchChunksAfter(const qv::model::Table& table, qsizetype cell) const;

private:
    /// The story of the cell `steps` times `stride` cells after `cell`; null past the table's end.
    const qv::model::Story* storyAhead(const qv::model::Table& table, qsizetype cell, int steps, int stride) const;

    const qv::model::DocumentData& m_document;
    bool m_walkedAll = false; ///< the walk was made
    qv::core::Id m_firstId = 0; ///< id of `m_byId`'s first entry
    QList<const qv::model::Story*> m_byId; ///< walked with close ids: the story of each id from m_firstId on
    QHash<qv::core::Id, const qv::model::Story*> m_walked; ///< walked with ids far apart: every story
};

} // namespace qv::text::detail

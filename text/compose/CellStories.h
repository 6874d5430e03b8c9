#pragma once

// The stories of tables' cells, found together when a table is large.

#include "core/Id.h"

#include <QHash>

namespace qv::model {
class DocumentData;
class Story;
struct Table;
}

namespace qv::text::detail {

/// Looks up the stories of tables' cells. A lookup in the document's story map descends
/// through its levels, each a cache miss once the map holds tens of thousands of stories; a
/// table that holds a good part of them has them all found in one walk over the map instead,
/// made once and kept for every later lookup.
class CellStories
{
public:
    /// Ready for lookups in `document`, which must outlive it.
    explicit CellStories(const qv::model::DocumentData& document);

    /// Readies the lookup of every cell of `table`: when the table is large, the walk is made.
    void prepareFor(const qv::model::Table& table);
    /// The story `id`; null when the document has none.
    const qv::model::Story* story(qv::core::Id id) const;

private:
    const qv::model::DocumentData& m_document;
    QHash<qv::core::Id, const qv::model::Story*> m_walked; ///< every story, once walked; else empty
};

} // namespace qv::text::detail

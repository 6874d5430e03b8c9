#include "text/compose/CellStories.h"

#include "model/Table.h"
#include "model/snapshot/DocumentData.h"

namespace qv::text::detail {

namespace {

/// Tables with fewer cells look each story up: the walk would not pay for its index.
constexpr qsizetype kMinCellsForWalk = 512;
/// The walk visits every story of the document: it pays while the table's cells are at least
/// this share of them (one in four).
constexpr qsizetype kMaxStoriesPerCell = 4;

} // namespace

CellStories::CellStories(const qv::model::DocumentData& document)
    : m_document(document)
{ }

void CellStories::prepareFor(const qv::model::Table& table)
{
    const qsizetype cells = table.cells.size();
    const qsizetype stories = m_document.stories.size();
    if (!m_walked.isEmpty() || cells < kMinCellsForWalk || stories > kMaxStoriesPerCell * cells)
        return;
    m_walked.reserve(stories);
    for (auto it = m_document.stories.cbegin(); it != m_document.stories.cend(); ++it)
        m_walked.insert(it.key(), it.value().get());
}

const qv::model::Story* CellStories::story(qv::core::Id id) const
{
    return m_walked.isEmpty() ? m_document.story(id) : m_walked.value(id, nullptr);
}

} // namespace qv::text::detail

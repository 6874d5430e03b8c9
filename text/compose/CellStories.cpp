#include "text/compose/CellStories.h"

#include "model/Table.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/Prefetch.h"

#include <algorithm>
#include <utility>

namespace qv::text::detail {

namespace {

/// Tables with fewer cells look each story up: the walk would not pay for its index.
constexpr qsizetype kMinCellsForWalk = 512;
/// The walk visits every story of the document: it pays while the table's cells are at least
/// this share of them (one in four).
constexpr qsizetype kMaxStoriesPerCell = 4;
/// The walk's index is a list by id while the ids span at most this many per story: other
/// records' ids fall between the stories' (a cell's story between its neighbours' is typical).
constexpr qsizetype kMaxIdSpanPerStory = 4;
/// Cells a quick look moves on while one level of a story's records is fetched: a look takes
/// some nanoseconds, memory a good hundred.
constexpr int kQuickLookStride = 8;

/// The first chunk record of `story`; null without one.
const qv::model::TextChunk* firstChunk(const qv::model::Story* story)
{
    return story && !story->store().chunks.isEmpty() ? story->store().chunks.constFirst().get() : nullptr;
}

} // namespace

CellStories::CellStories(const qv::model::DocumentData& document)
    : m_document(document)
{ }

void CellStories::prepareFor(const qv::model::Table& table)
{
    const qsizetype cells = table.cells.size();
    const qsizetype stories = m_document.stories.size();
    if (m_walkedAll || cells < kMinCellsForWalk || stories > kMaxStoriesPerCell * cells)
        return;
    m_walkedAll = true;
    QList<std::pair<qv::core::Id, const qv::model::Story*>> found;
    found.reserve(stories);
    qv::core::Id first = qv::core::kMaxExactId;
    qv::core::Id last = 0;
    for (auto it = m_document.stories.cbegin(); it != m_document.stories.cend(); ++it) {
        found.append({ it.key(), it.value().get() });
        first = std::min(first, it.key());
        last = std::max(last, it.key());
    }
    if (found.isEmpty())
        return;
    if (last - first < quint64(kMaxIdSpanPerStory * found.size())) {
        m_firstId = first;
        m_byId.resize(qsizetype(last - first) + 1, nullptr);
        for (const auto& [id, story] : found)
            m_byId[qsizetype(id - first)] = story;
        return;
    }
    m_walked.reserve(found.size());
    for (const auto& [id, story] : found)
        m_walked.insert(id, story);
}

const qv::model::Story* CellStories::story(qv::core::Id id) const
{
    if (!m_walkedAll)
        return m_document.story(id);
    if (m_byId.isEmpty())
        return m_walked.value(id, nullptr);
    const bool inList = id >= m_firstId && id - m_firstId < quint64(m_byId.size());
    return inList ? m_byId.at(qsizetype(id - m_firstId)) : nullptr;
}

const qv::model::Story* CellStories::storyAhead(
    const qv::model::Table& table, qsizetype cell, int steps, int stride) const
{
    const qsizetype at = cell + qsizetype(steps) * stride;
    return at < table.cells.size() ? story(table.cells.at(at).story) : nullptr;
}

void CellStories::prefetchAfter(const qv::model::Table& table, qsizetype cell) const
{
    if (!m_walkedAll)
        return; // a small table's stories stay in the cache
    // Each level of a story's records is asked for a cell after the level holding it: the story
    // four cells ahead, its lists three ahead, its first chunk two ahead, the chunk's lists one ahead.
    if (const qv::model::Story* s = storyAhead(table, cell, 4, 1))
        prefetch(s, sizeof *s);
    if (const qv::model::Story* s = storyAhead(table, cell, 3, 1)) {
        prefetch(s->store().chunks.constData());
        prefetch(s->store().chunkStarts.constData());
        prefetch(s->store().paragraphStarts.constData());
    }
    if (const qv::model::TextChunk* chunk = firstChunk(storyAhead(table, cell, 2, 1)))
        prefetch(chunk, sizeof *chunk);
    if (const qv::model::TextChunk* chunk = firstChunk(storyAhead(table, cell, 1, 1))) {
        prefetch(chunk->text.constData());
        prefetch(chunk->runs.constData());
        prefetch(chunk->paragraphs.constData());
    }
}

void CellStories::prefetchChunksAfter(const qv::model::Table& table, qsizetype cell) const
{
    if (!m_walkedAll)
        return;
    if (const qv::model::Story* s = storyAhead(table, cell, 3, kQuickLookStride))
        prefetch(s, sizeof *s);
    if (const qv::model::Story* s = storyAhead(table, cell, 2, kQuickLookStride))
        prefetch(s->store().chunks.constData());
    if (const qv::model::TextChunk* chunk = firstChunk(storyAhead(table, cell, 1, kQuickLookStride)))
        prefetch(chunk, sizeof *chunk);
}

} // namespace qv::text::detail

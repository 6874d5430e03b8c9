#include "text/compose/ComposerRecords.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

#include <algorithm>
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
        || !samePosition(a.spaceAfter, b.spaceAfter))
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
{
    layout->key = job.key;
    layout->pathText = job.pathText;
    layout->story = document.stories.value(job.key.story);
    layout->styleRevision = document.styleRevision;
    layout->swatchRevision = document.swatchRevision;
    story = layout->story.get();
}

} // namespace qv::text::detail

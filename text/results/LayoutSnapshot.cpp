/*
 * Answers queries on a shared layout by checking the handle for null and then reading the tables
 * of LayoutData. Frame lookups first pass their key through resolveFrameKey, so a key with page 0
 * and one naming the frame's own page reach the same entry. outermostStory needs no layout: it
 * climbs through the document alone.
 */
#include "text/results/LayoutSnapshot.h"

#include "model/PageObject.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/results/LayoutData.h"

#include <utility>

namespace qv::text {

namespace {

/// Frames anchored in frames anchored in ... are followed this deep at most, so a
/// damaged anchoring cycle cannot loop.
constexpr int kMaxAnchorDepth = 8;

} // namespace

LayoutSnapshot::LayoutSnapshot(std::shared_ptr<const LayoutData> data)
    : m_data(std::move(data))
{
}

const qv::model::DocumentData* LayoutSnapshot::document() const
{
    return m_data ? m_data->document.get() : nullptr;
}

FrameKey LayoutSnapshot::resolveFrameKey(FrameKey key) const
{
    if (key.page != qv::core::kNoId || !m_data || !m_data->document)
        return key;
    // A frame the document does not know keeps page 0, and the caller's lookup goes on with that
    // key.
    if (const qv::model::PageObject* object = m_data->document->object(key.frame))
        key.page = object->page;
    return key;
}

const FrameLayout* LayoutSnapshot::frame(FrameKey key) const
{
    if (!m_data)
        return nullptr;
    return m_data->frames.find(resolveFrameKey(key));
}

QList<FrameKey> LayoutSnapshot::framesOnSpread(int spreadIndex) const
{
    // Checked first because `at` requires an index in range.
    if (!m_data || spreadIndex < 0 || spreadIndex >= m_data->framesBySpread.size())
        return {};
    return m_data->framesBySpread.at(spreadIndex).toList();
}

QList<FrameKey> LayoutSnapshot::framesOnMaster(qv::core::Id master) const
{
    return m_data ? m_data->framesByMaster.value(master).toList() : QList<FrameKey>();
}

qint64 LayoutSnapshot::frameSequence(FrameKey key) const
{
    return m_data ? m_data->frames.sequence(resolveFrameKey(key)) : 0;
}

qv::core::Id outermostStory(const qv::model::DocumentData& document, qv::core::Id story)
{
    qv::core::Id root = document.rootStory(story);
    // With C anchored in B and B in A, two steps take the root from C to A and the third breaks; a
    // cycle ends after eight at whichever story it reached.
    for (int step = 0; step < kMaxAnchorDepth; ++step) {
        const qv::model::Story* record = document.story(root);
        if (!record || record->kind != qv::model::StoryKind::main || record->frames.isEmpty())
            break;
        // Only the first frame decides where the story is anchored.
        const qv::model::PageObject* first = document.object(record->frames.first());
        if (!first || first->anchorStory == qv::core::kNoId)
            break;
        root = document.rootStory(first->anchorStory);
    }
    return root;
}

} // namespace qv::text

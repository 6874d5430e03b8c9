/*
 * Follows a nested story outward, one containing story at a time, through the document's records,
 * and files only the outermost link, under the story where the climb ends.
 */
#include "text/compose/StoryRoots.h"

#include "model/PageObject.h"
#include "model/Table.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

namespace qv::text::detail {

using qv::core::Id;
using qv::model::DocumentData;

namespace {

/// Steps a climb from a nested story to the story it lives in may take; guards against cycles.
constexpr int kMaxRootSteps = 16;

} // namespace

Id rootStoryOf(const DocumentData& document, Id story, QHash<Id, QList<StoryLink>>& links)
{
    Id current = story;
    bool stepped = false;
    StoryLink last;
    for (int step = 0; step < kMaxRootSteps; ++step) {
        const qv::model::Story* record = document.story(current);
        // Fails only on the first step, since later stories are checked before moving on; an
        // unknown story comes back as given.
        if (!record)
            break;
        Id next = qv::core::kNoId;
        StoryLink link;
        if (record->kind == qv::model::StoryKind::cell) {
            const qv::model::Table* table = document.table(record->owner);
            if (table) {
                next = table->story;
                link = { StoryLinkKind::table, record->owner };
            }
        } else if (record->kind == qv::model::StoryKind::footnote) {
            next = record->owner;
            link = { StoryLinkKind::footnote, current };
        } else if (!record->frames.isEmpty()) {
            const qv::model::PageObject* frame = document.object(record->frames.constFirst());
            if (frame && frame->anchorStory != qv::core::kNoId) {
                next = frame->anchorStory;
                link = { StoryLinkKind::anchoredObject, frame->id };
            }
        }
        if (next == qv::core::kNoId || !document.story(next))
            break;
        current = next;
        // For a footnote in a table cell of story A, the footnote link is overwritten by the table
        // link, which A receives.
        last = link;
        stepped = true;
    }
    // Without this test, links[current] would insert an empty list for a story that is not nested.
    if (stepped)
        links[current].append(last);
    return current;
}

} // namespace qv::text::detail

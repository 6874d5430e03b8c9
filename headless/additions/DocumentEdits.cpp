// These edits build their draft through the model's edit protocol, as the model's own operations
// do: one draft, refusals before any change, one commit.

#include "headless/additions/DocumentEdits.h"

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/snapshot/DocumentData.h"

namespace qv::headless {

using qv::core::Id;
using qv::model::Document;

bool deleteTableOfContents(Document& document, Id toc)
{
    Document::Edit edit(*document.privateData());
    if (!edit)
        return false;
    const QList<qv::model::TocSpec>& tocs = edit.current().settings.tocs;
    const auto found
        = std::find_if(tocs.cbegin(), tocs.cend(), [toc](const qv::model::TocSpec& spec) { return spec.id == toc; });
    // `kNoId` is refused by itself, even if some definition in the list carries that id.
    if (toc == qv::core::kNoId || found == tocs.cend())
        return edit.refuse(QStringLiteral("No such table of contents."));
    // The position goes over as an index because `found` is a read-only iterator into the list of
    // `current()`, while the removal works on the list `data()` returns.
    edit.data().settings.tocs.removeAt(found - tocs.cbegin());
    return edit.commit(QStringLiteral("Delete Table of Contents"));
}

bool moveObjectsToPage(Document& document, const QList<Id>& objects, Id page)
{
    Document::Edit edit(*document.privateData());
    if (!edit)
        return false;
    const qv::model::DocumentData& current = edit.current();
    if (page == qv::core::kNoId || !current.page(page))
        return edit.refuse(QStringLiteral("No such page."));
    // Objects shift by the distance between the two pages' top-left corners. With the old page at
    // (0, 0) and the target at (600, 0), an object at x 50 goes to x 650 and stays 50 from its
    // page's left edge.
    const QPointF target = current.pageRect(page).topLeft();
    for (const Id id : current.topLevelObjects(objects)) {
        const qv::model::PageObject* object = current.object(id);
        if (!object || object->container != qv::core::kNoId || object->anchorStory != qv::core::kNoId
            || object->page == page)
            continue;
        // An object on no page is placed as if its page sat at the spread's origin.
        const QPointF from = current.page(object->page) ? current.pageRect(object->page).topLeft() : QPointF();
        // The draft is asked for only once an object really moves; objects skipped above leave it
        // untouched, and the commit below is reached either way.
        qv::model::Draft& draft = edit.draft();
        draft.translate(id, target - from);
        draft.setPage(id, page);
        if (object->masterItem != qv::core::kNoId)
            draft.object(id)->masterItem = qv::core::kNoId;
    }
    return edit.commit(QStringLiteral("Move to Page"));
}

bool deleteTypeFromPath(Document& document, Id object)
{
    Document::Edit edit(*document.privateData());
    if (!edit)
        return false;
    const qv::model::PageObject* found = edit.current().object(object);
    if (!found || found->textPath.story == qv::core::kNoId)
        return edit.refuse(QStringLiteral("The object has no text on its path."));
    // The id is copied first because the reset below clears the draft's link to the story, and the
    // deletion still needs it. The object lets go of the story before the story is deleted, so its
    // path does not name a story that is gone.
    const Id story = found->textPath.story;
    qv::model::Draft& draft = edit.draft();
    draft.object(object)->textPath = qv::model::TextPathOptions();
    draft.deleteStory(story);
    return edit.commit(QStringLiteral("Delete Type From Path"));
}

} // namespace qv::headless

// Page, spread, master, section and document-settings operations of Document.

#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/document/DraftHelpers.h"
#include "model/document/FragmentInsertion.h"
#include "model/fragments/Fragments.h"
#include "model/fragments/StyleSheet.h"
#include "model/snapshot/NewDocument.h"
#include "model/snapshot/RecordLookup.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace qv::model {

using qv::core::Id;

namespace {

/// Page id to the top-left corner of that page in its spread.
using PageOrigins = QHash<Id, QPointF>;

/// Number of capital letters offered as default master prefixes, A to Z.
constexpr int kPrefixLetters = 26;

const QString kNoSuchPage = QStringLiteral("No such page.");
const QString kNoSuchMaster = QStringLiteral("No such master.");
const QString kPageSizeNotPositive = QStringLiteral("The page size must be positive.");

/// Whether both sides of a size are positive; a NaN side counts as not positive.
bool isPositiveSize(const QSizeF& size)
{
    return size.width() > 0 && size.height() > 0;
}

/// Index in the page list of every id that is a document page, each once, ascending.
QList<int> sortedPageIndices(const DocumentData& data, const QList<Id>& ids)
{
    // Sorting comes first because std::unique only removes equal neighbours: 4, 1, 4 becomes 1, 4,
    // 4 and then 1, 4. Callers rely on the ascending order to remove pages from the back. Ids of
    // master pages or unknown ids have no index and are dropped.
    QList<int> indices;
    for (Id id : ids) {
        const int index = data.pageIndex(id);
        if (index >= 0)
            indices.append(index);
    }
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

/// The writable document or master page with that id in the draft; null when none.
/// The page-layout cache is dropped first, since the caller is about to change the page.
Page* draftPage(Draft& draft, Id id)
{
    // The result points into a page list of the draft, so it must be used before pages are added
    // to or removed from that list.
    draft.data.invalidatePageCache();
    if (Page* page = findById(draft.data.pages, id))
        return page;
    for (Master& master : draft.data.masters) {
        if (Page* page = findById(master.pages, id))
            return page;
    }
    return nullptr;
}

/// Where every document and master page of the draft sits now.
PageOrigins pageOrigins(const Draft& draft)
{
    // This is the first half of a pair. It has to run before an edit changes the layout, and its
    // result is handed to followPageOrigins once the edit is done.
    PageOrigins origins;
    for (const Page& page : draft.data.pages)
        origins.insert(page.id, draft.data.pagePlacement(page.id).rect.topLeft());
    for (const Master& master : draft.data.masters) {
        for (const Page& page : master.pages)
            origins.insert(page.id, draft.data.pagePlacement(page.id).rect.topLeft());
    }
    return origins;
}

/// Moves top-level objects and spread guides with their pages after an edit moved pages
/// inside their spreads, since both are stored in spread coordinates.
void followPageOrigins(Draft& draft, const PageOrigins& before)
{
    // The cache goes first, or the placements read below would still be the old ones and no page
    // would seem to have moved.
    draft.data.invalidatePageCache();
    QHash<Id, QPointF> displacement;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // Pages deleted by the edit have no placement any more and are skipped. Pages it added are
        // not in the earlier origins, so they get no displacement either.
        const PagePlacement placement = draft.data.pagePlacement(it.key());
        if (!placement.page)
            continue;
        // A page that was first in its spread at (0, 0) and now stands second, after a page 600
        // wide, has the displacement (600, 0).
        const QPointF delta = placement.rect.topLeft() - it.value();
        if (delta.x() != 0 || delta.y() != 0)
            displacement.insert(it.key(), delta);
    }
    if (displacement.isEmpty())
        return;

    // Objects in a group or container, or anchored in text, follow what holds them. Moving them
    // here as well would shift them twice.
    for (Id id : draft.data.objects.sortedKeys()) {
        const auto object = draft.data.objects.value(id);
        if (!object || object->group != qv::core::kNoId || object->container != qv::core::kNoId
            || object->anchorStory != qv::core::kNoId)
            continue;
        const auto found = displacement.constFind(object->page);
        if (found != displacement.constEnd())
            draft.translate(id, found.value());
    }

    // Guides that are not spread guides are left alone, since they need no correction when their
    // page moves. A vertical guide has an x position and takes the x part of the shift, a
    // horizontal one the y part. With a shift of (600, 0) only the vertical guides change.
    for (int i = 0; i < draft.data.guides.size(); ++i) {
        const Guide& guide = draft.data.guides.at(i);
        const auto found = displacement.constFind(guide.page);
        if (!guide.spread || found == displacement.constEnd())
            continue;
        const double delta
            = guide.orientation == Orientation::vertical ? found.value().x() : found.value().y();
        if (delta != 0)
            draft.data.guides[i].position += delta;
    }
}

/// Deletes the objects and guides of the pages, which are about to go.
void deletePageContents(Draft& draft, const QList<Id>& pages)
{
    // All objects are gathered before the first deletion and removed in one call, and the set
    // makes the guide test independent of the number of pages.
    const QSet<Id> doomed(pages.cbegin(), pages.cend());
    QList<Id> objects;
    for (const Id page : pages)
        objects += draft.data.objectsOnPage(page);
    draft.deleteObjects(objects);
    // Walking from the back keeps the indices still to be visited valid when a guide is removed.
    for (int i = int(draft.data.guides.size()) - 1; i >= 0; --i) {
        if (doomed.contains(draft.data.guides.at(i).page))
            draft.data.guides.removeAt(i);
    }
}

/// Options for copying objects of whole pages onto their copies within the document.
InsertOptions pageCopyOptions(const QHash<Id, Id>& pageMap)
{
    // The page map decides where each copy goes, so pages are not worked out again from positions,
    // and the copies keep their stacking values.
    InsertOptions options;
    options.pageMap = pageMap;
    options.matchLayers = true;
    options.keepZ = true;
    options.reassignPage = false;
    return options;
}

} // namespace

QList<Id> Document::insertPages(int at, int count, Id master)
{
    Edit edit(*d);
    if (!edit)
        return {};
    if (count <= 0)
        return edit.refuse(QStringLiteral("Nothing to insert."), QList<Id>());
    if (master != qv::core::kNoId && !d->current->master(master))
        return edit.refuse(kNoSuchMaster, QList<Id>());
    Draft& draft = edit.draft();
    const int pageCount = int(draft.data.pages.size());
    // Any position outside the list, including a negative one, means the end.
    if (at < 0 || at > pageCount)
        at = pageCount;
    // Pages added after the last one move no page before them: a spread places its pages from
    // its left edge in order, so a page that joins the last spread goes to the right of it. The
    // origins of every page are compared only when pages go in before others.
    const bool appended = at == pageCount;
    const PageOrigins before = appended ? PageOrigins() : pageOrigins(draft);
    QList<Id> result;
    // With at 2 and count 3 the pages land at 2, 3 and 4, so the returned ids are in document
    // order.
    for (int i = 0; i < count; ++i) {
        const Page page = pageWithDefaults(draft.newId(), master, draft.data.settings);
        draft.data.pages.insert(at + i, page);
        result.append(page.id);
    }
    // Both branches drop the page cache: here directly, otherwise inside followPageOrigins.
    // Without that, placements would be read from a layout that lacks the new pages.
    if (appended)
        draft.data.invalidatePageCache();
    else
        followPageOrigins(draft, before);
    if (!edit.commit(count == 1 ? QStringLiteral("Insert Page") : QStringLiteral("Insert %1 Pages").arg(count)))
        return {};
    return result;
}

bool Document::deletePages(const QList<Id>& pages)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    const QList<int> indices = sortedPageIndices(draft.data, pages);
    if (indices.isEmpty())
        return edit.refuse(kNoSuchPage);
    // Duplicates are already gone from the indices, so equal sizes mean that every page was named.
    if (indices.size() == draft.data.pages.size())
        return edit.refuse(QStringLiteral("A document needs at least one page."));
    const PageOrigins before = pageOrigins(draft);

    // The ids are noted now because the indices stop matching the pages once pages are removed.
    QList<Id> doomed;
    for (int index : indices)
        doomed.append(draft.data.pages.at(index).id);
    // The contents go while their pages are still in the list. The pages then go from the highest
    // index down: for indices 1 and 3, removing 3 first leaves index 1 valid.
    deletePageContents(draft, doomed);
    for (auto it = indices.crbegin(); it != indices.crend(); ++it)
        draft.data.pages.removeAt(*it);

    // Deleting a page can shift those behind it within or between spreads, so the remaining
    // objects are brought along at the end.
    followPageOrigins(draft, before);
    const int removed = int(indices.size());
    return edit.commit(
        removed == 1 ? QStringLiteral("Delete Page") : QStringLiteral("Delete %1 Pages").arg(removed));
}

bool Document::movePages(const QList<Id>& pages, int to)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    const QList<int> indices = sortedPageIndices(draft.data, pages);
    if (indices.isEmpty())
        return edit.refuse(kNoSuchPage);
    const PageOrigins before = pageOrigins(draft);

    // The pages are copied out before any is removed, and in document order, whatever order the
    // caller named them in.
    QList<Page> moved;
    for (int index : indices)
        moved.append(draft.data.pages.at(index));
    for (auto it = indices.crbegin(); it != indices.crend(); ++it)
        draft.data.pages.removeAt(*it);
    // The target counts positions in the list without the moved pages. Moving B and C of A B C D E
    // to 2 first leaves A D E and then gives A D B C E. The clamp also has to follow the removal,
    // since the list is shorter by then.
    to = std::clamp(to, 0, int(draft.data.pages.size()));
    for (int i = 0; i < moved.size(); ++i)
        draft.data.pages.insert(to + i, moved.at(i));

    followPageOrigins(draft, before);
    return edit.commit(indices.size() == 1 ? QStringLiteral("Move Page") : QStringLiteral("Move Pages"));
}

QList<Id> Document::duplicatePages(const QList<Id>& pages)
{
    Edit edit(*d);
    if (!edit)
        return {};
    Draft& draft = edit.draft();
    const QList<int> indices = sortedPageIndices(draft.data, pages);
    if (indices.isEmpty())
        return edit.refuse(kNoSuchPage, QList<Id>());
    const PageOrigins before = pageOrigins(draft);
    // The copies form one block behind the last source page. Duplicating the pages at 0 and 2 puts
    // the copies at 3 and 4.
    const int blockStart = indices.constLast() + 1;

    QList<Id> sources;
    QHash<Id, Id> pageMap;
    QList<Id> result;
    // Objects are collected page by page while each new page id is reserved, so the map is
    // complete before anything is inserted.
    for (int index : indices) {
        const Id page = draft.data.pages.at(index).id;
        sources += draft.data.objectsOnPage(page);
        const Id copy = draft.newId();
        pageMap.insert(page, copy);
        result.append(copy);
    }

    const ObjectsFragment fragment = extractObjects(draft.data, sources, nullptr);
    // The master links are saved here and put back after the insertion. A root without one still
    // gets an entry, so that both lists can be matched by index.
    QList<Id> masterItems;
    for (Id root : fragment.roots) {
        const PageObject* object = draft.data.object(root);
        masterItems.append(object ? object->masterItem : qv::core::kNoId);
    }

    // Copies are inserted behind the last source page, so the source indices stay valid throughout
    // the loop.
    for (int i = 0; i < indices.size(); ++i) {
        Page copy = draft.data.pages.at(indices.at(i));
        copy.id = result.at(i);
        copy.section.reset(); // a copy never starts a numbering section
        draft.data.pages.insert(blockStart + i, copy);
    }

    // The count is read once, so the loop covers only the guides that were there before and not
    // the copies appended to the same list.
    const int guideCount = int(draft.data.guides.size());
    for (int i = 0; i < guideCount; ++i) {
        const Guide& guide = draft.data.guides.at(i);
        const auto target = pageMap.constFind(guide.page);
        if (target == pageMap.constEnd())
            continue;
        // The copy is complete before the append, which may move the list's storage and leave the
        // reference above dangling.
        Guide copy = guide;
        copy.id = draft.newId();
        copy.page = target.value();
        draft.data.guides.append(copy);
    }

    // This comes before the insertion for two reasons: the copied pages need current placements,
    // and existing objects are shifted without touching the new copies.
    followPageOrigins(draft, before);

    const QList<Id> roots
        = insertObjects(draft, fragment, StyleMapping::sameDocument(), pageCopyOptions(pageMap));
    // Roots and saved links are paired by position, and the smaller size guards against reading
    // past either list.
    const qsizetype pairs = std::min(roots.size(), masterItems.size());
    for (qsizetype i = 0; i < pairs; ++i) {
        if (masterItems.at(i) == qv::core::kNoId)
            continue;
        if (PageObject* object = draft.object(roots.at(i)))
            object->masterItem = masterItems.at(i);
    }

    if (!edit.commit(indices.size() == 1 ? QStringLiteral("Duplicate Page") : QStringLiteral("Duplicate Pages")))
        return {};
    return result;
}

bool Document::setSpreadBreak(const QList<Id>& pages, bool join)
{
    Edit edit(*d);
    if (!edit)
        return false;
    // In other layouts the call is refused before the draft is touched.
    if (!d->current->settings.facingPages || d->current->settings.allowShuffle)
        return edit.refuse(QStringLiteral("Spreads can be arranged by hand only in a facing-pages document "
                                          "with page shuffling turned off."));
    Draft& draft = edit.draft();
    const PageOrigins before = pageOrigins(draft);
    bool found = false;
    // Ids that are not document pages are skipped, and the call is refused only when none was
    // found. Each flag ties a page to the one before it, so splitting clears it and joining sets
    // it.
    for (Id id : pages) {
        const int index = draft.data.pageIndex(id);
        if (index < 0)
            continue;
        found = true;
        const bool keep = join && index > 0; // the first page has no previous page to keep with
        if (draft.data.pages.at(index).keepWithPrevious != keep)
            draft.data.pages[index].keepWithPrevious = keep;
    }
    if (!found)
        return edit.refuse(kNoSuchPage);
    followPageOrigins(draft, before);
    return edit.commit(join ? QStringLiteral("Join Spread") : QStringLiteral("Split Spread"));
}

bool Document::setPageSize(const QList<Id>& pages, std::optional<QSizeF> size)
{
    Edit edit(*d);
    if (!edit)
        return false;
    if (size && !isPositiveSize(*size))
        return edit.refuse(kPageSizeNotPositive);
    Draft& draft = edit.draft();
    const PageOrigins before = pageOrigins(draft);
    bool found = false;
    // Master pages can be resized as well as document pages. An absent size clears the page's own
    // size.
    for (Id id : pages) {
        if (Page* page = draftPage(draft, id)) {
            page->size = size;
            found = true;
        }
    }
    if (!found)
        return edit.refuse(kNoSuchPage);
    // A new width moves the pages to its right: when the left page grows from 600 to 700, the
    // right one shifts by 100, and its objects with it.
    followPageOrigins(draft, before);
    return edit.commit(QStringLiteral("Page Size"));
}

bool Document::setMarginsAndColumns(const QList<Id>& pages, const qv::core::Sides& margins, Columns columns)
{
    Edit edit(*d);
    if (!edit)
        return false;
    Draft& draft = edit.draft();
    // At least one column is stored, so a count of 0 or less becomes 1. Origins are not compared
    // here, because margins and columns leave the pages where they are.
    columns.count = std::max(columns.count, 1);
    bool found = false;
    for (Id id : pages) {
        if (Page* page = draftPage(draft, id)) {
            page->margins = margins;
            page->columns = columns;
            found = true;
        }
    }
    if (!found)
        return edit.refuse(kNoSuchPage);
    return edit.commit(QStringLiteral("Margins and Columns"));
}

Id Document::createMaster(const QString& prefix, const QString& name, Id basedOn)
{
    Edit edit(*d);
    if (!edit)
        return qv::core::kNoId;
    if (basedOn != qv::core::kNoId && !d->current->master(basedOn))
        return edit.refuse(kNoSuchMaster, qv::core::kNoId);
    Draft& draft = edit.draft();
    Master master;
    master.id = draft.newId();
    master.name = name.isEmpty() ? QStringLiteral("Master") : name;
    master.basedOn = basedOn;
    master.prefix = prefix;
    // The first free letter is taken: with A, B and D in use the new master gets C. When all 26
    // are taken the prefix stays empty.
    if (prefix.isEmpty()) {
        for (int letter = 0; letter < kPrefixLetters; ++letter) {
            const QString candidate(QChar(u'A' + letter));
            const bool taken = std::any_of(draft.data.masters.cbegin(), draft.data.masters.cend(),
                [&](const Master& other) { return other.prefix == candidate; });
            if (!taken) {
                master.prefix = candidate;
                break;
            }
        }
    }
    // A master has a left and a right page in a facing-pages document and a single page otherwise.
    // These pages have no master of their own; inheritance between masters goes through basedOn.
    const int pageCount = draft.data.settings.facingPages ? 2 : 1;
    for (int i = 0; i < pageCount; ++i)
        master.pages.append(pageWithDefaults(draft.newId(), qv::core::kNoId, draft.data.settings));
    draft.data.masters.append(master);
    draft.data.invalidatePageCache();
    if (!edit.commit(QStringLiteral("New Master")))
        return qv::core::kNoId;
    return master.id;
}

Id Document::duplicateMaster(Id master)
{
    Edit edit(*d);
    if (!edit)
        return qv::core::kNoId;
    // The source lies in the current snapshot, so it can still be read while the draft changes.
    const Master* source = d->current->master(master);
    if (!source)
        return edit.refuse(kNoSuchMaster, qv::core::kNoId);
    Draft& draft = edit.draft();
    Master copy = *source;
    copy.id = draft.newId();
    // The test runs against the names in the draft, so a second duplicate does not get the name of
    // the first.
    copy.name = uniqueName(source->name + QStringLiteral(" copy"), [&](const QString& candidate) {
        return std::any_of(draft.data.masters.cbegin(), draft.data.masters.cend(),
            [&](const Master& other) { return other.name == candidate; });
    });

    QList<Id> sources;
    QHash<Id, Id> pageMap;
    // The objects have to be looked up under the old page id before the copy's page receives its
    // new one. The map then leads each object from the old page to the new.
    for (Page& page : copy.pages) {
        sources += draft.data.objectsOnPage(page.id);
        const Id newPage = draft.newId();
        pageMap.insert(page.id, newPage);
        page.id = newPage;
    }
    // The objects are extracted before the new master joins the draft.
    const ObjectsFragment fragment = extractObjects(draft.data, sources, nullptr);

    draft.data.masters.append(copy);
    draft.data.invalidatePageCache(); // the new master pages need placements for the insertion
    insertObjects(draft, fragment, StyleMapping::sameDocument(), pageCopyOptions(pageMap));
    if (!edit.commit(QStringLiteral("Duplicate Master")))
        return qv::core::kNoId;
    return copy.id;
}

bool Document::setMasterOptions(Id master, const QString& prefix, const QString& name, Id basedOn)
{
    Edit edit(*d);
    if (!edit)
        return false;
    if (!d->current->master(master) || (basedOn != qv::core::kNoId && !d->current->master(basedOn)))
        return edit.refuse(kNoSuchMaster);
    // If B is based on A, the chain of B contains A, so basing A on B is refused. Otherwise
    // following the chain would lead back to its start.
    if (basedOn != qv::core::kNoId
        && (basedOn == master || d->current->masterChain(basedOn).contains(master)))
        return edit.refuse(QStringLiteral("A master cannot be based on itself."));
    Draft& draft = edit.draft();
    draft.data.invalidatePageCache();
    if (Master* record = findById(draft.data.masters, master)) {
        record->prefix = prefix;
        record->name = name;
        record->basedOn = basedOn;
    }
    return edit.commit(QStringLiteral("Master Options"));
}

bool Document::deleteMaster(Id master, Id replacement)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const Master* doomedMaster = d->current->master(master);
    if (!doomedMaster)
        return edit.refuse(kNoSuchMaster);
    if (replacement == master || (replacement != qv::core::kNoId && !d->current->master(replacement)))
        return edit.refuse(QStringLiteral("Choose another master as the replacement."));
    // Masters based on the deleted one are linked to the replacement below. If the replacement
    // were among them, it would end up based on itself.
    if (replacement != qv::core::kNoId && d->current->masterChain(replacement).contains(master))
        return edit.refuse(QStringLiteral("The replacement is based on the master being deleted."));
    Draft& draft = edit.draft();
    QList<Id> masterPages;
    // The page list is read from the snapshot, which the deletions in the draft do not touch.
    for (const Page& page : doomedMaster->pages)
        masterPages.append(page.id);
    deletePageContents(draft, masterPages);
    // Pages that used the master change to the replacement. With kNoId as replacement they are
    // left without a master.
    for (int i = 0; i < draft.data.pages.size(); ++i) {
        if (draft.data.pages.at(i).master == master)
            draft.data.pages[i].master = replacement;
    }
    // The walk goes backwards because removing an entry shifts those behind it. Masters based on
    // the deleted one are relinked in the same pass.
    for (int i = int(draft.data.masters.size()) - 1; i >= 0; --i) {
        if (draft.data.masters.at(i).id == master)
            draft.data.masters.removeAt(i);
        else if (draft.data.masters.at(i).basedOn == master)
            draft.data.masters[i].basedOn = replacement;
    }
    draft.data.invalidatePageCache();
    return edit.commit(QStringLiteral("Delete Master"));
}

bool Document::applyMaster(const QList<Id>& pages, Id master)
{
    Edit edit(*d);
    if (!edit)
        return false;
    // kNoId is accepted and takes the master off the pages.
    if (master != qv::core::kNoId && !d->current->master(master))
        return edit.refuse(kNoSuchMaster);
    Draft& draft = edit.draft();
    bool found = false;
    for (Id id : pages) {
        const int index = draft.data.pageIndex(id);
        if (index < 0)
            continue;
        found = true;
        // A page that already has this master counts as found but is not written, so its overrides
        // keep their links.
        if (draft.data.pages.at(index).master == master)
            continue;
        // Page indices and sides do not depend on masters, so the page-layout cache stays
        // usable inside the loop; it is dropped once the pages are done.
        draft.data.pages[index].master = master;

        // The set holds the items the page will show: those on the matching side of the new master
        // and of each master in its chain.
        const int side = draft.data.pageSide(id);
        QSet<Id> kept;
        for (Id chainMaster : draft.data.masterChain(master)) {
            for (Id item : draft.data.objectsOnPage(draft.data.masterPageId(chainMaster, side)))
                kept.insert(item);
        }
        // Overrides of items outside that set stay on the page as ordinary objects. When a page
        // changes from master B, based on A, to A itself, overrides of A's items on the same side
        // keep their link and those of B's items lose it.
        for (Id override : draft.data.overridesOnPage(id)) {
            const PageObject* object = draft.data.object(override);
            if (object && !kept.contains(object->masterItem))
                draft.object(override)->masterItem = qv::core::kNoId;
        }
    }
    if (!found)
        return edit.refuse(kNoSuchPage);
    draft.data.invalidatePageCache();
    return edit.commit(QStringLiteral("Apply Master"));
}

bool Document::setSectionOptions(Id page, std::optional<Section> section)
{
    Edit edit(*d);
    if (!edit)
        return false;
    // Only document pages pass this test, so the page lookup below is sure to find one.
    if (d->current->pageIndex(page) < 0)
        return edit.refuse(kNoSuchPage);
    Draft& draft = edit.draft();
    // A section can affect where pages sit in their spreads, so origins are compared here too.
    const PageOrigins before = pageOrigins(draft);
    if (section)
        section->startAt = std::max(section->startAt, 1);
    // An absent section removes the one the page had.
    draftPage(draft, page)->section = section;
    followPageOrigins(draft, before);
    return edit.commit(QStringLiteral("Numbering & Section Options"));
}

bool Document::setDocumentSettings(const DocumentSettings& settings)
{
    Edit edit(*d);
    if (!edit)
        return false;
    if (!isPositiveSize(settings.pageSize))
        return edit.refuse(kPageSizeNotPositive);
    // The limits are applied to a copy, so page numbers start at 1 or higher and there is at least
    // one column whatever was passed in.
    DocumentSettings next = settings;
    next.startPageNumber = std::max(next.startPageNumber, 1);
    next.columns.count = std::max(next.columns.count, 1);

    Draft& draft = edit.draft();
    // This is a copy, because the settings in the draft are overwritten further down while the old
    // ones are still compared.
    const DocumentSettings previous = draft.data.settings;
    const PageOrigins before = pageOrigins(draft);

    if (next.allowShuffle != previous.allowShuffle) {
        // Turning shuffling off keeps the spreads the user sees: read them before anything changes.
        QList<bool> keep;
        // A position above 0 means the page is not the first of its spread. For the spreads 1 and
        // 2-3 the positions are 0, 0, 1, so only page 3 is kept with the previous one. Turning
        // shuffling on clears the flag on every page.
        for (const Page& page : std::as_const(draft.data.pages))
            keep.append(!next.allowShuffle && draft.data.pagePlacement(page.id).position > 0);
        for (int i = 0; i < keep.size(); ++i) {
            if (draft.data.pages.at(i).keepWithPrevious != keep.at(i))
                draft.data.pages[i].keepWithPrevious = keep.at(i);
        }
    }
    // Masters with a single page get a second one when facing pages are turned on. It copies the
    // page's settings under a new id, without the objects on it. Turning facing pages off leaves
    // the masters as they are.
    if (next.facingPages && !previous.facingPages) {
        for (int i = 0; i < draft.data.masters.size(); ++i) {
            if (draft.data.masters.at(i).pages.size() != 1)
                continue;
            Page right = draft.data.masters.at(i).pages.constFirst();
            right.id = draft.newId();
            draft.data.masters[i].pages.append(right);
        }
    }
    // The new settings must be in place before the origins are compared, because the layout is
    // worked out from them.
    draft.data.settings = next;
    followPageOrigins(draft, before);
    return edit.commit(QStringLiteral("Document Setup"));
}

} // namespace qv::model

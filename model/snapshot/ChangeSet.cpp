/*
 * Compares two document snapshots and condenses the differences into a `ChangeSet`. Snapshots
 * share unchanged data, so the comparisons first look for shared storage and go into records only
 * where that fails. `computeChanges` runs them all: settings, pages and similar parts yield mere
 * flags, while styles, tables, stories and objects yield lists in ascending id order.
 * `affectedStories` then turns a change set into the root stories it touches, looking ids up in
 * the newer snapshot, so it must be given the one the set was computed from.
 */
#include "model/snapshot/ChangeSet.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace qv::model {

using qv::core::Id;

namespace {

/// Two implicitly shared lists that use the very same data; equal without looking.
template<typename T>
bool sameStorage(const QList<T>& a, const QList<T>& b)
{
    // False only means that the lists have to be compared in full; equal lists with separate
    // storage also give false.
    return a.size() == b.size() && a.constData() == b.constData();
}

void sortIds(QList<Id>& ids) { std::sort(ids.begin(), ids.end()); }

/// Calls `replaced(id, before, after)` for every record of `newer` that is not the same shared
/// record in `older` (`before` is null for an added one), and `removed(id, before)` for every
/// record of `older` that `newer` lacks. Subtrees the two maps share are never visited.
template<typename T, typename Replaced, typename Removed>
void forEachDifference(
    const RecordMap<T>& older, const RecordMap<T>& newer, Replaced replaced, Removed removed)
{
    using Ptr = std::shared_ptr<const T>;
    // The newer map drives the walk, and a null `after` marks a record it lacks. The callbacks get
    // plain pointers owned by the two maps and should not keep them.
    newer.forEachDifference(older, [&](Id id, const Ptr& before, const Ptr& after) {
        if (after)
            replaced(id, before.get(), after.get());
        else
            removed(id, before.get());
    });
}

// Documents ---------------------------------------------------------------------------------
// Page, master, layer, guide and swatch lists compare with QList's ==, which takes lists that
// share their storage as equal without looking at the records.

bool embeddedFilesDiffer(const QMap<Id, EmbeddedFile>& a, const QMap<Id, EmbeddedFile>& b)
{
    if (a.isSharedWith(b))
        return false;
    if (a.size() != b.size())
        return true;
    // Both maps iterate in key order and have the same size, so the iterators can advance
    // together. All ids are checked before the first file's data is compared, which may be long.
    for (auto ia = a.cbegin(), ib = b.cbegin(); ia != a.cend(); ++ia, ++ib) {
        if (ia.key() != ib.key())
            return true;
    }
    for (auto ia = a.cbegin(), ib = b.cbegin(); ia != a.cend(); ++ia, ++ib) {
        const QByteArray& da = ia.value().data;
        const QByteArray& db = ib.value().data;
        // Empty arrays have no storage of their own to share, so their names decide.
        const bool sharedData = !da.isEmpty() && da.size() == db.size() && da.constData() == db.constData();
        if (!sharedData && (ia.value().name != ib.value().name || da != db))
            return true;
    }
    return false;
}

// Styles ------------------------------------------------------------------------------------

/// Ids of the styles added, removed or changed, ascending.
template<typename Style>
QList<Id> changedStyles(const QList<Style>& older, const QList<Style>& newer)
{
    // Each older style found again is taken out of the index, so what is left at the end was
    // removed. From styles 1, 2, 3 to a changed 2, the same 3 and a new 4: the loop reports 2 and
    // 4, the leftover is 1, and the sorted result is 1, 2, 4. A mere change of order is not
    // reported here.
    QList<Id> result;
    if (sameStorage(older, newer))
        return result;
    QHash<Id, const Style*> index;
    // The index points into `older`, which stays unmodified throughout.
    index.reserve(older.size());
    for (const Style& style : older)
        index.insert(style.id, &style);
    for (const Style& style : newer) {
        const auto it = index.constFind(style.id);
        if (it == index.cend()) {
            result.append(style.id);
            continue;
        }
        if (!(**it == style))
            result.append(style.id);
        index.erase(it);
    }
    for (auto it = index.cbegin(); it != index.cend(); ++it)
        result.append(it.key());
    // The leftovers come out of the hash in no particular order, and removing duplicates below
    // needs equal ids side by side.
    sortIds(result);
    // A damaged list may hold an id twice; report it once.
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

/// Whether the styles present in both lists stand in a different relative order.
template<typename Style>
bool styleOrderChanged(const QList<Style>& older, const QList<Style>& newer)
{
    if (sameStorage(older, newer))
        return false;
    // Only ids present in both lists are compared, so adding or removing a style is no change of
    // order. From 1, 2, 3 to 3, 4, 1 the common ids read 1, 3 and 3, 1, which differ; from 1, 2, 3
    // to 1, 4, 3 they read 1, 3 both times.
    QSet<Id> olderIds;
    QSet<Id> newerIds;
    for (const Style& style : older)
        olderIds.insert(style.id);
    for (const Style& style : newer)
        newerIds.insert(style.id);
    QList<Id> olderOrder;
    QList<Id> newerOrder;
    for (const Style& style : older) {
        if (newerIds.contains(style.id))
            olderOrder.append(style.id);
    }
    for (const Style& style : newer) {
        if (olderIds.contains(style.id))
            newerOrder.append(style.id);
    }
    return olderOrder != newerOrder;
}

// Tables and stories ------------------------------------------------------------------------

QList<Id> tableChanges(const DocumentData& older, const DocumentData& newer)
{
    QList<Id> result;
    if (older.tables.isSharedWith(newer.tables))
        return result;
    // The optional third parameter lets one function serve as both callbacks. Added, changed and
    // removed tables therefore look alike in the result; whoever needs the distinction must look
    // the id up in the snapshots.
    auto append = [&result](Id id, const Table*, const Table* = nullptr) { result.append(id); };
    forEachDifference(older.tables, newer.tables, append, append);
    sortIds(result);
    return result;
}

// Produces at most one entry per story, in id order. A story whose record was replaced by one with
// equal text, frames and revision gets none.
QList<StoryChange> storyChanges(const DocumentData& older, const DocumentData& newer)
{
    QList<StoryChange> result;
    if (older.stories.isSharedWith(newer.stories))
        return result;
    auto replaced = [&result](Id id, const Story* before, const Story* story) {
        StoryChange change;
        change.id = id;
        // An added story counts as one insertion of its whole text.
        if (!before) {
            change.added = true;
            change.textChanged = true;
            change.insertedLength = story->length();
            result.append(change);
            return;
        }
        change.framesChanged = before->frames != story->frames;
        int start = 0;
        int removedLength = 0;
        int insertedLength = 0;
        // Reports the differing stretch as one range: where it starts, how much of the old text it
        // covers and how much new text stands in its place.
        if (before->firstDifference(*story, &start, &removedLength, &insertedLength)) {
            change.textChanged = true;
            change.start = start;
            change.removedLength = removedLength;
            // The text itself is equal here, so the start and both lengths keep their defaults; a
            // consumer must not take zero lengths for an unchanged story.
            change.insertedLength = insertedLength;
        } else if (before->revision != story->revision && !change.framesChanged) {
            // Re-stamped on behalf of something it holds (a footnote, a table, an inline object).
            change.textChanged = true;
        }
        if (change.framesChanged || change.textChanged)
            result.append(change);
    };
    // Only the old length can be given, since the newer snapshot has no such story.
    auto removed = [&result](Id id, const Story* before) {
        StoryChange change;
        change.id = id;
        change.removed = true;
        change.removedLength = before->length();
        result.append(change);
    };
    forEachDifference(older.stories, newer.stories, replaced, removed);
    std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return result;
}

// Page objects ------------------------------------------------------------------------------

bool sameRect(const QRectF& a, const QRectF& b) { return a.topLeft() == b.topLeft() && a.size() == b.size(); }

// Place in the document counts as geometry along with shape: page, group, container and anchoring
// are compared here. `objectChanges` depends on this and the next two functions between them, so a
// new field of `PageObject` has to be added to one of them for its edits to be noticed.
bool geometryDiffers(const PageObject& a, const PageObject& b)
{
    return a.kind != b.kind || a.shape != b.shape || !sameRect(a.rect, b.rect)
        || a.polygonSides != b.polygonSides || a.polygonInset != b.polygonInset
        || a.path != b.path || a.transform != b.transform || a.page != b.page
        || a.group != b.group || a.container != b.container || a.anchorStory != b.anchorStory
        || a.anchorYOffset != b.anchorYOffset;
}

bool appearanceDiffers(const PageObject& a, const PageObject& b)
{
    return a.style != b.style || !(a.props == b.props) || a.layer != b.layer || a.z != b.z
        || a.locked != b.locked || a.hidden != b.hidden || a.nonPrinting != b.nonPrinting || a.name != b.name
        || a.masterItem != b.masterItem;
}

// `kind` is compared here as well as in `geometryDiffers`, so an object that changes its kind is
// reported with both flags.
bool contentDiffers(const PageObject& a, const PageObject& b)
{
    return a.story != b.story || a.image != b.image || a.textPath != b.textPath
        || a.children != b.children || a.kind != b.kind || a.content != b.content;
}

QList<ObjectChange> objectChanges(const DocumentData& older, const DocumentData& newer)
{
    QList<ObjectChange> result;
    if (older.objects.isSharedWith(newer.objects))
        return result;
    auto replaced = [&result](Id id, const PageObject* a, const PageObject* b) {
        if (!a) {
            // New objects carry all three change flags, so a consumer that tests just one of them
            // still sees the object.
            result.append({id, true, false, true, true, true});
            return;
        }
        ObjectChange change;
        change.id = id;
        change.geometryChanged = geometryDiffers(*a, *b);
        change.appearanceChanged = appearanceDiffers(*a, *b);
        change.contentChanged = contentDiffers(*a, *b);
        // Used only when no field differs and the object holds content. An edit inside that
        // content shows on the holder by its revision alone.
        if (!change.geometryChanged && !change.appearanceChanged && !change.contentChanged
            && b->content != qv::core::kNoId && a->revision != b->revision) {
            // Re-stamped because the object it holds was edited.
            change.contentChanged = true;
        }
        // A replaced record without a noticeable difference is dropped, so the list can be empty
        // even though the maps are not shared.
        if (change.geometryChanged || change.appearanceChanged || change.contentChanged)
            result.append(change);
    };
    auto removed = [&result](Id id, const PageObject*) {
        result.append({id, false, true, false, false, false});
    };
    forEachDifference(older.objects, newer.objects, replaced, removed);
    std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return result;
}

/// Appends the root of `story` unless it is no story.
void addRoot(const DocumentData& snapshot, Id story, QList<Id>& roots)
{
    if (story == qv::core::kNoId)
        return;
    // A nested story is represented by the root that contains it. Several stories can lead to the
    // same root, so the callers' list may hold duplicates until it is cleaned at the end.
    const Id root = snapshot.rootStory(story);
    if (root != qv::core::kNoId)
        roots.append(root);
}

} // namespace

// `revision` and `kind` play no part: two snapshots with different revisions and equal content
// give an empty set.
bool ChangeSet::isEmpty() const
{
    return !settings && !pages && !masters && !layers && !guides && !swatches && !embeddedFiles && !styleOrder
        && paragraphStyles.isEmpty() && characterStyles.isEmpty() && objectStyles.isEmpty()
        && tables.isEmpty() && stories.isEmpty() && objects.isEmpty();
}

// Returns root stories in ascending order, each once. The `tables` list is not consulted; a story
// re-stamped for a table it holds arrives through `stories`.
QList<Id> ChangeSet::affectedStories(const DocumentData& newer) const
{
    QList<Id> roots;
    // These changes can concern any text, so tracing uses is pointless and every main and path
    // text story is returned. Map keys are unique, so sorting is enough here.
    if (settings || swatches || kind == reset) {
        for (auto it = newer.stories.cbegin(); it != newer.stories.cend(); ++it) {
            const StoryKind storyKind = it.value()->kind;
            if (storyKind == StoryKind::main || storyKind == StoryKind::pathText)
                roots.append(it.key());
        }
        sortIds(roots);
        return roots;
    }
    for (const StoryChange& change : stories) {
        // A removed story can no longer be resolved to a root in the newer snapshot.
        if (!change.removed)
            addRoot(newer, change.id, roots);
    }
    constexpr bool withDerived = true; // a change of a parent style reaches every style based on it
    for (const Id style : paragraphStyles) {
        for (const Id story : newer.storiesUsingParagraphStyle(style, withDerived))
            addRoot(newer, story, roots);
    }
    for (const Id style : characterStyles) {
        for (const Id story : newer.storiesUsingCharacterStyle(style, withDerived))
            addRoot(newer, story, roots);
    }
    for (const ObjectChange& change : objects) {
        if (change.removed)
            continue;
        const PageObject* object = newer.object(change.id);
        if (!object)
            continue;
        // An object can touch up to three stories: its own text, the text on its path, and the
        // story it is anchored in. `addRoot` skips those that are not set.
        addRoot(newer, object->story, roots);
        addRoot(newer, object->textPath.story, roots);
        addRoot(newer, object->anchorStory, roots);
    }
    for (const Id style : objectStyles) {
        for (const Id id : newer.objectsUsingObjectStyle(style, withDerived)) {
            if (const PageObject* object = newer.object(id))
                addRoot(newer, object->story, roots);
        }
    }
    // Sorting has to come first, because `std::unique` drops only neighbouring duplicates: 7, 3, 7
    // becomes 3, 7, 7 and then 3, 7.
    sortIds(roots);
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

// Gives the ids as recorded, without resolving them to roots and without following styles or
// objects. Stories where only the frames changed are included, and the ascending order of
// `stories` is kept.
QList<Id> ChangeSet::changedStories() const
{
    QList<Id> ids;
    ids.reserve(stories.size());
    for (const StoryChange& change : stories) {
        if (!change.removed)
            ids.append(change.id);
    }
    return ids;
}

// The order of the arguments matters: swapped, additions would be reported as removals. `kind` is
// not set here and keeps its default.
ChangeSet computeChanges(const DocumentData& older, const DocumentData& newer)
{
    ChangeSet change;
    change.revision = newer.revision;
    change.settings = !(older.settings == newer.settings);
    change.pages = older.pages != newer.pages;
    change.masters = older.masters != newer.masters;
    change.layers = older.layers != newer.layers;
    change.guides = older.guides != newer.guides;
    change.swatches = older.swatches != newer.swatches;
    change.embeddedFiles = embeddedFilesDiffer(older.embedded, newer.embedded);
    change.paragraphStyles = changedStyles(older.paragraphStyles, newer.paragraphStyles);
    change.characterStyles = changedStyles(older.characterStyles, newer.characterStyles);
    change.objectStyles = changedStyles(older.objectStyles, newer.objectStyles);
    // Needed besides the three lists above, which ignore order: moving a style without editing it
    // shows up only in this flag.
    change.styleOrder = styleOrderChanged(older.paragraphStyles, newer.paragraphStyles)
        || styleOrderChanged(older.characterStyles, newer.characterStyles)
        || styleOrderChanged(older.objectStyles, newer.objectStyles);
    change.tables = tableChanges(older, newer);
    change.stories = storyChanges(older, newer);
    change.objects = objectChanges(older, newer);
    return change;
}

// Qt can carry these types through queued signal connections only once they are registered, so
// this has to run before the first such delivery.
void registerChangeSetMetaTypes()
{
    qRegisterMetaType<ChangeSet>("qv::model::ChangeSet");
    qRegisterMetaType<QList<StoryChange>>("QList<qv::model::StoryChange>");
    qRegisterMetaType<QList<ObjectChange>>("QList<qv::model::ObjectChange>");
}

} // namespace qv::model

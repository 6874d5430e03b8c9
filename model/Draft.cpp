/*
 * Makes an edit on a copy of the current snapshot's data, sharing records until they are first
 * written. Asking for a record by id copies it, stamps it with the draft's revision and then
 * copies whatever holds it: the story an object is anchored in, the table of a cell's story, the
 * story a table stands in. settle() then compares the copies with the current snapshot and puts
 * the current record back where nothing differs, so that it keeps its old revision.
 */
#include "model/Draft.h"

#include "model/ParaProps.h"
#include "model/PropertyValues.h"
#include "model/TextAttributes.h"

#include <QHash>

#include <functional>
#include <memory>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

Draft::Draft(Document::Private& owner)
    : owner(&owner)
    , data(*owner.current)
    , revision(owner.revision + 1)
{
}

Id Draft::newId()
{
    // The counter sits in the owner and not in `data`, so an id stays used up even when the draft
    // is dropped.
    return owner->nextId++;
}

// Gives a writable record, or null for an unknown id. The first call for a shared record copies
// it; later calls return that same copy, as its address is in `ownedRecords`.
PageObject* Draft::object(Id id)
{
    if (data.objects.isEmpty())
        return nullptr;
    const auto it = data.objects.constFind(id);
    if (it == data.objects.constEnd())
        return nullptr;
    const std::shared_ptr<const PageObject> record = it.value();
    // Stacking queries in the draft must see every write, also to records it already owns.
    data.invalidateObjectCache();
    if (ownedRecords.contains(record.get()))
        return const_cast<PageObject*>(record.get()); // made non-const by this draft
    auto copy = std::make_shared<PageObject>(*record);
    copy->revision = revision;
    PageObject* writable = copy.get();
    data.objects.insert(id, std::move(copy));
    // The copy is registered before its links are followed, so links that lead back here find an
    // owned record and end the recursion.
    ownedRecords.insert(writable);
    copiedObjects.append(id);
    if (writable->anchorStory != kNoId)
        story(writable->anchorStory);
    const Id container = data.containerOf(id);
    if (container != kNoId && container != id)
        object(container);
    return writable;
}

Story* Draft::story(Id id)
{
    if (data.stories.isEmpty())
        return nullptr;
    const auto it = data.stories.constFind(id);
    if (it == data.stories.constEnd())
        return nullptr;
    const std::shared_ptr<const Story> record = it.value();
    if (ownedRecords.contains(record.get()))
        return const_cast<Story*>(record.get()); // made non-const by this draft
    auto copy = std::make_shared<Story>(*record);
    copy->revision = revision;
    Story* writable = copy.get();
    data.stories.insert(id, std::move(copy));
    ownedRecords.insert(writable);
    copiedStories.append(id);
    // `owner` is a table id for a cell and a story id for a footnote. Writing a cell's text thus
    // copies the cell story, its table and the story holding that table, all with one revision.
    if (writable->kind == StoryKind::cell)
        table(writable->owner);
    else if (writable->kind == StoryKind::footnote)
        story(writable->owner);
    return writable;
}

Table* Draft::table(Id id)
{
    if (data.tables.isEmpty())
        return nullptr;
    const auto it = data.tables.constFind(id);
    if (it == data.tables.constEnd())
        return nullptr;
    const std::shared_ptr<const Table> record = it.value();
    if (ownedRecords.contains(record.get()))
        return const_cast<Table*>(record.get()); // made non-const by this draft
    auto copy = std::make_shared<Table>(*record);
    copy->revision = revision;
    Table* writable = copy.get();
    data.tables.insert(id, std::move(copy));
    ownedRecords.insert(writable);
    copiedTables.append(id);
    story(writable->story);
    return writable;
}

// The caller sets the id; a record already under it is replaced. The id does not go into
// `copiedObjects`, the list settle() works through, and no story or container is copied along.
PageObject* Draft::addObject(const PageObject& object)
{
    auto record = std::make_shared<PageObject>(object);
    record->revision = revision;
    PageObject* writable = record.get();
    ownedRecords.insert(writable);
    data.objects.insert(object.id, std::move(record));
    data.invalidateObjectCache();
    return writable;
}

Story* Draft::addStory(StoryKind kind, Id owner)
{
    auto record = std::make_shared<Story>();
    record->id = newId();
    record->kind = kind;
    record->owner = owner;
    record->revision = revision;
    Id style = kind == StoryKind::footnote ? data.settings.footnotes.paragraphStyle : kBasicParagraphStyle;
    // A style id that the draft has no style for is not stored; the story then starts with kNoId.
    if (!data.paragraphStyle(style))
        style = kNoId;
    record->setParaAttr(0, makeParaAttr(style, ParaProps {}));
    Story* writable = record.get();
    ownedRecords.insert(writable);
    data.stories.insert(writable->id, std::move(record));
    return writable;
}

Table* Draft::addTable(const Table& table)
{
    auto record = std::make_shared<Table>(table);
    record->revision = revision;
    Table* writable = record.get();
    ownedRecords.insert(writable);
    data.tables.insert(table.id, std::move(record));
    return writable;
}

namespace {

/// Tells for an id whether the draft's record really differs from the current snapshot's.
class ChangePredicates
{
public:
    ChangePredicates(const DocumentData& draft, const DocumentData& current)
        : m_draft(draft)
        , m_current(current)
    {
    }

    bool storyChanged(Id id)
    {
        const auto known = m_stories.constFind(id);
        if (known != m_stories.constEnd())
            return known.value();
        // Provisional answer: a malformed anchor cycle must not recurse without end.
        m_stories.insert(id, false);
        const bool changed = computeStoryChanged(id);
        m_stories.insert(id, changed);
        return changed;
    }

    bool tableChanged(Id id)
    {
        const auto known = m_tables.constFind(id);
        if (known != m_tables.constEnd())
            return known.value();
        // Tables lead to stories through their cells and stories to tables through anchors, so the
        // provisional answer is needed here as well.
        m_tables.insert(id, false);
        const bool changed = computeTableChanged(id);
        m_tables.insert(id, changed);
        return changed;
    }

    bool objectChanged(Id id, int depth = 0)
    {
        const auto mine = m_draft.objects.value(id);
        const auto theirs = m_current.objects.value(id);
        if (!mine || !theirs)
            return true;
        // One shared pointer also stands for unchanged contents, because writing a content through
        // the draft copies the frame that holds it.
        if (mine == theirs)
            return false;
        PageObject probe(*mine);
        // operator== also compares the revision, and a copy carries the draft's. A record last
        // copied at 5 and copied again at 8 would differ by that number alone, so the probe takes
        // over the 5.
        probe.revision = theirs->revision;
        if (!(probe == *theirs))
            return true;
        if (mine->content == kNoId || depth >= kMaxContentDepth)
            return false;
        // A frame counts as changed when something placed in it does: shifting an image may leave
        // the frame's own fields equal, yet the answer is true.
        for (const Id part : m_draft.objectAndContents(mine->content)) {
            if (part != id && objectChanged(part, depth + 1))
                return true;
        }
        return false;
    }

private:
    /// Frames nest in frames only a few levels deep; a cycle of content links stops here.
    static constexpr int kMaxContentDepth = 64;

    bool computeStoryChanged(Id id)
    {
        const auto mine = m_draft.stories.value(id);
        const auto theirs = m_current.stories.value(id);
        if (!mine || !theirs)
            return true;
        if (mine == theirs)
            return false;
        if (mine->frames != theirs->frames || mine->kind != theirs->kind || mine->owner != theirs->owner
            || !mine->sameText(*theirs))
            return true;
        if (!mine->hasAnchors())
            return false;
        // Equal text can still hold a changed inline object, table or footnote, so the anchors are
        // asked until one says yes.
        for (const TextAnchor& anchor : mine->anchors(0, -1)) {
            bool changed = false;
            switch (anchor.kind) {
            case AnchorKind::inlineObject:
                changed = objectChanged(anchor.id);
                break;
            case AnchorKind::table:
                changed = tableChanged(anchor.id);
                break;
            case AnchorKind::footnote:
                changed = storyChanged(anchor.id);
                break;
            }
            if (changed)
                return true;
        }
        return false;
    }

    bool computeTableChanged(Id id)
    {
        const auto mine = m_draft.tables.value(id);
        const auto theirs = m_current.tables.value(id);
        if (!mine || !theirs)
            return true;
        if (mine == theirs)
            return false;
        Table probe(*mine);
        probe.revision = theirs->revision;
        if (!(probe == *theirs))
            return true;
        for (const TableCell& cell : mine->cells) {
            if (cell.story != kNoId && storyChanged(cell.story))
                return true;
        }
        return false;
    }

    const DocumentData& m_draft;
    const DocumentData& m_current;
    QHash<Id, bool> m_stories;
    QHash<Id, bool> m_tables;
};

} // namespace

// A copy that was never altered, or was changed and changed back, gives way to the current
// snapshot's record. Pointers handed out earlier for such copies must not be used after this call.
void Draft::settle()
{
    const DocumentData& current = *owner->current;
    ChangePredicates predicates(data, current);
    for (const Id id : std::as_const(copiedStories)) {
        // An unchanged answer implies that `current` has the record, so value() finds one. The
        // predicates go on reading `data`, where both sides now hold one pointer, which again
        // compares as unchanged.
        if (data.stories.contains(id) && !predicates.storyChanged(id))
            data.stories.insert(id, current.stories.value(id));
    }
    for (const Id id : std::as_const(copiedTables)) {
        if (data.tables.contains(id) && !predicates.tableChanged(id))
            data.tables.insert(id, current.tables.value(id));
    }
    bool objectPutBack = false;
    for (const Id id : std::as_const(copiedObjects)) {
        if (data.objects.contains(id) && !predicates.objectChanged(id)) {
            data.objects.insert(id, current.objects.value(id));
            objectPutBack = true;
        }
    }
    if (objectPutBack)
        data.invalidateObjectCache();
    copiedObjects.clear();
    copiedStories.clear();
    copiedTables.clear();
}

} // namespace qv::model

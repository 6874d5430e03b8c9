#include "model/document/Draft.h"

#include "model/story/ParaProps.h"
#include "model/PropertyValues.h"
#include "model/story/TextAttributes.h"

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
    return owner->nextId++;
}

namespace {

/// The draft's writable copy of record `id`, made on first write and stamped with `revision`
/// (its id then goes to `copied`); null when there is no such record. `fresh` tells a new copy.
template<typename Record>
Record* writableRecord(RecordMap<Record>& records, Id id, quint64 revision, QSet<const void*>& owned,
    QList<Id>& copied, bool& fresh)
{
    fresh = false;
    if (records.isEmpty())
        return nullptr;
    const std::shared_ptr<const Record> record = records.value(id);
    if (!record)
        return nullptr;
    if (owned.contains(record.get()))
        return const_cast<Record*>(record.get()); // made non-const by this draft
    auto copy = std::make_shared<Record>(*record);
    copy->revision = revision;
    Record* writable = copy.get();
    records.insert(id, std::move(copy));
    owned.insert(writable);
    copied.append(id);
    fresh = true;
    return writable;
}

/// Stamps `record` with `revision`, stores it under its id as owned by the draft, and returns it.
template<typename Record>
Record* adoptRecord(
    RecordMap<Record>& records, std::shared_ptr<Record> record, quint64 revision, QSet<const void*>& owned)
{
    record->revision = revision;
    Record* writable = record.get();
    owned.insert(writable);
    records.insert(writable->id, std::move(record));
    return writable;
}

} // namespace

PageObject* Draft::object(Id id)
{
    bool fresh = false;
    PageObject* writable = writableRecord(data.objects, id, revision, ownedRecords, copiedObjects, fresh);
    if (!writable)
        return nullptr;
    // Stacking queries in the draft must see every write, also to records it already owns.
    data.invalidateObjectCache();
    if (!fresh)
        return writable;
    if (writable->anchorStory != kNoId)
        story(writable->anchorStory);
    const Id container = data.containerOf(id);
    if (container != kNoId && container != id)
        object(container);
    return writable;
}

Story* Draft::story(Id id)
{
    bool fresh = false;
    Story* writable = writableRecord(data.stories, id, revision, ownedRecords, copiedStories, fresh);
    if (!fresh)
        return writable;
    if (writable->kind == StoryKind::cell)
        table(writable->owner);
    else if (writable->kind == StoryKind::footnote)
        story(writable->owner);
    return writable;
}

Table* Draft::table(Id id)
{
    bool fresh = false;
    Table* writable = writableRecord(data.tables, id, revision, ownedRecords, copiedTables, fresh);
    if (fresh)
        story(writable->story);
    return writable;
}

PageObject* Draft::addObject(const PageObject& object)
{
    PageObject* writable
        = adoptRecord(data.objects, std::make_shared<PageObject>(object), revision, ownedRecords);
    data.invalidateObjectCache();
    return writable;
}

Story* Draft::addStory(StoryKind kind, Id owner)
{
    auto record = std::make_shared<Story>();
    record->id = newId();
    record->kind = kind;
    record->owner = owner;
    Id style = kind == StoryKind::footnote ? data.settings.footnotes.paragraphStyle : kBasicParagraphStyle;
    if (!data.paragraphStyle(style))
        style = kNoId;
    record->setParaAttr(0, makeParaAttr(style, ParaProps {}));
    return adoptRecord(data.stories, std::move(record), revision, ownedRecords);
}

Table* Draft::addTable(const Table& table)
{
    return adoptRecord(data.tables, std::make_shared<Table>(table), revision, ownedRecords);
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
        if (mine == theirs)
            return false;
        PageObject probe(*mine);
        probe.revision = theirs->revision;
        if (!(probe == *theirs))
            return true;
        if (mine->content == kNoId || depth >= kMaxContentDepth)
            return false;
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

void Draft::settle()
{
    const DocumentData& current = *owner->current;
    ChangePredicates predicates(data, current);
    for (const Id id : std::as_const(copiedStories)) {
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

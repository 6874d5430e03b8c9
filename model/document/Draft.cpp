#include "model/document/Draft.h"

#include "model/ParaProps.h"
#include "model/PropertyValues.h"
#include "model/snapshot/SnapshotCaches.h"
#include "model/story/TextAttributes.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

Draft::Draft(Document::Private& document)
    : owner(&document)
    , data(*document.current)
    , revision(document.revision + 1)
{
    if (data.stackingRange.known) {
        zRangeKnown = true;
        topZ = data.stackingRange.top;
        bottomZ = data.stackingRange.bottom;
    }
}

Id Draft::newId()
{
    if (owner->nextId >= qv::core::kMaxExactId) {
        // Set here, not at the commit: an operation may give up on its own once an id is missing.
        owner->lastError = QStringLiteral("The document has run out of ids.");
        outOfIds = true;
        return kNoId;
    }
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
    Record* writable = nullptr;
    // One walk finds the record and, unless this draft made it, puts the copy in its place.
    const Record* held = records.replace(id, [&](const std::shared_ptr<const Record>& record) {
        std::shared_ptr<Record> copy;
        if (owned.contains(record.get()))
            return copy;
        copy = std::make_shared<Record>(*record);
        copy->revision = revision;
        writable = copy.get();
        return copy;
    });
    if (!writable)
        return const_cast<Record*>(held); // absent, or made non-const by this draft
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

namespace {

/// Which map a record waiting to be copied lives in.
enum class RecordKind { object, story, table };

/// A record whose content depends on one just copied, so that it is copied as well.
struct Holder
{
    RecordKind kind;
    Id id;
};

/// The story an object is anchored in and the frame holding it; the anchor story comes off
/// the stack first.
void pushHolders(const DocumentData& data, const PageObject& object, QList<Holder>& pending)
{
    // A top-level object names its frame itself; a member's is its outermost group's.
    const Id container = data.containerOf(object);
    if (container != kNoId && container != object.id)
        pending.append({ RecordKind::object, container });
    if (object.anchorStory != kNoId)
        pending.append({ RecordKind::story, object.anchorStory });
}

/// The table of a cell story, the story a footnote is anchored in; nothing for other stories.
void pushHolders(const DocumentData&, const Story& story, QList<Holder>& pending)
{
    if (story.kind == StoryKind::cell)
        pending.append({ RecordKind::table, story.owner });
    else if (story.kind == StoryKind::footnote)
        pending.append({ RecordKind::story, story.owner });
}

/// The story a table is anchored in.
void pushHolders(const DocumentData&, const Table& table, QList<Holder>& pending)
{
    pending.append({ RecordKind::story, table.story });
}

/// The draft's writable record; a fresh copy also queues the records holding it.
template<typename Record>
Record* writableQueuingHolders(
    Draft& draft, RecordMap<Record>& records, QList<Id>& copied, Id id, QList<Holder>& pending)
{
    bool fresh = false;
    Record* writable = writableRecord(records, id, draft.revision, draft.ownedRecords, copied, fresh);
    if (fresh)
        pushHolders(draft.data, *writable, pending);
    return writable;
}

/// The writable record with every record holding it copied too. The holders are walked from a
/// list, not by recursion: nesting in a damaged or deeply built document outruns the call stack.
template<typename Record>
Record* writableWithHolders(Draft& draft, RecordMap<Record>& records, QList<Id>& copied, Id id)
{
    QList<Holder> pending;
    Record* writable = writableQueuingHolders(draft, records, copied, id, pending);
    while (!pending.isEmpty()) {
        const Holder next = pending.takeLast();
        switch (next.kind) {
        case RecordKind::object:
            writableQueuingHolders(draft, draft.data.objects, draft.copiedObjects, next.id, pending);
            break;
        case RecordKind::story:
            writableQueuingHolders(draft, draft.data.stories, draft.copiedStories, next.id, pending);
            break;
        case RecordKind::table:
            writableQueuingHolders(draft, draft.data.tables, draft.copiedTables, next.id, pending);
            break;
        }
    }
    return writable;
}

} // namespace

PageObject* Draft::object(Id id)
{
    PageObject* writable = writableWithHolders(*this, data.objects, copiedObjects, id);
    // Stacking queries in the draft must see every write, also to records it already owns.
    if (writable)
        dropObjectCache();
    return writable;
}

void Draft::dropObjectCache()
{
    // A cache that only this draft holds and that nothing has built yet is as good as a new one:
    // an edit of a thousand objects would otherwise make a thousand.
    const std::shared_ptr<DocumentData::Caches>& cache = data.objectCache;
    if (cache && cache.use_count() == 1 && !cache->objectOrder && !cache->pageLayout && !cache->styles)
        return;
    data.invalidateObjectCache();
}

Story* Draft::story(Id id)
{
    return writableWithHolders(*this, data.stories, copiedStories, id);
}

Table* Draft::table(Id id)
{
    return writableWithHolders(*this, data.tables, copiedTables, id);
}

PageObject* Draft::addObject(const PageObject& object)
{
    PageObject* writable
        = adoptRecord(data.objects, std::make_shared<PageObject>(object), revision, ownedRecords);
    dropObjectCache();
    // A known stacking range keeps bounding every z, the new object's too.
    topZ = std::max(topZ, object.z);
    bottomZ = std::min(bottomZ, object.z);
    return writable;
}

Story* Draft::addStory(StoryKind kind, Id ownerId)
{
    auto record = std::make_shared<Story>();
    record->id = newId();
    record->kind = kind;
    record->owner = ownerId;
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

/// Tells for an id whether the draft's record really differs from the current snapshot's. The
/// answers hold for one settling and are remembered, and the walks down anchors and contents keep
/// their path in a list: nesting can be far deeper than the call stack.
class ChangePredicates
{
public:
    ChangePredicates(const DocumentData& draft, const DocumentData& current)
        : m_draft(draft)
        , m_current(current)
    {
    }

    bool storyChanged(Id id) { return changed({ Asked::story, id }); }
    bool tableChanged(Id id) { return changed({ Asked::table, id }); }
    bool objectChanged(Id id) { return changed({ Asked::object, id }); }

private:
    /// What is asked of a record: a story with its anchored items, a table with its cell stories,
    /// an object with its content, or a part of a content with its members and content.
    enum class Asked { story, table, object, part };
    using Question = std::pair<Asked, Id>;

    /// What the record alone tells: changed, the very same record, or equal so far.
    enum class Verdict { changed, same, equal };

    template<typename Record>
    static Verdict compareRecords(const RecordMap<Record>& draft, const RecordMap<Record>& current, Id id)
    {
        // Borrowed, not shared: both maps outlive the question.
        const Record* mine = draft.find(id);
        const Record* theirs = current.find(id);
        if (!mine || !theirs)
            return Verdict::changed;
        if (mine == theirs)
            return Verdict::same;
        if constexpr (std::is_same_v<Record, Story>) {
            return mine->frames != theirs->frames || mine->kind != theirs->kind || mine->owner != theirs->owner
                    || !mine->sameText(*theirs)
                ? Verdict::changed
                : Verdict::equal;
        } else {
            // A field that differs as the comparison below compares it decides without copying the
            // record: a move or a turn of many objects changes each one's matrix.
            if constexpr (std::is_same_v<Record, PageObject>) {
                if (!(mine->transform == theirs->transform))
                    return Verdict::changed;
            }
            Record probe(*mine);
            probe.revision = theirs->revision;
            return probe == *theirs ? Verdict::equal : Verdict::changed;
        }
    }

    Verdict verdict(const Question& question) const
    {
        switch (question.first) {
        case Asked::story:
            return compareRecords(m_draft.stories, m_current.stories, question.second);
        case Asked::table:
            return compareRecords(m_draft.tables, m_current.tables, question.second);
        case Asked::object:
        case Asked::part:
            return compareRecords(m_draft.objects, m_current.objects, question.second);
        }
        return Verdict::changed;
    }

    /// The questions whose answer decides an equal record, in the order they are asked.
    QList<Question> dependencies(const Question& question) const
    {
        QList<Question> asked;
        const Id id = question.second;
        switch (question.first) {
        case Asked::story: {
            const Story* story = m_draft.story(id);
            if (!story->hasAnchors())
                break;
            for (const TextAnchor& anchor : story->anchors(0, -1)) {
                switch (anchor.kind) {
                case AnchorKind::inlineObject:
                    asked.append({ Asked::object, anchor.id });
                    break;
                case AnchorKind::table:
                    asked.append({ Asked::table, anchor.id });
                    break;
                case AnchorKind::footnote:
                    asked.append({ Asked::story, anchor.id });
                    break;
                }
            }
            break;
        }
        case Asked::table:
            // A cell story the draft shares with the current snapshot is the same record, so only
            // the table's cell stories among the differing ones can change the answer: asking
            // those keeps a keystroke in one cell of a long table from visiting every cell.
            for (const Id story : differingStories()) {
                const Story* record = m_draft.story(story);
                if (record && record->kind == StoryKind::cell && record->owner == id)
                    asked.append({ Asked::story, story });
            }
            break;
        case Asked::object: {
            const Id content = m_draft.object(id)->content;
            if (content != kNoId && content != id && m_draft.object(content))
                asked.append({ Asked::part, content });
            break;
        }
        case Asked::part: {
            const PageObject* part = m_draft.object(id);
            for (const Id member : part->children) {
                if (member != id && m_draft.object(member))
                    asked.append({ Asked::part, member });
            }
            if (part->content != kNoId && part->content != id && m_draft.object(part->content))
                asked.append({ Asked::part, part->content });
            break;
        }
        }
        return asked;
    }

    bool changed(const Question& root)
    {
        struct Waiting
        {
            Question question;
            QList<Question> dependencies;
            qsizetype next = 0;
        };
        QList<Waiting> path;
        // The answer when it is known or the record alone gives it; otherwise the question waits.
        const auto open = [&](const Question& question) -> std::optional<bool> {
            const auto known = m_known.constFind(question);
            if (known != m_known.cend())
                return known.value();
            const Verdict found = verdict(question);
            if (found != Verdict::equal) {
                const bool answer = found == Verdict::changed;
                m_known.insert(question, answer);
                return answer;
            }
            // Provisional answer: a malformed cycle of anchors or contents must not walk without end.
            m_known.insert(question, false);
            QList<Question> asked = dependencies(question);
            if (asked.isEmpty())
                return false;
            path.append({ question, std::move(asked) });
            return std::nullopt;
        };

        if (const std::optional<bool> answer = open(root))
            return *answer;
        while (!path.isEmpty()) {
            Waiting& top = path.last();
            if (top.next == top.dependencies.size()) {
                path.removeLast();
                continue;
            }
            const Question next = top.dependencies.at(top.next++);
            if (open(next).value_or(false)) {
                // Each waiting question waits on the one above it, so the change reaches them all.
                for (const Waiting& waiting : std::as_const(path))
                    m_known.insert(waiting.question, true);
                return true;
            }
        }
        return false;
    }

    /// Stories whose record in the draft is not the current snapshot's, found once when first
    /// asked. Settling only puts current records back, so the list stays a superset.
    const QList<Id>& differingStories() const
    {
        if (!m_differingStories) {
            m_differingStories.emplace();
            m_draft.stories.forEachDifference(m_current.stories,
                [this](Id story, const auto&, const auto&) { m_differingStories->append(story); });
        }
        return *m_differingStories;
    }

    const DocumentData& m_draft;
    const DocumentData& m_current;
    QHash<Question, bool> m_known;
    mutable std::optional<QList<Id>> m_differingStories;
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

// ---- Deleting ----

namespace {

/// Deletes records with everything hanging from them. What a deletion drags along (the stories of
/// deleted frames, the items anchored in deleted stories, groups left empty) joins a list of
/// steps instead of a nested call, so nesting of any depth deletes on a flat stack.
class Deletion
{
public:
    explicit Deletion(Draft& draft)
        : m_draft(draft)
    {
    }

    void objects(const QList<Id>& ids) { m_steps.append({ Step::Kind::objects, ids }); }
    void story(Id id) { m_steps.append({ Step::Kind::story, { id } }); }
    void table(Id id) { m_steps.append({ Step::Kind::table, { id } }); }

    /// The items of anchors taken out of a story's text.
    void anchored(const QList<TextAnchor>& anchors)
    {
        for (const TextAnchor& anchor : anchors) {
            switch (anchor.kind) {
            case AnchorKind::inlineObject:
                // The anchor character is already gone; clearing the link keeps the deletion off it.
                if (PageObject* inlineObject = m_draft.object(anchor.id)) {
                    inlineObject->anchorStory = kNoId;
                    objects({ anchor.id });
                }
                break;
            case AnchorKind::table:
                table(anchor.id);
                break;
            case AnchorKind::footnote:
                story(anchor.id);
                break;
            }
        }
    }

    /// Takes the steps in order, with those they add, then tidies up after the deleted objects.
    void run()
    {
        for (qsizetype i = 0; i < m_steps.size(); ++i) {
            const Step step = m_steps.at(i);
            switch (step.kind) {
            case Step::Kind::objects:
                deleteObjects(step.ids);
                break;
            case Step::Kind::story:
                deleteStory(step.ids.constFirst());
                break;
            case Step::Kind::table:
                deleteTable(step.ids.constFirst());
                break;
            }
        }
        if (m_objectsDeleted)
            releaseObjectLinks();
    }

private:
    struct Step
    {
        enum class Kind { objects, story, table } kind;
        QList<Id> ids; ///< the objects, or the one story or table
    };

    void deleteObjects(const QList<Id>& ids)
    {
        DocumentData& data = m_draft.data;
        QSet<Id> doomed;
        QList<Id> order;
        for (const Id id : ids) {
            for (const Id part : data.objectAndContents(id)) {
                if (!doomed.contains(part)) {
                    doomed.insert(part);
                    order.append(part);
                }
            }
        }
        if (order.isEmpty())
            return;
        m_objectsDeleted = true;

        QList<Id> emptiedGroups;
        for (const Id id : ids) {
            const std::shared_ptr<const PageObject> record = data.objects.value(id);
            if (!record)
                continue;
            if (record->container != kNoId && !doomed.contains(record->container)) {
                if (PageObject* frame = m_draft.object(record->container))
                    frame->content = kNoId;
            }
            if (record->group != kNoId && !doomed.contains(record->group)) {
                if (PageObject* group = m_draft.object(record->group)) {
                    group->children.removeAll(id);
                    if (group->children.isEmpty() && !emptiedGroups.contains(group->id))
                        emptiedGroups.append(group->id);
                }
            }
        }

        for (const Id id : std::as_const(order)) {
            const std::shared_ptr<const PageObject> record = data.objects.value(id);
            if (!record)
                continue;
            if (data.pagePlacement(record->page).master != kNoId)
                m_deletedMasterItems.insert(id);
            data.objects.remove(id);
            if (record->story != kNoId) {
                if (const std::shared_ptr<const Story> shown = data.stories.value(record->story)) {
                    if (shown->frames.size() == 1 && shown->frames.first() == id)
                        story(record->story);
                    else if (shown->frames.contains(id))
                        m_draft.story(record->story)->frames.removeAll(id);
                }
            }
            if (record->textPath.story != kNoId)
                story(record->textPath.story);
            if (record->anchorStory != kNoId) {
                if (const std::shared_ptr<const Story> host = data.stories.value(record->anchorStory)) {
                    const int pos = host->anchorPosition(AnchorKind::inlineObject, id);
                    if (pos >= 0)
                        m_draft.story(record->anchorStory)->remove(pos, 1);
                }
            }
        }
        data.invalidateObjectCache();
        if (!emptiedGroups.isEmpty())
            objects(emptiedGroups);
    }

    void deleteStory(Id id)
    {
        const std::shared_ptr<const Story> record = m_draft.data.stories.value(id);
        if (!record)
            return;
        const QList<TextAnchor> anchors = record->anchors(0, -1);
        m_draft.data.stories.remove(id);
        anchored(anchors);
    }

    void deleteTable(Id id)
    {
        const std::shared_ptr<const Table> record = m_draft.data.tables.value(id);
        if (!record)
            return;
        m_draft.data.tables.remove(id);
        for (const TableCell& cell : record->cells) {
            if (cell.story != kNoId)
                story(cell.story);
        }
    }

    /// Overrides of deleted master items become plain objects; unused embedded files go.
    void releaseObjectLinks()
    {
        DocumentData& data = m_draft.data;
        if (!m_deletedMasterItems.isEmpty()) {
            const QList<Id> remaining = data.objects.keys();
            for (const Id id : remaining) {
                const std::shared_ptr<const PageObject> record = data.objects.value(id);
                if (record && record->masterItem != kNoId && m_deletedMasterItems.contains(record->masterItem))
                    m_draft.object(id)->masterItem = kNoId;
            }
        }
        if (!data.embedded.isEmpty()) {
            QSet<Id> used;
            for (auto it = data.objects.cbegin(); it != data.objects.cend(); ++it) {
                const ImageLink& link = it.value()->image.link;
                if (link.embedded)
                    used.insert(link.embeddedId);
            }
            const QList<Id> embeddedIds = data.embedded.keys();
            for (const Id id : embeddedIds) {
                if (!used.contains(id))
                    data.embedded.remove(id);
            }
        }
    }

    Draft& m_draft;
    QList<Step> m_steps;
    QSet<Id> m_deletedMasterItems;
    bool m_objectsDeleted = false;
};

} // namespace

void Draft::deleteObjects(const QList<Id>& ids)
{
    Deletion deletion(*this);
    deletion.objects(ids);
    deletion.run();
}

void Draft::deleteStory(Id id)
{
    Deletion deletion(*this);
    deletion.story(id);
    deletion.run();
}

void Draft::deleteTable(Id id)
{
    Deletion deletion(*this);
    deletion.table(id);
    deletion.run();
}

void Draft::deleteAnchored(const QList<TextAnchor>& anchors)
{
    Deletion deletion(*this);
    deletion.anchored(anchors);
    deletion.run();
}

void Draft::adoptAnchors(Id storyId, const QList<TextAnchor>& anchors)
{
    for (const TextAnchor& anchor : anchors) {
        switch (anchor.kind) {
        case AnchorKind::inlineObject: {
            const auto record = data.objects.value(anchor.id);
            if (record && record->anchorStory != storyId)
                object(anchor.id)->anchorStory = storyId;
            break;
        }
        case AnchorKind::table: {
            const auto record = data.tables.value(anchor.id);
            if (record && record->story != storyId)
                table(anchor.id)->story = storyId;
            break;
        }
        case AnchorKind::footnote: {
            const auto record = data.stories.value(anchor.id);
            if (record && record->owner != storyId)
                story(anchor.id)->owner = storyId;
            break;
        }
        }
    }
}

// ---- Stacking ----

void Draft::scanZRange()
{
    if (zRangeKnown)
        return;
    for (auto it = data.objects.cbegin(); it != data.objects.cend(); ++it) {
        topZ = std::max(topZ, it.value()->z);
        bottomZ = std::min(bottomZ, it.value()->z);
    }
    zRangeKnown = true;
}

qint64 Draft::nextZ()
{
    scanZRange();
    return ++topZ;
}

qint64 Draft::nextBottomZ()
{
    scanZRange();
    return --bottomZ;
}

void Draft::renumberZ(const QList<Id>& ids)
{
    if (ids.isEmpty())
        return;
    qint64 start = std::numeric_limits<qint64>::max();
    for (const Id id : ids) {
        if (const auto record = data.objects.value(id))
            start = std::min(start, record->z);
    }
    if (start == std::numeric_limits<qint64>::max())
        return;
    for (qsizetype k = 0; k < ids.size(); ++k) {
        const auto record = data.objects.value(ids[k]);
        if (record && record->z != start + k)
            object(ids[k])->z = start + k;
    }
    zRangeKnown = false;
}

QList<Id> Draft::layerObjectsOnSpread(Id page, Id layer) const
{
    QList<std::shared_ptr<const PageObject>> found;
    for (const Id spreadPage : data.spreadOf(page).pages) {
        for (const Id id : data.objectsOnPage(spreadPage)) {
            const auto record = data.objects.value(id);
            if (record && record->layer == layer)
                found.append(record);
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a->z != b->z ? a->z < b->z : a->id < b->id;
    });
    QList<Id> result;
    result.reserve(found.size());
    for (const auto& record : std::as_const(found))
        result.append(record->id);
    return result;
}

Id Draft::defaultLayer() const
{
    for (auto it = data.layers.crbegin(); it != data.layers.crend(); ++it) {
        if (!it->locked)
            return it->id;
    }
    return data.layers.isEmpty() ? kNoId : data.layers.constLast().id;
}

// ---- Layers, pages and geometry ----

void Draft::setLayer(Id objectId, Id layer)
{
    for (const Id id : data.objectAndContents(objectId)) {
        const auto record = data.objects.value(id);
        if (record && record->layer != layer)
            object(id)->layer = layer;
    }
}

void Draft::setPage(Id objectId, Id page)
{
    if (const PageObject* record = data.objects.find(objectId))
        setPageOf(*record, page);
}

void Draft::setPageOf(const PageObject& record, Id page)
{
    // A lone object already on the page, the common case of a move: nothing to walk.
    if (record.page == page && record.children.isEmpty() && record.content == kNoId)
        return;
    const Id objectId = record.id; // the record itself may be replaced by the writes below
    for (const Id id : data.objectAndContents(objectId)) {
        const PageObject* part = data.objects.find(id);
        if (part && part->page != page)
            object(id)->page = page;
    }
}

void Draft::transform(Id objectId, const QTransform& t)
{
    if (t.type() == QTransform::TxNone)
        return;
    for (const Id id : data.objectAndMembers(objectId)) {
        PageObject* writable = object(id);
        if (writable && writable->kind != ObjectKind::group)
            writable->transform = writable->transform * t;
    }
}

void Draft::translate(Id objectId, const QPointF& delta)
{
    if (delta.x() == 0 && delta.y() == 0)
        return;
    transform(objectId, QTransform::fromTranslate(delta.x(), delta.y()));
}

void Draft::reassignPage(Id objectId)
{
    reassignPages({ objectId });
}

void Draft::reassignPages(const QList<Id>& objectIds)
{
    // The objects of one edit mostly share a page: its spread is looked up once for them.
    Id spreadPage = kNoId;
    SpreadLayout spread;
    for (const Id objectId : objectIds) {
        const PageObject* record = data.objects.find(objectId);
        if (!record || record->anchorStory != kNoId || record->container != kNoId || record->group != kNoId)
            continue;
        const Id page = record->page;
        if (page != spreadPage) {
            spread = data.spreadOf(page);
            spreadPage = page;
        }
        if (spread.pages.isEmpty())
            continue;
        const Id target = data.pageAt(spread, data.bounds(*record).center());
        if (target != kNoId)
            setPageOf(*record, target);
    }
}

} // namespace qv::model

#include "model/format/DocumentRepair.h"

#include "core/CheckedLists.h"
#include "model/snapshot/DocumentData.h"
#include "model/format/JsonEncoding.h"
#include "model/snapshot/Nesting.h"
#include "model/snapshot/NewDocument.h"
#include "model/snapshot/RecordIds.h"
#include "model/snapshot/RecordLookup.h"
#include "model/snapshot/RecordRenumbering.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/story/Story.h"
#include "model/TableGrid.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

namespace {

/// Follows the based-on links of each style and cuts the first link of every chain that ends in a
/// missing style or a repeat. Styles sharing an id resolve to the last of them, as lookups by walk do.
template<typename Style>
void repairChains(QList<Style>& styles)
{
    QHash<Id, qsizetype> indexById;
    for (qsizetype i = 0; i < styles.size(); ++i)
        indexById.insert(styles.at(i).id, i);

    for (qsizetype i = 0; i < styles.size(); ++i) {
        QSet<Id> visited { styles.at(i).id };
        Id parent = styles.at(i).basedOn;
        bool broken = false;
        while (parent != kNoId) {
            const auto found = indexById.constFind(parent);
            if (visited.contains(parent) || found == indexById.constEnd()) {
                broken = true;
                break;
            }
            visited.insert(parent);
            parent = styles.at(found.value()).basedOn;
        }
        if (broken) {
            JsonReadContext::warn(
                QStringLiteral("style \"%1\": based-on chain repaired").arg(styles.at(i).name));
            styles[i].basedOn = kNoId;
        }
    }
}

/// Whether a file can hold `id` exactly; the reader takes no other, but a snapshot made in memory may.
bool isStorableId(Id id)
{
    return id <= qv::core::kMaxExactId;
}

/// Margins of the page given to a master without pages, in points on every side.
constexpr double kMasterPageMargin = 36;

/// Repair warnings join the reading warnings of the installed reader context.
void warn(const QString& text)
{
    JsonReadContext::warn(text);
}

QString idText(Id id)
{
    return QString::number(id);
}

/// Follows the links `parentOf(id)` from each of `ids` and calls `cut(id)` with the smallest id of
/// every loop met, so the caller can break it there; `parentOf` gives kNoId at a root and nothing
/// for a missing record. Ids already walked are not walked again, and each cut is seen by the
/// walks after it.
template<typename ParentOf, typename Cut> void cutLoops(const QList<Id>& ids, ParentOf parentOf, Cut cut)
{
    QSet<Id> acyclic;
    for (const Id id : ids) {
        QList<Id> path;
        QSet<Id> onPath;
        Id current = id;
        while (current != kNoId && !acyclic.contains(current) && !onPath.contains(current)) {
            const std::optional<Id> parent = parentOf(current);
            if (!parent)
                break;
            path.append(current);
            onPath.insert(current);
            current = *parent;
        }
        if (current != kNoId && onPath.contains(current)) {
            const QList<Id> loop = path.mid(path.indexOf(current));
            cut(*std::min_element(loop.cbegin(), loop.cend()));
        }
        for (const Id member : std::as_const(path))
            acyclic.insert(member);
    }
}

/// The steps of the repair, in the order they run; each sees the result of the ones before.
class Repair
{
public:
    explicit Repair(DocumentData& data)
        : m_data(data)
        , m_reference(NewDocumentOptions {})
    {
    }

    void run()
    {
        takeIdCounter();
        reidentifyOutOfRange();
        reidentifyDuplicates();
        restoreBuiltInSwatches();
        restoreBasicStyles();
        repairBasedOnChains(m_data.paragraphStyles);
        repairBasedOnChains(m_data.characterStyles);
        repairBasedOnChains(m_data.objectStyles);
        repairTintBases();
        ensureLayer();
        ensurePage();
        ensureMasterPages();
        repairMasterParents();
        repairPageMasters();
        repairObjects();
        giveEmbeddedFilesOneOwner();
        giveMembersOneGroup();
        linkGroupMembers();
        breakObjectCycles();
        repairThreads();
        repairTextFrames();
        repairTables();
        breakStoryCycles();
        breakAnchorCycles();
        boundNesting();
        repairAnchors();
        removeStrayGuides();
        m_data.nextId = m_counter;
        m_data.invalidatePageCache();
        m_data.invalidateObjectCache();
        m_data.invalidateStyleCache();
    }

private:
    /// The counter's next id; once it is at its end (it stops short of kMaxExactId, which a record
    /// may hold), the smallest id no record uses.
    Id takeId()
    {
        if (m_counter < qv::core::kMaxExactId)
            return m_counter++;
        if (!m_usedIds) {
            m_usedIds.emplace();
            forEachRecordId(m_data, [this](Id id) { m_usedIds->insert(id); });
        }
        while (m_usedIds->contains(m_lowestUnused))
            ++m_lowestUnused;
        m_usedIds->insert(m_lowestUnused);
        return m_lowestUnused;
    }

    void replaceObject(const PageObject& object)
    {
        m_data.objects.insert(object.id, std::make_shared<const PageObject>(object));
    }
    void replaceStory(const Story& story)
    {
        m_data.stories.insert(story.id, std::make_shared<const Story>(story));
    }
    void replaceTable(const Table& table)
    {
        m_data.tables.insert(table.id, std::make_shared<const Table>(table));
    }

    /// The next id lies above every id in use, of every kind (a later embed must not overwrite
    /// another image); ids the re-numbering below replaces do not count.
    void takeIdCounter()
    {
        if (m_data.nextId > qv::core::kMaxExactId)
            warn(QStringLiteral("the next id %1 was out of range").arg(idText(m_data.nextId)));
        m_counter = nextFreeId(m_data);
    }

    /// Records whose ids a file cannot hold exactly get fresh ids, and every reference to them
    /// follows. Records of a list sharing such an id all take one fresh id; the duplicate step
    /// after this one tells them apart.
    void reidentifyOutOfRange()
    {
        RecordRenumbering renumbering;
        const auto renumber = [this](QHash<Id, Id>& map, Id old) {
            if (isStorableId(old) || map.contains(old))
                return;
            const Id id = takeId();
            warn(QStringLiteral("id %1 was out of range; the record now has id %2")
                     .arg(idText(old), idText(id)));
            map.insert(old, id);
        };
        const auto renumberKeys = [&](QHash<Id, Id>& map, const QList<Id>& ids) {
            for (const Id id : ids)
                renumber(map, id);
        };
        const auto renumberList = [&](QHash<Id, Id>& map, const auto& list) {
            for (const auto& record : list)
                renumber(map, record.id);
        };
        renumberKeys(renumbering.objects, m_data.objects.sortedKeys());
        renumberKeys(renumbering.stories, m_data.stories.sortedKeys());
        renumberKeys(renumbering.tables, m_data.tables.sortedKeys());
        renumberList(renumbering.pages, m_data.pages);
        for (const Master& master : std::as_const(m_data.masters)) {
            renumber(renumbering.masters, master.id);
            renumberList(renumbering.pages, master.pages);
        }
        renumberList(renumbering.layers, m_data.layers);
        renumberList(renumbering.guides, m_data.guides);
        renumberList(renumbering.swatches, m_data.swatches);
        renumberList(renumbering.paragraphStyles, m_data.paragraphStyles);
        renumberList(renumbering.characterStyles, m_data.characterStyles);
        renumberList(renumbering.objectStyles, m_data.objectStyles);
        renumberList(renumbering.tocs, m_data.settings.tocs);
        renumberKeys(renumbering.embedded, m_data.embedded.keys());
        renumberRecords(m_data, renumbering);
    }

    /// A second record of the same kind under an id gets a fresh id, so each lookup finds one record.
    /// The built-in swatch ids are left to the built-in swatch step, which replaces them all.
    void reidentifyDuplicates()
    {
        const auto renumber = [this](auto& list, QSet<Id>& seen, bool keepBuiltInSwatches) {
            for (auto& record : list) {
                if (keepBuiltInSwatches && isBuiltInSwatch(record.id))
                    continue;
                if (!seen.contains(record.id)) {
                    seen.insert(record.id);
                    continue;
                }
                const Id id = takeId();
                warn(QStringLiteral("id %1 was used twice; a record now has id %2")
                         .arg(idText(record.id), idText(id)));
                record.id = id;
                seen.insert(id);
            }
        };
        QSet<Id> pages;
        renumber(m_data.pages, pages, false);
        QSet<Id> masters;
        renumber(m_data.masters, masters, false);
        for (Master& master : m_data.masters)
            renumber(master.pages, pages, false);
        QSet<Id> layers;
        renumber(m_data.layers, layers, false);
        QSet<Id> guides;
        renumber(m_data.guides, guides, false);
        QSet<Id> swatches;
        renumber(m_data.swatches, swatches, true);
        QSet<Id> paragraphStyles;
        renumber(m_data.paragraphStyles, paragraphStyles, false);
        QSet<Id> characterStyles;
        renumber(m_data.characterStyles, characterStyles, false);
        QSet<Id> objectStyles;
        renumber(m_data.objectStyles, objectStyles, false);
    }

    /// The list begins with the four built-in swatches exactly as a new document has them.
    void restoreBuiltInSwatches()
    {
        for (int i = 3; i >= 0; --i) {
            const Swatch& builtIn = m_reference.swatches.at(i);
            // Every copy goes: a second record under a built-in id would shadow the first.
            const qsizetype removed = m_data.swatches.removeIf(
                [&builtIn](const Swatch& swatch) { return swatch.id == builtIn.id; });
            if (removed == 0)
                warn(QStringLiteral("swatch %1 was missing").arg(builtIn.name));
            m_data.swatches.prepend(builtIn);
        }
    }

    void restoreBasicStyles()
    {
        if (indexOfId(m_data.paragraphStyles, kBasicParagraphStyle) < 0) {
            warn(QStringLiteral("[Basic Paragraph] was missing"));
            m_data.paragraphStyles.prepend(m_reference.paragraphStyles.constFirst());
        }
        for (const ObjectStyle& builtIn : std::as_const(m_reference.objectStyles)) {
            if (builtIn.id != kBasicGraphicsFrameStyle && builtIn.id != kBasicTextFrameStyle)
                continue;
            if (indexOfId(m_data.objectStyles, builtIn.id) < 0) {
                warn(QStringLiteral("%1 was missing").arg(builtIn.name));
                m_data.objectStyles.append(builtIn);
            }
        }
    }

    void repairTintBases()
    {
        for (Swatch& swatch : m_data.swatches) {
            if (swatch.kind != SwatchKind::tint)
                continue;
            if (swatch.base == swatch.id || indexOfId(m_data.swatches, swatch.base) < 0) {
                warn(QStringLiteral("tint swatch \"%1\" lost its base").arg(swatch.name));
                swatch.base = kBlackSwatch;
            }
        }
    }

    void ensureLayer()
    {
        if (!m_data.layers.isEmpty())
            return;
        warn(QStringLiteral("the document had no layer"));
        Layer layer = m_reference.layers.constFirst();
        layer.id = takeId();
        m_data.layers.append(layer);
    }

    void ensurePage()
    {
        if (!m_data.pages.isEmpty())
            return;
        warn(QStringLiteral("the document had no page"));
        Page page;
        page.id = takeId();
        page.margins = m_data.settings.margins;
        page.columns = m_data.settings.columns;
        m_data.pages.append(page);
    }

    void ensureMasterPages()
    {
        for (qsizetype i = m_data.masters.size() - 1; i >= 0; --i) {
            Master& master = m_data.masters[i];
            if (!master.pages.isEmpty())
                continue;
            warn(QStringLiteral("master \"%1\" had no page").arg(master.name));
            Page page;
            page.id = takeId();
            page.margins = { kMasterPageMargin, kMasterPageMargin, kMasterPageMargin, kMasterPageMargin };
            page.columns = Columns {};
            master.pages.append(page);
        }
    }

    const Master* findMaster(Id id) const
    {
        return findById(m_data.masters, id);
    }

    /// Whether `master` is the parent itself or one of its ancestors, with the chain cut at a repeat.
    bool chainContains(Id parent, Id master) const
    {
        QSet<Id> seen;
        for (const Master* m = findMaster(parent); m && !seen.contains(m->id); m = findMaster(m->basedOn)) {
            if (m->id == master)
                return true;
            seen.insert(m->id);
        }
        return false;
    }

    void repairMasterParents()
    {
        for (qsizetype i = 0; i < m_data.masters.size(); ++i) {
            const Master& master = m_data.masters.at(i);
            if (master.basedOn == kNoId)
                continue;
            if (!findMaster(master.basedOn) || chainContains(master.basedOn, master.id))
                m_data.masters[i].basedOn = kNoId;
        }
    }

    void repairPageMasters()
    {
        for (Page& page : m_data.pages) {
            if (page.master != kNoId && !findMaster(page.master))
                page.master = kNoId;
        }
        m_data.invalidatePageCache();
    }

    /// Whether a group or frame above `object`, at any depth, is anchored in text: then the
    /// object lies on no page, as pasting into an inline frame leaves a frame's content and the
    /// members of a group pasted there.
    bool heldInText(const PageObject& object) const
    {
        const PageObject* current = &object;
        for (int step = 0; step < kMaxNestingDepth; ++step) {
            const Id up = current->group != kNoId ? current->group : current->container;
            current = up != kNoId && up != current->id ? m_data.object(up) : nullptr;
            if (!current)
                return false;
            if (current->anchorStory != kNoId)
                return true;
        }
        return false;
    }

    void repairObjects()
    {
        const Id lastLayer = m_data.layers.constLast().id;
        const Id firstPage = m_data.pages.constFirst().id;
        for (const Id id : m_data.objectIds()) {
            PageObject object = *m_data.object(id);
            bool changed = false;

            if (object.anchorStory == kNoId && !m_data.page(object.page) && !heldInText(object)) {
                warn(QStringLiteral("object %1 was on a missing page").arg(idText(id)));
                object.page = firstPage;
                changed = true;
            }
            if (!m_data.layer(object.layer)) {
                object.layer = lastLayer;
                changed = true;
            }
            if (object.group != kNoId) {
                // An object grouped with itself would loop every walk over members.
                const PageObject* group = object.group == id ? nullptr : m_data.object(object.group);
                if (!group || !group->children.contains(id)) {
                    object.group = kNoId;
                    changed = true;
                }
            }
            QList<Id> children;
            for (const Id child : std::as_const(object.children)) {
                if (child != id && m_data.object(child) && !children.contains(child))
                    children.append(child);
            }
            if (children != object.children) {
                object.children = children;
                changed = true;
            }
            if (object.style != kNoId && !m_data.objectStyle(object.style)) {
                object.style = kNoId;
                changed = true;
            }
            if (object.kind != ObjectKind::textFrame && object.story != kNoId) {
                object.story = kNoId;
                changed = true;
            }
            if (object.content != kNoId) {
                const PageObject* content = object.content == id ? nullptr : m_data.object(object.content);
                if (!content || content->container != id) {
                    object.content = kNoId;
                    changed = true;
                }
            }
            if (object.container != kNoId) {
                const PageObject* frame = object.container == id ? nullptr : m_data.object(object.container);
                if (frame && frame->content == id) {
                    if (object.anchorStory == kNoId && object.page != frame->page
                        && m_data.page(frame->page)) {
                        object.page = frame->page;
                        changed = true;
                    }
                } else {
                    warn(QStringLiteral("object %1 was the content of a missing frame").arg(idText(id)));
                    object.container = kNoId;
                    changed = true;
                }
            }
            // Text on a path belongs to one object: deleting the object deletes the story with it.
            if (object.textPath.story != kNoId) {
                const Story* story = m_data.story(object.textPath.story);
                if (!story || story->kind != StoryKind::pathText || story->owner != id) {
                    warn(QStringLiteral("object %1: text on a path pointed at another story")
                             .arg(idText(id)));
                    object.textPath.story = kNoId;
                    changed = true;
                }
            }
            if (object.shape == ShapeKind::path && object.kind != ObjectKind::group) {
                const QRectF bounds = pathBounds(object.path);
                if (bounds != object.rect) {
                    object.rect = bounds;
                    changed = true;
                }
            }
            if (changed)
                replaceObject(object);
        }
    }

    /// Each embedded file is named by one frame, so replacing one frame's image leaves the others.
    void giveEmbeddedFilesOneOwner()
    {
        QSet<Id> claimed;
        for (const Id id : m_data.objectIds()) {
            const PageObject* object = m_data.object(id);
            const ImageLink& link = object->image.link;
            if (!link.embedded || !m_data.embedded.contains(link.embeddedId))
                continue;
            if (!claimed.contains(link.embeddedId)) {
                claimed.insert(link.embeddedId);
                continue;
            }
            const Id copyId = takeId();
            warn(QStringLiteral("object %1 shared an embedded file; it now has its own copy")
                     .arg(idText(id)));
            m_data.embedded.insert(copyId, m_data.embedded.value(link.embeddedId));
            claimed.insert(copyId);
            PageObject copy = *object;
            copy.image.link.embeddedId = copyId;
            replaceObject(copy);
        }
    }

    /// A member listed by several groups, or also held by a frame, stays with one owner only: the
    /// frame, else the group it names, else the first group (by id) that lists it.
    void giveMembersOneGroup()
    {
        QSet<Id> claimed;
        for (const Id id : m_data.objectIds()) {
            const PageObject* group = m_data.object(id);
            if (group->children.isEmpty())
                continue;
            QList<Id> kept;
            for (const Id childId : group->children) {
                const PageObject* child = m_data.object(childId);
                const bool ownGroupElsewhere = child->group != kNoId && child->group != id;
                if (child->container != kNoId || ownGroupElsewhere || claimed.contains(childId)) {
                    warn(QStringLiteral("object %1 had more than one owner").arg(idText(childId)));
                    if (child->group == id) {
                        PageObject copy = *child;
                        copy.group = kNoId;
                        replaceObject(copy);
                    }
                    continue;
                }
                claimed.insert(childId);
                kept.append(childId);
            }
            if (kept.size() != group->children.size()) {
                PageObject copy = *group;
                copy.children = kept;
                replaceObject(copy);
            }
        }
    }

    void linkGroupMembers()
    {
        for (const Id id : m_data.objectIds()) {
            const QList<Id> children = m_data.object(id)->children;
            for (const Id childId : children) {
                const PageObject* child = m_data.object(childId);
                if (child->group != id) {
                    PageObject copy = *child;
                    copy.group = id;
                    replaceObject(copy);
                }
            }
        }
    }

    /// The object an object hangs from: its group, else the frame holding it.
    Id parentOf(const PageObject& object) const
    {
        return object.group != kNoId ? object.group : object.container;
    }

    /// A loop of group and frame links would make every walk over members or contents endless;
    /// each loop is cut above its smallest id.
    void breakObjectCycles()
    {
        cutLoops(
            m_data.objectIds(),
            [this](Id id) -> std::optional<Id> {
                const PageObject* object = m_data.object(id);
                return object ? std::optional<Id>(parentOf(*object)) : std::nullopt;
            },
            [this](Id cut) { detachFromParent(cut); });
        removeEmptiedGroups();
    }

    void detachFromParent(Id id)
    {
        warn(QStringLiteral("object %1 was part of a cycle of groups or frames").arg(idText(id)));
        unlinkFromParent(id);
    }

    /// Takes an object out of its group, else out of the frame holding it. A group left without
    /// members is noted for removeEmptiedGroups.
    void unlinkFromParent(Id id)
    {
        PageObject object = *m_data.object(id);
        PageObject parent = *m_data.object(parentOf(object));
        if (object.group != kNoId) {
            parent.children.removeAll(id);
            object.group = kNoId;
            if (parent.children.isEmpty())
                m_emptiedGroups.append(parent.id);
        } else {
            parent.content = kNoId;
            object.container = kNoId;
        }
        replaceObject(parent);
        replaceObject(object);
    }

    /// The groups the cuts above left without members go, as deleting a group's last member takes
    /// the group: out of the group holding it (which may go in turn), the frame holding it and
    /// the overrides naming it as their master item. Its anchor goes in the anchor step.
    void removeEmptiedGroups()
    {
        QSet<Id> removed;
        while (!m_emptiedGroups.isEmpty()) {
            const Id id = m_emptiedGroups.takeFirst();
            const PageObject* found = m_data.object(id);
            if (!found || !found->children.isEmpty())
                continue;
            const PageObject group = *found;
            warn(QStringLiteral("group %1 was left without members and was removed").arg(idText(id)));
            m_data.objects.remove(id);
            removed.insert(id);
            if (group.group != kNoId) {
                PageObject parent = *m_data.object(group.group);
                parent.children.removeAll(id);
                if (parent.children.isEmpty())
                    m_emptiedGroups.append(parent.id);
                replaceObject(parent);
            }
            if (group.container != kNoId) {
                PageObject frame = *m_data.object(group.container);
                frame.content = kNoId;
                replaceObject(frame);
            }
        }
        if (removed.isEmpty())
            return;
        m_data.invalidateObjectCache();
        for (const Id id : m_data.objectIds()) {
            if (!removed.contains(m_data.object(id)->masterItem))
                continue;
            PageObject copy = *m_data.object(id);
            copy.masterItem = kNoId;
            replaceObject(copy);
        }
    }

    void repairThreads()
    {
        for (const Id id : m_data.storyIds()) {
            const Story* story = m_data.story(id);
            QList<Id> frames;
            for (const Id frameId : story->frames) {
                const PageObject* frame = m_data.object(frameId);
                if (frame && frame->kind == ObjectKind::textFrame && frame->story == id
                    && !frames.contains(frameId))
                    frames.append(frameId);
            }
            if (frames != story->frames) {
                warn(QStringLiteral("story %1: thread repaired").arg(idText(id)));
                Story copy = *story;
                copy.frames = frames;
                replaceStory(copy);
            }
        }
    }

    void repairTextFrames()
    {
        for (const Id id : m_data.objectIds()) {
            const PageObject* frame = m_data.object(id);
            if (frame->kind != ObjectKind::textFrame)
                continue;
            const Story* story = m_data.story(frame->story);
            if (story && story->frames.contains(id))
                continue;
            if (!story || story->kind != StoryKind::main) {
                warn(QStringLiteral("text frame %1 had no story").arg(idText(id)));
                Story fresh;
                fresh.id = takeId();
                fresh.frames = { id };
                replaceStory(fresh);
                PageObject copy = *frame;
                copy.story = fresh.id;
                replaceObject(copy);
            } else {
                Story copy = *story;
                copy.frames.append(id);
                replaceStory(copy);
            }
        }
    }

    void repairTables()
    {
        for (const Id id : m_data.tables.sortedKeys()) {
            Table table = *m_data.tables.value(id);
            if (cutTableToLimits(table)) {
                warn(QStringLiteral("table %1 was too large and was cut to %2 rows and %3 columns")
                         .arg(idText(id))
                         .arg(table.rows.size())
                         .arg(table.columnWidths.size()));
            }
            normalizeTable(table);
            QSet<Id> claimed;
            for (TableCell& cell : table.cells) {
                if (cell.coveredByRow >= 0) {
                    cell.story = kNoId;
                    continue;
                }
                const Story* story = m_data.story(cell.story);
                // A story shared by two cells would go with either cell's deletion.
                if (story && story->kind == StoryKind::cell && story->owner == id
                    && !claimed.contains(cell.story)) {
                    claimed.insert(cell.story);
                    continue;
                }
                warn(QStringLiteral("table %1: a cell had no text story").arg(idText(id)));
                Story fresh;
                fresh.id = takeId();
                fresh.kind = StoryKind::cell;
                fresh.owner = id;
                replaceStory(fresh);
                cell.story = fresh.id;
                claimed.insert(fresh.id);
            }
            if (table != *m_data.tables.value(id))
                replaceTable(table);
        }
    }

    /// The story a footnote or cell story hangs from; 0 for other stories and broken links.
    Id hostOf(const Story& story) const
    {
        if (story.kind == StoryKind::footnote)
            return story.owner;
        if (story.kind == StoryKind::cell) {
            const Table* table = m_data.table(story.owner);
            return table ? table->story : kNoId;
        }
        return kNoId;
    }

    /// A footnote or table anchored, directly or further down, in its own text would make deletion
    /// endless; each loop is cut at its smallest story id, whose anchor then goes in the next step.
    void breakStoryCycles()
    {
        cutLoops(
            m_data.storyIds(),
            [this](Id id) -> std::optional<Id> {
                const Story* story = m_data.story(id);
                return story ? std::optional<Id>(hostOf(*story)) : std::nullopt;
            },
            [this](Id cut) {
                warn(QStringLiteral("story %1 was part of a cycle of anchors").arg(idText(cut)));
                Story story = *m_data.story(cut);
                if (story.kind == StoryKind::footnote) {
                    story.owner = kNoId;
                    replaceStory(story);
                } else {
                    Table table = *m_data.table(story.owner);
                    table.story = kNoId;
                    replaceTable(table);
                }
            });
    }

    /// The links from a record up to the records it hangs from.
    QList<NestingLink> nestingParents(const NestedRecord& nested) const
    {
        return qv::model::nestingParents(m_data, nested);
    }

    /// Every object, then every story, in ascending id.
    QList<NestedRecord> nestedRecords() const
    {
        QList<NestedRecord> records;
        for (const Id id : m_data.objectIds())
            records.append({ false, id });
        for (const Id id : m_data.storyIds())
            records.append({ true, id });
        return records;
    }

    /// A frame anchored, directly or further down, in the text it shows would go with that text;
    /// the loops left after the cuts above all run through an anchored object, whose anchor is cut
    /// (its character goes in the anchor step). The walk keeps its path in a list: nesting may be
    /// deep.
    void breakAnchorCycles()
    {
        struct Visit
        {
            NestedRecord record;
            QList<NestingLink> links;
            qsizetype next = 0;
        };
        QHash<NestedRecord, qsizetype> onPath; // record to its place on the path
        QSet<NestedRecord> done;
        for (const NestedRecord& root : nestedRecords()) {
            if (done.contains(root) || onPath.contains(root))
                continue;
            QList<Visit> path { { root, nestingParents(root) } };
            onPath.insert(root, 0);
            while (!path.isEmpty()) {
                Visit& top = path.last();
                if (top.next == top.links.size()) {
                    onPath.remove(top.record);
                    done.insert(top.record);
                    path.removeLast();
                    continue;
                }
                const NestingLink link = top.links.at(top.next++);
                if (done.contains(link.parent))
                    continue;
                const qsizetype loopStart = onPath.value(link.parent, -1);
                if (loopStart < 0) {
                    onPath.insert(link.parent, path.size());
                    path.append({ link.parent, nestingParents(link.parent) });
                    continue;
                }
                // The loop is the links being followed from loopStart up to here: cut its anchor
                // nearest the top, and walk again what was reached through it.
                for (qsizetype at = path.size() - 1; at >= loopStart; --at) {
                    const NestingLink& followed = path.at(at).links.at(path.at(at).next - 1);
                    if (followed.kind != NestingLink::Kind::anchor)
                        continue;
                    warn(QStringLiteral("story %1 was part of a cycle of anchors").arg(idText(followed.parent.id)));
                    unanchor(path.at(at).record.id);
                    while (path.size() > at + 1) {
                        onPath.remove(path.constLast().record);
                        path.removeLast();
                    }
                    break;
                }
            }
        }
    }

    /// Cuts every link that would nest a record deeper than kMaxNestingDepth levels: what lies
    /// deeper is ungrouped, taken out of its frame or unanchored, and starts again at the top.
    /// Records are taken parents first, so each level is known when its children come.
    void boundNesting()
    {
        const QList<NestedRecord> records = nestedRecords();
        QHash<NestedRecord, qsizetype> index;
        index.reserve(records.size());
        for (qsizetype i = 0; i < records.size(); ++i)
            index.insert(records.at(i), i);
        auto parents = qv::core::sizedList<QList<NestingLink>>(records.size());
        auto children = qv::core::sizedList<QList<std::pair<qsizetype, qsizetype>>>(records.size()); // child, its link
        QList<qsizetype> unplaced = qv::core::sizedList<qsizetype>(records.size(), 0); // parents whose level is not known yet
        for (qsizetype i = 0; i < records.size(); ++i) {
            parents[i] = nestingParents(records.at(i));
            for (qsizetype k = 0; k < parents.at(i).size(); ++k) {
                const qsizetype parent = index.value(parents.at(i).at(k).parent, -1);
                if (parent < 0)
                    continue;
                children[parent].append({ i, k });
                ++unplaced[i];
            }
        }
        QList<int> level = qv::core::sizedList(records.size(), 1);
        QList<qsizetype> ready;
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (unplaced.at(i) == 0)
                ready.append(i);
        }
        // A record left in a loop (none after the steps above) never becomes ready.
        for (qsizetype r = 0; r < ready.size(); ++r) {
            const qsizetype parent = ready.at(r);
            for (const auto& [child, k] : children.at(parent)) {
                const NestingLink& link = parents.at(child).at(k);
                const int reached = level.at(parent) + (link.deepens() ? 1 : 0);
                if (reached <= kMaxNestingDepth)
                    level[child] = std::max(level.at(child), reached);
                else
                    cutTooDeep(records.at(child), link);
                if (--unplaced[child] == 0)
                    ready.append(child);
            }
        }
        removeEmptiedGroups();
    }

    void cutTooDeep(const NestedRecord& nested, const NestingLink& link)
    {
        const auto tooDeep = [](const char* kind, Id id) {
            warn(QStringLiteral("%1 %2 was nested more than %3 levels deep")
                     .arg(QLatin1String(kind), idText(id))
                     .arg(kMaxNestingDepth));
        };
        switch (link.kind) {
        case NestingLink::Kind::member:
        case NestingLink::Kind::content:
            tooDeep("object", nested.id);
            unlinkFromParent(nested.id);
            placeOnPage(nested.id);
            break;
        case NestingLink::Kind::anchor:
            tooDeep("object", nested.id);
            unanchor(nested.id);
            break;
        case NestingLink::Kind::footnote: {
            tooDeep("story", nested.id);
            Story story = *m_data.story(nested.id);
            story.owner = kNoId;
            replaceStory(story);
            break;
        }
        case NestingLink::Kind::cell: {
            // The table's other cells lead here too; the first of them moves the table.
            Table table = *m_data.table(link.table);
            if (table.story != link.parent.id)
                break;
            tooDeep("table", table.id);
            table.story = kNoId;
            replaceTable(table);
            break;
        }
        case NestingLink::Kind::frame:
        case NestingLink::Kind::path:
            break;
        }
    }

    /// Takes an object out of the text it is anchored in; the anchor step removes its character.
    void unanchor(Id id)
    {
        PageObject object = *m_data.object(id);
        object.anchorStory = kNoId;
        replaceObject(object);
        placeOnPage(id);
    }

    /// An object that has come to stand on a page by itself gets one where its page is missing, and
    /// so does its content: only an anchored object and the content of an anchored frame may lack
    /// one after the object step.
    void placeOnPage(Id id)
    {
        const PageObject* top = m_data.object(id);
        const Id page = m_data.page(top->page) ? top->page : m_data.pages.constFirst().id;
        for (const Id part : { id, top->content }) {
            const PageObject* object = m_data.object(part);
            if (object && object->page != page && !m_data.page(object->page)) {
                PageObject placed = *object;
                placed.page = page;
                replaceObject(placed);
            }
        }
    }

    bool anchorValid(Id storyId, const TextAnchor& anchor) const
    {
        switch (anchor.kind) {
        case AnchorKind::inlineObject: {
            const PageObject* object = m_data.object(anchor.id);
            return object && object->anchorStory == storyId;
        }
        case AnchorKind::table: {
            const Table* table = m_data.table(anchor.id);
            return table && table->story == storyId;
        }
        case AnchorKind::footnote: {
            const Story* story = m_data.story(anchor.id);
            return story && story->kind == StoryKind::footnote && story->owner == storyId;
        }
        }
        return false;
    }

    void repairAnchors()
    {
        // Each item is anchored once: a second anchor would delete it under the first.
        QSet<std::pair<int, Id>> claimed;
        for (const Id id : m_data.storyIds()) {
            const Story* story = m_data.story(id);
            if (!story->hasAnchors())
                continue;
            const QList<TextAnchor> anchors = story->anchors(0, -1);
            QList<int> doomed;
            for (const TextAnchor& anchor : anchors) {
                const std::pair<int, Id> item { static_cast<int>(anchor.kind), anchor.id };
                if (anchorValid(id, anchor) && !claimed.contains(item))
                    claimed.insert(item);
                else
                    doomed.append(anchor.pos);
            }
            if (doomed.isEmpty())
                continue;
            Story copy = *story;
            for (qsizetype i = doomed.size() - 1; i >= 0; --i) {
                warn(QStringLiteral("story %1: an anchor pointed at nothing").arg(idText(id)));
                copy.remove(doomed.at(i), 1);
            }
            replaceStory(copy);
        }
    }

    void removeStrayGuides()
    {
        for (qsizetype i = m_data.guides.size() - 1; i >= 0; --i) {
            if (!m_data.page(m_data.guides.at(i).page))
                m_data.guides.removeAt(i);
        }
    }

    DocumentData& m_data;
    const DocumentData m_reference; ///< a new document: source of the built-in records
    Id m_counter = qv::core::kFirstFreeId;
    QList<Id> m_emptiedGroups; ///< groups a cut left without members, for removeEmptiedGroups
    std::optional<QSet<Id>> m_usedIds; ///< every id in use, gathered once the counter is at its end
    Id m_lowestUnused = qv::core::kFirstFreeId; ///< where the search for an unused id goes on
};

} // namespace

void repairDocument(DocumentData& data)
{
    Repair(data).run();
}

void repairBasedOnChains(QList<ParagraphStyle>& styles)
{
    repairChains(styles);
}

void repairBasedOnChains(QList<CharacterStyle>& styles)
{
    repairChains(styles);
}

void repairBasedOnChains(QList<ObjectStyle>& styles)
{
    repairChains(styles);
}

} // namespace qv::model

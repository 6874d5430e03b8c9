#include "model/format/DocumentRepair.h"

#include "model/snapshot/DocumentData.h"
#include "model/format/JsonEncoding.h"
#include "model/snapshot/NewDocument.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/story/Story.h"
#include "model/operations/StyleListHelpers.h"
#include "model/operations/TableGrid.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

namespace {

/// Largest id a JSON number holds exactly; a larger one would be written back as a neighbour.
constexpr Id kMaxExactId = Id(1) << 53;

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

template<typename Record>
QList<Id> sortedKeys(const RecordMap<Record>& map)
{
    QList<Id> keys = map.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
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
        repairAnchors();
        removeStrayGuides();
        m_data.nextId = m_counter;
        m_data.invalidatePageCache();
        m_data.invalidateObjectCache();
        m_data.invalidateStyleCache();
    }

private:
    Id takeId() { return m_counter++; }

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

    /// The next id lies above every id in use, embedded files included (a later embed must not
    /// overwrite another image), and ids out of JSON's exact range do not count.
    void takeIdCounter()
    {
        Id largest = 0;
        const auto consider = [&largest](Id id) {
            if (id <= kMaxExactId)
                largest = std::max(largest, id);
        };
        for (const Id id : m_data.objects.keys())
            consider(id);
        for (const Id id : m_data.stories.keys())
            consider(id);
        for (const Id id : m_data.tables.keys())
            consider(id);
        for (const Page& page : std::as_const(m_data.pages))
            consider(page.id);
        for (const Master& master : std::as_const(m_data.masters)) {
            consider(master.id);
            for (const Page& page : master.pages)
                consider(page.id);
        }
        for (const Layer& layer : std::as_const(m_data.layers))
            consider(layer.id);
        for (const Guide& guide : std::as_const(m_data.guides))
            consider(guide.id);
        for (const Swatch& swatch : std::as_const(m_data.swatches))
            consider(swatch.id);
        for (const ParagraphStyle& style : std::as_const(m_data.paragraphStyles))
            consider(style.id);
        for (const CharacterStyle& style : std::as_const(m_data.characterStyles))
            consider(style.id);
        for (const ObjectStyle& style : std::as_const(m_data.objectStyles))
            consider(style.id);
        for (auto it = m_data.embedded.cbegin(); it != m_data.embedded.cend(); ++it)
            consider(it.key());

        Id next = m_data.nextId;
        if (next > kMaxExactId) {
            warn(QStringLiteral("the next id %1 was out of range").arg(idText(next)));
            next = 0;
        }
        m_counter = std::max({ next, largest + 1, qv::core::kFirstFreeId });
    }

    /// Records whose ids a file cannot hold exactly get fresh ids; references to the old id then
    /// name nothing and are mended by the later steps.
    void reidentifyOutOfRange()
    {
        const auto renumber = [this](Id old) {
            const Id id = takeId();
            warn(QStringLiteral("id %1 was out of range; the record now has id %2")
                     .arg(idText(old), idText(id)));
            return id;
        };
        const auto moveMapRecords = [&](auto& map) {
            for (const Id old : sortedKeys(map)) {
                if (old <= kMaxExactId)
                    continue;
                auto copy = *map.value(old);
                copy.id = renumber(old);
                map.remove(old);
                map.insert(copy.id, std::make_shared<const std::remove_cvref_t<decltype(copy)>>(copy));
            }
        };
        moveMapRecords(m_data.objects);
        moveMapRecords(m_data.stories);
        moveMapRecords(m_data.tables);

        const auto renumberList = [&](auto& list) {
            for (auto& record : list) {
                if (record.id > kMaxExactId)
                    record.id = renumber(record.id);
            }
        };
        renumberList(m_data.pages);
        for (Master& master : m_data.masters) {
            if (master.id > kMaxExactId)
                master.id = renumber(master.id);
            renumberList(master.pages);
        }
        renumberList(m_data.layers);
        renumberList(m_data.guides);
        renumberList(m_data.swatches);
        renumberList(m_data.paragraphStyles);
        renumberList(m_data.characterStyles);
        renumberList(m_data.objectStyles);

        const QList<Id> embeddedIds = m_data.embedded.keys();
        for (const Id old : embeddedIds) {
            if (old <= kMaxExactId)
                continue;
            const Id id = renumber(old);
            m_data.embedded.insert(id, m_data.embedded.take(old));
            for (const Id objectId : m_data.objectIds()) {
                const ImageLink& link = m_data.object(objectId)->image.link;
                if (link.embedded && link.embeddedId == old) {
                    PageObject object = *m_data.object(objectId);
                    object.image.link.embeddedId = id;
                    replaceObject(object);
                }
            }
        }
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
        const int index = indexOfId(m_data.masters, id);
        return index < 0 ? nullptr : &m_data.masters.at(index);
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

    void repairObjects()
    {
        const Id lastLayer = m_data.layers.constLast().id;
        const Id firstPage = m_data.pages.constFirst().id;
        for (const Id id : m_data.objectIds()) {
            PageObject object = *m_data.object(id);
            bool changed = false;

            const PageObject* holder = object.container != kNoId ? m_data.object(object.container) : nullptr;
            const bool inAnchoredFrame = holder && holder->anchorStory != kNoId;
            if (object.anchorStory == kNoId && !m_data.page(object.page) && !inAnchoredFrame) {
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
    }

    void detachFromParent(Id id)
    {
        warn(QStringLiteral("object %1 was part of a cycle of groups or frames").arg(idText(id)));
        PageObject object = *m_data.object(id);
        PageObject parent = *m_data.object(parentOf(object));
        if (object.group != kNoId) {
            parent.children.removeAll(id);
            object.group = kNoId;
        } else {
            parent.content = kNoId;
            object.container = kNoId;
        }
        replaceObject(parent);
        replaceObject(object);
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

    /// Cuts a grid that would demand more cells than a table may have; sizes in 64 bits.
    static bool capGrid(Table& table)
    {
        const qint64 columns = std::min<qint64>(table.columnWidths.size(), kMaxTableColumns);
        qint64 rows = std::min<qint64>(table.rows.size(), kMaxTableRows);
        if (columns > 0)
            rows = std::min(rows, kMaxTableCells / columns);
        if (rows == table.rows.size() && columns == table.columnWidths.size())
            return false;
        const qint64 oldColumns = table.columnWidths.size();
        QList<TableCell> cells;
        cells.reserve(rows * columns);
        for (qint64 i = 0; i < rows; ++i) {
            for (qint64 j = 0; j < columns; ++j) {
                const qint64 from = i * oldColumns + j;
                cells.append(from < table.cells.size() ? table.cells.at(from) : TableCell {});
            }
        }
        table.cells = cells;
        table.rows.resize(rows);
        table.columnWidths.resize(columns);
        return true;
    }

    void repairTables()
    {
        for (const Id id : sortedKeys(m_data.tables)) {
            Table table = *m_data.tables.value(id);
            if (capGrid(table)) {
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
};

} // namespace

void repairDocument(DocumentData& data)
{
    Repair(data).run();
}

} // namespace qv::model

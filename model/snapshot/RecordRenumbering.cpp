/*
 * Applies a set of old-to-new id maps, one per kind of record, to a whole document. An empty set
 * returns at once; otherwise a short-lived worker walks the document kind by kind, rewriting each
 * record's own id and the ids it refers to. Objects, stories and tables sit in keyed maps, so
 * changed records are taken out and put back under their new keys, while pages, masters, guides,
 * layers, styles and swatches are edited in place in their lists. Which map translates a reference
 * depends on the kind of record it names, since equal ids may occur in different kinds. The
 * document's caches are dropped once the rewriting is done.
 */
#include "model/snapshot/RecordRenumbering.h"

#include "model/snapshot/DocumentData.h"
#include "model/snapshot/IdRemap.h"
#include "model/story/Story.h"

#include <memory>
#include <utility>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;
using IdMap = QHash<Id, Id>;

namespace {

/// Rewrites one reference through `map`; true when it changed. kNoId is never mapped.
bool renumberRef(Id& ref, const IdMap& map)
{
    if (ref == kNoId)
        return false;
    const auto found = map.constFind(ref);
    // An id mapped to itself counts as unchanged, so it does not by itself cause a record to be
    // put back.
    if (found == map.cend() || found.value() == ref)
        return false;
    // The map is applied one step only: with 5 to 7 and 7 to 9, a reference to 5 becomes 7.
    // Passing the same reference through again would turn it into 9, so each one must be visited
    // once.
    ref = found.value();
    return true;
}

bool renumberRefs(QList<Id>& refs, const IdMap& map)
{
    bool changed = false;
    // The call stands to the right of |=, which does not short-circuit, so later references are
    // still rewritten after one has changed.
    for (Id& ref : refs)
        changed |= renumberRef(ref, map);
    return changed;
}

/// A mapper for the style and swatch rewrites; empty for an empty map, which leaves the kind alone.
std::function<Id(Id)> mapperOf(const IdMap& map)
{
    if (map.isEmpty())
        return {};
    // The mapper refers to the map rather than copying it, so the map must outlive it. An id
    // without an entry comes back as it is.
    return [&map](Id id) { return map.value(id, id); };
}

// Keeps references to the document and the maps, and mappers that point into those maps, so it
// must not outlive either. It is meant for a single run, because a second one would translate ids
// that are already new.
class Renumbering
{
public:
    Renumbering(DocumentData& data, const RecordRenumbering& maps)
        : m_data(data)
        , m_maps(maps)
        , m_styles { mapperOf(maps.swatches), mapperOf(maps.paragraphStyles), mapperOf(maps.characterStyles),
            mapperOf(maps.objectStyles) }
    {
    }

    // References are translated from the maps alone, not by looking up the record they name, so a
    // step does not need the target to have been moved already.
    void run()
    {
        renumberObjects();
        renumberStories();
        renumberTables();
        renumberPages();
        renumberListRecords();
        renumberEmbedded();
    }

private:
    /// Moves the records of a map whose ids change, then lets `edit` rewrite every record's
    /// references; a record is copied only when something of it changes.
    template<typename Record, typename Edit>
    void renumberMap(RecordMap<Record>& records, const IdMap& ownIds, Edit edit)
    {
        // All moves are taken out before any goes back in: a new id may be another record's old one.
        QList<std::pair<Id, Record>> changed;
        for (const Id old : records.sortedKeys()) {
            Record copy = *records.value(old);
            // The copy takes the new id while `old` keeps the key it is stored under, which the
            // removal below needs.
            bool edited = renumberRef(copy.id, ownIds);
            edited |= edit(copy);
            if (edited)
                changed.append({ old, std::move(copy) });
        }
        // With 5 to 7 and 7 to 5, both records leave before either returns. Moving them one at a
        // time would put the first over the second, which would be lost.
        for (const auto& move : std::as_const(changed))
            records.remove(move.first);
        // A new shared record goes in and the earlier one is not modified, so whoever still holds
        // that one sees it with its old ids.
        for (const auto& move : std::as_const(changed))
            records.insert(move.second.id, std::make_shared<const Record>(move.second));
    }

    void renumberObjects()
    {
        renumberMap(m_data.objects, m_maps.objects, [this](PageObject& object) {
            bool changed = renumberRef(object.page, m_maps.pages);
            changed |= renumberRef(object.layer, m_maps.layers);
            changed |= renumberRef(object.group, m_maps.objects);
            changed |= renumberRefs(object.children, m_maps.objects);
            changed |= renumberRef(object.masterItem, m_maps.objects);
            changed |= renumberRef(object.content, m_maps.objects);
            changed |= renumberRef(object.container, m_maps.objects);
            changed |= renumberRef(object.anchorStory, m_maps.stories);
            changed |= renumberRef(object.story, m_maps.stories);
            changed |= renumberRef(object.textPath.story, m_maps.stories);
            // The embedded id is translated only when the link is marked as embedded; otherwise
            // the field keeps its value.
            if (object.image.link.embedded)
                changed |= renumberRef(object.image.link.embeddedId, m_maps.embedded);
            changed |= remapIds(object, m_styles);
            return changed;
        });
    }

    /// The map of the kind of record an anchor stands for.
    const IdMap& anchoredKind(AnchorKind kind) const
    {
        switch (kind) {
        case AnchorKind::inlineObject:
            return m_maps.objects;
        case AnchorKind::table:
            return m_maps.tables;
        // A footnote anchor stands for a story, so it leaves the switch for the stories map below.
        case AnchorKind::footnote:
            break;
        }
        return m_maps.stories;
    }

    /// The map of the kind of record a story's owner is.
    const IdMap& ownerKind(StoryKind kind) const
    {
        // A cell's story is owned by a table and a path text's by a page object; owners of the
        // other kinds are looked up among the stories.
        switch (kind) {
        case StoryKind::cell:
            return m_maps.tables;
        case StoryKind::pathText:
            return m_maps.objects;
        case StoryKind::main:
        case StoryKind::footnote:
            break;
        }
        return m_maps.stories;
    }

    /// Rewrites the items the story's anchors stand for; each anchor is taken out and put back,
    /// with its attributes, under the new id.
    bool renumberAnchors(Story& story) const
    {
        if (!story.hasAnchors())
            return false;
        bool changed = false;
        for (const TextAnchor& anchor : story.anchors(0, -1)) {
            Id id = anchor.id;
            // The test works on a local copy of the id, so an anchor that keeps its id leaves the
            // text untouched.
            if (!renumberRef(id, anchoredKind(anchor.kind)))
                continue;
            // The piece must be extracted before the removal, as it carries the anchor and its
            // attributes. One position goes out and one comes back at the same place, so the
            // positions of the anchors still to be visited stay right.
            StoryText piece = story.extract(anchor.pos, 1);
            piece.anchors.first().id = id;
            story.remove(anchor.pos, 1);
            story.insert(anchor.pos, piece);
            changed = true;
        }
        return changed;
    }

    void renumberStories()
    {
        renumberMap(m_data.stories, m_maps.stories, [this](Story& story) {
            bool changed = renumberRef(story.owner, ownerKind(story.kind));
            changed |= renumberRefs(story.frames, m_maps.objects);
            changed |= renumberAnchors(story);
            changed |= remapIds(story, m_styles);
            return changed;
        });
    }

    void renumberTables()
    {
        renumberMap(m_data.tables, m_maps.tables, [this](Table& table) {
            bool changed = renumberRef(table.story, m_maps.stories);
            for (TableCell& cell : table.cells)
                changed |= renumberRef(cell.story, m_maps.stories);
            changed |= remapIds(table, m_styles);
            return changed;
        });
    }

    void renumberPages()
    {
        // These are lists, not keyed maps, so ids are changed in place and the results of the
        // calls are not needed.
        for (Page& page : m_data.pages) {
            renumberRef(page.id, m_maps.pages);
            renumberRef(page.master, m_maps.masters);
        }
        for (Master& master : m_data.masters) {
            renumberRef(master.id, m_maps.masters);
            renumberRef(master.basedOn, m_maps.masters);
            for (Page& page : master.pages)
                renumberRef(page.id, m_maps.pages);
        }
        for (Guide& guide : m_data.guides) {
            renumberRef(guide.id, m_maps.guides);
            renumberRef(guide.page, m_maps.pages);
            renumberRef(guide.layer, m_maps.layers);
        }
    }

    /// Layers, swatches, styles and table-of-contents definitions, with the settings' references.
    void renumberListRecords()
    {
        for (Layer& layer : m_data.layers)
            renumberRef(layer.id, m_maps.layers);
        // The record's own id goes through the map of its list, and the styles and swatches it
        // refers to through the shared mappers.
        const auto renumberList = [this](auto& list, const IdMap& ownIds) {
            for (auto& record : list) {
                renumberRef(record.id, ownIds);
                remapIds(record, m_styles);
            }
        };
        renumberList(m_data.swatches, m_maps.swatches);
        renumberList(m_data.paragraphStyles, m_maps.paragraphStyles);
        renumberList(m_data.characterStyles, m_maps.characterStyles);
        renumberList(m_data.objectStyles, m_maps.objectStyles);
        for (TocSpec& toc : m_data.settings.tocs) {
            renumberRef(toc.id, m_maps.tocs);
            renumberRef(toc.story, m_maps.stories);
        }
        remapIds(m_data.settings, m_styles);
    }

    void renumberEmbedded()
    {
        for (auto it = m_maps.embedded.cbegin(); it != m_maps.embedded.cend(); ++it) {
            if (m_data.embedded.contains(it.key()))
                m_data.embedded.insert(it.value(), m_data.embedded.take(it.key()));
        }
    }

    DocumentData& m_data;
    const RecordRenumbering& m_maps;
    const IdRemap m_styles;
};

} // namespace

bool RecordRenumbering::isEmpty() const
{
    // Every map of the struct has to be listed here: if one were left out, a renumbering with
    // entries in that map alone would be skipped by renumberRecords. A map holding only 5 to 5
    // still counts as not empty.
    for (const IdMap* map : { &objects, &stories, &tables, &pages, &masters, &layers, &guides, &swatches,
             &paragraphStyles, &characterStyles, &objectStyles, &tocs, &embedded }) {
        if (!map->isEmpty())
            return false;
    }
    return true;
}

void renumberRecords(DocumentData& data, const RecordRenumbering& renumbering)
{
    if (renumbering.isEmpty())
        return;
    Renumbering(data, renumbering).run();
    // The page layout, object order and style caches are keyed by record ids, so entries built
    // before the run would answer for the old ones.
    data.invalidatePageCache();
    data.invalidateObjectCache();
    data.invalidateStyleCache();
}

} // namespace qv::model

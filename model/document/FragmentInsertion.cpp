/*
 * Copies fragments of text, tables and page objects into a draft, giving the copies fresh ids and
 * translating links, style names and resource ids on the way. The three insert functions are
 * mutually recursive: a story's anchors create objects, tables and footnotes, a table's cells are
 * stories, and an object fragment carries stories of its own. An owner's id is therefore allotted
 * before its contents are built, and draft records are fetched again after nested insertion. Links
 * that cannot be resolved within a fragment become 0. The tableLimitRefusal overloads only read,
 * and are meant to run before anything is inserted.
 */
#include "model/document/FragmentInsertion.h"

#include "core/CheckedLists.h"
#include "model/document/Draft.h"
#include "model/snapshot/IdRemap.h"
#include "model/story/Story.h"
#include "model/TableGrid.h"
#include "model/TableLimits.h"

#include <QSet>

#include <algorithm>

namespace qv::model {

namespace {

using core::Id;

/// Resolves style names to draft ids, each distinct name once per call.
class StyleNames
{
public:
    explicit StyleNames(Draft& draft)
        : m_draft(draft)
    {
    }

    Id character(const QString& name)
    {
        const auto found = m_characters.constFind(name);
        if (found != m_characters.cend())
            return found.value();
        const Id id = m_draft.characterStyleNamed(name);
        m_characters.insert(name, id);
        return id;
    }

    Id paragraph(const QString& name)
    {
        const auto found = m_paragraphs.constFind(name);
        if (found != m_paragraphs.cend())
            return found.value();
        const Id id = m_draft.paragraphStyleNamed(name);
        m_paragraphs.insert(name, id);
        return id;
    }

private:
    Draft& m_draft;
    // Kept apart from the paragraph names, since a character style and a paragraph style may share
    // a name but resolve to different ids.
    QHash<QString, Id> m_characters;
    QHash<QString, Id> m_paragraphs;
};

// Works on a copy of the run's properties, because ids inside them must pass through `remap` while
// the fragment stays unchanged. The style itself travels by name and is resolved in the draft.
CharAttrPtr charAttrOf(StyleNames& names, const StoryFragment::Run& run, const IdRemap& remap)
{
    CharAttr attr { names.character(run.style), run.props };
    remapIds(attr.props, remap);
    return makeCharAttr(attr);
}

ParaAttrPtr paraAttrOf(StyleNames& names, const StoryFragment::Paragraph& paragraph, const IdRemap& remap)
{
    ParaProps props = paragraph.props;
    remapIds(props, remap);
    return makeParaAttr(names.paragraph(paragraph.style), props);
}

/// The item an anchor of the fragment stands for, created in the draft; 0 when none is made.
Id createAnchoredItem(Draft& draft, const StoryFragment& fragment, const StoryAnchor& anchor,
    const StyleMapping& mapping, Id story)
{
    // The caller has already checked `anchor.index` against anchoredListSize, so the lists are
    // indexed here without another check. Each case hands `story` on as the owner or anchor story
    // of what it creates.
    switch (anchor.kind) {
    case AnchorKind::inlineObject: {
        InsertOptions options;
        options.matchLayers = true;
        options.reassignPage = true;
        options.anchorStory = story;
        const QList<Id> roots
            = insertObjects(draft, fragment.inlineObjects.at(anchor.index), mapping, options);
        // The anchor can name one item, so it takes the first root; an empty result makes
        // buildStoryText drop the anchor.
        return roots.isEmpty() ? core::kNoId : roots.constFirst();
    }
    case AnchorKind::table:
        return insertTableFragment(draft, fragment.tables.at(anchor.index), mapping, story);
    case AnchorKind::footnote:
        return insertStoryFragment(
            draft, fragment.footnotes.at(anchor.index), mapping, int(StoryKind::footnote), story);
    }
    return core::kNoId;
}

/// Size of the list an anchor of that kind indexes; 0 for a kind no list belongs to.
qsizetype anchoredListSize(const StoryFragment& fragment, AnchorKind kind)
{
    switch (kind) {
    case AnchorKind::inlineObject:
        return fragment.inlineObjects.size();
    case AnchorKind::table:
        return fragment.tables.size();
    case AnchorKind::footnote:
        return fragment.footnotes.size();
    }
    // Reached by a kind value outside the enum; a size of 0 makes any index fail the caller's
    // range check.
    return 0;
}

/// Id `id` through `map`; 0 when the map does not know it.
Id mapped(const QHash<Id, Id>& map, Id id)
{
    return map.value(id, core::kNoId);
}

/// The last layer of the draft with that exact name; 0 when none.
Id lastLayerNamed(const DocumentData& data, const QString& name)
{
    // Searched from the end, so among layers sharing a name the one at the highest index wins.
    for (qsizetype i = data.layers.size() - 1; i >= 0; --i) {
        if (data.layers.at(i).name == name)
            return data.layers.at(i).id;
    }
    return core::kNoId;
}

/// Totals the cells of a fragment's tables at every depth, each grid as it will be inserted; the first
/// table past the limits, or a total past `kMaxTableCellsTogether`, gives the refusal.
class TableTally
{
public:
    // One tally serves the whole fragment, so tables nested in cells, footnotes and inline objects
    // add to the same total. The fragment's type selects the `add` overload where the walk starts.
    template<typename Fragment> static QString refusalFor(const Fragment& fragment)
    {
        TableTally tally;
        tally.add(fragment);
        return tally.m_refusal;
    }

private:
    void add(const TableFragment& fragment)
    {
        // Once a refusal is set, later tables return at once, so the first reason found is the one
        // reported.
        if (!m_refusal.isEmpty())
            return;
        const TableGridSize size = repairedGridSize(fragment.table);
        m_refusal = tableSizeRefusal(size);
        if (!m_refusal.isEmpty())
            return;
        // Counted before descending into the cells, so an outer table that already passes the
        // total is refused without walking its contents.
        m_cells += size.cells();
        if (m_cells > kMaxTableCellsTogether) {
            m_refusal = tablesTogetherRefusal();
            return;
        }
        for (const StoryFragment& cell : fragment.cells)
            add(cell);
    }

    void add(const StoryFragment& fragment)
    {
        for (const TableFragment& table : fragment.tables)
            add(table);
        for (const StoryFragment& footnote : fragment.footnotes)
            add(footnote);
        for (const ObjectsFragment& objects : fragment.inlineObjects)
            add(objects);
    }

    void add(const ObjectsFragment& fragment)
    {
        for (const ObjectsFragment::StoryEntry& entry : fragment.stories)
            add(entry.content);
    }

    QString m_refusal;
    qint64 m_cells = 0;
};

} // namespace

QString tableLimitRefusal(const StoryFragment& fragment)
{
    return TableTally::refusalFor(fragment);
}

QString tableLimitRefusal(const ObjectsFragment& fragment)
{
    return TableTally::refusalFor(fragment);
}

QString tableLimitRefusal(const TableFragment& fragment)
{
    return TableTally::refusalFor(fragment);
}

// Builds the text apart from the story and returns it, but creates the anchored items in the draft
// as it goes. `story` must already be a draft id, because those items record it as their owner or
// anchor story.
StoryText buildStoryText(Draft& draft, const StoryFragment& fragment, const StyleMapping& mapping, Id story)
{
    StoryText result;
    result.text = fragment.text;
    // Each line break is replaced by one character, so the text keeps its length and the run
    // lengths and anchor positions of the fragment still apply.
    result.text.replace(u'\n', QChar(kParagraphSeparator));
    result.text.replace(u'\r', QChar(kParagraphSeparator));
    const IdRemap remap = mapping.remap();
    StyleNames names(draft);
    const qsizetype textLength = result.text.size();

    qsizetype covered = 0;
    for (const StoryFragment::Run& run : fragment.runs) {
        if (run.length <= 0)
            continue;
        // Keeps the runs from reaching past the text. With 10 characters and runs of 4, 5 and 3,
        // the first two are taken and the third, which would end at 12, stops the loop.
        if (covered + run.length > textLength)
            break;
        covered += run.length;
        const CharAttrPtr attr = charAttrOf(names, run, remap);
        // Neighbouring runs can become equal once styles and ids are resolved; runs of 3 and 2
        // with the same attributes are then stored as one of 5.
        if (!result.runs.isEmpty() && sameCharAttr(result.runs.constLast().attr, attr))
            result.runs.last().length += run.length;
        else
            result.runs.append({ run.length, attr });
    }

    const qsizetype separators = result.text.count(QChar(kParagraphSeparator));
    // Takes one record per separator. Text with two separators has three paragraphs: records 0 and
    // 1 go here, while the last paragraph's attributes are handed over separately by
    // fragmentLastParaAttr.
    for (qsizetype k = 0; k < separators && k < fragment.paragraphs.size(); ++k)
        result.paraAttrs.append(paraAttrOf(names, fragment.paragraphs.at(k), remap));

    QList<StoryAnchor> anchors = fragment.anchors;
    // The sort puts anchors at the same position next to each other, which the comparison with
    // `lastPos` relies on. Being stable, it lets the one listed first in the fragment be tried
    // first.
    std::stable_sort(anchors.begin(), anchors.end(),
        [](const StoryAnchor& a, const StoryAnchor& b) { return a.pos < b.pos; });
    int lastPos = -1;
    for (const StoryAnchor& anchor : std::as_const(anchors)) {
        if (anchor.pos < 0 || anchor.pos >= textLength)
            continue;
        if (result.text.at(anchor.pos) != QChar(kObjectReplacement))
            continue;
        if (anchor.index < 0 || anchor.index >= anchoredListSize(fragment, anchor.kind))
            continue;
        // One character holds one item: a second anchor there would leave its item unreachable.
        if (anchor.pos == lastPos)
            continue;
        // Created only after every check has passed, so a rejected anchor leaves no stray records
        // in the draft.
        const Id item = createAnchoredItem(draft, fragment, anchor, mapping, story);
        if (item == core::kNoId)
            continue;
        result.anchors.append({ anchor.pos, anchor.kind, item });
        // Set only on success: if an item could not be made, another anchor at the same position
        // still gets its turn.
        lastPos = anchor.pos;
    }
    return result;
}

// The record at the index equal to the number of separators belongs to the text after the last
// one. When the list is too short, the result is null and `present`, which may itself be null, is
// set to false.
ParaAttrPtr fragmentLastParaAttr(
    Draft& draft, const StoryFragment& fragment, const StyleMapping& mapping, bool* present)
{
    const qsizetype separators = fragment.text.count(QChar(kParagraphSeparator));
    const bool hasRecord = separators < fragment.paragraphs.size();
    if (present)
        *present = hasRecord;
    if (!hasRecord)
        return {};
    StyleNames names(draft);
    return paraAttrOf(names, fragment.paragraphs.at(separators), mapping.remap());
}

CharAttrPtr fragmentEndCharAttr(Draft& draft, const StoryFragment& fragment, const StyleMapping& mapping)
{
    if (!fragment.hasEndFormat)
        return {};
    StyleNames names(draft);
    return charAttrOf(names, fragment.endFormat, mapping.remap());
}

// The empty story is added first because anchored items need its id, then the text is built and
// inserted. Only the id is kept from addStory, not the pointer.
Id insertStoryFragment(
    Draft& draft, const StoryFragment& fragment, const StyleMapping& mapping, int kind, Id owner)
{
    const Id id = draft.addStory(StoryKind(kind), owner)->id;
    const StoryText text = buildStoryText(draft, fragment, mapping, id);
    bool present = false;
    const ParaAttrPtr lastParagraph = fragmentLastParaAttr(draft, fragment, mapping, &present);
    const CharAttrPtr end = fragmentEndCharAttr(draft, fragment, mapping);
    // Building the text added records to the draft; fetch the story afresh.
    Story* story = draft.story(id);
    // Must come before the insert: while the story is empty, paragraph 0 is its last paragraph.
    // Afterwards, index 0 would name the first paragraph of any text that holds separators.
    if (present)
        story->setParaAttr(0, lastParagraph);
    story->insert(0, text);
    story->setEndCharAttr(end);
    return id;
}

Id insertTableFragment(Draft& draft, const TableFragment& fragment, const StyleMapping& mapping, Id story)
{
    // Operations refuse such a fragment first (tableLimitRefusal); one that slips past builds nothing.
    if (!tableSizeRefusal(repairedGridSize(fragment.table)).isEmpty())
        return core::kNoId;
    Table table = fragment.table;
    // Allotted before the cells are built, since every cell story takes the table's id as its
    // owner; the table itself is added once its cells point at those stories.
    table.id = draft.newId();
    table.story = story;
    // Done before the loop, which depends on the final cell list and on `coveredByRow`.
    normalizeTable(table);
    remapIds(table, mapping.remap());
    for (qsizetype i = 0; i < table.cells.size(); ++i) {
        TableCell& cell = table.cells[i];
        // Clears the id carried over from the fragment, so a cell covered by a merged neighbour
        // ends up with no story.
        cell.story = core::kNoId;
        if (cell.coveredByRow >= 0)
            continue;
        // A cell without content in the fragment still gets an empty story, so every uncovered
        // cell has one.
        const StoryFragment text = i < fragment.cells.size() ? fragment.cells.at(i) : StoryFragment {};
        cell.story = insertStoryFragment(draft, text, mapping, int(StoryKind::cell), table.id);
    }
    draft.addTable(table);
    return table.id;
}

// Works in passes: fresh ids for objects, then embedded data, stories, the object records, and
// last the stacking and pages of the roots. Links can then be translated whatever order the
// fragment lists its records in. Returns the new ids of the roots in fragment order, without
// repeats.
QList<Id> insertObjects(
    Draft& draft, const ObjectsFragment& fragment, const StyleMapping& mapping, const InsertOptions& options)
{
    const IdRemap remap = mapping.remap();

    // Id 0 means "no link" and is never mapped, and a repeated id keeps only its first record:
    // otherwise a crafted fragment could make every empty link point at one object.
    QHash<Id, Id> objectIds;
    QHash<Id, qsizetype> objectIndex;
    QList<qsizetype> accepted;
    for (qsizetype i = 0; i < fragment.objects.size(); ++i) {
        const Id id = fragment.objects.at(i).id;
        if (id == core::kNoId || objectIds.contains(id))
            continue;
        // Ids are given out before any object is copied, so a group can name a child that comes
        // later in the list.
        objectIds.insert(id, draft.newId());
        objectIndex.insert(id, i);
        accepted.append(i);
    }

    QHash<Id, Id> embeddedIds;
    for (auto it = fragment.embedded.cbegin(); it != fragment.embedded.cend(); ++it) {
        if (it.key() == core::kNoId)
            continue;
        const Id id = draft.newId();
        draft.data.embedded.insert(id, it.value());
        embeddedIds.insert(it.key(), id);
    }
    // Without ids every link would name object 0, and the walks below could go round in circles.
    if (draft.outOfIds)
        return {};

    QHash<Id, Id> storyIds;
    for (const ObjectsFragment::StoryEntry& entry : fragment.stories) {
        if (entry.id == core::kNoId || storyIds.contains(entry.id))
            continue;
        // Any kind other than path text is inserted as a main story. Neither has an owner yet; a
        // path text story gets one when the object that uses it is copied.
        const StoryKind kind
            = entry.kind == qint32(StoryKind::pathText) ? StoryKind::pathText : StoryKind::main;
        storyIds.insert(entry.id, insertStoryFragment(draft, entry.content, mapping, int(kind), core::kNoId));
    }

    // Roots and their group members move with the offset; frame contents stay relative to their frame.
    QSet<Id> reachable;
    // Used as a stack, so the roots are pushed in reverse to be visited in their own order. The
    // `reachable` test also ends the walk when groups contain each other.
    QList<Id> pending = qv::core::listFromRange(fragment.roots.crbegin(), fragment.roots.crend());
    while (!pending.isEmpty()) {
        const Id id = pending.takeLast();
        const auto index = objectIndex.constFind(id);
        if (index == objectIndex.cend() || reachable.contains(id))
            continue;
        reachable.insert(id);
        const QList<Id>& children = fragment.objects.at(index.value()).children;
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            pending.append(*child);
    }

    const QSet<Id> rootSet(fragment.roots.cbegin(), fragment.roots.cend());
    for (const qsizetype index : std::as_const(accepted)) {
        const PageObject& source = fragment.objects.at(index);
        PageObject object = source;
        // Links to objects absent from the fragment become 0 rather than pointing at whatever the
        // draft holds under the old id.
        object.id = mapped(objectIds, source.id);
        object.group = mapped(objectIds, source.group);
        object.content = mapped(objectIds, source.content);
        object.container = mapped(objectIds, source.container);
        object.children.clear();
        for (const Id child : source.children) {
            if (objectIds.contains(child))
                object.children.append(objectIds.value(child));
        }
        remapIds(object, remap);

        Id layer = options.layer;
        // `source.layer` counts from 1 into `layerNames`, so layer 2 reads the name at index 1. A
        // match by name beats `options.layer`, and the draft's default layer is used when neither
        // gives an existing layer.
        if (options.matchLayers && source.layer >= 1 && source.layer <= Id(fragment.layerNames.size())) {
            const Id named = lastLayerNamed(draft.data, fragment.layerNames.at(qsizetype(source.layer) - 1));
            if (named != core::kNoId)
                layer = named;
        }
        if (layer == core::kNoId || !draft.data.layer(layer))
            layer = draft.defaultLayer();
        object.layer = layer;
        object.masterItem = core::kNoId;
        object.anchorStory = core::kNoId;

        // Anchored objects have no page and keep their transform unshifted. Only roots record the
        // anchor story; their members and contents are tied to it through the root.
        if (options.anchorStory != core::kNoId) {
            object.page = core::kNoId;
            if (rootSet.contains(source.id))
                object.anchorStory = options.anchorStory;
        } else {
            object.page = options.pageMap.value(source.page, options.page);
            // A group's own transform is left alone because its members are shifted one by one.
            if (object.kind != ObjectKind::group && reachable.contains(source.id)) {
                const QPointF shift = options.offset + draft.data.pageRect(object.page).topLeft();
                // The translation is multiplied on the right, so it applies after the object's own
                // scaling and rotation. An offset of (10, 20) on a page whose corner is at (600,
                // 0) moves the object by (610, 20).
                object.transform = object.transform * QTransform::fromTranslate(shift.x(), shift.y());
            }
        }

        object.story = mapped(storyIds, source.story);
        if (object.kind == ObjectKind::textFrame) {
            // A text frame whose story is missing gets a new empty one, so the lookup below always
            // has a story id to work with.
            if (object.story == core::kNoId)
                object.story = draft.addStory(StoryKind::main, core::kNoId)->id;
            // Frames sharing a story are appended in the order the fragment lists its objects,
            // which sets their order in the thread.
            draft.story(object.story)->frames.append(object.id);
        }
        object.textPath.story = mapped(storyIds, source.textPath.story);
        if (object.textPath.story != core::kNoId)
            draft.story(object.textPath.story)->owner = object.id;
        if (object.image.link.embedded)
            object.image.link.embeddedId = mapped(embeddedIds, source.image.link.embeddedId);

        draft.addObject(object);
    }

    QList<Id> result;
    QList<Id> toReassign;
    QSet<Id> placed;
    for (const Id root : fragment.roots) {
        // Skips roots with no accepted record and repeats: roots 5, 5, 9 give two results when
        // both objects exist.
        if (!objectIds.contains(root) || placed.contains(root))
            continue;
        placed.insert(root);
        const Id id = objectIds.value(root);
        result.append(id);
        // Objects anchored in a story take neither a new stacking position nor a page of their
        // own.
        if (options.anchorStory != core::kNoId)
            continue;
        // Drawn in root order, after all objects exist; with `keepZ` the value copied from the
        // fragment stays.
        if (!options.keepZ)
            draft.object(id)->z = draft.nextZ();
        if (options.reassignPage)
            toReassign.append(id);
    }
    // In one pass: each spread is looked up once for all the pasted objects.
    draft.reassignPages(toReassign);
    return result;
}

} // namespace qv::model

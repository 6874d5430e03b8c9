/*
 * Copies styled text, tables and page objects out of a document snapshot into self-contained
 * fragments, and builds fragments from scratch. On extraction, text, tables and objects call one
 * another recursively, because a story can anchor objects whose frames hold further stories. One
 * Extractor per request carries the shared state: the snapshot, the id recorder and the set of
 * stories being walked. Styles go into a fragment by name, while the ids met are noted through the
 * recorder, so the caller can collect the style sheet afterwards; extraction itself leaves
 * `styles` empty. The append and format methods build a fragment front to back, with paragraph
 * entries, runs and anchors derived from the current text.
 */
#include "model/fragments/Fragments.h"

#include "core/CheckedLists.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/IdRemap.h"
#include "model/story/Story.h"

#include <QSet>

#include <algorithm>

namespace qv::model {

namespace {

using core::Id;

/// Forced line break inside a paragraph.
constexpr char16_t kLineSeparator = u'\u2028';

/// Reads content out of one snapshot. Stories being extracted are remembered, so a story that
/// anchors itself (through an inline frame, a table cell or a footnote) ends the walk instead of
/// recursing without end.
class Extractor
{
public:
    // With a null `used` the recorder is an empty remap, so the walks below note nothing.
    Extractor(const DocumentData& data, UsedIds* used)
        : m_data(data)
        , m_recorder(used ? used->recorder() : IdRemap {})
    {
    }

    StoryFragment text(Id storyId, int start, int length);
    ObjectsFragment objects(const QList<Id>& ids);

private:
    StoryFragment::Run runOf(const CharAttrPtr& attr, int length);
    StoryFragment::Paragraph paragraphOf(const ParaAttrPtr& attr);
    TableFragment tableOf(Id tableId);

    // Held by reference, so the snapshot must outlive the extractor.
    const DocumentData& m_data;
    IdRemap m_recorder;
    // Stories on the current recursion path, not all stories seen: each id is removed once its
    // walk ends, so a story may be extracted again from a sibling anchor.
    QSet<Id> m_activeStories;
};

// A null attribute still yields a run of the given length, so the run lengths keep adding up to
// the text.
StoryFragment::Run Extractor::runOf(const CharAttrPtr& attr, int length)
{
    StoryFragment::Run run;
    run.length = length;
    if (!attr)
        return run;
    if (const CharacterStyle* style = m_data.characterStyle(attr->style))
        run.style = style->name;
    run.props = attr->props;
    // The walk runs on a throwaway copy; its purpose is to let the recorder note the ids that the
    // attribute refers to.
    CharAttr walked = *attr;
    remapIds(walked, m_recorder);
    return run;
}

StoryFragment::Paragraph Extractor::paragraphOf(const ParaAttrPtr& attr)
{
    StoryFragment::Paragraph paragraph;
    if (!attr)
        return paragraph;
    if (const ParagraphStyle* style = m_data.paragraphStyle(attr->style))
        paragraph.style = style->name;
    paragraph.props = attr->props;
    ParaAttr walked = *attr;
    remapIds(walked, m_recorder);
    return paragraph;
}

TableFragment Extractor::tableOf(Id tableId)
{
    TableFragment fragment;
    if (const Table* table = m_data.table(tableId))
        fragment.table = *table;
    // A table id that is not found leaves a default table here, which is walked the same way.
    remapIds(fragment.table, m_recorder);
    // Cells without a story get an empty fragment, so that entry k of `fragment.cells` belongs to
    // entry k of `table.cells`.
    for (const TableCell& cell : std::as_const(fragment.table.cells))
        fragment.cells.append(cell.story != core::kNoId ? text(cell.story, 0, -1) : StoryFragment {});
    return fragment;
}

// A negative length means up to the end of the story. An unknown story, or one already on the
// recursion path, gives an empty fragment; the anchor that led to it is still recorded, so its
// index stays valid.
StoryFragment Extractor::text(Id storyId, int start, int length)
{
    StoryFragment fragment;
    const Story* story = m_data.story(storyId);
    if (!story || m_activeStories.contains(storyId))
        return fragment;
    m_activeStories.insert(storyId);

    const int storyLength = story->length();
    start = std::clamp(start, 0, storyLength);
    // Compared with the remaining length rather than by adding to `start`, which could overflow.
    // In a story of 10 characters, start 8 and length 5 give length 2.
    if (length < 0 || length > storyLength - start)
        length = storyLength - start;
    const int end = start + length;

    const StoryText extract = story->extract(start, length);
    fragment.text = extract.text;
    for (const CharRun& run : extract.runs)
        fragment.runs.append(runOf(run.attr, run.length));
    for (const ParaAttrPtr& attr : extract.paraAttrs)
        fragment.paragraphs.append(paragraphOf(attr));
    // The paragraph holding the end of the range has no separator inside it, so its format is
    // fetched separately and becomes the last entry.
    fragment.paragraphs.append(paragraphOf(story->paraAttr(story->paragraphAt(end))));

    // The end format belongs to the end of the story, so a range that stops earlier does not carry
    // it.
    if (end == storyLength && story->endCharAttr()) {
        fragment.hasEndFormat = true;
        fragment.endFormat = runOf(story->endCharAttr(), 0);
    }

    for (const TextAnchor& anchor : extract.anchors) {
        // The index is filled in below from the list size before the append, which is the position
        // the new item is about to take.
        StoryAnchor item { anchor.pos, anchor.kind, 0 };
        switch (anchor.kind) {
        case AnchorKind::inlineObject:
            item.index = int(fragment.inlineObjects.size());
            fragment.inlineObjects.append(objects({ anchor.id }));
            break;
        case AnchorKind::table:
            item.index = int(fragment.tables.size());
            fragment.tables.append(tableOf(anchor.id));
            break;
        case AnchorKind::footnote:
            item.index = int(fragment.footnotes.size());
            fragment.footnotes.append(text(anchor.id, 0, -1));
            break;
        }
        fragment.anchors.append(item);
    }

    m_activeStories.remove(storyId);
    return fragment;
}

ObjectsFragment Extractor::objects(const QList<Id>& ids)
{
    ObjectsFragment fragment;
    for (const Layer& layer : m_data.layers)
        fragment.layerNames.append(layer.name);

    // Shared by all roots of this call, so a story used by several objects is stored once.
    QSet<Id> takenStories;
    for (const Id rootId : m_data.topLevelObjects(ids)) {
        const PageObject* root = m_data.object(rootId);
        if (!root)
            continue;
        // Objects anchored in text have no page corner to take off.
        const QPointF origin
            = root->anchorStory != core::kNoId ? QPointF() : m_data.pageRect(root->page).topLeft();
        // The enclosing transform applies first, then the page corner is taken off: a root at x =
        // 650 on a page starting at x = 600 ends up at x = 50.
        const QTransform toFragment
            = m_data.enclosingTransform(rootId) * QTransform::fromTranslate(-origin.x(), -origin.y());

        fragment.roots.append(rootId);
        const QList<Id> memberList = m_data.objectAndMembers(rootId);
        const QSet<Id> members(memberList.cbegin(), memberList.cend());

        for (const Id id : m_data.objectAndContents(rootId)) {
            const PageObject* source = m_data.object(id);
            if (!source)
                continue;
            PageObject copy = *source;
            remapIds(copy, m_recorder);
            // The root leaves its group or frame behind; objects below it keep these links, which
            // point to other objects of the fragment.
            if (id == rootId) {
                copy.group = core::kNoId;
                copy.container = core::kNoId;
            }
            // Frame contents stay relative to their frame.
            if (copy.kind != ObjectKind::group && members.contains(id))
                copy.transform = copy.transform * toFragment;
            // One above the layer's index, so the first layer becomes 1 and `layerNames` is
            // indexed with `layer - 1`.
            copy.layer = Id(m_data.layerIndex(source->layer) + 1);
            copy.masterItem = core::kNoId;
            copy.anchorStory = core::kNoId;
            copy.revision = 0;

            for (const Id storyId : { copy.story, copy.textPath.story }) {
                if (storyId == core::kNoId || takenStories.contains(storyId))
                    continue;
                const Story* story = m_data.story(storyId);
                if (!story)
                    continue;
                takenStories.insert(storyId);
                fragment.stories.append({ storyId, qint32(story->kind), text(storyId, 0, -1) });
            }

            if (copy.image.link.embedded) {
                const auto file = m_data.embedded.constFind(copy.image.link.embeddedId);
                if (file != m_data.embedded.cend())
                    fragment.embedded.insert(file.key(), file.value());
            }
            fragment.objects.append(copy);
        }
    }
    return fragment;
}

/// Removes what no story text may hold and turns line feeds into forced line breaks.
QString cleanAppendedText(const QString& text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        // A stray U+FFFC would look like an item without an anchor, and a U+2029 would start a
        // paragraph without a format. Dropping the carriage return turns "\r\n" into a single line
        // break.
        if (c == QChar(kObjectReplacement) || c == QChar(kParagraphSeparator) || c == u'\r')
            continue;
        cleaned.append(c == u'\n' ? QChar(kLineSeparator) : c);
    }
    return cleaned;
}

int runsLength(const QList<StoryFragment::Run>& runs)
{
    int total = 0;
    for (const StoryFragment::Run& run : runs)
        total += run.length;
    return total;
}

} // namespace

// Not defaulted, so a field added to StoryFragment must be added here too.
bool operator==(const StoryFragment& a, const StoryFragment& b)
{
    return a.text == b.text && a.runs == b.runs && a.paragraphs == b.paragraphs && a.anchors == b.anchors
        && a.tables == b.tables && a.footnotes == b.footnotes && a.inlineObjects == b.inlineObjects
        && a.hasEndFormat == b.hasEndFormat && a.endFormat == b.endFormat && a.styles == b.styles;
}

void StoryFragment::appendText(const QString& added, const QString& style, const CharProps& props)
{
    const QString cleaned = cleanAppendedText(added);
    if (cleaned.isEmpty())
        return;
    const int covered = runsLength(runs);
    // Anchors and some separators are appended without a run. The gap gets an unstyled run first,
    // or the new run would format the wrong characters: with 3 characters covered and a table at
    // position 3, the filler has length 1.
    if (covered < text.size())
        runs.append({ int(text.size()) - covered, QString(), CharProps() });
    text.append(cleaned);
    if (!runs.isEmpty() && runs.constLast().style == style && runs.constLast().props == props)
        runs.last().length += int(cleaned.size());
    else
        runs.append({ int(cleaned.size()), style, props });
}

void StoryFragment::setParagraphFormat(const QString& style, const ParaProps& props)
{
    // The number of separators is also the index of the current paragraph. Earlier paragraphs that
    // were never formatted get default entries.
    const qsizetype separators = text.count(QChar(kParagraphSeparator));
    while (paragraphs.size() < separators)
        paragraphs.append(Paragraph {});
    if (paragraphs.size() == separators)
        paragraphs.append({ style, props });
    else
        paragraphs[separators] = { style, props };
    // The separator joins the last run when the runs reach the end of the text; otherwise it stays
    // uncovered until `appendText` fills the gap.
    if (!runs.isEmpty() && runsLength(runs) == text.size())
        runs.last().length += 1;
    text.append(QChar(kParagraphSeparator));
}

void StoryFragment::setLastParagraphFormat(const QString& style, const ParaProps& props)
{
    const qsizetype separators = text.count(QChar(kParagraphSeparator));
    // Ensures an entry for the current paragraph exists, so calling this again replaces the format
    // instead of adding a paragraph.
    while (paragraphs.size() < separators + 1)
        paragraphs.append(Paragraph {});
    paragraphs[separators] = { style, props };
}

void StoryFragment::appendTable(const TableFragment& table)
{
    // Position and index are both read before the lists and the text grow; appending first would
    // make them one too high.
    anchors.append({ int(text.size()), AnchorKind::table, int(tables.size()) });
    tables.append(table);
    text.append(QChar(kObjectReplacement));
}

void StoryFragment::appendFootnote(const StoryFragment& footnote)
{
    anchors.append({ int(text.size()), AnchorKind::footnote, int(footnotes.size()) });
    footnotes.append(footnote);
    text.append(QChar(kObjectReplacement));
}

void StoryFragment::appendInlineObject(const ObjectsFragment& objects)
{
    anchors.append({ int(text.size()), AnchorKind::inlineObject, int(inlineObjects.size()) });
    inlineObjects.append(objects);
    text.append(QChar(kObjectReplacement));
}

QString cleanPlainText(const QString& text)
{
    QString cleaned = text;
    // Must come before the single characters, or each "\r\n" would become two paragraph
    // separators.
    cleaned.replace(QStringLiteral("\r\n"), QString(QChar(kParagraphSeparator)));
    cleaned.replace(u'\n', QChar(kParagraphSeparator));
    cleaned.replace(u'\r', QChar(kParagraphSeparator));
    cleaned.remove(QChar(kObjectReplacement));
    cleaned.remove(QChar(u'\0'));
    return cleaned;
}

StoryFragment plainTextFragment(const QString& text)
{
    StoryFragment fragment;
    fragment.text = cleanPlainText(text);
    return fragment;
}

TableFragment makeTable(int rows, int columns, double width)
{
    // Zero or negative sizes are raised to 1, which also keeps the division by `columns` valid. A
    // width of 300 over 3 columns gives 100 each.
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    width = std::max(width, 1.0);
    TableFragment fragment;
    fragment.table.rows = qv::core::sizedList<TableRow>(rows);
    fragment.table.columnWidths = qv::core::sizedList<double>(columns, width / columns);
    // Widened before multiplying, so that the product is not computed in int.
    fragment.table.cells = QList<TableCell>(qsizetype(rows) * columns);
    fragment.cells = QList<StoryFragment>(qsizetype(rows) * columns);
    return fragment;
}

ObjectsFragment singleObjectFragment(const PageObject& object)
{
    PageObject copy = object;
    // The root list refers to the object by id, so an object without one is given the first free
    // id.
    if (copy.id == core::kNoId)
        copy.id = core::kFirstFreeId;
    // These links would point to things the fragment does not contain.
    copy.group = core::kNoId;
    copy.children.clear();
    copy.story = core::kNoId;
    copy.textPath.story = core::kNoId;
    copy.layer = core::kNoId;
    ObjectsFragment fragment;
    fragment.objects.append(copy);
    fragment.roots.append(copy.id);
    return fragment;
}

StoryFragment extractText(const DocumentData& data, Id story, int start, int length, UsedIds* used)
{
    return Extractor(data, used).text(story, start, length);
}

ObjectsFragment extractObjects(const DocumentData& data, const QList<Id>& ids, UsedIds* used)
{
    return Extractor(data, used).objects(ids);
}

} // namespace qv::model

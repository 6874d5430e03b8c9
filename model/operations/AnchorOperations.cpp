// Footnote, anchored object, inline table, type-on-a-path and list conversion operations of Document.

#include "core/SpecialCharacters.h"
#include "model/document/Document.h"
#include "model/document/Document_p.h"
#include "model/document/Draft.h"
#include "model/document/FragmentInsertion.h"
#include "model/fragments/Fragments.h"
#include "model/snapshot/NewDocument.h"
#include "model/TableLimits.h"
#include "model/geometry/ObjectGeometry.h"

#include <algorithm>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

namespace {

/// The story of the current snapshot with the position clamped into it; null with the refusal otherwise.
const Story* storyAt(Document::Edit& edit, Id id, int& position)
{
    // The position is clamped in the caller's own variable, so the insertion that follows uses the
    // corrected value. The length is not needed here.
    int length = 0;
    return edit.clampedStory(id, position, length);
}

/// Inserts the anchor character of an item at `position`, formatted as `attr`.
void insertAnchor(Story& story, int position, AnchorKind kind, Id item, const CharAttrPtr& attr)
{
    StoryText text = makeStoryText(QString(QChar::ObjectReplacementCharacter), attr);
    TextAnchor anchor;
    // Counted within the one-character text, not within the story. Character and anchor record go
    // in with the same insert, so neither is ever in the story without the other.
    anchor.pos = 0;
    anchor.kind = kind;
    anchor.id = item;
    text.anchors.append(anchor);
    story.insert(position, text);
}

/// A list label cleaned of everything that would break paragraphs or stand for an anchor.
QString cleanLabel(QString label)
{
    // A label may come out empty, which convertListToText takes as nothing to insert.
    label.remove(QChar::ParagraphSeparator);
    label.remove(QChar::ObjectReplacementCharacter);
    label.remove(u'\n');
    label.remove(u'\r');
    return label;
}

} // namespace

// ---- Footnotes ----

Id Document::insertFootnote(Id story, int position)
{
    // The operations that write share one order: open an Edit, settle the refusals against the
    // current snapshot, and only then take the draft, change it and commit.
    Edit edit(*d);
    if (!edit)
        return kNoId;
    const Story* host = storyAt(edit, story, position);
    if (!host)
        return kNoId;
    if (host->kind == StoryKind::footnote)
        return edit.refuse(QStringLiteral("A footnote cannot hold a footnote."), kNoId);
    if (host->kind == StoryKind::pathText)
        return edit.refuse(QStringLiteral("Text on a path cannot hold a footnote."), kNoId);

    Draft& draft = edit.draft();
    const FootnoteOptions& options = draft.data.settings.footnotes;
    // The footnote's story has to exist before the anchor is inserted, because the anchor stores
    // its id.
    Story* footnote = draft.addStory(StoryKind::footnote, story);
    const Id footnoteId = footnote->id;
    // A new footnote is never empty: it opens with the number marker and the separator from the
    // document's footnote options.
    footnote->insert(0, makeStoryText(QChar(qv::core::kMarkerFootnoteNumber) + options.separator, {}));

    // The host is the snapshot's story, which still holds the text before the insertion, so the
    // position means the same there as in the draft.
    CharAttrPtr reference = host->insertionCharAttr(position);
    // The marker style is used only while it exists in the document. It replaces just the style in
    // a copy of the surrounding attributes, so the reference keeps their other settings.
    if (options.markerCharStyle != kNoId && draft.data.characterStyle(options.markerCharStyle)) {
        CharAttr marked = reference ? *reference : CharAttr {};
        marked.style = options.markerCharStyle;
        reference = makeCharAttr(marked);
    }
    insertAnchor(*draft.story(story), position, AnchorKind::footnote, footnoteId, reference);
    if (!edit.commit(QStringLiteral("Insert Footnote")))
        return kNoId;
    return footnoteId;
}

// ---- Anchored objects ----

Id Document::insertInlineObject(Id story, int position, const PageObject& object)
{
    Edit edit(*d);
    if (!edit)
        return kNoId;
    const Story* host = storyAt(edit, story, position);
    if (!host)
        return kNoId;
    if (object.kind == ObjectKind::group)
        return edit.refuse(QStringLiteral("A group cannot be created inline."), kNoId);

    Draft& draft = edit.draft();
    PageObject shaped = object;
    // Lines and paths take the path shape whatever the caller set, which makes the next step
    // derive their rectangle too.
    if (shaped.kind == ObjectKind::line || shaped.kind == ObjectKind::path)
        shaped.shape = ShapeKind::path;
    // For a path shape the rectangle follows from the path; one passed in by the caller is
    // overwritten.
    if (shaped.shape == ShapeKind::path)
        shaped.rect = pathBounds(shaped.path);
    // The basic style is given only to an object with neither a style nor properties of its own.
    // One that brings properties alone stays without a style.
    if (shaped.style == kNoId && shaped.props.isEmpty())
        shaped.style = shaped.kind == ObjectKind::textFrame ? kBasicTextFrameStyle : kBasicGraphicsFrameStyle;
    // A content link would point at an object of the caller's document, not at one of this copy.
    shaped.content = kNoId;
    shaped.container = kNoId;

    const StyleMapping sameDocument = StyleMapping::sameDocument();
    InsertOptions options;
    options.anchorStory = story;
    ObjectsFragment fragment = singleObjectFragment(shaped);
    // An embedded image travels with its own copy of the file, as copies of objects do.
    const ImageLink& link = shaped.image.link;
    // When the document does not hold the embedded file, the fragment goes in without one.
    if (link.embedded && draft.data.embedded.contains(link.embeddedId))
        fragment.embedded.insert(link.embeddedId, draft.data.embedded.value(link.embeddedId));
    const QList<Id> inserted = insertObjects(draft, fragment, sameDocument, options);
    // Leaves before the commit, so no anchor is written for an object that was not made.
    if (inserted.isEmpty())
        return kNoId;
    // The fragment was built from one object, so the first id is the one the anchor must name.
    const Id id = inserted.constFirst();
    insertAnchor(
        *draft.story(story), position, AnchorKind::inlineObject, id, host->insertionCharAttr(position));
    if (!edit.commit(QStringLiteral("Insert Anchored Object")))
        return kNoId;
    return id;
}

bool Document::setInlineObjectOptions(Id object, double yOffset)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* record = d->current->object(object);
    // An anchor story marks an object as inline; one placed on a page has none and is refused.
    if (!record || record->anchorStory == kNoId)
        return edit.refuse(QStringLiteral("Not an inline object."));
    Draft& draft = edit.draft();
    draft.object(object)->anchorYOffset = yOffset;
    return edit.commit(QStringLiteral("Anchored Object Options"));
}

// ---- Tables in text ----

Id Document::insertTable(Id story, int position, const TableFragment& table)
{
    Edit edit(*d);
    if (!edit)
        return kNoId;
    const Story* host = storyAt(edit, story, position);
    if (!host)
        return kNoId;
    if (host->kind == StoryKind::pathText)
        return edit.refuse(QStringLiteral("Text on a path cannot hold a table."), kNoId);
    if (table.table.rows.isEmpty() || table.table.columnWidths.isEmpty())
        return edit.refuse(QStringLiteral("The table is empty."), kNoId);
    // The limit check answers with the refusal text, and an empty text means the table fits.
    if (const QString tooBig = tableLimitRefusal(table); !tooBig.isEmpty())
        return edit.refuse(tooBig, kNoId);

    Draft& draft = edit.draft();
    const StyleMapping sameDocument = StyleMapping::sameDocument();
    // The table is made first because the anchor needs its id.
    const Id id = insertTableFragment(draft, table, sameDocument, story);
    insertAnchor(*draft.story(story), position, AnchorKind::table, id, host->insertionCharAttr(position));
    if (!edit.commit(QStringLiteral("Insert Table")))
        return kNoId;
    return id;
}

Id Document::insertNewTable(Id story, int position, int rows, int columns, double width)
{
    // Every check comes before the fragment is built: its cell lists grow with rows × columns.
    Edit edit(*d);
    if (!edit)
        return kNoId;
    // Written as a negated comparison so that a NaN width is refused too; width <= 0 would let it
    // pass.
    if (rows < 1 || columns < 1 || !(width > 0))
        return edit.refuse(QStringLiteral("A table needs at least one row, one column and a width."), kNoId);
    if (const QString tooBig = tableSizeRefusal(rows, columns); !tooBig.isEmpty())
        return edit.refuse(tooBig, kNoId);
    // No draft is taken here: insertTable opens its own Edit, resolves story and position, and
    // commits.
    return insertTable(story, position, makeTable(rows, columns, width));
}

// ---- Type on a path ----

Id Document::setTextPath(Id object)
{
    Edit edit(*d);
    if (!edit)
        return kNoId;
    const PageObject* record = d->current->object(object);
    if (!record || record->kind == ObjectKind::group)
        return edit.refuse(QStringLiteral("No such object."), kNoId);
    // Asking again for an object that has path text returns the same story without a commit. A
    // link to a story that is gone falls through and is replaced by a new one.
    if (record->textPath.story != kNoId && d->current->story(record->textPath.story))
        return record->textPath.story;

    Draft& draft = edit.draft();
    // The link goes both ways: the story is created with the object's id, and the object then
    // records the story's. Its other path options stay as they are.
    const Id storyId = draft.addStory(StoryKind::pathText, object)->id;
    draft.object(object)->textPath.story = storyId;
    if (!edit.commit(QStringLiteral("Type on a Path")))
        return kNoId;
    return storyId;
}

bool Document::deleteTextPath(Id object)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* found = edit.current().object(object);
    // Only the link is tested, not whether its story exists, unlike in setTextPathOptions.
    if (!found || found->textPath.story == kNoId)
        return edit.refuse(QStringLiteral("The object has no text on its path."));
    const Id story = found->textPath.story;
    Draft& draft = edit.draft();
    // The link is dropped before the story, and start, end and the other path options return to
    // their defaults with it.
    draft.object(object)->textPath = TextPathOptions();
    draft.deleteStory(story);
    return edit.commit(QStringLiteral("Delete Type From Path"));
}

bool Document::setTextPathOptions(Id object, const TextPathOptions& options)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const PageObject* record = d->current->object(object);
    if (!record || record->textPath.story == kNoId || !d->current->story(record->textPath.story))
        return edit.refuse(QStringLiteral("The object has no text on its path."));
    Draft& draft = edit.draft();
    PageObject* writable = draft.object(object);
    TextPathOptions path = options;
    // The story named in the caller's options is ignored, so changing options can never link the
    // object to another text.
    path.story = writable->textPath.story;
    // Both ends are limited to the range 0 to 1, each on its own: a start of -0.2 becomes 0 and an
    // end of 1.5 becomes 1. They are not put in order.
    path.start = std::clamp(path.start, 0.0, 1.0);
    path.end = std::clamp(path.end, 0.0, 1.0);
    writable->textPath = path;
    // The layout of the text along the path changes as after an edit of its story.
    draft.story(path.story);
    return edit.commit(QStringLiteral("Type on a Path Options"));
}

// ---- Lists ----

bool Document::convertListToText(
    Id story, int firstParagraph, int lastParagraph, const QList<QString>& labels)
{
    Edit edit(*d);
    if (!edit)
        return false;
    const Story* source = d->current->story(story);
    if (!source)
        return edit.refuse(QStringLiteral("No such story."));
    // The two ends may come in either order, and labels are counted from the smaller one. Once
    // they are ordered, testing first against 0 and last against the count covers the whole range.
    const int first = std::min(firstParagraph, lastParagraph);
    const int last = std::max(firstParagraph, lastParagraph);
    if (first < 0 || last >= source->paragraphCount())
        return edit.refuse(QStringLiteral("No such paragraph."));

    Draft& draft = edit.draft();
    // From the last paragraph up, so inserted labels never move a paragraph still to visit.
    for (int i = last; i >= first; --i) {
        // Read from the snapshot, which the changes made to the draft in this loop do not touch.
        const ParaAttrPtr attr = source->paraAttr(i);
        // The test asks for the paragraph's format, not just its own properties. A paragraph that
        // is no list is skipped, but its entry in labels still counts.
        if (draft.data.paraFormat(attr).listType == qv::core::ListType::none)
            continue;
        Story* writable = draft.story(story);
        ParaAttr plain = attr ? *attr : ParaAttr {};
        // The list type is switched off on the paragraph itself, and its style stays.
        plain.props.listType = qv::core::ListType::none;
        writable->setParaAttr(i, makeParaAttr(plain.style, plain.props));
        // For paragraphs 4 to 6, paragraph 5 takes labels[1]. If only two labels are given,
        // value() yields an empty string for paragraph 6, which then stops being a list but gains
        // no text.
        const QString label = cleanLabel(labels.value(i - first));
        if (label.isEmpty())
            continue;
        const StoryParagraph paragraph = writable->paragraph(i);
        // The label looks like the paragraph's first character. An empty paragraph has none, so
        // the attributes for typing at that place are used.
        const CharAttrPtr format = paragraph.length > 0 ? writable->charAttrAt(paragraph.start)
                                                        : writable->insertionCharAttr(paragraph.start);
        writable->insert(paragraph.start, makeStoryText(label, format));
    }
    return edit.commit(QStringLiteral("Convert Bullets and Numbering to Text"));
}

} // namespace qv::model

/*
 * Commands and queries for what lies at the caret: footnotes, anchored objects, links, lists and
 * text on a path. A query and its command share one private lookup, so that a command acts on what
 * the query reported. Where a command needs the text as changed, it takes a new snapshot after the
 * edit, since one taken earlier keeps the old state. Answers that need a long scan are kept in
 * scanMemo, which holds for one snapshot and one story.
 */
#include "ui/canvas/text/TextEditor_p.h"

#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/layout/DocumentLayout.h"
#include "ui/canvas/text/TableInsertion.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

/// A link is looked for this many characters around the caret first; the window doubles while
/// the link reaches its edge, so that a caret in a long story reads only the link's own text.
constexpr int kLinkWindow = 64;

// Covers [start, start + length) of the story.
struct LinkRun
{
    int start = 0;
    int length = 0;
    QString url;
};

/// The links of story text [from, to), neighbouring runs of one target joined. Links set only in
/// a paragraph style's characters do not count, as for the document's own link list.
QList<LinkRun> linksIn(const model::DocumentData& doc, const model::Story& story, int from, int to)
{
    QList<LinkRun> out;
    // A long range has many runs but few attribute records: each record is resolved once.
    QHash<const model::CharAttr*, QString> urls;
    story.forEachRun(from, to, [&](const model::StoryRun& run) {
        if (!run.attr)
            return;
        auto known = urls.constFind(run.attr.get());
        if (known == urls.constEnd())
            known = urls.insert(run.attr.get(), doc.charFormat(model::ParaAttrPtr(), run.attr).hyperlink);
        // The reference points into the hash and is used only before the next insertion, which
        // could move the entries.
        const QString& url = *known;
        if (url.isEmpty())
            return;
        // Runs are split by any attribute, so one link with a bold word in it comes in pieces.
        // Pieces 3 to 8 and 8 to 12 with the same target become start 3, length 9; a gap or
        // another target starts a new entry.
        if (!out.isEmpty() && out.constLast().start + out.constLast().length == run.start && out.constLast().url == url)
            out.last().length += run.length;
        else
            out.append({ run.start, run.length, url });
    });
    return out;
}

} // namespace

// ---- Private ----

bool TextEditor::Private::caretStoryTakesInsertions() const
{
    return storyTakesInsertions(*snapshot(), textRange().story);
}

// Looks at the character before the cursor, then at the one after it. Between two marks the
// earlier one wins. An anchor whose footnote story is gone is passed over.
core::Id TextEditor::Private::footnoteAtCaret() const
{
    const std::shared_ptr<const model::DocumentData> doc = snapshot();
    const model::Story* story = currentStoryRecord(*doc);
    if (!story)
        return core::kNoId;
    const int cursor = textRange().cursor;
    for (const int at : { cursor - 1, cursor }) {
        if (at < 0 || at >= story->length())
            continue;
        const std::optional<model::TextAnchor> anchor = story->anchorAt(at);
        if (anchor && anchor->kind == model::AnchorKind::footnote && doc->story(anchor->id))
            return anchor->id;
    }
    return core::kNoId;
}

// For a selection the answer is the selected part itself, provided it touches a link; for a caret
// it is the whole link around it.
std::optional<LinkSpan> TextEditor::Private::hyperlinkRange() const
{
    const std::shared_ptr<const model::DocumentData> doc = snapshot();
    const model::Story* story = currentStoryRecord(*doc);
    if (!story)
        return std::nullopt;
    const auto [lower, upper] = ordered();
    if (lower != upper) {
        // Only the selected part of the links it touches loses them.
        ScanMemo& memo = scanMemoFor(doc, story->id);
        // The story's links are collected once, however often the selection changes. An empty list
        // is an answer too and is not collected again.
        if (!memo.links) {
            memo.links.emplace();
            for (const LinkRun& link : linksIn(*doc, *story, 0, story->length()))
                memo.links->append(LinkSpan { link.start, link.length });
        }
        // Both ranges exclude their end: a link from 5 to 10 is touched by a selection from 9 to
        // 12, but not by one from 10 to 12.
        const bool touches = std::any_of(memo.links->cbegin(), memo.links->cend(),
            [lower, upper](const LinkSpan& link) { return link.start < upper && lower < link.start + link.length; });
        if (!touches)
            return std::nullopt;
        return LinkSpan { lower, upper - lower };
    }
    const int length = story->length();
    for (int radius = kLinkWindow;; radius *= 2) {
        // With the caret at 1000, the first window is 936 to 1064 and the next 872 to 1128, cut
        // off at the story's ends.
        const int from = std::max(0, lower - radius);
        const int to = std::min(length, lower + radius);
        bool touched = false;
        for (const LinkRun& link : linksIn(*doc, *story, from, to)) {
            // Here both ends count: a caret at 5 or at 10 is on a link from 5 to 10. Between two
            // links that meet, the first is taken.
            if (link.start > lower || lower > link.start + link.length)
                continue;
            // A link that reaches the window's edge may go on beyond it, unless that edge is the
            // end of the story. Once the window covers the whole story this is true for each link,
            // which ends the loop.
            const bool whole = (link.start > from || from == 0) && (link.start + link.length < to || to == length);
            if (whole)
                return LinkSpan { link.start, link.length };
            touched = true;
            break;
        }
        // A link at the caret shows in the first window already: a wider one finds no other.
        if (!touched || (from == 0 && to == length))
            return std::nullopt;
    }
}

// Gives the memo for this snapshot and story, emptied first if it was made for others. The
// snapshot is held weakly, so the memo does not keep an old one alive. A call for another snapshot
// or story overwrites what the returned reference shows.
TextEditor::Private::ScanMemo& TextEditor::Private::scanMemoFor(
    const std::shared_ptr<const model::DocumentData>& doc, core::Id story) const
{
    if (scanMemo.doc.lock() != doc || scanMemo.story != story)
        scanMemo = ScanMemo { doc, story, std::nullopt, -1, -1, false };
    return scanMemo;
}

std::optional<ParagraphSpan> TextEditor::Private::listParagraphRange() const
{
    const std::shared_ptr<const model::DocumentData> doc = snapshot();
    const model::Story* story = currentStoryRecord(*doc);
    if (!story)
        return std::nullopt;
    const auto [lower, upper] = ordered();
    const int first = story->paragraphAt(lower);
    // The end of a selection is exclusive: with paragraphs starting at 0 and 10, a selection from
    // 3 to 10 looks at 9 and stays in the first.
    const int last = std::max(first, story->paragraphAt(upper > lower ? upper - 1 : lower));
    ScanMemo& memo = scanMemoFor(doc, story->id);
    // Only the last range asked for is remembered. An emptied memo has -1 here, which matches no
    // paragraph.
    if (memo.listFirst != first || memo.listLast != last) {
        memo.listFirst = first;
        memo.listLast = last;
        // Paragraphs share few attribute records: each record is resolved once.
        memo.listAnswer = story->anyParaAttrIn(first, last, [&doc](const model::ParaAttrPtr& attr) {
            return doc->paraFormat(attr).listType != core::ListType::none;
        });
    }
    if (!memo.listAnswer)
        return std::nullopt;
    // The span takes in all the selected paragraphs, even if only one of them is in a list.
    return ParagraphSpan { first, last };
}

// ---- Footnotes ----

bool TextEditor::canInsertAtCaret() const
{
    return canEdit() && d->textRange().story != core::kNoId && d->caretStoryTakesInsertions();
}

bool TextEditor::insertFootnote()
{
    if (!canInsertAtCaret())
        return false;
    model::Document* target = d->document();
    target->endTyping();
    const model::Selection::TextRange range = d->textRange();
    // The reference goes in at the selection's upper end, so selected text stays and is not
    // replaced.
    const core::Id footnote = target->insertFootnote(range.story, std::max(range.anchor, range.cursor));
    // The new story can only be in a snapshot taken after the insertion; finding none means that
    // nothing was inserted.
    const model::Story* text = d->snapshot()->story(footnote);
    if (!text)
        return false;
    d->caretAt(footnote, text->length());
    return true;
}

bool TextEditor::canGoToFootnoteText() const
{
    return d->footnoteAtCaret() != core::kNoId;
}

bool TextEditor::goToFootnoteText()
{
    const core::Id footnote = d->footnoteAtCaret();
    if (footnote == core::kNoId)
        return false;
    d->document()->endTyping();
    // The caret goes to the end of the note's text. footnoteAtCaret returns only ids whose story
    // is in the snapshot.
    d->caretAt(footnote, d->snapshot()->story(footnote)->length());
    return true;
}

bool TextEditor::canGoToFootnoteReference() const
{
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Story* story = d->currentStoryRecord(*doc);
    text::TextPosition out;
    return story && story->kind == model::StoryKind::footnote && exitPosition(*doc, story->id, true, out);
}

bool TextEditor::goToFootnoteReference()
{
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Story* story = d->currentStoryRecord(*doc);
    text::TextPosition out;
    // Leaving forward puts the caret behind the mark: a mark at 7 gives 8. footnoteAtCaret looks
    // at the character before the caret first, so goToFootnoteText leads back from there.
    if (!story || story->kind != model::StoryKind::footnote || !exitPosition(*doc, story->id, true, out))
        return false;
    d->document()->endTyping();
    d->caretAt(out.story, out.index);
    return true;
}

// ---- Anchored objects ----

core::Id TextEditor::insertAnchoredObject(model::ObjectKind kind, QSizeF size)
{
    // Refuses zero, negative, infinite and NaN sides, before the document is touched.
    const auto fits = [](double side) { return std::isfinite(side) && side > 0 && side <= kMaxAnchoredObjectSide; };
    const bool anchorable
        = kind == model::ObjectKind::textFrame || kind == model::ObjectKind::graphicFrame || kind == model::ObjectKind::shape;
    if (!canInsertAtCaret() || !anchorable || !fits(size.width()) || !fits(size.height()))
        return core::kNoId;
    model::Document* target = d->document();
    target->endTyping();
    const core::Id story = d->textRange().story;
    const auto [lower, upper] = d->ordered();
    core::Id object = core::kNoId;
    // Deleting the selection and inserting the object go under one step name. The result of the
    // lambda tells whether the object went in.
    runAsStep(*target, tr("Insert Anchored Object"), [&] {
        if (upper > lower)
            target->deleteText(story, lower, upper - lower, false);
        // Its bottom edge on the baseline.
        const model::PageObject frame
            = model::makeRectObject(kind, QRectF(0, -size.height(), size.width(), size.height()));
        // For a height of 30 the rectangle runs from -30 to 0, as y grows downwards.
        object = target->insertInlineObject(story, lower, frame);
        return object != core::kNoId;
    });
    if (object == core::kNoId)
        return core::kNoId;
    // The anchor takes one character: inserted at 4, it leaves the caret at 5.
    d->caretAt(story, lower + 1);
    return object;
}

// ---- Hyperlinks ----

bool TextEditor::canEditHyperlink() const
{
    return canEdit() && hasTextRange();
}

bool TextEditor::canRemoveHyperlink() const
{
    return canEdit() && d->hyperlinkRange().has_value();
}

bool TextEditor::removeHyperlink()
{
    if (!canEdit())
        return false;
    const std::optional<LinkSpan> link = d->hyperlinkRange();
    if (!link)
        return false;
    d->document()->endTyping();
    return d->document()->removeHyperlink(d->textRange().story, link->start, link->length);
}

// ---- Lists ----

bool TextEditor::canConvertListToText() const
{
    return canEdit() && d->listParagraphRange().has_value();
}

// Turns list labels into ordinary text at the start of their paragraphs, then selects those
// paragraphs.
bool TextEditor::convertListToText()
{
    if (!canEdit())
        return false;
    const std::optional<ParagraphSpan> span = d->listParagraphRange();
    if (!span)
        return false;
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Story* story = d->currentStoryRecord(*doc);
    // Labels are worked out for the whole story and looked up by paragraph index, since a number
    // depends on the items before it.
    const QStringList labels = text::listLabels(*doc, story->id);
    QList<QString> texts;
    for (int i = span->first; i <= span->last; ++i) {
        const core::ParaFormat format = doc->paraFormatAt(story->id, i);
        QString label = format.listType != core::ListType::none ? labels.value(i) : QString();
        // A tab is added after bullets, and after numbers only if their format has "^t". A label
        // that already ends in a tab gets no second one.
        const bool tabbed = format.listType == core::ListType::bullets
            || (format.listType == core::ListType::numbers && format.numberFormat.contains(QLatin1String("^t")));
        if (!label.isEmpty() && !label.endsWith(QLatin1Char('\t')) && tabbed)
            label.append(QLatin1Char('\t'));
        // One entry for each paragraph of the span, empty where there is no label, so that entry 0
        // belongs to the span's first paragraph.
        texts.append(label);
    }
    model::Document* target = d->document();
    target->endTyping();
    if (!target->convertListToText(story->id, span->first, span->last, texts))
        return false;
    // The inserted labels have shifted the text, so the positions to select must come from the new
    // state; `story` still shows the old one.
    const model::Story* after = d->snapshot()->story(story->id);
    if (after && span->last < after->paragraphCount()) {
        const model::StoryParagraph last = after->paragraph(span->last);
        d->select(story->id, after->paragraph(span->first).start, last.start + last.length);
        d->ensureCaretVisible();
    }
    d->repaint();
    return true;
}

// ---- Path text ----

core::Id TextEditor::textPathObject() const
{
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Story* story = d->currentStoryRecord(*doc);
    if (!story || story->kind != model::StoryKind::pathText)
        return core::kNoId;
    const model::PageObject* owner = doc->object(story->owner);
    // The link has to hold both ways: the story names its owner, and the owner's path text names
    // the story.
    return owner && owner->textPath.story == story->id ? owner->id : core::kNoId;
}

} // namespace qv::ui

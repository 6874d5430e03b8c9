/*
 * Turns typing, deletion and clipboard commands into document edits and then puts the caret where
 * the edit ended. Commands that insert text first reduce a cell selection to a text position,
 * while deletion clears the selected cells and paste hands them to the clipboard service.
 * Positions are computed from a snapshot taken before the edit, which stays readable while the
 * document changes. Plain typing and single-character deletion ask to be merged into the running
 * typing step; other edits close that step or run as their own.
 */
#include "ui/canvas/text/TextEditor_p.h"

#include "core/SpecialCharacters.h"
#include "model/Table.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/clipboard/Clipboard.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/text/ClipboardKind.h"
#include "ui/canvas/view/CanvasView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace qv::ui {

namespace {

constexpr char16_t kStraightDouble = u'"';
constexpr char16_t kStraightSingle = u'\'';
constexpr char16_t kLeftDouble = u'\u201C';
constexpr char16_t kRightDouble = u'\u201D';
constexpr char16_t kLeftSingle = u'\u2018';
constexpr char16_t kRightSingle = u'\u2019';
constexpr char16_t kEnDash = u'\u2013';
constexpr char16_t kEmDash = u'\u2014';
constexpr char16_t kLineSeparator = u'\u2028';

} // namespace

// Decides the direction of a quote from the character before it. A null character stands for the
// start of the text and opens, as do spaces, opening brackets, dashes, opening quotes and
// separators; after anything else the quote closes.
bool opensQuote(QChar previous)
{
    if (previous.isNull() || previous.isSpace())
        return true;
    switch (previous.unicode()) {
    case u'(':
    case u'[':
    case u'{':
    case u'<':
    case kEnDash:
    case kEmDash:
    case kLeftSingle:
    case kLeftDouble:
    case kLineSeparator:
    case core::kParagraphSeparator:
        return true;
    default:
        return false;
    }
}

// Replaces straight quotes one by one, with `previous` as the character in front of the text.
// After a space, "Hi" gets an opening quote before H and a closing one after i. The single quote
// in don't follows an n, so it becomes the closing form, which is also the apostrophe.
QString smartenQuotes(const QString& text, QChar previous)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        QChar emitted = c;
        if (c == kStraightDouble)
            emitted = opensQuote(previous) ? kLeftDouble : kRightDouble;
        else if (c == kStraightSingle)
            emitted = opensQuote(previous) ? kLeftSingle : kRightSingle;
        out.append(emitted);
        // Carries the converted character forward, not the typed one. A single quote right after
        // an opening double quote therefore opens too; a straight double quote isn't in the
        // opening list and would make it close.
        previous = emitted;
    }
    return out;
}

// ---- Private ----

bool TextEditor::Private::smartQuotesOn() const
{
    // Without preferences, smart quotes are on.
    const services::Preferences* prefs = preferences();
    return !prefs || prefs->smartQuotes();
}

// Moves from a cell selection into the text of its first cell, so that typing has a story to go
// to. Returns whether the text range now names a story.
bool TextEditor::Private::cellsToText()
{
    const model::Selection::CellRange cells = cellRange();
    if (cells.table != core::kNoId)
        enterCell(cells.table, cells.row0, cells.col0, true, false);
    return textRange().story != core::kNoId;
}

// Replaces start to end with `text` and leaves the caret after it. An empty range makes it an
// insertion and an empty text a deletion; when both are empty, nothing is done and the result is
// false.
bool TextEditor::Private::typeOver(int start, int end, const QString& text)
{
    const std::shared_ptr<const model::DocumentData> doc = snapshot();
    const model::Story* story = currentStoryRecord(*doc);
    model::Document* target = document();
    if (!story || !target)
        return false;
    const int oldLength = story->length();
    // The range is forced into the story, and the end can't fall before the start: in a story of
    // 10 characters, 8 to 15 becomes 8 to 10.
    start = std::clamp(start, 0, oldLength);
    end = std::clamp(end, start, oldLength);
    QString typed = text;
    // The character before the range decides the first quote's direction. At position 0 a null
    // character is passed, which opens.
    if (smartQuotesOn() && (typed.contains(kStraightDouble) || typed.contains(kStraightSingle)))
        typed = smartenQuotes(typed, start > 0 ? story->charAt(start - 1) : QChar());
    // The pending typing format goes along with inserted or replacing text; a pure deletion has no
    // use for it.
    const std::optional<model::CharAttr> attribute = selection()->typingFormat();
    bool done = false;
    if (start == end)
        done = !typed.isEmpty() && target->insertText(story->id, start, typed, true, attribute);
    else if (typed.isEmpty())
        done = target->deleteText(story->id, start, end - start, true);
    else
        done = target->replaceText(story->id, start, end - start, typed, true, attribute);
    if (!done)
        return false;
    const model::Story* after = snapshot()->story(story->id);
    // The inserted length is measured from the story, not taken from the typed text, so the caret
    // is right even if the document stored a different number of characters. Replacing 3 to 5 in a
    // story of 10 that ends up 12 long gives 12 - 10 + 2 = 4, and the caret goes to 7.
    const int inserted = after ? after->length() - oldLength + (end - start) : int(typed.size());
    caretAt(story->id, inserted < 1 ? start : start + inserted);
    return true;
}

// ---- Typing ----

bool TextEditor::insertText(const QString& text)
{
    if (text.isEmpty() || !canEdit())
        return false;
    // A cell selection has no single insertion point, so it is reduced to one cell's text first.
    // The range must be read after this, because the call changes it.
    if (d->cellRange().table != core::kNoId && !d->cellsToText())
        return false;
    const auto [lower, upper] = d->ordered();
    return d->typeOver(lower, upper, text);
}

// With a plain caret the break may join the running typing step. With a selection, the deletion
// and the break are grouped, so that one undo covers both.
bool TextEditor::insertParagraphBreak()
{
    if (!canEdit())
        return false;
    if (d->cellRange().table != core::kNoId && !d->cellsToText())
        return false;
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Story* story = d->currentStoryRecord(*doc);
    if (!story)
        return false;
    model::Document* target = d->document();
    const auto [lower, upper] = d->ordered();
    bool inserted = false;
    if (lower == upper) {
        inserted = target->insertParagraph(story->id, lower, true);
    } else {
        runAsStep(*target, tr("Typing"), [&] {
            target->deleteText(story->id, lower, upper - lower, false);
            // The selected text is gone by now, so the break goes to the lower end. Whether it was
            // inserted is the result of the whole step.
            inserted = target->insertParagraph(story->id, lower, false);
            return inserted;
        });
    }
    if (!inserted)
        return false;
    // The break takes up one position in the story, so the caret goes just past it.
    d->caretAt(story->id, lower + 1);
    return true;
}

// Inserts one given character exactly as it is. It calls the document directly, since typeOver
// would convert quotes and merge the edit into typing.
bool TextEditor::insertCharacter(QChar character)
{
    if (character.isNull() || !canEdit())
        return false;
    if (d->cellRange().table != core::kNoId && !d->cellsToText())
        return false;
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Story* story = d->currentStoryRecord(*doc);
    if (!story)
        return false;
    model::Document* target = d->document();
    // Its own step, never merged into typing, and never turned into a typographic quote.
    target->endTyping();
    // Read after endTyping, so that the range matches the state the edit applies to.
    const auto [lower, upper] = d->ordered();
    const std::optional<model::CharAttr> attribute = d->selection()->typingFormat();
    const bool done = lower == upper
        ? target->insertText(story->id, lower, QString(character), false, attribute)
        : target->replaceText(story->id, lower, upper - lower, QString(character), false, attribute);
    if (!done)
        return false;
    d->caretAt(story->id, lower + 1);
    return true;
}

// Deletes the selection if there is one, otherwise the text between the caret and the previous
// character or word stop.
bool TextEditor::deleteBackward(bool word)
{
    if (!canEdit())
        return false;
    if (d->cellRange().table != core::kNoId || hasTextRange())
        return deleteSelection();
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Story* story = d->currentStoryRecord(*doc);
    if (!story)
        return false;
    const int p = std::clamp(d->textRange().cursor, 0, story->length());
    // The layout knows where clusters and words begin. Without one, the deletion falls back to a
    // single position, even when a word was asked for.
    const text::LayoutSnapshot layout = d->layout();
    // One grapheme cluster (a letter with its combining marks, a surrogate pair), or the word.
    const int from = layout.isNull()
        ? p - 1
        : text::moveCaret(layout, { story->id, p }, word ? CaretMove::wordLeft : CaretMove::charLeft, -1.0, false)
              .position.index;
    // Nothing lies before the caret: at position 0 the fallback gives -1, and a move that goes
    // nowhere gives `from` equal to `p`.
    if (from < 0 || from >= p)
        return false;
    model::Document* target = d->document();
    // A word deletion is a step of its own, while single-character deletions may merge. The last
    // argument of deleteText below carries the same choice.
    if (word)
        target->endTyping();
    if (!target->deleteText(story->id, from, p - from, !word))
        return false;
    d->caretAt(story->id, from);
    return true;
}

// Counterpart of deleteBackward: the end of the range is looked up to the right, and the caret
// stays where it is.
bool TextEditor::deleteForward(bool word)
{
    if (!canEdit())
        return false;
    if (d->cellRange().table != core::kNoId || hasTextRange())
        return deleteSelection();
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Story* story = d->currentStoryRecord(*doc);
    if (!story)
        return false;
    const int length = story->length();
    const int p = std::clamp(d->textRange().cursor, 0, length);
    const text::LayoutSnapshot layout = d->layout();
    // Capped at the story's end, so with the caret at length 10 the fallback of 11 becomes 10 and
    // the check below returns false.
    const int to = std::min(length,
        layout.isNull()
            ? p + 1
            : text::moveCaret(layout, { story->id, p }, word ? CaretMove::wordRight : CaretMove::charRight, -1.0, false)
                  .position.index);
    if (p >= to)
        return false;
    model::Document* target = d->document();
    if (word)
        target->endTyping();
    if (!target->deleteText(story->id, p, to - p, !word))
        return false;
    d->caretAt(story->id, p);
    return true;
}

// For selected cells it empties their text but keeps the cells and the selection. For a text range
// it removes the text and puts the caret at the lower end.
bool TextEditor::deleteSelection()
{
    if (!canEdit())
        return false;
    model::Document* target = d->document();
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Selection::CellRange cells = d->cellRange();
    if (cells.table != core::kNoId) {
        const model::Table* table = doc->table(cells.table);
        if (!table)
            return false;
        const int columns = int(table->columnWidths.size());
        // All cells are cleared as one named step, so a single undo brings them back.
        return runAsStep(*target, tr("Clear Cells"), [&] {
            for (int row = cells.row0; row <= cells.row1; ++row) {
                for (int column = cells.col0; column <= cells.col1; ++column) {
                    // Stories and lengths are read from the snapshot taken before the step, which
                    // the deletions don't alter. A position beyond the cell list yields a default
                    // cell, and cells without text are skipped.
                    const model::Story* text = doc->story(table->cells.value(row * columns + column).story);
                    if (text && text->length() > 0)
                        target->deleteText(text->id, 0, text->length(), false);
                }
            }
            return true;
        });
    }
    const model::Story* story = d->currentStoryRecord(*doc);
    const auto [lower, upper] = d->ordered();
    if (!story || lower == upper)
        return false;
    // Closes the typing step, so that removing a selection can be undone apart from the typing
    // before it.
    target->endTyping();
    if (!target->deleteText(story->id, lower, upper - lower, false))
        return false;
    d->caretAt(story->id, lower);
    return true;
}

// Selects the whole story at the caret, not the document. With cells selected, that is the story
// of the first cell.
void TextEditor::selectAll()
{
    if (d->cellRange().table != core::kNoId)
        d->cellsToText();
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Story* story = d->currentStoryRecord(*doc);
    if (!story)
        return;
    d->document()->endTyping();
    d->desiredX = -1.0;
    d->select(story->id, 0, story->length());
    d->repaint();
}

// ---- The clipboard ----

bool TextEditor::copy()
{
    if (!hasSelection() || !d->document())
        return false;
    QMimeData* data = services::clipboard::copySelection(*d->document(), *d->selection(), {});
    if (!data)
        return false;
    // The clipboard takes ownership of the data, so it isn't freed here.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

// Needs a selection and a view that isn't read-only. If the service returns no data, the system
// clipboard keeps what it had.
bool TextEditor::cut()
{
    if (!hasSelection() || d->view->isReadOnly())
        return false;
    model::Document* target = d->document();
    target->endTyping();
    QMimeData* data = services::clipboard::cutSelection(*target, *d->selection(), {});
    if (!data)
        return false;
    QGuiApplication::clipboard()->setMimeData(data);
    d->ensureCaretVisible();
    d->repaint();
    return true;
}

bool TextEditor::canPaste() const
{
    if (!canEdit())
        return false;
    const int kind = systemClipboardKind();
    if (kind == services::clipboard::kProbeNothing)
        return false;
    // Copied objects can't be pasted over selected cells, though they can at a text caret. Other
    // content passes in both cases.
    return !(kind == services::clipboard::kProbeObjects && d->cellRange().table != core::kNoId);
}

bool TextEditor::paste(bool plainText)
{
    return pasteMimeData(QGuiApplication::clipboard()->mimeData(), plainText);
}

// Pastes the given data and reports a refusal as a hint when the service supplies a message. Null
// data, as from an unavailable clipboard, returns false.
bool TextEditor::pasteMimeData(const QMimeData* data, bool plainText)
{
    if (!data || !canEdit())
        return false;
    model::Document* target = d->document();
    target->endTyping();
    // Remembered before the paste, which may change the selection.
    const model::Selection::CellRange cells = d->cellRange();
    const services::PasteResult result = services::clipboard::paste(*target, *d->selection(), data,
        plainText ? services::PasteMode::WithoutFormatting : services::PasteMode::Normal, services::PasteTarget {});
    if (!result.ok) {
        if (!result.message.isEmpty())
            d->view->showHint(result.message);
        return false;
    }
    if (cells.table != core::kNoId) {
        // If the paste dropped the cell selection and the table still exists, the same cells are
        // selected again, so a repeated paste goes to the same place.
        if (d->cellRange().table == core::kNoId && d->snapshot()->table(cells.table))
            d->selection()->setCells(cells.table, cells.row0, cells.col0, cells.row1, cells.col1);
    } else if (result.story != core::kNoId) {
        // Both ends are equal, which leaves a caret behind the pasted text: position 12 with
        // length 5 puts it at 17.
        d->select(result.story, result.position + result.length, result.position + result.length);
    }
    d->desiredX = -1.0;
    d->ensureCaretVisible();
    d->repaint();
    return true;
}

} // namespace qv::ui

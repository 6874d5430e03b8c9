/*
 * Places the caret, text ranges and cell ranges, reports where they are, and answers the input
 * method. The ranges themselves live in the view's Selection; the private part adds what it does
 * not hold, such as the display page, the side of a line break and the corners of a cell range. A
 * placement typically ends the typing step, sets that extra state and then changes the Selection,
 * whose signal leads to onSelectionChanged(), which updates UiState, repaints and emits changed().
 * Document data is read from snapshots, so code that edits has to fetch a new one before relying
 * on lengths again.
 */
#include "ui/canvas/text/TextEditor_p.h"

#include "model/Table.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/session/OpenDocument.h"
#include "text/query/CaretGeometry.h"
#include "ui/canvas/text/TabsRuler.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"

#include <QInputMethodEvent>

#include <algorithm>

namespace qv::ui {

namespace {

// TextEditor::of() finds the editor by this name, so the constructor has to set the same one.
constexpr const char* kEditorObjectName = "canvasTextEditor";
/// The caret is scrolled into view with this much room around it, points and pixels.
constexpr double kCaretRoomPt = 4;
constexpr double kCaretMarginPx = 12;
/// The input method sees at most this many characters around the caret: a paragraph may be a
/// whole book long, and input methods copy what they are given on every keystroke.
constexpr int kSurroundingTextLength = 1000;

/// Where the text an input method sees starts and ends in a paragraph of `length` characters:
/// up to kSurroundingTextLength around `cursor`, never splitting a surrogate pair.
std::pair<int, int> surroundingWindow(const model::Story& story, int paragraphStart, int length, int cursor)
{
    const int half = kSurroundingTextLength / 2;
    // Half of the window lies before the cursor. Near the paragraph's start that half is cut: with
    // the cursor at 100 the window runs from 0 to 1000.
    int from = std::max(paragraphStart, cursor - half);
    int to = std::min(paragraphStart + length, from + kSurroundingTextLength);
    // Near the paragraph's end the window is moved back to keep its size: in 3000 characters with
    // the cursor at 2900 it first runs from 2400 to 3000, and this line makes it start at 2000.
    from = std::max(paragraphStart, std::min(from, to - kSurroundingTextLength));
    if (from > paragraphStart && story.charAt(from).isLowSurrogate())
        ++from;
    if (to < paragraphStart + length && story.charAt(to - 1).isHighSurrogate())
        --to;
    // Trimming both ends may make them cross in a very short window; the end is then raised to the
    // start, so the length is not negative.
    return { from, std::max(from, to) };
}

} // namespace

// ---- Private: what the operations read ----

TextEditor::Private::Private(TextEditor* editor, CanvasView* canvas)
    : q(editor)
    , view(canvas)
{ }

// This and the accessors below ask the view each time instead of keeping a pointer, because the
// view can be bound to another document.
model::Document* TextEditor::Private::document() const
{
    return view->document();
}

model::Selection* TextEditor::Private::selection() const
{
    return view->selection();
}

std::shared_ptr<const model::DocumentData> TextEditor::Private::snapshot() const
{
    return view->snapshot();
}

text::LayoutSnapshot TextEditor::Private::layout() const
{
    return view->layoutSnapshot();
}

services::Preferences* TextEditor::Private::preferences() const
{
    return view->preferences();
}

// Without a selection this gives a default range, so callers test the story id and not a pointer.
model::Selection::TextRange TextEditor::Private::textRange() const
{
    const model::Selection* s = selection();
    return s ? s->text() : model::Selection::TextRange {};
}

model::Selection::CellRange TextEditor::Private::cellRange() const
{
    const model::Selection* s = selection();
    return s ? s->cells() : model::Selection::CellRange {};
}

// The record belongs to `doc`: the caller has to hold that snapshot for as long as it uses the
// pointer.
const model::Story* TextEditor::Private::currentStoryRecord(const model::DocumentData& doc) const
{
    const model::Selection::TextRange range = textRange();
    return range.story != core::kNoId ? doc.story(range.story) : nullptr;
}

// The cursor may stand before the anchor after a backward selection: anchor 8 and cursor 3 give 3
// and 8.
std::pair<int, int> TextEditor::Private::ordered() const
{
    const model::Selection::TextRange range = textRange();
    return { std::min(range.anchor, range.cursor), std::max(range.anchor, range.cursor) };
}

// ---- Private: binding and selection changes ----

void TextEditor::Private::bindDocument()
{
    // Drops the connection to the former document's selection, then the state below that referred
    // to its ids and positions.
    for (const QMetaObject::Connection& connection : std::as_const(connections))
        QObject::disconnect(connection);
    connections.clear();
    desiredX = -1.0;
    upstream = false;
    displayPage = core::kNoId;
    preeditText.clear();
    forgetCells();
    if (model::Selection* s = selection())
        connections.append(QObject::connect(s, &model::Selection::selectionChanged, q, [this] { onSelectionChanged(); }));
    // Called by hand because binding need not change the new selection: UiState and the listeners
    // of changed() still have to learn what it holds.
    onSelectionChanged();
}

void TextEditor::Private::onSelectionChanged()
{
    const model::Selection::TextRange range = textRange();
    const model::Selection::CellRange cells = cellRange();
    // UiState gets the range in ascending order, or an empty one once no text is being edited.
    if (UiState* ui = view->uiState()) {
        if (range.story != core::kNoId)
            ui->setTextEditing(range.story, std::min(range.anchor, range.cursor), std::max(range.anchor, range.cursor));
        else
            ui->setTextEditing(core::kNoId, 0, 0);
    }
    // The remembered corners matter just while cells are selected; kept any longer, they would
    // describe a range that is gone.
    if (cells.table == core::kNoId)
        forgetCells();
    // The display page and the composition survive a move from text to cells or back; they are
    // dropped when both kinds of range are gone.
    if (range.story == core::kNoId && cells.table == core::kNoId) {
        displayPage = core::kNoId;
        preeditText.clear();
    }
    // A change made by a panel, a dialog or a search brings the caret into view.
    if (range.story != core::kNoId && !view->hasFocus())
        ensureCaretVisible();
    repaint();
    // Emitted last, when UiState and the private state are up to date, since listeners such as the
    // tabs ruler read the editor straight away.
    Q_EMIT q->changed();
}

// ---- Private: placement helpers ----

void TextEditor::Private::select(core::Id story, int anchor, int cursor)
{
    model::Selection* s = selection();
    const std::shared_ptr<const model::DocumentData> doc = snapshot();
    const model::Story* record = doc->story(story);
    if (!s || !record)
        return;
    const int length = record->length();
    // Positions outside the story are brought to its ends: in 10 characters a cursor at 25 becomes
    // 10. An unknown story has left the selection untouched above.
    s->setText(story, std::clamp(anchor, 0, length), std::clamp(cursor, 0, length));
}

// Does not end the typing step; a caller for whom this is a new place does so first, as
// leaveAnchoredFrame() does.
void TextEditor::Private::caretAt(core::Id story, int pos)
{
    desiredX = -1.0;
    upstream = false;
    select(story, pos, pos);
    ensureCaretVisible();
    repaint();
}

text::CaretGeometry TextEditor::Private::locateCaret(const text::LayoutSnapshot& layoutSnapshot) const
{
    const model::Selection::TextRange range = textRange();
    if (range.story == core::kNoId || layoutSnapshot.isNull())
        return {};
    // The last result is kept because painting, scrolling and the ruler ask for the same caret
    // again and again. The condition has to cover each input of text::locate(), else a stale caret
    // would be returned.
    CaretMemo& memo = caretMemo;
    // The memo holds its layout weakly: it does not keep an old layout alive, and once that layout
    // is gone the lock gives null and the caret is located anew.
    if (memo.layout.lock() != layoutSnapshot.data() || memo.range != range || memo.upstream != upstream
        || memo.displayPage != displayPage) {
        memo = { layoutSnapshot.data(), range, upstream, displayPage,
            text::locate(layoutSnapshot, text::TextPosition { range.story, range.cursor }, upstream, displayPage) };
    }
    return memo.geometry;
}

int TextEditor::Private::viewSpreadOf(const text::CaretGeometry& caret) const
{
    if (!caret.found)
        return -1;
    // A caret on a master is found by the master's id with spread -1, any other by its spread. The
    // result is negative when the view has no entry for it, as it is for a caret not found.
    return view->viewSpreadIndex(render::SpreadRef { caret.master != core::kNoId ? -1 : caret.spread, caret.master });
}

void TextEditor::Private::ensureCaretVisible()
{
    const text::CaretGeometry caret = locateCaret(layout());
    const int entry = viewSpreadOf(caret);
    if (entry < 0)
        return;
    // The two margins differ in scale: the one in points is added to the caret's bounds and grows
    // with the zoom, the one in pixels is passed on as it is.
    view->ensureVisible(entry, caret.bounds.adjusted(-kCaretRoomPt, -kCaretRoomPt, kCaretRoomPt, kCaretRoomPt),
        kCaretMarginPx);
}

void TextEditor::Private::repaint() const
{
    view->update();
}

void TextEditor::Private::forgetCells()
{
    cellAnchorTable = core::kNoId;
    anchorRow = anchorColumn = focusRow = focusColumn = 0;
}

void TextEditor::Private::setCellRange(core::Id table, int row0, int col0, int row1, int col1)
{
    model::Selection* s = selection();
    const std::shared_ptr<const model::DocumentData> doc = snapshot();
    const model::Table* record = doc->table(table);
    // A table without rows or columns has no valid last index, and std::clamp needs an upper bound
    // that is not below the lower one.
    if (!s || !record || record->rows.isEmpty() || record->columnWidths.isEmpty())
        return;
    const int lastRow = int(record->rows.size()) - 1;
    const int lastColumn = int(record->columnWidths.size()) - 1;
    row0 = std::clamp(row0, 0, lastRow);
    row1 = std::clamp(row1, 0, lastRow);
    col0 = std::clamp(col0, 0, lastColumn);
    col1 = std::clamp(col1, 0, lastColumn);
    // Copies, because expandCellRange() changes its arguments. If 0,0 to 1,1 is asked for and a
    // merged cell reaches column 2, the selection grows to 1,2 while the remembered focus corner
    // stays at 1,1.
    int r0 = row0;
    int c0 = col0;
    int r1 = row1;
    int c1 = col1;
    record->expandCellRange(r0, c0, r1, c1);
    if (model::Document* docObject = document())
        docObject->endTyping();
    s->setCells(table, r0, c0, r1, c1);
    // The corners as asked: Shift+arrows move the focus corner from here, whatever the merges grew.
    cellAnchorTable = table;
    anchorRow = row0;
    anchorColumn = col0;
    focusRow = row1;
    focusColumn = col1;
    repaint();
}

void TextEditor::Private::enterCell(core::Id table, int row, int column, bool selectAll, bool atEnd)
{
    const std::shared_ptr<const model::DocumentData> doc = snapshot();
    const model::Table* record = doc->table(table);
    if (!record)
        return;
    const int columns = int(record->columnWidths.size());
    if (row < 0 || column < 0 || row >= record->rows.size() || column >= columns)
        return;
    // A cell hidden under a merge has no text of its own to enter, so the cell that covers it is
    // taken.
    const auto [coverRow, coverColumn] = record->coveringCell(row, column);
    // Cells are stored row by row: with 4 columns, row 2 and column 1 give index 9. An index past
    // the end yields a default cell, and the story lookup below then fails.
    const core::Id story = record->cells.value(coverRow * columns + coverColumn).story;
    const model::Story* text = doc->story(story);
    if (!text)
        return;
    if (model::Document* docObject = document())
        docObject->endTyping();
    // The display page is left alone, so moving from cell to cell stays on the page where the
    // table is being edited.
    desiredX = -1.0;
    upstream = false;
    const int length = text->length();
    if (selectAll)
        select(story, 0, length);
    else
        select(story, atEnd ? length : 0, atEnd ? length : 0);
    ensureCaretVisible();
    repaint();
}

void TextEditor::Private::enterCellOfStory(const model::DocumentData& doc, core::Id story, bool selectAll, bool atEnd)
{
    const model::Story* text = doc.story(story);
    if (!text || text->kind != model::StoryKind::cell)
        return;
    const model::Table* table = doc.table(text->owner);
    int row = -1;
    int column = -1;
    // The table is reached through the cell story's owner, and asked which cell holds the story; a
    // story of another kind has been turned away above.
    if (table && table->cellOfStory(story, &row, &column))
        enterCell(table->id, row, column, selectAll, atEnd);
}

core::Id TextEditor::Private::frameOfCaret() const
{
    const std::shared_ptr<const model::DocumentData> doc = snapshot();
    text::TextPosition position;
    const model::Selection::TextRange range = textRange();
    const model::Selection::CellRange cells = cellRange();
    if (range.story != core::kNoId) {
        position = { range.story, range.cursor };
    } else if (const model::Table* table = doc->table(cells.table)) {
        const int columns = int(table->columnWidths.size());
        // With cells selected, the first cell of the range stands for the caret.
        position = { table->cells.value(cells.row0 * columns + cells.col0).story, 0 };
    }
    if (position.story == core::kNoId)
        return core::kNoId;
    const text::LayoutSnapshot layoutSnapshot = layout();
    // The layout knows best which of several linked frames holds the position. If it names none,
    // the model decides below.
    if (!layoutSnapshot.isNull()) {
        const text::FrameKey key = text::frameOfPosition(layoutSnapshot, position, displayPage);
        if (key.frame != core::kNoId)
            return key.frame;
    }
    // A cell's story leads up to the story it stands in. Path text belongs to one object; for
    // other text the last frame is taken, and none if the story has no frames.
    const model::Story* root = doc->story(doc->rootStory(position.story));
    if (!root)
        return core::kNoId;
    if (root->kind == model::StoryKind::pathText)
        return root->owner;
    return root->frames.isEmpty() ? core::kNoId : root->frames.constLast();
}

// ---- Construction and state ----

TextEditor::TextEditor(CanvasView* view)
    : QObject(view)
    , d(std::make_unique<Private>(this, view))
{
    setObjectName(QLatin1String(kEditorObjectName));
    connect(view, &CanvasView::documentBound, this, [this] { d->bindDocument(); });
    // Done by hand for a document the view may already have; the signal reports just later ones.
    d->bindDocument();
}

// Defined here, where Private is a complete type, as the unique_ptr to it needs for its
// destruction.
TextEditor::~TextEditor() = default;

TextEditor* TextEditor::of(const CanvasView* view)
{
    // The search stops at direct children, so an editor belonging to a widget nested deeper is not
    // returned by mistake.
    return view ? view->findChild<TextEditor*>(QLatin1String(kEditorObjectName), Qt::FindDirectChildrenOnly) : nullptr;
}

CanvasView* TextEditor::view() const
{
    return d->view;
}

bool TextEditor::isActive() const
{
    // Either kind of range makes the editor active: a caret in text or a range of cells.
    return d->selection() && (d->textRange().story != core::kNoId || d->cellRange().table != core::kNoId);
}

bool TextEditor::canEdit() const
{
    return d->document() && !d->view->isReadOnly() && isActive();
}

bool TextEditor::hasTextRange() const
{
    const model::Selection::TextRange range = d->textRange();
    // A bare caret, with anchor and cursor equal, is not a range; hasSelection() counts a cell
    // range of any size.
    return range.story != core::kNoId && range.anchor != range.cursor;
}

bool TextEditor::hasSelection() const
{
    return hasTextRange() || d->cellRange().table != core::kNoId;
}

core::Id TextEditor::currentStory() const
{
    return d->textRange().story;
}

int TextEditor::cursorPosition() const
{
    return d->textRange().cursor;
}

int TextEditor::anchorPosition() const
{
    return d->textRange().anchor;
}

QString TextEditor::preeditText() const
{
    return d->preeditText;
}

text::CaretGeometry TextEditor::caretGeometry() const
{
    return d->locateCaret(d->layout());
}

QRectF TextEditor::caretRect() const
{
    const text::CaretGeometry caret = d->locateCaret(d->layout());
    const int entry = d->viewSpreadOf(caret);
    if (entry < 0)
        return {};
    QRectF rect = d->view->spreadRectToView(entry, caret.bounds);
    // A caret without width would give an empty rectangle. It is widened about its centre: at x 50
    // it covers 49.5 to 50.5.
    if (rect.width() < 1) {
        const double centre = rect.center().x();
        rect.setLeft(centre - 0.5);
        rect.setRight(centre + 0.5);
    }
    return rect;
}

// ---- Placement ----

bool TextEditor::setTextSelection(core::Id story, int anchor, int cursor)
{
    model::Selection* s = d->selection();
    if (!s || !d->snapshot()->story(story))
        return false;
    // These are set before select(), because the signal it causes may already locate the caret,
    // which depends on the display page and the side.
    d->displayPage = core::kNoId;
    d->desiredX = -1.0;
    d->upstream = false;
    d->document()->endTyping();
    d->select(story, anchor, cursor);
    d->ensureCaretVisible();
    d->repaint();
    return s->text().story != core::kNoId;
}

bool TextEditor::placeCaret(core::Id object, core::Id page, const QPointF* point)
{
    model::Selection* s = d->selection();
    if (!s)
        return false;
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::PageObject* frame = doc->object(object);
    if (!frame)
        return false;
    // An object that is not a text frame can still carry text along its path.
    core::Id story = frame->kind == model::ObjectKind::textFrame ? frame->story : frame->textPath.story;
    const model::Story* text = doc->story(story);
    if (!text)
        return false;
    // No id stands for the frame's own page; another page is recorded when the frame is shown
    // there, so the caret is located on that one.
    d->displayPage = page == frame->page ? core::kNoId : page;
    d->desiredX = -1.0;
    d->upstream = false;

    int pos = 0;
    const text::LayoutSnapshot layout = d->layout();
    if (!layout.isNull()) {
        int start = 0;
        int end = 0;
        const text::FrameKey key { object, d->displayPage };
        text::frameTextRange(layout, key, start, end);
        // Without a usable point the caret goes to the start of this frame's text, which in a
        // linked frame is not the start of the story. The start comes from the layout and the
        // length from the document, hence the clamp.
        pos = std::clamp(start, 0, text->length());
        if (point) {
            const model::PagePlacement placement
                = doc->pagePlacement(d->displayPage != core::kNoId ? d->displayPage : frame->page);
            text::HitResult hit;
            if (placement.master != core::kNoId) {
                // This test is not given a frame, so a hit in another frame of the master is
                // rejected afterwards. The test for a spread gets the key instead.
                hit = text::hitTestMaster(layout, placement.master, *point);
                if (hit.frame.frame != object)
                    hit.found = false;
            } else if (placement.spread >= 0) {
                hit = text::hitTest(layout, placement.spread, *point, key);
            }
            if (hit.found && doc->story(hit.story)) {
                // The hit may name a story other than the frame's own, and the caret then goes
                // into that story.
                story = hit.story;
                pos = hit.index;
            }
        }
    }
    d->document()->endTyping();
    d->select(story, pos, pos);
    d->repaint();
    return s->text().story != core::kNoId;
}

void TextEditor::setCaret(int pos, bool extend, bool upstreamFlag)
{
    const model::Selection::TextRange range = d->textRange();
    if (range.story == core::kNoId)
        return;
    d->document()->endTyping();
    d->desiredX = -1.0;
    // At a line break one position is both the end of a line and the start of the next; the flag
    // keeps the caret on the earlier line.
    d->upstream = upstreamFlag;
    // Extending keeps the anchor: with anchor 5 and position 9 the range is 5 to 9, otherwise both
    // ends become 9.
    d->select(range.story, extend ? range.anchor : pos, pos);
    d->ensureCaretVisible();
    d->repaint();
}

void TextEditor::setDisplayPage(core::Id page)
{
    // Just stored, with no repaint or signal. The caret memo includes the page, so the next
    // request locates the caret anew.
    d->displayPage = page;
}

core::Id TextEditor::displayPage() const
{
    return d->displayPage;
}

void TextEditor::setCellRange(core::Id table, int row0, int col0, int row1, int col1)
{
    d->setCellRange(table, row0, col0, row1, col1);
}

void TextEditor::selectWord(int pos)
{
    const model::Selection::TextRange range = d->textRange();
    const text::LayoutSnapshot layout = d->layout();
    // Word boundaries are read from the layout, so without one the selection stays as it is.
    if (range.story == core::kNoId || layout.isNull())
        return;
    const auto [start, end] = text::wordRange(layout, text::TextPosition { range.story, pos });
    d->document()->endTyping();
    d->select(range.story, start, end);
    d->repaint();
}

void TextEditor::selectLine(int pos)
{
    const model::Selection::TextRange range = d->textRange();
    const text::LayoutSnapshot layout = d->layout();
    if (range.story == core::kNoId || layout.isNull())
        return;
    // The line is looked up with the side the caret has now; setting `upstream` any earlier could
    // select the line before.
    const auto [start, end] = text::lineRange(layout, text::TextPosition { range.story, pos }, d->upstream);
    d->document()->endTyping();
    // The cursor at the line's end stays on that line.
    d->upstream = true;
    d->select(range.story, start, end);
    d->repaint();
}

void TextEditor::selectParagraph(int pos)
{
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Story* story = d->currentStoryRecord(*doc);
    if (!story)
        return;
    const model::StoryParagraph paragraph = story->paragraph(story->paragraphAt(std::clamp(pos, 0, story->length())));
    d->document()->endTyping();
    // The separator is selected too: a paragraph at 20 of length 10 gives 20 to 31, or 20 to 30
    // when no separator ends it.
    d->select(story->id, paragraph.start, paragraph.start + paragraph.length + (paragraph.endsWithSeparator ? 1 : 0));
    d->repaint();
}

void TextEditor::endEditing(bool selectFrame)
{
    if (!isActive())
        return;
    // Found before the selection is cleared, since frameOfCaret() reads it.
    const core::Id frame = selectFrame ? d->frameOfCaret() : core::kNoId;
    d->document()->endTyping();
    model::Selection* s = d->selection();
    s->clear();
    // Fetched after the typing step has ended and the selection is cleared, so the frame is
    // checked against the current document.
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    if (frame != core::kNoId && doc->object(frame))
        s->setObjects({ doc->topLevelObject(frame) });
    d->repaint();
}

bool TextEditor::leaveAnchoredFrame()
{
    const model::Selection::TextRange range = d->textRange();
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Story* story = d->currentStoryRecord(*doc);
    if (!story || story->kind != model::StoryKind::main || story->frames.isEmpty())
        return false;
    const model::PageObject* first = doc->object(story->frames.constFirst());
    text::TextPosition out;
    // Applies just to a main story whose first frame is anchored in another story and which has a
    // position to leave to; otherwise false is returned and nothing has changed.
    if (!first || first->anchorStory == core::kNoId || !exitPosition(*doc, range.story, true, out))
        return false;
    d->document()->endTyping();
    d->caretAt(out.story, out.index);
    return true;
}

// ---- Input method ----

void TextEditor::inputMethodEvent(QInputMethodEvent* event)
{
    if (!canEdit()) {
        event->ignore();
        return;
    }
    const QString commit = event->commitString();
    // An event can commit text, ask for a replacement, or merely update the composition; in the
    // last case this block is skipped and the document is not touched.
    if (!commit.isEmpty() || event->replacementLength() > 0) {
        d->preeditText.clear();
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            // The input method rewrites text before or after the caret (a dead key's accent, a
            // corrected word): that range, reckoned from the caret once a range is gone, is
            // replaced, else its text would stay beside the new one.
            if (d->cellRange().table != core::kNoId)
                d->cellsToText();
            // Taken after cellsToText(), which may have changed what the current story is.
            const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
            const model::Story* story = d->currentStoryRecord(*doc);
            if (story) {
                const auto [lower, upper] = d->ordered();
                // A selected range is removed first. Its lower end stays valid afterwards because
                // the text before it does not move.
                if (upper > lower)
                    d->typeOver(lower, upper, QString());
                // Read from a fresh snapshot, as the removal may have shortened the story. `story`
                // still points into the older one, which `doc` keeps alive.
                const int length = d->snapshot()->story(story->id)->length();
                // With the caret at 10, a start of -1 and a length of 1 replace the characters
                // from 9 to 10; the committed text then goes in at 9.
                const int start = std::clamp(lower + event->replacementStart(), 0, length);
                const int end = std::clamp(start + std::max(0, event->replacementLength()), start, length);
                // A removal ending at the caret, then an insertion there: both join the typing step.
                if (end > start)
                    d->typeOver(start, end, QString());
                if (!commit.isEmpty())
                    d->typeOver(start, start, commit);
            }
        } else {
            insertText(commit);
        }
    }
    // Set after the commit, because one event can finish a composition and begin the next. An
    // empty string ends the display of the old one.
    d->preeditText = event->preeditString();
    event->accept();
    d->repaint();
}

QVariant TextEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const model::Selection::TextRange range = d->textRange();
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Story* story = d->currentStoryRecord(*doc);
    if (!story)
        return {};
    const int cursor = std::clamp(range.cursor, 0, story->length());
    const model::StoryParagraph paragraph = story->paragraph(story->paragraphAt(cursor));
    // Cursor, anchor and surrounding text all have to use this same window, since the input method
    // reads the positions as offsets into the text.
    const auto [from, to] = surroundingWindow(*story, paragraph.start, paragraph.length, cursor);
    switch (query) {
    case Qt::ImCursorRectangle: {
        const QRectF caret = caretRect();
        return caret.isNull() ? QVariant() : QVariant(caret.toAlignedRect());
    }
    case Qt::ImCursorPosition:
        // Relative to the window: a cursor at 2900 in a window from 2000 is reported as 900.
        return std::clamp(cursor, from, to) - from;
    case Qt::ImSurroundingText:
        return story->text(from, to - from);
    case Qt::ImCurrentSelection:
        // The selected text is given whole, not cut to the window.
        return hasTextRange() ? story->text(std::min(range.anchor, range.cursor), std::abs(range.anchor - range.cursor))
                              : QString();
    case Qt::ImAnchorPosition:
        // An anchor in another paragraph lies outside the window and is reported at its nearer
        // edge.
        return std::clamp(range.anchor, from, to) - from;
    default:
        return {};
    }
}

// ---- Tabs ruler switch ----

bool TextEditor::isTabsRulerShown() const
{
    return d->tabsRulerShown;
}

void TextEditor::setTabsRulerShown(bool shown)
{
    // Set before the refresh below, which asks isTabsRulerShown() to decide between showing and
    // hiding.
    d->tabsRulerShown = shown;
    // Made once, on the first switch-on; switching off hides the ruler but keeps it, along with
    // its connection.
    if (shown && !d->tabsRuler) {
        d->tabsRuler = new TabsRuler(d->view, this);
        // The ruler follows the caret and the typing format.
        connect(this, &TextEditor::changed, d->tabsRuler, &TabsRuler::refresh);
    }
    if (d->tabsRuler)
        d->tabsRuler->refresh();
    Q_EMIT changed();
}

TabsRuler* TextEditor::tabsRuler() const
{
    // Null until the ruler has been switched on for the first time.
    return d->tabsRuler;
}

} // namespace qv::ui

/*
 * Turns key presses into caret moves, steps between table cells, edits and scrolling. keyPress
 * picks the command: arrows, Home and End go to moveCaret, which moves a text caret or range
 * itself and passes a cell selection on to moveCells, while Tab inside a table goes to
 * moveToAdjacentCell. Where a caret leaves or enters a cell, footnote or anchored frame,
 * exitPosition and the cell-finding helpers read a document snapshot and name the story and index
 * to land on. wantsKey repeats the key decisions without acting on them, so a key added to
 * keyPress has to be considered there too.
 */
#include "ui/canvas/text/TextEditor_p.h"

#include "model/Table.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "ui/canvas/view/CanvasView.h"

#include <QAction>
#include <QKeyEvent>

#include <algorithm>

namespace qv::ui {

namespace {

/// How far Shift+Tab and Tab climb out of or into nested tables at most.
constexpr int kMaxTableNesting = 16;
/// Page Up and Page Down scroll by this part of the view's height.
constexpr double kPageScrollFraction = 0.8;
// The Unicode line separator: Shift+Return inserts it to start a new line within the same
// paragraph.
constexpr char16_t kForcedLineBreak = u'\u2028';

/// The modifiers a key is read with. AltGr comes as Ctrl+Alt on Windows, but under xcb and
/// Wayland with no modifier or as the group switch: the group switch is no command modifier, so
/// the characters AltGr types ("@", "€" on a German keyboard) are typed.
Qt::KeyboardModifiers commandModifiers(const QKeyEvent* event)
{
    return event->modifiers() & ~Qt::GroupSwitchModifier;
}

// Only the first character is tested. Control characters, such as the "\r" that comes with Return,
// are not printable and fail; "€" passes.
bool typesText(const QKeyEvent* event)
{
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

/// Some action of `view`'s window is bound to the key pressed: Ctrl+Alt with a character is then
/// that command ("Ctrl+Alt+9"), not the character AltGr types where it arrives as Ctrl+Alt.
bool windowShortcutClaims(const QWidget* view, const QKeyEvent* event)
{
    // These two bits tell how the key was reached, not which command is meant. Left in, they would
    // make the comparison fail with a shortcut that is stored without them.
    const Qt::KeyboardModifiers ignored = Qt::KeypadModifier | Qt::GroupSwitchModifier;
    const QKeySequence pressed(QKeyCombination(event->modifiers() & ~ignored, Qt::Key(event->key())));
    const QList<QAction*> actions = view->window()->findChildren<QAction*>();
    // Whole sequences are compared, so the first key of a two-step shortcut does not match.
    // Whether an action is enabled is not looked at: a disabled one claims its key as well.
    return std::any_of(actions.cbegin(), actions.cend(),
        [&pressed](const QAction* action) { return action->shortcuts().contains(pressed); });
}

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// Moves not listed here count as backward. The answer decides which end of a range a caret
// collapses to, on which side it leaves a story and which cell it enters, so a new forward move
// has to be listed.
bool forwardMove(TextEditor::CaretMove move)
{
    using M = TextEditor::CaretMove;
    switch (move) {
    case M::charRight:
    case M::wordRight:
    case M::lineDown:
    case M::lineEnd:
    case M::paragraphDown:
    case M::storyEnd:
        return true;
    default:
        return false;
    }
}

/// Line start and end and story start and end never leave a story.
bool boundedMove(TextEditor::CaretMove move)
{
    using M = TextEditor::CaretMove;
    return move == M::lineStart || move == M::lineEnd || move == M::storyStart || move == M::storyEnd;
}

// The two moves that aim for a remembered x, so that a caret passing through a short line can come
// back to its old column.
bool lineMove(TextEditor::CaretMove move)
{
    return move == TextEditor::CaretMove::lineUp || move == TextEditor::CaretMove::lineDown;
}

/// Rows and columns a move turns a text or cell selection by.
std::pair<int, int> cellSteps(TextEditor::CaretMove move)
{
    if (move == TextEditor::CaretMove::lineUp)
        return { -1, 0 };
    if (move == TextEditor::CaretMove::lineDown)
        return { 1, 0 };
    // All moves but lineUp and lineDown step one column: wordRight gives { 0, 1 }, paragraphUp {
    // 0, -1 }.
    return { 0, forwardMove(move) ? 1 : -1 };
}

/// Cell, footnote and anchored-frame stories: a caret leaves them at their edges.
bool isNestedStory(const model::DocumentData& doc, const model::Story& story)
{
    if (story.kind == model::StoryKind::cell || story.kind == model::StoryKind::footnote)
        return true;
    // The first frame speaks for the whole story: without frames, or with a first frame that is
    // not anchored, a main story keeps its caret.
    if (story.kind != model::StoryKind::main || story.frames.isEmpty())
        return false;
    const model::PageObject* first = doc.object(story.frames.constFirst());
    return first && first->anchorStory != core::kNoId;
}

/// The story of the cell at row-major index `i`, when it is not covered and its story exists.
core::Id cellStoryAt(const model::DocumentData& doc, const model::Table& table, int i)
{
    if (i < 0 || i >= table.cells.size())
        return core::kNoId;
    const model::TableCell& cell = table.cells.at(i);
    // A negative coveredByRow means that no spanning cell lies over this one. Covered cells keep
    // their index in the table, so callers skip them by trying the next index.
    return cell.coveredByRow < 0 && doc.story(cell.story) ? cell.story : core::kNoId;
}

} // namespace

// Finds the place just outside a nested story: the neighbouring cell if there is one, otherwise
// beside the anchor in the story that holds it. `out` is written only when the result is true.
bool exitPosition(const model::DocumentData& doc, core::Id storyId, bool forward, text::TextPosition& out)
{
    const model::Story* story = doc.story(storyId);
    if (!story)
        return false;
    // An anchor takes up one character of the holding story. For an anchor at 7, forward lands on
    // 8, behind it, and backward on 7, before it.
    const auto around = [&](core::Id holder, model::AnchorKind kind, core::Id id) {
        const model::Story* holding = doc.story(holder);
        const int at = holding ? holding->anchorPosition(kind, id) : -1;
        if (at < 0)
            return false;
        out = { holder, forward ? at + 1 : at };
        return true;
    };
    switch (story->kind) {
    case model::StoryKind::footnote:
        return around(story->owner, model::AnchorKind::footnote, storyId);
    case model::StoryKind::cell: {
        const model::Table* table = doc.table(story->owner);
        int row = -1;
        int column = -1;
        if (!table || !table->cellOfStory(storyId, &row, &column))
            return false;
        const int columns = int(table->columnWidths.size());
        // Cells lie row by row, so stepping the index also crosses row ends. With 3 columns, row 1
        // and column 2 is index 5: forward tries 6, the first cell of row 2, and backward tries 4.
        for (int i = row * columns + column + (forward ? 1 : -1); i >= 0 && i < table->cells.size(); i += forward ? 1 : -1) {
            if (const core::Id next = cellStoryAt(doc, *table, i)) {
                // A caret going forward enters at the start of the next cell, one going backward
                // at the end of the previous cell.
                out = { next, forward ? 0 : doc.story(next)->length() };
                return true;
            }
        }
        // No usable cell is left in this direction: the caret leaves the whole table.
        return around(table->story, model::AnchorKind::table, table->id);
    }
    case model::StoryKind::main: {
        const model::PageObject* first = story->frames.isEmpty() ? nullptr : doc.object(story->frames.constFirst());
        if (!first || first->anchorStory == core::kNoId)
            return false;
        // The anchor is looked up by the first frame's id, not by the id of the story.
        return around(first->anchorStory, model::AnchorKind::inlineObject, first->id);
    }
    case model::StoryKind::pathText:
        return false;
    }
    return false;
}

// Scans inwards from the chosen end until a cell can take a caret. With 4 cells of which the last
// is covered, the last usable one is index 2. An empty table gives kNoId.
core::Id edgeCellStory(const model::DocumentData& doc, const model::Table& table, bool first)
{
    const int count = int(table.cells.size());
    for (int n = 0; n < count; ++n) {
        if (const core::Id story = cellStoryAt(doc, table, first ? n : count - 1 - n))
            return story;
    }
    return core::kNoId;
}

// Follows the last table in a cell to its last cell, and so on inwards; a cell without tables is
// returned as it is. Shift+Tab needs this to undo Tab, which visits a cell first and the tables in
// it afterwards.
core::Id lastNestedCell(const model::DocumentData& doc, core::Id cellStory)
{
    core::Id current = cellStory;
    for (int depth = 0; depth < kMaxTableNesting; ++depth) {
        const QList<core::Id> tables = doc.storyTables(current);
        const model::Table* table = tables.isEmpty() ? nullptr : doc.table(tables.constLast());
        const core::Id last = table ? edgeCellStory(doc, *table, false) : core::kNoId;
        // A table with no usable cell ends the descent at the cell that holds it.
        if (last == core::kNoId)
            break;
        current = last;
    }
    return current;
}

// ---- Private: cells ----

void TextEditor::Private::moveCells(CaretMove move, bool extend)
{
    const model::Selection::CellRange cells = cellRange();
    // A cell range has ordered corners and does not tell which one stays fixed while extending.
    // These fields keep that; for a table they do not yet describe, the top-left cell becomes the
    // anchor and the bottom-right one the focus.
    if (cellAnchorTable != cells.table) {
        cellAnchorTable = cells.table;
        anchorRow = cells.row0;
        anchorColumn = cells.col0;
        focusRow = cells.row1;
        focusColumn = cells.col1;
    }
    if (extend) {
        const auto [rows, columns] = cellSteps(move);
        // Only the focus moves. With the anchor at row 1, column 1 and the focus at row 1, column
        // 2, extending left asks for the single cell at row 1, column 1.
        setCellRange(cells.table, anchorRow, anchorColumn, focusRow + rows, focusColumn + columns);
        return;
    }
    // Without extending, the cell selection gives way to one cell: the bottom-right one for a
    // forward move, the top-left one otherwise.
    if (forwardMove(move))
        enterCell(cells.table, cells.row1, cells.col1, false, false);
    else
        enterCell(cells.table, cells.row0, cells.col0, false, true);
}

// Goes to the next or previous cell for Tab and Shift+Tab, through nested tables too. The result
// is false only when no table is found for the selection; at an edge where nothing moves it is
// still true, so that the key counts as handled.
bool TextEditor::Private::moveToAdjacentCell(bool forward)
{
    const std::shared_ptr<const model::DocumentData> doc = snapshot();
    const model::Selection::CellRange cells = cellRange();
    const model::Table* table = nullptr;
    int row0 = 0;
    int col0 = 0;
    int row1 = 0;
    int col1 = 0;
    core::Id caretCell = core::kNoId;
    if (cells.table != core::kNoId) {
        table = doc->table(cells.table);
        row0 = cells.row0;
        col0 = cells.col0;
        row1 = cells.row1;
        col1 = cells.col1;
    } else if (const model::Story* story = currentStoryRecord(*doc); story && story->kind == model::StoryKind::cell) {
        table = doc->table(story->owner);
        if (table && table->cellOfStory(story->id, &row0, &col0)) {
            const model::TableCell& cell = table->cells.at(row0 * int(table->columnWidths.size()) + col0);
            // The last row and column the cell covers: row 1 with a row span of 2 ends at row 2. A
            // span below 1 counts as 1.
            row1 = row0 + std::max(1, cell.rowSpan) - 1;
            col1 = col0 + std::max(1, cell.colSpan) - 1;
            // Set for a caret in a cell only: from a cell selection, Tab does not go into tables
            // inside the cells.
            caretCell = story->id;
        } else {
            table = nullptr;
        }
    }
    if (!table)
        return false;
    const auto selectWhole = [&](core::Id story) {
        enterCellOfStory(*doc, story, true, false);
        return true;
    };
    // Tab from a cell that holds tables goes into the first of them.
    if (forward && caretCell != core::kNoId) {
        const QList<core::Id> inner = doc->storyTables(caretCell);
        if (const model::Table* first = inner.isEmpty() ? nullptr : doc->table(inner.constFirst())) {
            if (const core::Id story = edgeCellStory(*doc, *first, true))
                return selectWhole(story);
        }
    }
    const int step = forward ? 1 : -1;
    int columns = int(table->columnWidths.size());
    // Forward searches on from the bottom-right corner, backward from the top-left one. With 3
    // columns, a cell at row 0, column 1 spanning two columns starts at index 2, so index 3 is
    // tried first.
    int i = forward ? row1 * columns + col1 : row0 * columns + col0;
    for (int outward = 0;; ++outward) {
        for (i += step; i >= 0 && i < table->cells.size(); i += step) {
            if (core::Id story = cellStoryAt(*doc, *table, i))
                return selectWhole(forward ? story : lastNestedCell(*doc, story));
        }
        // Out of this table: into its neighbour in the same cell, else into the cell holding it.
        const model::Story* holder = doc->story(table->story);
        // Only a table whose own story is a cell lies inside another table.
        const model::Table* outer = holder && holder->kind == model::StoryKind::cell ? doc->table(holder->owner) : nullptr;
        int row = -1;
        int column = -1;
        if (!outer || !outer->cellOfStory(holder->id, &row, &column)) {
            // Shift+Tab in the first cell of the outermost table stays where it is, and the key is
            // used up.
            if (!forward)
                return true;
            break;
        }
        const QList<core::Id> siblings = doc->storyTables(holder->id);
        const qsizetype at = siblings.indexOf(table->id);
        // With tables A, B and C in one cell, Tab past the end of B tries C and Shift+Tab before
        // its start tries A.
        const qsizetype next = at + step;
        if (at >= 0 && next >= 0 && next < siblings.size()) {
            if (const model::Table* sibling = doc->table(siblings.at(next))) {
                if (const core::Id story = edgeCellStory(*doc, *sibling, forward))
                    return selectWhole(forward ? story : lastNestedCell(*doc, story));
            }
        }
        // Going backward with no table before this one, the holding cell itself comes next, as Tab
        // goes from that cell into its first table.
        if (!forward)
            return selectWhole(holder->id);
        table = outer;
        columns = int(table->columnWidths.size());
        // The search goes on in the outer table from the holding cell; the loop's step moves off
        // it before the first cell is tried.
        i = row * columns + column;
        if (outward + 1 >= kMaxTableNesting)
            break;
    }
    // Tab past the last cell adds a body row above the footer rows.
    if (!view->isReadOnly()) {
        model::Document* target = document();
        // With 5 rows of which 1 is a footer row, the new row goes in at 4 and the footer moves
        // down to 5. `at` is then also the index of the new row to enter.
        const int at = int(table->rows.size()) - table->footerRows;
        const core::Id id = table->id;
        target->endTyping();
        if (target->insertRows(id, at, 1))
            enterCell(id, at, 0, true, false);
    }
    return true;
}

// ---- Caret moves ----

bool TextEditor::isInTable() const
{
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    // A cell range counts only if the snapshot still has its table; otherwise the story of the
    // caret decides.
    if (doc->table(d->cellRange().table))
        return true;
    const model::Story* story = d->currentStoryRecord(*doc);
    return story && story->kind == model::StoryKind::cell;
}

// The cases are tried in order: a cell selection, a range to collapse, a table to enter, and only
// then a move through the layout. That last one may find the caret at the edge of a nested story
// and take it outside or, when extending, turn the selection into cells.
void TextEditor::moveCaret(CaretMove move, bool extend)
{
    if (!d->selection())
        return;
    if (d->cellRange().table != core::kNoId) {
        d->moveCells(move, extend);
        return;
    }
    const std::shared_ptr<const model::DocumentData> doc = d->snapshot();
    const model::Story* story = d->currentStoryRecord(*doc);
    if (!story)
        return;
    d->document()->endTyping();
    const model::Selection::TextRange range = d->textRange();
    const bool collapsed = range.anchor == range.cursor;
    const bool charMove = move == CaretMove::charRight || move == CaretMove::charLeft;
    const bool forward = forwardMove(move);
    // Each path below ends with this. An x of -1.0 means that no column is remembered.
    const auto finish = [this](double keptX) {
        d->desiredX = keptX;
        d->ensureCaretVisible();
        d->repaint();
    };

    // A range collapses to the end it is moved towards, no further.
    if (!extend && !collapsed && charMove) {
        // With 4 to 9 selected, Right puts the caret at 9 and Left at 4, whichever end was the
        // cursor. Word and line moves do not stop here but go on from the cursor.
        const int to = forward ? std::max(range.anchor, range.cursor) : std::min(range.anchor, range.cursor);
        d->select(story->id, to, to);
        finish(-1.0);
        return;
    }
    // Crossing a table's anchor enters the table at its first or last cell.
    if (!extend && collapsed && charMove) {
        // The character the caret would pass: from 5 it is 5 going forward and 4 going backward.
        // At a story's edge there is none, which the range check below catches.
        const int crossed = forward ? range.cursor : range.cursor - 1;
        const std::optional<model::TextAnchor> anchor
            = crossed >= 0 && crossed < story->length() ? story->anchorAt(crossed) : std::nullopt;
        const model::Table* table
            = anchor && anchor->kind == model::AnchorKind::table ? doc->table(anchor->id) : nullptr;
        if (const core::Id cell = table ? edgeCellStory(*doc, *table, forward) : core::kNoId) {
            d->upstream = false;
            const int at = forward ? 0 : doc->story(cell)->length();
            d->select(cell, at, at);
            finish(-1.0);
            return;
        }
    }

    text::CaretMoveResult target;
    const text::LayoutSnapshot layout = d->layout();
    // Without a layout there are no lines or words to go by, so only the character and story moves
    // change the index.
    if (layout.isNull()) {
        int index = range.cursor;
        if (move == CaretMove::charRight)
            ++index;
        else if (move == CaretMove::charLeft)
            --index;
        else if (move == CaretMove::storyStart)
            index = 0;
        else if (move == CaretMove::storyEnd)
            index = story->length();
        // Clamping makes a step over the edge show as no move: in a story of length 10, Right at
        // 10 gives 11, then 10 again, and `moved` is false. Leaving a nested story depends on
        // that.
        index = std::clamp(index, 0, story->length());
        target = { { story->id, index }, false, -1.0, index != range.cursor };
    } else {
        target = text::moveCaret(layout, { story->id, range.cursor }, move, lineMove(move) ? d->desiredX : -1.0,
            d->upstream, d->displayPage);
    }
    const double keptX = lineMove(move) ? target.desiredX : -1.0;
    // The caret is at the edge of a nested story and the move wants to go on: Right at the end of
    // a footnote leaves it, End does not.
    const bool leaves = !target.moved && isNestedStory(*doc, *story) && !boundedMove(move);

    if (!extend) {
        text::TextPosition to = target.position;
        if (leaves) {
            text::TextPosition outside;
            // With no place outside, the caret stays where it was.
            to = exitPosition(*doc, story->id, forward, outside) ? outside : text::TextPosition { story->id, range.cursor };
        }
        // `upstream` describes the position the layout found, so it is dropped when the caret
        // lands in another story.
        d->upstream = to.story == story->id ? target.upstream : false;
        d->select(to.story, to.index, to.index);
        finish(keptX);
        return;
    }
    // Extending out of a cell turns the selection into cells; out of a footnote or an anchored
    // frame it cannot go.
    if (target.position.story != story->id || (leaves && story->kind == model::StoryKind::cell)) {
        const model::Table* table = story->kind == model::StoryKind::cell ? doc->table(story->owner) : nullptr;
        int row = -1;
        int column = -1;
        if (table && table->cellOfStory(story->id, &row, &column)) {
            const auto [rows, columns] = cellSteps(move);
            // The range runs from this cell to its neighbour: Shift+Down at the last line of the
            // cell in row 0, column 1 asks for rows 0 to 1 of column 1. If the cell is not found,
            // the text selection stays as it is.
            d->setCellRange(table->id, row, column, row + rows, column + columns);
        }
        finish(keptX);
        return;
    }
    d->upstream = target.upstream;
    // The anchor stays and only the cursor moves, so the range may run backwards.
    d->select(story->id, range.anchor, target.position.index);
    finish(keptX);
}

// ---- Keys ----

bool TextEditor::keyPress(QKeyEvent* event)
{
    if (!isActive())
        return false;
    const Qt::KeyboardModifiers mods = commandModifiers(event);
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const int key = event->key();

    // Alt alone is dealt with first: the arrows adjust type and any other key is refused. Ctrl+Alt
    // has to get past this and the next block, as it may be AltGr typing a character.
    if (alt && !ctrl) {
        switch (key) {
        case Qt::Key_Left:
            stepKerning(-1);
            return true;
        case Qt::Key_Right:
            stepKerning(1);
            return true;
        case Qt::Key_Up:
            // The signs run against each other: Up lowers the leading but, with Shift, raises the
            // baseline shift.
            shift ? stepBaselineShift(1) : stepLeading(-1);
            return true;
        case Qt::Key_Down:
            shift ? stepBaselineShift(-1) : stepLeading(1);
            return true;
        default:
            return false;
        }
    }
    if (!alt) {
        switch (key) {
        case Qt::Key_Backspace:
            deleteBackward(ctrl);
            return true;
        case Qt::Key_Delete:
            deleteForward(ctrl);
            return true;
        case Qt::Key_Home:
            moveCaret(ctrl ? CaretMove::storyStart : CaretMove::lineStart, shift);
            return true;
        case Qt::Key_End:
            moveCaret(ctrl ? CaretMove::storyEnd : CaretMove::lineEnd, shift);
            return true;
        case Qt::Key_Left:
            moveCaret(ctrl ? CaretMove::wordLeft : CaretMove::charLeft, shift);
            return true;
        case Qt::Key_Right:
            moveCaret(ctrl ? CaretMove::wordRight : CaretMove::charRight, shift);
            return true;
        case Qt::Key_Up:
            moveCaret(ctrl ? CaretMove::paragraphUp : CaretMove::lineUp, shift);
            return true;
        case Qt::Key_Down:
            moveCaret(ctrl ? CaretMove::paragraphDown : CaretMove::lineDown, shift);
            return true;
        default:
            // Ctrl with any other key is a command for someone else and must not reach the text
            // insertion below.
            if (ctrl)
                return false;
            break;
        }
    }

    // Neither Alt nor Ctrl, or both (AltGr as Windows reports it, unless a command has the key).
    if (ctrl && alt && windowShortcutClaims(d->view, event))
        return false;
    switch (key) {
    case Qt::Key_Tab:
        if (isInTable())
            return d->moveToAdjacentCell(!shift);
        if (!shift)
            insertText(QStringLiteral("\t"));
        return true;
    // Qt commonly reports Shift+Tab as Backtab, hence both keys. Outside a table the key does
    // nothing but still counts as used.
    case Qt::Key_Backtab:
        if (isInTable())
            d->moveToAdjacentCell(false);
        return true;
    case Qt::Key_Enter:
        // Enter on the number pad is left to others; without that modifier the key acts like
        // Return.
        if (mods & Qt::KeypadModifier)
            return false;
        [[fallthrough]];
    case Qt::Key_Return:
        if (shift)
            insertCharacter(QChar(kForcedLineBreak));
        else
            insertParagraphBreak();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (shift)
            return false;
        // In a view 500 pixels high the step is 400. Only the view scrolls; the caret stays.
        const double step = kPageScrollFraction * d->view->height();
        d->view->scrollByPixels(QPointF(0, key == Qt::Key_PageUp ? -step : step));
        return true;
    }
    default:
        if (!typesText(event))
            return false;
        insertText(event->text());
        return true;
    }
}

// Tells whether a key press is one for the text, changing nothing. It is stricter than keyPress
// about modifiers: a further one, such as Meta, makes it refuse the key.
bool TextEditor::wantsKey(QKeyEvent* event) const
{
    if (!isActive())
        return false;
    const Qt::KeyboardModifiers mods = commandModifiers(event);
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const int key = event->key();
    // These may accompany a key without making it a command.
    const Qt::KeyboardModifiers plain = Qt::ShiftModifier | Qt::KeypadModifier;

    if (alt && !ctrl)
        return isArrow(key) && !(mods & ~(plain | Qt::AltModifier));
    if (ctrl && !alt) {
        const bool moves = isArrow(key) || key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Backspace
            || key == Qt::Key_Delete;
        return moves && !(mods & ~(plain | Qt::ControlModifier));
    }
    if (ctrl && alt)
        return typesText(event) && !windowShortcutClaims(d->view, event);
    // Neither Ctrl nor Alt is held from here on.
    if (mods & ~plain)
        return false;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return !shift;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
        return true;
    case Qt::Key_Enter:
        return !(mods & Qt::KeypadModifier);
    default:
        return typesText(event);
    }
}

} // namespace qv::ui

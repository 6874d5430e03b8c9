/*
 * Turns pointer, key, input method and drop events into text editing, new frames, text drags and
 * table resizes. mousePress decides in a fixed order what lies under the pointer and stores a
 * gesture; moves, release, painting and the cursor then go by that gesture. The caret and the
 * selected range live in the view's TextEditor, while the tool keeps the press point, the anchors
 * and the sizes a drag started from. Table resizes and path handles change the document during the
 * drag, each inside its own macro, whereas a new frame or a text drop writes only on release. An
 * interrupted gesture must therefore close or cancel both macros.
 */
#include "ui/canvas/text/TypeTool.h"

#include "model/Table.h"
#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/fragments/Fragments.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "render/canvas/HitTesting.h"
#include "services/UndoMacro.h"
#include "services/clipboard/Clipboard.h"
#include "text/results/FrameLayout.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/text/TextOverlays.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"
#include "ui/widgets/theme/Theme.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

constexpr const char* kTypeToolContext = "qv::ui::TypeTool";
/// A border is hit within this many pixels; the row and column strips reach this far outside.
constexpr double kBorderReachPx = 4;
constexpr double kSelectStripPx = 12;
/// Pen widths of the rubber band and of the drop caret, pixels.
constexpr double kRubberBandPenPx = 1;
constexpr double kDropCaretPenPx = 2;
/// A drag resize that moves less than this does nothing.
constexpr double kNoResize = 1e-12;

QString typeToolText(const char* text)
{
    return QCoreApplication::translate(kTypeToolContext, text);
}

// The sum of both offsets serves as the drag threshold: 3 pixels across and 4 down count as 7.
double manhattan(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y());
}

double pixelsPerPoint(const CanvasView* view)
{
    // At zoom 1 a point covers 4/3 pixels, so a reach of 4 pixels is 3 points there and 1.5 points
    // at zoom 2.
    return view->zoom() * 4.0 / 3.0;
}

/// The table zone of one laid-out table slice under a point in its frame's coordinates.
TableZone zoneOfSlice(const text::TableSlice& slice, QPointF p, double reach, double strip, int* index)
{
    // The edge lists hold one entry more than there are columns or rows, and the caller makes sure
    // each has at least two. Borders are tested before the selection strips and column borders
    // before row borders, so a crossing of two borders resizes the column.
    const QList<double>& xs = slice.columnEdges;
    const QList<double>& ys = slice.rowEdges;
    const qsizetype n = xs.size() - 1;
    const qsizetype m = ys.size() - 1;
    const double x = p.x();
    const double y = p.y();
    if (y >= ys.first() && y <= ys.last()) {
        // The first edge is skipped, as a border belongs to the column before it. With edges 0, 50
        // and 120 and a reach of 3, x = 51 gives column 0.
        for (qsizetype j = 1; j <= n; ++j) {
            if (std::abs(x - xs.at(j)) <= reach) {
                *index = int(j - 1);
                return TableZone::columnBorder;
            }
        }
    }
    if (x >= xs.first() && x <= xs.last()) {
        // A slice may hold just some of the table's rows, so the index is looked up in slice.rows:
        // for a slice of rows 3 and 4 the border after its first row gives 3, not 0.
        for (qsizetype j = 1; j <= m && j - 1 < slice.rows.size(); ++j) {
            if (std::abs(y - ys.at(j)) <= reach) {
                *index = slice.rows.at(j - 1);
                return TableZone::rowBorder;
            }
        }
    }
    // The strip reaches from outside the left edge to slightly inside it. Row borders within the
    // table have been answered above, so what is left here selects a row.
    if (x >= xs.first() - strip && x <= xs.first() + reach && y >= ys.first() && y <= ys.last()) {
        for (qsizetype j = 0; j < m && j < slice.rows.size(); ++j) {
            if (ys.at(j) <= y && y <= ys.at(j + 1)) {
                *index = slice.rows.at(j);
                return TableZone::rowSelect;
            }
        }
    }
    if (y >= ys.first() - strip && y <= ys.first() + reach && x >= xs.first() && x <= xs.last()) {
        for (qsizetype i = 0; i < n; ++i) {
            // Both ends count, so a point on a shared edge goes to the column on the left. Columns
            // need no lookup: the position in the slice is the column's index.
            if (xs.at(i) <= x && x <= xs.at(i + 1)) {
                *index = int(i);
                return TableZone::columnSelect;
            }
        }
    }
    return TableZone::none;
}

} // namespace

// ---- Free helpers ----

TableZoneHit tableZoneAt(const CanvasView* view, const text::LayoutSnapshot& layout, const render::SpreadRef& spread,
    QPointF point)
{
    TableZoneHit hit;
    if (layout.isNull())
        return hit;
    const double scale = pixelsPerPoint(view);
    // Dividing by the scale turns pixels into points, which keeps the reach the same on the screen
    // at each zoom.
    const double reach = kBorderReachPx / scale;
    const double strip = kSelectStripPx / scale;
    const QList<text::FrameKey> frames
        = spread.master != core::kNoId ? layout.framesOnMaster(spread.master) : layout.framesOnSpread(spread.spread);
    for (const text::FrameKey& key : frames) {
        const text::FrameLayout* frame = layout.frame(key);
        // A transform without an inverse cannot take the point into the frame, so such a frame is
        // passed over.
        if (!frame || frame->tables.isEmpty() || !frame->toPage.isInvertible())
            continue;
        const QTransform toFrame = frame->toPage.inverted();
        const QPointF local = toFrame.map(point);
        for (const text::TableSlice& slice : frame->tables) {
            // Fewer than two edges leave no column or row, and zoneOfSlice relies on a first and a
            // last edge.
            if (slice.columnEdges.size() < 2 || slice.rowEdges.size() < 2)
                continue;
            int index = -1;
            const TableZone zone = zoneOfSlice(slice, local, reach, strip, &index);
            // The first slice that answers wins. The mapping goes along with the hit, so that a
            // resize measures later points in the same coordinates as the press.
            if (zone != TableZone::none)
                return { zone, slice.table, index, toFrame };
        }
    }
    return hit;
}

text::HitResult hitTestText(
    const text::LayoutSnapshot& layout, const render::SpreadRef& spread, QPointF point, text::FrameKey filter)
{
    if (layout.isNull())
        return {};
    if (spread.master != core::kNoId) {
        // The master test takes no filter, so a hit in another frame is turned into a miss
        // afterwards. A filter without a frame lets each frame answer.
        text::HitResult hit = text::hitTestMaster(layout, spread.master, point);
        if (filter.frame != core::kNoId && hit.frame.frame != filter.frame)
            hit.found = false;
        return hit;
    }
    return text::hitTest(layout, spread.spread, point, filter);
}

void registerTextTools(CanvasView* view)
{
    view->registerTool(new TypeTool(view, false));
    view->registerTool(new TypeTool(view, true));
    auto* overlays = new TextOverlays(view);
    view->addPageOverlay([overlays](QPainter& painter, int entry) { return overlays->paint(&painter, entry); });
    view->addPageOverlay([view](QPainter& painter, int entry) {
        // The editor is looked up at each paint and not captured, so the overlay copes with a view
        // that has none.
        TextEditor* editor = TextEditor::of(view);
        if (!editor)
            return false;
        editor->paint(&painter, entry);
        return editor->isActive();
    });
}

// ---- The tool ----

TypeTool::TypeTool(CanvasView* view, bool onPath)
    : Tool(view, onPath ? QStringLiteral("type-path") : QStringLiteral("type"))
    , m_onPath(onPath)
    , m_handleDrag(view)
{ }

TextEditor* TypeTool::editor() const
{
    return TextEditor::of(view());
}

void TypeTool::endGesture(bool keep)
{
    // This settles the table resize's macro only. A path handle has its own macro in m_handleDrag,
    // which callers must release or cancel themselves.
    if (keep)
        m_macro.end();
    else
        m_macro.cancel();
    m_gesture = Gesture::none;
}

void TypeTool::deactivate()
{
    // Changing tools in mid-drag takes back a handle move or a table resize instead of keeping it
    // half done.
    m_handleDrag.cancel();
    endGesture(false);
    TextEditor* text = editor();
    if (!text || !text->isActive())
        return;
    // A tool that works on the selected text (the eyedropper) takes the range as it is; a caret
    // alone leaves the frame selected, as for every other tool.
    const Tool* next = view()->incomingTool();
    // Equal anchor and cursor mean a bare caret, which does not count as a range to keep. For a
    // real range only the typing is ended, and the editor stays active with it.
    const model::Selection::TextRange range = view()->selection()->text();
    if (next && next->keepsTextSelection() && range.story != core::kNoId && range.anchor != range.cursor) {
        view()->document()->endTyping();
        return;
    }
    text->endEditing(true);
}

bool TypeTool::keepsTextSelection() const
{
    // deactivate asks the incoming tool this, so switching between the two type tools keeps a
    // selected range.
    return true;
}

void TypeTool::reset()
{
    m_handleDrag.cancel();
    endGesture(false);
}

void TypeTool::commitPendingGesture()
{
    // A drag that has changed the document keeps what it did as its step, so that a command or
    // the loss of focus never runs inside it; the others had changed nothing yet.
    if (m_gesture == Gesture::pathHandle)
        m_handleDrag.release();
    endGesture(true);
    view()->update();
}

TypeTool::ObjectUnder TypeTool::textObjectAt(const ToolEvent& event) const
{
    render::HitOptions options;
    options.tolerance = objtools::hitTolerance(view());
    options.selectLeaf = true;
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    for (const render::ItemHit& hit : render::itemsAt(*doc, event.spread, event.point, options)) {
        // With a leaf reported inside a group, the leaf is the object meant; otherwise the hit
        // object itself is. Groups are skipped, as they hold no text of their own.
        const core::Id id = hit.leaf != core::kNoId ? hit.leaf : hit.object;
        const model::PageObject* object = doc->object(id);
        if (!object || object->kind == model::ObjectKind::group)
            continue;
        const bool pathText = object->textPath.story != core::kNoId;
        // The path tool accepts the first object whatever its kind and reports whether it already
        // carries text. The plain tool goes on past objects without text, so a frame further down
        // the list is still found.
        if (m_onPath)
            return { id, hit.page, pathText };
        if (object->kind == model::ObjectKind::textFrame || pathText)
            return { id, hit.page, true };
    }
    return {};
}

text::HitResult TypeTool::hitAnywhere(const ToolEvent& event) const
{
    return hitTestText(view()->layoutSnapshot(), event.spread, event.point, {});
}

// ---- Press ----

void TypeTool::mousePress(const ToolEvent& event)
{
    if (!view()->document() || event.viewSpread < 0)
        return;
    // The view position measures the drag threshold in pixels, while the spread point becomes a
    // corner of a new frame. Both must come from the press itself.
    m_pressViewPos = event.viewPos;
    m_pressPoint = m_currentPoint = event.point;
    m_pressSpread = event.viewSpread;
    m_gesture = Gesture::none;
    m_rowMode = m_columnMode = false;
    m_dragStory = core::kNoId;

    // Handles come first because they lie over the text and the outline. A press on a locked
    // object's handle ends here too, with no gesture, so it neither moves the caret nor starts a
    // frame.
    if (m_handleDrag.press(event)) {
        if (m_handleDrag.handle() != TextPathHandle::none)
            m_gesture = Gesture::pathHandle;
        return;
    }
    const TableZoneHit zone = tableZoneAt(view(), view()->layoutSnapshot(), event.spread, event.point);
    if (zone.zone == TableZone::columnBorder || zone.zone == TableZone::rowBorder) {
        // On a document that cannot be edited a press on a border is still used up and places no
        // caret.
        if (objtools::canEditDocument(view()))
            beginTableResize(zone, event);
        return;
    }
    if (zone.zone == TableZone::rowSelect || zone.zone == TableZone::columnSelect) {
        selectTableLine(zone);
        return;
    }

    const ObjectUnder under = textObjectAt(event);
    if (under.object == core::kNoId) {
        // Nothing is created yet: the frame is made on release, once its size is known. The path
        // tool does nothing on an empty place.
        if (!m_onPath && objtools::canEditDocument(view()))
            m_gesture = Gesture::newFrame;
        return;
    }
    if (m_onPath && !under.hasText) {
        model::Document* document = view()->document();
        if (objtools::canEditDocument(view()) && !view()->snapshot()->isLocked(under.object)) {
            document->endTyping();
            // A story id of zero means that no path text was made, and the selection is then left
            // alone. Otherwise the caret goes to the start of the new story.
            if (const core::Id story = document->setTextPath(under.object))
                editor()->setTextSelection(story, 0, 0);
        }
        return;
    }
    pressIntoText(event, under);
}

void TypeTool::pressIntoText(const ToolEvent& event, const ObjectUnder& under)
{
    const std::shared_ptr<const model::DocumentData> doc = view()->snapshot();
    const model::PageObject* object = doc->object(under.object);
    TextEditor* text = editor();
    // The page is kept only when the object was hit on a page other than its own; kNoId stands for
    // the ordinary case.
    const core::Id displayPage = under.page != core::kNoId && under.page != object->page ? under.page : core::kNoId;
    // An anchored frame lies over the text of its parent story: the whole spread answers for it.
    const text::FrameKey filter
        = object->anchorStory != core::kNoId ? text::FrameKey {} : text::FrameKey { under.object, displayPage };
    const text::HitResult hit = hitTestText(view()->layoutSnapshot(), event.spread, event.point, filter);
    // The layout may offer no position here, or name a story the document no longer has. The
    // editor then gets the object and no position.
    if (!hit.found || !doc->story(hit.story)) {
        text->placeCaret(under.object, under.page, nullptr);
        return;
    }
    const int p = hit.index;
    const bool same = hit.story == text->currentStory();
    const bool shift = event.modifiers & Qt::ShiftModifier;
    const int lower = std::min(text->anchorPosition(), text->cursorPosition());
    const int upper = std::max(text->anchorPosition(), text->cursorPosition());
    // A plain press inside the selected range may begin a text drag, so the selection must survive
    // for now. With 5 to 9 selected, positions 5 to 8 qualify and 9 does not. Where editing is not
    // allowed, the press starts a new selection instead.
    if (event.clickCount == 1 && !shift && same && text->hasTextRange() && hit.onLine && lower <= p && p < upper
        && objtools::canEditDocument(view())) {
        m_pending = m_dropTarget = { hit.story, p };
        m_gesture = Gesture::pendingTextDrag;
        return;
    }
    // Shift extends the range only within the current story; a press in another story starts
    // afresh there.
    if (shift && same) {
        text->setCaret(p, true, false);
    } else {
        text->setTextSelection(hit.story, p, p);
        text->setDisplayPage(displayPage);
    }
    if (event.clickCount == 2)
        text->selectWord(p);
    else if (event.clickCount == 3)
        text->selectLine(p);
    else if (event.clickCount >= 4)
        text->selectParagraph(p);
    m_dragStory = hit.story;
    m_anchorTable = hit.cell.table;
    // Outside a table the anchor is -1, which dragSelection reads as a reason not to turn the drag
    // into a cell range.
    m_anchorRow = hit.cell.table != core::kNoId ? hit.cell.row : -1;
    m_anchorColumn = hit.cell.table != core::kNoId ? hit.cell.column : -1;
    // Only a single click goes on to select by dragging. After a double or triple click the
    // gesture ends, so a slight move does not replace the word or line.
    m_gesture = event.clickCount == 1 ? Gesture::selectText : Gesture::none;
}

void TypeTool::selectTableLine(const TableZoneHit& hit)
{
    const model::Table* table = view()->snapshot()->table(hit.table);
    if (!table)
        return;
    const int rows = int(table->rows.size());
    const int columns = int(table->columnWidths.size());
    m_rowMode = hit.zone == TableZone::rowSelect;
    m_columnMode = hit.zone == TableZone::columnSelect;
    m_anchorTable = hit.table;
    m_anchorRow = m_rowMode ? hit.index : 0;
    m_anchorColumn = m_rowMode ? 0 : hit.index;
    // The range covers the whole line: row 2 of a table with 5 columns runs from cell (2, 0) to
    // (2, 4).
    if (m_rowMode)
        editor()->setCellRange(hit.table, hit.index, 0, hit.index, columns - 1);
    else
        editor()->setCellRange(hit.table, 0, hit.index, rows - 1, hit.index);
    m_gesture = Gesture::selectCells;
}

// ---- Table resizing ----

void TypeTool::beginTableResize(const TableZoneHit& hit, const ToolEvent& event)
{
    const model::Table* table = view()->snapshot()->table(hit.table);
    if (!table)
        return;
    const QPointF local = hit.toTable.map(event.point);
    m_resize = hit;
    // The index comes from the layout and the sizes from the document's record, so it is checked
    // against the record before use. If it does not fit, no gesture starts.
    if (hit.zone == TableZone::columnBorder && hit.index >= 0 && hit.index < table->columnWidths.size()) {
        m_resizeStart = local.x();
        m_resizeSize = table->columnWidths.at(hit.index);
        // A neighbour size of -1 marks the last line, which has no partner to take space from.
        // updateTableResize tests it for being above 0.
        m_resizeNext = hit.index + 1 < table->columnWidths.size() ? table->columnWidths.at(hit.index + 1) : -1.0;
        m_gesture = Gesture::resizeColumn;
    } else if (hit.zone == TableZone::rowBorder && hit.index >= 0 && hit.index < table->rows.size()) {
        const QList<double> heights = text::rowHeights(view()->layoutSnapshot(), hit.table);
        const auto heightOf = [&](int row) {
            // The height the layout gave the row comes first, so the drag starts from what is on
            // the screen. The stored height serves for rows the layout does not list.
            return row < heights.size() ? heights.at(row) : table->rows.at(row).height;
        };
        m_resizeStart = local.y();
        m_resizeSize = heightOf(hit.index);
        m_resizeNext = hit.index + 1 < table->rows.size() ? heightOf(hit.index + 1) : -1.0;
        m_gesture = Gesture::resizeRow;
    }
}

void TypeTool::updateTableResize(const ToolEvent& event)
{
    model::Document* document = view()->document();
    // The record is read from this snapshot, held for the whole step: each edit below replaces the
    // view's snapshot, and the record of the one before goes with it.
    const std::shared_ptr<const model::DocumentData> snapshot = view()->snapshot();
    const model::Table* table = snapshot->table(m_resize.table);
    if (!table || !document)
        return;
    const bool rows = m_gesture == Gesture::resizeRow;
    // The record may have changed since the press (an undo from the keyboard mid-drag).
    const qsizetype lines = rows ? table->rows.size() : table->columnWidths.size();
    if (m_resize.index < 0 || m_resize.index >= lines || (m_resizeNext > 0 && m_resize.index + 1 >= lines))
        return;
    const QPointF local = m_resize.toTable.map(event.point);
    // The distance counts from the press, not from the last move, so rounding and clamping do not
    // add up over a long drag.
    const double delta = (rows ? local.y() : local.x()) - m_resizeStart;
    const bool keepPair = (event.modifiers & Qt::ShiftModifier) && m_resizeNext > 0;
    // With Shift the pair keeps its sum: sizes 100 and 60 and a drag of 20 give 120 and 40. Both
    // must keep the minimum size; if there is no room for that, the neighbour's limit wins, since
    // it is applied last.
    const double d = keepPair
        ? std::min(std::max(delta, kMinTableCellSize - m_resizeSize), m_resizeNext - kMinTableCellSize)
        : std::max(delta, kMinTableCellSize - m_resizeSize);
    if (!m_macro.isStarted()) {
        // This test holds only until the macro starts. Later a distance of 0 must still be
        // written, or a drag back to the press point would leave the previous size.
        if (std::abs(d) <= kNoResize)
            return;
        document->endTyping();
        m_macro.begin(document, typeToolText(rows ? "Resize Rows" : "Resize Columns"), services::UndoMacro::kImmediate);
    }
    // Always from the sizes at the press: letting go of Shift gives the neighbour column back.
    const int index = m_resize.index;
    if (rows) {
        document->setRowHeight(table->id, index, 1, table->rows.at(index).mode, m_resizeSize + d);
        if (keepPair)
            document->setRowHeight(table->id, index + 1, 1, table->rows.at(index + 1).mode, m_resizeNext - d);
    } else {
        document->setColumnWidth(table->id, index, 1, m_resizeSize + d);
        if (m_resizeNext > 0)
            document->setColumnWidth(table->id, index + 1, 1, keepPair ? m_resizeNext - d : m_resizeNext);
    }
}

// ---- Move ----

void TypeTool::dragSelection(const ToolEvent& event)
{
    TextEditor* text = editor();
    if (m_gesture == Gesture::selectText) {
        const text::HitResult hit = hitAnywhere(event);
        if (!hit.found)
            return;
        if (hit.story == m_dragStory) {
            // The editor may have moved to another story since the press, and then a new range
            // begins at the pointer. Otherwise the caret moves only when its position differs.
            if (text->currentStory() != m_dragStory)
                text->setTextSelection(m_dragStory, hit.index, hit.index);
            else if (hit.index != text->cursorPosition())
                text->setCaret(hit.index, true, false);
        } else if (m_anchorRow >= 0 && m_anchorColumn >= 0 && hit.cell.table == m_anchorTable && hit.cell.row >= 0
            && hit.cell.column >= 0) {
            text->setCellRange(m_anchorTable, m_anchorRow, m_anchorColumn, hit.cell.row, hit.cell.column);
            m_gesture = Gesture::selectCells;
        }
        return;
    }
    // Cells.
    const text::LayoutSnapshot layout = view()->layoutSnapshot();
    const model::Table* table = view()->snapshot()->table(m_anchorTable);
    // cellAt takes an ordinary spread's index, so on a master the range is left as it is.
    if (layout.isNull() || !table || event.spread.master != core::kNoId)
        return;
    const text::CellHit hit = text::cellAt(layout, event.spread.spread, event.point);
    if (hit.cell.table != m_anchorTable || hit.cell.row < 0 || hit.cell.column < 0)
        return;
    const int rows = int(table->rows.size());
    const int columns = int(table->columnWidths.size());
    // A row selection grows by whole rows: from row 1 to row 3 of a table with 4 columns it covers
    // (1, 0) to (3, 3), whichever column the pointer is over.
    if (m_rowMode)
        text->setCellRange(m_anchorTable, m_anchorRow, 0, hit.cell.row, columns - 1);
    else if (m_columnMode)
        text->setCellRange(m_anchorTable, 0, m_anchorColumn, rows - 1, hit.cell.column);
    else
        text->setCellRange(m_anchorTable, m_anchorRow, m_anchorColumn, hit.cell.row, hit.cell.column);
}

void TypeTool::mouseMove(const ToolEvent& event)
{
    if (!(event.buttons & Qt::LeftButton) || m_gesture == Gesture::none || !view()->document())
        return;
    m_currentPoint = event.point;
    switch (m_gesture) {
    case Gesture::newFrame:
        view()->update();
        break;
    case Gesture::selectText:
    case Gesture::selectCells:
        dragSelection(event);
        break;
    case Gesture::pendingTextDrag:
        // Below the threshold nothing happens, so a click with a slight tremor still ends as a
        // click. The move that crosses it goes straight on to set the drop target.
        if (manhattan(event.viewPos, m_pressViewPos) < kTextDragSlopPx)
            break;
        m_gesture = Gesture::textDrag;
        [[fallthrough]];
    case Gesture::textDrag:
        // When the pointer leaves the text, the last target stays, and a release there drops the
        // text at the caret still shown.
        if (const text::HitResult hit = hitAnywhere(event); hit.found)
            m_dropTarget = { hit.story, hit.index };
        view()->update();
        break;
    case Gesture::pathHandle:
        m_handleDrag.move(event);
        break;
    case Gesture::resizeColumn:
    case Gesture::resizeRow:
        updateTableResize(event);
        break;
    case Gesture::none:
        break;
    }
}

// ---- Release ----

void TypeTool::finishNewFrame(const ToolEvent& event)
{
    QRectF rect = QRectF(m_pressPoint, event.point).normalized();
    if (event.modifiers & Qt::ShiftModifier) {
        // Shift makes a square of the longer side that grows towards the pointer. A press at (100,
        // 100) and a release at (60, 80) give a side of 40 and the frame from (60, 60) to (100,
        // 100).
        const double side = std::max(rect.width(), rect.height());
        const QPointF far(m_pressPoint.x() + (event.point.x() < m_pressPoint.x() ? -side : side),
            m_pressPoint.y() + (event.point.y() < m_pressPoint.y() ? -side : side));
        rect = QRectF(m_pressPoint, far).normalized();
    }
    model::Document* document = view()->document();
    // A click or a tiny drag makes no frame. The right to edit is checked again, since it may have
    // changed since the press.
    if (rect.width() < kMinFrameSide || rect.height() < kMinFrameSide || !objtools::canEditDocument(view()))
        return;
    const core::Id page = objtools::pageAtPoint(view(), m_pressSpread, rect.center());
    document->endTyping();
    core::Id frame = core::kNoId;
    {
        services::UndoMacro macro(*document, typeToolText("New Text Frame"));
        frame = document->addObject(model::makeRectObject(model::ObjectKind::textFrame, rect), page, false);
        // The macro is finished according to whether the object was added, and its scope closes
        // before the caret goes into the new frame.
        macro.finish(frame != core::kNoId);
    }
    if (frame != core::kNoId)
        editor()->placeCaret(frame, core::kNoId, nullptr);
}

void TypeTool::dropDraggedText(const ToolEvent& event)
{
    TextEditor* text = editor();
    model::Document* document = view()->document();
    const core::Id source = text->currentStory();
    const int start = std::min(text->anchorPosition(), text->cursorPosition());
    const int length = std::abs(text->anchorPosition() - text->cursorPosition());
    text::TextPosition target = m_dropTarget;
    if (source == core::kNoId || length == 0 || target.story == core::kNoId || !objtools::canEditDocument(view()))
        return;
    // A drop inside the dragged text or at either end of it does nothing, with Control held as
    // well. For 5 to 9 that means the targets 5 to 9.
    if (target.story == source && start <= target.index && target.index <= start + length)
        return;
    const bool copy = event.modifiers & Qt::ControlModifier;
    // The text is copied before the deletion below, which would otherwise take it away.
    const model::StoryFragment fragment = document->copyText(source, start, length);
    document->endTyping();
    int inserted = 0;
    {
        services::UndoMacro macro(*document, typeToolText(copy ? "Copy Text" : "Move Text"));
        if (!copy) {
            document->deleteText(source, start, length, false);
            // Deleting the source moves later positions in the same story back: with 4 characters
            // taken from position 5, a target of 12 becomes 8. The test above has ruled out
            // targets inside the deleted range.
            if (target.story == source && target.index > start)
                target.index -= length;
        }
        inserted = document->pasteText(target.story, target.index, fragment);
        // Nothing pasted: the source text comes back with the macro cancelled.
        macro.finish(inserted > 0);
    }
    if (inserted > 0)
        text->setTextSelection(target.story, target.index, target.index + inserted);
}

void TypeTool::mouseRelease(const ToolEvent& event)
{
    // The gesture is cleared before any work is done, so whatever runs from here on finds the tool
    // idle.
    const Gesture gesture = std::exchange(m_gesture, Gesture::none);
    if (!view()->document())
        return;
    switch (gesture) {
    case Gesture::newFrame:
        finishNewFrame(event);
        break;
    case Gesture::pendingTextDrag:
        // The press in the selected range never became a drag, so it now counts as the click it
        // was and puts the caret there.
        editor()->setTextSelection(m_pending.story, m_pending.index, m_pending.index);
        break;
    case Gesture::textDrag:
        dropDraggedText(event);
        break;
    case Gesture::resizeColumn:
    case Gesture::resizeRow:
        m_macro.end();
        break;
    case Gesture::pathHandle:
        m_handleDrag.release();
        break;
    case Gesture::selectText:
    case Gesture::selectCells:
    case Gesture::none:
        break;
    }
    view()->update();
}

// ---- Keys, Escape and the input method ----

bool TypeTool::keyPress(QKeyEvent* event)
{
    TextEditor* text = editor();
    return text && text->keyPress(event);
}

bool TypeTool::wantsKey(QKeyEvent* event)
{
    const TextEditor* text = editor();
    return text && text->wantsKey(event);
}

bool TypeTool::cancel()
{
    // One Escape takes back one thing. A drag that changes the document is undone and a new frame
    // or text drag is dropped; with none of these under way, Escape leaves the text.
    switch (m_gesture) {
    case Gesture::resizeColumn:
    case Gesture::resizeRow:
    case Gesture::pathHandle:
        m_handleDrag.cancel();
        endGesture(false);
        return true;
    case Gesture::newFrame:
    case Gesture::textDrag:
        m_gesture = Gesture::none;
        view()->update();
        return true;
    default:
        // Selecting, or a press not yet turned into a drag, has nothing to undo. The same Escape
        // therefore goes on to leave the text.
        m_gesture = Gesture::none;
        break;
    }
    TextEditor* text = editor();
    // False tells the caller that there was nothing to cancel.
    if (!text || !text->isActive())
        return false;
    // Out of an anchored frame first, then out of the text with the frame selected.
    if (text->leaveAnchoredFrame())
        return true;
    text->endEditing(true);
    if (UiState* ui = view()->uiState())
        ui->setTool(QStringLiteral("selection"));
    return true;
}

bool TypeTool::acceptsInputMethod()
{
    const TextEditor* text = editor();
    // Composed text would change the story, so it is accepted only with an active editor in a
    // document open for writing.
    return text && text->isActive() && !view()->isReadOnly();
}

void TypeTool::inputMethodEvent(QInputMethodEvent* event)
{
    if (TextEditor* text = editor())
        text->inputMethodEvent(event);
}

QVariant TypeTool::inputMethodQuery(Qt::InputMethodQuery query)
{
    const TextEditor* text = editor();
    return text ? text->inputMethodQuery(query) : QVariant();
}

// ---- Drag and drop of text ----

bool TypeTool::takesDrop(const QMimeData* data, const ToolEvent& event) const
{
    const int kind = services::clipboard::probe(data);
    if (view()->isReadOnly()
        || (kind != services::clipboard::kProbeStyledText && kind != services::clipboard::kProbePlainText))
        return false;
    // A drop needs a position within text, so over an empty place it is refused even when the data
    // would do.
    return hitAnywhere(event).found;
}

bool TypeTool::dragMove(QDragMoveEvent* event, const ToolEvent& toolEvent)
{
    return takesDrop(event->mimeData(), toolEvent);
}

bool TypeTool::drop(QDropEvent* event, const ToolEvent& toolEvent)
{
    if (!takesDrop(event->mimeData(), toolEvent))
        return false;
    const text::HitResult hit = hitAnywhere(toolEvent);
    TextEditor* text = editor();
    // The paste names no position, so the caret must stand at the drop point first. If the editor
    // refuses the caret, nothing is pasted.
    if (!hit.found || !text->setTextSelection(hit.story, hit.index, hit.index))
        return false;
    return text->pasteMimeData(event->mimeData(), false);
}

// ---- Painting and the cursor ----

void TypeTool::paint(QPainter* painter)
{
    paintTextPathHandles(painter, textPathHandles(view()));
    const QColor accent = Theme::color(ColorRole::Accent);
    if (m_gesture == Gesture::newFrame) {
        painter->save();
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(accent, kRubberBandPenPx));
        // The rectangle stays on the spread of the press, also when the pointer has moved beyond
        // it.
        painter->drawRect(view()->spreadRectToView(m_pressSpread, QRectF(m_pressPoint, m_currentPoint).normalized()));
        painter->restore();
    } else if (m_gesture == Gesture::textDrag && m_dropTarget.story != core::kNoId) {
        const TextEditor* text = editor();
        const text::CaretGeometry caret
            = text::locate(view()->layoutSnapshot(), m_dropTarget, false, text ? text->displayPage() : core::kNoId);
        // A caret on a master is looked up by the master's id, with -1 for the spread. A negative
        // entry means the caret is not found or its spread not shown, and nothing is drawn.
        const int entry = caret.found
            ? view()->viewSpreadIndex(render::SpreadRef { caret.master != core::kNoId ? -1 : caret.spread, caret.master })
            : -1;
        if (entry >= 0) {
            painter->save();
            painter->setPen(QPen(accent, kDropCaretPenPx));
            painter->drawLine(view()->spreadToView(entry, caret.caretLine.p1()), view()->spreadToView(entry, caret.caretLine.p2()));
            painter->restore();
        }
    }
}

QCursor TypeTool::cursor(const ToolEvent& event)
{
    // A running gesture fixes the cursor, which then does not change when the pointer slips off
    // the border or handle being dragged.
    switch (m_gesture) {
    case Gesture::newFrame:
        return Qt::CrossCursor;
    case Gesture::textDrag:
        return Qt::DragMoveCursor;
    case Gesture::resizeColumn:
        return Qt::SplitHCursor;
    case Gesture::resizeRow:
        return Qt::SplitVCursor;
    case Gesture::pathHandle:
        return Qt::SizeAllCursor;
    case Gesture::none:
        break;
    default:
        return Qt::IBeamCursor;
    }
    if (!view()->document() || event.viewSpread < 0)
        return Qt::IBeamCursor;
    // The order is that of mousePress, handles before table zones before text, so the cursor
    // announces what a press would do.
    if (hitTextPathHandle(view(), textPathHandles(view()), event) != TextPathHandle::none)
        return Qt::SizeAllCursor;
    switch (tableZoneAt(view(), view()->layoutSnapshot(), event.spread, event.point).zone) {
    case TableZone::columnBorder:
        return Qt::SplitHCursor;
    case TableZone::rowBorder:
        return Qt::SplitVCursor;
    case TableZone::rowSelect:
    case TableZone::columnSelect:
        return Qt::PointingHandCursor;
    case TableZone::none:
        break;
    }
    return Qt::IBeamCursor;
}

} // namespace qv::ui

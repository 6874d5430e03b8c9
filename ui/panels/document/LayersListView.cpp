/*
 * Shows layers and their objects as one flat list of equally high rows and turns mouse and keys
 * into calls on the panel, which makes the changes. A row holds ids, with no object id on a layer
 * row, and painting looks the records up in the panel's current snapshot. Object rows follow their
 * layer's row, and navigation and drop slots count on that order. Painting and hit tests share the
 * same part rectangles. A left press acts at once or arms a drag, moves work out the drop target,
 * and release applies it.
 */
#include "ui/panels/document/LayersListView.h"

#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/base/PanelTexts.h"
#include "ui/panels/document/LayersPanel.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

using core::Id;

constexpr int kRowHeight = LayersListView::kRowHeight;
constexpr QSize kLayersViewHint(264, 260);
constexpr QSize kLayersViewMinimum(140, 72);

// The parts of a row, from the left (x and width in pixels) or from the right edge.
constexpr int kEyeX = 2;
// The eye covers x 2 to 21 and the lock 22 to 41, so the two click areas touch without
// overlapping.
constexpr int kEyeWidth = 20;
constexpr int kLockX = 22;
constexpr int kLockWidth = 20;
constexpr int kChevronX = 44;
constexpr int kChevronWidth = 16;
constexpr int kChipX = 62;
constexpr int kLayerChipSize = 12;
constexpr int kKindIconX = 80;
constexpr int kIconSize = 16;
constexpr int kLayerNameX = 80;
constexpr int kObjectNameX = 102;
// In a view 264 wide the last pixel is 263: a layer name from 80 gets 143 pixels and ends at 222,
// just before the active mark at 223. An object name from 102 gets 139 and ends at 240, before the
// marker at 243. Changing a reserve or a mark offset alone can make them overlap.
constexpr int kLayerNameRightReserve = 120;
constexpr int kObjectNameRightReserve = 124;
constexpr int kActiveMarkFromRight = 40;
constexpr int kMarkerFromRight = 20;
constexpr int kMarkerWidth = 18;
constexpr int kMarkerSquare = 10;
/// A double-click on the toggles or the chevron does not open a dialog.
constexpr int kDoubleClickMinimumX = 60;
/// The object rows' insertion line starts right of the toggles.
constexpr int kObjectLineX = 60;
/// During a drag, the pointer within this many pixels of an edge scrolls by one step per move.
constexpr int kAutoScrollMargin = 8;
constexpr int kAutoScrollStep = 12;

/// The 16 x 16 icon square of a part: its top-left corner is the part's centre less 7.
QRect iconSquare(const QRect& part)
{
    // QRect::center() rounds down for an even size, hence 7 and not 8: the eye part 2 to 21 has
    // its centre at 11, and the icon covers 4 to 19 with two pixels free on both sides.
    const QPoint centre = part.center();
    return QRect(centre.x() - 7, centre.y() - 7, kIconSize, kIconSize);
}

} // namespace

LayersListView::LayersListView(LayersPanel* panel, QWidget* parent)
    : PanelScrollView(panel, QStringLiteral("layersView"), kLayersViewMinimum, parent)
    , m_panel(panel)
{
}

LayersListView::~LayersListView() = default;

QSize LayersListView::sizeHint() const
{
    return kLayersViewHint;
}

// The current row and a running press are not reset here. The current row is kept by its ids and
// found again by currentIndex(), while the pressed row is an index and has to be checked against
// the new size before use.
void LayersListView::setRows(const QList<Row>& rows)
{
    m_rows = rows;
    updateScrollRange();
    viewport()->update();
}

void LayersListView::updateScrollRange()
{
    const int height = viewport()->height();
    // The range is the height of the rows that does not fit, and 0 when all fit; the scroll bar
    // pulls its value into the new range by itself.
    verticalScrollBar()->setRange(0, std::max(0, int(m_rows.size()) * kRowHeight - height));
    verticalScrollBar()->setPageStep(height);
    verticalScrollBar()->setSingleStep(kRowHeight);
}

int LayersListView::rowAt(const QPoint& point) const
{
    const int y = point.y() + verticalScrollBar()->value();
    // Integer division rounds towards 0, so without this test a point slightly above the first row
    // would count as row 0.
    if (y < 0)
        return -1;
    const int index = y / kRowHeight;
    return index < m_rows.size() ? index : -1;
}

int LayersListView::rowTop(int index) const
{
    return index * kRowHeight - verticalScrollBar()->value();
}

QRect LayersListView::partRect(int index, int x, int width) const
{
    // A bad index gives an empty rectangle, which contains no point, so callers can hit test
    // without checking the index first.
    if (index < 0 || index >= m_rows.size())
        return {};
    return QRect(x, rowTop(index), width, kRowHeight);
}

QRect LayersListView::rowRect(int index) const
{
    return partRect(index, 0, viewport()->width());
}

QRect LayersListView::eyeRect(int index) const
{
    return partRect(index, kEyeX, kEyeWidth);
}

QRect LayersListView::lockRect(int index) const
{
    return partRect(index, kLockX, kLockWidth);
}

QRect LayersListView::chevronRect(int index) const
{
    // Object rows have no chevron, so the empty rectangle keeps that area from reacting as one.
    if (index < 0 || index >= m_rows.size() || m_rows.at(index).object != core::kNoId)
        return {};
    return partRect(index, kChevronX, kChevronWidth);
}

QRect LayersListView::markerRect(int index) const
{
    return partRect(index, viewport()->width() - 1 - kMarkerFromRight, kMarkerWidth);
}

int LayersListView::layerRowIndex(Id layer) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        // Object rows carry their layer's id too, so the layer id alone would not tell the rows
        // apart.
        if (m_rows.at(i).object == core::kNoId && m_rows.at(i).layer == layer)
            return i;
    }
    return -1;
}

// Finds the row that keys and the focus frame refer to. The remembered row comes first; if it is
// gone, for instance because its layer was collapsed, the active layer's row takes over. The
// answer is -1 when that has no row either.
int LayersListView::currentIndex() const
{
    if (m_current.object != core::kNoId) {
        const int index = int(m_rows.indexOf(m_current));
        if (index >= 0)
            return index;
    } else if (m_current.layer != core::kNoId) {
        const int index = layerRowIndex(m_current.layer);
        if (index >= 0)
            return index;
    }
    const model::Selection* selection = m_panel->selection();
    return selection ? layerRowIndex(selection->activeLayer()) : -1;
}

void LayersListView::setCurrentIndex(int index)
{
    if (m_rows.isEmpty())
        return;
    // Clamping lets the arrow keys pass index - 1 or index + 1 unchecked: Up on the first row
    // stays there.
    index = std::clamp(index, 0, int(m_rows.size()) - 1);
    m_current = m_rows.at(index);
    // Arriving at a layer row selects the layer, while an object row just takes the focus frame
    // and leaves the selection alone.
    if (m_current.object == core::kNoId)
        m_panel->selectLayer(m_current.layer, Qt::NoModifier);
    // Selecting may have refreshed the rows.
    const int now = currentIndex();
    if (now >= 0) {
        m_current = m_rows.at(now);
        const int top = rowTop(now);
        QScrollBar* bar = verticalScrollBar();
        // Scrolls by the least amount that shows the whole row: a top of -10 moves the value back
        // by 10, and a bottom 6 pixels below the viewport moves it on by 6.
        if (top < 0)
            bar->setValue(bar->value() + top);
        else if (top + kRowHeight > viewport()->height())
            bar->setValue(bar->value() + top + kRowHeight - viewport()->height());
    }
    viewport()->update();
}

void LayersListView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    painter.fillRect(exposed, Theme::color(ColorRole::GridBackground));
    if (!m_panel->documentData() || !m_panel->selection())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(Theme::uiFont());
    const int scroll = verticalScrollBar()->value();
    // The exposed area is turned into row numbers through the scroll value, so a long list costs
    // no more than the rows being repainted.
    const int first = std::max(0, (exposed.top() + scroll) / kRowHeight);
    const int last = std::min(int(m_rows.size()) - 1, (exposed.bottom() + scroll) / kRowHeight);
    for (int i = first; i <= last; ++i)
        paintRow(painter, i);

    const int current = currentIndex();
    if (hasFocus() && current >= 0) {
        // The half pixels put the pen on whole pixels, and the larger inset at the bottom keeps
        // the frame off the separator in the row's last pixel line.
        const QRectF frame = QRectF(rowRect(current)).adjusted(0.5, 0.5, -0.5, -1.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::color(ColorRole::TextBright), 1, Qt::DotLine));
        painter.drawRect(frame);
    }
    // A drop onto a layer sets no index and shows an outline in paintRow() instead; the line is
    // for drops between rows. A slot scrolled above the top edge has a negative y and is not
    // drawn.
    if (m_dragKind != DragKind::None && m_dropIndex >= 0 && m_dropLineY >= 0) {
        const int left = m_dragKind == DragKind::MoveObject ? kObjectLineX : 0;
        painter.fillRect(QRect(left, m_dropLineY - 1, viewport()->width() - left, 2), Theme::color(ColorRole::Accent));
    }
}

void LayersListView::paintRow(QPainter& painter, int index) const
{
    const auto snapshot = m_panel->documentData();
    const model::Selection* selection = m_panel->selection();
    const Row& row = m_rows.at(index);
    const model::Layer* layer = snapshot->layer(row.layer);
    const model::PageObject* object = row.object != core::kNoId ? snapshot->object(row.object) : nullptr;
    // The rows can name a record the current snapshot does not have; such a row stays blank until
    // new rows are set.
    if (!layer || (row.object != core::kNoId && !object))
        return;
    const bool isLayerRow = !object;
    const QRect rect = rowRect(index);
    // The active layer is highlighted even when it is not among the panel's selected layers.
    // Selected objects get the weaker hover colour below, so the two kinds of selection can be
    // told apart.
    const bool highlighted
        = isLayerRow && (m_panel->isLayerSelected(layer->id) || selection->activeLayer() == layer->id);
    if (highlighted)
        painter.fillRect(rect, Theme::color(ColorRole::Selection));
    else if (object && selection->contains(object->id))
        painter.fillRect(rect, Theme::color(ColorRole::Hover));

    const bool disabled = !isEnabled();
    const QColor primary = Theme::color(
        disabled ? ColorRole::TextDisabled : (highlighted ? ColorRole::SelectionText : ColorRole::Text));
    const QColor secondary = Theme::color(
        disabled ? ColorRole::TextDisabled : (highlighted ? ColorRole::SelectionText : ColorRole::TextDim));
    // Objects store hidden and layers store visible, hence the negation. An object's row shows its
    // own flags, whatever its layer's are.
    const bool visible = object ? !object->hidden : layer->visible;
    const bool locked = object ? object->locked : layer->locked;
    if (visible)
        Theme::paintIcon(&painter, iconSquare(eyeRect(index)), QStringLiteral("eye"), primary);
    else
        Theme::paintIcon(&painter, iconSquare(eyeRect(index)), QStringLiteral("eye-off"), Theme::color(ColorRole::TextDisabled));
    // An unlocked row leaves the place empty, but a click there still toggles the lock, as
    // pressLeft() tests the rectangle and not the icon.
    if (locked)
        Theme::paintIcon(&painter, iconSquare(lockRect(index)), QStringLiteral("lock"), primary);

    const int right = rect.width() - 1;
    const int centreY = rect.center().y();
    QString label;
    QRect nameRect;
    if (object) {
        Theme::paintIcon(&painter, QRect(kKindIconX, centreY - 7, kIconSize, kIconSize), objectIcon(*object), secondary);
        label = objectDisplayName(*snapshot, *object);
        nameRect = QRect(kObjectNameX, rect.top(), std::max(0, right - kObjectNameRightReserve), kRowHeight);
    } else {
        const QString chevron = m_panel->isLayerExpanded(layer->id) ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right");
        Theme::paintIcon(&painter, iconSquare(chevronRect(index)).adjusted(2, 2, -2, -2), chevron, secondary);
        const QRect chip(kChipX, centreY - 5, kLayerChipSize, kLayerChipSize);
        painter.fillRect(chip, layer->color);
        painter.setPen(QPen(Theme::color(ColorRole::Border), 1));
        painter.setBrush(Qt::NoBrush);
        // The inset by half a pixel draws the border inside the chip, so it does not grow past its
        // 12 pixels.
        painter.drawRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5));
        label = layer->name;
        nameRect = QRect(kLayerNameX, rect.top(), std::max(0, right - kLayerNameRightReserve), kRowHeight);
        if (selection->activeLayer() == layer->id)
            Theme::paintIcon(&painter, QRect(right - kActiveMarkFromRight, centreY - 7, kIconSize, kIconSize),
                QStringLiteral("tool-pen"), primary);
    }
    QFont font = Theme::uiFont();
    // Italic marks a layer that does not print; a hidden one is shown by the dimmer pen.
    font.setItalic(isLayerRow && !layer->printable);
    painter.setFont(font);
    painter.setPen(visible ? primary : secondary);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(label, Qt::ElideRight, nameRect.width()));

    const bool marked = object ? selection->contains(object->id) : m_panel->layerHasSelectedObjects(layer->id);
    if (marked) {
        const QRect marker = markerRect(index);
        // A one-pixel pen on the half pixel covers the square's outer pixels exactly.
        const QPointF centre = QRectF(marker).center();
        // With the marker part at x 243, 18 wide, the centre is 252 and the square runs from 247.5
        // to 256.5; the pen then covers the ten pixels 247 to 256.
        const QRectF square(centre.x() - kMarkerSquare / 2.0 + 0.5, centre.y() - kMarkerSquare / 2.0 + 0.5,
            kMarkerSquare - 1, kMarkerSquare - 1);
        painter.setBrush(layer->color);
        painter.setPen(QPen(Theme::color(ColorRole::Text), 1));
        painter.drawRect(square);
    }
    painter.setPen(QPen(Theme::color(ColorRole::Border), 1));
    painter.drawLine(QPointF(rect.left(), rect.bottom() + 0.5), QPointF(rect.right() + 1, rect.bottom() + 0.5));

    // Even when the pointer is over an object row, the outline goes to the row of the layer that
    // would receive the drop.
    if (m_dragKind != DragKind::None && isLayerRow && layer->id == m_dropLayer) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::color(ColorRole::Accent), 2));
        painter.drawRect(QRectF(rect).adjusted(2, 2, -2, -3));
    }
}

void LayersListView::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel->document())
        return;
    // Both flags are cleared before anything can return, because a release leaves m_markerPressed
    // set and a press on empty space must not arm a drag.
    m_pressed = false;
    m_markerPressed = false;
    const QPoint point = event->position().toPoint();
    m_pressedRow = rowAt(point);
    if (m_pressedRow < 0)
        return;
    const Row row = m_rows.at(m_pressedRow);
    if (event->button() == Qt::RightButton) {
        // A right press on a layer that is already selected keeps a multiple selection whole. On
        // an object row the selection is not touched.
        if (row.object == core::kNoId && !m_panel->isLayerSelected(row.layer))
            m_panel->selectLayer(row.layer, Qt::NoModifier);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    pressLeft(m_pressedRow, point, event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
}

// Handles a left press in order of the parts. The eye, lock and chevron return before m_pressed is
// set, so no drag can start from them; the rest of the row selects and may become a drag.
void LayersListView::pressLeft(int index, const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    // The row is copied because the panel calls below may lead to new rows, which would leave a
    // reference dangling.
    const Row row = m_rows.at(index);
    m_current = row;
    const bool isObject = row.object != core::kNoId;
    if (eyeRect(index).contains(point)) {
        isObject ? m_panel->toggleObjectVisible(row.object) : m_panel->toggleLayerVisible(row.layer);
        return;
    }
    if (lockRect(index).contains(point)) {
        isObject ? m_panel->toggleObjectLocked(row.object) : m_panel->toggleLayerLocked(row.layer);
        return;
    }
    if (!isObject && chevronRect(index).contains(point)) {
        m_panel->setLayerExpanded(row.layer, !m_panel->isLayerExpanded(row.layer));
        return;
    }
    m_pressPos = point;
    m_pressed = true;
    const model::Selection* selection = m_panel->selection();
    // An unselected object is selected even when the press is on its marker area, and a drag then
    // moves that one object. On a selected object, or a layer holding selected objects, a press on
    // the marker arms a drag of the whole selection. Elsewhere the click selects as usual. The
    // order matters: testing the marker first would drag a selection that does not contain the
    // pressed object.
    if (isObject && !selection->contains(row.object))
        m_panel->selectObject(row.object, modifiers);
    else if ((isObject || m_panel->layerHasSelectedObjects(row.layer)) && markerRect(index).contains(point))
        m_markerPressed = true; // the selection stays, to be dragged
    else if (isObject)
        m_panel->selectObject(row.object, modifiers);
    else
        m_panel->selectLayer(row.layer, modifiers);
}

void LayersListView::mouseMoveEvent(QMouseEvent* event)
{
    // The rows may have become fewer since the press, so the stored index is checked again before
    // it is used.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) || m_pressedRow < 0 || m_pressedRow >= m_rows.size())
        return;
    const QPoint point = event->position().toPoint();
    if (m_dragKind == DragKind::None) {
        // Small movements during a click stay a click until the platform's drag distance is
        // reached.
        if ((point - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        // The kind is chosen once, when the drag starts, and holds until finishDrag(), wherever
        // the pointer goes.
        m_dragKind = m_markerPressed ? DragKind::MoveSelection
            : m_rows.at(m_pressedRow).object != core::kNoId ? DragKind::MoveObject
                                                             : DragKind::MoveLayer;
    }
    updateDrag(point);
}

void LayersListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_dragKind != DragKind::None) {
        // The target is worked out again at the release point, as the last move may have been
        // elsewhere.
        updateDrag(event->position().toPoint());
        finishDrag(true);
    }
    m_pressed = false;
}

void LayersListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_panel->document())
        return;
    m_pressed = false;
    const QPoint point = event->position().toPoint();
    const int index = rowAt(point);
    if (index < 0 || point.x() < kDoubleClickMinimumX)
        return;
    const Row row = m_rows.at(index);
    if (row.object != core::kNoId)
        m_panel->renameObject(row.object);
    else
        m_panel->layerOptionsDialog(row.layer);
}

// Scrolls near an edge, then works out the drop target from nothing on each call, so a target from
// an earlier move cannot linger. The scrolling has to come first, because the row under the
// pointer depends on the new scroll value.
void LayersListView::updateDrag(const QPoint& point)
{
    QScrollBar* bar = verticalScrollBar();
    if (point.y() < kAutoScrollMargin)
        bar->setValue(bar->value() - kAutoScrollStep);
    else if (point.y() > viewport()->height() - kAutoScrollMargin)
        bar->setValue(bar->value() + kAutoScrollStep);
    m_dropLayer = core::kNoId;
    m_dropIndex = -1;
    m_dropLineY = -1;
    if (!m_rows.isEmpty() && m_pressedRow >= 0 && m_pressedRow < m_rows.size()) {
        const int scroll = bar->value();
        const int pos = point.y() + scroll;
        // A pointer above or below the rows counts as over the first or last one, so a drag past
        // the end still has a target.
        const int d = std::clamp(pos / kRowHeight, 0, int(m_rows.size()) - 1);
        const Row& under = m_rows.at(d);
        switch (m_dragKind) {
        case DragKind::MoveSelection: m_dropLayer = under.layer; break;
        case DragKind::MoveLayer: {
            // Blocks of a layer row and its object rows: the slot is the number of blocks whose
            // middle lies above the pointer.
            int slot = 0;
            int afterLast = 0;
            for (int i = 0; i < m_rows.size();) {
                int j = i + 1;
                while (j < m_rows.size() && m_rows.at(j).object != core::kNoId)
                    ++j;
                // Example, in row heights: layer A with two objects fills rows 0 to 2 and layer B
                // row 3, so the middles are 1.5 and 3.5. A pointer at 2 has passed only A: the
                // slot is 1 and the line is drawn under row 2, below A's last object.
                if ((i + j) * kRowHeight / 2 < pos) {
                    ++slot;
                    afterLast = j;
                }
                i = j;
            }
            m_dropIndex = slot;
            m_dropLineY = afterLast * kRowHeight - scroll;
            break;
        }
        case DragKind::MoveObject: {
            const Id layer = m_rows.at(m_pressedRow).layer;
            if (under.layer == layer) {
                const int layerRow = layerRowIndex(layer);
                int slot = 0;
                // Example: the layer is row 2 and its objects are rows 3 to 5. The upper half of
                // row 4 gives slot 4 - 2 - 1 = 1, before that object; the lower half gives 2,
                // after it. On the layer row itself the slot stays 0. The line for slot 1 lies at
                // the top of row 4.
                if (d != layerRow)
                    slot = d * kRowHeight + kRowHeight / 2 >= pos ? d - layerRow - 1 : d - layerRow;
                m_dropIndex = slot;
                m_dropLineY = (layerRow + slot) * kRowHeight - scroll + kRowHeight;
            } else {
                // In another layer no slot is set, so the drop changes the object's layer without
                // naming a position in it.
                m_dropLayer = under.layer;
            }
            break;
        }
        case DragKind::None: break;
        }
    }
    viewport()->update();
}

// Ends a drag, with `apply` false for a cancelled one. The state is copied and reset before the
// drop is applied, so that a repaint or new rows caused by the panel find no drag running.
// Clearing m_pressed keeps further moves with the button still down from starting another drag
// after Escape.
void LayersListView::finishDrag(bool apply)
{
    const DragKind kind = m_dragKind;
    const Id dropLayer = m_dropLayer;
    const int dropIndex = m_dropIndex;
    const int pressedRow = m_pressedRow;
    m_dragKind = DragKind::None;
    m_dropLayer = core::kNoId;
    m_dropIndex = -1;
    m_pressed = false;
    viewport()->update();
    if (apply && pressedRow >= 0 && pressedRow < m_rows.size())
        applyDrop(kind, dropLayer, dropIndex, pressedRow);
}

void LayersListView::applyDrop(DragKind kind, Id dropLayer, int dropIndex, int pressedRow)
{
    const auto snapshot = m_panel->documentData();
    if (!snapshot)
        return;
    const Row pressed = m_rows.at(pressedRow);
    switch (kind) {
    case DragKind::MoveSelection:
        if (dropLayer != core::kNoId)
            m_panel->moveObjectsToLayer(selectedObjects(m_panel->selection(), *snapshot), dropLayer);
        break;
    case DragKind::MoveLayer: {
        if (dropIndex < 0)
            break;
        QList<Id> layerRows;
        for (const Row& row : std::as_const(m_rows)) {
            if (row.object == core::kNoId)
                layerRows.append(row.layer);
        }
        const int n = int(layerRows.size());
        const int k = int(layerRows.indexOf(pressed.layer));
        // Slots count from the top row down and positions from the bottom up, and a layer that
        // leaves a place at or below the slot takes one off. With 4 layers, the top one (k 0)
        // dropped at slot 4 goes to 4 - 4 - 0 = 0, the bottom. The bottom one (k 3) dropped at
        // slot 0 goes to 4 - 0 - 1 = 3, the top. For k 1, the slots 1 and 2 both give 2, its
        // present place.
        const int position = n - dropIndex - (k >= dropIndex ? 1 : 0);
        if (snapshot->layer(pressed.layer))
            m_panel->moveLayerTo(pressed.layer, position);
        break;
    }
    case DragKind::MoveObject:
        if (dropLayer != core::kNoId) {
            m_panel->moveObjectsToLayer({ pressed.object }, dropLayer);
        } else if (dropIndex >= 0) {
            const int n = int(m_panel->layerObjects(pressed.layer).indexOf(pressed.object));
            // Taking the object out moves those after it up by one: object 0 dropped at slot 2
            // goes to place 1. A move upwards needs no correction.
            m_panel->moveObjectInStack(pressed.object, dropIndex - (n >= 0 && n < dropIndex ? 1 : 0));
        }
        break;
    case DragKind::None: break;
    }
}

void LayersListView::keyPressEvent(QKeyEvent* event)
{
    // Escape is taken here before the row keys, and the drag ends without a change to the
    // document.
    if (event->key() == Qt::Key_Escape && m_dragKind != DragKind::None) {
        finishDrag(false);
        event->accept();
        return;
    }
    const int index = currentIndex();
    // While a drag runs the row keys are passed on to the base class, so Delete or an arrow cannot
    // change the rows under it.
    if (m_panel->document() && m_dragKind == DragKind::None && !m_rows.isEmpty() && index >= 0
        && handleRowKey(event, index)) {
        event->accept();
        return;
    }
    PanelScrollView::keyPressEvent(event);
}

// Carries out a key for the row at `index`, which must be valid, and answers whether the key was
// used; the caller passes unused keys to the base class.
bool LayersListView::handleRowKey(QKeyEvent* event, int index)
{
    const Row row = m_rows.at(index);
    const bool isObject = row.object != core::kNoId;
    switch (event->key()) {
    case Qt::Key_Space:
        isObject ? m_panel->toggleObjectVisible(row.object) : m_panel->toggleLayerVisible(row.layer);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (isObject)
            m_panel->selectObject(row.object, event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
        else
            m_panel->layerOptionsDialog(row.layer);
        return true;
    case Qt::Key_Delete:
        // On an object row this deletes that object; on a layer row the panel is given no row and
        // decides itself which layers go.
        isObject ? m_panel->deleteObject(row.object) : m_panel->deleteLayers();
        return true;
    case Qt::Key_Home: setCurrentIndex(0); return true;
    case Qt::Key_End: setCurrentIndex(int(m_rows.size()) - 1); return true;
    case Qt::Key_Up: setCurrentIndex(index - 1); return true;
    case Qt::Key_Down: setCurrentIndex(index + 1); return true;
    case Qt::Key_Left:
        // From an object, Left goes up to its layer's row; a second Left then collapses the layer.
        if (isObject)
            setCurrentIndex(layerRowIndex(row.layer));
        else
            m_panel->setLayerExpanded(row.layer, false);
        return true;
    case Qt::Key_Right:
        // On an object row Right does nothing but still counts as used, so the base class does not
        // scroll on it.
        if (!isObject)
            m_panel->setLayerExpanded(row.layer, true);
        return true;
    default: return false;
    }
}



void LayersListView::resizeEvent(QResizeEvent* event)
{
    PanelScrollView::resizeEvent(event);
    // The range depends on the viewport's height, so a resize has to work it out again.
    updateScrollRange();
}



// The layer's name with its unusual states, such as "Art (hidden, locked)". The snapshot and the
// layer must exist; toolTipAt() checks both before it calls this.
QString LayersListView::layerDescription(Id layerId) const
{
    const model::Layer* layer = m_panel->documentData()->layer(layerId);
    QStringList states;
    if (!layer->visible)
        states.append(tr("hidden"));
    if (layer->locked)
        states.append(tr("locked"));
    if (!layer->printable)
        states.append(tr("non-printing"));
    return states.isEmpty() ? layer->name : tr("%1 (%2)").arg(layer->name, states.join(QStringLiteral(", ")));
}

// Tests the parts in the row's order and names what a click there would do, so the text changes
// with the current state. Away from the parts it gives the object's name or the layer's
// description, which helps when the row shows it cut off.
QString LayersListView::toolTipAt(const QPoint& point) const
{
    const auto snapshot = m_panel->documentData();
    const int index = rowAt(point);
    if (!snapshot || index < 0)
        return {};
    const Row& row = m_rows.at(index);
    const model::Layer* layer = snapshot->layer(row.layer);
    const model::PageObject* object = row.object != core::kNoId ? snapshot->object(row.object) : nullptr;
    if (!layer || (row.object != core::kNoId && !object))
        return {};
    const QString dragText = tr("Drag to another layer to move the selected objects there");
    if (object) {
        if (eyeRect(index).contains(point))
            return object->hidden ? tr("Show object") : tr("Hide object");
        if (lockRect(index).contains(point))
            return object->locked ? tr("Unlock object") : tr("Lock object");
        if (markerRect(index).contains(point) && m_panel->selection()->contains(object->id))
            return dragText;
        return objectDisplayName(*snapshot, *object);
    }
    if (eyeRect(index).contains(point))
        return layer->visible ? tr("Hide layer") : tr("Show layer");
    if (lockRect(index).contains(point))
        return layer->locked ? tr("Unlock layer") : tr("Lock layer");
    if (chevronRect(index).contains(point))
        return m_panel->isLayerExpanded(layer->id) ? tr("Hide the layer's objects")
                                                   : tr("Show the layer's objects on this spread");
    // Without selected objects no marker is drawn, so the area falls through to the layer's
    // description.
    if (markerRect(index).contains(point) && m_panel->layerHasSelectedObjects(layer->id))
        return dragText;
    return layerDescription(layer->id);
}

} // namespace qv::ui

/*
 * Paints the thumbnail view and turns mouse and keyboard input into calls on the panel, which
 * holds the selection and carries out the commands. Painting and input both rely on the cells made
 * by relayout, and painting checks with inStepWith that they still fit the current snapshot. A
 * press records what was hit, moves past the drag distance turn it into a page or master drag
 * whose target updateDrag recomputes, and the release hands that target to the panel. Two timers
 * limit thumbnail work: one waits for a pause in editing before new images are requested, the
 * other gathers arriving images into one repaint.
 */
#include "ui/panels/document/PagesThumbnailView.h"

#include "core/Units.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "render/thumbnails/Thumbnails.h"
#include "ui/panels/base/PanelTexts.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

using core::Id;

constexpr QSize kPagesViewHint(264, 420);
constexpr QSize kPagesViewMinimum(140, 96);
/// Edits closer than this are one run of typing: fluent typing puts a tenth to a quarter second
/// between keys, and a render of four thumbnails per key would give each key frames of its own.
constexpr int kEditPauseMs = 300;
/// Thumbnails arriving within one frame at 60 Hz are repainted together.
constexpr int kArrivalBatchMs = 16;
constexpr int kHeaderTextInset = 8;
constexpr int kNoneTextInset = 6;
constexpr qreal kPillRadius = 3;
/// Master prefix badges appear only on thumbnails tall enough to leave the page visible.
constexpr int kBadgeMinimumThumbHeight = 35;
constexpr int kBadgePrefixLength = 3;
constexpr double kBadgeOpacity = 0.85;
constexpr int kSizeMarkSide = 9;
/// During a drag, the pointer within these many pixels of the top or bottom scrolls the view.
constexpr int kAutoScrollTop = 11;
constexpr int kAutoScrollBottom = 12;
constexpr int kIBeamWidth = 11;

/// Whether the page has a size of its own that differs from the document's.
bool hasOwnSize(const model::DocumentData& snapshot, const model::Page& page)
{
    // A page whose own size equals the document's does not count as different.
    return page.size && *page.size != snapshot.settings.pageSize;
}

/// Rounded pill behind a label, in the given brush.
void paintPill(QPainter& painter, const QRectF& pill, const QColor& brush)
{
    // Leaves the painter without a pen, so callers set their text pen after the pill.
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawRoundedRect(pill, kPillRadius, kPillRadius);
}

} // namespace

PagesThumbnailView::PagesThumbnailView(PagesPanel* panel, QWidget* parent)
    : PanelScrollView(panel, QStringLiteral("pagesView"), kPagesViewMinimum, parent)
    , m_panel(panel)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(false);
    // paintEvent fills the background itself.
    viewport()->setAutoFillBackground(false);
    m_editPause.setSingleShot(true);
    m_editPause.setInterval(kEditPauseMs);
    // While m_editPause runs, paintThumbnail prefers images already held; when it fires,
    // followEdits asks for fresh ones.
    connect(&m_editPause, &QTimer::timeout, this, &PagesThumbnailView::followEdits);
    m_arrivalBatch.setSingleShot(true);
    m_arrivalBatch.setInterval(kArrivalBatchMs);
    connect(&m_arrivalBatch, &QTimer::timeout, this, &PagesThumbnailView::repaintArrived);
}

// Each call restarts the pause, so only the last edit of a run leads to followEdits: edits at 0,
// 150 and 300 ms bring it at 600 ms. With a pause of 0 the view repaints at once.
void PagesThumbnailView::contentChanged()
{
    if (m_editPause.interval() > 0)
        m_editPause.start();
    else
        viewport()->update();
}

void PagesThumbnailView::setEditPauseMs(int ms)
{
    m_editPause.setInterval(std::max(0, ms));
}

// Collects the page and repaints at once when the service has nothing running or queued, since
// there is nothing more to wait for. Otherwise the batch timer is started but never restarted
// while it runs, so a steady stream of arrivals cannot put the repaint off.
void PagesThumbnailView::thumbnailArrived(Id page)
{
    m_arrived.insert(page);
    const render::Thumbnails* thumbs = m_panel->thumbnails();
    const render::ThumbnailStatistics figures = thumbs ? thumbs->statistics() : render::ThumbnailStatistics();
    if (figures.running == 0 && figures.queued == 0)
        repaintArrived();
    else if (!m_arrivalBatch.isActive())
        m_arrivalBatch.start();
}

// Asks for current images of the visible cells once editing has paused. It does not repaint when
// the cells fit the snapshot: the old images stay on screen until thumbnailArrived reports the new
// ones. If the cells do not fit, their ids may name pages that are gone, so it only repaints.
void PagesThumbnailView::followEdits()
{
    render::Thumbnails* thumbs = m_panel->thumbnails();
    const auto snapshot = m_panel->documentData();
    if (!thumbs || !snapshot || !inStepWith(*snapshot)) {
        viewport()->update();
        return;
    }
    // Cells are in content coordinates, so the viewport rectangle is moved down by the scroll
    // position before comparing.
    const QRect visible = viewport()->rect().translated(0, verticalScrollBar()->value());
    const auto ask = [&](Id page, const QRect& cell) {
        if (cell.intersects(visible))
            (void)thumbs->thumbnail(page, thumbnailPixels(cell));
    };
    for (const PageCell& cell : std::as_const(m_pageCells))
        ask(cell.page, cell.rect);
    for (auto it = m_masterPageRects.cbegin(); it != m_masterPageRects.cend(); ++it)
        ask(it.key(), it.value());
}

// The size in device pixels of the area inside the one-pixel border: a 48 by 68 cell at a ratio of
// 1.5 gives 46 * 1.5 = 69 by 66 * 1.5 = 99. followEdits and paintThumbnail both use it, so the
// image requested is the size that is painted.
QSize PagesThumbnailView::thumbnailPixels(const QRect& cell) const
{
    const QRect inner = cell.adjusted(1, 1, -1, -1);
    const qreal ratio = devicePixelRatioF();
    return { int(std::lround(inner.width() * ratio)), int(std::lround(inner.height() * ratio)) };
}

void PagesThumbnailView::repaintArrived()
{
    // thumbnailArrived may call this directly while a batch is pending; stopping the timer avoids
    // a second run with nothing to repaint.
    m_arrivalBatch.stop();
    for (const Id page : std::as_const(m_arrived))
        updateThumbnail(page);
    m_arrived.clear();
}

QSize PagesThumbnailView::sizeHint() const
{
    return kPagesViewHint;
}

void PagesThumbnailView::resizeEvent(QResizeEvent* event)
{
    PanelScrollView::resizeEvent(event);
    // The columns depend on the viewport's width and the scroll range on its height.
    relayout();
}

// ---- painting ----

void PagesThumbnailView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Theme::color(ColorRole::GridBackground));
    // Cells that do not fit the snapshot are not painted, because paintPage uses one index for
    // both. Until the next relayout only the background shows.
    const auto snapshot = m_panel->documentData();
    if (!snapshot || m_pagesHeaderRect.isNull() || !inStepWith(*snapshot))
        return;
    render::Thumbnails* thumbs = m_panel->thumbnails();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int scroll = verticalScrollBar()->value();
    // From here on everything is painted in content coordinates, and the exposed rectangle is
    // moved the same way for the intersection tests.
    painter.translate(0, -scroll);
    const QRect visible = event->rect().translated(0, scroll);

    if (m_mastersHeaderRect.intersects(visible))
        paintHeader(painter, m_mastersHeaderRect, tr("Masters"));
    if (m_pagesHeaderRect.intersects(visible))
        paintHeader(painter, m_pagesHeaderRect, tr("Pages"));
    // Has to be set here even though paintHeader sets it too, as both headers may be scrolled out
    // of view. The labels are measured with the painter's font.
    painter.setFont(Theme::smallFont());
    if (m_noneRect.intersects(visible))
        paintNoneItem(painter);
    const model::Selection* selection = m_panel->selection();
    const Id activeMaster = selection ? selection->activeMaster() : core::kNoId;
    for (const MasterCell& cell : std::as_const(m_masterCells)) {
        if (cell.rect.intersects(visible))
            paintMaster(painter, cell, activeMaster, thumbs);
    }
    if (!m_spreadCells.isEmpty() && visible.bottom() >= m_pagesTop) {
        // Only rows touching the exposed area are painted. With the grid at 74, rows of 96 and 2
        // columns, an area from 300 to 719 covers rows 2 to 6, that is spreads 4 to 13, or fewer
        // when the document ends sooner.
        const int firstRow = (visible.top() - m_pagesTop) / m_rowHeight;
        const int firstSpread = firstRow <= 0 ? 0 : firstRow * m_columns;
        const int lastSpread = std::min(int(m_spreadCells.size()),
                                   m_columns * ((visible.bottom() - m_pagesTop) / m_rowHeight + 1))
            - 1;
        for (int s = firstSpread; s <= lastSpread; ++s) {
            const SpreadCell& cell = m_spreadCells.at(s);
            for (int k = cell.firstPage; k < cell.firstPage + cell.pageCount; ++k)
                paintPage(painter, *snapshot, k, thumbs);
        }
    }
    // Painted last so that the bar lies on top of the thumbnails.
    paintDropIndicator(painter);
}

void PagesThumbnailView::paintHeader(QPainter& painter, const QRect& band, const QString& title) const
{
    painter.fillRect(band, Theme::color(ColorRole::PanelHeader));
    painter.setFont(Theme::smallFont());
    painter.setPen(Theme::color(isEnabled() ? ColorRole::TextDim : ColorRole::TextDisabled));
    painter.drawText(band.adjusted(kHeaderTextInset, 0, -kHeaderTextInset, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
}

void PagesThumbnailView::paintNoneItem(QPainter& painter) const
{
    QColor text = Theme::color(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled);
    if (m_panel->isNoneMasterSelected()) {
        paintPill(painter, m_noneRect, Theme::color(ColorRole::Selection));
        text = Theme::color(ColorRole::SelectionText);
    }
    painter.setPen(text);
    painter.drawText(m_noneRect.adjusted(kNoneTextInset, 0, -kNoneTextInset, 0), Qt::AlignLeft | Qt::AlignVCenter,
        tr("[None]"));
}

void PagesThumbnailView::paintMaster(
    QPainter& painter, const MasterCell& cell, Id activeMaster, render::Thumbnails* thumbs) const
{
    const bool selected = cell.master == m_panel->selectedMaster();
    for (int i = 0; i < cell.pages.size(); ++i)
        paintThumbnail(painter, cell.pageRects.at(i), cell.pages.at(i), thumbs, selected, false);
    // m_laidOut is set whenever this runs, because inStepWith returns false without it and
    // paintEvent then stops.
    const model::Master* master = m_laidOut->master(cell.master);
    if (!master)
        return;
    const QRect band(cell.rect.x(), cell.rect.top() + m_thumbHeight + 5, cell.rect.width(), m_labelHeight);
    const QFontMetrics metrics(painter.font());
    const QString text = metrics.elidedText(masterDisplayName(*master), Qt::ElideRight, band.width() - 6);
    const qreal pillWidth = std::min<qreal>(band.width(), metrics.horizontalAdvance(text) + 8);
    // QRect::center() gives a whole pixel; the half added aims at that pixel's middle. The pill is
    // as wide as its text needs but never wider than the band.
    const QRectF pill(band.center().x() + 0.5 - pillWidth / 2, band.top(), pillWidth, band.height());
    QColor color = Theme::color(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled);
    // The active master's colour wins over the selection colour when both apply.
    if (cell.master == activeMaster) {
        paintPill(painter, pill, Theme::color(ColorRole::Accent));
        color = Theme::color(ColorRole::AccentText);
    } else if (selected) {
        paintPill(painter, pill, Theme::color(ColorRole::Selection));
        color = Theme::color(ColorRole::SelectionText);
    }
    painter.setPen(color);
    painter.drawText(pill, Qt::AlignCenter, text);
}

// The index k is used for m_pageCells and for the snapshot's pages alike, so the caller must have
// checked inStepWith. The thumbnail comes first, as the size mark, focus frame and badge are drawn
// over it.
void PagesThumbnailView::paintPage(QPainter& painter, const model::DocumentData& snapshot, int k, render::Thumbnails* thumbs) const
{
    const PageCell& cell = m_pageCells.at(k);
    const model::Page& page = snapshot.pages.at(k);
    const bool selected = m_panel->isPageSelected(cell.page);
    const bool dropTarget = m_dropTargets.contains(cell.page);
    const model::Selection* selection = m_panel->selection();
    const bool active = m_panel->document() && selection && selection->activePage() == cell.page;
    const QRect& rect = cell.rect;
    paintThumbnail(painter, rect, cell.page, thumbs, selected, dropTarget);

    // A small triangle in the lower right corner marks a page whose size differs from the
    // document's.
    if (hasOwnSize(snapshot, page)) {
        const int r = rect.right() - 1;
        const int b = rect.bottom() - 1;
        const QPointF corner[] = { { qreal(r), qreal(b) }, { qreal(r - kSizeMarkSide), qreal(b) },
            { qreal(r), qreal(b - kSizeMarkSide) } };
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(ColorRole::Accent));
        painter.drawPolygon(corner, 3);
    }
    // The dotted frame shows where keyboard moves start from, and only while the view has the
    // focus.
    if (hasFocus() && cell.page == m_panel->currentPage()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::color(ColorRole::TextBright), 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(QRectF(rect).adjusted(-2.5, -2.5, 2.5, 2.5));
    }
    const QFontMetrics metrics(painter.font());
    if (page.master != core::kNoId && m_thumbHeight > kBadgeMinimumThumbHeight) {
        if (const model::Master* master = snapshot.master(page.master)) {
            const QString badge = master->prefix.left(kBadgePrefixLength);
            if (!badge.isEmpty()) {
                const int width = metrics.horizontalAdvance(badge) + 6;
                const QRectF box(rect.center().x() + 0.5 - width / 2.0, rect.top() + 3, width, metrics.height());
                painter.setOpacity(kBadgeOpacity);
                paintPill(painter, box, Theme::color(ColorRole::PanelHeader));
                // Opacity is painter state, so it is reset before the badge text and whatever is
                // painted after it.
                painter.setOpacity(1);
                painter.setPen(Theme::color(ColorRole::Text));
                painter.drawText(box, Qt::AlignCenter, badge);
            }
        }
    }

    const QRect band(rect.x(), rect.bottom() + 2, rect.width(), m_labelHeight);
    const QString text = metrics.elidedText(snapshot.pageLabelAt(k), Qt::ElideRight, band.width() - 2);
    const bool section = page.section.has_value();
    // A section start needs 7 pixels more for its triangle. Text 20 wide gives a pill of 35: the
    // triangle covers 4 to 9 from the left, and the text is centred in the remaining 26, from 12
    // to 32.
    const qreal pillWidth = std::min<qreal>(band.width(), metrics.horizontalAdvance(text) + (section ? 15 : 8));
    const QRectF pill(band.center().x() + 0.5 - pillWidth / 2, band.top(), pillWidth, band.height());
    QColor color = Theme::color(isEnabled() ? ColorRole::Text : ColorRole::TextDisabled);
    // Active wins over selected here as well, so a page that is both shows the accent pill, and
    // its selection still shows in the thumbnail's frame.
    if (active || selected) {
        paintPill(painter, pill, Theme::color(active ? ColorRole::Accent : ColorRole::Selection));
        color = Theme::color(active ? ColorRole::AccentText : ColorRole::SelectionText);
    }
    if (section) {
        const qreal left = pill.left();
        const qreal middle = pill.center().y() + 0.5;
        const QPointF mark[] = { { left + 4, middle - 3.5 }, { left + 9, middle }, { left + 4, middle + 3.5 } };
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(mark, 3);
    }
    painter.setPen(color);
    painter.drawText(pill.adjusted(section ? 9 : 2, 0, 0, 0), Qt::AlignCenter, text);
}

void PagesThumbnailView::paintThumbnail(
    QPainter& painter, const QRect& rect, Id page, render::Thumbnails* thumbs, bool selected, bool dropTarget) const
{
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    // While edits come, the image at hand; a page that has none yet is rendered all the same.
    QImage image = thumbs && m_editPause.isActive() ? thumbs->heldThumbnail(page) : QImage();
    // Reached outside an editing run, and during one when the service holds no image for the page.
    // If this gives nothing either, a plain rectangle stands in.
    if (image.isNull() && thumbs)
        image = thumbs->thumbnail(page, thumbnailPixels(rect));
    QRectF frame = inner;
    if (image.isNull()) {
        painter.fillRect(inner, Theme::color(isEnabled() ? ColorRole::GridCell : ColorRole::Input));
    } else {
        // Keeps the image's proportions, so a page of another format is not stretched. An image of
        // 100 by 50 in an area of 46 by 66 becomes 46 by 23, placed 21.5 pixels down.
        const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(inner.size()), Qt::KeepAspectRatio);
        frame = QRectF(QPointF(inner.x() + (inner.width() - fitted.width()) / 2, inner.y() + (inner.height() - fitted.height()) / 2),
            fitted);
        painter.drawImage(frame, image);
    }
    painter.setBrush(Qt::NoBrush);
    // The outline follows the image, not the cell. A pen of width 2 moved out by 1, or of width 1
    // moved out by 0.5, touches the image's edge without covering it.
    if (selected || dropTarget) {
        painter.setPen(QPen(Theme::color(ColorRole::Accent), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(frame.adjusted(-1, -1, 1, 1));
    } else {
        painter.setPen(QPen(Theme::color(ColorRole::Border), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(frame.adjusted(-0.5, -0.5, 0.5, 0.5));
    }
}

void PagesThumbnailView::paintDropIndicator(QPainter& painter) const
{
    // A master dragged over pages has no index; those pages get the accent frame from
    // paintThumbnail instead.
    if (m_dragMode == NoDrag || m_dropIndex < 0 || m_dropIndicator.isNull())
        return;
    const QColor accent = Theme::color(ColorRole::Accent);
    painter.fillRect(m_dropIndicator, accent);
    if (m_dropMode == PagesDropMode::IntoSpread || m_dropMode == PagesDropMode::SpreadStart) {
        // Caps turn the bar into an I-beam when the pages join a spread. For a bar covering 76 to
        // 78 the centre is 77 and the caps run from 72 to 82.
        const int x = m_dropIndicator.center().x() - 5;
        painter.fillRect(QRect(x, m_dropIndicator.top(), kIBeamWidth, 2), accent);
        painter.fillRect(QRect(x, m_dropIndicator.bottom() - 1, kIBeamWidth, 2), accent);
    }
}

// ---- input ----

void PagesThumbnailView::mousePressEvent(QMouseEvent* event)
{
    // Records where and on what the press landed, so that mouseMoveEvent can decide later whether
    // a drag starts and of which kind. Selection changes already here, except for the deferred
    // case.
    const Qt::MouseButton button = event->button();
    if ((button != Qt::LeftButton && button != Qt::RightButton) || !m_panel->document())
        return;
    const QPoint p = contentPoint(event->position().toPoint());
    const int k = pageIndexAt(p, nullptr);
    const Id page = k >= 0 ? m_pageCells.at(k).page : core::kNoId;
    const bool inNone = m_noneRect.contains(p);
    const MasterCell* masterCell = masterCellAt(p);
    // Only Shift and Ctrl matter for selecting; other modifiers are dropped so that they still
    // count as a plain click.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    m_leftPressed = button == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
    m_pressedPage = page;
    // For the [None] item the master is kNoId, as it is for empty space; m_pressedOnMasterItem
    // tells the two apart.
    m_pressedMaster = masterCell ? masterCell->master : core::kNoId;
    m_pressedOnMasterItem = masterCell || inNone;
    m_deferredSelect = false;
    if (page != core::kNoId) {
        if (button == Qt::LeftButton) {
            if (m_panel->isPageSelected(page) && modifiers == Qt::NoModifier && m_panel->selectedPages().size() > 1)
                m_deferredSelect = true; // selected alone on release, so that a drag moves them all
            else
                m_panel->selectPage(page, modifiers);
        } else if (!m_panel->isPageSelected(page)) {
            // A right click on a page already selected leaves the whole selection as it is.
            m_panel->selectPage(page, Qt::NoModifier);
        }
    } else if (m_pressedOnMasterItem) {
        m_panel->selectMaster(m_pressedMaster);
    } else if (button == Qt::LeftButton && modifiers == Qt::NoModifier && p.y() >= m_pagesTop) {
        // Only a plain left click in the page area clears the selection. With Shift or Ctrl held,
        // or above the grid, a miss changes nothing.
        m_panel->setSelectedPages({});
    }
}

void PagesThumbnailView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_leftPressed || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint q = event->position().toPoint();
    if (m_dragMode == NoDrag) {
        // Smaller movements still count as a click, so a slightly shaky click does not move pages.
        if ((q - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        // What was pressed, not what is under the pointer now, decides the kind of drag. A press
        // on empty space never starts one.
        if (m_pressedPage != core::kNoId)
            m_dragMode = DragPages;
        else if (m_pressedOnMasterItem)
            m_dragMode = DragMaster;
        else
            return;
        // A drag uses up the press, so the release must not reduce the selection to one page: with
        // three pages selected, dragging one moves all three, while a click without a drag selects
        // that one alone.
        m_deferredSelect = false;
    }
    updateDrag(q);
}

// Takes the pointer in viewport coordinates and works out the drop target afresh, so nothing
// remains from the previous position. mouseReleaseEvent calls it once more before the drop.
void PagesThumbnailView::updateDrag(const QPoint& q)
{
    QScrollBar* bar = verticalScrollBar();
    // Scrolls a third of a row per event, so it goes on only while the pointer moves. It has to
    // come before contentPoint, which adds the new scroll position.
    if (q.y() <= kAutoScrollTop)
        bar->setValue(bar->value() - m_rowHeight / 3);
    else if (q.y() > viewport()->height() - kAutoScrollBottom)
        bar->setValue(bar->value() + m_rowHeight / 3);
    const QPoint p = contentPoint(q);
    m_dropIndex = -1;
    m_dropIndicator = QRect();
    m_dropTargets.clear();
    m_dropMode = PagesDropMode::Auto;
    if (m_dragMode == DragPages) {
        m_dropIndex = dropTargetAt(p, &m_dropIndicator, &m_dropMode);
    } else if (m_dragMode == DragMaster) {
        bool onLabel = false;
        const int k = pageIndexAt(p, &onLabel);
        // The place under the pointer decides what a master drop does: between pages it inserts a
        // page, on a label it applies to the whole spread, on a selected page to the full
        // selection, and on another page to that page alone.
        if (k < 0) {
            m_dropIndex = dropTargetAt(p, &m_dropIndicator, &m_dropMode);
        } else if (onLabel) {
            const SpreadCell& spread = m_spreadCells.at(m_pageCells.at(k).spread);
            for (int i = spread.firstPage; i < spread.firstPage + spread.pageCount; ++i)
                m_dropTargets.append(m_pageCells.at(i).page);
        } else if (m_panel->isPageSelected(m_pageCells.at(k).page)) {
            m_dropTargets = m_panel->selectedPages();
        } else {
            m_dropTargets = { m_pageCells.at(k).page };
        }
    }
    viewport()->update();
}

// Ends the drag and, with commit, hands the drop to the panel. The state is copied and cleared
// first, so a repaint or relayout caused by the drop no longer finds a drag in progress.
void PagesThumbnailView::finishDrag(bool commit)
{
    const DragMode mode = m_dragMode;
    const int index = m_dropIndex;
    const QList<Id> targets = m_dropTargets;
    const Id master = m_pressedMaster;
    const PagesDropMode dropMode = m_dropMode;
    m_dropMode = PagesDropMode::Auto;
    m_dragMode = NoDrag;
    m_dropIndex = -1;
    m_dropIndicator = QRect();
    m_dropTargets.clear();
    m_leftPressed = false;
    viewport()->update();
    // Escape ends here with the document untouched.
    if (!commit)
        return;
    // An index of -1 means the pointer was above the grid or there are no spreads, and nothing is
    // dropped.
    if (mode == DragPages && index >= 0) {
        m_panel->dropPages(m_panel->selectedPages(), index, dropMode);
    } else if (mode == DragMaster) {
        // Target pages win over an insertion index. The master is kNoId when [None] was dragged,
        // which takes the master off the pages.
        if (!targets.isEmpty())
            m_panel->dropMasterOnPages(master, targets);
        else if (index >= 0)
            m_panel->dropMasterOnPagesArea(master, index, dropMode);
    }
}

// Finishes either a drag or a deferred click. After Escape the drag mode is already NoDrag and the
// deferred flag was cleared when the drag began, so letting go of the button does nothing.
void PagesThumbnailView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_dragMode != NoDrag) {
        // Recomputes the target for the release point, which may differ from the last move.
        updateDrag(event->position().toPoint());
        finishDrag(true);
    } else if (m_deferredSelect && m_pressedPage != core::kNoId) {
        m_panel->selectPage(m_pressedPage, Qt::NoModifier);
    }
    m_deferredSelect = false;
    m_leftPressed = false;
}

void PagesThumbnailView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_panel->document())
        return;
    // The button is still down after a double click; clearing this keeps a small movement from
    // starting a drag.
    m_leftPressed = false;
    const QPoint p = contentPoint(event->position().toPoint());
    const int k = pageIndexAt(p, nullptr);
    if (k >= 0) {
        m_panel->activatePage(m_pageCells.at(k).page);
        return;
    }
    // The [None] item has no cell, so a double click on it activates nothing.
    const MasterCell* cell = masterCellAt(p);
    if (cell && cell->master != core::kNoId)
        m_panel->activateMaster(cell->master);
}




void PagesThumbnailView::keyPressEvent(QKeyEvent* event)
{
    // Escape is taken only during a drag; otherwise it goes on to the base class like other
    // unhandled keys.
    if (event->key() == Qt::Key_Escape && m_dragMode != NoDrag) {
        finishDrag(false);
        event->accept();
        return;
    }
    // While a drag runs the selection must not change, because finishDrag reads the selected pages
    // only at the drop. Navigation and Delete are therefore not handled until it ends.
    if (m_panel->document() && m_dragMode == NoDrag) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_panel->currentPage() != core::kNoId)
                m_panel->activatePage(m_panel->currentPage());
            event->accept();
            return;
        case Qt::Key_Delete:
            m_panel->deleteSelection();
            event->accept();
            return;
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            moveCurrent(event->key(), event->modifiers() & Qt::ShiftModifier);
            event->accept();
            return;
        default: break;
        }
    }
    PanelScrollView::keyPressEvent(event);
}

// Finds the page a key leads to, selects it through the panel and scrolls its spread into view.
// With no current page in the layout, End goes to the last page and the other keys to the first.
void PagesThumbnailView::moveCurrent(int key, bool extend)
{
    if (m_pageCells.isEmpty())
        return;
    const int last = int(m_pageCells.size()) - 1;
    int target = last;
    const auto found = m_pageIndexById.constFind(m_panel->currentPage());
    if (found != m_pageIndexById.constEnd()) {
        const int cur = *found;
        switch (key) {
        case Qt::Key_Left: target = std::max(0, cur - 1); break;
        case Qt::Key_Right: target = std::min(cur + 1, last); break;
        case Qt::Key_Home: target = 0; break;
        case Qt::Key_End: target = last; break;
        default: {
            // Up and Down move by one row, which is m_columns spreads. With 5 spreads in 2
            // columns, Up from spread 1 gives -1 and goes to the first page; Down from spread 3
            // gives 5 and keeps the preset target, the last page.
            const int s = m_pageCells.at(cur).spread + (key == Qt::Key_Up ? -m_columns : m_columns);
            if (s < 0) {
                target = 0;
            } else if (s < m_spreadCells.size()) {
                const SpreadCell& spread = m_spreadCells.at(s);
                // Within the new spread the page whose centre is nearest horizontally is taken, so
                // the move stays in its visual column. On a tie the earlier page is kept.
                const int centre = m_pageCells.at(cur).rect.center().x();
                int best = -1;
                for (int k = spread.firstPage; k < spread.firstPage + spread.pageCount; ++k) {
                    const int distance = std::abs(m_pageCells.at(k).rect.center().x() - centre);
                    if (best < 0 || distance < std::abs(m_pageCells.at(best).rect.center().x() - centre))
                        best = k;
                }
                target = best;
            }
            break;
        }
        }
    } else if (key != Qt::Key_End) {
        target = 0;
    }
    m_panel->selectPageFromKeyboard(m_pageCells.at(target).page, extend);
    scrollSpreadIntoView(m_pageCells.at(target).spread);
}

// ---- tool tips ----


QString PagesThumbnailView::toolTipAt(const QPoint& q) const
{
    const auto snapshot = m_panel->documentData();
    // As in paintEvent, the index from pageIndexAt may be used on the snapshot only when both are
    // in step.
    if (!snapshot || !inStepWith(*snapshot))
        return {};
    const QPoint p = contentPoint(q);
    const int k = pageIndexAt(p, nullptr);
    if (k >= 0) {
        const model::Page& page = snapshot->pages.at(k);
        QStringList lines { tr("Page %1").arg(snapshot->pageLabelAt(k)) };
        const model::Master* master = snapshot->master(page.master);
        // A page whose master is not found in the snapshot is shown as [None] too.
        lines.append(tr("Master: %1").arg(master ? masterDisplayName(*master) : tr("[None]")));
        const QSizeF size = snapshot->pageSize(page.id);
        const QString sizeText = tr("%1 x %2").arg(core::formatLength(size.width(), m_panel->horizontalUnit(), 3),
            core::formatLength(size.height(), m_panel->verticalUnit(), 3));
        lines.append(hasOwnSize(*snapshot, page) ? tr("Size: %1 (differs from the document)").arg(sizeText) : tr("Size: %1").arg(sizeText));
        if (page.section)
            lines.append(page.section->marker.isEmpty() ? tr("Section start") : tr("Section start: %1").arg(page.section->marker));
        return lines.join(QLatin1Char('\n'));
    }
    if (m_noneRect.contains(p))
        return tr("[None]: drag onto a page to remove its master");
    if (const MasterCell* cell = masterCellAt(p)) {
        const model::Master* master = snapshot->master(cell->master);
        if (!master)
            return {};
        QStringList lines { masterDisplayName(*master) };
        if (const model::Master* base = snapshot->master(master->basedOn))
            lines.append(tr("Based on %1").arg(masterDisplayName(*base)));
        // Counts only pages that use this master directly; pages using a master based on it are
        // left out.
        const auto usingPages = std::count_if(snapshot->pages.cbegin(), snapshot->pages.cend(),
            [master](const model::Page& page) { return page.master == master->id; });
        lines.append(pluralText(quint64(usingPages), tr("Applied to %1 page"), tr("Applied to %1 pages")));
        return lines.join(QLatin1Char('\n'));
    }
    return {};
}

} // namespace qv::ui

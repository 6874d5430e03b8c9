#pragma once

// The body of the Pages panel: a "Masters" band, the "[None]" item and the masters, a "Pages"
// band and a grid of spread cells with the page thumbnails and labels; clicks, keys and two kinds
// of drag, all carried out through the panel.

#include "core/Id.h"
#include "ui/panels/document/PanelScrollView.h"
#include "ui/panels/document/PagesPanel.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <QSet>
#include <QTimer>

#include <memory>

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::render {
class Thumbnails;
} // namespace qv::render

namespace qv::ui {

/// The masters and pages of the panel's document as thumbnails, vertically scrolled. It keeps
/// only its cell geometry and one mouse gesture; selection and edits belong to the panel.
/// Translation context "qv::ui::PagesThumbnailView". GUI thread only.
class PagesThumbnailView : public PanelScrollView
{
    Q_OBJECT

public:
    /// One document page: its thumbnail rectangle and the spread cell holding it.
    struct PageCell
    {
        core::Id page = core::kNoId;
        QRect rect;
        int spread = 0;
    };
    /// One document spread: its first page cell, page count and grid cell.
    struct SpreadCell
    {
        int firstPage = 0;
        int pageCount = 0;
        QRect rect;
    };
    /// One master item with its pages' thumbnail rectangles.
    struct MasterCell
    {
        core::Id master = core::kNoId;
        QList<core::Id> pages;
        QList<QRect> pageRects;
        QRect rect;
    };
    /// 0 none, 1 moving pages, 2 dragging a master.
    enum DragMode : quint8 { NoDrag = 0, DragPages = 1, DragMaster = 2 };

    /// The view of `panel`, inside `parent` (the panel's content widget).
    PagesThumbnailView(PagesPanel* panel, QWidget* parent);

    QSize sizeHint() const override;

    /// Recomputes every cell from the current snapshot, the width and the thumbnail size.
    void relayout();
    /// Repaints the cell of one page (a document or master page).
    void updateThumbnail(core::Id page);
    /// An edit or a new layout changed what the thumbnails may show: while edits keep coming
    /// (a key at a time), the images at hand stay and no render starts; the thumbnails are
    /// rendered anew once edits pause for `editPauseMs`, so that typing paints the canvas alone.
    void contentChanged();
    /// How long edits pause before the thumbnails follow them; 0 follows every edit at once.
    void setEditPauseMs(int ms);
    int editPauseMs() const { return m_editPause.interval(); }
    /// A thumbnail the service made: the cells arriving together (one per page a render thread
    /// made) are repainted in one frame, when the service has no render left or a frame passed.
    void thumbnailArrived(core::Id page);
    /// Scrolls the page's spread row into view.
    void ensurePageVisible(core::Id page);

    // Geometry of the last layout, in content coordinates (viewport y plus the scroll value).
    const QList<PageCell>& pageCells() const { return m_pageCells; }
    const QList<SpreadCell>& spreadCells() const { return m_spreadCells; }
    const QList<MasterCell>& masterCells() const { return m_masterCells; }
    QRect noneRect() const { return m_noneRect; }
    int thumbWidth() const { return m_thumbWidth; }
    int thumbHeight() const { return m_thumbHeight; }
    int cellWidth() const { return m_cellWidth; }
    int columns() const { return m_columns; }
    int pagesTop() const { return m_pagesTop; }
    int rowHeight() const { return m_rowHeight; }

    /// The spread cell under a content point; with `clamp` the nearest grid slot, which may lie
    /// past the last spread in a short last row. -1 when none.
    int spreadIndexAt(const QPoint& point, bool clamp) const;
    /// The page cell under a content point (thumbnail or label band); -1 when none.
    int pageIndexAt(const QPoint& point, bool* onLabel) const;
    /// Where a page drop at a content point lands: the insertion index, the bar and the mode.
    int dropTargetAt(const QPoint& point, QRect* indicator, PagesDropMode* mode) const;
    /// The tool tip at a viewport point; empty where there is none.
    QString toolTipAt(const QPoint& point) const override;

    /// The drag's insertion index, bar, mode and master targets, for tests and painting.
    DragMode dragMode() const { return m_dragMode; }
    int dropIndex() const { return m_dropIndex; }
    QRect dropIndicator() const { return m_dropIndicator; }
    PagesDropMode dropMode() const { return m_dropMode; }
    const QList<core::Id>& dropTargets() const { return m_dropTargets; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// A viewport point in content coordinates.
    QPoint contentPoint(const QPoint& viewportPoint) const;
    /// The master item under a content point; null when none.
    const MasterCell* masterCellAt(const QPoint& point) const;
    /// The insertion index before which pages dropped at a content point go, with its bar.
    int insertionIndexAt(const QPoint& point, QRect* indicator) const;
    /// Whether the cells still show the snapshot's pages and masters.
    bool inStepWith(const model::DocumentData& snapshot) const;
    /// How many thumbnails two screens show: the thumbnail service's queue limit.
    int thumbnailsOnTwoScreens() const;
    void layoutMasters(const model::DocumentData& snapshot, int width, int* y);
    void layoutSpreads(const model::DocumentData& snapshot, int width);

    void paintHeader(QPainter& painter, const QRect& band, const QString& title) const;
    void paintNoneItem(QPainter& painter) const;
    void paintMaster(QPainter& painter, const MasterCell& cell, core::Id activeMaster, render::Thumbnails* thumbs) const;
    void paintPage(QPainter& painter, const model::DocumentData& snapshot, int index, render::Thumbnails* thumbs) const;
    void paintThumbnail(QPainter& painter, const QRect& rect, core::Id page, render::Thumbnails* thumbs, bool selected,
        bool dropTarget) const;
    void paintDropIndicator(QPainter& painter) const;

    void updateDrag(const QPoint& viewportPoint);
    void finishDrag(bool commit);
    void moveCurrent(int key, bool extend);
    /// Scrolls so that the spread cell's row is in view.
    void scrollSpreadIntoView(int spread);
    /// Repaints the cells of the thumbnails arrived since the last time.
    void repaintArrived();
    /// Once edits paused: asks for the thumbnails in view anew; those that changed come back
    /// through `thumbnailArrived`, and a view whose thumbnails all stand paints nothing.
    void followEdits();
    /// The device pixels of the image in a thumbnail cell.
    QSize thumbnailPixels(const QRect& cell) const;

    PagesPanel* m_panel = nullptr;
    QList<PageCell> m_pageCells;
    QList<SpreadCell> m_spreadCells;
    QList<MasterCell> m_masterCells;
    QHash<core::Id, int> m_pageIndexById;
    QHash<core::Id, QRect> m_masterPageRects;
    QRect m_noneRect;
    QRect m_mastersHeaderRect;
    QRect m_pagesHeaderRect;
    /// The snapshot the cells were laid out from: while it is current, the cells are in step.
    std::shared_ptr<const model::DocumentData> m_laidOut;
    int m_pagesTop = 0;
    int m_columns = 1;
    int m_cellWidth = 1;
    int m_rowHeight = 1;
    int m_thumbWidth = 1;
    int m_thumbHeight = 1;
    int m_gridLeft = 0;
    int m_labelHeight = 14;
    int m_spreadInset = 7;
    bool m_keepSpreads = false;
    int m_contentHeight = 0;

    QPoint m_pressPos;
    bool m_leftPressed = false;
    core::Id m_pressedPage = core::kNoId;
    core::Id m_pressedMaster = core::kNoId;
    bool m_pressedOnMasterItem = false;
    bool m_deferredSelect = false;
    DragMode m_dragMode = NoDrag;
    int m_dropIndex = -1;
    QRect m_dropIndicator;
    PagesDropMode m_dropMode = PagesDropMode::Auto;
    QList<core::Id> m_dropTargets;

    /// Runs from an edit until edits pause; while it runs, thumbnails are not rendered anew.
    QTimer m_editPause;
    /// Runs from the first thumbnail arrived until its cell is repainted with the others.
    QTimer m_arrivalBatch;
    QSet<core::Id> m_arrived;
};

} // namespace qv::ui

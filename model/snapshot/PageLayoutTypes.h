#pragma once

// Value types of the page-layout and drawing-order queries of a snapshot.

#include "core/Id.h"
#include "model/PageRecords.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace qv::model {

/// Page side: no facing pages, or a master with a single page.
inline constexpr int kPageSideSingle = 0;
/// Page side: left page of a facing spread.
inline constexpr int kPageSideLeft = 1;
/// Page side: right page of a facing spread.
inline constexpr int kPageSideRight = 2;

/// Drawing-list filter that keeps every item.
inline constexpr int kItemFilterAll = 0;
/// Drawing-list filter that keeps the visible items.
inline constexpr int kItemFilterVisible = 1;
/// Drawing-list filter that keeps the printed items (any value other than 0 and 1 does the same).
inline constexpr int kItemFilterPrinted = 2;

/// Where one document or master page sits in its spread.
struct PagePlacement
{
    const Page* page = nullptr; ///< the page record inside the snapshot
    int index = -1; ///< index in the document page list; -1 for a master page
    core::Id master = core::kNoId; ///< the master of a master page; 0 for a document page
    int spread = -1; ///< index of the document spread; -1 for a master page
    int position = 0; ///< index of the page within its spread
    int side = kPageSideSingle; ///< 0 single, 1 left, 2 right
    QRectF rect; ///< the page in its spread's coordinates
};

/// One spread with its pages side by side from x = 0 and a common top edge.
struct SpreadLayout
{
    int index = -1; ///< the spread's index; -1 for a master spread and an empty result
    core::Id master = core::kNoId; ///< the master of a master spread; 0 otherwise
    QList<core::Id> pages; ///< page ids in spread order
    QList<QRectF> pageRects; ///< rectangle of each page, same order
    QRectF bounds; ///< union of the page rectangles
};

/// One element of a spread's bottom-first drawing list.
struct DrawItem
{
    core::Id object = core::kNoId; ///< a top-level page object
    core::Id page = core::kNoId; ///< the page it is drawn for
    bool fromMaster = false; ///< a master item shown on that page
    QPointF offset; ///< from the object's own spread coordinates to the spread being drawn
};

/// What the text composer knows about the frame being set, for marker characters.
struct MarkerContext
{
    int pageIndex = -1; ///< document page the text lies on; -1 when none
    int nextPageIndex = -1; ///< page of the next-page marker; -1 when none
    int previousPageIndex = -1; ///< page of the previous-page marker; -1 when none
    QString fileName; ///< the document's file name
    QString fallback; ///< shown for a page number when pageIndex is -1
    int footnoteNumber = 0; ///< number of the footnote being set
};

} // namespace qv::model

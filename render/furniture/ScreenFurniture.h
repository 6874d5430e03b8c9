#pragma once

// What the canvas shows besides the page content and never sends to output: bleed and slug boxes,
// margins and columns, ruler guides, the baseline and document grids, frame edges with crosses in
// empty graphic frames, text threads and overset marks. Every routine paints onto a painter in spread
// coordinates (points) with cosmetic lines, without antialiasing unless stated, and leaves the
// painter's state as it found it. They read only the snapshot, the layout and the options, and run
// on tile workers as well as on the GUI thread.

#include "core/Id.h"
#include "render/canvas/SelectionHandles.h"
#include "render/paint/PaintOptions.h"

#include <QColor>
#include <QList>
#include <QSet>

class QPainter;

namespace qv::model {
class DocumentData;
}

namespace qv::text {
class LayoutSnapshot;
}

namespace qv::render {

/// What the canvas asks the furniture passes to draw, filled for each tile frame.
struct FurnitureOptions
{
    double lineWidth = 1; ///< width of every furniture pen in device pixels
    bool bleedAndSlug = false; ///< bleed and slug boxes
    bool margins = false; ///< margin rectangles
    bool columns = false; ///< column edges
    bool guides = false; ///< ruler guides
    bool baselineGrid = false;
    bool documentGrid = false;
    bool frameEdges = false; ///< item outlines
    bool textThreads = false; ///< text threads inside the furniture pass
    bool oversetMarks = false;
    bool guidesInBack = false; ///< margins, columns and guides go behind the items
    bool gridsInBack = false; ///< the document and baseline grids go behind the items
    QList<core::Id> selection; ///< selected objects; text threads keep to their stories when not empty
    QSet<core::Id> hiddenEdges; ///< top-level items whose frame edges are not drawn
    SharedPaintList items; ///< the spread's visible items, when known: of the same snapshot
    QColor bleedColor = QColor(255, 79, 79);
    QColor slugColor = QColor(79, 153, 255);
    QColor threadColor = QColor(79, 153, 255);
    QColor oversetColor = QColor(255, 0, 0);
    double handleSize = 7; ///< side of frame handles in device pixels (the overset mark's size)
    double portInset = kDefaultPortInset; ///< distance of a text frame's ports from its top and bottom
};

/// Device pixels per point of the painter's world transform: sqrt(|m11·m22 − m12·m21|).
double painterScale(const QPainter* painter);

/// The pass over the items: the grids and guides that do not lie behind, bleed and slug, frame
/// edges, text threads and overset marks, as the options ask.
void paintFurniture(QPainter* painter, const model::DocumentData& doc, const text::LayoutSnapshot* layout,
    const SpreadRef& spread, const FurnitureOptions& options);

/// The pass under the items (through the page painter's underlay): the grids and the margins,
/// columns and guides that the options put behind.
void paintFurnitureBehind(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options);

/// The slug box where it reaches beyond the bleed box, and the bleed box where it reaches beyond the page.
void paintBleedAndSlug(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options);

/// Inner column edges (when `columns`) and margin rectangles (when `margins`).
void paintMarginsAndColumns(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options);

/// The drawable ruler guides of the spread, each in its colour.
void paintGuides(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options);

/// The baseline grid across each page, hidden below its view threshold and when lines would lie
/// under 2 pixels apart.
void paintBaselineGrid(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options);

/// The document grid on each page: major lines, and minor lines where they lie at least 4 pixels
/// apart; a direction vanishes when its major lines would be closer.
void paintDocumentGrid(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options);

/// Item outlines in their layer's colour, dotted for master items on a document spread, with a cross
/// in every empty graphic frame.
void paintFrameEdges(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options);

/// Lines from each text frame's out port to the next frame's in port within the spread, for the
/// selected frames' stories or, with no text frame selected, for every story. Antialiased.
void paintTextThreads(
    QPainter* painter, const model::DocumentData& doc, const SpreadRef& spread, const FurnitureOptions& options);

/// A boxed plus on the out port of every text frame whose story does not fit; nothing without a layout.
void paintOversetMarks(QPainter* painter, const model::DocumentData& doc, const text::LayoutSnapshot* layout,
    const SpreadRef& spread, const FurnitureOptions& options);

} // namespace qv::render

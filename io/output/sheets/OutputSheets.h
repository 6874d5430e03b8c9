#pragma once

// Output sheets: the pages or spreads an output (PDF, images, print) works on, with their bleed.

#include "core/Sides.h"

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>

namespace qv::model {
class DocumentData;
}

namespace qv::io {

/// One sheet of output: a single page or a whole spread.
struct OutputSheet
{
    int spread = -1; ///< index of the document spread holding the sheet
    QList<int> pageIndexes; ///< document page indexes on the sheet, in spread order
    QRectF rect; ///< the sheet in spread coordinates, points
    bool noBleedLeft = false; ///< a page of the same spread adjoins the left edge (single pages only)
    bool noBleedRight = false; ///< a page of the same spread adjoins the right edge (single pages only)
    int leftSide = 0; ///< side of the leftmost page: 0 single, 1 left, 2 right
    int rightSide = 0; ///< side of the rightmost page
    QString label; ///< the page label of the first page
};

/// The sheets of the requested page indexes in request order: one per page, or with `spreads` one per
/// spread (standing where its first requested page stands). Indexes out of range are skipped.
QList<OutputSheet> collectOutputItems(
    const model::DocumentData& document, const QList<int>& pageIndexes, bool spreads);

/// How far bleed or slug amounts reach past each sheet edge: on facing pages inside and outside follow
/// the page sides, edges shared with a neighbouring page get none, negative amounts count as 0.
QMarginsF sheetBleed(
    const model::DocumentData& document, const OutputSheet& sheet, const core::Sides& amounts);

/// The larger of the two margins on each side.
QMarginsF maxMargins(const QMarginsF& a, const QMarginsF& b);

} // namespace qv::io

#pragma once

// The ruler guides of a spread laid out as lines to draw and snap to, and the guide under a point.

#include "core/Id.h"
#include "model/PageRecords.h"
#include "render/paint/PaintOptions.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>

namespace qv::model {
class DocumentData;
}

namespace qv::render {

/// How far spread guides run beyond the spread's pages when no extent is given, in points (20 inches).
inline constexpr double kGuidePasteboardReach = 1440;

/// One ruler guide laid out on a spread.
struct GuideLine
{
    core::Id guide = core::kNoId;
    model::Orientation orientation = model::Orientation::vertical;
    double position = 0; ///< x of a vertical, y of a horizontal guide, in spread coordinates
    QLineF line; ///< what to draw
    QColor color;
    bool locked = false; ///< the guide, the document's guides or its layer's guides are locked
    bool fromMaster = false; ///< shown from a master on a document page
    core::Id page = core::kNoId; ///< the page the line is shown on
};

/// The guides of the spread's pages and of their masters (the master first, then the masters it is
/// based on), page by page, each in document order. Spread guides span `extent` (invalid: the
/// spread's bounds grown by kGuidePasteboardReach), page guides their page. Guides on a hidden layer,
/// or one whose guides are not shown, are left out.
QList<GuideLine> spreadGuides(const model::DocumentData& doc, const SpreadRef& spread, QRectF extent);

/// The nearest guide within `tolerance` of the point, the later one on a tie; never a master's guide,
/// a locked one only with `includeLocked`; 0 when none.
core::Id guideAt(
    const model::DocumentData& doc, const SpreadRef& spread, QPointF point, double tolerance, bool includeLocked);

} // namespace qv::render

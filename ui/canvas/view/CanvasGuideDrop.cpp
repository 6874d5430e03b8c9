// A ruler guide dropped onto the board: the page or spread under the release point, and the guide
// measured from it.

#include "ui/canvas/view/CanvasView_p.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"

#include <algorithm>

namespace qv::ui {

namespace {

/// The index of the last page rectangle of `spread` holding `point`; -1 when none does.
int lastPageHolding(const model::SpreadLayout& spread, QPointF point)
{
    const qsizetype count = std::min(spread.pages.size(), spread.pageRects.size());
    for (qsizetype i = count - 1; i >= 0; --i) {
        if (spread.pageRects.at(i).contains(point))
            return int(i);
    }
    return -1;
}

} // namespace

core::Id CanvasView::dropGuide(int orientation, QPointF viewPos, Qt::KeyboardModifiers modifiers)
{
    hideGuideDrag();
    model::Document* doc = document();
    // A guide dragged back onto the ruler, or out of the canvas, is discarded.
    if (!doc || isReadOnly() || !QRectF(rect()).contains(viewPos))
        return core::kNoId;
    const QPointF board = d->geometry.viewToBoard(viewPos);
    const CanvasLayoutEntry* entry = d->layout.entry(d->layout.entryAt(board.y()));
    if (!entry)
        return core::kNoId;
    const QPointF point = board - entry->offset;
    const model::SpreadLayout& spread = entry->spread;
    int index = lastPageHolding(spread, point);
    const bool onPage = index >= 0;
    if (!onPage)
        index = int(spread.pages.indexOf(doc->data()->pageAt(spread, point)));
    if (index < 0 || index >= spread.pageRects.size())
        return core::kNoId;

    model::Guide guide;
    guide.page = spread.pages.at(index);
    guide.orientation = orientation == 1 ? model::Orientation::horizontal : model::Orientation::vertical;
    guide.spread = modifiers.testFlag(Qt::ControlModifier) || !onPage;
    const QPointF origin = guide.spread ? QPointF() : spread.pageRects.at(index).topLeft();
    guide.position = guide.orientation == model::Orientation::horizontal ? point.y() - origin.y() : point.x() - origin.x();
    guide.layer = selection() ? selection()->activeLayer() : core::kNoId;
    const core::Id id = doc->addGuide(guide);
    if (id == core::kNoId)
        return core::kNoId;
    if (!d->flags.guides) {
        ViewFlags shown = d->flags;
        shown.guides = true;
        setFlags(shown);
    }
    setSelectedGuides({ id });
    return id;
}

} // namespace qv::ui

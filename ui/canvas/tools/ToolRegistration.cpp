/*
 * Creates the canvas tools on the heap and passes each to the view through registerTool, then adds
 * the selection overlay to the same view. Both selection tools and the overlay's paint callback
 * work on a single outlines object, held by shared pointer.
 */
#include "ui/canvas/tools/ToolRegistration.h"

#include "ui/canvas/objtools/SelectionOverlay.h"
#include "ui/canvas/tools/DirectSelectionTool.h"
#include "ui/canvas/tools/EyedropperTool.h"
#include "ui/canvas/tools/GradientTool.h"
#include "ui/canvas/tools/PageTool.h"
#include "ui/canvas/tools/PenTool.h"
#include "ui/canvas/tools/SelectionTool.h"
#include "ui/canvas/tools/ShapeTools.h"
#include "ui/canvas/tools/ViewTools.h"
#include "ui/canvas/view/CanvasView.h"

#include <QPainter>

#include <array>
#include <memory>

namespace qv::ui {

namespace {

/// The shape tools, one instance per id.
constexpr std::array<const char*, 6> kShapeToolIds { "rectangle", "ellipse", "polygon", "frame-rect", "frame-ellipse",
    "frame-polygon" };

} // namespace

void registerViewTools(CanvasView* view)
{
    view->registerTool(new HandTool(view));
    view->registerTool(new ZoomTool(view));
}

void registerObjectTools(CanvasView* view)
{
    // The view's own selection outlines, shared by its overlay and its selection tools' hit tests.
    auto outlines = std::make_shared<SelectionOutlines>();
    // The two instances differ only in the flag.
    view->registerTool(new SelectionTool(view, false, outlines));
    view->registerTool(new SelectionTool(view, true, outlines));
    view->registerTool(new DirectSelectionTool(view));
    for (const char* id : kShapeToolIds)
        view->registerTool(new ShapeTool(view, QLatin1String(id)));
    view->registerTool(new LineTool(view));
    view->registerTool(new PenTool(view));
    view->registerTool(new EyedropperTool(view));
    view->registerTool(new PageTool(view));
    view->registerTool(new GradientTool(view));
    // The paint callback's copy of the shared pointer keeps the outlines alive after this function
    // returns. The second callback lets repaintRegion in the view limit an update to the overlay's
    // old and new place; an empty result there repaints the whole view.
    view->addViewOverlay([view, outlines](QPainter& painter) { return paintSelectionOverlay(view, &painter, *outlines); },
        [view](const QRectF& painted, const QRectF& changed) -> std::optional<QRectF> {
            return selectionOverlayReach(view, painted, changed);
        });
}

} // namespace qv::ui

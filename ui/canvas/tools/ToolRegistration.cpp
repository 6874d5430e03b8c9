#include "ui/canvas/tools/ToolRegistration.h"

#include "ui/canvas/objtools/SelectionOverlay.h"
#include "ui/canvas/tools/GradientTool.h"
#include "ui/canvas/tools/PageTool.h"
#include "ui/canvas/tools/ViewTools.h"
#include "ui/canvas/view/CanvasView.h"

#include <QPainter>

namespace qv::ui {

void registerViewTools(CanvasView* view)
{
    view->registerTool(new HandTool(view));
    view->registerTool(new ZoomTool(view));
}

void registerObjectTools(CanvasView* view)
{
    // The selection, direct selection, shape, line, pen and eyedropper tools join them here.
    view->registerTool(new PageTool(view));
    view->registerTool(new GradientTool(view));
    view->addViewOverlay([view](QPainter& painter) { paintSelectionOverlay(view, &painter); });
}

} // namespace qv::ui

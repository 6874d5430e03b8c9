#include "ui/canvas/tools/ShapeTools.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/UndoMacro.h"
#include "ui/canvas/objtools/NewObjectSize.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/snap/SnapEngine.h"
#include "ui/canvas/view/CanvasView.h"

#include <QCoreApplication>

#include <cmath>

namespace qv::ui {

namespace {

/// Two corner points whose handles lie on their anchors: a straight segment.
QList<model::Subpath> straightSegment(QPointF from, QPointF to)
{
    model::Subpath subpath;
    subpath.points = { model::PathPoint { from, from, from, false }, model::PathPoint { to, to, to, false } };
    return { subpath };
}

} // namespace

// ---- Shared gesture ----

DrawObjectTool::DrawObjectTool(CanvasView* view, const QString& id)
    : Tool(view, id)
{ }

void DrawObjectTool::mousePress(const ToolEvent& event)
{
    if (!objtools::canEditDocument(view()) || event.viewSpread < 0)
        return;
    m_pressed = true;
    m_dragging = false;
    m_object = core::kNoId;
    m_pressSpread = event.viewSpread;
    m_pressViewPos = event.viewPos;
    m_startPoint = event.point;
    if (SnapEngine* snap = SnapEngine::of(view())) {
        snap->prepare(m_pressSpread, {});
        m_startPoint = snap->snapPoint(event.point, true, true);
        // The press itself shows no snap lines.
        snap->clearFeedback();
    }
}

void DrawObjectTool::mouseMove(const ToolEvent& event)
{
    if (!m_pressed)
        return;
    if (!m_dragging) {
        const QPointF d = event.viewPos - m_pressViewPos;
        if (std::abs(d.x()) + std::abs(d.y()) < kDragThresholdPx)
            return;
        m_dragging = true;
        m_macro.begin(view()->document(), dragLabel(), services::UndoMacro::kImmediate);
    }
    SnapEngine* snap = SnapEngine::of(view());
    dragTo(event, snap ? snap->snapPoint(event.point, true, true) : event.point);
}

void DrawObjectTool::mouseRelease(const ToolEvent&)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (SnapEngine* snap = SnapEngine::of(view()))
        snap->reset();
    if (m_dragging) {
        m_dragging = false;
        if (m_object != core::kNoId)
            m_macro.end();
        else
            m_macro.cancel(); // every creation was refused: no empty step
        m_object = core::kNoId;
        return;
    }
    click();
}

bool DrawObjectTool::cancel()
{
    if (!m_pressed)
        return false;
    m_pressed = false;
    if (SnapEngine* snap = SnapEngine::of(view()))
        snap->reset();
    if (m_dragging) {
        m_dragging = false;
        m_macro.cancel();
        if (model::Selection* selection = view()->selection())
            selection->clear();
    }
    m_object = core::kNoId;
    return true;
}

QCursor DrawObjectTool::cursor(const ToolEvent&)
{
    return Qt::CrossCursor;
}

std::optional<QRectF> DrawObjectTool::paintBounds()
{
    // A null rectangle: an edit repaints what it changed, not the whole view.
    return QRectF();
}

// ---- Shapes ----

ShapeTool::ShapeTool(CanvasView* view, const QString& id)
    : DrawObjectTool(view, id)
{ }

QString ShapeTool::dragLabel() const
{
    return QCoreApplication::translate("qv::ui::ShapeTool", "New Object");
}

void ShapeTool::dragTo(const ToolEvent& event, QPointF point)
{
    QPointF d = point - m_startPoint;
    if (event.modifiers.testFlag(Qt::ShiftModifier)) {
        const double side = std::max(std::abs(d.x()), std::abs(d.y()));
        d = QPointF(std::copysign(side, d.x()), std::copysign(side, d.y()));
    }
    const QRectF rect = event.modifiers.testFlag(Qt::AltModifier) ? QRectF(m_startPoint - d, m_startPoint + d).normalized()
                                                                   : QRectF(m_startPoint, m_startPoint + d).normalized();
    if (rect.width() < kMinExtent || rect.height() < kMinExtent)
        return;
    if (m_object == core::kNoId)
        m_object = objtools::createShapeObject(view(), id(), m_pressSpread, rect);
    else
        view()->document()->resizeObject(m_object, rect);
}

void ShapeTool::click()
{
    const std::optional<QSizeF> size = objtools::askNewObjectSize(view(), id());
    if (!size || !objtools::canEditDocument(view()))
        return;
    objtools::GestureMacro macro;
    macro.begin(view()->document(), dragLabel(), services::UndoMacro::kDeferred);
    objtools::createShapeObject(view(), id(), m_pressSpread, QRectF(m_startPoint, *size));
    macro.end();
}

// ---- Lines ----

LineTool::LineTool(CanvasView* view)
    : DrawObjectTool(view, QStringLiteral("line"))
{ }

QString LineTool::dragLabel() const
{
    return QCoreApplication::translate("qv::ui::LineTool", "New Line");
}

void LineTool::dragTo(const ToolEvent& event, QPointF point)
{
    QPointF end = point;
    if (event.modifiers.testFlag(Qt::ShiftModifier))
        end = m_startPoint + objtools::constrainTo45(end - m_startPoint);
    const QPointF from = event.modifiers.testFlag(Qt::AltModifier) ? m_startPoint - (end - m_startPoint) : m_startPoint;
    model::Document* document = view()->document();
    if (m_object != core::kNoId) {
        document->editPath(m_object, straightSegment(from, end));
        return;
    }
    model::PageObject line = model::makeLineObject(from, end);
    objtools::applyNewObjectPaint(view(), line, false);
    // A new line never has a fill, whatever the fill for new objects.
    line.props.fill = model::Paint(); // the [None] swatch at full tint
    const core::Id page = objtools::pageAtPoint(view(), m_pressSpread, m_startPoint);
    m_object = document->addObject(line, page, false);
    if (m_object != core::kNoId)
        view()->selection()->setObjects({ m_object });
}

} // namespace qv::ui

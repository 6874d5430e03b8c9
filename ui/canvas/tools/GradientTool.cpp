/*
 * Turns a drag into a gradient vector on the selected objects. A press arms the tool, moves only
 * shift the end of a preview line, and the document changes once, when finish() runs from a
 * release or from commitPendingGesture(). applyGradient() then maps both ends into each leaf
 * object's own coordinates and writes angle, length and centre inside one macro. Until then the
 * drag lives in m_active, m_pressSpread and the two points, which are in the press spread's
 * coordinates, so cancel() has only to clear m_active.
 */
#include "ui/canvas/tools/GradientTool.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "services/UndoMacro.h"
#include "ui/canvas/objtools/GestureMacro.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/theme/Theme.h"

#include <QCoreApplication>
#include <QLineF>
#include <QPainter>

#include <cmath>
#include <utility>
#include <numbers>

namespace qv::ui {

namespace {

using core::Id;

constexpr const char* kGradientContext = "qv::ui::GradientTool";

/// CMYK process black, the far end of a new gradient.
core::ColorValue cmykBlack()
{
    core::ColorValue black = core::paperColor();
    black.c[3] = 1;
    return black;
}

} // namespace

GradientTool::GradientTool(CanvasView* view)
    : Tool(view, QStringLiteral("gradient"))
{ }

QPointF GradientTool::endFor(const ToolEvent& event) const
{
    if (event.modifiers.testFlag(Qt::ShiftModifier))
        return m_startPoint + objtools::constrainTo45(event.point - m_startPoint);
    return event.point;
}

void GradientTool::mousePress(const ToolEvent& event)
{
    // A press beside the spreads or in a document that cannot be edited leaves m_active false, and
    // the moves and the release that follow do nothing.
    m_active = objtools::canEditDocument(view()) && event.viewSpread >= 0;
    m_pressSpread = event.viewSpread;
    m_startPoint = m_endPoint = event.point;
}

void GradientTool::mouseMove(const ToolEvent& event)
{
    if (!m_active)
        return;
    m_endPoint = endFor(event);
    view()->update();
}

void GradientTool::mouseRelease(const ToolEvent& event)
{
    if (!m_active)
        return;
    m_endPoint = endFor(event);
    finish();
}

void GradientTool::commitPendingGesture()
{
    // The vector as it was last shown becomes the gradient: a command or a focus change mid-drag
    // finds the drag done, not running.
    if (m_active)
        finish();
}

void GradientTool::finish()
{
    // Cleared before the document is touched, so that a commitPendingGesture() arriving during the
    // change would not apply the vector twice.
    m_active = false;
    view()->update();
    const double length = QLineF(m_startPoint, m_endPoint).length();
    // The length is in points, 3/4 as many as pixels at zoom 1, hence 4/3: a drag of 2 points is
    // 2.7 pixels and does nothing at zoom 1, but is 5.3 pixels and counts at zoom 2.
    if (length * view()->zoom() * 4.0 / 3.0 >= kMinDragPx)
        applyGradient(m_startPoint, m_endPoint);
}

bool GradientTool::cancel()
{
    if (!std::exchange(m_active, false))
        return false;
    view()->update();
    return true;
}

void GradientTool::applyGradient(QPointF start, QPointF end)
{
    model::Document* document = view()->document();
    model::Selection* selection = view()->selection();
    if (!document || !selection)
        return;
    // Held for the whole loop: targets and appearances are read from the state before the drag,
    // whatever applyObjectProps() changes meanwhile.
    const std::shared_ptr<const model::DocumentData> doc = document->data();
    QList<Id> targets;
    for (const Id id : objtools::editableObjects(*doc, selection->objects()))
        if (objtools::pageIndexOf(view(), id) == m_pressSpread)
            targets.append(doc->leafObjects(id));
    if (targets.isEmpty())
        return;
    const bool stroke = objtools::strokeFocus(view());
    objtools::GestureMacro macro;
    macro.begin(document, QCoreApplication::translate(kGradientContext, "Gradient"), services::UndoMacro::kDeferred);
    Id made = core::kNoId;
    for (const Id target : std::as_const(targets)) {
        const model::PageObject* object = doc->object(target);
        const QRectF bounds = object ? model::objectBounds(*object) : QRectF();
        // The object's own coordinates, where its gradient lives (through its frames for content).
        const QTransform scene = object ? doc->sceneTransform(target) : QTransform();
        // An empty box would make the centre below divide by zero, and a transform that cannot be
        // inverted gives no local vector.
        if (!object || !scene.isInvertible() || bounds.isEmpty())
            continue;
        const model::ObjectAppearance appearance = doc->appearanceOf(target);
        model::Paint paint = stroke ? appearance.stroke : appearance.fill;
        // An object that already has a gradient keeps its swatch and tint and gets a new vector
        // only. The others share one swatch, looked up or made once for the first of them.
        if (!doc->isGradientSwatch(paint.swatch)) {
            if (made == core::kNoId)
                made = gradientSwatch();
            if (made == core::kNoId)
                break;
            paint.swatch = made;
            paint.tint = 100;
        }
        const QTransform toLocal = scene.inverted();
        const QPointF p1 = toLocal.map(start);
        const QPointF p2 = toLocal.map(end);
        // The y axis points down, so the sign is turned: a vector from (0, 0) to (10, -10), up and
        // to the right, gives 45 degrees.
        paint.gradientAngle = -std::atan2(p2.y() - p1.y(), p2.x() - p1.x()) * 180 / std::numbers::pi;
        paint.gradientLength = QLineF(p1, p2).length();
        const QPointF middle = (p1 + p2) / 2;
        // The centre is a fraction of the object's box: x = 50 in a box from 0 to 200 is 0.25. It
        // falls outside 0 to 1 when the middle of the drag lies beyond the box.
        paint.gradientCenter = QPointF((middle.x() - bounds.left()) / bounds.width(),
            (middle.y() - bounds.top()) / bounds.height());
        model::ObjectProps props;
        (stroke ? props.stroke : props.fill) = paint;
        document->applyObjectProps({ target }, props);
    }
    macro.end();
}

Id GradientTool::gradientSwatch()
{
    model::Document* document = view()->document();
    for (const model::Swatch& swatch : document->data()->swatches)
        if (swatch.kind == model::SwatchKind::gradient)
            return swatch.id;
    model::Gradient gradient;
    gradient.type = model::GradientType::linear;
    model::GradientStop from;
    from.swatch = model::kPaperSwatch;
    from.color = core::paperColor();
    from.position = 0;
    model::GradientStop to;
    to.swatch = model::kBlackSwatch;
    to.color = cmykBlack();
    to.position = 1;
    gradient.stops = { from, to };
    return document->addSwatch(
        model::makeGradientSwatch(QCoreApplication::translate(kGradientContext, "New Gradient Swatch"), gradient));
}

void GradientTool::paint(QPainter* painter)
{
    if (!m_active)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(Theme::color(ColorRole::Accent), 1));
    painter->drawLine(QLineF(view()->spreadToView(m_pressSpread, m_startPoint), view()->spreadToView(m_pressSpread, m_endPoint)));
    painter->restore();
}

QCursor GradientTool::cursor(const ToolEvent&)
{
    return QCursor(Qt::CrossCursor);
}

} // namespace qv::ui

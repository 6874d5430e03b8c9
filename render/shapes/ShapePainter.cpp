#include "render/shapes/ShapePainter.h"

#include "model/geometry/ObjectGeometry.h"
#include "model/geometry/PathWalker.h"
#include "model/snapshot/DocumentData.h"
#include "render/paint/PaintContext.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::render {

namespace {

using detail::Context;
using model::ArrowHead;
using model::StrokeAlign;
using model::StrokeType;

/// Most dots laid one by one along an aligned dotted stroke. Beyond it (a hair-thin stroke on a long
/// outline) the dots are drawn as a round-capped dash pattern, which looks the same at that density.
constexpr int kMaxPlacedDots = 20000;
/// Most repeats of a dash pattern along a stroke; beyond it the dashes are finer than any output can
/// show and the stroke is drawn solid.
constexpr double kMaxDashRepeats = 100000;
/// Length of a dot in a dotted dash pattern, in pen widths: the round caps make the dot.
constexpr double kDotDash = 0.001;
/// Line shortening under an arrowhead, in stroke weights at 100 %: how far its tip reaches back.
constexpr double kTriangleTrim = 1.8;
constexpr double kWideTriangleTrim = 1.5;
/// Least miter limit of an arrowhead's outline, so that its tips are not cut off.
constexpr double kArrowMiterLimit = 4;
/// Largest distance, in device pixels, between a curve and the line segments a raster stroke
/// draws it with where Qt's stroker cannot stroke the curve itself (see strokablePath).
constexpr double kStrokeFlattening = 0.05;

Qt::PenJoinStyle penJoin(model::JoinStyle join)
{
    switch (join) {
    case model::JoinStyle::round:
        return Qt::RoundJoin;
    case model::JoinStyle::bevel:
        return Qt::BevelJoin;
    default:
        return Qt::SvgMiterJoin;
    }
}

Qt::PenCapStyle penCap(model::CapStyle cap)
{
    switch (cap) {
    case model::CapStyle::round:
        return Qt::RoundCap;
    case model::CapStyle::projecting:
        return Qt::SquareCap;
    default:
        return Qt::FlatCap;
    }
}

double miterLimitOf(const model::ObjectAppearance& appearance)
{
    return std::max(1.0, appearance.miterLimit);
}

/// The object's pen: solid, with its joins, caps and miter limit.
QPen objectPen(const model::ObjectAppearance& appearance, const QBrush& brush, double width)
{
    QPen pen(brush, width, Qt::SolidLine, penCap(appearance.cap), penJoin(appearance.join));
    pen.setMiterLimit(miterLimitOf(appearance));
    return pen;
}

bool hasStyle(const QBrush& brush)
{
    return brush.style() != Qt::NoBrush;
}

/// The area outside an outline, for clipping an outside stroke: a frame around it with the
/// outline cut out (odd-even).
QPainterPath outsideOf(const QPainterPath& outline, const model::ObjectAppearance& appearance, double w)
{
    const double grow = miterLimitOf(appearance) * 2 * w + 2;
    QPainterPath area;
    area.setFillRule(Qt::OddEvenFill);
    area.addRect(outline.boundingRect().adjusted(-grow, -grow, grow, grow));
    area.addPath(outline);
    return area;
}

/// Keeps the side of the outline an aligned stroke lies on.
void clipToSide(QPainter& painter, const QPainterPath& outline, const model::ObjectAppearance& appearance,
    StrokeAlign align, double w)
{
    if (align == StrokeAlign::inside)
        painter.setClipPath(outline, Qt::IntersectClip);
    else if (align == StrokeAlign::outside)
        painter.setClipPath(outsideOf(outline, appearance, w), Qt::IntersectClip);
}

double arrowTrimFactor(ArrowHead kind)
{
    switch (kind) {
    case ArrowHead::triangle:
    case ArrowHead::barbed:
    case ArrowHead::curved:
        return kTriangleTrim;
    case ArrowHead::triangleWide:
        return kWideTriangleTrim;
    default:
        return 0;
    }
}

/// The dash pattern of a dashed or dotted stroke in pen widths of `m`; empty for a solid stroke.
QList<qreal> dashPattern(const model::ObjectAppearance& appearance, double w, double m, double pathLength)
{
    QList<qreal> pattern;
    if (appearance.strokeType == StrokeType::dotted) {
        pattern = { kDotDash, 2 * w / m };
    } else {
        QList<double> dash = appearance.dash;
        if (dash.isEmpty())
            dash = { 3 * w, 3 * w };
        if (dash.size() % 2 == 1)
            dash += dash;
        for (const double value : std::as_const(dash))
            pattern.append(std::max(0.0, value) / m);
    }
    double sum = 0;
    for (const qreal value : std::as_const(pattern))
        sum += value;
    if (!(sum > 0) || !std::isfinite(sum) || pathLength / (sum * m) > kMaxDashRepeats)
        return {};
    return pattern;
}

/// The region a stroke of width 2h covers, with the object's caps and joins.
QPainterPath strokeRegion(const QPainterPath& path, const model::ObjectAppearance& appearance, double h)
{
    QPainterPathStroker stroker;
    stroker.setWidth(2 * h);
    stroker.setCapStyle(penCap(appearance.cap));
    stroker.setJoinStyle(penJoin(appearance.join));
    stroker.setMiterLimit(miterLimitOf(appearance));
    return stroker.createStroke(path);
}

/// Two lines of w/3 with a gap of w/3 between them; aligned strokes keep one side through the clip.
void paintDoubleStroke(QPainter& painter, const QPainterPath& path, const model::ObjectAppearance& appearance,
    bool centred, double w, const QBrush& stroke, const QBrush& gap)
{
    QPainterPath gapRegion;
    QPainterPath lineRegion;
    if (centred) {
        gapRegion = strokeRegion(path, appearance, w / 6);
        lineRegion = strokeRegion(path, appearance, w / 2).subtracted(gapRegion);
    } else {
        const QPainterPath inner = strokeRegion(path, appearance, w / 3);
        const QPainterPath middle = strokeRegion(path, appearance, 2 * w / 3);
        gapRegion = middle.subtracted(inner);
        lineRegion = strokeRegion(path, appearance, w).subtracted(middle).united(inner);
    }
    if (hasStyle(gap))
        painter.fillPath(gapRegion, gap);
    if (hasStyle(stroke))
        painter.fillPath(lineRegion, stroke);
}

/// Round dots of the stroke weight laid along the outline, each on the stroke's side of it.
void paintPlacedDots(QPainter& painter, const QPainterPath& outline, model::PathWalker& walker, int count,
    StrokeAlign align, double w, const QBrush& stroke)
{
    QPainterPath dots;
    dots.setFillRule(Qt::WindingFill);
    const double length = walker.length();
    for (int k = 0; k < count; ++k) {
        const model::PathWalker::Point at = walker.at(k * length / count);
        const double theta = at.angle * std::numbers::pi / 180;
        const QPointF normal(std::sin(theta), std::cos(theta));
        const QPointF probe = at.point + normal * (0.25 * w);
        const double side = (align == StrokeAlign::inside) == outline.contains(probe) ? w / 2 : -w / 2;
        dots.addEllipse(at.point + normal * side, w / 2, w / 2);
    }
    painter.fillPath(dots, stroke);
}

void paintArrowhead(QPainter& painter, ArrowHead kind, const PathEnd& end, double scale,
    const model::ObjectAppearance& appearance, const QBrush& brush)
{
    if (kind == ArrowHead::none || !end.valid || !(scale > 0))
        return;
    bool filled = true;
    const QPainterPath outline = arrowheadPath(kind, &filled);
    QTransform placement;
    placement.translate(end.point.x(), end.point.y());
    placement.rotateRadians(std::atan2(end.direction.y(), end.direction.x()));
    placement.scale(scale, scale);
    const QPainterPath mapped = placement.map(outline);
    if (filled) {
        painter.fillPath(mapped, brush);
        return;
    }
    QPen pen(brush, scale, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin);
    pen.setMiterLimit(std::max(kArrowMiterLimit, appearance.miterLimit));
    painter.strokePath(mapped, pen);
}

/// The stroke's brushes and geometry, worked out before anything is drawn.
struct StrokePlan
{
    QBrush stroke;
    QBrush gap;
    StrokeAlign align = StrokeAlign::center;
    QPainterPath path; ///< what the pen strokes: the outline, an exact inset or outset, or a trimmed line
    double w = 0;
    double flattening = 0; ///< tolerance of strokablePath in object units; 0 keeps every curve
};

/// How closely a stroke that cannot be drawn on curves follows them, in the painter's units: a
/// fraction of a device pixel on raster output, none on vector output.
double strokeFlattening(const Context& ctx, const QPainter& painter)
{
    if (ctx.options && ctx.options->vectorOutput)
        return 0;
    const QTransform t = painter.deviceTransform();
    const double scale = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    return scale > 0 && std::isfinite(scale) ? kStrokeFlattening / scale : 0;
}

/// Replaces an aligned stroke of a plain rectangle (miter joins) or an ellipse by a centred stroke on
/// the exactly inset or outset shape; a shape that would vanish keeps the clipped stroke.
void useExactOffset(
    StrokePlan& plan, const model::PageObject& object, const model::ObjectAppearance& appearance)
{
    if (plan.align == StrokeAlign::center)
        return;
    const bool ellipse = object.shape == model::ShapeKind::ellipse;
    if (!ellipse && !(isPlainRectangle(object, appearance) && appearance.join == model::JoinStyle::miter))
        return;
    const double f = plan.align == StrokeAlign::inside ? plan.w / 2 : -plan.w / 2;
    const QRectF r = object.rect.adjusted(f, f, -f, -f);
    if (!(r.width() > 0 && r.height() > 0))
        return;
    QPainterPath path;
    if (ellipse)
        path.addEllipse(r);
    else
        path.addRect(r);
    plan.path = path;
    plan.align = StrokeAlign::center;
}

/// Pulls an open path's ends back under arrowheads that would otherwise show the line's end.
void trimUnderArrows(
    StrokePlan& plan, const model::PageObject& object, const model::ObjectAppearance& appearance, bool closed)
{
    if (closed || object.shape != model::ShapeKind::path
        || (appearance.startArrow == ArrowHead::none && appearance.endArrow == ArrowHead::none)
        || appearance.corners != model::CornerOptions {})
        return;
    const double startTrim
        = std::max(0.0, appearance.startArrowScale) * arrowTrimFactor(appearance.startArrow) * plan.w / 100;
    const double endTrim
        = std::max(0.0, appearance.endArrowScale) * arrowTrimFactor(appearance.endArrow) * plan.w / 100;
    if (startTrim > 0 || endTrim > 0)
        plan.path = model::toPainterPath(trimPathEnds(object.path, startTrim, endTrim));
}

/// Fits a solid or double stroke to the raster image painted on: segments finer than its pixels
/// merged, then only the segments that can show on it kept, so that a tile showing part of a long
/// outline strokes only that part, drawn as coarsely as its pixels allow. Dashes are measured from
/// the start of each subpath along it, so a dashed or dotted stroke keeps its whole path, and vector
/// output (no flattening) keeps every segment.
void fitStrokeToRaster(
    StrokePlan& plan, const QPainter& painter, const model::ObjectAppearance& appearance)
{
    if ((appearance.strokeType != StrokeType::solid && appearance.strokeType != StrokeType::doubleLine)
        || plan.path.elementCount() < kLeastFittedElements)
        return;
    const QRectF area = paintableArea(painter);
    if (area.isNull())
        return;
    // The pen is twice the weight for an aligned stroke; a miter reaches out its limit in pen
    // widths, a square cap or a round one less than one.
    const double pen = plan.align == StrokeAlign::center ? plan.w : 2 * plan.w;
    if (plan.flattening > 0)
        plan.path = mergeSubpixelSegments(plan.path, painter.deviceTransform(), pen);
    plan.path = strokeReachingArea(plan.path, area, pen * (miterLimitOf(appearance) + 1));
}

/// Solid, dashed, dotted or double, on the plan's path, clipped to its side when aligned.
void paintStrokePattern(QPainter& painter, const StrokePlan& plan, const QPainterPath& outline,
    const model::ObjectAppearance& appearance)
{
    painter.save();
    clipToSide(painter, outline, appearance, plan.align, plan.w);
    const bool aligned = plan.align != StrokeAlign::center;
    const double m = aligned ? 2 * plan.w : plan.w; // half of an aligned stroke is clipped away
    switch (appearance.strokeType) {
    case StrokeType::solid:
        painter.strokePath(plan.path, objectPen(appearance, plan.stroke, m));
        break;
    case StrokeType::dashed:
    case StrokeType::dotted: {
        if (hasStyle(plan.gap))
            painter.strokePath(plan.path, objectPen(appearance, plan.gap, m));
        QPen pen = objectPen(appearance, plan.stroke, m);
        const QList<qreal> pattern = dashPattern(appearance, plan.w, m, plan.path.length());
        if (!pattern.isEmpty()) {
            if (appearance.strokeType == StrokeType::dotted)
                pen.setCapStyle(Qt::RoundCap);
            pen.setDashPattern(pattern);
        }
        if (hasStyle(plan.stroke))
            painter.strokePath(plan.path, pen);
        break;
    }
    case StrokeType::doubleLine:
        paintDoubleStroke(painter, plan.path, appearance, !aligned, plan.w, plan.stroke, plan.gap);
        break;
    default:
        break;
    }
    painter.restore();
}

/// An aligned dotted stroke: the gap colour as a clipped band, then dots placed one by one.
/// False when the outline needs more dots than are placed one by one.
bool paintAlignedDots(QPainter& painter, const StrokePlan& plan, const QPainterPath& outline,
    const model::ObjectAppearance& appearance)
{
    model::PathWalker walker(outline);
    const double count = std::max(1.0, std::round(walker.length() / (2 * plan.w)));
    if (!(count <= kMaxPlacedDots))
        return false;
    if (hasStyle(plan.gap)) {
        painter.save();
        clipToSide(painter, outline, appearance, plan.align, plan.w);
        painter.strokePath(
            strokablePath(outline, 2 * plan.w, plan.flattening), objectPen(appearance, plan.gap, 2 * plan.w));
        painter.restore();
    }
    if (hasStyle(plan.stroke))
        paintPlacedDots(painter, outline, walker, int(count), plan.align, plan.w, plan.stroke);
    return true;
}

} // namespace

namespace detail {

void paintFill(const Context& ctx, QPainter& painter, const model::PageObject& object,
    const model::ObjectAppearance& appearance, const QPainterPath& outline)
{
    const model::Paint& fill = appearance.fill;
    if (fill.swatch < 2 || object.kind == model::ObjectKind::line)
        return;
    const ColorUse use { ColorUse::fill,
        ctx.overprintOfSwatch(appearance.overprintFill, fill.swatch, fill.tint), object.id };
    const QBrush brush = makeBrush(ctx, fill, model::objectBounds(object), use);
    if (!hasStyle(brush))
        return;
    if (isPlainRectangle(object, appearance))
        painter.fillRect(object.rect, brush);
    else
        painter.fillPath(outline, brush);
}

void paintStroke(const Context& ctx, QPainter& painter, const model::PageObject& object,
    const model::ObjectAppearance& appearance, const QPainterPath& outline)
{
    const model::Paint& stroke = appearance.stroke;
    StrokePlan plan;
    plan.w = appearance.strokeWeight;
    if (stroke.swatch < 2 || !(plan.w > 0) || outline.isEmpty())
        return;
    const QRectF bounds = model::objectBounds(object);
    plan.stroke = makeBrush(ctx, stroke, bounds,
        { ColorUse::stroke, ctx.overprintOfSwatch(appearance.overprintStroke, stroke.swatch, stroke.tint),
            object.id });
    if (appearance.strokeType != StrokeType::solid)
        plan.gap = makeBrush(ctx, appearance.gapColor, bounds, { ColorUse::gap, false, object.id });
    if (!hasStyle(plan.stroke) && !hasStyle(plan.gap))
        return;

    const bool closed = hasClosedOutline(object);
    plan.align = closed ? appearance.strokeAlign : StrokeAlign::center;
    plan.path = outline;
    useExactOffset(plan, object, appearance);
    trimUnderArrows(plan, object, appearance, closed);
    plan.flattening = strokeFlattening(ctx, painter);
    // An aligned stroke is drawn twice as wide, its other half clipped away.
    plan.path
        = strokablePath(plan.path, plan.align == StrokeAlign::center ? plan.w : 2 * plan.w, plan.flattening);

    fitStrokeToRaster(plan, painter, appearance);

    const bool alignedDots = appearance.strokeType == StrokeType::dotted && plan.align != StrokeAlign::center;
    if (!alignedDots || !paintAlignedDots(painter, plan, outline, appearance))
        paintStrokePattern(painter, plan, outline, appearance);

    if (closed || object.shape != model::ShapeKind::path || !hasStyle(plan.stroke))
        return;
    paintArrowhead(painter, appearance.startArrow, pathEnd(object.path, true),
        std::max(0.0, appearance.startArrowScale) * plan.w / 100, appearance, plan.stroke);
    paintArrowhead(painter, appearance.endArrow, pathEnd(object.path, false),
        std::max(0.0, appearance.endArrowScale) * plan.w / 100, appearance, plan.stroke);
}

} // namespace detail
} // namespace qv::render

#include "render/shapes/ShapePainter.h"

#include "color/ColorEngine.h"
#include "model/snapshot/DocumentData.h"
#include "render/paint/PaintContext.h"

#include <QGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::render {

namespace {

using core::ColorSpace;
using core::ColorValue;

/// A midpoint this close to the middle adds no stop of its own.
constexpr double kMidpointTolerance = 0.5;
/// Shortest gradient axis or radius: a zero length would make Qt draw nothing at all.
constexpr double kMinGradientExtent = 1e-6;

/// The process colour an ink stands for, its tint worked in: registration prints on every plate.
ColorValue processForm(const ColorValue& value)
{
    if (value.space == ColorSpace::registration) {
        const double t = std::clamp(value.tint, 0.0, 1.0);
        ColorValue out;
        out.space = ColorSpace::cmyk;
        out.c = { t, t, t, t };
        return out;
    }
    ColorValue out = color::applyTint(value);
    out.spot.clear();
    return out;
}

/// The space two process colours are mixed in: the one that loses least of either.
ColorSpace commonSpace(ColorSpace a, ColorSpace b)
{
    for (const ColorSpace space : { ColorSpace::cmyk, ColorSpace::lab, ColorSpace::rgb })
        if (a == space || b == space)
            return space;
    return ColorSpace::gray;
}

ColorValue meanOf(const ColorValue& a, const ColorValue& b)
{
    ColorValue out = a;
    for (int i = 0; i < 4; ++i)
        out.c[i] = (a.c[i] + b.c[i]) / 2;
    out.tint = (a.tint + b.tint) / 2;
    return out;
}

/// The mean of two output colours, for stops that name no document colour.
QColor meanOfResolved(const QColor& a, const QColor& b)
{
    return QColor::fromRgbF((a.redF() + b.redF()) / 2, (a.greenF() + b.greenF()) / 2,
        (a.blueF() + b.blueF()) / 2, (a.alphaF() + b.alphaF()) / 2);
}

/// A resolved colour that paints: valid and not fully transparent.
bool paints(const QColor& color)
{
    return color.isValid() && color.alpha() > 0;
}

/// One stop's colour for the output; an invalid answer becomes transparent black.
QColor resolveStopColor(const detail::Context& ctx, const ColorValue& value, const ColorUse& use)
{
    const QColor color = ctx.resolver->color(value, use);
    return color.isValid() ? color : QColor(0, 0, 0, 0);
}

/// A stop colour that vanished only because it overprints, asked for again without overprint: a
/// gradient that shows on an output at all cannot overprint part of its area.
QColor knockedOut(
    const detail::Context& ctx, const ColorValue& value, const ColorUse& use, const QColor& color)
{
    if (!use.overprint || color.alpha() > 0)
        return color;
    ColorUse plain = use;
    plain.overprint = false;
    const QColor again = ctx.resolver->color(value, plain);
    return again.isValid() ? again : color;
}

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

QGradientStops gradientStops(
    const detail::Context& ctx, const model::ResolvedGradient& gradient, const ColorUse& use)
{
    QList<QColor> colors;
    colors.reserve(gradient.stops.size());
    for (const model::ResolvedGradientStop& stop : gradient.stops)
        colors.append(resolveStopColor(ctx, stop.color, use));
    // A gradient none of whose stops shows (on a plate its inks leave alone, say) draws nothing.
    if (std::none_of(colors.cbegin(), colors.cend(), [](const QColor& c) { return c.alpha() > 0; }))
        return {};
    for (qsizetype i = 0; i < colors.size(); ++i)
        colors[i] = knockedOut(ctx, gradient.stops.at(i).color, use, colors.at(i));

    QGradientStops stops;
    for (qsizetype i = 0; i < gradient.stops.size(); ++i) {
        const model::ResolvedGradientStop& stop = gradient.stops.at(i);
        const double position = std::clamp(finiteOr(stop.position, 0), 0.0, 1.0);
        stops.append({ position, colors.at(i) });
        if (i + 1 >= gradient.stops.size() || !(std::abs(stop.midpoint - 50) > kMidpointTolerance))
            continue;
        const model::ResolvedGradientStop& next = gradient.stops.at(i + 1);
        const double nextPosition = std::clamp(finiteOr(next.position, 0), 0.0, 1.0);
        const double at = position + (nextPosition - position) * std::clamp(stop.midpoint, 1.0, 99.0) / 100;
        // Mixed as document colours and resolved once: an output that answers in marker colours
        // (PDF export) names the real middle colour, not the mean of two markers.
        const ColorValue middle = gradientMidColor(stop.color, next.color, defaultColorEngine());
        if (middle.space == ColorSpace::none)
            stops.append({ at, meanOfResolved(colors.at(i), colors.at(i + 1)) });
        else
            stops.append({ at, knockedOut(ctx, middle, use, resolveStopColor(ctx, middle, use)) });
    }
    return stops;
}

} // namespace

ColorValue gradientMidColor(const ColorValue& a, const ColorValue& b, const color::ColorEngine& engine)
{
    if (a.space == ColorSpace::none || b.space == ColorSpace::none)
        return {};
    if (a.space == b.space && a.spot == b.spot)
        return meanOf(a, b);
    const ColorValue pa = processForm(a);
    const ColorValue pb = processForm(b);
    const ColorSpace space = commonSpace(pa.space, pb.space);
    return meanOf(engine.convert(pa, space), engine.convert(pb, space));
}

namespace detail {

QBrush makeBrush(const Context& ctx, const model::Paint& paint, const QRectF& bounds, const ColorUse& use)
{
    if (paint.swatch < 2)
        return Qt::NoBrush;
    if (!ctx.doc->isGradientSwatch(paint.swatch)) {
        const QColor color = ctx.resolver->color(ctx.doc->swatchColor(paint.swatch, paint.tint), use);
        return paints(color) ? QBrush(color) : QBrush(Qt::NoBrush);
    }
    const model::ResolvedGradient gradient = ctx.doc->resolvedGradient(paint.swatch, paint.tint);
    const QGradientStops stops = gradientStops(ctx, gradient, use);
    if (stops.isEmpty())
        return Qt::NoBrush;

    const double angle = finiteOr(paint.gradientAngle, 0) * std::numbers::pi / 180;
    const QPointF center(bounds.left() + bounds.width() * paint.gradientCenter.x(),
        bounds.top() + bounds.height() * paint.gradientCenter.y());
    if (gradient.type == model::GradientType::radial) {
        const double radius
            = paint.gradientLength > 0 ? paint.gradientLength : std::max(bounds.width(), bounds.height()) / 2;
        QRadialGradient radial(center, std::max(kMinGradientExtent, radius));
        radial.setStops(stops);
        return QBrush(radial);
    }
    double length = paint.gradientLength > 0
        ? paint.gradientLength
        : std::abs(bounds.width() * std::cos(angle)) + std::abs(bounds.height() * std::sin(angle));
    length = std::max(kMinGradientExtent, length);
    // Angles run counter-clockwise on the page, whose y axis points down.
    const QPointF d(length * std::cos(angle) / 2, -length * std::sin(angle) / 2);
    QLinearGradient linear(center - d, center + d);
    linear.setStops(stops);
    return QBrush(linear);
}

} // namespace detail
} // namespace qv::render

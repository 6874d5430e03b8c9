/*
 * Turns swatches into screen colours, gradient stops and painted chips. Colours are resolved by
 * the document for a given tint and then converted by the colour engine, with a shared default
 * engine when the caller has none. `paintSwatchChip` chooses between a flat chip and a gradient
 * fill, and `swatchChipPixmap` runs the same painting into a pixmap, so both look alike.
 */
#include "ui/panels/base/SwatchChips.h"

#include "color/ColorEngine.h"
#include "model/snapshot/DocumentData.h"
#include "ui/widgets/controls/ColorChip.h"
#include "ui/widgets/theme/Theme.h"

#include <QLinearGradient>
#include <QObject>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {

constexpr double kCentredMidpoint = 50;
// A midpoint this close to the middle blends evenly: no stop of its own.
constexpr double kMidpointSlack = 0.5;
constexpr double kMinimumMidpoint = 1;
constexpr double kMaximumMidpoint = 99;

QColor averageColor(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

} // namespace

QString colorValueText(const core::ColorValue& color)
{
    switch (color.space) {
    case core::ColorSpace::registration: return QObject::tr("Registration");
    case core::ColorSpace::none: return QObject::tr("None");
    default: break;
    }
    // Qualified because this function has the same name as the one in `core`.
    return core::colorValueText(color);
}

// The fallback is built on first use and lives until the program ends. Otherwise the reference is
// valid only as long as something still owns the caller's engine, so don't store it.
const color::ColorEngine& engineOrDefault(const std::shared_ptr<color::ColorEngine>& engine)
{
    static const color::ColorEngine fallback;
    return engine ? *engine : fallback;
}

QColor swatchDisplayColor(const model::DocumentData& data, const std::shared_ptr<color::ColorEngine>& engine,
    core::Id swatchId, double tint)
{
    const core::ColorValue value = data.swatchColor(swatchId, tint);
    // The colour "none" has no screen colour; the invalid QColor returned tells callers so.
    if (value.space == core::ColorSpace::none)
        return {};
    return engineOrDefault(engine).displayColor(value);
}

QGradientStops gradientPreviewStops(const model::DocumentData& data,
    const std::shared_ptr<color::ColorEngine>& engine, core::Id swatchId, double tint)
{
    const color::ColorEngine& colors = engineOrDefault(engine);
    const model::ResolvedGradient gradient = data.resolvedGradient(swatchId, tint);
    QGradientStops stops;
    for (qsizetype i = 0; i < gradient.stops.size(); ++i) {
        const model::ResolvedGradientStop& stop = gradient.stops.at(i);
        const double location = std::clamp(stop.position, 0.0, 1.0);
        const QColor screen = colors.displayColor(stop.color);
        stops.append({ location, screen });
        // The last stop has no successor to blend towards, and a midpoint from 49.5 to 50.5 is
        // what plain linear blending gives anyway.
        if (i + 1 >= gradient.stops.size() || std::fabs(stop.midpoint - kCentredMidpoint) <= kMidpointSlack)
            continue;
        const model::ResolvedGradientStop& next = gradient.stops.at(i + 1);
        const double m = std::clamp(stop.midpoint, kMinimumMidpoint, kMaximumMidpoint);
        // The midpoint is a percentage of the way to the next stop. With stops at 0.2 and 0.8 and
        // a midpoint of 25, the extra stop sits at 0.2 + 0.6 * 25 / 100 = 0.35 and carries the
        // average of both colours.
        const double between = std::clamp(location + (next.position - location) * m / 100, 0.0, 1.0);
        stops.append({ between, averageColor(screen, colors.displayColor(next.color)) });
    }
    return stops;
}

void paintSwatchChip(QPainter* painter, const QRectF& rect, const model::DocumentData& data,
    const std::shared_ptr<color::ColorEngine>& engine, core::Id swatchId, double tint, bool enabled)
{
    const model::Swatch* swatch = data.swatch(swatchId);
    // An unknown id takes the flat path too, so `swatch` is not null below this block.
    if (!swatch || swatch->kind != model::SwatchKind::gradient) {
        paintColorChip(painter, rect, swatchDisplayColor(data, engine, swatchId, tint), enabled);
        return;
    }
    const QGradientStops stops = gradientPreviewStops(data, engine, swatchId, tint);
    painter->save();
    if (swatch->gradient.type == model::GradientType::radial) {
        // The radius is half the longer side: a 32 x 16 chip gets 16, so the last stop is reached
        // at the left and right edges.
        QRadialGradient radial(rect.center(), std::max(rect.width(), rect.height()) / 2);
        radial.setStops(stops);
        painter->fillRect(rect, radial);
    } else {
        QLinearGradient linear(rect.topLeft(), rect.topRight());
        linear.setStops(stops);
        painter->fillRect(rect, linear);
    }
    painter->setPen(QPen(Theme::color(ColorRole::BorderLight), 1));
    painter->setBrush(Qt::NoBrush);
    // Moved in by half a pixel, the one-pixel line lies wholly inside `rect` instead of straddling
    // its edge.
    painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

QPixmap swatchChipPixmap(const model::DocumentData& data, const std::shared_ptr<color::ColorEngine>& engine,
    core::Id swatchId, QSize size, double devicePixelRatio, double tint)
{
    // Allocated in device pixels: 16 x 16 at a ratio of 1.5 gives 24 x 24. With the ratio set
    // before the painter starts, painting below still uses the logical 16 x 16.
    QPixmap pixmap(QSize(int(std::lround(size.width() * devicePixelRatio)),
        int(std::lround(size.height() * devicePixelRatio))));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintSwatchChip(&painter, QRectF(QPointF(0, 0), QSizeF(size)), data, engine, swatchId, tint, true);
    return pixmap;
}

} // namespace qv::ui

// The fill chips, stroke rings and kind glyphs of the colour panels.

#include "ui/panels/colour/ColorChips.h"

#include "ui/panels/base/SwatchChips.h"
#include "ui/widgets/controls/ColorChip.h"
#include "ui/widgets/theme/Theme.h"

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace qv::ui {

namespace {

// The ring of a stroke chip is a quarter of the chip wide, never thinner than this.
constexpr double kChipRingShare = 0.25;
// A 26 pixel chip gets a ring of floor(6.5) = 6 pixels; a 10 pixel chip would get 2 and is raised
// to 3.
constexpr double kChipMinRingWidth = 3;
// The glyph square leaves this much of the rectangle around it.
constexpr double kChipGlyphMargin = 4;
constexpr int kChipGlyphBoldWeight = 700;

QColor chipBorderColour(bool enabled)
{
    return Theme::color(enabled ? ColorRole::TextDim : ColorRole::TextDisabled);
}

// A direct colour wins over the swatch, and a swatch needs the document to be looked up in. With
// neither, the input colour stands for the mixed state; the "?" is added only when there is a
// document, so a panel without one shows a blank chip.
void paintFillChip(QPainter* painter, const QRectF& rect, const model::DocumentData* data,
    const std::shared_ptr<color::ColorEngine>& engine, std::optional<core::Id> swatch, double tint, bool enabled,
    std::optional<QColor> colour)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (colour) {
        paintColorChip(painter, rect, *colour, enabled);
    } else if (swatch && data) {
        paintSwatchChip(painter, rect, *data, engine, *swatch, tint, enabled);
    } else {
        painter->fillRect(rect, Theme::color(ColorRole::Input));
        if (data) {
            painter->setPen(chipBorderColour(enabled));
            painter->drawText(rect, Qt::AlignCenter, QStringLiteral("?"));
        }
    }
    painter->setPen(QPen(Theme::color(ColorRole::BorderLight), 1));
    painter->setBrush(Qt::NoBrush);
    // The half pixel inset keeps the one pixel border inside `rect`, since drawRect centres its
    // pen on the outline.
    painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

// Paints a whole fill chip into an image of its own and cuts the middle out, so a ring looks like
// the rim of the matching fill. The image is needed because clearing the middle on `painter`
// itself would also erase what lies behind the ring, such as the fill chip of the proxy.
void paintStrokeRing(QPainter* painter, const QRectF& rect, const model::DocumentData* data,
    const std::shared_ptr<color::ColorEngine>& engine, std::optional<core::Id> swatch, double tint, bool enabled,
    std::optional<QColor> colour)
{
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The image is sized in device pixels and told its ratio, so the drawing below stays in
    // logical ones: 26 logical pixels at ratio 2 give 52.
    QImage image((rect.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    const QRectF whole(QPointF(0, 0), rect.size());
    const double inset = std::max(std::floor(rect.width() * kChipRingShare), kChipMinRingWidth);
    const QRectF inner = whole.adjusted(inset, inset, -inset, -inset);
    {
        // The block ends this painter before the finished image is drawn below.
        QPainter ring(&image);
        if (swatch || colour || !data)
            paintFillChip(&ring, whole, data, engine, swatch, tint, enabled, colour);
        else
            ring.fillRect(whole, Theme::color(ColorRole::Input)); // mixed: no "?" in a ring
        ring.setCompositionMode(QPainter::CompositionMode_Clear);
        ring.fillRect(inner, Qt::transparent);
        // Back to normal painting, or the border lines would erase instead of draw.
        ring.setCompositionMode(QPainter::CompositionMode_SourceOver);
        ring.setRenderHint(QPainter::Antialiasing, false);
        ring.setPen(chipBorderColour(enabled));
        ring.setBrush(Qt::NoBrush);
        ring.drawRect(whole.adjusted(0.5, 0.5, -0.5, -0.5));
        // Grown by half a pixel, so the inner border lies on the ring and not in the hole.
        ring.drawRect(inner.adjusted(-0.5, -0.5, 0.5, 0.5));
    }
    painter->drawImage(rect.topLeft(), image);
}

} // namespace

void paintPaintChip(QPainter* painter, const QRectF& rect, const model::DocumentData* data,
    const std::shared_ptr<color::ColorEngine>& engine, std::optional<core::Id> swatch, double tint, bool stroke,
    bool enabled, std::optional<QColor> colour)
{
    if (stroke)
        paintStrokeRing(painter, rect, data, engine, swatch, tint, enabled, colour);
    else
        paintFillChip(painter, rect, data, engine, swatch, tint, enabled, colour);
}

QIcon paintChipIcon(const model::DocumentData* data, const std::shared_ptr<color::ColorEngine>& engine,
    std::optional<core::Id> swatch, double tint, bool stroke, int size, double devicePixelRatio,
    std::optional<QColor> colour)
{
    // A size of 16 at ratio 1.5 makes 24 device pixels; the chip itself is then 14 logical pixels
    // wide, with one left free on each side.
    const int physical = int(std::lround(size * devicePixelRatio));
    QPixmap pixmap(physical, physical);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paintPaintChip(&painter, QRectF(1, 1, size - 2, size - 2), data, engine, swatch, tint, stroke, true, colour);
    }
    return QIcon(pixmap);
}

void setChipIcon(QAbstractButton* button, const QIcon& icon, int size)
{
    // The pictures are compared pixel by pixel at the button's own ratio, because a freshly
    // painted icon is a different QIcon even when it looks the same.
    const double ratio = button->devicePixelRatioF();
    const QSize logical(size, size);
    if (!button->icon().isNull()
        && button->icon().pixmap(logical, ratio).toImage() == icon.pixmap(logical, ratio).toImage())
        return;
    button->setIcon(icon);
}

void paintSwatchKindGlyph(QPainter* painter, const QRectF& rect, model::SwatchKind kind, const QColor& colour)
{
    painter->save();
    // In a 16 pixel rectangle the square has a side of 12, the filled glyph one of 8 and the
    // spot's dot a radius of 2.4.
    const double side = std::min(rect.width(), rect.height()) - kChipGlyphMargin;
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter->setPen(QPen(colour, 1));
    painter->setBrush(Qt::NoBrush);
    switch (kind) {
    case model::SwatchKind::process:
    case model::SwatchKind::paper:
    case model::SwatchKind::black:
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->fillRect(square.adjusted(2, 2, -2, -2), colour);
        break;
    case model::SwatchKind::spot:
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->drawRect(square);
        // Smoothing is on for the dot alone; the square's lines stay sharp without it.
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawEllipse(square.center(), side / 5, side / 5);
        break;
    case model::SwatchKind::tint: {
        QFont font = Theme::smallFont();
        font.setWeight(QFont::Weight(kChipGlyphBoldWeight));
        painter->setFont(font);
        painter->drawText(rect, Qt::AlignCenter, QStringLiteral("%"));
        break;
    }
    case model::SwatchKind::gradient: Theme::paintIcon(painter, square, QStringLiteral("gradient"), colour); break;
    case model::SwatchKind::none:
    case model::SwatchKind::registration: break;
    }
    painter->restore();
}

} // namespace qv::ui

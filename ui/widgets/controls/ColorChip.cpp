/*
 * Paints swatches in theme colours, layered from the checkerboard up to the border, and wraps each
 * function in save and restore so that callers keep their own pen, brush and hints.
 */
#include "ui/widgets/controls/ColorChip.h"

#include "ui/widgets/theme/Theme.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace qv::ui {

namespace {
constexpr int kChipCheckerCell = 4;
constexpr double kNoColorSlashWidth = 1.5;
constexpr int kDisabledVeilAlpha = 150;
} // namespace

void paintCheckerboard(QPainter* painter, const QRectF& rect, int cellSize)
{
    painter->save();
    const QPaintDevice* device = painter->device();
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    // The tile is built in device pixels and scaled back below, so a cell is a whole number of
    // them: cellSize 4 at ratio 1.5 gives 6, a 12 by 12 tile covering 8 by 8 logical units.
    int cell = int(std::lround(cellSize * ratio));
    if (cell < 2)
        cell = 1;
    QImage tile(2 * cell, 2 * cell, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Theme::color(ColorRole::TransparencyLight));
    {
        // The inner scope ends this painter before the tile becomes a brush.
        QPainter tilePainter(&tile);
        const QColor dark = Theme::color(ColorRole::TransparencyDark);
        tilePainter.fillRect(cell, 0, cell, cell, dark);
        tilePainter.fillRect(0, cell, cell, cell, dark);
    }
    QBrush brush(tile);
    QTransform transform;
    // A point is scaled first and then moved, so the pattern starts at the rectangle's corner.
    transform.translate(rect.left(), rect.top());
    transform.scale(1.0 / ratio, 1.0 / ratio);
    brush.setTransform(transform);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->fillRect(rect, brush);
    painter->restore();
}

void paintColorChip(QPainter* painter, const QRectF& rect, const QColor& color, bool enabled)
{
    painter->save();
    const QRectF inner = rect.adjusted(1, 1, -1, -1);
    if (color.isValid()) {
        if (color.alpha() < 255)
            paintCheckerboard(painter, inner, kChipCheckerCell);
        painter->fillRect(inner, color);
    } else {
        painter->fillRect(inner, Theme::color(ColorRole::Input));
        painter->setRenderHint(QPainter::Antialiasing, true);
        // Keeps the slash's thick ends off the border.
        painter->setClipRect(inner);
        painter->setPen(QPen(Theme::color(ColorRole::Error), kNoColorSlashWidth));
        painter->drawLine(inner.bottomLeft(), inner.topRight());
        painter->setClipping(false);
    }
    if (!enabled) {
        QColor veil = Theme::color(ColorRole::Panel);
        veil.setAlpha(kDisabledVeilAlpha);
        painter->fillRect(inner, veil);
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Theme::color(ColorRole::BorderLight), 1));
    // Half a pixel in, the pen runs along the centre of the outermost pixels, the ring that
    // `inner` leaves free.
    painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

void paintFocusFrame(QPainter* painter, const QRect& rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Theme::color(ColorRole::Accent), 1));
    // The pen reaches one pixel past width and height: a 20 by 10 rectangle would cover 21 by 11.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace qv::ui

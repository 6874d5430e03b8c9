#pragma once

// What every furniture layer shares: its painter set-up and its pen.

#include "render/furniture/ScreenFurniture.h"

#include <QPainter>
#include <QPen>

namespace qv::render::detail {

/// Saves the painter for one furniture layer (no brush, no antialiasing) and restores it after.
class FurnitureLayer
{
public:
    explicit FurnitureLayer(QPainter* painter)
        : m_painter(painter)
    {
        m_painter->save();
        m_painter->setBrush(Qt::NoBrush);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
    }
    ~FurnitureLayer() { m_painter->restore(); }
    FurnitureLayer(const FurnitureLayer&) = delete;
    FurnitureLayer& operator=(const FurnitureLayer&) = delete;

private:
    QPainter* m_painter;
};

/// The solid cosmetic pen of the options' line width in `color`, square cap, bevel join.
inline QPen furniturePen(const FurnitureOptions& options, const QColor& color)
{
    QPen pen(color, options.lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

} // namespace qv::render::detail

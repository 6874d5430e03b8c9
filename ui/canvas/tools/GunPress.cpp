/*
 * Holds a press in both spread points and view pixels and measures the pointer against it in
 * pixels, so the click limit is the same at any zoom.
 */
#include "ui/canvas/tools/GunPress.h"

#include "ui/widgets/theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace qv::ui {

void GunPress::press(const ToolEvent& event)
{
    pressed = true;
    spread = event.viewSpread;
    point = event.point;
    viewPos = currentViewPos = event.viewPos;
}

bool GunPress::isDrag(QPointF pos) const
{
    // The sum of both distances counts: 4 right and 2 down make 6, a drag; 3 and 2 make 5, still a
    // click.
    return std::abs(pos.x() - viewPos.x()) + std::abs(pos.y() - viewPos.y()) >= kClickSlopPx;
}

void GunPress::paintDrag(QPainter* painter) const
{
    if (!pressed || !isDrag(currentViewPos))
        return;
    QPen pen(Theme::color(ColorRole::Accent), 1);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(viewPos, currentViewPos).normalized());
    painter->restore();
}

} // namespace qv::ui

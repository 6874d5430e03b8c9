/*
 * Stateless angle arithmetic in degrees.
 */
#include "ui/widgets/controls/AngleMath.h"

#include <cmath>
#include <numbers>

namespace qv::ui {

double pointerAngle(const QPointF& point, const QPointF& centre)
{
    double degrees = std::atan2(point.x() - centre.x(), -(point.y() - centre.y())) * 180.0 / std::numbers::pi;
    if (degrees < 0)
        degrees += 360.0;
    // Adding 360 to a tiny negative angle can round to exactly 360, which must become 0 to stay in
    // range.
    return degrees >= 360.0 ? 0.0 : degrees;
}

double shorterTurn(double degrees)
{
    if (degrees > 180.0)
        return degrees - 360.0;
    if (degrees < -180.0)
        return degrees + 360.0;
    return degrees;
}

double angleWithinTurn(double angle)
{
    // `fmod` keeps the sign, hence the added turn: -370 gives -10, then 350.
    return std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0);
}

double wholeTurns(double angle)
{
    return std::trunc(angle / 360.0);
}

double snapAngle(double angle, double multiple)
{
    return std::round(angle / multiple) * multiple;
}

} // namespace qv::ui

#pragma once

// The angle arithmetic of the angle dial: pointer angles, turns and the bound of an angle.

#include <QPointF>

namespace qv::ui {

/// The largest angle the dial holds, either way (a thousand turns): every rounding and every
/// product of revolutions stays far inside a double's exact range.
inline constexpr double kMaxDialAngle = 360000.0;

/// The angle of `point` seen from `centre` in degrees, 0 straight up and growing clockwise,
/// in [0, 360).
double pointerAngle(const QPointF& point, const QPointF& centre);

/// `degrees` brought into [-180, 180] by one turn: the shorter way round.
double shorterTurn(double degrees);

/// `angle` reduced into [0, 360).
double angleWithinTurn(double angle);

/// The whole turns in `angle`, truncated toward zero (370 gives 1, -370 gives -1).
double wholeTurns(double angle);

/// `angle` rounded to the nearest multiple of `multiple` degrees.
double snapAngle(double angle, double multiple);

} // namespace qv::ui

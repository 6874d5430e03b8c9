#pragma once

#include <QString>

namespace qv::core {

/// Length unit of fields and read-outs; every stored length is in points.
enum class Unit { pt, pica, in, mm, cm, px };

/// Points in one inch: the unit of every stored length is 1/72 inch.
inline constexpr double kPointsPerInch = 72;
/// Millimetres in one inch.
inline constexpr double kMillimetresPerInch = 25.4;
/// Points in one millimetre (72 / 25.4).
inline constexpr double kPointsPerMillimetre = 2.834645669291339;

/// A value in `unit` converted to points; unknown units leave it unchanged.
double toPoints(double value, Unit unit);

/// The suffix printed after a length: "pt", "p", "in", "mm", "cm", "px"; empty if unknown.
QString unitSuffix(Unit unit);

/// A number as fields show it: fixed decimals, trailing zeros dropped, never "-0".
QString formatNumber(double value, int decimals);

/// A length in points printed in `unit` ("1p6", "10 mm").
QString formatLength(double points, Unit unit, int decimals);

} // namespace qv::core

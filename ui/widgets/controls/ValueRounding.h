#pragma once

// The rounding and wrapping rules every number widget shares.

#include <QString>

namespace qv::ui {

/// `x` rounded to `decimals` digits after the point (0 to 9), halves away from zero, never -0.
/// A value whose |x| × 10^decimals passes 2^53 has no fractional digits left to round and comes
/// back as it is, so rounding never overflows to infinity.
double roundToDecimals(double x, int decimals);

/// `x` brought into [minimum, maximum) by whole turns of the range's width; the range must be
/// finite with minimum < maximum.
double wrapIntoRange(double x, double minimum, double maximum);

/// `value` (already rounded) in the C locale's fixed notation with `decimals` digits, without a
/// minus sign on a value that reads as zero.
QString formatFixed(double value, int decimals);

} // namespace qv::ui

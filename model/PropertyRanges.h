#pragma once

// The ranges the number properties of text keep: what composition, painting and output can hold.
// Readers that take values from outside refuse lengths beyond them; resolution brings every value
// a document holds (from any file, import or edit) within them, so that layout never meets a
// leading of 1e308 or a baseline shift past any page.

#include "core/CharFormat.h"
#include "core/ParaFormat.h"

#include <QLatin1StringView>

#include <span>

namespace qv::model {

/// The closed range of a number property.
struct PropertyRange
{
    double min = 0;
    double max = 0;
};

/// The longest distance text keeps (indents, spaces, tab stops, rule offsets): 200 inches, past
/// the side of the largest page.
inline constexpr double kMaxTextDistance = 14400;

/// A number property of character or paragraph properties with its range.
struct NamedPropertyRange
{
    QLatin1StringView field; ///< the field's name in CharProps or ParaProps ("baselineShift")
    PropertyRange range;
    bool length = false; ///< a distance in points (else a count of units such as percent)
};

/// Every number field of CharProps and ParaProps with its range, tints aside. Automatic values
/// lie outside: a negative leading, and underline and strikethrough measures of -999 and below.
std::span<const NamedPropertyRange> textPropertyRanges();

/// The range of a field by its name; null for a field without one.
const NamedPropertyRange* textPropertyRange(QLatin1StringView field);

/// The rule members' ranges: weight, and offset and indents.
inline constexpr PropertyRange kRuleWeightRange { 0, 800 };
/// See kRuleWeightRange.
inline constexpr PropertyRange kRuleDistanceRange { -kMaxTextDistance, kMaxTextDistance };
/// Where a tab stop may stand.
inline constexpr PropertyRange kTabPositionRange { -kMaxTextDistance, kMaxTextDistance };

/// `value` within `range`; a NaN becomes `fallback`.
double withinRange(double value, PropertyRange range, double fallback);

/// Brings every number of `format` within its range, automatic values kept (and made the one
/// automatic value of their field).
void keepWithinRanges(qv::core::CharFormat& format);
/// Brings every number of `format` within its range, its tab stops and rules included.
void keepWithinRanges(qv::core::ParaFormat& format);
/// Brings the numbers of a resolved rule within their ranges.
void keepWithinRanges(qv::core::RuleFormat& rule);

} // namespace qv::model

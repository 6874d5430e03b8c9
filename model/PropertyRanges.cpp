/*
 * Clamps the numbers of character, paragraph and rule formats to fixed ranges, and publishes those
 * ranges by field name. Two constant tables tie a name and range to a member of the format; the
 * same rows serve both the clamping and the lookup, so the two can't disagree. Automatic values
 * are recognised before clamping, which would otherwise turn them into ordinary numbers. Tab stops
 * and rules aren't in the tables, so the paragraph overload bounds them in separate steps.
 */
#include "model/PropertyRanges.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::model {

using qv::core::CharFormat;
using qv::core::ParaFormat;

namespace {

using namespace Qt::StringLiterals;

/// Measures of the font's own at this value and below (-1000 stands for them).
constexpr double kAutomaticMeasureLimit = -999;
/// The leading that stands for automatic leading.
constexpr double kAutomaticLeading = -1;

/// How a field's automatic value is told apart from its numbers.
enum class Automatic : quint8 {
    // What a table row gets when it names no other: each number is then clamped as it stands.
    none,
    negative, ///< any negative value: the leading
    fontMeasure, ///< -999 and below: underline and strikethrough measures
};

/// A number field of a resolved format with its range.
template<typename Format> struct FormatRange
{
    NamedPropertyRange named;
    double Format::*member;
    Automatic automatic = Automatic::none;
};

// The minimum is above zero, so a size of 0 or less becomes 0.1 and a resolved size is never zero.
constexpr PropertyRange kTextSize { 0.1, 1296 };
constexpr PropertyRange kLeading { 0, 5000 };
constexpr PropertyRange kPerMilleEm { -1000, 10000 };
constexpr PropertyRange kGlyphScale { 1, 1000 };
constexpr PropertyRange kBaselineShift { -5000, 5000 };
constexpr PropertyRange kSkew { -85, 85 };
constexpr PropertyRange kLineWeight { 0, 800 };
constexpr PropertyRange kLineOffset { -800, 800 };
// Symmetric, so negative indents and spaces survive; kPositiveDistance instead turns a value of -5
// into 0.
constexpr PropertyRange kDistance { -kMaxTextDistance, kMaxTextDistance };
constexpr PropertyRange kPositiveDistance { 0, kMaxTextDistance };
constexpr PropertyRange kAutoLeadingPercent { 0, 500 };
constexpr PropertyRange kWordSpacing { 0, 1000 };
constexpr PropertyRange kLetterSpacing { -100, 500 };
constexpr PropertyRange kGlyphScaling { 50, 200 };

// The row count is part of the type. A row too many fails to compile, but a count larger than the
// rows leaves empty rows with a null member pointer, which `boundFields` would go through. Change
// both together.
constexpr std::array<FormatRange<CharFormat>, 13> kCharRanges { {
    { { "size"_L1, kTextSize, true }, &CharFormat::size },
    { { "leading"_L1, kLeading, true }, &CharFormat::leading, Automatic::negative },
    { { "manualKerning"_L1, kPerMilleEm, false }, &CharFormat::manualKerning },
    { { "tracking"_L1, kPerMilleEm, false }, &CharFormat::tracking },
    { { "horizontalScale"_L1, kGlyphScale, false }, &CharFormat::horizontalScale },
    { { "verticalScale"_L1, kGlyphScale, false }, &CharFormat::verticalScale },
    { { "baselineShift"_L1, kBaselineShift, true }, &CharFormat::baselineShift },
    { { "skew"_L1, kSkew, false }, &CharFormat::skew },
    { { "strokeWeight"_L1, kLineWeight, true }, &CharFormat::strokeWeight },
    { { "underlineWeight"_L1, kLineWeight, true }, &CharFormat::underlineWeight, Automatic::fontMeasure },
    { { "underlineOffset"_L1, kLineOffset, true }, &CharFormat::underlineOffset, Automatic::fontMeasure },
    { { "strikethroughWeight"_L1, kLineWeight, true }, &CharFormat::strikethroughWeight,
        Automatic::fontMeasure },
    { { "strikethroughOffset"_L1, kLineOffset, true }, &CharFormat::strikethroughOffset,
        Automatic::fontMeasure },
} };

// Each row is bounded by itself: minimum, desired and maximum spacing aren't compared with each
// other.
constexpr std::array<FormatRange<ParaFormat>, 17> kParaRanges { {
    { { "leftIndent"_L1, kDistance, true }, &ParaFormat::leftIndent },
    { { "rightIndent"_L1, kDistance, true }, &ParaFormat::rightIndent },
    { { "firstLineIndent"_L1, kDistance, true }, &ParaFormat::firstLineIndent },
    { { "lastLineIndent"_L1, kDistance, true }, &ParaFormat::lastLineIndent },
    { { "spaceBefore"_L1, kDistance, true }, &ParaFormat::spaceBefore },
    { { "spaceAfter"_L1, kDistance, true }, &ParaFormat::spaceAfter },
    { { "autoLeadingPercent"_L1, kAutoLeadingPercent, false }, &ParaFormat::autoLeadingPercent },
    { { "hyphenationZone"_L1, kPositiveDistance, true }, &ParaFormat::hyphenationZone },
    { { "wordSpaceMin"_L1, kWordSpacing, false }, &ParaFormat::wordSpaceMin },
    { { "wordSpaceDesired"_L1, kWordSpacing, false }, &ParaFormat::wordSpaceDesired },
    { { "wordSpaceMax"_L1, kWordSpacing, false }, &ParaFormat::wordSpaceMax },
    { { "letterSpaceMin"_L1, kLetterSpacing, false }, &ParaFormat::letterSpaceMin },
    { { "letterSpaceDesired"_L1, kLetterSpacing, false }, &ParaFormat::letterSpaceDesired },
    { { "letterSpaceMax"_L1, kLetterSpacing, false }, &ParaFormat::letterSpaceMax },
    { { "glyphScaleMin"_L1, kGlyphScaling, false }, &ParaFormat::glyphScaleMin },
    { { "glyphScaleDesired"_L1, kGlyphScaling, false }, &ParaFormat::glyphScaleDesired },
    { { "glyphScaleMax"_L1, kGlyphScaling, false }, &ParaFormat::glyphScaleMax },
} };

/// The named ranges of both tables, character fields first.
const std::array<NamedPropertyRange, kCharRanges.size() + kParaRanges.size()>& namedRanges()
{
    // Built on the first call and kept until the program ends, so the spans and pointers handed
    // out from it stay valid.
    static const auto ranges = [] {
        std::array<NamedPropertyRange, kCharRanges.size() + kParaRanges.size()> out;
        // `transform` returns the position after the last element written, so the paragraph rows
        // start at index 13 and fill the array up to its 30 elements.
        auto next = std::transform(kCharRanges.cbegin(), kCharRanges.cend(), out.begin(),
            [](const FormatRange<CharFormat>& r) { return r.named; });
        std::transform(kParaRanges.cbegin(), kParaRanges.cend(), next,
            [](const FormatRange<ParaFormat>& r) { return r.named; });
        return out;
    }();
    return ranges;
}

/// `value` within `range`, or the automatic value its field spells.
double boundedValue(double value, PropertyRange range, Automatic automatic, double fallback)
{
    // A leading of -0.5 or -20 becomes -1, while 0 is a real leading and stays. A NaN fails this
    // comparison and the next, and so reaches the fallback below.
    if (automatic == Automatic::negative && value < 0)
        return kAutomaticLeading;
    // -999 and -1000 both become the font default. -998 is an ordinary number and is clamped: to 0
    // for a weight, to -800 for an offset.
    if (automatic == Automatic::fontMeasure && value <= kAutomaticMeasureLimit)
        return qv::core::kFontMetricDefault;
    return withinRange(value, range, fallback);
}

template<typename Format, std::size_t N>
void boundFields(Format& format, const std::array<FormatRange<Format>, N>& table)
{
    // One default format for each instantiation; its members are what a NaN in the same field
    // turns into.
    static const Format defaults;
    for (const FormatRange<Format>& r : table)
        format.*r.member = boundedValue(format.*r.member, r.named.range, r.automatic, defaults.*r.member);
}

} // namespace

std::span<const NamedPropertyRange> textPropertyRanges()
{
    return namedRanges();
}

const NamedPropertyRange* textPropertyRange(QLatin1StringView field)
{
    // The name must match exactly, case included. The result points into the static array, so
    // callers may keep it.
    const auto& ranges = namedRanges();
    const auto found = std::find_if(
        ranges.cbegin(), ranges.cend(), [field](const NamedPropertyRange& r) { return r.field == field; });
    return found == ranges.cend() ? nullptr : &*found;
}

double withinRange(double value, PropertyRange range, double fallback)
{
    // Needs its own test because a NaN compares false with both bounds and `clamp` would hand it
    // back. Infinities need none: they end at the nearer bound. The fallback is returned without
    // being clamped.
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, range.min, range.max);
}

void keepWithinRanges(CharFormat& format)
{
    boundFields(format, kCharRanges);
}

void keepWithinRanges(ParaFormat& format)
{
    boundFields(format, kParaRanges);
    // A first pass that only reads; `as_const` keeps the loop from detaching the shared list. A
    // NaN position fails both comparisons, so it counts as out of range and becomes 0 below.
    bool tabsInRange = true;
    for (const qv::core::TabStop& stop : std::as_const(format.tabs))
        tabsInRange = tabsInRange && stop.position >= kTabPositionRange.min && stop.position <= kTabPositionRange.max;
    if (!tabsInRange) {
        // Only then detached: the tab list is shared by every format that has it.
        for (qv::core::TabStop& stop : format.tabs)
            stop.position = withinRange(stop.position, kTabPositionRange, 0);
    }
    // Picks the overload for a resolved rule, defined below.
    keepWithinRanges(format.ruleAbove);
    keepWithinRanges(format.ruleBelow);
}

void keepWithinRanges(qv::core::RuleFormat& rule)
{
    // Supplies the replacements for NaN members. Other values are clamped: a weight of -2 becomes
    // 0 and an offset of 20000 becomes 14400.
    const qv::core::RuleFormat defaults;
    rule.weight = withinRange(rule.weight, kRuleWeightRange, defaults.weight);
    rule.offset = withinRange(rule.offset, kRuleDistanceRange, defaults.offset);
    rule.leftIndent = withinRange(rule.leftIndent, kRuleDistanceRange, defaults.leftIndent);
    rule.rightIndent = withinRange(rule.rightIndent, kRuleDistanceRange, defaults.rightIndent);
}

} // namespace qv::model

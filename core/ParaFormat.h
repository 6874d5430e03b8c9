#pragma once

#include "core/CharFormat.h"
#include "core/ColorValue.h"
#include "core/Id.h"
#include "core/TabStop.h"
#include "core/TextEnums.h"

#include <QChar>
#include <QString>

namespace qv::core {

/// Id of the document's built-in "[Black]" swatch: the swatch of a rule that names none.
inline constexpr Id kRuleDefaultSwatch = 3;

/// A paragraph rule with its colour resolved; the swatch and tint it came from stay for painters
/// and exporters that keep colours by swatch.
struct RuleFormat
{
    bool on = false;
    double weight = 1;
    ColorValue color = processBlack();
    Id swatch = kRuleDefaultSwatch; ///< the swatch `color` was resolved from
    double tint = 100; ///< percent of `swatch`, as the rule stores it
    double offset = 0;
    double leftIndent = 0;
    double rightIndent = 0;
    bool widthOfText = false; ///< true spans the text, false the column

    /// Member-wise comparison.
    friend bool operator==(const RuleFormat&, const RuleFormat&) = default;
};

/// The resolved paragraph format: every field has a value.
struct ParaFormat
{
    Alignment alignment = Alignment::left;
    double leftIndent = 0;
    double rightIndent = 0;
    double firstLineIndent = 0;
    double lastLineIndent = 0;
    double spaceBefore = 0;
    double spaceAfter = 0;
    double autoLeadingPercent = 120;
    int dropCapLines = 0;
    int dropCapChars = 1;
    Id dropCapCharStyle = kNoId;
    bool hyphenate = true;
    int hyphenMinWordLength = 5;
    int hyphenMinBefore = 2;
    int hyphenMinAfter = 2;
    int hyphenLadderLimit = 3; ///< 0: unlimited
    double hyphenationZone = 36;
    bool hyphenateCapitalized = true;
    bool hyphenateLastWord = true;
    double wordSpaceMin = 80;
    double wordSpaceDesired = 100;
    double wordSpaceMax = 133;
    double letterSpaceMin = 0;
    double letterSpaceDesired = 0;
    double letterSpaceMax = 0;
    double glyphScaleMin = 100;
    double glyphScaleDesired = 100;
    double glyphScaleMax = 100;
    Composer composer = Composer::paragraph;
    int keepWithNextLines = 0;
    bool keepLinesTogether = false;
    int keepFirstLines = 2;
    int keepLastLines = 2;
    ParagraphStart start = ParagraphStart::anywhere;
    bool alignToBaselineGrid = false;
    TabStops tabs;
    RuleFormat ruleAbove;
    RuleFormat ruleBelow;
    ListType listType = ListType::none;
    QString bulletChar = QStringLiteral("\u2022"); // a literal: a default format allocates nothing
    QString bulletFontFamily; ///< empty: the text's font
    NumberStyle numberStyle = NumberStyle::arabic;
    QString numberFormat = QStringLiteral("^#.^t");
    int listLevel = 1;
    bool listContinue = true;
    int listStartAt = 1;
    Id listCharStyle = kNoId;
    bool rightToLeft = false;
    Id paragraphStyle = kNoId; ///< the paragraph's style
    int firstLineStyleLines = 0;
    Id firstLineCharStyle = kNoId;
    Alignment listMarkerAlignment = Alignment::left;
    QString bulletTextAfter = QStringLiteral("^t");
    bool alignLinesWithTabs = true;

    /// Field-by-field comparison; a NaN never equals.
    friend bool operator==(const ParaFormat&, const ParaFormat&) = default;
};

} // namespace qv::core

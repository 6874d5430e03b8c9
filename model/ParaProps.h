#pragma once

#include "core/Id.h"
#include "core/ParaFormat.h"
#include "core/TabStop.h"
#include "core/TextEnums.h"
#include "model/PropertyValues.h"

#include <QString>

#include <optional>

namespace qv::model {

/// Paragraph properties as a set: every field may be unset, which says nothing.
struct ParaProps
{
    std::optional<qv::core::Alignment> alignment{};
    std::optional<double> leftIndent{};
    std::optional<double> rightIndent{};
    std::optional<double> firstLineIndent{};
    std::optional<double> lastLineIndent{};
    std::optional<double> spaceBefore{};
    std::optional<double> spaceAfter{};
    std::optional<double> autoLeadingPercent{};
    std::optional<int> dropCapLines{}; ///< 0: no drop cap
    std::optional<int> dropCapChars{};
    std::optional<qv::core::Id> dropCapCharStyle{};
    std::optional<bool> hyphenate{};
    std::optional<int> hyphenMinWordLength{};
    std::optional<int> hyphenMinBefore{};
    std::optional<int> hyphenMinAfter{};
    std::optional<int> hyphenLadderLimit{}; ///< 0: unlimited
    std::optional<double> hyphenationZone{};
    std::optional<bool> hyphenateCapitalized{};
    std::optional<bool> hyphenateLastWord{};
    std::optional<double> wordSpaceMin{};
    std::optional<double> wordSpaceDesired{};
    std::optional<double> wordSpaceMax{};
    std::optional<double> letterSpaceMin{};
    std::optional<double> letterSpaceDesired{};
    std::optional<double> letterSpaceMax{};
    std::optional<double> glyphScaleMin{};
    std::optional<double> glyphScaleDesired{};
    std::optional<double> glyphScaleMax{};
    std::optional<qv::core::Composer> composer{};
    std::optional<int> keepWithNextLines{};
    std::optional<bool> keepLinesTogether{};
    std::optional<int> keepFirstLines{};
    std::optional<int> keepLastLines{};
    std::optional<qv::core::ParagraphStart> start{};
    std::optional<bool> alignToBaselineGrid{};
    std::optional<qv::core::TabStops> tabs{};
    std::optional<qv::core::ListType> listType{};
    std::optional<QString> bulletChar{};
    std::optional<QString> bulletFontFamily{}; ///< empty: the text's font
    std::optional<qv::core::NumberStyle> numberStyle{};
    std::optional<QString> numberFormat{}; ///< "^#" number, "^t" tab, "^m" em space, "^>" en space, "^^" caret
    std::optional<int> listLevel{};
    std::optional<bool> listContinue{};
    std::optional<int> listStartAt{};
    std::optional<qv::core::Id> listCharStyle{};
    std::optional<bool> rightToLeft{};
    std::optional<int> firstLineStyleLines{};
    std::optional<qv::core::Id> firstLineCharStyle{};
    std::optional<qv::core::Alignment> listMarkerAlignment{};
    std::optional<QString> bulletTextAfter{};
    std::optional<bool> alignLinesWithTabs{};
    std::optional<ParaRule> ruleAbove{};
    std::optional<ParaRule> ruleBelow{};

    /// Copies every field that `other` sets into this set; tab lists and rules whole.
    void overlay(const ParaProps& other);
    /// Unsets every field that `which` sets, whatever its values.
    void unset(const ParaProps& which);
    /// True when no field is set.
    bool isEmpty() const;
    /// Keeps a field only where `other` sets it to an equal value (numbers exactly, NaN never):
    /// what two sets have in common.
    void intersectWith(const ParaProps& other);
    /// Writes every set field into `format`, except the two rules, which only
    /// get their colours during resolution; numbers end within their ranges.
    void applyTo(qv::core::ParaFormat& format) const;

    /// Field by field: unset equals only unset, set values by value (NaN never equal).
    friend bool operator==(const ParaProps&, const ParaProps&) = default;
};

/// Every paragraph field set to its default: the bottom layer of resolution.
ParaProps defaultParaProps();

} // namespace qv::model

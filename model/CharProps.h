#pragma once

#include "core/CharFormat.h"
#include "core/Id.h"
#include "core/TextEnums.h"

#include <QString>

#include <optional>

namespace qv::model {

/// Character properties as a set: every field may be unset, which says nothing.
/// Styles, run overrides and edit requests are made of these.
struct CharProps
{
    std::optional<QString> fontFamily{};
    std::optional<QString> fontStyle{};
    std::optional<double> size{};
    std::optional<double> leading{}; ///< negative: automatic leading
    std::optional<qv::core::KerningMode> kerning{};
    std::optional<double> manualKerning{};
    std::optional<double> tracking{};
    std::optional<double> horizontalScale{};
    std::optional<double> verticalScale{};
    std::optional<double> baselineShift{};
    std::optional<double> skew{};
    std::optional<qv::core::CapsMode> caps{};
    std::optional<qv::core::PositionMode> position{};
    std::optional<bool> underline{};
    std::optional<bool> strikethrough{};
    std::optional<bool> ligatures{};
    std::optional<bool> noBreak{};
    std::optional<double> strokeWeight{};
    std::optional<bool> overprintFill{};
    std::optional<bool> overprintStroke{};
    std::optional<QString> language{};
    std::optional<double> underlineWeight{}; ///< below -999: the font's own value
    std::optional<double> underlineOffset{};
    std::optional<double> strikethroughWeight{};
    std::optional<double> strikethroughOffset{};
    std::optional<QString> hyperlink{};
    std::optional<qv::core::Id> fillSwatch{};
    std::optional<double> fillTint{};
    std::optional<qv::core::Id> strokeSwatch{};
    std::optional<double> strokeTint{};
    std::optional<qv::core::Id> underlineSwatch{}; ///< "[None]": the text colour
    std::optional<double> underlineTint{};
    std::optional<qv::core::Id> strikethroughSwatch{}; ///< "[None]": the text colour
    std::optional<double> strikethroughTint{};

    /// Copies every field that `other` sets into this set.
    void overlay(const CharProps& other);
    /// Unsets every field that `which` sets, whatever its values.
    void unset(const CharProps& which);
    /// True when no field is set.
    bool isEmpty() const;
    /// Keeps a field only where `other` sets it to an equal value (numbers exactly, NaN never):
    /// what two sets have in common.
    void intersectWith(const CharProps& other);
    /// Writes every set field into `format`, except the swatch and tint fields,
    /// which only become colours during resolution; numbers end within their ranges.
    void applyTo(qv::core::CharFormat& format) const;

    /// Field by field: unset equals only unset, set values by value (NaN never equal).
    friend bool operator==(const CharProps&, const CharProps&) = default;
};

/// Every character field set to its default: the bottom layer of resolution.
CharProps defaultCharProps();

} // namespace qv::model

#pragma once

#include "core/Id.h"
#include "model/PropertyValues.h"

#include <QList>

#include <optional>

namespace qv::model {

struct ObjectAppearance;

/// Object properties as a set: every field may be unset, which says nothing.
/// Object styles and the overrides of page objects are made of these.
struct ObjectProps
{
    std::optional<Paint> fill{};
    std::optional<Paint> stroke{};
    std::optional<double> strokeWeight{};
    std::optional<StrokeAlign> strokeAlign{};
    std::optional<JoinStyle> join{};
    std::optional<CapStyle> cap{};
    std::optional<double> miterLimit{};
    std::optional<StrokeType> strokeType{};
    std::optional<QList<double>> dash{}; ///< dash and gap lengths, alternating; empty: automatic
    std::optional<Paint> gapColor{};
    std::optional<ArrowHead> startArrow{};
    std::optional<ArrowHead> endArrow{};
    std::optional<CornerOptions> corners{};
    std::optional<double> opacity{}; ///< percent
    std::optional<BlendMode> blendMode{};
    std::optional<DropShadow> shadow{};
    std::optional<bool> overprintFill{};
    std::optional<bool> overprintStroke{};
    std::optional<TextWrap> textWrap{};
    std::optional<TextFrameOptions> textFrame{};
    std::optional<qv::core::Id> paragraphStyle{};
    std::optional<double> startArrowScale{}; ///< percent
    std::optional<double> endArrowScale{}; ///< percent

    /// Copies every field that `other` sets into this set; structured values whole.
    void overlay(const ObjectProps& other);
    /// Unsets every field that `which` sets, whatever its values.
    void unset(const ObjectProps& which);
    /// True when no field is set.
    bool isEmpty() const;
    /// Writes every set field into `appearance`.
    void applyTo(ObjectAppearance& appearance) const;

    /// Field by field: unset equals only unset; set values by value, dash lists
    /// element by element (NaN never equal).
    friend bool operator==(const ObjectProps& a, const ObjectProps& b);
};

} // namespace qv::model

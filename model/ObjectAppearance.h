#pragma once

#include "core/Id.h"
#include "model/ObjectProps.h"
#include "model/PropertyValues.h"

#include <QList>

namespace qv::model {

/// The resolved appearance of a page object: every object property has a value.
/// Paints stay swatch references; they become colours when painted.
struct ObjectAppearance
{
    Paint fill;
    Paint stroke;
    double strokeWeight = 1; ///< points
    StrokeAlign strokeAlign = StrokeAlign::center;
    JoinStyle join = JoinStyle::miter;
    CapStyle cap = CapStyle::butt;
    double miterLimit = 4;
    StrokeType strokeType = StrokeType::solid;
    QList<double> dash; ///< empty: automatic
    Paint gapColor;
    ArrowHead startArrow = ArrowHead::none;
    ArrowHead endArrow = ArrowHead::none;
    CornerOptions corners;
    double opacity = 100; ///< percent
    BlendMode blendMode = BlendMode::normal;
    DropShadow shadow;
    bool overprintFill = false;
    bool overprintStroke = false;
    TextWrap textWrap;
    TextFrameOptions textFrame;
    qv::core::Id paragraphStyle = kBasicParagraphStyle;
    double startArrowScale = 100; ///< percent
    double endArrowScale = 100; ///< percent

    /// Field by field, by the same rules as ObjectProps.
    friend bool operator==(const ObjectAppearance& a, const ObjectAppearance& b);
};

/// The fields in which `appearance` differs from `base`, with the values of
/// `appearance`; structured values and the dash list are taken whole.
ObjectProps appearanceDiff(const ObjectAppearance& appearance, const ObjectAppearance& base);

/// The appearance as a property set with every field set to its value: an object's resolved look
/// as a complete set, to edit or to describe.
ObjectProps objectStyleFromObject(const ObjectAppearance& appearance);

} // namespace qv::model

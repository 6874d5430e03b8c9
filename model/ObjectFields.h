#pragma once

// Field tables shared by the object property set and the resolved appearance.

#include "model/ObjectAppearance.h"
#include "model/ObjectProps.h"

#include <algorithm>

namespace qv::model {

/// Calls `f(propsField, appearanceField)` for every object property.
template<typename F>
void forEachObjectField(F&& f)
{
    f(&ObjectProps::fill, &ObjectAppearance::fill);
    f(&ObjectProps::stroke, &ObjectAppearance::stroke);
    f(&ObjectProps::strokeWeight, &ObjectAppearance::strokeWeight);
    f(&ObjectProps::strokeAlign, &ObjectAppearance::strokeAlign);
    f(&ObjectProps::join, &ObjectAppearance::join);
    f(&ObjectProps::cap, &ObjectAppearance::cap);
    f(&ObjectProps::miterLimit, &ObjectAppearance::miterLimit);
    f(&ObjectProps::strokeType, &ObjectAppearance::strokeType);
    f(&ObjectProps::dash, &ObjectAppearance::dash);
    f(&ObjectProps::gapColor, &ObjectAppearance::gapColor);
    f(&ObjectProps::startArrow, &ObjectAppearance::startArrow);
    f(&ObjectProps::endArrow, &ObjectAppearance::endArrow);
    f(&ObjectProps::corners, &ObjectAppearance::corners);
    f(&ObjectProps::opacity, &ObjectAppearance::opacity);
    f(&ObjectProps::blendMode, &ObjectAppearance::blendMode);
    f(&ObjectProps::shadow, &ObjectAppearance::shadow);
    f(&ObjectProps::overprintFill, &ObjectAppearance::overprintFill);
    f(&ObjectProps::overprintStroke, &ObjectAppearance::overprintStroke);
    f(&ObjectProps::textWrap, &ObjectAppearance::textWrap);
    f(&ObjectProps::textFrame, &ObjectAppearance::textFrame);
    f(&ObjectProps::paragraphStyle, &ObjectAppearance::paragraphStyle);
    f(&ObjectProps::startArrowScale, &ObjectAppearance::startArrowScale);
    f(&ObjectProps::endArrowScale, &ObjectAppearance::endArrowScale);
}

/// Equality of one object property value.
template<typename T>
bool sameObjectValue(const T& a, const T& b)
{
    return a == b;
}

/// Dash lists compare element by element, even when they share storage, so a NaN never equals.
inline bool sameObjectValue(const QList<double>& a, const QList<double>& b)
{
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin());
}

} // namespace qv::model

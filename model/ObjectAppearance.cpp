/*
 * Compares resolved appearances and turns them into property sets, walking the shared field table
 * so that the functions cover the same fields.
 */
#include "model/ObjectAppearance.h"

#include "model/ObjectFields.h"

namespace qv::model {

bool operator==(const ObjectAppearance& a, const ObjectAppearance& b)
{
    bool equal = true;
    forEachObjectField([&](auto, auto field) { equal = equal && sameObjectValue(a.*field, b.*field); });
    return equal;
}

// Applying the result to `base` gives the values of `appearance` again; fields that compare equal
// stay unset.
ObjectProps appearanceDiff(const ObjectAppearance& appearance, const ObjectAppearance& base)
{
    ObjectProps diff;
    forEachObjectField([&](auto propsField, auto field) {
        if (!sameObjectValue(appearance.*field, base.*field))
            diff.*propsField = appearance.*field;
    });
    return diff;
}

ObjectProps objectStyleFromObject(const ObjectAppearance& appearance)
{
    ObjectProps props;
    forEachObjectField([&](auto propsField, auto field) { props.*propsField = appearance.*field; });
    return props;
}

} // namespace qv::model

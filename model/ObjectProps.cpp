/*
 * Merges, clears, applies and compares property sets through the shared field table, where a field
 * takes part only if its optional holds a value.
 */
#include "model/ObjectProps.h"

#include "model/ObjectAppearance.h"
#include "model/ObjectFields.h"

namespace qv::model {

void ObjectProps::overlay(const ObjectProps& other)
{
    forEachObjectField([&](auto field, auto) {
        // This tests the optional and not its value: an `overprintFill` set to false still
        // replaces a true one.
        if (other.*field)
            this->*field = other.*field;
    });
}

void ObjectProps::unset(const ObjectProps& which)
{
    forEachObjectField([&](auto field, auto) {
        if (which.*field)
            (this->*field).reset();
    });
}

bool ObjectProps::isEmpty() const
{
    bool empty = true;
    forEachObjectField([&](auto field, auto) { empty = empty && !(this->*field); });
    return empty;
}

void ObjectProps::applyTo(ObjectAppearance& appearance) const
{
    forEachObjectField([&](auto field, auto target) {
        if (this->*field)
            appearance.*target = *(this->*field);
    });
}

bool operator==(const ObjectProps& a, const ObjectProps& b)
{
    bool equal = true;
    forEachObjectField([&](auto field, auto) {
        const auto& x = a.*field;
        const auto& y = b.*field;
        // The has_value() comparison comes first, so `*y` is read only when both sides are set.
        equal = equal && x.has_value() == y.has_value() && (!x || sameObjectValue(*x, *y));
    });
    return equal;
}

} // namespace qv::model

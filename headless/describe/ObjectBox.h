#pragma once

// The box of a page object as agents give it in an object spec: the top-left corner of the
// unrotated box on its page, its size and the rotation about its centre.

#include "headless/codec/DocumentTypes.h"
#include "model/PageObject.h"

#include <QTransform>

namespace qv::headless {

/// An object's box in page coordinates (points from the top-left corner of its page or master
/// page, y downwards) and its rotation in degrees; unrounded.
struct ObjectBox
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double rotation = 0;
};

/// The box of `object`: a group's is the union of its members' bounds, unrotated; any other
/// object's is its rectangle scaled by its transform, turned about the transformed centre. An
/// object on no known page is measured from (0, 0).
ObjectBox objectGeometry(const qv::model::DocumentData& snapshot, const qv::model::PageObject& object);

/// The object's own coordinates to page coordinates: its transform, then the shift by minus the
/// top-left corner of its page within the spread ((0, 0) for an unknown page).
QTransform pageTransform(const qv::model::DocumentData& snapshot, const qv::model::PageObject& object);

} // namespace qv::headless

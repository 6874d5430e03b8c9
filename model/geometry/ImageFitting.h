#pragma once

// Placement of an image in its frame: the image's transform and bounds, its
// effective resolution and refitting by a fitting mode. Pure functions, safe on
// any thread.

#include "model/PageObject.h"
#include "model/PropertyValues.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <utility>

namespace qv::model {

/// Maps image coordinates (points at 100 %, origin top left) into the frame's own coordinates.
QTransform imageTransform(const ImagePlacement& image);

/// The image's rectangle in frame coordinates.
QRectF imageBounds(const ImagePlacement& image);

/// Horizontal and vertical resolution of the image at 100 % in pixels per inch; 0 where unknown.
std::pair<double, double> actualPpi(const ImagePlacement& image);

/// Horizontal and vertical effective resolution in pixels per inch; 0 where unknown.
std::pair<double, double> effectivePpi(const ImagePlacement& image);

/// The placement refitted into `frame` (the frame's own bounds) by `mode`, aligned on `align`.
ImagePlacement fitImage(
    const ImagePlacement& image, const QRectF& frame, FittingMode mode, ReferencePoint align);

/// One of the nine reference points of `rect`: column `point % 3`, row `point / 3`.
QPointF referencePoint(const QRectF& rect, int point);

} // namespace qv::model

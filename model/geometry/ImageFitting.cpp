/*
 * Places an image in a frame and measures its resolution. The placement's scale, rotation and
 * offset form one transform, and the bounds are the image rectangle mapped through it. Fitting
 * first settles scale and rotation, then measures those bounds with no offset to find the shift
 * that lines up the chosen reference point.
 */
#include "model/geometry/ImageFitting.h"
#include "core/Units.h"

#include <algorithm>
#include <cmath>

namespace qv::model {

namespace {

/// Placement sizes are in points; resolution is pixels per inch.

/// Pixels per inch along one axis; 0 when the pixels or the printed extent are unknown.
double axisPpi(int pixels, double natural, double scale)
{
    // A mirrored image has a negative scale but a positive printed size. Halving the scale doubles
    // the result: 300 becomes 600.
    const double printed = natural * std::abs(scale);
    if (pixels <= 0 || !(printed > 0))
        return 0;
    return pixels * qv::core::kPointsPerInch / printed;
}

} // namespace

QTransform imageTransform(const ImagePlacement& image)
{
    // Qt prepends each operation: a point is scaled, then rotated, then offset.
    QTransform t;
    t.translate(image.offset.x(), image.offset.y());
    t.rotate(image.rotation);
    t.scale(image.scaleX, image.scaleY);
    return t;
}

QRectF imageBounds(const ImagePlacement& image)
{
    return imageTransform(image).mapRect(QRectF(QPointF(0, 0), image.naturalSize));
}

std::pair<double, double> actualPpi(const ImagePlacement& image)
{
    return { axisPpi(image.pixelSize.width(), image.naturalSize.width(), 1),
        axisPpi(image.pixelSize.height(), image.naturalSize.height(), 1) };
}

std::pair<double, double> effectivePpi(const ImagePlacement& image)
{
    return { axisPpi(image.pixelSize.width(), image.naturalSize.width(), image.scaleX),
        axisPpi(image.pixelSize.height(), image.naturalSize.height(), image.scaleY) };
}

QPointF referencePoint(const QRectF& rect, int point)
{
    // Point 5 is column 2, row 1: the middle of the right edge. Negative values fall back to the
    // top left, and rows past 2 to the bottom.
    const int column = point < 0 ? 0 : point % 3;
    const int row = point < 0 ? 0 : point / 3;
    const double x = column == 0 ? rect.left() : column == 1 ? rect.center().x() : rect.right();
    const double y = row == 0 ? rect.top() : row == 1 ? rect.center().y() : rect.bottom();
    return { x, y };
}

ImagePlacement fitImage(
    const ImagePlacement& image, const QRectF& frame, FittingMode mode, ReferencePoint align)
{
    // These sizes are divisors below; zero, negative or NaN ones leave the placement unchanged.
    if (!(image.naturalSize.width() > 0) || !(image.naturalSize.height() > 0))
        return image;

    ImagePlacement fitted = image;
    switch (mode) {
    case FittingMode::contentToFrame:
        fitted.rotation = 0;
        fitted.scaleX = frame.width() / image.naturalSize.width();
        fitted.scaleY = frame.height() / image.naturalSize.height();
        break;
    case FittingMode::proportional:
    case FittingMode::fillProportional: {
        ImagePlacement unit = image;
        unit.scaleX = 1;
        unit.scaleY = 1;
        unit.offset = {};
        // Measured at scale 1 with the rotation kept, since the turned box must fit. A 200 by 100
        // image turned by 90 degrees is 100 wide and 200 high; in a 100 by 100 frame the ratios
        // are 1 and 0.5, so proportional takes 0.5 and fillProportional 1.
        const QRectF b = imageBounds(unit);
        const double rx = frame.width() / b.width();
        const double ry = frame.height() / b.height();
        const double scale = mode == FittingMode::proportional ? std::min(rx, ry) : std::max(rx, ry);
        fitted.scaleX = scale;
        fitted.scaleY = scale;
        break;
    }
    case FittingMode::center:
        break;
    default:
        // none and frameToContent leave the image alone (the latter moves the frame instead).
        return image;
    }

    // The old offset must be cleared before measuring, or it would enter the difference. In the
    // example above at scale 0.5 the box runs from x = -50 to 0, so point 4 gives the offset (50,
    // 50) - (-25, 50) = (75, 0).
    fitted.offset = {};
    const int point = static_cast<int>(align);
    fitted.offset = referencePoint(frame, point) - referencePoint(imageBounds(fitted), point);
    return fitted;
}

} // namespace qv::model

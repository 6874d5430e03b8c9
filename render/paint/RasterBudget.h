#pragma once

// Limits and one process-wide memory budget for the images painting makes on the side: page images,
// offscreen layers of transparent items and drop shadows.

#include <QRectF>
#include <QtGlobal>

#include <cmath>

namespace qv::render {

/// Farthest that painting reaches beyond an object, in points: stroke, arrowheads and shadow offsets
/// and blurs are taken no farther. Far beyond any page, and small enough that bounds built from any
/// value a file can hold stay finite and exact to a fraction of a point.
inline constexpr double kMaxPaintReach = 1e9;

/// Most pixels of one offscreen layer, shadow mask or object image (384 MiB as premultiplied ARGB).
inline constexpr qint64 kMaxLayerPixels = 100663296;

/// Most pixels of one page image (1.5 GiB as premultiplied ARGB).
inline constexpr qint64 kMaxPageImagePixels = 402653184;

/// Most bytes the images of all paintings running at once may hold: a page image at its limit with
/// room for the layers painted into it, so that pools of painting threads wait instead of exhausting
/// the machine.
inline constexpr qint64 kPaintRasterBudget = qint64(2) << 30;

/// A share of the painting budget, held while one image is made and painted into. The first share a
/// thread takes waits until it fits beside the others; a share taken while the thread already holds
/// one (a layer inside a layer or a page image) never waits, as its holder could then wait on
/// another thread waiting for it, and is refused when it does not fit.
class RasterReservation
{
public:
    /// Asks for `bytes`; check granted().
    explicit RasterReservation(qint64 bytes);
    /// Gives the share back and wakes threads that wait for it.
    ~RasterReservation();
    RasterReservation(const RasterReservation&) = delete;
    RasterReservation& operator=(const RasterReservation&) = delete;

    /// True when the image may be made.
    bool granted() const { return m_bytes >= 0; }

    /// Bytes held by all paintings now (for tests and diagnostics).
    static qint64 bytesInUse();

private:
    qint64 m_bytes = -1;
};

/// True when a rectangle in device pixels lies well inside the range of int, so that rounding it to
/// whole pixels cannot overflow; values a document can hold may lie far outside.
inline bool withinPixelRange(const QRectF& rect)
{
    constexpr double kRange = 1 << 30;
    return std::abs(rect.left()) < kRange && std::abs(rect.top()) < kRange && rect.width() < kRange
        && rect.height() < kRange;
}

/// Bytes of a premultiplied ARGB32 image of `pixels` pixels.
inline constexpr qint64 argbBytes(qint64 pixels)
{
    return pixels * 4;
}

} // namespace qv::render

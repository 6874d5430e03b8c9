// The part of a long outline whose stroke can show in an area.
//
// Qt strokes and rasterises every segment of a path, also those far outside the image. A canvas
// tile that shows a few of the 10 000 segments of a long path would pay for all of them. Each
// segment is kept when its bounds, grown by all the pen can reach past them (caps, joins, miters
// and antialiasing), meet the area; runs of kept segments of an open subpath stay subpaths. A
// join or cap at the end of a run lies on a dropped segment, so it cannot reach the area either:
// within the area the stroke covers exactly what the whole outline's stroke covers. The choice
// depends on nothing but the segment and the area, so two tiles side by side keep what each
// needs of the same geometry.

#include "render/shapes/ShapePainter.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace qv::render {

namespace {

/// Device pixels added around the area for antialiasing and the tile renderer's bleed.
constexpr double kAreaMarginPixels = 4;

/// One segment of a subpath: a line or a cubic curve, elements `first`..`last` of the path,
/// starting at the point before `first`.
struct Segment
{
    int first = 0;
    int last = 0;
    bool meets = false;
};

/// The segments of the subpath starting at element `start`, each marked whether it comes within
/// `reach` of `area`; `end` receives the element after it.
std::vector<Segment> subpathSegments(
    const QPainterPath& path, int start, const QRectF& area, double reach, int* end)
{
    std::vector<Segment> segments;
    int i = start + 1;
    const int count = path.elementCount();
    while (i < count && path.elementAt(i).type != QPainterPath::MoveToElement) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF from = path.elementAt(i - 1);
        if (e.type == QPainterPath::CurveToElement && i + 2 < count) {
            // A cubic lies within the bounds of its four points.
            qreal left = from.x(), right = from.x(), top = from.y(), bottom = from.y();
            for (int k = i; k <= i + 2; ++k) {
                const QPainterPath::Element c = path.elementAt(k);
                left = std::min(left, c.x);
                right = std::max(right, c.x);
                top = std::min(top, c.y);
                bottom = std::max(bottom, c.y);
            }
            segments.push_back(
                { i, i + 2, boundsReachArea(QRectF(QPointF(left, top), QPointF(right, bottom)), area, reach) });
            i += 3;
        } else {
            segments.push_back({ i, i, boundsReachArea(QRectF(from, QPointF(e)).normalized(), area, reach) });
            ++i;
        }
    }
    *end = i;
    return segments;
}

void appendSegment(QPainterPath& out, const QPainterPath& path, const Segment& segment)
{
    const QPainterPath::Element e = path.elementAt(segment.first);
    if (segment.last == segment.first)
        out.lineTo(e);
    else
        out.cubicTo(e, path.elementAt(segment.first + 1), path.elementAt(segment.first + 2));
}

/// Appends the kept runs of one subpath. A closed subpath (its last point on its first) is kept
/// whole when any of it is kept: cut, it would have to be begun elsewhere.
void appendKeptRuns(
    QPainterPath& out, const QPainterPath& path, int start, const std::vector<Segment>& segments)
{
    const auto dropped
        = std::find_if(segments.cbegin(), segments.cend(), [](const Segment& s) { return !s.meets; });
    const QPointF first = path.elementAt(start);
    const bool closed = first == QPointF(path.elementAt(segments.back().last));
    if (dropped == segments.cend() || closed) {
        if (!closed
            || std::any_of(segments.cbegin(), segments.cend(), [](const Segment& s) { return s.meets; })) {
            out.moveTo(first);
            for (const Segment& s : segments)
                appendSegment(out, path, s);
        }
        return;
    }
    // Each run also keeps the segment on either side of it, which lies out of reach: Qt draws the
    // first and last segment of a subpath that crosses the image's edge with a square or round cap
    // up to 26/255 off from the same segment in the middle of a subpath.
    const std::size_t n = segments.size();
    const auto kept = [&](std::size_t k) {
        return segments[k].meets || (k > 0 && segments[k - 1].meets) || (k + 1 < n && segments[k + 1].meets);
    };
    bool open = false;
    for (std::size_t k = 0; k < n; ++k) {
        const Segment& s = segments[k];
        if (!kept(k)) {
            open = false;
            continue;
        }
        if (!open) {
            out.moveTo(path.elementAt(s.first - 1));
            open = true;
        }
        appendSegment(out, path, s);
    }
}

} // namespace

QPainterPath strokeReachingArea(const QPainterPath& path, const QRectF& area, double reach)
{
    const QRectF grown = area.adjusted(-reach, -reach, reach, reach);
    if (path.elementCount() < kLeastFittedElements || !grown.isValid()
        || grown.contains(path.controlPointRect()))
        return path;
    QPainterPath out;
    out.setFillRule(path.fillRule());
    int i = 0;
    while (i < path.elementCount()) {
        if (path.elementAt(i).type != QPainterPath::MoveToElement) {
            ++i; // a path always starts with a move; nothing else begins a subpath
            continue;
        }
        int end = i + 1;
        const std::vector<Segment> segments = subpathSegments(path, i, area, reach, &end);
        if (segments.empty()) {
            if (grown.contains(QPointF(path.elementAt(i))))
                out.moveTo(path.elementAt(i)); // a lone point, which square and round caps draw
        } else {
            appendKeptRuns(out, path, i, segments);
        }
        i = end;
    }
    return out;
}

bool boundsReachArea(const QRectF& bounds, const QRectF& area, double reach)
{
    return bounds.right() >= area.left() - reach && bounds.left() <= area.right() + reach
        && bounds.bottom() >= area.top() - reach && bounds.top() <= area.bottom() + reach;
}

QRectF paintableArea(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    const QPaintEngine* engine = painter.paintEngine();
    const QTransform toDevice = painter.deviceTransform();
    if (!device || !engine || engine->type() != QPaintEngine::Raster || !toDevice.isInvertible()
        || toDevice.type() == QTransform::TxProject)
        return {};
    // A widget's size is in device-independent pixels; an image's already in pixels, where the
    // ratio only makes the area larger than needed.
    const double ratio = device->devicePixelRatio();
    const QRectF pixels
        = QRectF(0, 0, device->width() * ratio, device->height() * ratio)
              .adjusted(-kAreaMarginPixels, -kAreaMarginPixels, kAreaMarginPixels, kAreaMarginPixels);
    return toDevice.inverted().mapRect(pixels);
}

} // namespace qv::render

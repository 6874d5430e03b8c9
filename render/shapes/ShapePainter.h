#pragma once

// Fills and strokes of page objects: solid and gradient brushes, aligned, dashed, dotted and double
// strokes with their gap colour, arrowheads and the shortening of a line under them. Every colour
// goes through the context's resolver, so the same geometry serves every output.

#include "core/ColorValue.h"
#include "model/ObjectAppearance.h"
#include "model/PageObject.h"
#include "model/PropertyValues.h"
#include "render/ColorResolver.h"
#include "render/paint/RasterBudget.h"

#include <QBrush>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;
class QTransform;

namespace qv::color {
class ColorEngine;
}

namespace qv::render {

namespace detail {
struct Context;
}

/// Where an open path ends and which way it points out of the line there.
struct PathEnd
{
    bool valid = false; ///< false for a closed or too short subpath and for a zero-length end
    QPointF point; ///< the end anchor
    QPointF direction; ///< unit vector pointing out of the line
};

/// A rectangle shape whose four corners are the defaults (no effect, radius 12).
bool isPlainRectangle(const model::PageObject& object, const model::ObjectAppearance& appearance);

/// False for lines and groups; for paths only when every subpath (at least one) is closed.
bool hasClosedOutline(const model::PageObject& object);

/// How far stroke and arrowheads reach beyond the object's outline, in points.
double strokeOutset(const model::PageObject& object, const model::ObjectAppearance& appearance);

/// The outline of an arrowhead in arrow units, tip towards +x, the path end at the origin.
/// `filled` (may be null) receives whether it is filled rather than stroked.
QPainterPath arrowheadPath(model::ArrowHead kind, bool* filled);

/// The start (first subpath) or end (last subpath) of open path data.
PathEnd pathEnd(const QList<model::Subpath>& subpaths, bool atStart);

/// The path data with its first segment shortened at the start by `startTrim` and its last segment
/// at the end by `endTrim` (open subpaths of two points or more only; never by more than 90 %).
QList<model::Subpath> trimPathEnds(const QList<model::Subpath>& subpaths, double startTrim, double endTrim);

/// `path` in a form Qt's stroker strokes with a pen of `width` without leaving holes: as it is,
/// unless a curve of it bends tighter than half the pen, which Qt strokes with a hole inside it
/// (render/shapes/StrokablePath.cpp); then flattened into line segments within `tolerance` of it.
/// A `tolerance` of 0 keeps every path (vector output, whose viewer strokes the curves).
QPainterPath strokablePath(const QPainterPath& path, double width, double tolerance);

/// Outlines of fewer elements are stroked as they are, neither merged nor culled: walking them costs
/// more than it saves.
inline constexpr int kLeastFittedElements = 64;

/// The part of `path` whose stroke can show in `area`: the segments whose bounds, grown by `reach`
/// (all a cap, join or miter of the pen can add, in the same units), meet it, in runs that stay
/// subpaths; the path itself when it is short (kLeastFittedElements) or lies within reach of the area
/// (render/shapes/StrokeReach.cpp). Within the area the stroke is the whole path's stroke.
QPainterPath strokeReachingArea(const QPainterPath& path, const QRectF& area, double reach);

/// Whether `bounds`, grown by `reach` on every side, meet `area`; flat bounds (a level or upright
/// line) count.
bool boundsReachArea(const QRectF& bounds, const QRectF& area, double reach);

/// `path` with runs of its straight segments merged into chords where a raster stroke of a pen
/// `penWidth` wide under `toDevice` draws the same within a sixty-fourth of a device pixel: corners
/// and their miters, caps and joins with curves keep their own segments; a short path
/// (kLeastFittedElements) stays as it is
/// (render/shapes/SubpixelSegments.cpp). The merge depends only on the scale and turn of
/// `toDevice`, not on its offset, so every tile of one view merges alike. Never for vector output
/// or dashes, whose pattern follows the outline's length.
QPainterPath mergeSubpixelSegments(const QPainterPath& path, const QTransform& toDevice, double penWidth);

/// The raster image a painter draws on, with a few pixels of margin, in its current coordinates;
/// null where the painter is not a raster one (vector output keeps whole paths).
QRectF paintableArea(const QPainter& painter);

/// The colour halfway between two gradient stops, mixed as document colours: the mean of components
/// and tint when both share colour space and ink, else the mean after converting both to a common
/// process space through `engine`. The none colour when either has no colour space.
core::ColorValue gradientMidColor(
    const core::ColorValue& a, const core::ColorValue& b, const color::ColorEngine& engine);

namespace detail {

/// The brush of a paint over `bounds`: none, a solid colour or a linear or radial gradient.
QBrush makeBrush(const Context& ctx, const model::Paint& paint, const QRectF& bounds, const ColorUse& use);

/// Fills the object's outline (its rect for a plain rectangle); the painter is in object coordinates.
void paintFill(const Context& ctx, QPainter& painter, const model::PageObject& object,
    const model::ObjectAppearance& appearance, const QPainterPath& outline);

/// Strokes the object's outline with its gap colour and draws its arrowheads.
void paintStroke(const Context& ctx, QPainter& painter, const model::PageObject& object,
    const model::ObjectAppearance& appearance, const QPainterPath& outline);

} // namespace detail
} // namespace qv::render

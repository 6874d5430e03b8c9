/*
 * Receives QPainter's calls, keeps its own copy of the painter's state and repaints shapes and
 * text on the target painter in the colours the current pass needs. updateState only stores state
 * and sets dirty flags; applyState carries it to the target just before drawing. The shape calls
 * meet in fillAndStroke, which resolves pen and brush through resolveBrush and resolveColor, while
 * drawTextItem handles text on its own. In the Analyze mode nothing reaches the target, and the
 * areas of transparent drawing are collected instead.
 */
#include "io/pdf/paint/FontEmbedding.h"
#include "io/pdf/paint/Markers.h"
#include "io/pdf/paint/PaintEngine_p.h"
#include "io/pdf/paint/PaintedContent.h"

#include <QTextItem>

#include <algorithm>
#include <cmath>

namespace qv::io::pdf {

namespace {

constexpr double kUnbounded = 10000000; // half the side of the area "no clip" stands for
constexpr double kFillMargin = 1; // analysis margin of a fill without a stroke, and of images
constexpr double kTextMargin = 2;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

} // namespace

PaintDevice::Engine::Engine(PaintDevice* device, QPainter* target, ExportResources* resources)
    : QPaintEngine(AllFeatures)
    , m_device(device)
    , m_target(target)
    , m_resources(resources)
{
}

PaintDevice::Engine::~Engine() = default;

bool PaintDevice::Engine::begin(QPaintDevice*)
{
    m_transform = QTransform();
    m_pen = QPen();
    m_brush = QBrush();
    m_brushOrigin = QPointF();
    m_compositionMode = QPainter::CompositionMode_SourceOver;
    m_opacity = 1;
    m_renderHints = QPainter::Antialiasing;
    m_clipPaths.clear();
    m_clipEnabled = false;
    // Both flags start dirty, so the first drawing call writes clip and transform whatever the
    // target held before.
    m_clipDirty = true;
    m_transformDirty = true;
    // Paired with the restore in end, under the same condition, so the target gets its state back
    // after the pass.
    if (m_target && mode() != Analyze)
        m_target->save();
    return true;
}

bool PaintDevice::Engine::end()
{
    // Groups still open are closed before the restore below takes away the target state they were
    // painted with.
    while (!m_groups.empty())
        endGroup();
    if (m_target && mode() != Analyze)
        m_target->restore();
    return true;
}

void PaintDevice::Engine::updateState(const QPaintEngineState& newState)
{
    const DirtyFlags flags = newState.state();
    // The transform first: a clip that changes with it is given in the new coordinates.
    if (flags & DirtyTransform) {
        m_transform = newState.transform();
        m_transformDirty = true;
    }
    if (flags & DirtyPen)
        m_pen = newState.pen();
    if (flags & DirtyBrush)
        m_brush = newState.brush();
    if (flags & DirtyBrushOrigin)
        m_brushOrigin = newState.brushOrigin();
    if (flags & DirtyOpacity)
        m_opacity = newState.opacity();
    if (flags & DirtyCompositionMode)
        m_compositionMode = newState.compositionMode();
    if (flags & DirtyHints)
        m_renderHints = newState.renderHints();
    if (flags & DirtyClipPath)
        setClip(newState.clipOperation(), newState.clipPath());
    if (flags & DirtyClipRegion) {
        QPainterPath path;
        path.addRegion(newState.clipRegion());
        setClip(newState.clipOperation(), path);
    }
    // Switching the clip off keeps its paths, so switching it on again brings the same clip back.
    if (flags & DirtyClipEnabled) {
        m_clipEnabled = newState.isClipEnabled();
        m_clipDirty = true;
    }
}

void PaintDevice::Engine::setClip(Qt::ClipOperation operation, const QPainterPath& path)
{
    // Mapped at once, with the transform in force when the clip is set: a later transform must not
    // move an existing clip. The stored paths are therefore all in device coordinates.
    const QPainterPath mapped = deviceTransform().map(path);
    switch (operation) {
    case Qt::NoClip:
        m_clipPaths.clear();
        m_clipEnabled = false;
        break;
    case Qt::ReplaceClip:
        m_clipPaths = { mapped };
        m_clipEnabled = true;
        break;
    case Qt::IntersectClip:
        m_clipPaths.push_back(mapped);
        m_clipEnabled = true;
        break;
    }
    m_clipDirty = true;
}

// Intersects bounding rectangles, not the paths themselves, so the result can be larger than the
// real clip but never smaller. For markTransparency that means an area may be marked too large,
// not too small.
QRectF PaintDevice::Engine::clipBounds() const
{
    QRectF bounds(-kUnbounded, -kUnbounded, 2 * kUnbounded, 2 * kUnbounded);
    if (!settings().clip.isEmpty())
        bounds &= settings().clip.boundingRect();
    if (m_clipEnabled) {
        for (const QPainterPath& path : m_clipPaths)
            bounds &= path.boundingRect();
    }
    return bounds;
}

void PaintDevice::Engine::applyClip()
{
    if (!m_clipDirty)
        return;
    // setClipPath reads a path in the painter's current transform, and these paths are already in
    // device coordinates, so the transform has to be none while they are set.
    m_target->setWorldTransform(QTransform());
    const auto toTarget = [this](const QPainterPath& path) {
        return m_baseTransform.isIdentity() ? path : m_baseTransform.map(path);
    };
    bool clipped = false;
    if (!settings().clip.isEmpty()) {
        m_target->setClipPath(toTarget(settings().clip), Qt::ReplaceClip);
        clipped = true;
    }
    if (m_clipEnabled) {
        for (const QPainterPath& path : m_clipPaths) {
            // The first path replaces whatever clip the target still has, and each later one
            // narrows it. With a settings clip and two painter clips the operations are replace,
            // intersect, intersect.
            m_target->setClipPath(toTarget(path), clipped ? Qt::IntersectClip : Qt::ReplaceClip);
            clipped = true;
        }
    }
    // With no path to set, a clip left from earlier drawing would otherwise stay in force.
    if (!clipped)
        m_target->setClipping(false);
    m_clipDirty = false;
    // The reset above has removed the drawing transform, so applyState must set it again.
    m_transformDirty = true;
}

void PaintDevice::Engine::applyState()
{
    if (!m_target)
        return;
    // Has to come before the transform, because applying a clip resets the target's transform and
    // marks it dirty.
    applyClip();
    if (m_transformDirty) {
        // Qt applies the left factor first: to device coordinates, then on to the target's.
        m_target->setWorldTransform(deviceTransform() * m_baseTransform);
        m_transformDirty = false;
    }
    if (m_target->renderHints() != m_renderHints) {
        // setRenderHints only switches the hints it is given, so the old ones are cleared before
        // the new set goes in.
        m_target->setRenderHints(m_target->renderHints(), false);
        m_target->setRenderHints(m_renderHints, true);
    }
    // Only raster passes blend on the target itself. For PDF the blend mode travels with the
    // colour entry that resolveColor picks.
    m_target->setCompositionMode(isRaster() ? m_compositionMode : QPainter::CompositionMode_SourceOver);
    m_target->setBrushOrigin(m_brushOrigin);
}

void PaintDevice::Engine::writeText(const QPointF& point, const QTextItem& item, const QColor& marker)
{
    // The text carries its whole transform, so the writer's own is none, and the writer writes the
    // state it has pending (a clip, a transform left behind) where the text goes: a point drawn with
    // neither pen nor brush draws nothing, but only drawing makes the writer write its state. The text
    // then stands in the page's device space, under the clip.
    applyClip();
    if (!m_target->worldTransform().isIdentity()) {
        m_target->setWorldTransform(QTransform());
        // Lets the next applyState put back the transform removed here.
        m_transformDirty = true;
    }
    m_target->setPen(Qt::NoPen);
    m_target->setBrush(Qt::NoBrush);
    const QPointF origin;
    m_target->drawPoints(&origin, 1);
    // Stays -1 when the colour is no marker, since decodeMarker then leaves it alone.
    int index = -1;
    decodeMarker(marker, &index);
    settings().textWriter->add(point, item, deviceTransform() * m_baseTransform, index);
}

void PaintDevice::Engine::markTransparency(const QRectF& area, double margin)
{
    // The margin is added before the clip is applied, so a mark never reaches beyond the clip's
    // bounds. What is clipped away entirely leaves no mark.
    const QRectF marked = area.adjusted(-margin, -margin, margin, margin) & clipBounds();
    if (!marked.isEmpty())
        transparencyAreas.append(marked);
}

// Inverts ink into light, so no ink is white. C 1, M 0.2, Y 0, K 0.5 becomes red 0, green 0.8,
// blue 1 in the CMY pass and a gray of 0.5 in the K pass. Amounts outside 0 to 1 are clamped
// first.
QColor PaintDevice::Engine::plateColor(const std::array<double, 4>& cmyk, double alpha) const
{
    QColor color = mode() == RasterK
        ? QColor::fromRgbF(1 - clamp01(cmyk[3]), 1 - clamp01(cmyk[3]), 1 - clamp01(cmyk[3]))
        : QColor::fromRgbF(1 - clamp01(cmyk[0]), 1 - clamp01(cmyk[1]), 1 - clamp01(cmyk[2]));
    color.setAlphaF(float(alpha));
    return color;
}

// Finds the table entry behind a colour and returns what this pass paints for it: a marker for
// PDF, an inverted ink colour for the rasters. Callers must check `paint` before using the colour;
// an invalid or fully transparent one returns early with the defaults.
ResolvedColor PaintDevice::Engine::resolveColor(const QColor& color)
{
    ResolvedColor resolved;
    if (!color.isValid() || color.alpha() == 0)
        return resolved;
    int index = -1;
    // A colour marker brings its index along; any other colour is looked up in the table. An image
    // or group marker also fills in the index, but the lookup then overwrites it.
    if (decodeMarker(color, &index) != colorMarker)
        index = m_resources ? m_resources->colorIndex(color) : -1;
    resolved.transparent = color.alpha() < kOpaqueAlpha;
    // Without a table entry only the Analyze mode goes on, as it needs no more than the alpha.
    if (!m_resources || index < 0 || index >= m_resources->colorCount()) {
        resolved.paint = mode() == Analyze;
        resolved.color = color;
        return resolved;
    }
    const ExportColor entry = m_resources->colorEntry(index);
    resolved.paint = true;
    resolved.overprint = entry.overprint;
    // Alpha 254 and 255 both become exactly 1, in line with the test for transparency above.
    const double alpha = color.alpha() >= kOpaqueAlpha ? 1.0 : color.alphaF();
    if (!isRaster()) {
        // PDF blends through the colour entry; the finisher writes its graphics state.
        if (const quint8 blend = blendFromComposition(m_compositionMode))
            index = m_resources->blendVariant(index, blend);
        resolved.color = markerColor(colorMarker, index, alpha);
        return resolved;
    }
    if (!entry.spotName.isEmpty())
        spotColorNames.insert(entry.spotName);
    resolved.color = plateColor(entry.cmyk, alpha);
    if (entry.overprint) {
        // The knockout is the colour's negative mask: channels it uses get no ink, the others full
        // ink. C 0.6 alone gives 0, 1, 1, 1, painted in the CMY pass as red 1, green 0, blue 0,
        // which under Lighten clears cyan and leaves magenta and yellow alone.
        std::array<double, 4> cleared;
        for (size_t i = 0; i < cleared.size(); ++i)
            cleared[i] = entry.cmyk[i] > 0 ? 0 : 1;
        resolved.knockout = plateColor(cleared, alpha);
    }
    return resolved;
}

void PaintDevice::Engine::convertGradientStops(QGradient& gradient, ResolvedBrush& resolved)
{
    QGradientStops stops = gradient.stops();
    for (auto& stop : stops) {
        const ResolvedColor color = resolveColor(stop.second);
        if (color.paint) {
            // The first stop that paints decides the overprint of the whole gradient; later ones
            // do not change it.
            if (!resolved.paint)
                resolved.overprint = color.overprint;
            resolved.paint = true;
            stop.second = color.color;
        } else {
            // A stop that cannot be painted stays as a fully transparent one, since dropping it
            // would shift the colours between its neighbours. The gradient then counts as
            // transparent.
            stop.second = QColor(0, 0, 0, 0);
            resolved.transparent = true;
        }
        resolved.transparent = resolved.transparent || color.transparent;
    }
    gradient.setStops(stops);
}

ResolvedBrush PaintDevice::Engine::resolveBrush(const QBrush& brush)
{
    ResolvedBrush resolved;
    switch (brush.style()) {
    case Qt::NoBrush:
        return resolved;
    case Qt::LinearGradientPattern:
    case Qt::RadialGradientPattern:
    case Qt::ConicalGradientPattern: {
        QGradient gradient = *brush.gradient();
        convertGradientStops(gradient, resolved);
        resolved.brush = QBrush(gradient);
        // A brush made from a gradient starts without a transform, so the original's has to be
        // copied.
        resolved.brush.setTransform(brush.transform());
        return resolved;
    }
    case Qt::TexturePattern:
        // The image goes through unconverted, and the flag sends the fill to fillTexture.
        resolved.brush = brush;
        resolved.paint = true;
        resolved.isTexture = true;
        resolved.transparent = hasTransparency(brush.textureImage());
        return resolved;
    default: {
        const ResolvedColor color = resolveColor(brush.color());
        // Copying the brush keeps its pattern style; only the colour is exchanged, once for
        // painting and once for the knockout.
        resolved.brush = brush;
        resolved.brush.setColor(color.color);
        resolved.knockout = brush;
        resolved.knockout.setColor(color.knockout);
        resolved.paint = color.paint;
        resolved.transparent = color.transparent;
        resolved.overprint = color.overprint;
        // Only this branch sets the flag, so gradients and textures are never painted in the two
        // overprint steps.
        resolved.hasKnockout = true;
        return resolved;
    }
    }
}

double PaintDevice::Engine::strokeMargin() const
{
    // The root of the determinant is the mean scale of both axes: a transform of 2 by 8 counts as
    // 4.
    const double scale = std::sqrt(std::abs(deviceTransform().determinant()));
    const double width = m_pen.isCosmetic() ? 1 : std::max(m_pen.widthF(), 1.0) * scale;
    // A miter join can reach out by the miter limit times the pen width. Width 3 at scale 2 with a
    // limit of 2 gives 2 * 6 + 1 = 13 device units. Pens thinner than 1 count as 1 before scaling.
    return std::max(m_pen.miterLimit(), 1.0) * width + 1;
}

// Resolves fill and stroke, decides whether the result is transparent, and then records, skips or
// paints it. With `fill` false, as for lines and polylines, the current brush is ignored.
void PaintDevice::Engine::fillAndStroke(const QPainterPath& path, bool fill)
{
    if (m_suppressDepth > 0)
        return;
    const ResolvedBrush fillBrush = fill ? resolveBrush(m_brush) : ResolvedBrush();
    const ResolvedBrush strokeBrush = m_pen.style() != Qt::NoPen ? resolveBrush(m_pen.brush()) : ResolvedBrush();
    if (!fillBrush.paint && !strokeBrush.paint)
        return;
    // Opacity and blend mode count for the whole shape, but the alpha of a brush only counts if
    // that part is painted.
    const bool transparent = !isOpaque() || m_compositionMode != QPainter::CompositionMode_SourceOver
        || (fillBrush.paint && fillBrush.transparent) || (strokeBrush.paint && strokeBrush.transparent);
    if (mode() == Analyze) {
        // The rectangle of the control points always encloses the curve, so it may mark too much
        // but misses nothing.
        if (transparent)
            markTransparency(deviceTransform().mapRect(path.controlPointRect()),
                strokeBrush.paint ? strokeMargin() : kFillMargin);
        return;
    }
    if (!m_target || (transparent && settings().flatten))
        return;
    applyState();
    m_target->setOpacity(targetOpacity());
    QPen strokePen(Qt::NoPen);
    QPen knockoutPen(Qt::NoPen);
    if (strokeBrush.paint) {
        strokePen = m_pen;
        strokePen.setBrush(strokeBrush.isTexture ? QBrush(Qt::black) : strokeBrush.brush);
        knockoutPen = m_pen;
        knockoutPen.setBrush(strokeBrush.knockout);
    }
    if (fillBrush.paint && fillBrush.isTexture) {
        fillTexture(path, fillBrush.brush);
        if (strokeBrush.paint) {
            applyState();
            m_target->setPen(strokePen);
            m_target->setBrush(Qt::NoBrush);
            m_target->drawPath(path);
        }
        return;
    }
    if (!isRaster()) {
        // On PDF one call paints fill and stroke together; the rasters need them apart, because
        // each may need its own overprint steps.
        m_target->setPen(strokePen);
        m_target->setBrush(fillBrush.paint ? fillBrush.brush : QBrush());
        m_target->drawPath(path);
        return;
    }
    const bool sourceOver = m_compositionMode == QPainter::CompositionMode_SourceOver;
    // The fill comes first, so that the stroke covers the inner half of its width. Overprint steps
    // are used only under SourceOver, because they put Lighten and Darken in the place of the
    // composition mode.
    if (fillBrush.paint)
        drawRasterPart(path, QPen(Qt::NoPen), fillBrush.brush, QPen(Qt::NoPen), fillBrush.knockout,
            fillBrush.overprint && sourceOver && fillBrush.hasKnockout);
    if (strokeBrush.paint)
        drawRasterPart(path, strokePen, QBrush(), knockoutPen, QBrush(),
            strokeBrush.overprint && sourceOver && strokeBrush.hasKnockout);
}

void PaintDevice::Engine::drawRasterPart(const QPainterPath& path, const QPen& pen, const QBrush& brush,
    const QPen& knockoutPen, const QBrush& knockoutBrush, bool twoSteps)
{
    // For C 0.6 over existing magenta 0.5 the CMY raster holds red 1, green 0.5. Lighten with the
    // knockout keeps both, then Darken with red 0.4, green 1 gives red 0.4, green 0.5: both inks
    // are there.
    if (twoSteps) {
        // Overprint on inverted inks: Lighten clears the channels the colour uses, Darken lays its inks
        // over what remains, so the other inks survive.
        m_target->setCompositionMode(QPainter::CompositionMode_Lighten);
        m_target->setPen(knockoutPen);
        m_target->setBrush(knockoutBrush);
        m_target->drawPath(path);
        m_target->setCompositionMode(QPainter::CompositionMode_Darken);
    }
    m_target->setPen(pen);
    m_target->setBrush(brush);
    m_target->drawPath(path);
    // Keeps the Darken of a fill from carrying over to the stroke drawn after it.
    m_target->setCompositionMode(m_compositionMode);
}

void PaintDevice::Engine::drawRects(const QRectF* rects, int count)
{
    QPainterPath path;
    for (int i = 0; i < count; ++i)
        path.addRect(rects[i]);
    fillAndStroke(path, true);
}

void PaintDevice::Engine::drawLines(const QLineF* lines, int count)
{
    QPainterPath path;
    for (int i = 0; i < count; ++i) {
        // Every line starts a subpath of its own, so separate lines are not joined.
        path.moveTo(lines[i].p1());
        path.lineTo(lines[i].p2());
    }
    fillAndStroke(path, false);
}

void PaintDevice::Engine::drawEllipse(const QRectF& rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    fillAndStroke(path, true);
}

void PaintDevice::Engine::drawPath(const QPainterPath& path) { fillAndStroke(path, true); }

void PaintDevice::Engine::drawPoints(const QPointF* points, int count)
{
    QPainterPath path;
    for (int i = 0; i < count; ++i) {
        path.moveTo(points[i]);
        path.lineTo(points[i]);
    }
    fillAndStroke(path, false);
}

void PaintDevice::Engine::drawPolygon(const QPointF* points, int count, PolygonDrawMode drawMode)
{
    // Needed before the first point is read below.
    if (count <= 0)
        return;
    QPainterPath path(points[0]);
    for (int i = 1; i < count; ++i)
        path.lineTo(points[i]);
    if (drawMode == PolylineMode) {
        fillAndStroke(path, false);
        return;
    }
    path.closeSubpath();
    // Convex polygons take the odd-even rule as well; for a convex outline both rules fill the
    // same area.
    path.setFillRule(drawMode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    fillAndStroke(path, true);
}

void PaintDevice::Engine::drawTextItem(const QPointF& point, const QTextItem& item)
{
    // Text takes its colour from the pen, so without a pen there is nothing to paint.
    if (m_suppressDepth > 0 || m_pen.style() == Qt::NoPen)
        return;
    const ResolvedColor color = resolveColor(m_pen.color());
    if (!color.paint)
        return;
    const bool transparent
        = !isOpaque() || m_compositionMode != QPainter::CompositionMode_SourceOver || color.transparent;
    if (mode() == Analyze) {
        if (transparent) {
            // The point lies on the baseline: at y 100 with ascent 10 and descent 3 the box runs
            // from 90 to 103. The margin below allows for glyphs that reach past it.
            const QRectF box(point.x(), point.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            markTransparency(deviceTransform().mapRect(box), kTextMargin);
        }
        return;
    }
    if (!m_target || (transparent && settings().flatten))
        return;
    // Opaque text in an embedded font the export writes itself; the rest Qt's writer writes.
    PageTextWriter* writer = mode() == PaintDevice::Pdf ? settings().textWriter : nullptr;
    if (writer && !transparent && !textFontForbidden(item.font())
        && writer->accepts(*m_target, item, deviceTransform() * m_baseTransform)) {
        writeText(point, item, color.color);
        return;
    }
    applyState();
    m_target->setBrush(Qt::NoBrush);
    m_target->setOpacity(targetOpacity());
    QPen pen = m_pen;
    // The same two steps as in drawRasterPart, with the pen alone, since text has no fill brush.
    if (isRaster() && color.overprint && m_compositionMode == QPainter::CompositionMode_SourceOver) {
        pen.setColor(color.knockout);
        m_target->setPen(pen);
        m_target->setCompositionMode(QPainter::CompositionMode_Lighten);
        m_target->drawTextItem(point, item);
        m_target->setCompositionMode(QPainter::CompositionMode_Darken);
    }
    pen.setColor(color.color);
    m_target->setPen(pen);
    // Only PDF output carries fonts; in a raster pass the glyphs become pixels, so the target may
    // draw them with any font.
    if (mode() == PaintDevice::Pdf && textFontForbidden(item.font()))
        QPaintEngine::drawTextItem(point, item); // the glyphs as outlines, filled through drawPath
    else
        m_target->drawTextItem(point, item);
    // Undoes the Darken above; a PDF target has been on SourceOver since applyState.
    if (isRaster())
        m_target->setCompositionMode(m_compositionMode);
}

// Remembers the answer for the last font only, so a run of items in one font asks
// embeddingForbidden once.
bool PaintDevice::Engine::textFontForbidden(const QFont& font)
{
    if (!m_lastTextFont || !(*m_lastTextFont == font)) {
        m_lastTextFont = font;
        m_lastTextFontForbidden = embeddingForbidden(font);
    }
    return m_lastTextFontForbidden;
}

} // namespace qv::io::pdf

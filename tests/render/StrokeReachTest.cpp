#include "RenderTestSupport.h"

#include "render/shapes/ShapePainter.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace qv;

/// Device pixels of a test tile; smaller than the canvas's, so that every outline crosses many.
constexpr int kTestTile = 160;
/// Channel steps a tile may differ from the drawing made in one image: Qt draws an outline that
/// runs far past the image it paints a step or two differently (a closed outline, kept whole, does
/// so in every tile as it did before any was cut). Nobody can see it.
constexpr int kFarOutlineTolerance = 3;
/// Pixels painted around a tile and cut away, as the canvas's tile renderer does.
constexpr int kTestTilePad = 2;

/// A wave of `segments` straight segments, `width` points wide.
QPainterPath wavePath(int segments, double width)
{
    QPainterPath path;
    for (int i = 0; i <= segments; ++i) {
        const double x = 10 + width * i / segments;
        const QPointF at(x, 120 + 60 * std::sin(x / 25));
        if (i == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    return path;
}

/// Thin spikes whose miters reach far past their points, then a ring of curves and lines that
/// starts at a sharp corner in the middle of a tile, closed or ending just before that corner.
QPainterPath spikesAndRing(bool closed)
{
    QPainterPath path;
    path.moveTo(20, 60);
    for (int i = 1; i <= 120; ++i)
        path.lineTo(20 + 3 * i, i % 2 ? 20 : 60);
    const QPointF centre(240, 260);
    constexpr int kPieces = 90;
    const auto onRing = [&](double radius, double piece) {
        const double a = 2 * M_PI * piece / kPieces;
        return centre + radius * QPointF(std::cos(a), std::sin(a));
    };
    path.moveTo(centre + QPointF(200, 0));
    path.lineTo(onRing(150, 1));
    for (int i = 2; i < kPieces; ++i) {
        if (i % 3 == 0)
            path.lineTo(onRing(150, i));
        else
            path.cubicTo(onRing(170, i - 0.66), onRing(130, i - 0.33), onRing(150, i));
    }
    if (closed)
        path.closeSubpath();
    return path;
}

/// One tile of a drawing at `scale` pixels per point, painted as the canvas paints its tiles: with
/// a pad around it, the painter moved to the tile and scaled.
QImage drawTile(int column, int row, double scale, const std::function<void(QPainter&)>& draw)
{
    QImage padded = test::clearImage(kTestTile + 2 * kTestTilePad, kTestTile + 2 * kTestTilePad);
    {
        QPainter painter(&padded);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(kTestTilePad - double(kTestTile) * column, kTestTilePad - double(kTestTile) * row);
        painter.scale(scale, scale);
        draw(painter);
    }
    return padded.copy(kTestTilePad, kTestTilePad, kTestTile, kTestTile);
}

/// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = 0; x < a.bytesPerLine(); ++x)
            largest = std::max(largest, std::abs(int(p[x]) - int(q[x])));
    }
    return largest;
}

/// How a stroke's outline is prepared for the raster it is drawn on.
enum class Fitting
{
    asItIs, ///< every segment
    merged, ///< segments finer than the device's pixels merged, as the page painter does
};

/// `path` as a raster stroke with `pen` on the painter's device draws it.
QPainterPath fittedPath(const QPainterPath& path, const QPen& pen, const QPainter& painter, Fitting fitting)
{
    return fitting == Fitting::merged ? render::mergeSubpixelSegments(path, painter.deviceTransform(), pen.widthF())
                                      : path;
}

/// The largest difference of the mean alpha of any block of `side` x `side` pixels between two
/// images of one size, in steps of 255: how much more or less ink a small area shows.
double largestInkDifference(const QImage& a, const QImage& b, int side)
{
    double largest = 0;
    for (int y0 = 0; y0 < a.height(); y0 += side) {
        for (int x0 = 0; x0 < a.width(); x0 += side) {
            double sum = 0;
            for (int y = y0; y < std::min(a.height(), y0 + side); ++y)
                for (int x = x0; x < std::min(a.width(), x0 + side); ++x)
                    sum += qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y));
            largest = std::max(largest, std::abs(sum) / (side * side));
        }
    }
    return largest;
}

/// The drawing of `path` stroked with `pen` at `scale`, made in one image that holds all of it.
QImage wholeDrawing(
    const QPainterPath& path, const QPen& pen, const QRectF& bounds, double scale, Fitting fitting = Fitting::asItIs)
{
    QImage drawing = test::clearImage(int(bounds.right() * scale) + 1, int(bounds.bottom() * scale) + 1);
    QPainter painter(&drawing);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.strokePath(fittedPath(path, pen, painter, fitting), pen);
    return drawing;
}

/// Compares every tile of the stroked `path`, each stroking only what reaches it, with the same
/// part of the whole drawing, both fitted alike; the number of tiles that left something out.
int compareTilesWithWholeDrawing(
    const QPainterPath& path, const QPen& pen, double reach, double scale, Fitting fitting)
{
    const QRectF bounds = path.controlPointRect().adjusted(-reach, -reach, reach, reach);
    const QImage drawing = wholeDrawing(path, pen, bounds, scale, fitting);
    int culledTiles = 0;
    for (int row = 0; row * kTestTile < drawing.height(); ++row) {
        for (int column = 0; column * kTestTile < drawing.width(); ++column) {
            QPainterPath kept;
            const QImage part = drawTile(column, row, scale, [&](QPainter& p) {
                const QPainterPath fitted = fittedPath(path, pen, p, fitting);
                kept = render::strokeReachingArea(fitted, render::paintableArea(p), reach);
                culledTiles += kept.elementCount() < fitted.elementCount();
                p.strokePath(kept, pen);
            });
            const QImage expected = drawing.copy(column * kTestTile, row * kTestTile, kTestTile, kTestTile);
            EXPECT_LE(largestDifference(expected, part), kFarOutlineTolerance)
                << "tile " << column << "," << row;
        }
    }
    return culledTiles;
}

struct PenCase
{
    const char* name;
    Qt::PenJoinStyle join;
    Qt::PenCapStyle cap;
    double miterLimit;
    double width;
};

/// Pens every stroke test draws with: joins and caps of each kind, miters reaching far.
const PenCase kTestPens[] = {
    { "long miters", Qt::SvgMiterJoin, Qt::FlatCap, 20, 2.5 },
    { "round", Qt::RoundJoin, Qt::RoundCap, 4, 6 },
    { "bevel and square caps", Qt::BevelJoin, Qt::SquareCap, 4, 1.2 },
};

/// The pen a case of kTestPens stands for.
QPen testPen(const PenCase& pen)
{
    QPen qpen(QBrush(Qt::black), pen.width, Qt::SolidLine, pen.cap, pen.join);
    qpen.setMiterLimit(pen.miterLimit);
    return qpen;
}

// Each tile strokes only the segments that reach it, yet shows what the whole outline's stroke
// drawn in one image shows there: long miters of thin spikes whose points lie outside the tile,
// square and round caps at the ends of long segments that cross a tile's edge, a closed and an
// open ring of curves with a sharp corner at its start, and a wave of sub-pixel segments, over
// tiles at two scales; the same with segments finer than the pixels merged, which every tile
// merges alike whatever its offset.
TEST(StrokeReachTest, ATileStrokesWhatTheWholeOutlinesStrokeShowsThere)
{
    const struct
    {
        const char* name;
        QPainterPath path;
    } outlines[] = { { "spikes and ring", spikesAndRing(true) },
        { "spikes and open ring", spikesAndRing(false) }, { "wave", wavePath(2000, 300) } };
    for (const auto& outline : outlines) {
        for (const PenCase& pen : kTestPens) {
            const QPen qpen = testPen(pen);
            for (const double scale : { 0.75, 3.0 }) {
                for (const Fitting fitting : { Fitting::asItIs, Fitting::merged }) {
                    SCOPED_TRACE(std::string(outline.name) + ", " + pen.name + ", scale " + std::to_string(scale)
                        + (fitting == Fitting::merged ? ", merged" : ""));
                    EXPECT_GT(compareTilesWithWholeDrawing(
                                  outline.path, qpen, pen.width * (pen.miterLimit + 1), scale, fitting),
                        0)
                        << "no tile left anything out";
                }
            }
        }
    }
}

/// A spiral of `segments` straight segments, four turns out from its centre: a long smooth curve
/// whose bend tightens towards the middle.
QPainterPath spiralPath(int segments)
{
    QPainterPath path;
    for (int i = 0; i <= segments; ++i) {
        const double t = double(i) / segments;
        const double a = 8 * M_PI * t;
        const QPointF at = QPointF(170, 170) + (10 + 140 * t) * QPointF(std::cos(a), std::sin(a));
        if (i == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    return path;
}

/// A zigzag of `points` points `step` apart, `amplitude` up and down: with a large amplitude its
/// tips turn sharply and carry long miters, with a tiny one it is nearly a line.
QPainterPath zigzagPath(int points, double step, double amplitude)
{
    QPainterPath path(QPointF(20, 100));
    for (int i = 1; i < points; ++i)
        path.lineTo(20 + step * i, 100 + (i % 2 ? amplitude : 0));
    return path;
}

/// Steps of 255 the mean of any 8 x 8 pixels of a stroke of merged segments may differ from the
/// stroke of every segment: a line's weight and place, as the eye takes them in. Single pixels
/// differ more: Qt adds up the antialiased edges of the overlapping joins of many segments within
/// a pixel, so the stroke of every segment is itself darker along its edges than its geometry
/// (see the nearly straight lines below), and lighter under a pixel's width.
constexpr double kMergedInkTolerance = 10;
/// Channel steps a merged stroke may differ from the exact stroke it stands for: an edge moved by
/// a sixty-fourth of a pixel changes that pixel by up to four steps, with one for rounding.
constexpr int kMergedEdgeTolerance = 5;

// Segments finer than the device's pixels are merged where a stroke shows no difference: long
// smooth curves and sub-pixel waves lose most of their segments and keep their weight and place,
// while sub-pixel zigzags keep every tip with its long miter and spikes and rings every corner,
// with three pens at two scales. A device moved by any offset merges exactly alike, so tiles
// side by side meet.
TEST(StrokeReachTest, MergedSubpixelSegmentsKeepWhatTheStrokeShows)
{
    const struct
    {
        const char* name;
        QPainterPath path;
        bool smooth; ///< most segments merge at the smaller scale; else none may
    } outlines[] = {
        { "spiral", spiralPath(8000), true },
        { "sub-pixel wave", wavePath(4000, 300), true },
        { "sharp sub-pixel zigzag", zigzagPath(400, 0.5, 0.6), false },
        { "spikes and ring", spikesAndRing(true), false },
    };
    for (const auto& outline : outlines) {
        for (const PenCase& pen : kTestPens) {
            const QPen qpen = testPen(pen);
            const double reach = pen.width * (pen.miterLimit + 1);
            const QRectF bounds = outline.path.controlPointRect().adjusted(-reach, -reach, reach, reach);
            for (const double scale : { 0.75, 3.0 }) {
                SCOPED_TRACE(std::string(outline.name) + ", " + pen.name + ", scale " + std::to_string(scale));
                const QTransform device = QTransform::fromScale(scale, scale);
                const QPainterPath merged = render::mergeSubpixelSegments(outline.path, device, pen.width);
                EXPECT_EQ(render::mergeSubpixelSegments(
                              outline.path, device * QTransform::fromTranslate(-1234.5, 77.25), pen.width),
                    merged);
                if (!outline.smooth) {
                    EXPECT_EQ(merged, outline.path);
                    continue;
                }
                if (scale < 1) {
                    EXPECT_LT(merged.elementCount(), outline.path.elementCount() / 4);
                }
                EXPECT_LE(largestInkDifference(wholeDrawing(outline.path, qpen, bounds, scale),
                              wholeDrawing(outline.path, qpen, bounds, scale, Fitting::merged), 8),
                    kMergedInkTolerance);
            }
        }
    }
}

// A line of sub-pixel segments whose points wander less than the merge's tolerance strokes, merged,
// as the straight line it is, caps and all, to within a few steps in every pixel, with three pens
// at two scales (where Qt's stroke of every segment darkens the edges by up to 110 steps).
TEST(StrokeReachTest, ANearlyStraightLineOfSubpixelSegmentsStrokesAsTheLine)
{
    // Its end segments lie on the line, so that its caps are square to it.
    QPainterPath wandering(QPointF(20, 100));
    for (int i = 1; i < 600; ++i)
        wandering.lineTo(20 + 0.4 * i, 100 + (i % 2 && i > 1 && i < 598 ? 0.004 : 0));
    const QPainterPath straight = zigzagPath(2, 0.4 * 599, 0);
    for (const PenCase& pen : kTestPens) {
        const QPen qpen = testPen(pen);
        const QRectF bounds = wandering.controlPointRect().adjusted(-10, -10, 10, 10);
        for (const double scale : { 0.75, 3.0 }) {
            SCOPED_TRACE(std::string(pen.name) + ", scale " + std::to_string(scale));
            EXPECT_LE(largestDifference(wholeDrawing(wandering, qpen, bounds, scale, Fitting::merged),
                          wholeDrawing(straight, qpen, bounds, scale)),
                kMergedEdgeTolerance);
        }
    }
}

// A page painted in tiles, each through the page painter with its own small image, matches the
// page painted in one image: no seam where tiles meet, no miter missing where a tile keeps only
// part of an outline.
TEST(StrokeReachTest, APagePaintedInTilesMatchesThePagePaintedWhole)
{
    std::unique_ptr<model::Document> doc = test::makeDocument(QSizeF(640, 420));
    const core::Id red = test::addColorSwatch(*doc, QStringLiteral("Red"), test::rgbValue(1, 0, 0));
    QList<model::Subpath> wave(1);
    for (int i = 0; i <= 4000; ++i) {
        const double x = 20 + 600.0 * i / 4000;
        const QPointF at(x, 200 + 150 * std::sin(x / 30));
        wave[0].points.append(model::PathPoint { at, at, at, false });
    }
    model::ObjectProps props = test::paintProps(model::kNoneSwatch, red, 3);
    props.join = model::JoinStyle::miter;
    test::addStyled(*doc, model::makePathObject(wave), props);
    // Spikes with miters of ten pen widths, their points outside the tiles their miters reach.
    QList<model::Subpath> spikes(1);
    for (int i = 0; i <= 150; ++i) {
        const QPointF at(40 + 3.7 * i, i % 2 ? 326 : 390);
        spikes[0].points.append(model::PathPoint { at, at, at, false });
    }
    props.strokeWeight = 1.5;
    props.miterLimit = 20;
    test::addStyled(*doc, model::makePathObject(spikes), props);
    constexpr double kPageScale = 1.5;
    const QImage whole
        = test::pageImage(*doc, 0, kPageScale).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const core::Id page = doc->data()->pages.constFirst().id;
    const render::SpreadRef spread = render::spreadRefForPage(*doc->data(), page);
    const QPointF origin = doc->data()->pageRect(page).topLeft();
    int compared = 0;
    for (int row = 0; row * kTestTile < whole.height(); ++row) {
        for (int column = 0; column * kTestTile < whole.width(); ++column) {
            const QImage tile = drawTile(column, row, kPageScale, [&](QPainter& p) {
                p.translate(-origin);
                render::PaintOptions options;
                options.visibleRect = QRectF(origin + QPointF(column, row) * (kTestTile / kPageScale),
                    QSizeF(kTestTile, kTestTile) / kPageScale);
                render::paintPage(p, doc->data(), nullptr, spread, options);
            });
            const QRect cut
                = QRect(column * kTestTile, row * kTestTile, kTestTile, kTestTile).intersected(whole.rect());
            ASSERT_LE(largestDifference(whole.copy(cut), tile.copy(0, 0, cut.width(), cut.height())), 1)
                << "tile " << column << "," << row;
            ++compared;
        }
    }
    EXPECT_GT(compared, 8);
}

} // namespace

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

/// The drawing of `path` stroked with `pen` at `scale`, made in one image that holds all of it.
QImage wholeDrawing(const QPainterPath& path, const QPen& pen, const QRectF& bounds, double scale)
{
    QImage drawing = test::clearImage(int(bounds.right() * scale) + 1, int(bounds.bottom() * scale) + 1);
    QPainter painter(&drawing);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.strokePath(path, pen);
    return drawing;
}

/// Compares every tile of the stroked `path`, each stroking only what reaches it, with the same
/// part of the whole drawing; the number of tiles that left something out.
int compareTilesWithWholeDrawing(const QPainterPath& path, const QPen& pen, double reach, double scale)
{
    const QRectF bounds = path.controlPointRect().adjusted(-reach, -reach, reach, reach);
    const QImage drawing = wholeDrawing(path, pen, bounds, scale);
    int culledTiles = 0;
    for (int row = 0; row * kTestTile < drawing.height(); ++row) {
        for (int column = 0; column * kTestTile < drawing.width(); ++column) {
            QPainterPath kept;
            const QImage part = drawTile(column, row, scale, [&](QPainter& p) {
                kept = render::strokeReachingArea(path, render::paintableArea(p), reach);
                p.strokePath(kept, pen);
            });
            culledTiles += kept.elementCount() < path.elementCount();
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

// Each tile strokes only the segments that reach it, yet shows what the whole outline's stroke
// drawn in one image shows there: long miters of thin spikes whose points lie outside the tile,
// square and round caps at the ends of long segments that cross a tile's edge, a closed and an
// open ring of curves with a sharp corner at its start, and a wave of sub-pixel segments, over
// tiles at two scales.
TEST(StrokeReachTest, ATileStrokesWhatTheWholeOutlinesStrokeShowsThere)
{
    const PenCase pens[] = {
        { "long miters", Qt::SvgMiterJoin, Qt::FlatCap, 20, 2.5 },
        { "round", Qt::RoundJoin, Qt::RoundCap, 4, 6 },
        { "bevel and square caps", Qt::BevelJoin, Qt::SquareCap, 4, 1.2 },
    };
    const struct
    {
        const char* name;
        QPainterPath path;
    } outlines[] = { { "spikes and ring", spikesAndRing(true) },
        { "spikes and open ring", spikesAndRing(false) }, { "wave", wavePath(2000, 300) } };
    for (const auto& outline : outlines) {
        for (const PenCase& pen : pens) {
            QPen qpen(QBrush(Qt::black), pen.width, Qt::SolidLine, pen.cap, pen.join);
            qpen.setMiterLimit(pen.miterLimit);
            for (const double scale : { 0.75, 3.0 }) {
                SCOPED_TRACE(
                    std::string(outline.name) + ", " + pen.name + ", scale " + std::to_string(scale));
                EXPECT_GT(
                    compareTilesWithWholeDrawing(outline.path, qpen, pen.width * (pen.miterLimit + 1), scale),
                    0)
                    << "no tile left anything out";
            }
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

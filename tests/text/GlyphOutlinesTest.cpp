#include "text/fonts/GlyphOutlines.h"
#include "text/paint/GlyphDrawing_p.h"
#include "text/paint/GlyphPainter.h"

#include "PaintFixture.h"
#include "ThreadedRenders.h"

#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace qv::text;
using qv::test::blankImage;
using qv::test::inkBounds;
using qv::test::kPaintFrame;
using qv::test::PaintScene;
using qv::test::textLine;
using qv::test::textRun;

namespace {

/// Two lines of 12-point text with curves, accents and descenders, black.
PaintScene proseScene()
{
    qv::core::CharFormat black;
    black.fontFamily = qv::test::paintFace().family;
    black.fillColor = qv::core::processBlack();
    PaintScene scene;
    const int block = scene.addBlock();
    scene.addParagraph(block,
        { textLine(14, { textRun(QStringLiteral("Quick brown fox, gÅÉ@&%"), 2, 12) }),
            textLine(30, { textRun(QStringLiteral("jumps over Sgqy 0123"), 6, 12) }) },
        { black });
    return scene;
}

/// How the painter of one picture is set up.
struct Device
{
    QTransform transform; ///< page points to the image
    bool antialiasing = false; ///< QPainter::Antialiasing
    bool textAntialiasing = true; ///< QPainter::TextAntialiasing
};

/// The scene drawn into `image` under `device` moved by `-origin`, by the frame painter or
/// (`reference`) by handing each run to QPainter::drawGlyphRun.
void drawScene(QImage& image, const PaintScene& scene, const Device& device, QPoint origin, bool reference)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, device.antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing, device.textAntialiasing);
    painter.setTransform(device.transform * QTransform::fromTranslate(-origin.x(), -origin.y()));
    if (!reference) {
        paintFrame(scene.snapshot(), painter, kPaintFrame, {});
        return;
    }
    painter.setPen(Qt::black);
    for (const TextBlock& block : scene.frame.blocks) {
        for (const BlockLine& ref : block.lines) {
            const ComposedLine& line = ref.paragraph->lines.at(ref.line);
            for (const GlyphRun& run : line.runs) {
                QGlyphRun glyphs;
                glyphs.setRawFont(rawFont(FaceKey { run.face->family, run.face->style }));
                glyphs.setGlyphIndexes(run.glyphs.toList());
                glyphs.setPositions(runGlyphPositions(line, run));
                painter.save();
                painter.setTransform(runTransform(line, run, QPointF()), true);
                painter.drawGlyphRun(QPointF(), glyphs);
                painter.restore();
            }
        }
    }
}

/// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    }
    return largest;
}

/// Glyph ids of a few letters of the fixture face.
QList<quint32> someGlyphs(const QRawFont& font)
{
    return font.glyphIndexesForString(QStringLiteral("agQ&@"));
}

/// The outline of one glyph, as a painter asks for a run of them.
std::shared_ptr<const GlyphOutline> outlineOfGlyph(const QRawFont& font, quint32 glyph)
{
    std::vector<std::shared_ptr<const GlyphOutline>> out;
    glyphOutlines(font, &glyph, 1, out);
    return out.front();
}

} // namespace

// Glyphs past the raster engine's glyph cache size are filled from the shared outlines, only those
// that reach the clip: whole pictures and pictures cut into tiles (each glyph's edge crossing
// tiles) come out as the raster engine draws the same runs itself.
TEST(GlyphOutlines, LargeGlyphsPaintAsTheRasterEngineDrawsThem)
{
    const PaintScene scene = proseScene();
    QTransform turned;
    turned.translate(120, -40);
    turned.rotate(25);
    turned.scale(9, 9);
    const struct
    {
        const char* name;
        Device device;
        int tile; // tile side in pixels; 0: one picture
        bool outlines; // filled from the shared outlines
    } cases[] = {
        { "cached size", { QTransform::fromScale(3, 3) }, 0, false },
        { "past the cache", { QTransform::fromScale(8, 8) }, 0, true },
        { "turned", { turned }, 0, true },
        { "shape antialiasing on", { QTransform::fromScale(8, 8), true }, 0, true },
        { "text antialiasing off", { QTransform::fromScale(20, 20), false, false }, 0, true },
        { "tiles", { QTransform::fromScale(7.5, 7.5).translate(-3.3, -1.7) }, 96, true },
        { "turned tiles", { turned }, 128, true },
    };
    const ComposedLine& firstLine = scene.frame.blocks.at(0).lines.at(0).paragraph->lines.at(0);
    const GlyphRun& firstRun = firstLine.runs.at(0);
    constexpr QSize kPicture(1400, 900);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QImage probe = blankImage(8, 8);
            QPainter painter(&probe);
            painter.setTransform(runTransform(firstLine, firstRun, QPointF()) * c.device.transform);
            EXPECT_EQ(detail::fillsOutlines(painter, rawFont(qv::test::paintFace())), c.outlines);
        }
        const int tile = c.tile > 0 ? c.tile : std::max(kPicture.width(), kPicture.height());
        int largest = 0;
        QImage whole = blankImage(kPicture.width(), kPicture.height());
        for (int y = 0; y < kPicture.height(); y += tile) {
            for (int x = 0; x < kPicture.width(); x += tile) {
                QImage painted = blankImage(tile, tile);
                QImage reference = blankImage(tile, tile);
                drawScene(painted, scene, c.device, QPoint(x, y), false);
                drawScene(reference, scene, c.device, QPoint(x, y), true);
                largest = std::max(largest, largestDifference(painted, reference));
                QPainter(&whole).drawImage(x, y, painted);
            }
        }
        EXPECT_LE(largest, 1);
        // Ink reaches across most of the picture, so the run was drawn, not left out.
        const QRect ink = inkBounds(whole);
        EXPECT_GT(ink.width(), kPicture.width() / 3);
    }
}

// The shared outline of a glyph is the font's own, element for element; it is made once for every
// thread, and a size of its own gets outlines of its own.
TEST(GlyphOutlines, OutlinesAreTheFontsAndSharedByEveryThread)
{
    const QRawFont font = rawFont(qv::test::paintFace());
    ASSERT_TRUE(font.isValid());
    const QList<quint32> glyphs = someGlyphs(font);
    ASSERT_EQ(glyphs.size(), 5);
    std::vector<std::shared_ptr<const GlyphOutline>> outlines;
    glyphOutlines(font, glyphs.constData(), glyphs.size(), outlines);
    ASSERT_EQ(outlines.size(), 5u);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(outlines[size_t(i)]);
        const QPainterPath own = font.pathForGlyph(glyphs.at(i));
        const GlyphOutline& outline = *outlines[size_t(i)];
        ASSERT_EQ(qsizetype(outline.elements.size()), own.elementCount());
        for (int e = 0; e < own.elementCount(); ++e) {
            EXPECT_EQ(outline.elements[size_t(e)].type, own.elementAt(e).type);
            EXPECT_EQ(QPointF(outline.elements[size_t(e)]), QPointF(own.elementAt(e)));
        }
        EXPECT_EQ(outline.bounds, own.controlPointRect());
        // Moved, the outline is the font's own translated.
        QPainterPath moved;
        outline.appendTo(moved, QPointF(37.25, -12.5));
        EXPECT_EQ(moved, own.translated(37.25, -12.5));
    }

    // Another thread has a raw font of its own, and gets the same outlines.
    std::vector<std::shared_ptr<const GlyphOutline>> elsewhere;
    std::thread([&] {
        const QRawFont own = rawFont(qv::test::paintFace());
        glyphOutlines(own, glyphs.constData(), glyphs.size(), elsewhere);
    }).join();
    ASSERT_EQ(elsewhere.size(), outlines.size());
    for (size_t i = 0; i < outlines.size(); ++i)
        EXPECT_EQ(elsewhere[i], outlines[i]);

    QRawFont half = font;
    half.setPixelSize(font.pixelSize() / 2);
    const std::shared_ptr<const GlyphOutline> small = outlineOfGlyph(half, glyphs.at(0));
    ASSERT_TRUE(small);
    EXPECT_NE(small, outlines[0]);
    EXPECT_NEAR(small->bounds.width() * 2, outlines[0]->bounds.width(), 1.0);

    // A space has no outline and no bounds; an invalid font gives none.
    const std::shared_ptr<const GlyphOutline> space = outlineOfGlyph(font, font.glyphIndexesForString(QStringLiteral(" ")).value(0));
    ASSERT_TRUE(space);
    EXPECT_TRUE(space->elements.empty());
    EXPECT_TRUE(space->bounds.isNull());
    EXPECT_FALSE(outlineOfGlyph(QRawFont(), glyphs.at(0)));
}

// Threads painting large text at once share the outlines and draw the same pixels.
TEST(GlyphOutlines, ThreadsPaintLargeTextAlike)
{
    const PaintScene scene = proseScene();
    const Device device { QTransform::fromScale(10, 10) };
    const auto render = [&] {
        QImage image = blankImage(700, 400);
        drawScene(image, scene, device, QPoint(0, 0), false);
        return image;
    };
    QImage reference = blankImage(700, 400);
    drawScene(reference, scene, device, QPoint(0, 0), true);
    const std::vector<QImage> images = qv::test::renderOnThreads(4, render);
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(largestDifference(images[i], reference), 1);
    }
}

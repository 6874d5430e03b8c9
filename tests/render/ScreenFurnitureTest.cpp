/*
 * Paints grids, bleed and slug boxes, margins, guides, frame edges, text threads and overset marks
 * into small images and probes pixels for the expected colours. A test builds a document through
 * the model's operations, switches on the furniture it wants in FurnitureOptions, paints through
 * furnitureImage and looks for exact colours taken from the document or the options. Probe
 * positions are points times the scale, plus the margin where one is given. The tile test instead
 * compares images whole with a replayed QPicture.
 */
#include "RenderTestSupport.h"

#include "render/furniture/ScreenFurniture.h"

#include <QPicture>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using namespace qv;
using core::Id;
using model::ObjectKind;
using render::FurnitureOptions;

/// Furniture painted at `scale` pixels per point onto white, the spread's origin `margin` points in.
QImage furnitureImage(QSizeF spreadSize, double scale, const std::function<void(QPainter*)>& paint,
    double margin = 0)
{
    // The margin is in points and lies on all four sides: a 400 x 100 spread with margin 50 at
    // scale 1 gives 500 x 200 pixels. The painter is scaled before it is moved, so the margin
    // grows with the scale; in the other order it would be pixels.
    QImage image(((spreadSize + QSizeF(2 * margin, 2 * margin)) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.translate(margin, margin);
    paint(&painter);
    return image;
}

/// Runs of pixels of `color` along row `y`.
int runsInRow(const QImage& image, int y, const QColor& color)
{
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool match = image.pixelColor(x, y) == color;
        // Adds one where a run begins, that is at a matching pixel after one that didn't match;
        // white, red, red, white, red holds two red runs. The match is exact, so a blended pixel
        // ends a run.
        runs += match && !inRun;
        inRun = match;
    }
    return runs;
}

/// Whether any pixel has `color`.
bool contains(const QImage& image, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

/// Pixels of `color` along row `y` from `x0` to `x1`.
int pixelsInRow(const QImage& image, int y, int x0, int x1, const QColor& color)
{
    int count = 0;
    for (int x = x0; x <= x1; ++x)
        count += image.pixelColor(x, y) == color;
    return count;
}

// Switches on the one flag passed as a member pointer and leaves the others at their defaults, so
// a test sees its own kind of furniture undisturbed as long as those are off.
FurnitureOptions only(bool FurnitureOptions::*flag)
{
    FurnitureOptions options;
    options.*flag = true;
    return options;
}

TEST(ScreenFurnitureTest, DocumentGridDrawsMinorLinesOnlyWhereTheyAreFourPixelsApart)
{
    auto doc = test::makeDocument(QSizeF(400, 300));
    const QColor major = doc->data()->settings.grid.gridColor;
    // Counts the vertical major lines at a scale. The subdivisions it sets stay in the document
    // for whatever is painted next.
    const auto vertical = [&](double scale, int subdivisions) {
        model::DocumentSettings settings = doc->data()->settings;
        settings.grid.subdivisionsH = subdivisions;
        doc->setDocumentSettings(settings);
        const QImage image = furnitureImage(QSizeF(400, 300), scale, [&](QPainter* p) {
            render::paintDocumentGrid(p, *doc->data(), { 0, 0 }, only(&FurnitureOptions::documentGrid));
        });
        image.save(test::paintedOutputPath(QStringLiteral("grid-%1-%2.png").arg(scale).arg(subdivisions)));
        return runsInRow(image, int(40 * scale), major); // a row between horizontal lines
    };
    // Major lines lie 72 points apart, so a 400 point page shows them at 0, 72, 144, 216, 288 and
    // 360: six. With 8 subdivisions the minor spacing is 9 points, 3.6 pixels at scale 0.4, under
    // the limit of four.
    EXPECT_EQ(vertical(0.4, 8), 6) << "major lines 28.8 pixels apart, minor ones 3.6 apart are not drawn";
    EXPECT_EQ(vertical(1, 8), 6);
    // Uses the 8 subdivisions left by the call above. Lines at 0, 9 and so on to 396 make 45, and
    // the three pixels after the last still form a white run.
    const QImage fine = furnitureImage(QSizeF(400, 300), 1, [&](QPainter* p) {
        render::paintDocumentGrid(p, *doc->data(), { 0, 0 }, only(&FurnitureOptions::documentGrid));
    });
    EXPECT_EQ(runsInRow(fine, 40, Qt::white), 45) << "45 lines every 9 points leave 45 white runs";
    EXPECT_EQ(vertical(1, std::numeric_limits<int>::max()), 6) << "only the major lines are walked";
    EXPECT_EQ(vertical(0.05, 8), 0) << "majors 3.6 pixels apart: the direction vanishes";

    // Zoomed so far that even 2^31 - 1 subdivisions are drawn: only the lines inside the tile are walked.
    model::DocumentSettings settings = doc->data()->settings;
    settings.grid.subdivisionsH = std::numeric_limits<int>::max();
    doc->setDocumentSettings(settings);
    QImage tile(100, 100, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::white);
    QPainter painter(&tile);
    // 72 points over 2^31 - 1 subdivisions, times 1e9 pixels a point, is about 33.5 pixels. The
    // tile covers just 1e-7 points from 144, the third major line, so a walk from the start of the
    // page would pass billions of lines first.
    painter.scale(1e9, 1e9);
    painter.translate(-144, -144);
    render::paintDocumentGrid(&painter, *doc->data(), { 0, 0 }, only(&FurnitureOptions::documentGrid));
    painter.end();
    tile.save(test::paintedOutputPath(QStringLiteral("grid-deepest-zoom.png")));
    EXPECT_GE(runsInRow(tile, 50, Qt::white), 3) << "minor lines 33.5 pixels apart across the tile";
}

TEST(ScreenFurnitureTest, BaselineGridFollowsItsThresholdAndSpacing)
{
    auto doc = test::makeDocument(QSizeF(200, 200));
    // One row of the table: scale is pixels per point and counts as the zoom (0.5 is 50 %),
    // threshold is the zoom in percent below which the grid is hidden, increment the line spacing
    // in points.
    struct Case
    {
        double scale;
        double threshold;
        double increment;
        bool shown;
    };
    // The last two rows have threshold 0, so the spacing alone hides the grid: 12 points at scale
    // 0.1 are 1.2 pixels, and an increment of 0 leaves no step to advance by.
    const Case cases[] = {
        { 0.5, 75, 12, false }, // zoom 50 % is below the threshold
        { 1, 75, 12, true },
        { 0.1, 0, 12, false }, // 1.2 pixels apart
        { 1, 0, 0, false },
    };
    for (const Case& c : cases) {
        model::DocumentSettings settings = doc->data()->settings;
        settings.grid.baselineViewThreshold = c.threshold;
        settings.grid.baselineIncrement = c.increment;
        doc->setDocumentSettings(settings);
        const QImage image = furnitureImage(QSizeF(200, 200), c.scale, [&](QPainter* p) {
            render::paintBaselineGrid(p, *doc->data(), { 0, 0 }, only(&FurnitureOptions::baselineGrid));
        });
        EXPECT_EQ(contains(image, settings.grid.baselineColor), c.shown) << c.scale << " " << c.threshold;
    }
}

TEST(ScreenFurnitureTest, BleedIsDrawnOnTheOuterEdgesAndSlugOnlyBeyondIt)
{
    auto doc = test::makeDocument(QSizeF(200, 100), 3, true);
    const FurnitureOptions options = only(&FurnitureOptions::bleedAndSlug);
    // Reads the document's settings at each call, so it can be repeated after a change. Spread 1
    // holds the second and third page, 400 points together; the margin of 50 leaves room for the
    // boxes outside.
    const auto paint = [&] {
        return furnitureImage(
            QSizeF(400, 100), 1, [&](QPainter* p) { render::paintBleedAndSlug(p, *doc->data(), { 1, 0 }, options); },
            50);
    };
    EXPECT_FALSE(contains(paint(), options.bleedColor)) << "no bleed, no bleed box";

    model::DocumentSettings settings = doc->data()->settings;
    settings.bleed = { 9, 9, 3, 18 }; // top, bottom, inside, outside
    settings.slug = { 1, 1, 1, 1 };
    doc->setDocumentSettings(settings);
    QImage image = paint();
    image.save(test::paintedOutputPath(QStringLiteral("bleed-facing.png")));
    const int row = 50 + 50;
    EXPECT_EQ(image.pixelColor(50 - 18, row), options.bleedColor) << "the left page's outside is its left";
    EXPECT_EQ(image.pixelColor(50 + 400 + 18, row), options.bleedColor);
    // Would be hit if the inside bleed of 3 were applied to the outer edge: 50 - 3 = 47 instead of
    // 50 - 18 = 32.
    EXPECT_NE(image.pixelColor(50 - 3, row), options.bleedColor);
    EXPECT_EQ(image.pixelColor(50 + 100, 50 - 9), options.bleedColor);
    EXPECT_FALSE(contains(image, options.slugColor)) << "a slug inside the bleed adds no box";

    // Only the top slug of 30 now exceeds its bleed of 9, which is enough for the box; its top
    // line lies at 50 - 30 = 20.
    settings.slug = { 30, 1, 1, 1 };
    doc->setDocumentSettings(settings);
    EXPECT_EQ(paint().pixelColor(50 + 100, 50 - 30), options.slugColor);
}

TEST(ScreenFurnitureTest, MarginsColumnsAndGuidesGoBehindWhenAsked)
{
    model::NewDocumentOptions newDoc;
    newDoc.settings.pageSize = QSizeF(200, 100);
    newDoc.settings.facingPages = false;
    // Two columns with a gutter of 20. Between the margins lie 200 - 2 x 10 = 180 points, less the
    // gutter 160, so the columns are 80 wide: 10 to 90 and 110 to 190.
    newDoc.settings.columns = { 2, 20 };
    newDoc.settings.margins = { 10, 10, 10, 10 };
    model::Document doc(newDoc);
    model::Guide guide;
    guide.page = doc.data()->pages.first().id;
    guide.position = 150;
    guide.color = QColor(0, 200, 0);
    doc.addGuide(guide);
    FurnitureOptions options;
    options.margins = options.columns = options.guides = true;
    const model::DocumentData& data = *doc.data();

    // Both lambdas hold options by reference, so setting guidesInBack further down changes what
    // they paint without rebuilding them.
    const auto over = [&] {
        return furnitureImage(QSizeF(200, 100), 1, [&](QPainter* p) { render::paintFurniture(p, data, nullptr, { 0, 0 }, options); });
    };
    const auto behind = [&] {
        return furnitureImage(QSizeF(200, 100), 1, [&](QPainter* p) { render::paintFurnitureBehind(p, data, { 0, 0 }, options); });
    };
    QImage front = over();
    front.save(test::paintedOutputPath(QStringLiteral("margins-columns-guides.png")));
    EXPECT_EQ(front.pixelColor(10, 50), data.settings.marginColor);
    EXPECT_EQ(front.pixelColor(90, 50), data.settings.columnColor) << "the inner edges of two columns";
    EXPECT_EQ(front.pixelColor(110, 50), data.settings.columnColor);
    EXPECT_EQ(front.pixelColor(150, 50), guide.color);
    EXPECT_FALSE(contains(behind(), data.settings.marginColor));

    options.guidesInBack = true;
    EXPECT_FALSE(contains(over(), data.settings.marginColor));
    const QImage back = behind();
    EXPECT_EQ(back.pixelColor(10, 50), data.settings.marginColor);
    EXPECT_EQ(back.pixelColor(150, 50), guide.color);
}

TEST(ScreenFurnitureTest, FrameEdgesShowCrossesInEmptyFramesAndDotsForMasterItems)
{
    auto doc = test::makeDocument(QSizeF(300, 200));
    const Id empty = test::addStyled(*doc, model::makeRectObject(ObjectKind::graphicFrame, QRectF(10, 10, 80, 80)), {});
    const Id placed = test::addStyled(*doc, model::makeRectObject(ObjectKind::graphicFrame, QRectF(110, 10, 80, 80)), {});
    model::ImageLink link;
    link.absolutePath = QStringLiteral("/images/a.png");
    doc->placeImage(placed, link, QSizeF(80, 80), QSize(80, 80));
    const Id masterPage = doc->data()->masters.first().pages.first().id;
    test::addStyledOn(*doc, model::makeRectObject(ObjectKind::shape, QRectF(10, 120, 200, 50)), {}, masterPage);
    const FurnitureOptions options = only(&FurnitureOptions::frameEdges);
    const QColor edge = doc->data()->layers.first().color;

    const QImage page = furnitureImage(
        QSizeF(300, 200), 1, [&](QPainter* p) { render::paintFrameEdges(p, *doc->data(), { 0, 0 }, options); });
    page.save(test::paintedOutputPath(QStringLiteral("frame-edges.png")));
    EXPECT_EQ(page.pixelColor(50, 50), edge) << "a cross in the empty frame";
    EXPECT_EQ(page.pixelColor(150, 50), Qt::white) << "none in the frame with an image";
    EXPECT_EQ(page.pixelColor(150, 10), edge);
    // The top edge of the master's box runs from 10 to 210 at y 120. The 181 pixels from 20 to 200
    // would all match if it were solid, so a count between 20 and 150 means dots.
    const int dotted = pixelsInRow(page, 120, 20, 200, edge);
    EXPECT_GT(dotted, 20);
    EXPECT_LT(dotted, 150) << "a master item on a document page has dotted edges";

    // The index -1 with a master's id names a master spread instead of a document one.
    const QImage master = furnitureImage(QSizeF(300, 200), 1, [&](QPainter* p) {
        render::paintFrameEdges(p, *doc->data(), { -1, doc->data()->masters.first().id }, options);
    });
    EXPECT_EQ(pixelsInRow(master, 120, 20, 200, edge), 181) << "solid on its master spread";

    FurnitureOptions hiding = options;
    hiding.hiddenEdges = { empty };
    const QImage hidden = furnitureImage(
        QSizeF(300, 200), 1, [&](QPainter* p) { render::paintFrameEdges(p, *doc->data(), { 0, 0 }, hiding); });
    EXPECT_EQ(hidden.pixelColor(50, 50), Qt::white);
}

/// A zigzag of `points` corners from `from`, `step` points apart, alternately `rise` points up.
model::PageObject zigzag(QPointF from, int points, double step, double rise)
{
    model::Subpath wave;
    // Even corners stay at the height of from, odd ones are moved by rise: from (5, 20) with step
    // 1.4 and rise 7 the path starts (5, 20), (6.4, 27), (7.8, 20).
    for (int i = 0; i < points; ++i)
        wave.points.append(model::makeCornerPoint(from + QPointF(i * step, (i % 2) * rise)));
    return model::makePathObject({ wave });
}

TEST(ScreenFurnitureTest, FrameEdgesOfATileAreThoseOfTheWholeSpread)
{
    // A tile strokes only the edges that can reach it, and only the segments of a long outline
    // that can: it shows exactly what stroking every edge whole shows there, which a picture
    // (no raster image, nothing left out) replayed onto the tile gives. Long outlines cross
    // every tile, solid on the pages and dotted from the master on both facing pages, whose dots
    // are measured from the start; boxes, a turned box, an empty frame's cross and a straight
    // line lie across tile edges.
    auto doc = test::makeDocument(QSizeF(150, 200), 3, true);
    test::addStyled(*doc, zigzag(QPointF(5, 20), 100, 1.4, 7), {}, 1);
    test::addStyled(*doc, zigzag(QPointF(5, 30), 100, 1.4, 7), {}, 2);
    for (const model::Page& page : doc->data()->masters.first().pages)
        test::addStyledOn(*doc, zigzag(QPointF(8, 150), 100, 1.3, 9), {}, page.id);
    // Six boxes go on each of the two pages (1 + i / 6). They are 17 wide every 24.5 points, so
    // some straddle a tile edge, as the third, from 52 to 69, does at x 64.
    for (int i = 0; i < 12; ++i)
        test::addStyled(
            *doc, model::makeRectObject(ObjectKind::shape, QRectF(3 + (i % 6) * 24.5, 60 + (i % 3) * 9, 17, 21)), {}, 1 + i / 6);
    model::PageObject turned = model::makeRectObject(ObjectKind::shape, QRectF(20, 110, 90, 12));
    // Qt applies the last call first: centre to the origin, turn by 35 degrees, back again. The
    // box from (20, 110) to (110, 122) thus turns about its centre (65, 116).
    turned.transform = QTransform().translate(65, 116).rotate(35).translate(-65, -116);
    test::addStyled(*doc, turned, {}, 2);
    test::addStyled(*doc, model::makeRectObject(ObjectKind::graphicFrame, QRectF(52, 95, 70, 40)), {}, 1);
    // The bounds of a vertical line have no width, so a reach test that asks for overlapping areas
    // would miss it. At scale 2 it lies at pixel 192, right on a tile edge (3 x 64).
    test::addStyled(*doc, model::makeLineObject(QPointF(96, 5), QPointF(96, 195)), {}, 1);
    const render::SpreadRef spread { 1, core::kNoId }; // pages 2 and 3, facing
    constexpr int kTile = 64;

    for (const double scale : { 1.0, 2.0 }) {
        SCOPED_TRACE(scale);
        FurnitureOptions options = only(&FurnitureOptions::frameEdges);
        options.lineWidth = scale;
        const auto paintEdges = [&](QPainter* painter) { render::paintFrameEdges(painter, *doc->data(), spread, options); };
        QPicture whole;
        {
            // The block ends the recording; a QPicture must not be replayed while a painter is
            // still writing it.
            QPainter recorder(&whole);
            paintEdges(&recorder);
        }
        int differing = 0;
        int drawn = 0;
        for (int y = 0; y < 200 * scale; y += kTile)
            for (int x = 0; x < 300 * scale; x += kTile) {
                const auto tile = [&](const std::function<void(QPainter*)>& paint) {
                    QImage image(kTile, kTile, QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::white);
                    QPainter painter(&image);
                    // Moved before scaling, so x and y are pixels of the scaled spread, unlike the
                    // margin in furnitureImage.
                    painter.translate(-x, -y);
                    painter.scale(scale, scale);
                    paint(&painter);
                    return image;
                };
                const QImage direct = tile(paintEdges);
                differing += direct != tile([&](QPainter* p) { p->drawPicture(0, 0, whole); });
                // Guards against a comparison of blank tiles, which would be equal too.
                drawn += contains(direct, doc->data()->layers.first().color);
            }
        EXPECT_EQ(differing, 0) << "tiles unlike the whole edges";
        EXPECT_GT(drawn, 10);
    }
}

/// Two stories of two threaded frames each, one above the other.
struct ThreadDocument
{
    ThreadDocument()
    {
        doc = test::makeDocument(QSizeF(300, 200));
        for (int row = 0; row < 2; ++row) {
            const double top = 10 + row * 90;
            const Id first = test::addStyled(*doc, model::makeRectObject(ObjectKind::textFrame, QRectF(10, top, 80, 40)), {});
            const Id second = test::addStyled(*doc, model::makeRectObject(ObjectKind::textFrame, QRectF(110, top, 80, 40)), {});
            // ASSERT can't stand here, as it returns from its function in a way a constructor
            // doesn't allow; a failure is recorded and the setup goes on.
            EXPECT_TRUE(doc->threadFrames(first, second));
            firsts.append(first);
        }
    }
    QImage threads(const QList<Id>& selection) const
    {
        FurnitureOptions options = only(&FurnitureOptions::textThreads);
        options.selection = selection;
        return furnitureImage(QSizeF(300, 200), 1,
            [&](QPainter* p) { render::paintTextThreads(p, *doc->data(), { 0, 0 }, options); });
    }
    std::unique_ptr<model::Document> doc;
    QList<Id> firsts;
};

TEST(ScreenFurnitureTest, TextThreadsRunFromOutPortToInPortOfTheSelectedStories)
{
    ThreadDocument f;
    // Out port (90, 36) to in port (110, 24), and 90 points lower for the second story.
    const auto drawnAt = [](const QImage& image, int y) {
        // The straight way from (90, 36) to (110, 24) passes x 100 at y 30, halfway. Three pixels
        // either side allow for a bent or blended line.
        for (int dy = -3; dy <= 3; ++dy)
            if (image.pixelColor(100, y + dy) != Qt::white)
                return true;
        return false;
    };
    const QImage both = f.threads({ f.firsts.at(0), f.firsts.at(1) });
    both.save(test::paintedOutputPath(QStringLiteral("threads.png")));
    EXPECT_TRUE(drawnAt(both, 30));
    EXPECT_TRUE(drawnAt(both, 120));
    const QImage one = f.threads({ f.firsts.at(0) });
    EXPECT_TRUE(drawnAt(one, 30));
    EXPECT_FALSE(drawnAt(one, 120));
    const QImage all = f.threads({});
    EXPECT_TRUE(drawnAt(all, 30) && drawnAt(all, 120)) << "without text frames selected every story counts";
}

TEST(ScreenFurnitureTest, OversetFramesGetAMarkOnTheirOutPort)
{
    auto doc = test::makeDocument(QSizeF(300, 200));
    const Id fits = test::addStyled(*doc, model::makeRectObject(ObjectKind::textFrame, QRectF(10, 10, 200, 60)), {});
    const Id overset = test::addStyled(*doc, model::makeRectObject(ObjectKind::textFrame, QRectF(10, 100, 60, 30)), {});
    doc->insertText(doc->data()->object(fits)->story, 0, QStringLiteral("Short."), false, std::nullopt);
    // One more, grouped with a shape: the group's members are looked through.
    const Id grouped = test::addStyled(*doc, model::makeRectObject(ObjectKind::textFrame, QRectF(200, 100, 60, 30)), {});
    const Id beside = test::addStyled(*doc, model::makeRectObject(ObjectKind::shape, QRectF(200, 150, 60, 30)), {});
    for (const Id frame : { overset, grouped })
        doc->insertText(doc->data()->object(frame)->story, 0,
            QStringLiteral("A story far too long for the small frame it is poured into, so it runs over."), false,
            std::nullopt);
    ASSERT_NE(doc->groupObjects({ grouped, beside }), core::kNoId);
    // Composed after the last edit, as the layout describes the document at the time of the call.
    const text::LayoutSnapshot layout = test::composedLayout(*doc);
    FurnitureOptions options = only(&FurnitureOptions::oversetMarks);
    options.handleSize = 8;
    const QImage image = furnitureImage(QSizeF(300, 200), 2, [&](QPainter* p) {
        // Gray paper makes the white inside of a mark visible; on white the probe would pass
        // without a mark.
        p->fillRect(QRectF(0, 0, 300, 200), Qt::gray);
        render::paintOversetMarks(p, *doc->data(), &layout, { 0, 0 }, options);
    });
    image.save(test::paintedOutputPath(QStringLiteral("overset.png")));
    // Out port of the overset frame: (70, 116) points, (140, 232) pixels; the mark is 8 pixels wide.
    EXPECT_EQ(image.pixelColor(142, 230), Qt::white) << "inside the mark, off its plus sign";
    int marked = 0;
    for (int y = 222; y <= 242; ++y)
        marked += pixelsInRow(image, y, 130, 150, options.oversetColor);
    EXPECT_GT(marked, 20);
    int groupMarked = 0;
    for (int y = 222; y <= 242; ++y)
        groupMarked += pixelsInRow(image, y, 510, 530, options.oversetColor);
    EXPECT_GT(groupMarked, 20) << "the grouped frame's mark";
    // An out port sits 14 points above the frame's bottom: 130 - 14 = 116 for the overset frame,
    // 70 - 14 = 56 for this one. The probe keeps the offset of (142, 230) from its port.
    EXPECT_EQ(image.pixelColor(2 * 210 + 2, 2 * 56 - 2), Qt::gray) << "the frame whose text fits has none";
    const QImage withoutLayout = furnitureImage(QSizeF(300, 200), 2,
        [&](QPainter* p) { render::paintOversetMarks(p, *doc->data(), nullptr, { 0, 0 }, options); });
    EXPECT_FALSE(contains(withoutLayout, options.oversetColor)) << "nothing without a layout";
}

TEST(ScreenFurnitureTest, PainterScaleIsTheSquareRootOfTheAreaFactor)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // The area grows by 2 x 8 = 16, whose root is 4. Turning keeps the area, but sines and cosines
    // bring rounding, hence the tolerance in the second check.
    painter.scale(2, 8);
    EXPECT_DOUBLE_EQ(render::painterScale(&painter), 4);
    painter.rotate(30);
    EXPECT_NEAR(render::painterScale(&painter), 4, 1e-12);
}

} // namespace

/*
 * Draws test content through a PaintDevice and checks what it leaves behind: the images,
 * placeholders and groups recorded in a TableResources, the marker colours found in the finished
 * PDF, and the pixels of raster passes. A test hands a draw callback to a helper that sets up the
 * device either on Qt's PDF writer or on a white image, so the same drawing can go through several
 * modes. Markers link the two sides, since the index decoded from a page's fill colour has to
 * match the position of the entry in the resources. Those positions follow registration order, so
 * a TableResources reused for a second drawing keeps what the first one added.
 */
#include "io/pdf/paint/Markers.h"
#include "io/pdf/paint/PaintDevice.h"
#include "io/pdf/parser/ContentTokenizer.h"
#include "io/pdf/parser/FileReader.h"
#include "render/GroupRequest.h"

#include "PaintTestSupport.h"
#include "PdfTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <functional>

namespace {

using qv::io::pdf::PaintDevice;
using DeviceDraw = std::function<void(QPainter&, PaintDevice&)>;

/// A page painted through the device onto Qt's PDF writer, 100 x 100 points.
QByteArray paintDevicePdf(qv::test::TableResources& resources, const DeviceDraw& draw, bool flatten = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope fixes the order of the ending: locals go in reverse, so the painter ends
        // before its device, the target painter before the writer, and the PDF is complete when
        // the buffer is read. Reading the buffer inside the scope would give a truncated file.
        QPdfWriter writer(&buffer);
        writer.setColorModel(QPdfWriter::ColorModel::CMYK);
        // At 72 dots per inch one device unit is one point, so the coordinates in the draw
        // callbacks are page points. The page layout below has no margins, which keeps the origin
        // at the corner of the page.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(100, 100), QPageSize::Point), QPageLayout::Portrait, {}));
        QPainter target(&writer);
        PaintDevice::Settings s;
        s.mode = PaintDevice::Pdf;
        s.size = QSizeF(100, 100);
        s.flatten = flatten;
        PaintDevice device(&target, &resources, s);
        QPainter painter(&device);
        draw(painter, device);
    }
    return buffer.data();
}

// Paints one raster pass at one pixel per point. The image starts white because the passes hold
// inverted inks, so untouched paper reads as no ink.
QImage deviceRasterPass(PaintDevice::Mode mode, qv::test::TableResources& resources, const DeviceDraw& draw)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter target(&image);
    PaintDevice::Settings s;
    s.mode = mode;
    s.size = QSizeF(100, 100);
    PaintDevice device(&target, &resources, s);
    QPainter painter(&device);
    draw(painter, device);
    // Ended by hand so that the device's painting is over, open groups included, before the image
    // is returned; the destructors would run only after the return value was made.
    painter.end();
    return image;
}

// Each pixel tells its own position, red for x and green for y, so a crop taken at the wrong
// offset fails a comparison even when its size is right: pixel (48, 3) is (48, 3, 128). Values
// repeat after 256 pixels.
QImage numbered(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 128));
    }
    return image;
}

// The bounds run from 10 to 60 on both axes whatever is later drawn. Opacity 1 with the default
// blend mode is the request that beginGroup answers with false.
qv::render::GroupRequest group(double opacity, qv::model::BlendMode blend = qv::model::BlendMode::normal)
{
    qv::render::GroupRequest request;
    request.opacity = opacity;
    request.blendMode = blend;
    request.bounds = QRectF(10, 10, 50, 50);
    return request;
}

/// The marker indexes of a type among the fill colours of a PDF's first page.
/// The indexes of the markers of `type` on the file's first page, in content order; `contentStart`
/// is the start of its content taken from the writer, which the page's first stream continues.
std::vector<int> markersOfType(const QByteArray& pdf, int type, const QByteArray& contentStart = {})
{
    qv::io::pdf::Document doc;
    QString error;
    // EXPECT, not ASSERT, because gtest's fatal assertions compile only in functions that return
    // void. An unreadable file therefore carries on to the check for pages below.
    EXPECT_TRUE(qv::io::pdf::readPdfFile(pdf, doc, &error, false)) << error.toStdString();
    std::vector<int> indexes;
    if (doc.pages().empty())
        return indexes;
    for (const int number : doc.pageContents(doc.pages()[0])) {
        QByteArray content;
        std::vector<qv::io::pdf::ContentOperation> ops;
        EXPECT_TRUE(doc.decodedStream(*doc.object(number), content));
        // The start held back from the writer belongs in front of the first stream only; added to
        // the later ones too, its markers would be counted more than once.
        if (number == doc.pageContents(doc.pages()[0]).front())
            content.prepend(contentStart);
        EXPECT_TRUE(qv::io::pdf::ContentTokenizer::tokenize(content, ops, &error));
        for (const auto& op : ops) {
            int index = -1;
            // Only "scn" with four operands can be a marker, which covers fill colours and leaves
            // out strokes, set by "SCN". A colour set twice is listed twice, so the result shows
            // repeats as well as order.
            if (op.op == "scn" && op.operands.size() == 4
                && qv::io::pdf::decodeMarker(op.operands[0].text.toDouble(), op.operands[1].text.toDouble(),
                       op.operands[2].text.toDouble(), op.operands[3].text.toDouble(), &index)
                    == type)
                indexes.push_back(index);
        }
    }
    return indexes;
}

TEST(PdfImagesTest, PlacedImagesBecomePlaceholdersWithTheirResolution)
{
    qv::test::TableResources resources;
    const QImage image = numbered(200, 100);
    const QByteArray pdf = paintDevicePdf(resources, [&](QPainter& p, PaintDevice&) {
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        // 200 pixels across 100 points, which is 100 / 72 inch, make 144 ppi.
        p.drawImage(QRectF(0, 0, 100, 50), image); // 144 ppi
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The source rectangle spans 0.5 to 99.5 and is widened outwards to whole pixels. Those
        // 100 pixels on 50 points give 144 ppi again.
        p.drawPixmap(QRectF(0, 50, 50, 50), QPixmap::fromImage(image), QRectF(0.5, 0, 99, 100)); // aligned to 0..100
    });
    ASSERT_EQ(resources.images.size(), 2u);
    EXPECT_DOUBLE_EQ(resources.images[0].ppi, 144);
    EXPECT_TRUE(resources.images[0].cropKey.isEmpty());
    EXPECT_EQ(resources.images[1].image.size(), QSize(100, 100));
    EXPECT_EQ(resources.images[1].image.pixel(0, 0), image.pixel(0, 0));
    // A cropped image is keyed by the source's cache key and the pixel rectangle as
    // x,y,width,height, while the uncropped one above has an empty key. The source's key is
    // expected although a pixmap was drawn.
    EXPECT_EQ(resources.images[1].cropKey, QByteArray::number(image.cacheKey()) + "@0,0,100,100");
    EXPECT_DOUBLE_EQ(resources.images[1].ppi, 144);
    // Pairs of image index and blend mode number: 2 for the Screen drawing, 0 for the ordinary
    // one.
    EXPECT_EQ(resources.placeholders, (std::vector<std::pair<int, quint8>> { { 0, 2 }, { 1, 0 } }));
    EXPECT_EQ(markersOfType(pdf, qv::io::pdf::imageMarker), (std::vector<int> { 0, 1 }));
}

TEST(PdfImagesTest, ImagesAreCroppedToTheirFrameOnlyWhenThatSavesAFifth)
{
    const QImage image = numbered(100, 100);
    // The image is drawn at one pixel per point, and a crop keeps two more pixels on a cut side,
    // as far as the image reaches. Half hidden: 50 - 2 = 48, leaving 52 of 100 columns. With 15 %
    // hidden the crop would keep 87 columns and save only 13 %, so the whole image stays.
    // Mirrored: page 75 to 100 is image 0 to 25, and the margin adds 2 on the right only. Top
    // rows: 10.5 plus the margin, rounded up, is 13.
    const struct {
        const char* what;
        QTransform transform;
        QRectF clip; // page coordinates
        QRect crop; // empty: not cropped
    } cases[] = {
        { "half hidden", {}, QRectF(50, 0, 50, 100), QRect(48, 0, 52, 100) },
        { "15 % hidden", {}, QRectF(15, 0, 85, 100), QRect() },
        // Mirrored, only the right-hand quarter on the page shows: the image's left-hand quarter.
        { "mirrored", QTransform(-1, 0, 0, 1, 100, 0), QRectF(75, 0, 25, 100), QRect(0, 0, 27, 100) },
        { "top rows", {}, QRectF(0, 0, 100, 10.5), QRect(0, 0, 100, 13) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qv::test::TableResources resources;
        resources.crop = true;
        paintDevicePdf(resources, [&](QPainter& p, PaintDevice&) {
            // The clip is set before the transform so that it stays in page coordinates. The other
            // way round, the mirrored case would clip to page 0 to 25 instead of 75 to 100.
            p.setClipRect(c.clip);
            p.setTransform(c.transform);
            p.drawImage(QRectF(0, 0, 100, 100), image);
        });
        ASSERT_EQ(resources.images.size(), 1u);
        const auto& registered = resources.images[0];
        if (c.crop.isEmpty()) {
            EXPECT_EQ(registered.image.size(), image.size());
            EXPECT_TRUE(registered.cropKey.isEmpty());
        } else {
            EXPECT_EQ(registered.image, image.copy(c.crop));
            const QByteArray rect = QByteArray::number(c.crop.x()) + ',' + QByteArray::number(c.crop.y()) + ','
                + QByteArray::number(c.crop.width()) + ',' + QByteArray::number(c.crop.height());
            EXPECT_TRUE(registered.cropKey.endsWith(rect)) << registered.cropKey.toStdString();
        }
    }
    // Without the export option nothing is cropped.
    qv::test::TableResources plain;
    paintDevicePdf(plain, [&](QPainter& p, PaintDevice&) {
        p.setClipRect(QRectF(50, 0, 50, 100));
        p.drawImage(QRectF(0, 0, 100, 100), image);
    });
    EXPECT_EQ(plain.images.at(0).image.size(), image.size());
}

// The mask's "qv.shadow" text names an entry of the colour table by index. The table holds one
// entry here, so "0" is valid, "5" lies past the end and "x" is no number; the last two must paint
// and register nothing.
TEST(PdfImagesTest, ShadowMasksAreColouredOnlyWithAValidEntry)
{
    QImage mask(20, 20, QImage::Format_Alpha8);
    mask.fill(128);
    for (const auto& [index, painted] : { std::pair { QStringLiteral("0"), true }, std::pair { QStringLiteral("5"), false },
             std::pair { QStringLiteral("x"), false } }) {
        SCOPED_TRACE(index.toStdString());
        qv::test::TableResources resources;
        resources.addColor(0, 0, 0, 1, false, QStringLiteral("Shadow Black"));
        // setText detaches the copy, so the shared mask stays untagged for the next case.
        QImage tagged = mask;
        tagged.setText(QStringLiteral("qv.shadow"), index);
        const QImage k = deviceRasterPass(PaintDevice::RasterK, resources,
            [&](QPainter& p, PaintDevice&) { p.drawImage(QRectF(0, 0, 20, 20), tagged); });
        // Full black through a mask of 128 leaves 255 - 128 = 127 of the white paper.
        EXPECT_EQ(k.pixelColor(10, 10).red(), painted ? 127 : 255);
        paintDevicePdf(resources, [&](QPainter& p, PaintDevice&) { p.drawImage(QRectF(0, 0, 20, 20), tagged); });
        // The raster pass above used the same resources, so a count of one also shows that the two
        // passes together register the mask once.
        EXPECT_EQ(resources.images.size(), painted ? 1u : 0u);
        EXPECT_EQ(resources.placeholders.size(), painted ? 1u : 0u);
    }
}

// The CMY pass and the K pass are painted separately and merged into four bytes per pixel in the
// order C, M, Y, K. An ink of 200 is stored as 255 - 200 = 55 in its pass and has to come back as
// 200.
TEST(PdfImagesTest, RasterPassesPaintImagesAsInvertedInks)
{
    qv::test::TableResources resources;
    QImage cmyk(10, 10, QImage::Format_CMYK8888);
    cmyk.fill(0);
    for (int y = 0; y < 10; ++y) {
        uchar* line = cmyk.scanLine(y);
        for (int x = 0; x < 10; ++x) {
            line[4 * x] = 200; // C
            line[4 * x + 3] = 50; // K
        }
    }
    const auto draw = [&](QPainter& p, PaintDevice&) { p.drawImage(QRectF(0, 0, 10, 10), cmyk); };
    const QByteArray plates = qv::io::pdf::mergeCmykPasses(deviceRasterPass(PaintDevice::RasterCmy, resources, draw),
        deviceRasterPass(PaintDevice::RasterK, resources, draw));
    ASSERT_EQ(plates.size(), 100 * 100 * 4);
    // Pixel (5, 5) lies inside the image and starts at byte (5 * 100 + 5) * 4 = 2020. Pixel (50,
    // 50), checked further down, is bare paper and must carry no ink.
    EXPECT_EQ(uchar(plates[(5 * 100 + 5) * 4]), 200);
    EXPECT_EQ(uchar(plates[(5 * 100 + 5) * 4 + 1]), 0);
    EXPECT_EQ(uchar(plates[(5 * 100 + 5) * 4 + 3]), 50);
    EXPECT_EQ(uchar(plates[(50 * 100 + 50) * 4]), 0);
    // Passes of different sizes, or null images, cannot be merged and give an empty array.
    EXPECT_TRUE(qv::io::pdf::mergeCmykPasses(QImage(2, 2, QImage::Format_RGB32), QImage(2, 3, QImage::Format_RGB32)).isEmpty());
    EXPECT_TRUE(qv::io::pdf::mergeCmykPasses(QImage(), QImage()).isEmpty());
}

TEST(PdfTexturesTest, TexturedFillsAreRasterizedWithinThePixelCap)
{
    // At 300 ppi a side would need about 41667 pixels. The cap of 40000000 pixels brings a square
    // down to a side of 6324.6, rounded up to 6325.
    EXPECT_EQ(qv::io::pdf::textureRasterSize(QRectF(0, 0, 10000, 10000), 300), QSize(6325, 6325));
    EXPECT_EQ(qv::io::pdf::textureRasterSize(QRectF(0, 0, 72, 36), 300), QSize(300, 150));
    // The width of 0.004 pixels is raised to 1, and 50 points are 208.3 pixels, rounded up to 209.
    EXPECT_EQ(qv::io::pdf::textureRasterSize(QRectF(0, 0, 0.001, 50), 300), QSize(1, 209));
    // Thin areas and absurd resolutions stay within the cap too.
    const QSize thin = qv::io::pdf::textureRasterSize(QRectF(0, 0, 2e7, 1e-9), 1e6);
    // Widened before multiplying, since the product of two ints could overflow and slip under the
    // limit.
    EXPECT_LE(qint64(thin.width()) * thin.height(), 40000000);
    // A resolution that is not a number falls back to 300.
    EXPECT_EQ(qv::io::pdf::textureRasterSize(QRectF(0, 0, 72, 36), std::nan("")), QSize(300, 150));

    qv::test::TableResources resources;
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(Qt::red);
    paintDevicePdf(resources, [&](QPainter& p, PaintDevice&) {
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(tile));
        p.drawEllipse(QRectF(0, 0, 72, 36));
    });
    ASSERT_EQ(resources.images.size(), 1u);
    // The textured ellipse is registered as one opaque image over its whole bounding box, 72 x 36
    // points at 300 ppi, not as the 4 x 4 tile.
    EXPECT_EQ(resources.images[0].image.size(), QSize(300, 150));
    EXPECT_FALSE(resources.images[0].image.hasAlphaChannel());
    EXPECT_EQ(resources.images[0].image.pixelColor(150, 75), QColor(Qt::red));
}

// beginGroup returns false when the content is painted straight on and true when the group is
// handled apart or suppressed. Either way it needs its own endGroup, as the nesting below shows.
TEST(PdfGroupsTest, GroupsPassThroughOrAreSuppressedOrPaintedApart)
{
    qv::test::TableResources resources;
    const int cyan = resources.addColor(1, 0, 0, 0);
    const int magenta = resources.addColor(0, 1, 0, 0);
    const QColor cyanMarker = qv::io::pdf::markerColor(qv::io::pdf::colorMarker, cyan, 1);
    const QColor magentaMarker = qv::io::pdf::markerColor(qv::io::pdf::colorMarker, magenta, 1);

    // Opacity 1 and Normal pass through; with flattening a half-transparent group, and one nested in
    // it, draws nothing; closing both paints again.
    const QByteArray flattened = paintDevicePdf(
        resources,
        [&](QPainter& p, PaintDevice& device) {
            EXPECT_FALSE(device.beginGroup(group(1)));
            p.fillRect(QRectF(0, 0, 10, 10), cyanMarker);
            device.endGroup();
            EXPECT_TRUE(device.beginGroup(group(0.5)));
            EXPECT_FALSE(device.beginGroup(group(1)));
            EXPECT_TRUE(device.beginGroup(group(0.4)));
            p.fillRect(QRectF(0, 0, 10, 10), magentaMarker);
            device.endGroup();
            // Closes the pass-through group. The group of opacity 0.5 is still open, so the next
            // fill is suppressed as well.
            device.endGroup();
            p.fillRect(QRectF(0, 0, 10, 10), magentaMarker);
            device.endGroup();
            p.fillRect(QRectF(20, 0, 10, 10), cyanMarker);
        },
        true);
    // Both cyan fills arrive and neither magenta one does; flattening records no group either.
    EXPECT_EQ(markersOfType(flattened, qv::io::pdf::colorMarker), (std::vector<int> { cyan, cyan }));
    EXPECT_TRUE(resources.groups.empty());
}

TEST(PdfGroupsTest, AGroupIsANestedPdfThatReadsBack)
{
    qv::test::TableResources resources;
    const int magenta = resources.addColor(0, 1, 0, 0);
    const QByteArray page = paintDevicePdf(resources, [&](QPainter& p, PaintDevice& device) {
        // A fatal assertion inside the lambda leaves only the lambda; the checks after it still
        // run.
        ASSERT_TRUE(device.beginGroup(group(0.5, qv::model::BlendMode::multiply)));
        p.fillRect(QRectF(20, 20, 30, 30), qv::io::pdf::markerColor(qv::io::pdf::colorMarker, magenta, 1));
        device.endGroup();
        ASSERT_TRUE(device.beginGroup(group(0.8))); // left open: ending the painter closes it
        // The fill lies at 60 to 70, past the group's bounds, and the group is recorded all the
        // same.
        p.fillRect(QRectF(60, 60, 10, 10), qv::io::pdf::markerColor(qv::io::pdf::colorMarker, magenta, 1));
    });
    ASSERT_EQ(resources.groups.size(), 2u);
    const qv::io::pdf::PdfGroup& first = resources.groups[0];
    EXPECT_DOUBLE_EQ(first.opacity, 0.5);
    EXPECT_EQ(first.blendMode, 1);
    // The nested PDF has the size of the page, not of the group's bounds, so its content keeps
    // page coordinates.
    EXPECT_EQ(first.size, QSizeF(100, 100));
    // The group's content is taken from its writer before the writer compresses it.
    EXPECT_TRUE(first.contentTaken);
    EXPECT_TRUE(markersOfType(first.pdf, qv::io::pdf::colorMarker).empty());
    EXPECT_EQ(markersOfType(first.pdf, qv::io::pdf::colorMarker, first.contentStart), std::vector<int> { magenta });
    // The page itself holds one marker per group, numbered as in the resources; the colours appear
    // only inside the groups.
    EXPECT_EQ(markersOfType(page, qv::io::pdf::groupMarker), (std::vector<int> { 0, 1 }));
    EXPECT_TRUE(markersOfType(page, qv::io::pdf::colorMarker).empty());

    qv::test::PdfToolFolder tools;
    QByteArray report;
    EXPECT_TRUE(tools.qpdfAccepts(first.pdf, &report)) << report.toStdString();
    EXPECT_TRUE(tools.qpdfAccepts(page, &report)) << report.toStdString();
    QDir().mkpath(qv::test::outputFolder());
    tools.write(QStringLiteral("group.pdf"), first.pdf);
    // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(qv::test::outputFolder() + u"/nested-group.pdf");
    QFile::copy(tools.path(QStringLiteral("group.pdf")), qv::test::outputFolder() + u"/nested-group.pdf");
}

TEST(PdfGroupsTest, RasterGroupsCompositeWithTheirOpacity)
{
    qv::test::TableResources resources;
    const int cyan = resources.addColor(1, 0, 0, 0);
    const QImage cmy = deviceRasterPass(PaintDevice::RasterCmy, resources, [&](QPainter& p, PaintDevice& device) {
        ASSERT_TRUE(device.beginGroup(group(0.5)));
        // Overlapping opaque fills inside the group do not add up: the group is flattened first.
        p.fillRect(QRectF(10, 10, 30, 30), qv::io::pdf::markerColor(qv::io::pdf::colorMarker, cyan, 1));
        p.fillRect(QRectF(20, 20, 30, 30), qv::io::pdf::markerColor(qv::io::pdf::colorMarker, cyan, 1));
        device.endGroup();
    });
    // Half of full cyan takes red from 255 to about 128, with 1 allowed for rounding. Point (15,
    // 15) is under one fill and (30, 30) under both; blended one by one, the second would drop to
    // about 64.
    EXPECT_NEAR(cmy.pixelColor(15, 15).red(), 128, 1);
    EXPECT_NEAR(cmy.pixelColor(30, 30).red(), 128, 1);
    EXPECT_EQ(cmy.pixelColor(80, 80), QColor(Qt::white));

    // A group without bounds has nothing to paint into: its content is left out, and what follows
    // lands where it belongs.
    const QImage unbounded = deviceRasterPass(PaintDevice::RasterCmy, resources, [&](QPainter& p, PaintDevice& device) {
        qv::render::GroupRequest request = group(0.5);
        request.bounds = QRectF();
        // Empty bounds still count as a group handled apart, so endGroup is due here too.
        ASSERT_TRUE(device.beginGroup(request));
        p.fillRect(QRectF(0, 0, 100, 100), qv::io::pdf::markerColor(qv::io::pdf::colorMarker, cyan, 1));
        device.endGroup();
        p.fillRect(QRectF(60, 60, 10, 10), qv::io::pdf::markerColor(qv::io::pdf::colorMarker, cyan, 1));
    });
    EXPECT_EQ(unbounded.pixelColor(30, 30), QColor(Qt::white));
    EXPECT_EQ(unbounded.pixelColor(65, 65), QColor(0, 255, 255));

    // The analysis records a group's bounds, widened by 2.
    PaintDevice::Settings s;
    s.mode = PaintDevice::Analyze;
    s.size = QSizeF(100, 100);
    // Analysis gets neither a target painter nor resources; it only collects areas.
    PaintDevice device(nullptr, nullptr, s);
    QPainter painter(&device);
    EXPECT_TRUE(device.beginGroup(group(0.5)));
    device.endGroup();
    painter.end();
    // Bounds of 10, 10, 50, 50 grow by 2 on each side: the origin moves to 8 and the size to 54.
    EXPECT_EQ(device.transparencyAreas(), QList<QRectF> { QRectF(8, 8, 54, 54) });
}

} // namespace

/*
 * Drives PaintDevice through its analysis, raster and PDF modes and checks what each one yields.
 * Drawings mostly use marker colours, whose index names an entry in a table of resources that the
 * device looks up while painting. The raster helpers run one drawing twice, for C, M and Y and
 * then for K, and merge the two images into four bytes per pixel. The PDF helpers paint onto Qt's
 * PDF writer, tokenize the page content again and read marker indexes or glyph positions from its
 * operators.
 */
#include "io/pdf/paint/GlyphNumbering.h"
#include "io/pdf/paint/Markers.h"
#include "io/pdf/paint/PaintDevice.h"
#include "io/pdf/paint/PaintedContent.h"
#include "io/pdf/parser/ContentTokenizer.h"
#include "io/pdf/parser/FileReader.h"

#include "PaintTestSupport.h"
#include "PdfTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace {

using qv::io::pdf::PaintDevice;
using Draw = std::function<void(QPainter&)>;

// The default size matches the 100 pixel images and the 100 point pages of the helpers below, so
// one unit is one pixel or one point.
PaintDevice::Settings settingsFor(PaintDevice::Mode mode, QSizeF size = { 100, 100 })
{
    PaintDevice::Settings s;
    s.mode = mode;
    s.size = size;
    return s;
}

/// The device-space areas an Analyze pass records.
QList<QRectF> analyze(qv::test::TableResources* resources, const Draw& draw, const QTransform& transform = {})
{
    PaintDevice::Settings s = settingsFor(PaintDevice::Analyze);
    s.transform = transform;
    // The analysis needs no target painter because it records areas instead of painting, and the
    // resource table may be null as well.
    PaintDevice device(nullptr, resources, s);
    QPainter painter(&device);
    draw(painter);
    painter.end();
    return device.transparencyAreas();
}

/// One raster pass at one pixel per point.
QImage rasterPass(PaintDevice::Mode mode, qv::test::TableResources& resources, const Draw& draw, QSize size = { 100, 100 })
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // White stands for no ink: a pixel left untouched in both passes merges to 0, 0, 0, 0.
    image.fill(Qt::white);
    QPainter target(&image);
    PaintDevice device(&target, &resources, settingsFor(mode, size));
    QPainter painter(&device);
    draw(painter);
    // The device paints through the target painter, so the painter on the device has to end first.
    painter.end();
    target.end();
    return image;
}

/// The CMYK bytes of both raster passes.
QByteArray cmykOf(qv::test::TableResources& resources, const Draw& draw, QSize size = { 100, 100 })
{
    // The drawing runs once per pass, so a callback must paint the same thing both times or the
    // plates won't match.
    return qv::io::pdf::mergeCmykPasses(rasterPass(PaintDevice::RasterCmy, resources, draw, size),
        rasterPass(PaintDevice::RasterK, resources, draw, size));
}

/// C, M, Y and K at a pixel of combined plates.
std::array<int, 4> inkAt(const QByteArray& cmyk, int width, int x, int y)
{
    // Rows follow each other without padding, four bytes to a pixel: with width 100, pixel (10,
    // 10) starts at (10 x 100 + 10) x 4 = 4040.
    const qsizetype at = (qsizetype(y) * width + x) * 4;
    // The cast matters where char is signed, as full ink would otherwise read as -1 instead of
    // 255.
    return { uchar(cmyk[at]), uchar(cmyk[at + 1]), uchar(cmyk[at + 2]), uchar(cmyk[at + 3]) };
}

/// A page painted through the device onto Qt's PDF writer in its CMYK colour model.
QByteArray paintPdf(qv::test::TableResources& resources, const Draw& draw, bool flatten = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // At the end of this scope painter, device, target and writer are destroyed in that order,
        // so the PDF is finished before the buffer is read.
        QPdfWriter writer(&buffer);
        writer.setColorModel(QPdfWriter::ColorModel::CMYK);
        // At 72 dots per inch one painter unit is one point.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(100, 100), QPageSize::Point), QPageLayout::Portrait, {}));
        QPainter target(&writer);
        PaintDevice::Settings s = settingsFor(PaintDevice::Pdf);
        s.flatten = flatten;
        PaintDevice device(&target, &resources, s);
        QPainter painter(&device);
        draw(painter);
    }
    return buffer.data();
}

/// The operations of a PDF's first page.
std::vector<qv::io::pdf::ContentOperation> pageOperations(const QByteArray& pdf)
{
    qv::io::pdf::Document doc;
    QString error;
    EXPECT_TRUE(qv::io::pdf::readPdfFile(pdf, doc, &error, false)) << error.toStdString();
    std::vector<qv::io::pdf::ContentOperation> ops;
    // A document without pages yields an empty list, so callers see missing operations rather than
    // a crash.
    if (doc.pages().empty())
        return ops;
    // A page may have several content streams; each is decoded and then tokenized into the same
    // list.
    for (const int number : doc.pageContents(doc.pages()[0])) {
        QByteArray content;
        EXPECT_TRUE(doc.decodedStream(*doc.object(number), content));
        EXPECT_TRUE(qv::io::pdf::ContentTokenizer::tokenize(content, ops, &error)) << error.toStdString();
    }
    return ops;
}

/// The marker indexes of the CMYK fill colours set on a page, in order, of one marker type.
std::vector<int> fillMarkers(const QByteArray& pdf, int type = qv::io::pdf::colorMarker)
{
    std::vector<int> indexes;
    for (const auto& op : pageOperations(pdf)) {
        // Strokes use "SCN" and are passed over here, as are fills whose operand count is not the
        // four of CMYK.
        if (op.op != "scn" || op.operands.size() != 4)
            continue;
        int index = -1;
        // decodeMarker returns the marker's type and writes its index, so the comparison with the
        // wanted type also drops colours that are some other marker.
        if (qv::io::pdf::decodeMarker(op.operands[0].text.toDouble(), op.operands[1].text.toDouble(),
                op.operands[2].text.toDouble(), op.operands[3].text.toDouble(), &index)
            == type)
            indexes.push_back(index);
    }
    return indexes;
}

QColor marker(int index) { return qv::io::pdf::markerColor(qv::io::pdf::colorMarker, index, 1); }

TEST(PaintDeviceTest, MetricsArePointsRoundedUp)
{
    const struct {
        QSizeF size;
        // Sizes round up: 595.3 points become 596, and 595.3 x 25.4 / 72 = 210.01 mm becomes 211.
        // A default QSizeF is -1 by -1 and still reports 1.
        int width, height, widthMM;
    } cases[] = { { { 0.4, 0.4 }, 1, 1, 1 }, { { 595.3, 841.9 }, 596, 842, 211 }, { {}, 1, 1, 1 } };
    for (const auto& c : cases) {
        const PaintDevice device(nullptr, nullptr, settingsFor(PaintDevice::Analyze, c.size));
        EXPECT_EQ(device.width(), c.width);
        EXPECT_EQ(device.height(), c.height);
        EXPECT_EQ(device.widthMM(), c.widthMM);
        EXPECT_EQ(device.logicalDpiX(), 72);
        EXPECT_EQ(device.physicalDpiY(), 72);
        EXPECT_EQ(device.depth(), 32);
        EXPECT_EQ(device.colorCount(), 2147483647);
        EXPECT_EQ(device.devicePixelRatio(), 1);
    }
}

TEST(PaintDeviceTest, TransparencyStartsBelowTheOpaqueThreshold)
{
    // Opacity 0.995 and alpha 254 (254 / 255 = 0.996) count as opaque, 0.99 and alpha 253 (0.992)
    // do not, which puts the threshold between 0.992 and 0.995. A composition mode such as
    // Multiply counts as transparent even at full opacity.
    const struct {
        double opacity;
        int alpha;
        QPainter::CompositionMode composition;
        bool transparent;
    } cases[] = {
        { 0.995, 255, QPainter::CompositionMode_SourceOver, false },
        { 0.99, 255, QPainter::CompositionMode_SourceOver, true },
        { 1, 254, QPainter::CompositionMode_SourceOver, false },
        { 1, 253, QPainter::CompositionMode_SourceOver, true },
        { 1, 255, QPainter::CompositionMode_Multiply, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacity);
        SCOPED_TRACE(c.alpha);
        const auto areas = analyze(nullptr, [&](QPainter& p) {
            p.setOpacity(c.opacity);
            p.setCompositionMode(c.composition);
            p.fillRect(QRectF(10, 20, 30, 40), QColor(0, 0, 255, c.alpha));
        });
        // A recorded area is one unit larger on each side than what was filled: 30 x 40 at (10,
        // 20) becomes 32 x 42 at (9, 19).
        EXPECT_EQ(areas, c.transparent ? QList<QRectF> { QRectF(9, 19, 32, 42) } : QList<QRectF> {});
    }
    // Alpha 0 paints nothing and so is not transparent either.
    EXPECT_TRUE(analyze(nullptr, [](QPainter& p) { p.fillRect(QRectF(10, 20, 30, 40), QColor(0, 0, 0, 0)); }).isEmpty());

    // On the raster passes 0.995 paints full ink, 0.99 lets 1 % of the paper through.
    qv::test::TableResources resources;
    const int cyan = resources.addColor(1, 0, 0, 0);
    // 0.99 x 255 = 252.45 gives 252. Plain blending at 0.995 would give about 254, so the 255
    // shows that the opacity was treated as 1.
    for (const auto& [opacity, ink] : { std::pair { 0.995, 255 }, std::pair { 0.99, 252 } }) {
        const QByteArray cmyk = cmykOf(resources, [&](QPainter& p) {
            p.setOpacity(opacity);
            p.fillRect(QRectF(0, 0, 50, 50), marker(cyan));
        });
        EXPECT_EQ(inkAt(cmyk, 100, 10, 10)[0], ink);
    }
}

TEST(PaintDeviceTest, AnalyzedStrokesWidenTheirBoundsByMiterAndWidth)
{
    const QColor halfBlue(0, 0, 255, 128);
    const auto strokeAreas = [&](const QPen& pen) {
        return analyze(nullptr, [&](QPainter& p) {
            p.scale(3, 3);
            p.setPen(pen);
            p.drawLine(QPointF(10, 10), QPointF(30, 30));
        });
    };
    QPen pen(halfBlue, 2);
    pen.setMiterLimit(2);
    // Width 2 scaled by 3 and the miter limit 2 give 2 x 6 + 1 = 13 around (30, 30)-(90, 90).
    EXPECT_EQ(strokeAreas(pen), QList<QRectF> { QRectF(17, 17, 86, 86) });
    QPen cosmetic(halfBlue, 5);
    // A cosmetic pen counts as one unit wide, so neither its width of 5 nor the scale of 3 enters
    // the margin. A miter limit below 1 is raised to 1.
    cosmetic.setCosmetic(true);
    cosmetic.setMiterLimit(0.5);
    EXPECT_EQ(strokeAreas(cosmetic), QList<QRectF> { QRectF(28, 28, 64, 64) }); // max(0.5, 1) x 1 + 1

    // The device's transform and the painter's clip apply to what is recorded.
    const auto clipped = analyze(
        nullptr,
        [&](QPainter& p) {
            p.setClipRect(QRectF(0, 0, 15, 100));
            p.fillRect(QRectF(10, 10, 20, 20), halfBlue);
        },
        QTransform::fromTranslate(100, 0));
    // The margin is added before clipping: 10 to 30 grows to 9 to 31, the clip cuts it at 15 and
    // the shift by 100 makes it 109 to 115. The cut edge therefore gets no margin, and the width
    // is 6, not 7.
    EXPECT_EQ(clipped, QList<QRectF> { QRectF(109, 9, 6, 22) });
}

TEST(PaintDeviceTest, OverprintKeepsTheInksBelowAndKnockoutRemovesThem)
{
    qv::test::TableResources resources;
    const int magenta = resources.addColor(0, 1, 0, 0);
    const int cyan = resources.addColor(1, 0, 0, 0);
    const int cyanOverprint = resources.addColor(1, 0, 0, 0, true);
    const int blackOverprint = resources.addColor(0, 0, 0, 1, true);
    const auto paint = [&](int top) {
        // "top" is captured by copy because the returned lambda outlives the call that received
        // it, while the other colours live as long as the test.
        return [&, top](QPainter& p) {
            p.fillRect(QRectF(0, 0, 100, 100), marker(magenta));
            // The top colour fills the left half and its stroke covers y 75 to 85 of the right
            // half. That leaves (25, 25) as fill on magenta, (75, 80) as stroke on magenta and
            // (75, 25) as bare magenta.
            p.fillRect(QRectF(0, 0, 50, 100), marker(top));
            p.setPen(QPen(marker(top), 10));
            p.drawLine(QPointF(50, 80), QPointF(100, 80)); // a stroke overprints like a fill
        };
    };
    const QByteArray knockout = cmykOf(resources, paint(cyan));
    EXPECT_EQ(inkAt(knockout, 100, 25, 25), (std::array<int, 4> { 255, 0, 0, 0 }));
    EXPECT_EQ(inkAt(knockout, 100, 75, 80), (std::array<int, 4> { 255, 0, 0, 0 }));
    EXPECT_EQ(inkAt(knockout, 100, 75, 25), (std::array<int, 4> { 0, 255, 0, 0 }));
    // An overprinting colour leaves alone the inks it has none of, so cyan on magenta reads as
    // full cyan and full magenta.
    const QByteArray overprint = cmykOf(resources, paint(cyanOverprint));
    EXPECT_EQ(inkAt(overprint, 100, 25, 25), (std::array<int, 4> { 255, 255, 0, 0 }));
    EXPECT_EQ(inkAt(overprint, 100, 75, 80), (std::array<int, 4> { 255, 255, 0, 0 }));
    // Magenta and black come from different passes here: the black must not wipe the magenta in
    // the first pass although it has no C, M or Y itself.
    const QByteArray black = cmykOf(resources, paint(blackOverprint));
    EXPECT_EQ(inkAt(black, 100, 25, 25), (std::array<int, 4> { 0, 255, 0, 255 }));

    // Overprinting text keeps the inks below too.
    const QByteArray text = cmykOf(resources, [&](QPainter& p) {
        p.fillRect(QRectF(0, 0, 100, 100), marker(magenta));
        p.setPen(marker(cyanOverprint));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 60));
        // U+2588 is the full block, a solid area that gives many pixels of plain ink.
        p.drawText(QPointF(5, 80), QStringLiteral("\u2588"));
    });
    // Pixels softened by antialiasing don't match exactly and are left out of the count, so the
    // bound is set well below the 10,000 pixels of the page.
    int both = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x)
            both += inkAt(text, 100, x, y) == std::array<int, 4> { 255, 255, 0, 0 } ? 1 : 0;
    }
    EXPECT_GT(both, 500);
}

TEST(PaintDeviceTest, PolylinesAreOnlyStrokedAndPolygonsFilledByTheirRule)
{
    qv::test::TableResources resources;
    const int cyan = resources.addColor(1, 0, 0, 0);
    const int yellow = resources.addColor(0, 0, 1, 0);
    const QPointF triangle[] = { { 10, 10 }, { 90, 10 }, { 50, 90 } };
    const QByteArray polyline = cmykOf(resources, [&](QPainter& p) {
        p.setBrush(marker(yellow));
        p.setPen(QPen(marker(cyan), 2));
        p.drawPolyline(triangle, 3);
    });
    // (50, 40) is inside the triangle, where the brush must leave no ink. (50, 10) lies on the
    // first edge.
    EXPECT_EQ(inkAt(polyline, 100, 50, 40), (std::array<int, 4> { 0, 0, 0, 0 }));
    EXPECT_EQ(inkAt(polyline, 100, 50, 10)[0], 255);
    const QByteArray polygon = cmykOf(resources, [&](QPainter& p) {
        p.setBrush(marker(yellow));
        p.setPen(QPen(marker(cyan), 2));
        p.drawPolygon(triangle, 3);
    });
    EXPECT_EQ(inkAt(polygon, 100, 50, 40), (std::array<int, 4> { 0, 0, 255, 0 }));
    // (30, 50) is halfway along the edge from (50, 90) back to (10, 10), which a polyline leaves
    // open.
    EXPECT_EQ(inkAt(polygon, 100, 30, 50)[0], 255); // the closing edge is stroked

    // A star drawn with the odd-even rule leaves its centre empty; with winding it fills it.
    const QPointF star[] = { { 50, 5 }, { 78, 95 }, { 5, 38 }, { 95, 38 }, { 22, 95 } };
    // The centre of a five-pointed star is wound around twice: an even count is outside under the
    // odd-even rule, and a count other than zero is inside under the winding rule.
    for (const auto rule : { Qt::OddEvenFill, Qt::WindingFill }) {
        const QByteArray filled = cmykOf(resources, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(marker(yellow));
            p.drawPolygon(star, 5, rule);
        });
        EXPECT_EQ(inkAt(filled, 100, 50, 55)[2], rule == Qt::WindingFill ? 255 : 0);
    }
}

TEST(PaintDeviceTest, TextWithoutAPenOrPaintableColourDrawsNothing)
{
    const auto text = [](const QPen& pen) {
        return [pen](QPainter& p) {
            p.setPen(pen);
            p.drawText(QPointF(10, 50), QStringLiteral("Hello"));
        };
    };
    EXPECT_TRUE(analyze(nullptr, text(QPen(Qt::NoPen))).isEmpty());
    EXPECT_TRUE(analyze(nullptr, text(QPen(QColor(0, 0, 0, 0)))).isEmpty());
    // Opaque black text does get painted, but the analysis records transparent areas alone, so
    // this list is empty for another reason than the two above.
    EXPECT_TRUE(analyze(nullptr, text(QPen(QColor(0, 0, 0)))).isEmpty());
    const auto areas = analyze(nullptr, text(QPen(QColor(0, 0, 0, 100))));
    ASSERT_EQ(areas.size(), 1);
    // The baseline is at y = 50, so the area has to reach well above it and a little below.
    EXPECT_LT(areas[0].top(), 40);
    EXPECT_GT(areas[0].bottom(), 50);
    // The text starts at x = 10 and the recorded area 2 units further left.
    EXPECT_NEAR(areas[0].left(), 8, 0.01);

    qv::test::TableResources resources;
    resources.addColor(0, 0, 0, 1);
    EXPECT_TRUE(fillMarkers(paintPdf(resources, text(QPen(Qt::NoPen)))).empty());
}

TEST(PaintDeviceTest, PdfPagesCarryMarkerColoursThroughQtsWriter)
{
    // What the export relies on of Qt's writer in its CMYK colour model: fill colours are written as
    // four numbers before "scn" (strokes before "SCN"), 0 and 1 as integers and every other value with
    // nine decimals, so every 16-bit index part comes back exactly.
    qv::test::TableResources resources;
    // Markers need an entry in the table to be painted outside the analysis, so it is filled up to
    // index 70000.
    for (int i = 0; i < 70001; ++i)
        resources.colors.push_back({});
    // 65535 and 65536 lie on either side of the 16-bit limit, where the index starts to need its
    // higher part.
    const std::vector<int> indexes = { 0, 1, 65535, 65536, 70000 };
    const QByteArray pdf = paintPdf(resources, [&](QPainter& p) {
        // The remainder keeps the 10 wide rectangles within the 100 point page.
        for (const int index : indexes)
            p.fillRect(QRectF(index % 90, 10, 10, 10), marker(index));
        // This stroke is written with "SCN", so index 7 is missing from the fill markers and is
        // looked for separately below.
        p.setPen(QPen(marker(7), 3));
        p.drawLine(QPointF(0, 50), QPointF(100, 50));
        // Blending adds a variant of entry 1 to the end of the table. With entries 0 to 70000
        // present it gets index 70001, the last one expected below.
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.fillRect(QRectF(0, 80, 20, 20), marker(1));
    });
    EXPECT_EQ(fillMarkers(pdf), (std::vector<int> { 0, 1, 65535, 65536, 70000, 70001 }));
    EXPECT_EQ(resources.colors.back().blend, 5 - 4); // Multiply, through a variant of entry 1
    const QRegularExpression nineDecimals(QStringLiteral("^([01]|0\\.\\d{9})$"));
    bool sawStroke = false;
    for (const auto& op : pageOperations(pdf)) {
        if ((op.op == "scn" || op.op == "SCN") && op.operands.size() == 4) {
            for (const auto& operand : op.operands)
                EXPECT_TRUE(nineDecimals.match(QString::fromLatin1(operand.text)).hasMatch()) << operand.text.toStdString();
        }
        if (op.op == "SCN" && op.operands.size() == 4) {
            int index = -1;
            qv::io::pdf::decodeMarker(op.operands[0].text.toDouble(), op.operands[1].text.toDouble(),
                op.operands[2].text.toDouble(), op.operands[3].text.toDouble(), &index);
            sawStroke = sawStroke || index == 7;
        }
    }
    EXPECT_TRUE(sawStroke);
    qv::test::PdfToolFolder tools;
    QByteArray report;
    EXPECT_TRUE(tools.qpdfAccepts(pdf, &report)) << report.toStdString();
}

/// One glyph a page's content shows: its code and where its origin lands in device space.
struct ShownGlyph
{
    int font = -1; ///< the number of the export font it is shown in; -1 for the writer's own fonts
    quint16 code = 0;
    QPointF at;
};

/// The glyphs a page's content shows, in order, read from its text operators (Qt's writer turns the
/// page with its first transform). `width(font, code)` gives each glyph's width in thousandths of the
/// size, for the pen of TJ operators.
std::vector<ShownGlyph> shownGlyphs(const QByteArray& content, const std::function<double(int, quint16)>& width)
{
    std::vector<qv::io::pdf::ContentOperation> ops;
    QString error;
    EXPECT_TRUE(qv::io::pdf::ContentTokenizer::tokenize(content, ops, &error)) << error.toStdString();
    const auto number = [](const qv::io::pdf::Value& v) { return v.text.toDouble(); };
    const auto matrixOf = [&](const qv::io::pdf::ContentOperation& op) {
        // The six operands stand in the order the QTransform constructor takes them, and both use
        // row vectors, so a new matrix is multiplied on the left of the current one.
        return QTransform(number(op.operands[0]), number(op.operands[1]), number(op.operands[2]),
            number(op.operands[3]), number(op.operands[4]), number(op.operands[5]));
    };
    // The stack starts with one matrix and "Q" does not remove the last one, so back() stays valid
    // even with unbalanced operators.
    std::vector<QTransform> ctm { QTransform() };
    QTransform textMatrix;
    QTransform lineMatrix;
    double size = 0;
    int font = -1;
    std::vector<ShownGlyph> shown;
    const auto show = [&](const QByteArray& codes) {
        // Codes are two bytes long, high byte first: 0x01 0x02 is code 258. An odd byte at the end
        // is ignored.
        for (qsizetype i = 0; i + 1 < codes.size(); i += 2) {
            const auto code = quint16((uchar(codes[i]) << 8) | uchar(codes[i + 1]));
            // The origin is recorded before the pen moves on by the glyph's width.
            shown.push_back({ font, code, (textMatrix * ctm.back()).map(QPointF(0, 0)) });
            // A width of 500 at size 12 moves the pen by 6 units in text space. The move changes
            // the text matrix but not the line matrix, so a later "Td" starts from the line's
            // beginning.
            textMatrix = QTransform::fromTranslate(width(font, code) / 1000 * size, 0) * textMatrix;
        }
    };
    for (const auto& op : ops) {
        if (op.op == "q")
            ctm.push_back(ctm.back());
        else if (op.op == "Q" && ctm.size() > 1)
            ctm.pop_back();
        else if (op.op == "cm")
            ctm.back() = matrixOf(op) * ctm.back();
        else if (op.op == "BT")
            textMatrix = lineMatrix = QTransform();
        else if (op.op == "Tf") {
            const QByteArray name = op.operands[0].text;
            // "QvF3" gives font 3; other names belong to the writer's own fonts.
            font = name.startsWith("QvF") ? name.mid(3).toInt() : -1;
            size = number(op.operands[1]);
        } else if (op.op == "Tm")
            textMatrix = lineMatrix = matrixOf(op);
        else if (op.op == "Td")
            textMatrix = lineMatrix
                = QTransform::fromTranslate(number(op.operands[0]), number(op.operands[1])) * lineMatrix;
        else if (op.op == "Tj")
            show(op.operands[0].text);
        else if (op.op == "TJ") {
            // Numbers between the strings are thousandths of the size and are subtracted, so -250
            // at size 12 moves the pen 3 units forward.
            for (const auto& item : op.operands[0].items) {
                if (item.kind == qv::io::pdf::Value::String)
                    show(item.text);
                else
                    textMatrix = QTransform::fromTranslate(-number(item) / 1000 * size, 0) * textMatrix;
            }
        }
    }
    return shown;
}

/// Pages of glyph runs painted through the device onto Qt's writer into the export's page buffers,
/// each page's content taken: with `writeText` its text left pending by a PageTextWriter, then
/// numbered in `numbering` and written filled in black, else written by the writer.
std::vector<QByteArray> paintGlyphPages(qv::test::TableResources& resources, bool writeText,
    const std::function<void(QPainter&, int)>& draw, int pages, qv::io::pdf::GlyphNumbering& numbering)
{
    std::vector<QByteArray> taken;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setColorModel(QPdfWriter::ColorModel::CMYK);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(100, 100), QPageSize::Point), QPageLayout::Portrait, {}));
    QPainter target(&writer);
    qv::io::pdf::PageTextWriter textWriter(target);
    std::vector<qv::io::pdf::TakenContent> contents;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        // Called for every page, after the writer has moved to it and before anything is painted
        // on it.
        qv::io::pdf::useAppendingPageBuffer(target);
        PaintDevice::Settings s = settingsFor(PaintDevice::Pdf);
        // With a null text writer the device leaves text to Qt's writer, which gives the positions
        // to compare with.
        s.textWriter = writeText ? &textWriter : nullptr;
        {
            // Painter and device are gone by the end of this scope, before the page's content is
            // taken.
            PaintDevice device(&target, &resources, s);
            QPainter painter(&device);
            draw(painter, page);
        }
        EXPECT_TRUE(textWriter.takePage(&contents.emplace_back()));
    }
    target.end();
    // Numbering waits until all pages are painted, because a later page may bring in new glyphs.
    // Faces come first, then the glyphs of each page, and only then is the content written out
    // with its final codes.
    numbering.numberFaces(*textWriter.faces());
    for (qv::io::pdf::TakenContent& content : contents) {
        EXPECT_TRUE(numbering.numberGlyphs(content));
        // The callback supplies the fill colour for the pending text, here plain black.
        taken.push_back(writtenContent(content, [](int, QByteArray& out) { out += "0 g\n"; }));
    }
    return taken;
}

TEST(PaintDeviceTest, TextTheExportWritesStandsWhereTheWriterPutsItsGlyphs)
{
    // The export writes text items itself, a line of glyphs in one TJ operator moved on by the widths
    // of its fonts: every glyph must land where Qt's writer puts it, whatever the numbers (fractions of
    // every length, large, negative, moves back and up), glyphs first met in the middle of a run or on
    // a later page, two fonts, turned and scaled runs, and runs of one glyph. Glyphs set at their
    // advances take no adjustment, and each glyph's code names it in its font's subset.
    const QRawFont sans = QRawFont::fromFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    const QRawFont serif = QRawFont::fromFont(QFont(QStringLiteral("DejaVu Serif"), 12));
    ASSERT_TRUE(sans.isValid() && serif.isValid());
    struct Run
    {
        const QRawFont* font;
        const char* text;
        QPointF start;
        double spacing; ///< times the font's advances
        double rise; ///< each glyph above the last, in points
        QTransform transform;
    };
    // The run starting at x = 123456.25 is moved back by 123450 and so begins at 6.25, which puts
    // large numbers to the test near the page's edge. Its negative spacing sets each glyph to the
    // left of the one before.
    const Run runs[] = {
        { &sans, "Hamburgefonstiv", QPointF(0, 0), 1, 0, {} },
        { &sans, "quick zephyr, jumped!", QPointF(0, 0), 1.37, 0, QTransform::fromTranslate(3.3, 20) },
        { &serif, "AVAWAY Tj 0123456789", QPointF(0.015625, 0), 0.9, -0.25,
            QTransform::fromTranslate(5, 40) },
        { &serif, "back and forth", QPointF(123456.25, 7.75), -1.01, 0.5,
            QTransform::fromTranslate(-123450, 50) },
        { &sans, "turned", QPointF(0, 0), 1, 0,
            QTransform().translate(50, 50).rotate(33).scale(0.01, 0.013) },
        { &sans, "x", QPointF(0.5, 0), 1, 0, QTransform::fromTranslate(10, 90) },
    };
    constexpr int kPages = 3;
    std::vector<std::vector<quint32>> drawn(kPages);
    const auto draw = [&](QPainter& painter, int page) {
        painter.setPen(marker(page % 2));
        for (const Run& run : runs) {
            // Later pages use capitals, two accented or special letters and the page number, so
            // they bring glyphs that the first page did not have.
            const QString text = page == 0
                ? QString::fromLatin1(run.text)
                : QString::fromLatin1(run.text).toUpper() + QStringLiteral(" \u00e9\u00df%1").arg(page);
            const QList<quint32> glyphs = run.font->glyphIndexesForString(text);
            const QList<QPointF> advances = run.font->advancesForGlyphIndexes(glyphs);
            QList<QPointF> positions;
            QPointF at = run.start;
            for (const QPointF& advance : advances) {
                positions.append(at);
                // Device y grows downwards, so a positive rise is subtracted.
                at += QPointF(advance.x() * run.spacing, -run.rise);
            }
            // The glyph indexes are kept in drawing order, so the codes read back from the content
            // can be checked against them.
            drawn[size_t(page)].insert(drawn[size_t(page)].end(), glyphs.begin(), glyphs.end());
            QGlyphRun glyphRun;
            glyphRun.setRawFont(*run.font);
            glyphRun.setGlyphIndexes(glyphs);
            glyphRun.setPositions(positions);
            painter.save();
            painter.setTransform(run.transform);
            painter.drawGlyphRun(QPointF(0, 0), glyphRun);
            painter.restore();
        }
    };
    qv::test::TableResources resources;
    resources.addColor(0, 0, 0, 1);
    resources.addColor(1, 0, 0, 0);
    qv::io::pdf::GlyphNumbering numbering;
    qv::io::pdf::GlyphNumbering unused;
    const std::vector<QByteArray> ours = paintGlyphPages(resources, true, draw, kPages, numbering);
    // The draw callback appends to "drawn", so the list is taken and replaced by empty pages
    // before the second painting. Otherwise that pass would add its glyphs to the first ones.
    const std::vector<std::vector<quint32>> glyphs = std::exchange(drawn, std::vector<std::vector<quint32>>(kPages));
    const std::vector<QByteArray> byTheWriter = paintGlyphPages(resources, false, draw, kPages, unused);
    ASSERT_EQ(ours.size(), size_t(kPages));
    ASSERT_EQ(numbering.faces().size(), size_t(2));
    // Text left to Qt's writer does not reach the text writer, so no faces are numbered.
    EXPECT_TRUE(unused.faces().empty());
    const auto width = [&](int font, quint16 code) {
        // The writer's own fonts get width 0, so their positions come from its text operators
        // alone and not from advances. Using at() makes a code outside the font's subset throw.
        return font >= 0 ? numbering.faces().at(size_t(font)).widths.at(code) : 0.0;
    };
    for (int page = 0; page < kPages; ++page) {
        const std::vector<ShownGlyph> shown = shownGlyphs(ours[size_t(page)], width);
        const std::vector<ShownGlyph> expected = shownGlyphs(byTheWriter[size_t(page)], width);
        ASSERT_EQ(shown.size(), expected.size()) << page;
        ASSERT_EQ(shown.size(), glyphs[size_t(page)].size()) << page;
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_NEAR(shown[i].at.x(), expected[i].at.x(), 1e-6) << page << " " << i;
            EXPECT_NEAR(shown[i].at.y(), expected[i].at.y(), 1e-6) << page << " " << i;
            ASSERT_GE(shown[i].font, 0);
            // A code is a position in its face's glyph list, and the entry there must be the glyph
            // index that was drawn.
            EXPECT_EQ(numbering.faces()[size_t(shown[i].font)].glyphs.at(shown[i].code), glyphs[size_t(page)][i]);
        }
    }
    // The first run stands at its advances: one string, no adjustment.
    std::vector<qv::io::pdf::ContentOperation> ops;
    QString error;
    ASSERT_TRUE(qv::io::pdf::ContentTokenizer::tokenize(ours.front(), ops, &error)) << error.toStdString();
    // The first TJ on the first page belongs to the run with spacing 1 and no rise.
    const auto firstShow = std::find_if(ops.begin(), ops.end(), [](const auto& op) { return op.op == "TJ"; });
    ASSERT_NE(firstShow, ops.end());
    ASSERT_EQ(firstShow->operands.size(), size_t(1));
    EXPECT_EQ(firstShow->operands[0].items.size(), size_t(1));
}

TEST(PaintDeviceTest, FlatteningLeavesOutOnlyWhatIsTransparent)
{
    qv::test::TableResources resources;
    const int opaque = resources.addColor(1, 0, 0, 0);
    const int translucent = resources.addColor(0, 1, 0, 0);
    const auto draw = [&](QPainter& p) {
        p.fillRect(QRectF(0, 0, 40, 40), marker(opaque));
        // The opacity applies to the second rectangle only, as the first is already painted.
        p.setOpacity(0.5);
        p.fillRect(QRectF(50, 0, 40, 40), marker(translucent));
    };
    EXPECT_EQ(fillMarkers(paintPdf(resources, draw, true)), std::vector<int> { opaque });
    // Unlike a blend mode, opacity adds no variant to the table here: the fill keeps the index of
    // its own entry.
    EXPECT_EQ(fillMarkers(paintPdf(resources, draw, false)), (std::vector<int> { opaque, translucent }));

    // Colours without an entry are not painted outside the analysis.
    qv::test::TableResources none;
    // Index 3 has no entry in the empty table, so the fill is skipped.
    EXPECT_TRUE(fillMarkers(paintPdf(none, [](QPainter& p) { p.fillRect(QRectF(0, 0, 10, 10), marker(3)); })).empty());
}

TEST(PaintDeviceTest, RasterPassesRecordSpotColoursAndFollowTheClip)
{
    qv::test::TableResources resources;
    const int spot = resources.addColor(0, 0.5, 1, 0, false, QStringLiteral("Deep Red"));
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter target(&image);
    PaintDevice::Settings s = settingsFor(PaintDevice::RasterCmy);
    // The pass's clip ends at x = 80 and the painter's at y = 50. Both hold at once, which leaves
    // 80 x 50 painted although the rectangle covers the whole page.
    QPainterPath pageClip;
    pageClip.addRect(0, 0, 80, 100);
    s.clip = pageClip;
    PaintDevice device(&target, &resources, s);
    {
        QPainter painter(&device);
        painter.setClipRect(QRectF(0, 0, 100, 50));
        painter.fillRect(QRectF(0, 0, 100, 100), marker(spot));
    }
    // The painter on the device has ended with its scope, so the target can be ended and the image
    // read.
    target.end();
    EXPECT_EQ(device.spotColorNames(), QSet<QString> { QStringLiteral("Deep Red") });
    // In this pass red, green and blue carry what C, M and Y leave of the paper: C 0 gives 255, M
    // 0.5 gives 128 and Y 1 gives 0. The spot colour is painted from its CMYK values, and its name
    // is collected by the device.
    EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 128, 0));
    EXPECT_EQ(image.pixelColor(10, 60), QColor(Qt::white)); // outside the painter's clip
    EXPECT_EQ(image.pixelColor(90, 10), QColor(Qt::white)); // outside the pass's clip
}

} // namespace

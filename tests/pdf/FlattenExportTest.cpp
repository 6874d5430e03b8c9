// PDF/X-1a exports of documents with transparency: which areas become rasters, how large they may
// grow, and whether the flattened page prints as the document paints.

#include "io/pdf/check/PdfSelfCheck.h"
#include "io/pdf/export/CmykArea.h"
#include "io/pdf/export/PdfExport.h"
#include "io/pdf/export/SheetSetup.h"
#include "io/pdf/state/ExportResolver.h"
#include "io/pdf/state/ExportState.h"
#include "render/paint/PaintOptions.h"
#include "render/paint/RasterBudget.h"

#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "text/results/LayoutSnapshot.h"

#include "../color/ColorTestSupport.h"
#include "ExportTestDocuments.h"
#include "PdfTestSupport.h"

#include <QImage>

#include <atomic>

#include <gtest/gtest.h>

using namespace qv::io;
using qv::core::ColorSpace;
using qv::core::ColorValue;

namespace {

/// A one-page document without bleed on which the test places filled rectangles.
struct FlatDocument
{
    explicit FlatDocument(const QSizeF& page)
    {
        qv::model::NewDocumentOptions o;
        o.settings.pageSize = page;
        o.settings.facingPages = false;
        o.settings.bleed = { 0, 0, 0, 0 };
        o.pages = 1;
        doc = std::make_unique<qv::model::Document>(o);
    }

    qv::core::Id swatch(const QString& name, const ColorValue& color)
    {
        return doc->addSwatch(color.spot.isEmpty() ? qv::model::makeProcessSwatch(name, color)
                                                   : qv::model::makeSpotSwatch(name, color));
    }

    /// A rectangle filled with a swatch; below 100 % opacity it multiplies.
    void fill(qv::core::Id swatch, const QRectF& rect, double opacity = 100, double tint = 100)
    {
        qv::test::addFilledRect(*doc, swatch, 0, rect, opacity, tint);
    }

    std::unique_ptr<qv::model::Document> doc;
};

PdfExportOptions x1aOptions(double resolution)
{
    PdfExportOptions options;
    options.standard = PdfStandard::PdfX1a2001;
    options.flattenResolution = resolution;
    options.creationTime = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9), QTimeZone::UTC);
    return options;
}

qv::color::ColorEngine flatEngine()
{
    return qv::test::engineWithCmyk(qv::test::testCmykProfile());
}

/// The width and height of every image pdfimages lists, in drawing order.
QList<QSize> listedImages(const QByteArray& pdf)
{
    qv::test::PdfToolFolder tools;
    QByteArray list;
    EXPECT_EQ(tools.imageList(pdf, &list), 0);
    QList<QSize> sizes;
    const QList<QByteArray> lines = list.trimmed().split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) { // after the header and its rule
        const QList<QByteArray> columns = lines[i].simplified().split(' ');
        if (columns.size() > 4)
            sizes.append(QSize(columns[3].toInt(), columns[4].toInt()));
    }
    return sizes;
}

/// CMYK bytes shown on screen the plain way (no profile), for a person to compare.
QImage cmykPreview(const QByteArray& cmyk, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const auto* p = reinterpret_cast<const uchar*>(cmyk.constData()) + (qsizetype(y) * size.width() + x) * 4;
            image.setPixel(x, y, qRgb(255 - std::min(255, p[0] + p[3]), 255 - std::min(255, p[1] + p[3]),
                                     255 - std::min(255, p[2] + p[3])));
        }
    }
    return image;
}

} // namespace

TEST(FlattenExportTest, MoreThanSixteenSeparateAreasBecomeOneRaster)
{
    // Equal squares in one row with gaps: each is a rectangle of the region until there are too many.
    for (const auto& [squares, rasters] : { std::pair { 16, 16 }, std::pair { 17, 1 } }) {
        SCOPED_TRACE(squares);
        FlatDocument page(QSizeF(40 + 30 * squares, 120));
        const qv::core::Id cyan = page.swatch(QStringLiteral("Cyan"), qv::test::processCmyk(1, 0, 0, 0));
        for (int i = 0; i < squares; ++i)
            page.fill(cyan, QRectF(20 + 30 * i, 40, 20, 20), 50);
        QByteArray pdf;
        const PdfExportResult result = exportPdfToBytes(
            page.doc->data(), qv::text::LayoutSnapshot(), flatEngine(), nullptr, x1aOptions(72), &pdf);
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        const QList<QSize> images = listedImages(pdf);
        ASSERT_EQ(images.size(), rasters);
        // At 72 ppi a point is a pixel: a square with the 2 points a transparency group is marked
        // beyond its bounds and the point a raster reaches past its area on each side, or the
        // bounding rectangle of all of them, grown likewise.
        EXPECT_EQ(images.front(), rasters == 1 ? QSize(30 * squares - 10 + 6, 26) : QSize(26, 26));
    }
}

TEST(FlattenExportTest, OnlyTransparencyInsideTheOuterBoxIsFlattened)
{
    // Opaque objects give no raster; a transparent one reaching past the page (no bleed) is
    // flattened up to the page edge only: 50 points, its 2-point mark and the 1-point overlap.
    FlatDocument page(QSizeF(100, 100));
    const qv::core::Id cyan = page.swatch(QStringLiteral("Cyan"), qv::test::processCmyk(1, 0, 0, 0));
    page.fill(cyan, QRectF(10, 60, 30, 30));
    QByteArray pdf;
    ASSERT_TRUE(exportPdfToBytes(page.doc->data(), qv::text::LayoutSnapshot(), flatEngine(), nullptr, x1aOptions(72), &pdf).ok);
    EXPECT_TRUE(listedImages(pdf).isEmpty());
    page.fill(cyan, QRectF(-50, -50, 100, 100), 50);
    ASSERT_TRUE(exportPdfToBytes(page.doc->data(), qv::text::LayoutSnapshot(), flatEngine(), nullptr, x1aOptions(72), &pdf).ok);
    EXPECT_EQ(listedImages(pdf), QList<QSize> { QSize(53, 53) });
}

TEST(FlattenExportTest, AnAreaBeyondThePixelLimitIsRenderedAtTheResolutionThatFits)
{
    // 1000 x 1000 points at 2400 ppi would be 5.5e9 pixels; the area keeps to 80e6, that is
    // sqrt(80) pixels a point. 5000 ppi is first lowered to 2400; the warning names what was asked.
    // Seventeen small squares from corner to corner make the area (their bounding rectangle), so
    // that only the raster itself is large.
    FlatDocument page(QSizeF(1000, 1000));
    const qv::core::Id cyan = page.swatch(QStringLiteral("Cyan"), qv::test::processCmyk(1, 0, 0, 0));
    for (int i = 0; i < 17; ++i)
        page.fill(cyan, QRectF(i * 990.0 / 16, i * 990.0 / 16, 10, 10), 50);
    QByteArray pdf;
    const PdfExportResult result = exportPdfToBytes(
        page.doc->data(), qv::text::LayoutSnapshot(), flatEngine(), nullptr, x1aOptions(5000), &pdf);
    ASSERT_TRUE(result.ok) << qPrintable(result.message);
    EXPECT_TRUE(result.warnings.contains(QStringLiteral(
        "A flattened area was too large for 5000 ppi and was rendered at a lower resolution.")))
        << qPrintable(result.warnings.join(u'\n'));
    EXPECT_EQ(listedImages(pdf), QList<QSize> { QSize(8945, 8945) });
}

TEST(FlattenExportTest, FlattenedPagePassesItsChecksAndPrintsAsWePaintIt)
{
    // Opaque cyan under a multiplied magenta at half opacity (flattened), an opaque spot block and a
    // yellow bar apart from it (left as vectors).
    constexpr QSizeF kPage(300, 200);
    FlatDocument page(kPage);
    const qv::core::Id cyan = page.swatch(QStringLiteral("Cyan"), qv::test::processCmyk(1, 0, 0, 0));
    const qv::core::Id magenta = page.swatch(QStringLiteral("Magenta"), qv::test::processCmyk(0, 1, 0, 0));
    const qv::core::Id yellow = page.swatch(QStringLiteral("Yellow"), qv::test::processCmyk(0, 0, 1, 0.2));
    ColorValue red = qv::test::processCmyk(0, 1, 1, 0.2);
    red.spot = QStringLiteral("Deep Red");
    const qv::core::Id deepRed = page.swatch(QStringLiteral("Deep Red"), red);
    page.fill(cyan, QRectF(10, 10, 150, 100));
    page.fill(magenta, QRectF(100, 50, 120, 100), 50);
    page.fill(deepRed, QRectF(230, 20, 50, 40), 100, 60);
    page.fill(yellow, QRectF(10, 160, 280, 20));

    QByteArray pdf;
    const PdfExportOptions options = x1aOptions(72);
    const auto engine = flatEngine();
    const PdfExportResult result
        = exportPdfToBytes(page.doc->data(), qv::text::LayoutSnapshot(), engine, nullptr, options, &pdf);
    ASSERT_TRUE(result.ok) << qPrintable(result.message);
    qv::test::keepInOutputFolder(QStringLiteral("flatten-x1a.pdf"), pdf);
    EXPECT_EQ(checkPdf(pdf, PdfStandard::PdfX1a2001).issues, QStringList());
    qv::test::PdfToolFolder tools;
    QByteArray report;
    EXPECT_TRUE(tools.qpdfAccepts(pdf, &report)) << report.constData();
    EXPECT_EQ(listedImages(pdf).size(), 1); // the magenta block with the cyan it covers
    EXPECT_TRUE(pdf.contains("/Deep#20Red")); // the spot outside the flattened area stays a spot

    // Ghostscript's CMYK pixels of the page against our own raster of the whole sheet.
    tools.write(QStringLiteral("f.pdf"), pdf);
    ASSERT_EQ(tools.run(QStringLiteral("gs"),
                  { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                      QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pamcmyk32"), QStringLiteral("-r72"),
                      QStringLiteral("-sOutputFile=page.pam"), QStringLiteral("f.pdf") },
                  &report),
        0)
        << report.constData();
    const QByteArray pam = tools.read(QStringLiteral("page.pam"));
    const qsizetype header = pam.indexOf("ENDHDR\n");
    ASSERT_GT(header, 0);
    const QByteArray printed = pam.mid(header + 7);
    const QSize size(300, 200);
    ASSERT_EQ(printed.size(), qsizetype(size.width()) * size.height() * 4);

    const QList<OutputSheet> sheets = collectOutputItems(*page.doc->data(), { 0 }, false);
    SheetSetup setup;
    ASSERT_TRUE(makeSheetSetup(*page.doc->data(), sheets.front(), options, &setup));
    pdf::ExportState state(options, engine, engine);
    pdf::ExportResolver resolver(state);
    CmykAreaRequest request;
    request.document = page.doc->data();
    request.spread = setup.sheet.spread;
    request.size = size;
    request.transform = setup.toMedia;
    request.options.resolver = &resolver;
    const QByteArray painted = renderCmykArea(request, &state, nullptr, nullptr);
    ASSERT_EQ(painted.size(), printed.size());
    cmykPreview(printed, size).save(qv::test::outputFolder() + QStringLiteral("/flatten-x1a-ghostscript.png"));
    cmykPreview(painted, size).save(qv::test::outputFolder() + QStringLiteral("/flatten-x1a-own.png"));

    // Edges may fall on the other side of a pixel; everywhere else the inks agree closely.
    constexpr int kInkTolerance = 3; // of 255
    qsizetype differing = 0;
    for (qsizetype i = 0; i < painted.size(); i += 4) {
        int most = 0;
        for (int c = 0; c < 4; ++c)
            most = std::max(most, std::abs(int(uchar(painted[i + c])) - int(uchar(printed[i + c]))));
        differing += most > kInkTolerance;
    }
    EXPECT_LT(double(differing) / (size.width() * size.height()), 0.02) << differing << " pixels differ";
    const auto inkAt = [&](const QByteArray& cmyk, int x, int y) {
        const qsizetype at = (qsizetype(y) * size.width() + x) * 4;
        return cmyk.mid(at, 4).toHex();
    };
    for (const QPoint& p : { QPoint(50, 50), QPoint(130, 80), QPoint(200, 130), QPoint(255, 40), QPoint(150, 170) })
        EXPECT_EQ(inkAt(printed, p.x(), p.y()), inkAt(painted, p.x(), p.y())) << p.x() << ',' << p.y();
}

/// A 100 pt page filled with cyan, and a request for its whole area at 72 ppi.
struct CyanArea
{
    CyanArea()
    {
        const qv::core::Id cyan = page.swatch(QStringLiteral("Cyan"), qv::test::processCmyk(1, 0, 0, 0));
        page.fill(cyan, QRectF(0, 0, 100, 100));
        request.document = page.doc->data();
        request.spread = 0;
        request.size = QSize(100, 100);
        request.options.resolver = &resolver;
    }
    Q_DISABLE_COPY_MOVE(CyanArea) // the request points into the area

    FlatDocument page { QSizeF(100, 100) };
    const qv::color::ColorEngine engine = flatEngine();
    pdf::ExportState state { x1aOptions(72), engine, engine };
    pdf::ExportResolver resolver { state };
    CmykAreaRequest request;
};

TEST(FlattenExportTest, CmykAreasKeepWithinThePaintingBudget)
{
    // A thread already holding a share is refused what does not fit rather than waiting on itself;
    // the area is then empty, which the flattening reports as a lack of memory.
    CyanArea area;
    const qint64 before = qv::render::RasterReservation::bytesInUse();
    {
        const qv::render::RasterReservation held(qv::render::kPaintRasterBudget - before - 1000);
        ASSERT_TRUE(held.granted());
        EXPECT_TRUE(renderCmykArea(area.request, &area.state, nullptr, nullptr).isEmpty());
    }
    EXPECT_EQ(qv::render::RasterReservation::bytesInUse(), before);
    EXPECT_EQ(renderCmykArea(area.request, &area.state, nullptr, nullptr).left(4).toHex(), "ff000000");
}

TEST(FlattenExportTest, ACancelledCmykAreaIsEmptyWithItsFirstPassResult)
{
    CyanArea area;
    const std::atomic<bool> cancel { true };
    area.request.options.cancel = &cancel;
    qv::render::PaintResult first;
    EXPECT_TRUE(renderCmykArea(area.request, &area.state, nullptr, &first).isEmpty());
    EXPECT_TRUE(first.cancelled);
}

// Image export: options, file names, the files as pngcheck, exiftool, identify, tiffinfo and tiffdump
// read them, banded rendering, cancellation and the all-or-nothing folder.

#include "io/output/raster/ImageExport.h"

#include "model/geometry/SwatchFactory.h"
#include "render/BackendImageSource.h"
#include "render/ImageCache.h"
#include "render/paint/RasterBudget.h"

#include "../render/GoldenDocuments.h"
#include "OutputTestSupport.h"

#include <QDir>
#include <QImageReader>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <sys/resource.h>

using qv::io::RasterColorSpace;
using qv::io::RasterExportOptions;
using qv::io::RasterExportResult;
using qv::io::RasterFormat;

namespace {

// A4 in points. At 150 ppi it gives 1240.2 x 1753.9, which rounds to 1240 x 1754 pixels.
constexpr QSizeF kA4Page(595.276, 841.89);

// Composes the layout of the document's present state and builds a new image source on each call,
// so edits made between two exports are seen. The default engine, progress and cancel arguments
// mean default colour settings, no reports and no cancellation.
RasterExportResult exportInto(const qv::model::Document& doc, const RasterExportOptions& options,
    const QString& folder, const qv::color::ColorEngine& engine = {},
    const qv::io::OutputProgress& progress = {}, const std::atomic<bool>* cancel = nullptr)
{
    return qv::io::exportImages(doc.data(), qv::test::composedLayout(doc), engine,
        std::make_shared<qv::render::BackendImageSource>(qv::services::makeImageBackend()), options, folder,
        progress, cancel);
}

/// Every entry of the folder, hidden ones included.
QStringList folderEntries(const QString& folder)
{
    // Hidden files are listed so that a temporary file left under a dotted name would make the
    // comparisons fail. Sorting by name gives the lists a fixed order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Sets just the labels and leaves the other sheet fields at their defaults, which is enough for
// the naming tests.
QList<qv::io::OutputSheet> sheetsLabelled(const QStringList& labels)
{
    QList<qv::io::OutputSheet> sheets;
    for (const QString& label : labels) {
        qv::io::OutputSheet sheet;
        sheet.label = label;
        sheets.append(sheet);
    }
    return sheets;
}

// Runs a program and returns its output. A non-zero exit code is recorded as a failure with that
// output, but the test carries on, so callers may receive incomplete text.
QByteArray tool(qv::test::PdfToolFolder& tools, const QString& program, const QStringList& args)
{
    QByteArray out;
    EXPECT_EQ(tools.run(program, args, &out), 0) << qPrintable(program) << ": " << out.constData();
    return out;
}

/// What identify reads: width, height, colour space and the horizontal resolution in whole ppi.
QByteArray identified(qv::test::PdfToolFolder& tools, const QString& file)
{
    const QList<QByteArray> fields = tool(tools, QStringLiteral("identify"),
        { QStringLiteral("-units"), QStringLiteral("PixelsPerInch"), QStringLiteral("-format"),
            QStringLiteral("%w %h %[colorspace] %x"), file })
                                         .trimmed()
                                         .split(' ');
    // Output of an unexpected shape is returned as it came, so that the caller's comparison fails
    // and prints what identify said.
    if (fields.size() != 4)
        return fields.join(' ');
    // PNG stores whole pixels per metre, so 150 ppi reads back as 5906 x 0.0254 = 150.01. Rounding
    // lets one expected string serve for PNG, JPEG and TIFF.
    return fields.mid(0, 3).join(' ') + ' ' + QByteArray::number(qRound(fields.at(3).toDouble()));
}

/// An export with the process's `resource` limit lowered to `limit` (never above its hard limit)
/// for its duration.
RasterExportResult exportUnderLimit(decltype(RLIMIT_NOFILE) resource, rlim_t limit, const qv::model::Document& doc,
    const RasterExportOptions& options, const QString& folder)
{
    rlimit saved {};
    EXPECT_EQ(getrlimit(resource, &saved), 0);
    rlimit tight = saved;
    // Lowers the soft limit alone. The hard limit stays as it was, so an unprivileged process can
    // raise the soft one again afterwards.
    tight.rlim_cur = std::min(limit, saved.rlim_max);
    EXPECT_EQ(setrlimit(resource, &tight), 0);
    RasterExportResult result = exportInto(doc, options, folder);
    // The limit applies to the whole process, so it is put back before the caller checks anything
    // or opens other files.
    setrlimit(resource, &saved);
    return result;
}

// Reads the profile from its file at each call. The first test that depends on its exact size
// checks that it loaded.
qv::color::Profile ghostscriptCmyk()
{
    return qv::color::Profile::fromFile(qv::test::kGhostscriptCmyk);
}

} // namespace

TEST(ImageExportTest, OptionsAreRefusedWithTheFirstRuleTheyBreak)
{
    struct Case
    {
        // A case sets the four options that the rules combine; the message is the full text
        // expected, and an empty one means the options are accepted.
        double resolution;
        RasterFormat format;
        RasterColorSpace space;
        bool transparent;
        const char* message;
    };
    // The first three cases lie below, above and outside any ordering: comparisons with NaN are
    // false, so a test for "too small or too large" alone would let it pass. The values 1 and 9600
    // are accepted, so both ends of the range belong to it. PNG with CMYK and transparency breaks
    // two rules and must report the colour space, which fixes the order of the checks.
    const Case cases[] = {
        { 0.5, RasterFormat::Png, RasterColorSpace::Rgb, false,
            "The resolution must be between 1 and 9600 ppi." },
        { 9600.5, RasterFormat::Png, RasterColorSpace::Rgb, false,
            "The resolution must be between 1 and 9600 ppi." },
        { qQNaN(), RasterFormat::Png, RasterColorSpace::Rgb, false,
            "The resolution must be between 1 and 9600 ppi." },
        { 1, RasterFormat::Png, RasterColorSpace::Rgb, true, "" },
        { 9600, RasterFormat::Tiff, RasterColorSpace::Cmyk, false, "" },
        { 150, RasterFormat::Png, RasterColorSpace::Cmyk, true,
            "PNG images cannot be CMYK; choose JPEG or TIFF." },
        { 150, RasterFormat::Jpeg, RasterColorSpace::Rgb, true,
            "A transparent background needs PNG in RGB." },
        { 150, RasterFormat::Png, RasterColorSpace::Gray, true,
            "A transparent background needs PNG in RGB." },
    };
    for (const Case& c : cases) {
        RasterExportOptions options;
        options.resolution = c.resolution;
        options.format = c.format;
        options.colorSpace = c.space;
        options.transparentBackground = c.transparent;
        // The resolution is printed on failure to help find the case, though several cases share
        // 150.
        EXPECT_EQ(qv::io::validateRasterExportOptions(options), QString::fromUtf8(c.message)) << c.resolution;
    }
}

TEST(ImageExportTest, FileNamesAreFilledSanitisedAndUniqueIgnoringCase)
{
    struct Case
    {
        const char* pattern;
        RasterFormat format;
        QStringList labels;
        QStringList names;
    };
    // Names are compared without case, so "a" after "A" becomes "a_2", and the third "cover"
    // becomes "cover_3" while keeping its own spelling. Slashes, colons, tabs and question marks
    // turn into underscores. A label of spaces and dots leaves nothing usable and falls back to
    // "page", and a blank pattern falls back to base name, underscore and page label.
    const Case cases[] = {
        { "<page>", RasterFormat::Png, { "A", "a" }, { "A.png", "a_2.png" } },
        { "<page>", RasterFormat::Jpeg, { "a/b:c", " . . ", "x\ty?" },
            { "a_b_c.jpg", "page.jpg", "x_y_.jpg" } },
        { "<page>", RasterFormat::Tiff, { "cover", "Cover", "cover" },
            { "cover.tif", "Cover_2.tif", "cover_3.tif" } },
        { "   ", RasterFormat::Png, { "1", "2" }, { "Book_1.png", "Book_2.png" } },
        { "<name>-<index>", RasterFormat::Png, { "i", "ii" }, { "Book-001.png", "Book-002.png" } },
        { "<NAME><page>", RasterFormat::Png, { "1" }, { "_NAME_1.png" } }, // tokens are case-sensitive
    };
    for (const Case& c : cases) {
        RasterExportOptions options;
        options.fileNameTemplate = QString::fromUtf8(c.pattern);
        options.baseName = QStringLiteral("Book");
        options.format = c.format;
        EXPECT_EQ(qv::io::exportFileNames(options, sheetsLabelled(c.labels)), c.names) << c.pattern;
    }
    // The index is padded to three digits but not cut to them: the twelfth sheet gives "012" and
    // the thousandth "1000". As the indexes differ, the thousand equal labels need no suffix.
    RasterExportOptions numbered;
    numbered.fileNameTemplate = QStringLiteral("<index>");
    const QStringList names
        = qv::io::exportFileNames(numbered, sheetsLabelled(QStringList(1000, QStringLiteral("p"))));
    EXPECT_EQ(names.at(11), QStringLiteral("012.png"));
    EXPECT_EQ(names.at(999), QStringLiteral("1000.png"));
    // 7 is not a known format here, and the suffix falls back to that of PNG.
    EXPECT_EQ(qv::io::rasterSuffix(7), QStringLiteral("png"));
}

TEST(ImageExportTest, RgbPngOfA4At150PpiCarriesItsProfileAndResolution)
{
    // One page filled with a single colour, so that any pixel away from the edges can stand for
    // the whole page.
    const auto doc = qv::test::colouredPages(1, kA4Page, { qv::test::rgbValue(0.1, 0.5, 0.9) });
    qv::test::PdfToolFolder tools;
    RasterExportOptions options;
    options.baseName = QStringLiteral("A4");
    const RasterExportResult result = exportInto(*doc, options, tools.path(QStringLiteral("out")));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_TRUE(result.warnings.isEmpty()) << qPrintable(result.warnings.join(u'\n'));
    // With no pattern set, the file is named from the base name and the page label, and the result
    // lists its full path.
    ASSERT_EQ(result.files, QStringList { tools.path(QStringLiteral("out/A4_1.png")) });
    const QString file = result.files.constFirst();
    qv::test::keepCopy(file, QStringLiteral("rgb-a4-150ppi.png"));

    const QByteArray check = tool(tools, QStringLiteral("pngcheck"), { QStringLiteral("-v"), file });
    const qsizetype ihdr = check.indexOf("chunk IHDR");
    const qsizetype iccp = check.indexOf("chunk iCCP");
    // Both positions are checked first, because a missing chunk gives -1 and would make the order
    // test below meaningless.
    ASSERT_GE(ihdr, 0);
    ASSERT_GT(iccp, ihdr);
    // The search starts one character past the IHDR entry, so it finds the next chunk whatever its
    // type. That chunk must be the profile.
    EXPECT_EQ(check.indexOf("chunk", ihdr + 1), iccp) << check.constData(); // right after IHDR
    // These chunks would describe the colours a second time beside the embedded profile.
    for (const char* absent : { "chunk sRGB", "chunk gAMA", "chunk cHRM" })
        EXPECT_FALSE(check.contains(absent)) << absent;
    // 150 / 0.0254 is 5905.5 pixels per metre, stored as 5906.
    EXPECT_TRUE(check.contains("5906x5906 pixels/meter (150 dpi)")) << check.constData();

    EXPECT_EQ(identified(tools, file), "1240 1754 sRGB 150");
    const QByteArray description = tool(tools, QStringLiteral("exiftool"),
        { QStringLiteral("-s3"), QStringLiteral("-ProfileDescription"), file });
    // The expected name comes from a default engine, the same as the one exportInto used, so the
    // test does not depend on which RGB profile is the default.
    EXPECT_EQ(description.trimmed(), qv::color::ColorEngine().settings().rgb.description().toUtf8());
    const QImage read(file);
    // The fill of 0.1, 0.5, 0.9 times 255 is 25.5, 127.5 and 229.5, hence 26, 128 and 230. The
    // tolerance of 2 absorbs rounding in the colour conversion.
    EXPECT_TRUE(qv::test::near(read.pixel(600, 900), qRgb(26, 128, 230), 2));
}

TEST(ImageExportTest, CmykJpegAndTiffCarryTheOutputProfileAndKeepProcessNumbers)
{
    const qv::color::Profile cmyk = ghostscriptCmyk();
    ASSERT_FALSE(cmyk.isNull());
    // The segment count and the tiffdump line below are worked out from this exact size, so
    // another profile file should fail here first.
    ASSERT_EQ(cmyk.data().size(), 187484);
    // A page of 144 x 72 points is 2 x 1 inches, hence 600 x 300 pixels at 300 ppi.
    const auto doc = qv::test::colouredPages(1, QSizeF(144, 72), { qv::test::cmykValue(1, 0, 0, 0.2) });
    qv::test::PdfToolFolder tools;
    const QString folder = tools.path(QStringLiteral("cmyk"));
    RasterExportOptions options;
    options.colorSpace = RasterColorSpace::Cmyk;
    options.outputProfile = cmyk;
    options.resolution = 300;
    // The highest quality keeps the loss small enough for the tolerance of 3 on the decoded
    // values.
    options.jpegQuality = 100;

    options.format = RasterFormat::Jpeg;
    RasterExportResult result = exportInto(*doc, options, folder);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_TRUE(result.warnings.isEmpty()) << qPrintable(result.warnings.join(u'\n'));
    const QString jpeg = result.files.constFirst();
    qv::test::keepCopy(jpeg, QStringLiteral("cmyk-300ppi.jpg"));
    const QByteArray bytes = qv::test::fileBytes(jpeg);
    // One JPEG segment cannot hold the profile, so it is split, and each piece repeats the
    // ICC_PROFILE marker.
    EXPECT_EQ(bytes.count("ICC_PROFILE"), 3); // ceil(187 484 / 65 519) segments
    EXPECT_EQ(identified(tools, jpeg), "600 300 CMYK 300");
    EXPECT_EQ(tool(tools, QStringLiteral("exiftool"),
                  { QStringLiteral("-s3"), QStringLiteral("-ProfileDescription"), jpeg })
                  .trimmed(),
        cmyk.description().toUtf8());
    const QImage decoded(jpeg);
    // The raw bytes are read next, so the decoded image must really have four bytes per pixel in
    // the order cyan, magenta, yellow, black.
    ASSERT_EQ(decoded.format(), QImage::Format_CMYK8888);
    // Row 150, column 300 is the middle of the page, well away from its edges.
    const uchar* pixel = decoded.constScanLine(150) + 300 * 4;
    EXPECT_NEAR(pixel[0], 255, 3); // cyan kept as it was, not converted through RGB
    EXPECT_NEAR(pixel[1], 0, 3);
    // Black of 0.2 is 51 of 255. A detour through RGB would have mixed the cyan and the black into
    // other amounts.
    EXPECT_NEAR(pixel[3], 51, 3);

    // The other options carry over, so the TIFF has the same colour space, profile and resolution
    // as the JPEG.
    options.format = RasterFormat::Tiff;
    result = exportInto(*doc, options, folder);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    const QString tiff = result.files.constFirst();
    qv::test::keepCopy(tiff, QStringLiteral("cmyk-300ppi.tif"));
    const QByteArray info = tool(tools, QStringLiteral("tiffinfo"), { tiff });
    EXPECT_TRUE(info.contains("Photometric Interpretation: separated")) << info.constData();
    EXPECT_TRUE(info.contains("Compression Scheme: LZW")) << info.constData();
    EXPECT_TRUE(info.contains("Resolution: 300, 300 pixels/inch")) << info.constData();
    const QByteArray dump = tool(tools, QStringLiteral("tiffdump"), { tiff });
    // 34675 is the TIFF tag for an ICC profile, and the count after it shows that the whole
    // profile was stored, byte for byte in length.
    EXPECT_TRUE(dump.contains("ICC Profile (34675) UNDEFINED (7) 187484<")) << dump.constData();
    EXPECT_EQ(tool(tools, QStringLiteral("exiftool"),
                  { QStringLiteral("-s3"), QStringLiteral("-ProfileDescription"), tiff })
                  .trimmed(),
        cmyk.description().toUtf8());
}

TEST(ImageExportTest, CmykWithoutAProfileWarnsAndGrayCarriesNone)
{
    const auto doc = qv::test::colouredPages(1, QSizeF(72, 72), { qv::test::rgbValue(1, 0, 0) });
    qv::test::PdfToolFolder tools;
    RasterExportOptions options;
    options.format = RasterFormat::Tiff;
    // No output profile is set, which does not stop the export: it succeeds with one warning. Just
    // the start and the end of that warning are compared.
    options.colorSpace = RasterColorSpace::Cmyk;
    RasterExportResult result = exportInto(*doc, options, tools.path(QStringLiteral("a")));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    ASSERT_EQ(result.warnings.size(), 1);
    EXPECT_TRUE(result.warnings.constFirst().endsWith(QStringLiteral(" CMYK values are approximate.")));
    EXPECT_TRUE(result.warnings.constFirst().startsWith(QStringLiteral("No CMYK profile is available")));
    EXPECT_FALSE(qv::test::fileBytes(result.files.constFirst()).contains("\x87\x73"));

    options.format = RasterFormat::Png;
    // Gray needs no profile, so the same options with this colour space give neither a warning nor
    // an embedded profile.
    options.colorSpace = RasterColorSpace::Gray;
    result = exportInto(*doc, options, tools.path(QStringLiteral("b")));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_TRUE(result.warnings.isEmpty());
    const QByteArray check
        = tool(tools, QStringLiteral("pngcheck"), { QStringLiteral("-v"), result.files.constFirst() });
    EXPECT_FALSE(check.contains("iCCP")) << check.constData();
    EXPECT_TRUE(check.contains("grayscale")) << check.constData();
}

TEST(ImageExportTest, BandsAddUpToThePageAndTheEdgesOfTheSizeLimit)
{
    // A page of stripes and a circle: any band painted at the wrong offset shows.
    auto doc = qv::test::colouredPages(1, QSizeF(100, 70), { qv::test::cmykValue(0, 0.2, 0.9, 0) });
    const qv::core::Id cyan
        = qv::test::addColorSwatch(*doc, QStringLiteral("Cyan"), qv::test::cmykValue(1, 0, 0, 0));
    // The stripes start every 13 points, which is 26 pixels at 144 ppi. That is no multiple of the
    // 17-row bands, so band edges fall at differing places in the pattern and some cut through a
    // stripe, such as row 17 in the stripe from 14 to 24.
    for (int i = 0; i < 5; ++i)
        qv::test::addStyled(*doc,
            qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(0, 7 + i * 13, 100, 5)),
            qv::test::paintProps(cyan), 0);
    qv::test::addStyled(*doc,
        qv::model::makeEllipseObject(qv::model::ObjectKind::shape, QRectF(20, 5, 60, 60)),
        qv::test::paintProps(cyan), 0);
    qv::test::PdfToolFolder tools;
    for (const RasterColorSpace space : { RasterColorSpace::Rgb, RasterColorSpace::Cmyk }) {
        RasterExportOptions options;
        // LZW loses nothing, so the two images can be compared for exact equality.
        options.format = RasterFormat::Tiff;
        options.colorSpace = space;
        options.outputProfile = ghostscriptCmyk();
        options.resolution = 144;
        options.fileNameTemplate = QStringLiteral("whole");
        const RasterExportResult whole = exportInto(*doc, options, tools.path(QStringLiteral("w")));
        // Both files go into the same folder, so the second needs a name of its own to leave the
        // first in place for the comparison.
        options.fileNameTemplate = QStringLiteral("banded");
        // The page is 200 x 140 pixels, and 140 = 8 x 17 + 4. The short last band checks that the
        // remainder is neither dropped nor padded.
        options.bandPixels = 200 * 17; // 17-row bands and a last band of 4 rows
        const RasterExportResult banded = exportInto(*doc, options, tools.path(QStringLiteral("w")));
        ASSERT_TRUE(whole.ok && banded.ok) << qPrintable(whole.error + banded.error);
        const QImage a(whole.files.constFirst());
        const QImage b(banded.files.constFirst());
        ASSERT_EQ(a.size(), QSize(200, 140));
        EXPECT_EQ(a, b) << int(space);
    }

    RasterExportOptions tight;
    tight.resolution = 72;
    // At 72 ppi a point is a pixel, so the page has exactly 7000 pixels. A limit equal to the page
    // passes, and one pixel less refuses it.
    tight.maxPixels = 100 * 70;
    EXPECT_TRUE(exportInto(*doc, tight, tools.path(QStringLiteral("limit"))).ok);
    EXPECT_TRUE(qv::io::rasterSizeProblem(*doc->data(), tight).isEmpty());
    tight.maxPixels -= 1;
    EXPECT_EQ(exportInto(*doc, tight, tools.path(QStringLiteral("limit"))).error,
        QStringLiteral("A page of 100 x 70 pixels is too large; lower the resolution."));
    // What the export refuses once it runs is named before it starts, with the sheet it concerns.
    EXPECT_EQ(qv::io::rasterSizeProblem(*doc->data(), tight),
        QStringLiteral("Page 1 would be 100 x 70 pixels, more than the 6999 pixels an image may have; lower the "
                       "resolution."));

    const auto dot = qv::test::colouredPages(1, QSizeF(1, 1), { qv::test::rgbValue(0, 0, 0) });
    RasterExportOptions tiny;
    // One point at 1 ppi is about 0.014 pixels, which plain rounding would turn into an empty
    // image. A sheet must keep at least one pixel each way.
    tiny.resolution = 1;
    const RasterExportResult one = exportInto(*dot, tiny, tools.path(QStringLiteral("dot")));
    ASSERT_TRUE(one.ok) << qPrintable(one.error);
    EXPECT_EQ(QImageReader(one.files.constFirst()).size(), QSize(1, 1));
}

TEST(ImageExportTest, TransparentBackgroundsAndBleedGrowTheSheet)
{
    auto doc = qv::test::makeDocument(QSizeF(72, 72), 2, true);
    const qv::core::Id red
        = qv::test::addColorSwatch(*doc, QStringLiteral("Red"), qv::test::rgbValue(1, 0, 0));
    qv::test::addStyled(*doc, qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(20, 20, 32, 32)),
        qv::test::paintProps(red), 0);
    // The bleed is set on a copy of the data, which is then exported directly, so the document
    // itself is not edited.
    auto data = std::make_shared<qv::model::DocumentData>(*doc->data());
    data->settings.bleed = { 9, 0, 18, 4.5 }; // top, bottom, inside, outside
    qv::test::PdfToolFolder tools;
    RasterExportOptions options;
    options.resolution = 72;
    options.transparentBackground = true;
    options.pageRange = QStringLiteral("1");
    options.includeBleed = true;
    // Runs with an empty layout, a default engine and no image source. The warning about the
    // source appears even though this page holds no placed image.
    const RasterExportResult result
        = qv::io::exportImages(data, {}, {}, nullptr, options, tools.path(QStringLiteral("t")));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(result.warnings,
        QStringList { QStringLiteral("No image source was given: placed images are missing.") });
    const QImage image(result.files.constFirst());
    // The first page of facing pages is a right page: the spine, and the inside bleed, on its left.
    ASSERT_EQ(image.size(), QSize(95, 81)); // 72 + 18 + 4.5 rounded up from the half, 72 + 9
    // This point lies in the bleed at the top left, where nothing is painted.
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    // The page starts 18 pixels in and 9 down, so its middle is at (54, 45), inside the red square
    // that covers 20 to 52 on the page.
    EXPECT_EQ(image.pixel(18 + 36, 9 + 36), qRgb(255, 0, 0));
    // This point is on the page but outside the square: the paper itself must stay transparent,
    // not just the bleed.
    EXPECT_EQ(qAlpha(image.pixel(18 + 10, 9 + 10)), 0);
}

TEST(ImageExportTest, SheetsInFlightAreBoundedByTheirBytesNotByThreads)
{
    // Sheets of 4167 x 4167 pixels (a page image of 52 MB and bands of 61 MB) are each more than half
    // of what the export may have in flight: on eight threads they are still rendered one at a time.
    const auto doc = qv::test::colouredPages(4, QSizeF(1000, 1000), { qv::test::rgbValue(0, 0.5, 1) });
    QThreadPool* pool = QThreadPool::globalInstance();
    // The global pool is shared by the whole process, so its thread count is remembered and put
    // back for the tests that follow.
    const int before = pool->maxThreadCount();
    pool->setMaxThreadCount(8);
    RasterExportOptions options;
    options.resolution = 300;
    // Bytes of one sheet: three per pixel for the page image, about 52 MB, and four per pixel for
    // a band, which holds whole rows only. The division drops the part of a row that would not
    // fit.
    const qint64 sheetBytes = 4167 * 4167 * 3 + 4167 * (options.bandPixels / 4167) * 4;
    std::atomic<bool> done = false;
    std::atomic<qint64> most = 0;
    // Samples the reserved bytes while the export runs. One thread writes the maximum, so a
    // separate load and store are enough. A short peak between samples can be missed.
    std::thread watcher([&] {
        while (!done.load()) {
            most = std::max(most.load(), qv::render::RasterReservation::bytesInUse());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    qv::test::PdfToolFolder tools;
    const RasterExportResult result = exportInto(*doc, options, tools.path(QStringLiteral("large")));
    // The watcher must be stopped and joined before any ASSERT can leave the function, since
    // destroying a thread that is still joinable ends the process.
    done = true;
    watcher.join();
    pool->setMaxThreadCount(before);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    ASSERT_EQ(QImageReader(result.files.constFirst()).size(), QSize(4167, 4167));
    // Shows that the watcher did see a reservation; without this the upper bound would also hold
    // if nothing had been counted.
    EXPECT_GT(most.load(), 0);
    EXPECT_LE(most.load(), sheetBytes);
}

TEST(ImageExportTest, CancellingOnTheThirdOfFiveSheetsLeavesTheFolderAsItWas)
{
    const auto doc = qv::test::colouredPages(5, QSizeF(72, 72), { qv::test::rgbValue(0, 0, 1) });
    qv::test::PdfToolFolder tools;
    const QString folder = tools.path(QStringLiteral("cancel"));
    QDir().mkpath(folder);
    // The old file has the name the first sheet would take, so an early replacement would show in
    // its contents and not just in the listing.
    ASSERT_TRUE(qv::test::writeFile(folder + QStringLiteral("/Untitled_1.png"), "before"));
    std::atomic<bool> cancel = false;
    QStringList reported;
    // Appends without a lock, so it relies on the export making its progress calls one at a time.
    // Setting the flag from inside the call stops the run at a known sheet.
    const auto progress = [&](double, const QString& text) {
        reported.append(text);
        if (text == QStringLiteral("Page 3"))
            cancel = true;
    };
    const RasterExportResult result = exportInto(*doc, RasterExportOptions(), folder, {}, progress, &cancel);
    // A cancelled run is neither a success nor an error: the message stays empty and no files are
    // listed, even for the pages already rendered.
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_TRUE(result.files.isEmpty());
    // No fourth page is reported, so the flag is noticed before the next sheet is announced.
    EXPECT_EQ(reported,
        (QStringList { QStringLiteral("Page 1"), QStringLiteral("Page 2"), QStringLiteral("Page 3") }));
    EXPECT_EQ(folderEntries(folder), QStringList { QStringLiteral("Untitled_1.png") });
    EXPECT_EQ(qv::test::fileBytes(folder + QStringLiteral("/Untitled_1.png")), "before");
}

TEST(ImageExportTest, ThreeHundredSheetsNeedNoMoreOpenFilesThanOne)
{
    // Under a limit of 256 descriptors: sheets waiting for the end must not hold one each.
    const auto doc = qv::test::colouredPages(300, QSizeF(8, 8), { qv::test::rgbValue(0, 1, 0) });
    qv::test::PdfToolFolder tools;
    const QString folder = tools.path(QStringLiteral("many"));
    RasterExportOptions options;
    options.resolution = 72;
    // The limit of 256 is below the 300 sheets, so one open file per finished sheet would run out
    // before the end.
    const RasterExportResult result = exportUnderLimit(RLIMIT_NOFILE, 256, *doc, options, folder);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(result.files.size(), 300);
    const QStringList entries = folderEntries(folder);
    // Exactly 300 entries means that no temporary files remain beside the finished ones.
    EXPECT_EQ(entries.size(), 300);
    EXPECT_TRUE(entries.contains(QStringLiteral("Untitled_300.png")));
}

TEST(ImageExportTest, AWriteTheSystemRefusesNamesItsReasonAndLeavesNothing)
{
    // Files past a size limit are refused as a full disk refuses them: the system takes what
    // fits and names its reason for the rest.
    const auto doc = qv::test::colouredPages(2, QSizeF(144, 144), { qv::test::rgbValue(1, 0, 0) });
    qv::test::PdfToolFolder tools;
    const QString folder = tools.path(QStringLiteral("full"));
    QDir().mkpath(folder);
    ASSERT_TRUE(qv::test::writeFile(folder + QStringLiteral("/Untitled_1.png"), "before"));
    const auto previous = std::signal(SIGXFSZ, SIG_IGN); // else the refused write ends the process
    // 64 bytes is less than the PNG needs, so writing the first sheet already fails, with the
    // error EFBIG.
    const RasterExportResult result = exportUnderLimit(RLIMIT_FSIZE, 64, *doc, RasterExportOptions(), folder);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.cancelled);
    // The message names the final file, not a temporary one, followed by the system's own text for
    // the error.
    EXPECT_EQ(result.error,
        QStringLiteral("%1 cannot be written: %2").arg(folder + QStringLiteral("/Untitled_1.png"), qt_error_string(EFBIG)));
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_EQ(folderEntries(folder), QStringList { QStringLiteral("Untitled_1.png") });
    EXPECT_EQ(qv::test::fileBytes(folder + QStringLiteral("/Untitled_1.png")), "before");
}

TEST(ImageExportTest, PlacedImagesAreDrawnFromTheSourceAndMissingOnesCounted)
{
    qv::test::PdfToolFolder tools;
    QImage picture(40, 40, QImage::Format_RGB32);
    // A plain fill makes any pixel inside the frame usable for the check.
    picture.fill(QColor(250, 200, 0));
    const QString path = tools.path(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(path));
    auto doc = qv::test::makeDocument(QSizeF(100, 50));
    const qv::core::Id shown = qv::test::addStyled(
        *doc, qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(0, 0, 40, 40)), {}, 0);
    qv::model::ImageLink link;
    link.absolutePath = path;
    doc->placeImage(shown, link, QSizeF(40, 40), QSize(40, 40));
    const qv::core::Id lost = qv::test::addStyled(
        *doc, qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(50, 0, 40, 40)), {}, 0);
    // Nothing exists at this path. The second frame therefore counts as missing, while the first
    // is still drawn and the export succeeds.
    link.absolutePath = tools.path(QStringLiteral("gone.png"));
    doc->placeImage(lost, link, QSizeF(40, 40), QSize(40, 40));

    RasterExportOptions options;
    options.resolution = 72;
    const RasterExportResult result = exportInto(*doc, options, tools.path(QStringLiteral("img")));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(result.warnings,
        QStringList { QStringLiteral("1 placed image(s) could not be loaded and are missing.") });
    // At 72 ppi this is the middle of the first frame, which covers 0 to 40 both ways.
    EXPECT_EQ(QImage(result.files.constFirst()).pixel(20, 20), qRgb(250, 200, 0));

    const RasterExportResult blind
        = qv::io::exportImages(doc->data(), {}, {}, nullptr, options, tools.path(QStringLiteral("blind")));
    ASSERT_TRUE(blind.ok) << qPrintable(blind.error);
    // Further warnings may follow, so just the first one is compared, once the list is known not
    // to be empty.
    ASSERT_FALSE(blind.warnings.isEmpty());
    EXPECT_EQ(
        blind.warnings.constFirst(), QStringLiteral("No image source was given: placed images are missing."));
}

TEST(ImageExportTest, FailuresBeforeWritingNameTheirCause)
{
    const auto doc = qv::test::colouredPages(2, QSizeF(72, 72), { qv::test::rgbValue(0, 0, 0) });
    qv::test::PdfToolFolder tools;
    RasterExportOptions options;
    // The document has two pages, so 7 is well formed but matches none of them.
    options.pageRange = QStringLiteral("7");
    EXPECT_EQ(exportInto(*doc, options, tools.path(QStringLiteral("r"))).error,
        QStringLiteral("\"7\" does not name a page of this document."));
    EXPECT_EQ(qv::io::exportImages(nullptr, {}, {}, nullptr, {}, tools.path(QStringLiteral("r"))).error,
        QStringLiteral("There is no document to export."));
    // A regular file takes the place of the parent folder, so creating a folder below it must
    // fail.
    ASSERT_TRUE(tools.write(QStringLiteral("file"), "x"));
    EXPECT_EQ(exportInto(*doc, RasterExportOptions(), tools.path(QStringLiteral("file/sub"))).error,
        QStringLiteral("The folder %1 cannot be created.").arg(tools.path(QStringLiteral("file/sub"))));
}

TEST(ImageExportTest, GoldenPagesExportAsThePainterPaintsThem)
{
    const auto doc = qv::test::GoldenDocuments::textAndPictures();
    // The export and the painter get the same layout and image source, so a difference in the
    // pixels comes from the way the export renders.
    const qv::text::LayoutSnapshot layout = qv::test::composedLayout(*doc);
    const auto source = std::make_shared<qv::render::BackendImageSource>(qv::services::makeImageBackend());
    qv::test::PdfToolFolder tools;
    RasterExportOptions options;
    options.resolution = 100;
    options.baseName = QStringLiteral("golden");
    const RasterExportResult result
        = qv::io::exportImages(doc->data(), layout, {}, source, options, tools.path(QStringLiteral("g")));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    ASSERT_EQ(result.files.size(), 3);
    // The missing picture of the golden document is reported.
    EXPECT_EQ(result.warnings,
        QStringList { QStringLiteral("1 placed image(s) could not be loaded and are missing.") });
    qv::render::ImageCache cache(source);
    qv::render::DisplayColorResolver display;
    qv::render::PaintOptions paint;
    paint.displayPerformance = 2;
    paint.imageCache = &cache;
    // Loading may otherwise finish after painting, which would leave pictures out of the reference
    // image.
    paint.waitForImages = true;
    paint.output = true;
    paint.resolver = &display;
    for (int page = 0; page < 3; ++page) {
        qv::test::keepCopy(result.files.at(page), QStringLiteral("golden-text-page-%1.png").arg(page + 1));
        const QImage exported = QImage(result.files.at(page)).convertToFormat(QImage::Format_RGB32);
        // 100 pixels per inch over 72 points per inch gives the scale that matches the export's
        // resolution.
        const QImage painted = qv::test::pageImage(*doc, page, 100.0 / 72, paint, &layout)
                                   .convertToFormat(QImage::Format_RGB32);
        // The loops below take their bounds from the exported image and read both, so the sizes
        // must agree first.
        ASSERT_EQ(exported.size(), painted.size());
        qint64 differing = 0;
        for (int y = 0; y < exported.height(); ++y) {
            for (int x = 0; x < exported.width(); ++x)
                differing += !qv::test::near(exported.pixel(x, y), painted.pixel(x, y), 8);
        }
        // Up to 0.2 % of the pixels may differ by more than the tolerance of 8, which leaves room
        // for small differences along edges.
        EXPECT_LT(double(differing) / (exported.width() * exported.height()), 0.002) << page;
    }
}

TEST(ImageExportTest, SpotColoursPaintedInCmykAreNamedOnceSorted)
{
    auto doc = qv::test::makeDocument(QSizeF(72, 72), 2);
    // "Varnish" is added first and both colours are used on both pages. The warning must therefore
    // sort the names and merge the repeated uses.
    for (const QString& name : { QStringLiteral("Varnish"), QStringLiteral("Gold") }) {
        const qv::core::Id spot
            = doc->addSwatch(qv::model::makeSpotSwatch(name, qv::test::cmykValue(0, 0.2, 0.8, 0.1)));
        for (int page = 0; page < 2; ++page)
            qv::test::addStyled(*doc,
                qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(10, 10, 30, 30)),
                qv::test::paintProps(spot), page);
    }
    qv::test::PdfToolFolder tools;
    RasterExportOptions options;
    options.format = RasterFormat::Tiff;
    options.colorSpace = RasterColorSpace::Cmyk;
    // With a profile given, the warning about approximate CMYK values does not arise, and the spot
    // colour warning stands alone.
    options.outputProfile = ghostscriptCmyk();
    const RasterExportResult result = exportInto(*doc, options, tools.path(QStringLiteral("spots")));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(result.warnings,
        QStringList { QStringLiteral("Spot color(s) Gold, Varnish were converted to process colors.") });
}

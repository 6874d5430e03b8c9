/*
 * Exports small in-memory documents to PDF and checks the outcome through the fields of the
 * returned result, by searching the raw bytes, and by running outside tools over a written copy.
 * Most tests build their pages with one shared helper, take options with fixed identifiers and
 * time, and export to a byte array. The failure tests export to a path instead and compare the old
 * content of the target after each attempt. The full-disk test starts this same executable again
 * inside a small mounted file system and hands it the folder through an environment variable. The
 * last tests call the ink renderer directly and read link rectangles back with the project's own
 * PDF reader.
 */
#include "io/pdf/export/PdfExport.h"
#include "io/pdf/export/CmykArea.h"
#include "io/pdf/options/PdfPresetFiles.h"
#include "io/pdf/parser/FileReader.h"
#include "io/pdf/state/ExportResolver.h"
#include "io/pdf/state/ExportState.h"

#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"
#include "model/geometry/SwatchFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "text/layout/DocumentLayout.h"
#include "text/results/LayoutSnapshot.h"

#include "../color/ColorTestSupport.h"
#include "ExportTestDocuments.h"
#include "PdfTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>

#include <gtest/gtest.h>

using namespace qv::io;
using qv::core::ColorValue;

namespace {

/// Two A6 pages with bleed 9: a cyan block under an overprinting black bar on the first, the spot
/// Deep Red at half strength on the second.
std::unique_ptr<qv::model::Document> exportDocument(double opacity = 100)
{
    qv::model::NewDocumentOptions o;
    o.settings.pageSize = QSizeF(298, 420);
    o.settings.facingPages = false;
    // The bleed enlarges each sheet on all four sides: 298 + 2 * 9 = 316 wide and 420 + 2 * 9 =
    // 438 high, the page size the plain export expects.
    o.settings.bleed = { 9, 9, 9, 9 };
    o.settings.title = QStringLiteral("Export test");
    o.pages = 2;
    auto doc = std::make_unique<qv::model::Document>(o);
    // All objects share the document's opacity, taken from the enclosing parameter. Tint and
    // opacity are percentages, while the process colors below are fractions from 0 to 1.
    const auto fill
        = [&](qv::core::Id swatch, int page, const QRectF& rect, bool overprint = false, double tint = 100) {
              qv::test::addFilledRect(*doc, swatch, page, rect, opacity, tint, overprint);
          };
    const qv::core::Id cyan = doc->addSwatch(
        qv::model::makeProcessSwatch(QStringLiteral("Cyan"), qv::test::processCmyk(1, 0, 0, 0)));
    const qv::core::Id black = doc->addSwatch(
        qv::model::makeProcessSwatch(QStringLiteral("Bars"), qv::test::processCmyk(0, 0, 0, 1)));
    // The spot's name matters beyond this function: tests look for it in the PDF with its space
    // escaped, and in the file name of its separation plate.
    ColorValue red = qv::test::processCmyk(0, 1, 1, 0.2);
    red.spot = QStringLiteral("Deep Red");
    const qv::core::Id deepRed = doc->addSwatch(qv::model::makeSpotSwatch(QStringLiteral("Deep Red"), red));
    // Starts in the bleed corner and reaches to 191 in both directions, so the bar on top of it,
    // from 40 to 140 across and 40 to 60 down, lies wholly on cyan.
    fill(cyan, 0, QRectF(-9, -9, 200, 200));
    fill(black, 0, QRectF(40, 40, 100, 20), true);
    fill(deepRed, 1, QRectF(50, 50, 100, 100), false, 50);
    return doc;
}

// Builds a new engine with the test CMYK profile at each call. The test for a missing profile
// passes a default-constructed engine instead.
qv::color::ColorEngine exportEngine()
{
    return qv::test::engineWithCmyk(qv::test::testCmykProfile());
}

// The creation time and both identifiers are set here, so they do not vary from run to run. Other
// options keep their defaults, and a test that needs more changes its own copy.
PdfExportOptions exportOptions(PdfStandard standard)
{
    PdfExportOptions options;
    options.standard = standard;
    options.creationTime = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9), QTimeZone::UTC);
    options.documentId = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    options.instanceId = QUuid::fromString(QStringLiteral("{66666666-7777-8888-9999-aaaaaaaaaaaa}"));
    return options;
}

/// Leaves the file in the build folder and has the outside tools check it.
void checkExported(const QByteArray& pdf, const QString& name, int pages = 2)
{
    // A failed ASSERT returns from this helper only; the calling test goes on with its next
    // statement.
    ASSERT_TRUE(qv::test::keepInOutputFolder(name, pdf));
    qv::test::PdfToolFolder tools;
    QByteArray report;
    EXPECT_TRUE(tools.qpdfAccepts(pdf, &report)) << report.constData();
    tools.write(QStringLiteral("f.pdf"), pdf);
    EXPECT_EQ(
        tools.run(QStringLiteral("pdfinfo"), { QStringLiteral("-box"), QStringLiteral("f.pdf") }, &report),
        0);
    // The run of spaces is the column padding pdfinfo prints, so the text has to match it exactly.
    // Callers whose sheets are not two pass their own count.
    EXPECT_TRUE(report.contains(QByteArray("Pages:           " + QByteArray::number(pages))))
        << report.constData();
}

} // namespace

// Covers the plain path from start to end: result fields, page boxes as pdfinfo reads them, and
// the progress reports.
TEST(PdfExportTest, PlainExportKeepsNumbersBoxesAndProgress)
{
    const auto doc = exportDocument();
    // Reports are collected first and judged after the export, in the order they arrived.
    std::vector<std::pair<double, QString>> steps;
    QByteArray pdf;
    const PdfExportResult result = exportPdfToBytes(doc->data(), qv::text::LayoutSnapshot(), exportEngine(),
        nullptr, exportOptions(PdfStandard::None), &pdf,
        [&](double f, const QString& text) { steps.emplace_back(f, text); });
    ASSERT_TRUE(result.ok) << qPrintable(result.message);
    EXPECT_EQ(result.pages, 2);
    EXPECT_EQ(result.bytes, pdf.size());
    // Compares the whole list, so a further warning would fail too. The null image source alone
    // causes this one; the document holds no placed image.
    EXPECT_EQ(result.warnings,
        QStringList { QStringLiteral("No image source was given: placed images are missing from the PDF.") });
    checkExported(pdf, QStringLiteral("export-plain.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF-1.6\n"));

    qv::test::PdfToolFolder tools;
    tools.write(QStringLiteral("f.pdf"), pdf);
    QByteArray info;
    tools.run(QStringLiteral("pdfinfo"), { QStringLiteral("-box"), QStringLiteral("f.pdf") }, &info);
    EXPECT_TRUE(info.contains("Page size:       316 x 438 pts")) << info.constData();
    // The trim box sits 9 points inside the sheet: 9 + 298 = 307 and 9 + 420 = 429.
    EXPECT_TRUE(info.contains("TrimBox:             9.00     9.00   307.00   429.00")) << info.constData();
    EXPECT_TRUE(info.contains("Title:           Export test")) << info.constData();

    ASSERT_FALSE(steps.empty());
    int writing = 0, checking = 0, done = 0;
    // Counts the named steps instead of expecting fixed positions, so the number of painting
    // reports may change freely. The fractions are compared exactly: a value off by one rounding
    // step would not be counted.
    for (const auto& [fraction, text] : steps) {
        EXPECT_GE(fraction, 0);
        EXPECT_LE(fraction, 1);
        writing += fraction == 0.92 && text == QStringLiteral("Writing");
        checking += fraction == 0.97 && text == QStringLiteral("Checking");
        done += fraction == 1.0;
    }
    EXPECT_EQ(writing, 1);
    EXPECT_EQ(checking, 1);
    EXPECT_EQ(done, 1);
}

TEST(PdfExportTest, CropMarksMakeRoomAroundTheBleed)
{
    // Bleed 9, crop marks offset 6 and 0.25 thick: ceil(9 + 18 + 0.25 + 1) = 29 points on every side.
    const auto doc = exportDocument();
    PdfExportOptions options = exportOptions(PdfStandard::None);
    options.marks.crop = true;
    QByteArray pdf;
    const PdfExportResult result
        = exportPdfToBytes(doc->data(), qv::text::LayoutSnapshot(), exportEngine(), nullptr, options, &pdf);
    ASSERT_TRUE(result.ok) << qPrintable(result.message);
    checkExported(pdf, QStringLiteral("export-crop-marks.pdf"));
    qv::test::PdfToolFolder tools;
    tools.write(QStringLiteral("f.pdf"), pdf);
    QByteArray info;
    tools.run(QStringLiteral("pdfinfo"), { QStringLiteral("-box"), QStringLiteral("f.pdf") }, &info);
    // With 29 points around the trim size, the sheet is 298 + 58 = 356 by 420 + 58 = 478. The
    // bleed box starts at 29 - 9 = 20 and ends at 20 + 316 = 336 and 20 + 438 = 458.
    for (const char* line :
        { "Page size:       356 x 478 pts", "MediaBox:            0.00     0.00   356.00   478.00",
            "BleedBox:           20.00    20.00   336.00   458.00",
            "TrimBox:            29.00    29.00   327.00   449.00" })
        EXPECT_TRUE(info.contains(line)) << line << "\n" << info.constData();
}

// Works in three stages: each PDF/X standard with opaque objects, PDF/X-4 with live transparency,
// and finally the ink on each plate, measured from rendered separations.
TEST(PdfExportTest, PdfXExportsPassTheirChecksAndSeparateSpots)
{
    for (const PdfStandard standard :
        { PdfStandard::PdfX1a2001, PdfStandard::PdfX1a2003, PdfStandard::PdfX4 }) {
        SCOPED_TRACE(int(standard));
        const auto doc = exportDocument();
        QByteArray pdf;
        const PdfExportResult result = exportPdfToBytes(
            doc->data(), qv::text::LayoutSnapshot(), exportEngine(), nullptr, exportOptions(standard), &pdf);
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        checkExported(pdf, QStringLiteral("export-pdfx-%1.pdf").arg(int(standard)));
        // A PDF name cannot hold a plain space, so it is written as #20.
        EXPECT_TRUE(pdf.contains("/Deep#20Red"));
        EXPECT_FALSE(pdf.contains("DeviceRGB"));
    }

    // Under PDF/X-4 a Multiply object at half opacity is a transparency-group form under its state.
    const auto multiplied = exportDocument(50);
    QByteArray live;
    const PdfExportResult x4 = exportPdfToBytes(multiplied->data(), qv::text::LayoutSnapshot(),
        exportEngine(), nullptr, exportOptions(PdfStandard::PdfX4), &live);
    ASSERT_TRUE(x4.ok) << qPrintable(x4.message);
    checkExported(live, QStringLiteral("export-pdfx4-multiply.pdf"));
    EXPECT_TRUE(live.contains("/S /Transparency"));
    // This literal fixes the order of the keys and the line breaks between them as well as the
    // values. Opacity 50 becomes 0.5 for strokes (CA) and for fills (ca).
    EXPECT_TRUE(live.contains("/CA 0.5\n/ca 0.5\n/BM /Multiply\n/AIS false"));
    EXPECT_FALSE(live.contains("DeviceRGB"));

    // Separations through ghostscript: the spot plate carries the half tint and nothing else does;
    // the overprinting black bar leaves the cyan under it.
    const auto doc = exportDocument();
    QByteArray pdf;
    ASSERT_TRUE(exportPdfToBytes(doc->data(), qv::text::LayoutSnapshot(), exportEngine(), nullptr,
        exportOptions(PdfStandard::PdfX4), &pdf)
                    .ok);
    qv::test::PdfToolFolder tools;
    tools.write(QStringLiteral("f.pdf"), pdf);
    // 36 dots per inch is half a pixel per point, so a block of 100 points covers 50 pixels.
    constexpr double kPlateDpi = 36;
    // Returns the mean ink of one plate over an area, from 0 for none to 1 for full, or -1 if the
    // plate image cannot be read, which no expected value below accepts. The composite file of a
    // page doubles as the mark that its plates have been rendered.
    const auto coverage = [&](int page, const QString& plate, const QRectF& area) {
        const QString base = QStringLiteral("p%1.tif").arg(page);
        QByteArray report;
        // One ghostscript run a page writes every plate.
        const int code = QFile::exists(tools.path(base))
            ? 0
            : tools.run(QStringLiteral("gs"),
                { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                    QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=tiffsep"),
                    QStringLiteral("-r%1").arg(kPlateDpi), QStringLiteral("-dFirstPage=%1").arg(page),
                    QStringLiteral("-dLastPage=%1").arg(page), QStringLiteral("-sOutputFile=") + base,
                    QStringLiteral("f.pdf") },
                &report);
        EXPECT_EQ(code, 0) << report.constData();
        // The tiffsep device writes each plate beside the composite, with the ink's name in
        // parentheses.
        const QImage image = QImage(tools.path(QStringLiteral("p%1(%2).tif").arg(page).arg(plate)))
                                 .convertToFormat(QImage::Format_Grayscale8);
        if (image.isNull())
            return -1.0;
        // The area in page points (bleed 9 around), shrunk by a pixel against edge blending.
        const QRect pixels = QRectF(area.topLeft() * kPlateDpi / 72, area.size() * kPlateDpi / 72)
                                 .translated(9 * kPlateDpi / 72, 9 * kPlateDpi / 72)
                                 .toAlignedRect()
                                 .adjusted(1, 1, -1, -1);
        // For the black bar, 100 x 20 points at (40, 40), scaling and the bleed give 50 x 10
        // pixels at (24.5, 24.5). Rounding outwards makes that 51 x 11, and dropping the border
        // leaves 49 x 9. The right and bottom of a QRect are inclusive, hence the `<=` in both
        // loops.
        double ink = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x)
                ink += 1 - qGray(image.pixel(x, y)) / 255.0;
        }
        // Plates are gray images in which black is full ink, so each pixel was added up as 1 -
        // gray / 255 before this average.
        return ink / (pixels.width() * pixels.height());
    };
    const QRectF spotBlock(50, 50, 100, 100);
    EXPECT_NEAR(coverage(2, QStringLiteral("Deep Red"), spotBlock), 0.5, 0.05);
    // Checks every process plate, since a spot converted to process colors would leave magenta and
    // yellow here.
    for (const char* process : { "Cyan", "Magenta", "Yellow", "Black" })
        EXPECT_NEAR(coverage(2, QString::fromLatin1(process), spotBlock), 0.0, 0.02) << process;
    const QRectF bar(40, 40, 100, 20);
    EXPECT_NEAR(coverage(1, QStringLiteral("Black"), bar), 1.0, 0.02);
    EXPECT_NEAR(coverage(1, QStringLiteral("Cyan"), bar), 1.0, 0.02); // not knocked out
}

// One target file serves all attempts, so the order counts: the export that succeeds must come
// last because it replaces the old content the others are compared with.
TEST(PdfExportTest, FailuresAndCancelLeaveTheTargetUntouched)
{
    const auto doc = exportDocument();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    {
        // The inner scope closes the file, which flushes the text to disk before the first export
        // looks at it.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    // Reads the file anew at each call. If it is gone or cannot be opened the result is empty,
    // which fails the comparison as well.
    const auto oldContent = [&] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // Raised before the call, so this first attempt covers a cancel that is already pending when
    // the export begins.
    std::atomic<bool> cancel { true };
    PdfExportResult result = exportPdf(doc->data(), qv::text::LayoutSnapshot(), exportEngine(), nullptr,
        exportOptions(PdfStandard::None), target, {}, &cancel);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.cancelled);
    // A cancel is not reported as an error: the flag in the result tells it apart from a failure,
    // and the message stays empty.
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(oldContent(), "old content");

    // Cancelled at a progress report: while painting the last sheet, after it (before finishing),
    // during the self-check, and at the very end, just before the save file would commit. No
    // temporary file is left beside the target.
    const struct
    {
        // The lowest fraction at which to cancel; the text must match as well, and it is empty for
        // the last report.
        double fraction;
        const char* text;
    } moments[] = { { 0.45, "Page 2" }, { 0.92, "Writing" }, { 0.97, "Checking" }, { 1.0, "" } };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.text);
        // The round before left the flag raised, which would cancel this export at its start
        // instead of at the chosen moment.
        cancel = false;
        result = exportPdf(
            doc->data(), qv::text::LayoutSnapshot(), exportEngine(), nullptr,
            exportOptions(PdfStandard::None), target,
            [&](double fraction, const QString& text) {
                if (fraction >= moment.fraction && text == QLatin1String(moment.text))
                    cancel = true;
            },
            &cancel);
        // Shows that the awaited report really came, which tells a missing report from a cancel
        // that was ignored.
        EXPECT_TRUE(cancel);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.cancelled);
        EXPECT_TRUE(result.message.isEmpty()) << qPrintable(result.message);
        EXPECT_EQ(oldContent(), "old content");
        // Hidden files are listed too, so that a leftover with a hidden name would also show up.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("out.pdf") });
    }

    cancel = false;
    PdfExportOptions badRange = exportOptions(PdfStandard::None);
    // The document has two pages, so 7 lies outside it.
    badRange.pageRange = QStringLiteral("7");
    result = exportPdf(doc->data(), qv::text::LayoutSnapshot(), exportEngine(), nullptr, badRange, target);
    EXPECT_EQ(result.message, QStringLiteral("\"7\" does not name a page of this document."));
    EXPECT_EQ(oldContent(), "old content");

    // A version 4 profile cannot be the output intent of PDF/X-1a.
    PdfExportOptions x1a = exportOptions(PdfStandard::PdfX1a2001);
    // The engine carries another profile; the message expected below names this one, so the
    // profile in the options is the one that is judged.
    x1a.outputProfile = qv::color::Profile::fromData(qv::test::version4CmykProfileBytes());
    result = exportPdf(doc->data(), qv::text::LayoutSnapshot(), exportEngine(), nullptr, x1a, target);
    EXPECT_EQ(result.message,
        QStringLiteral("The CMYK profile \"Test CMYK v4\" is an ICC version 4 profile, which a PDF/X-1a:2001 "
                       "file cannot carry. Choose a version 2 CMYK profile, or export PDF/X-4."));
    EXPECT_EQ(oldContent(), "old content");

    // PDF/X without any CMYK profile fails; a plain export goes on with approximate formulas.
    PdfExportOptions x4 = exportOptions(PdfStandard::PdfX4);
    result
        = exportPdf(doc->data(), qv::text::LayoutSnapshot(), qv::color::ColorEngine(), nullptr, x4, target);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_EQ(oldContent(), "old content");

    // A null document has to come back as a failed result with a message.
    result = exportPdf(nullptr, qv::text::LayoutSnapshot(), exportEngine(), nullptr,
        exportOptions(PdfStandard::None), target);
    EXPECT_EQ(result.message, QStringLiteral("There is no document to export."));

    // A file that cannot be made fails before anything is painted.
    const QString underAFile = target + QStringLiteral("/inside.pdf");
    bool painted = false;
    result = exportPdf(doc->data(), qv::text::LayoutSnapshot(), exportEngine(), nullptr,
        exportOptions(PdfStandard::None), underAFile, [&](double, const QString&) { painted = true; });
    EXPECT_FALSE(result.ok);
    // The reason is built from the same error code through Qt, so the comparison does not depend
    // on the wording or language of the system's messages.
    EXPECT_EQ(result.message, QStringLiteral("%1 cannot be written: %2").arg(underAFile, qt_error_string(ENOTDIR)));
    EXPECT_FALSE(painted);
    EXPECT_EQ(oldContent(), "old content");

    // The same target now succeeds, which shows that the failures above came from their own causes
    // and not from a file that could not be replaced.
    result = exportPdf(doc->data(), qv::text::LayoutSnapshot(), exportEngine(), nullptr,
        exportOptions(PdfStandard::None), target);
    ASSERT_TRUE(result.ok) << qPrintable(result.message);
    EXPECT_TRUE(oldContent().startsWith("%PDF-1.6"));
}

namespace {

/// Set in the child process: a folder on a small file system of its own.
constexpr const char* kFullFolderVariable = "QV_FULL_DISK_FOLDER";
/// Exit code of the child's shell when it cannot mount one.
constexpr int kCannotMount = 77;

constexpr qint64 kFillBlock = 4096; // a page of the small file system

/// Fills the folder's file system, then frees `room` bytes of it again.
void fillUp(const QString& folder, qint64 room)
{
    QFile filler(folder + QStringLiteral("/filler"));
    // Unbuffered, so each write goes to the file system at once and a refusal shows in its return
    // value, not in a later flush. This mode keeps existing content: a second call writes over the
    // old blocks from the start and then grows the file into whatever room is left.
    ASSERT_TRUE(filler.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    const QByteArray block(kFillBlock, 'x');
    // A partly accepted block still returns a positive count, so the loop ends only when nothing
    // more is taken.
    while (filler.write(block) > 0) { }
    // Cutting the end off the filler gives the space back. The lower bound of 0 keeps the size
    // valid if `room` exceeds what was written, and a room of 0 leaves the disk full.
    ASSERT_TRUE(filler.resize(std::max<qint64>(0, filler.size() - room)));
}

} // namespace

// Plays two roles. Run normally, it mounts a small file system in a child process and starts
// itself there; with the folder variable set, it is that child and does the actual checks.
TEST(PdfExportTest, AFullDiskIsNamedAsTheReason)
{
    const QString folder = qEnvironmentVariable(kFullFolderVariable);
    if (!folder.isEmpty()) {
        // In the child, on a file system of its own that is full.
        const QString target = folder + QStringLiteral("/out.pdf");
        const QString presets = folder + QStringLiteral("/PdfPresets");
        {
            QFile old(target);
            // The text is 11 bytes long, so a short write is caught here. The scope closes the
            // file while there is still room for it.
            ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old content") == 11);
        }
        // Made before the disk is filled, so that the folder exists for the preset save and can be
        // listed afterwards.
        ASSERT_TRUE(QDir().mkpath(presets));
        // Room for a part of the file: the system takes what fits and refuses only the rest.
        const auto doc = exportDocument();
        QByteArray bytes;
        ASSERT_TRUE(exportPdfToBytes(
            doc->data(), {}, exportEngine(), nullptr, exportOptions(PdfStandard::None), &bytes)
                        .ok);
        // The export has to be larger than the one block left free, or it would fit and nothing
        // would fail.
        ASSERT_GT(bytes.size(), kFillBlock);
        fillUp(folder, kFillBlock);
        const QString reason = qt_error_string(ENOSPC); // "No space left on device"
        const PdfExportResult result
            = exportPdf(doc->data(), {}, exportEngine(), nullptr, exportOptions(PdfStandard::None), target);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, QStringLiteral("%1 cannot be written: %2").arg(target, reason));
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old content");
        // A preset could be small enough for the block that was left, so now no room remains at
        // all.
        fillUp(folder, 0);
        PdfPreset preset;
        preset.name = QStringLiteral("Mine");
        QString error;
        EXPECT_FALSE(savePdfPreset(presets, preset, &error));
        EXPECT_EQ(error, reason);
        // Neither a preset nor a temporary file may remain. The entries for the folder itself and
        // its parent are left out, as they would otherwise count as content.
        EXPECT_TRUE(QDir(presets).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // Ends the child's run here; going on would start yet another child.
        return;
    }
    // The test again in a process of its own with a small file system mounted on a folder, where a
    // user namespace allows it.
    QTemporaryDir dir;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kFullFolderVariable), dir.path());
    child.setProcessEnvironment(environment);
    // Error output has to arrive in the same stream, because the check for a refusal by unshare
    // reads its message from there.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The options map the user to root in a new user namespace and give the child its own mount
    // namespace, so the mount is not seen outside. In the script, $0 is the folder, $1 this
    // executable and $2 the filter that selects this test. With `exec` the test replaces the
    // shell, so its exit code becomes the child's. At 64k the file system holds 16 blocks of 4096
    // bytes.
    child.start(QStringLiteral("unshare"),
        { QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("mount -t tmpfs -o size=64k qv-full \"$0\" || exit %1; exec \"$1\" \"$2\"")
                .arg(kCannotMount),
            dir.path(), QCoreApplication::applicationFilePath(),
            QStringLiteral("--gtest_filter=PdfExportTest.AFullDiskIsNamedAsTheReason") });
    if (!child.waitForStarted())
        GTEST_SKIP() << "unshare is missing";
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    // The mount can fail in two places: in the shell, which returns the agreed code, or in unshare
    // itself, whose message begins with its name. Both skip the test, as they say nothing about
    // the export.
    if (child.exitCode() == kCannotMount || output.startsWith("unshare:"))
        GTEST_SKIP() << "no small file system can be mounted here: " << output.constData();
    // The child's output goes into the message, since its failed expectations are visible only
    // there.
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
}

TEST(PdfExportTest, PdfX1aFlattensTransparencyIntoCmykImages)
{
    const auto doc = exportDocument(50); // every object Multiply at half opacity
    PdfExportOptions options = exportOptions(PdfStandard::PdfX1a2001);
    options.flattenResolution = 10; // raised to 36 ppi
    QByteArray pdf;
    const PdfExportResult result
        = exportPdfToBytes(doc->data(), qv::text::LayoutSnapshot(), exportEngine(), nullptr, options, &pdf);
    ASSERT_TRUE(result.ok) << qPrintable(result.message);
    checkExported(pdf, QStringLiteral("export-pdfx1a-flattened.pdf"));
    // The spot block on page 2 is half transparent like everything else, so flattening turns it
    // into process inks and the user has to be told.
    EXPECT_TRUE(result.warnings.contains(QStringLiteral(
        "Spot color(s) Deep Red take part in transparency, which PDF/X-1a:2001 does not have: inside "
        "the flattened areas they were converted to process colors.")))
        << qPrintable(result.warnings.join(u'\n'));
    EXPECT_FALSE(pdf.contains("/Transparency"));

    qv::test::PdfToolFolder tools;
    QByteArray list;
    ASSERT_EQ(tools.imageList(pdf, &list), 0);
    // The flattened areas at 36 ppi: the cyan block with its bar on page 1, the spot block on page 2.
    EXPECT_TRUE(list.contains("cmyk    4   8")) << list.constData();
    EXPECT_FALSE(list.contains(" rgb ")) << list.constData();
    // Trimming removes the final line break, which would otherwise add an empty last entry to the
    // count.
    const QList<QByteArray> lines = list.trimmed().split('\n');
    EXPECT_EQ(lines.size(), 2 + 2) << list.constData(); // header, rule and one image a page
}

// Renders areas of a page straight to CMYK bytes, without a PDF, and reads single pixels from
// them.
TEST(PdfExportTest, CmykAreasAreInkAmounts)
{
    const auto doc = exportDocument();
    const auto engine = exportEngine();
    // The resolver is built over this state and the request keeps a plain pointer to the resolver,
    // so both have to outlive the render calls.
    qv::io::pdf::ExportState state(exportOptions(PdfStandard::None), engine, engine);
    qv::io::pdf::ExportResolver resolver(state);
    CmykAreaRequest request;
    request.options.resolver = &resolver;
    request.document = doc->data();
    // The pages do not face each other, so the first spread is the first page alone.
    request.spread = 0;
    request.size = QSize(10, 10);
    request.transform = QTransform::fromScale(0.1, 0.1); // 100 x 100 points of the first page
    const QByteArray cyan = renderCmykArea(request, &state, nullptr, nullptr);
    ASSERT_EQ(cyan.size(), 10 * 10 * 4);
    EXPECT_EQ(cyan.mid(0, 4).toHex(), "ff000000"); // full cyan
    // Each pixel takes four bytes in the order C, M, Y, K. Pixel (5, 5) starts at byte (5 * 10 +
    // 5) * 4 = 220 and its center lies at 55 x 55 points, inside the bar.
    EXPECT_EQ(cyan.mid((5 * 10 + 5) * 4, 4).toHex(), "ff0000ff"); // the overprinting black bar keeps it
    // Qt applies the left factor first: the point (260, 380) moves to the origin and is then
    // scaled. The cyan block ends at 191, so nothing is painted here and all 10 * 10 * 4 = 400
    // bytes are zero.
    request.transform
        = QTransform::fromTranslate(-260, -380) * QTransform::fromScale(0.1, 0.1); // empty corner
    EXPECT_EQ(renderCmykArea(request, &state, nullptr, nullptr), QByteArray(400, '\0'));
    // A zero scale cannot be inverted, so no pixel maps back to a page position. The answer is an
    // empty array, distinct from the 400 zero bytes of a blank area.
    request.transform = QTransform::fromScale(0, 1);
    EXPECT_TRUE(renderCmykArea(request, &state, nullptr, nullptr).isEmpty());
    EXPECT_TRUE(renderCmykArea(request, nullptr, nullptr, nullptr).isEmpty());
}

namespace {

/// A link annotation as read back: its rectangle from the top left of the page's trim box and its
/// address.
struct ReadLink
{
    // In points, with y growing downwards as in the document's own coordinates.
    QRectF rect;
    // Empty if the annotation has no action or its action has no URI.
    QString uri;
};

/// The link annotations of every page of a PDF, page by page.
std::vector<std::vector<ReadLink>> linksOfPages(const QByteArray& pdf)
{
    qv::io::pdf::Document doc;
    QString error;
    // An ASSERT would not compile here, because the function returns a value.
    EXPECT_TRUE(qv::io::pdf::readPdfFile(pdf, doc, &error, false)) << qPrintable(error);
    const auto number
        = [](const qv::io::pdf::Value& array, size_t i) { return array.items.at(i).text.toDouble(); };
    std::vector<std::vector<ReadLink>> pages;
    for (const int page : doc.pages()) {
        const qv::io::pdf::Value& dictionary = doc.object(page)->value;
        const qv::io::pdf::Value& trim = *doc.lookup(dictionary, "TrimBox");
        // A PDF box lists left, bottom, right and top with y growing upwards, so entries 0 and 3
        // form the top left corner.
        const QPointF trimTopLeft(number(trim, 0), number(trim, 3));
        std::vector<ReadLink> links;
        // A page without this entry keeps an empty list, so that positions in the result still
        // match the pages.
        if (const qv::io::pdf::Value* annots = doc.lookup(dictionary, "Annots")) {
            for (const qv::io::pdf::Value& item : annots->items) {
                // Entries may be references to other objects, so each is resolved before its keys
                // are read.
                const qv::io::pdf::Value* annot = doc.resolve(&item);
                const qv::io::pdf::Value& r = *doc.lookup(*annot, "Rect");
                const qv::io::pdf::Value* action = doc.lookup(*annot, "A");
                // Turns the rectangle upside down: its top, entry 3, becomes the smaller y. With a
                // trim box from 9 to 369 in height, a top edge at 349 gives 369 - 349 = 20.
                links.push_back(
                    { QRectF(QPointF(number(r, 0) - trimTopLeft.x(), trimTopLeft.y() - number(r, 3)),
                          QPointF(number(r, 2) - trimTopLeft.x(), trimTopLeft.y() - number(r, 1))),
                        action && action->get("URI") ? action->get("URI")->toText() : QString() });
            }
        }
        pages.push_back(links);
    }
    return pages;
}

} // namespace

// Exports the same laid-out document once as pages and once as spreads, and checks which master
// link lands where on each sheet.
TEST(PdfExportTest, MasterTextLinksLandOnceOnEachPageThatShowsThem)
{
    // Facing pages 1 | 2 3 | 4: the master's left and right pages each carry a text frame with a
    // link, far apart; page 4 shows no master.
    qv::model::NewDocumentOptions o;
    o.settings.pageSize = QSizeF(288, 360);
    o.settings.facingPages = true;
    o.settings.bleed = { 9, 9, 9, 9 };
    o.pages = 4;
    qv::model::Document doc(o);
    const QRectF frames[] = { QRectF(20, 20, 100, 30), QRectF(160, 300, 100, 30) }; // left, right
    const qv::model::Master master = doc.data()->masters.constFirst();
    // Both master pages are indexed below, so the test has to stop here if one is missing.
    ASSERT_EQ(master.pages.size(), 2);
    // Side 0 is left and side 1 is right, here and in the checks below; it selects the frame as
    // well as the address.
    for (int side = 0; side < 2; ++side) {
        const qv::core::Id frame
            = doc.addObject(qv::model::makeRectObject(qv::model::ObjectKind::textFrame, frames[side]),
                master.pages[side].id, true);
        // The story is looked up through the frame once that has been added, as its id is not
        // known before.
        const qv::core::Id story = doc.data()->object(frame)->story;
        // The text has 17 characters: the first word and its space take 6, the linked word 11.
        doc.insertText(story, 0, QStringLiteral("Visit example.org"), false, std::nullopt);
        ASSERT_TRUE(doc.setHyperlink(story, 6, 11,
            side ? QStringLiteral("https://example.org/right") : QStringLiteral("https://example.org/left")));
    }
    // Passing no master id takes the master off the fourth page, which must then show no links.
    ASSERT_TRUE(doc.applyMaster({ doc.data()->pages.at(3).id }, qv::core::kNoId));
    // Laid out after the last edit, so that the snapshot matches the document being exported. The
    // other tests pass an empty snapshot, but a link's rectangle depends on where its text was
    // set.
    qv::text::DocumentLayout layouter;
    const qv::text::LayoutSnapshot layout = layouter.update(doc.data(), nullptr, {}).layout;

    PdfExportOptions options = exportOptions(PdfStandard::None);
    options.hyperlinks = true;
    // `pageLeft` is how far the page's left edge lies from the left of its sheet: 0 for a page
    // that stands alone or on the left, 288 for the right page of a spread.
    const auto expectOnFrame = [&](const ReadLink& link, int side, double pageLeft) {
        SCOPED_TRACE(qPrintable(link.uri));
        EXPECT_EQ(link.uri,
            side ? QStringLiteral("https://example.org/right") : QStringLiteral("https://example.org/left"));
        const QRectF frame = frames[side].translated(pageLeft, 0);
        // Allows one point around the frame. The two frames lie far apart, so a link on the wrong
        // side cannot pass.
        EXPECT_TRUE(frame.adjusted(-1, -1, 1, 1).contains(link.rect))
            << link.rect.x() << " " << link.rect.y() << " " << link.rect.width() << " " << link.rect.height();
        EXPECT_GT(link.rect.width(), 20); // the linked word, not a sliver
    };
    for (const bool spreads : { false, true }) {
        SCOPED_TRACE(spreads ? "spreads" : "pages");
        options.spreads = spreads;
        QByteArray pdf;
        const PdfExportResult result
            = exportPdfToBytes(doc.data(), layout, exportEngine(), nullptr, options, &pdf);
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        checkExported(pdf, QStringLiteral("export-master-links-%1.pdf").arg(spreads ? "spreads" : "pages"),
            spreads ? 3 : 4);
        const auto pages = linksOfPages(pdf);
        if (!spreads) {
            // Page 1 is a right page, 2 a left one, 3 a right one; 4 has no master.
            ASSERT_EQ(pages.size(), 4u);
            const int sides[] = { 1, 0, 1 };
            for (int p = 0; p < 3; ++p) {
                SCOPED_TRACE(p + 1);
                // Exactly one link: a second copy of the master's link would fail here just as a
                // missing one would.
                ASSERT_EQ(pages[size_t(p)].size(), 1u);
                expectOnFrame(pages[size_t(p)][0], sides[p], 0);
            }
            EXPECT_TRUE(pages[3].empty());
        } else {
            // Sheets 1 | 2 3 | 4: the middle spread carries the left link, then the right one.
            ASSERT_EQ(pages.size(), 3u);
            ASSERT_EQ(pages[0].size(), 1u);
            expectOnFrame(pages[0][0], 1, 0);
            ASSERT_EQ(pages[1].size(), 2u);
            // The order of annotations within a sheet is left open, so the pair is told apart by
            // x. The right link lies beyond 288 + 160 = 448, the left one before 121.
            const bool leftFirst = pages[1][0].rect.x() < pages[1][1].rect.x();
            expectOnFrame(pages[1][leftFirst ? 0 : 1], 0, 0);
            expectOnFrame(pages[1][leftFirst ? 1 : 0], 1, 288);
            EXPECT_TRUE(pages[2].empty());
        }
    }
}

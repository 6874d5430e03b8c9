// Printing: copies on a PDF print target read back by pdfinfo, the paper a sheet needs with its
// marks, scaling and placement, gray output, the preview and a printer that refuses a page.

#include "io/output/print/Printing.h"
#include "io/output/print/GrayResolver_p.h"
#include "io/output/print/PrintSurfaces_p.h"

#include "render/BackendImageSource.h"

#include "OutputTestSupport.h"

#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using qv::io::Printer;
using qv::io::PrintOptions;
using qv::io::PrintPaper;
using qv::io::PrintResult;

namespace {

/// A surface that records the pages asked of it and paints into a scratch image.
class RecordingSurface : public qv::io::PrintSurface
{
public:
    // Handed out by pageSize() for a page that was asked for with an empty size, which stands for
    // the surface's own paper.
    QSizeF paper { 600, 800 };
    // Stays the same whatever size is asked for, so a test can make the printable area smaller
    // than a sheet independently of the paper.
    QRectF printable { 0, 0, 600, 800 };
    // With -1 no page is refused, because the size of the list compared with it is never negative.
    int refuseAt = -1; ///< the page (counted from 0) it refuses
    bool limitReached = false; ///< what atPageLimit answers
    // Holds accepted pages only, so its size is also the index, counted from 0, of the page being
    // asked for next.
    QList<QSizeF> asked;
    int finished = 0;

    bool beginPage(const QSizeF& size) override
    {
        // The painter of the previous page must let go of m_image before the image is replaced
        // further down; an active QPainter may not lose its paint device.
        endPainter();
        // A refusal leaves the list as it was, so asking again for the same page is refused again.
        if (asked.size() == refuseAt)
            return false;
        asked.append(size);
        // The pixels are not looked at. The image exists so that the caller gets an active
        // painter, and its small size keeps the many pages cheap.
        m_image = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
        return m_painter.begin(&m_image);
    }
    QPainter* painter() override { return &m_painter; }
    // Needs at least one accepted page, since constLast() on an empty list is not allowed.
    QSizeF pageSize() override { return asked.constLast().isEmpty() ? paper : asked.constLast(); }
    QRectF paintRect() override { return printable; }
    void finish() override
    {
        ++finished;
        endPainter();
    }
    bool atPageLimit() const override { return limitReached; }

private:
    void endPainter()
    {
        if (m_painter.isActive())
            m_painter.end();
    }
    // Declared before the painter so that it is destroyed after it: members go in reverse order,
    // and a painter still active at that point needs its image.
    QImage m_image;
    QPainter m_painter;
};

/// Pages of their own sizes, widths 200, 210, 220 ... points by 300: a PDF page's size tells which
/// sheet it shows.
std::shared_ptr<qv::model::DocumentData> pagesOfOwnWidths(int count)
{
    const auto doc = qv::test::colouredPages(count, QSizeF(200, 300), { qv::test::rgbValue(0.9, 0.3, 0.1) });
    // The page sizes are changed on a copy, so the data held by the document stays as it was made.
    auto data = std::make_shared<qv::model::DocumentData>(*doc->data());
    for (int i = 0; i < count; ++i)
        data->pages[i].size = QSizeF(200 + 10 * i, 300);
    // The sizes were written straight into the pages, so anything cached from the old ones has to
    // go before the data is used.
    data->invalidatePageCache();
    return data;
}

/// The widths of a PDF's pages in points, in page order, as pdfinfo reads them.
QList<int> pdfPageWidths(qv::test::PdfToolFolder& tools, const QString& name)
{
    QByteArray info;
    // The page range makes pdfinfo print one "Page N size:" line for each page; without it there
    // would be a single "Page size:" line. The range ends at 99, so pages after that would be
    // missing from the result.
    EXPECT_EQ(
        tools.run(QStringLiteral("pdfinfo"),
            { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("99"), name },
            &info),
        0)
        << info.constData();
    QList<int> widths;
    // The page number is a required part of the pattern, so a plain "Page size:" line does not
    // match. The first group is the width; the height is matched but not used.
    static const QRegularExpression kPageSize(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = kPageSize.globalMatch(QString::fromUtf8(info)); it.hasNext();)
        widths.append(qRound(it.next().captured(1).toDouble()));
    return widths;
}

// Takes the real path through QPrinter: setUpPrinter applies the options to the printer first,
// then printToPrinter prints the sheets. The null argument is the image source, so a successful
// result carries the warning about placed images.
PrintResult printToPdf(const std::shared_ptr<const qv::model::DocumentData>& data,
    const PrintOptions& options, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    qv::io::setUpPrinter(printer, options, *data);
    return qv::io::printToPrinter(data, {}, {}, nullptr, options, printer);
}

} // namespace

TEST(PrintingTest, CopiesOnAPrinterThatCannotMakeThemAreRepeatedCollatedOrNot)
{
    const auto data = pagesOfOwnWidths(3);
    qv::test::PdfToolFolder tools;
    PrintOptions options;
    // Each PDF page takes the size of its sheet, so the width read back identifies the sheet and
    // the list of widths shows the printing order.
    options.paper = PrintPaper::DocumentSize;
    options.copies = 2;
    for (const bool collate : { true, false }) {
        options.collate = collate;
        const QString name = collate ? QStringLiteral("collated.pdf") : QStringLiteral("uncollated.pdf");
        const PrintResult result = printToPdf(data, options, tools.path(name));
        ASSERT_TRUE(result.ok) << qPrintable(result.error);
        // Copies count as pages: 3 sheets times 2 copies.
        EXPECT_EQ(result.pages, 6);
        // The whole list is compared, so the warning has to appear once and not again for each
        // sheet or copy.
        EXPECT_EQ(result.warnings,
            QStringList { QStringLiteral("No image source was given: placed images are not printed.") });
        const QList<int> expected = collate ? QList<int> { 200, 210, 220, 200, 210, 220 }
                                            : QList<int> { 200, 200, 210, 210, 220, 220 };
        EXPECT_EQ(pdfPageWidths(tools, name), expected) << qPrintable(name);
    }
}

TEST(PrintingTest, MarksAndBleedDecideThePaperASheetNeeds)
{
    const auto data = pagesOfOwnWidths(1);
    const qv::io::OutputSheet sheet = qv::io::printItems(*data, {}, nullptr).constFirst();
    PrintOptions options;
    qv::io::PrintSheetLayout layout = qv::io::printSheetLayout(*data, options, sheet);
    // With neither marks nor bleed the paper is the page itself, and trim and bleed coincide.
    EXPECT_EQ(layout.size, QSizeF(200, 300));
    EXPECT_EQ(layout.trim, QRectF(0, 0, 200, 300));
    EXPECT_EQ(layout.bleed, layout.trim);

    options.marks.crop = true; // 6 + 18 + 0.25 + 1 = 25.25, raised to 26
    layout = qv::io::printSheetLayout(*data, options, sheet);
    // The margin of 26 goes on all four sides: 200 + 2 x 26 = 252 and 300 + 2 x 26 = 352.
    EXPECT_EQ(layout.size, QSizeF(252, 352));
    EXPECT_EQ(layout.trim, QRectF(26, 26, 200, 300));

    data->settings.bleed = { 30, 3, 3, 3 };
    options.printBleed = true; // the largest bleed, 30, pushes the marks out: 30 + 19.25 raised to 50
    layout = qv::io::printSheetLayout(*data, options, sheet);
    // One margin, taken from the largest bleed, serves all sides even though three of them need
    // just 3: 200 + 2 x 50 = 300 and 300 + 2 x 50 = 400.
    EXPECT_EQ(layout.size, QSizeF(300, 400));
    // The trim starts at (50, 50) and each side grows by its own bleed: left 50 - 3 = 47, top 50 -
    // 30 = 20, width 3 + 200 + 3 = 206, height 30 + 300 + 3 = 333.
    EXPECT_EQ(layout.bleed, QRectF(47, 20, 206, 333));

    // On the PDF print target the paper of each page is the sheet with that room around it.
    options.marks = {};
    options.marks.crop = true;
    options.marks.registration = true;
    options.marks.pageInformation = true;
    // The document still has its bleed of 30, but it must not count while bleed printing is off.
    // The width expected below is therefore 252 again, which also shows that the two extra marks
    // need no wider margin than crop marks.
    options.printBleed = false;
    options.paper = PrintPaper::DocumentSize;
    options.jobName = QStringLiteral("Marks");
    qv::test::PdfToolFolder tools;
    const PrintResult result = printToPdf(data, options, tools.path(QStringLiteral("marks.pdf")));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(pdfPageWidths(tools, QStringLiteral("marks.pdf")), QList<int> { 252 });
    qv::test::keepCopy(tools.path(QStringLiteral("marks.pdf")), QStringLiteral("print-marks.pdf"));
    QByteArray text;
    // The "-" sends the extracted text to standard output, where it is collected. Finding the job
    // name and the page number there shows that the page information was printed as text.
    EXPECT_EQ(
        tools.run(QStringLiteral("pdftotext"), { QStringLiteral("marks.pdf"), QStringLiteral("-") }, &text),
        0);
    EXPECT_TRUE(text.contains("Marks")) << text.constData();
    EXPECT_TRUE(text.contains("Page 1")) << text.constData();
}

TEST(PrintingTest, ScalingIsClampedAndFitOnlyAppliesToPrinterPaper)
{
    const auto data = pagesOfOwnWidths(1);
    struct Case
    {
        PrintPaper paper;
        qv::io::PrintScaling scaling;
        double percent;
        QSizeF asked; ///< of the surface; empty for its own paper
    };
    // The sheet is 200 by 300. 0.5 percent is raised to 1, giving 2 by 3, and 5000 is lowered to
    // 1000, giving 2000 by 3000. Fit on document-size paper has nothing to fit into, so the 50
    // percent applies.
    const Case cases[] = {
        { PrintPaper::DocumentSize, qv::io::PrintScaling::Percent, 0.5, QSizeF(2, 3) },
        { PrintPaper::DocumentSize, qv::io::PrintScaling::Percent, 5000, QSizeF(2000, 3000) },
        { PrintPaper::DocumentSize, qv::io::PrintScaling::Fit, 50, QSizeF(100, 150) },
        { PrintPaper::PrinterPaper, qv::io::PrintScaling::Fit, 50, QSizeF() },
    };
    for (const Case& c : cases) {
        PrintOptions options;
        options.paper = c.paper;
        options.scaling = c.scaling;
        options.scalePercent = c.percent;
        RecordingSurface surface;
        const PrintResult result = Printer::printTo(data, {}, {}, nullptr, options, surface, 1);
        ASSERT_TRUE(result.ok) << qPrintable(result.error);
        ASSERT_EQ(surface.asked.size(), 1);
        // In the printer paper case the expected sides are both -1, because a default QSizeF is
        // invalid, so the surface must be asked with exactly that and not with 0 by 0.
        EXPECT_NEAR(surface.asked.constFirst().width(), c.asked.width(), 1e-9) << c.percent;
        EXPECT_NEAR(surface.asked.constFirst().height(), c.asked.height(), 1e-9) << c.percent;
        EXPECT_EQ(result.warnings.size(), 1); // only the missing image source
    }
}

TEST(PrintingTest, ASheetPastThePrintableAreaIsCutOffWithOneWarning)
{
    const auto data = pagesOfOwnWidths(3); // 200, 210 and 220 points wide
    const QString cutOff
        = QStringLiteral("The page is larger than the printable area of the paper: it is cut off.");
    struct Case
    {
        double printableWidth;
        bool warned;
    };
    // The widest sheet, 220, is 0.4 too wide for the first area and passes, but 0.6 too wide for
    // the second and is reported, so the tolerance lies between the two. At 150 all three sheets
    // are cut off and there is still one warning.
    for (const Case c : { Case { 219.6, false }, Case { 219.4, true }, Case { 150, true } }) {
        RecordingSurface surface;
        // A height of 400 leaves room for the 300 of the sheets, so the width alone decides.
        surface.printable = QRectF(10, 10, c.printableWidth, 400);
        const PrintResult result = Printer::printTo(data, {}, {}, nullptr, PrintOptions(), surface, 1);
        ASSERT_TRUE(result.ok) << qPrintable(result.error);
        EXPECT_EQ(result.warnings.count(cutOff), c.warned ? 1 : 0) << c.printableWidth;
    }
}

TEST(PrintingTest, ARefusedFirstPageNeverStartsAndALaterOneFailsThePrint)
{
    const auto data = pagesOfOwnWidths(4);
    RecordingSurface first;
    first.refuseAt = 0;
    PrintResult result = Printer::printTo(data, {}, {}, nullptr, PrintOptions(), first, 1);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("The printer could not be started."));
    // The surface has to be finished even when no page was started. More than one call is
    // accepted.
    EXPECT_GE(first.finished, 1);

    RecordingSurface third;
    third.refuseAt = 2;
    result = Printer::printTo(data, {}, {}, nullptr, PrintOptions(), third, 1);
    EXPECT_FALSE(result.ok);
    // The message counts pages from 1 while refuseAt counts from 0, so index 2 is page 3. The two
    // pages accepted before it are still reported.
    EXPECT_EQ(result.error, QStringLiteral("The printer refused page 3."));
    EXPECT_EQ(result.pages, 2);

    // A preview that holds all its pages ends there as a success.
    RecordingSurface full;
    full.refuseAt = 2;
    // The limit is reported from the start, yet two pages are expected, so the answer matters once
    // a page has been refused and must not stop the print earlier.
    full.limitReached = true;
    result = Printer::printTo(data, {}, {}, nullptr, PrintOptions(), full, 1);
    EXPECT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(result.pages, 2);

    // The surface is reused and would refuse any further page, so the errors expected here and for
    // the range have to come from checking the arguments.
    EXPECT_EQ(Printer::printTo(nullptr, {}, {}, nullptr, PrintOptions(), full, 1).error,
        QStringLiteral("There is no document to print."));
    PrintOptions range;
    range.pageRange = QStringLiteral("9");
    EXPECT_EQ(Printer::printTo(data, {}, {}, nullptr, range, full, 1).error,
        QStringLiteral("\"9\" does not name a page of this document."));
}

TEST(PrintingTest, ThePreviewStopsAtItsPageLimitAndCentresEachSheetOnThePaper)
{
    const auto doc = qv::test::colouredPages(30, QSizeF(144, 144), { qv::test::rgbValue(1, 0, 0) });
    const QSizeF a4(595.276, 841.89);
    PrintOptions options;
    options.marks.crop = true;
    const QList<QImage> pages = qv::io::renderPrintPages(doc->data(), {}, {}, nullptr, options, a4, 40, 24);
    ASSERT_EQ(pages.size(), 24);
    const QImage& page = pages.constFirst();
    // Points become pixels at 40 per inch, rounded: 595.276 x 40 / 72 = 330.7 gives 331, and
    // 841.89 x 40 / 72 = 467.7 gives 468.
    EXPECT_EQ(page.size(), QSize(331, 468));
    EXPECT_EQ(page.pixel(165, 234), qRgb(255, 0, 0)); // the sheet in the middle of the paper
    // With its marks the sheet is 144 + 2 x 26 = 196 points, about 109 pixels, so centred on the
    // paper it stays well away from this corner.
    EXPECT_EQ(page.pixel(5, 5), qRgb(255, 255, 255));
    qv::test::keepInOutputFolder(
        QStringLiteral("print-preview-page-1.png"), qv::test::encodedImage(page, "PNG"));

    // The same print on the image surface directly, to see the result itself: stopping at 24 of 30
    // pages counts as a success.
    qv::io::ImageSurface surface(a4, 40, 24);
    const PrintResult result = Printer::printTo(doc->data(), {}, {}, nullptr, options, surface, 1);
    EXPECT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(result.pages, 24);
}

TEST(PrintingTest, AFittedPreviewTakesEachSheetDownToItsBoxAndSmallSheetsKeepTheirResolution)
{
    // A 216-inch page at 40 ppi would be 8640 pixels square, 300 MB for one preview image.
    constexpr double kHugeSide = 216 * 72;
    const auto huge = qv::test::colouredPages(2, QSizeF(kHugeSide, kHugeSide), { qv::test::rgbValue(0, 0, 1) });
    const auto small = qv::test::colouredPages(1, QSizeF(144, 144), { qv::test::rgbValue(1, 0, 0) });
    PrintOptions options;
    options.paper = qv::io::PrintPaper::DocumentSize;
    const QSize box(520, 680);
    const QList<QImage> big = qv::io::renderPrintPreview(huge->data(), {}, {}, nullptr, options, {}, 40, box, 24);
    ASSERT_EQ(big.size(), 2);
    // The width of the box is the tighter limit for a square sheet, so both sides come down from
    // 8640 to 520 and the proportions are kept.
    EXPECT_EQ(big.constFirst().size(), QSize(520, 520));
    EXPECT_EQ(big.constFirst().pixel(260, 260), qRgb(0, 0, 255));
    const QList<QImage> two = qv::io::renderPrintPreview(small->data(), {}, {}, nullptr, options, {}, 40, box, 24);
    ASSERT_EQ(two.size(), 1);
    // 144 points at 40 pixels per inch are 80 pixels. That fits the box already, and the sheet is
    // not enlarged to fill it.
    EXPECT_EQ(two.constFirst().size(), QSize(80, 80));
}

TEST(PrintingTest, GrayPrintingTurnsColoursAndImagesIntoGrayLevels)
{
    const qv::io::GrayResolver gray { qv::color::ColorEngine() };
    // A colour without a value must come out fully transparent, not as opaque black.
    EXPECT_EQ(gray.color(qv::core::ColorValue(), {}), QColor(0, 0, 0, 0));
    const QColor white = gray.color(qv::test::rgbValue(1, 1, 1), {});
    EXPECT_EQ(white, QColor(255, 255, 255));
    const QColor red = gray.color(qv::test::rgbValue(1, 0, 0), {});
    EXPECT_EQ(red.red(), red.green());
    EXPECT_EQ(red.green(), red.blue());
    EXPECT_EQ(red.alpha(), 255);

    QImage withAlpha(2, 1, QImage::Format_ARGB32);
    withAlpha.setPixel(0, 0, qRgba(255, 0, 0, 255));
    withAlpha.setPixel(1, 0, qRgba(0, 0, 255, 128));
    const qv::render::ImageConversion conversion = gray.imageConversion();
    // The key tells conversions apart, so gray images must not share one with images converted for
    // the display.
    EXPECT_NE(conversion.key, qv::render::DisplayColorResolver().imageConversion().key);
    const QImage converted = conversion.convert(withAlpha, {}).convertToFormat(QImage::Format_ARGB32);
    // The weights are those of Qt's qGray, 11 for red, 16 for green and 5 for blue, out of 32. The
    // integer division drops the rest: 2805 / 32 = 87.66 gives 87.
    EXPECT_EQ(converted.pixel(0, 0), qRgba(87, 87, 87, 255)); // 11 x 255 / 32
    EXPECT_EQ(qAlpha(converted.pixel(1, 0)), 128);
    QImage opaque(1, 1, QImage::Format_RGB32);
    opaque.fill(Qt::red);
    // Without an alpha channel one gray byte per pixel is enough; the image above needs a format
    // that keeps its transparency.
    EXPECT_EQ(conversion.convert(opaque, {}).format(), QImage::Format_Grayscale8);
}

TEST(PrintingTest, MissingImagesCountOncePerPrintedSheetAndThePrinterIsSetUp)
{
    auto doc = qv::test::makeDocument(QSizeF(100, 100));
    const qv::core::Id frame = qv::test::addStyled(
        *doc, qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(10, 10, 50, 50)), {}, 0);
    qv::model::ImageLink link;
    link.absolutePath = QStringLiteral("/nowhere/lost.png");
    doc->placeImage(frame, link, QSizeF(50, 50), QSize(50, 50));
    RecordingSurface surface;
    // A source is given this time, so the warning is about an image that failed to load and not
    // about a missing source.
    const auto source = std::make_shared<qv::render::BackendImageSource>(qv::services::makeImageBackend());
    // One sheet with one lost image is printed 3 times, and the count in the warning follows the
    // printed sheets: 1 x 3 = 3.
    const PrintResult result = Printer::printTo(doc->data(), {}, {}, source, PrintOptions(), surface, 3);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(result.warnings,
        QStringList { QStringLiteral("3 placed image(s) could not be loaded and were not printed.") });

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    PrintOptions options;
    // Zero copies are raised to one.
    options.copies = 0;
    options.collate = false;
    options.color = qv::io::PrintColor::CompositeGray;
    options.paper = PrintPaper::CustomSize;
    options.paperSize = QSizeF(300, 500);
    options.landscape = true;
    qv::io::setUpPrinter(printer, options, *doc->data());
    EXPECT_EQ(printer.copyCount(), 1);
    EXPECT_FALSE(printer.collateCopies());
    EXPECT_EQ(printer.colorMode(), QPrinter::GrayScale);
    EXPECT_TRUE(printer.fullPage());
    // No job name was set in the options, so the printer gets this fallback.
    EXPECT_EQ(printer.docName(), QStringLiteral("Untitled"));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // The paper keeps its upright size, because QPageLayout stores the orientation separately and
    // does not swap the sides of its page size.
    EXPECT_EQ(printer.pageLayout().pageSize().size(QPageSize::Point), QSizeF(300, 500));
}

/*
 * Lays out the chosen sheets with room for bleed and printer's marks and paints them in turn onto
 * a surface, either a printer or a set of preview images. The outer functions build the surface
 * and hand it to Printer::printTo, where one PrintRun holds the resolvers, the image cache, the
 * mark texts and the result of the job. For a real printer, setUpPrinter has to come before
 * printToPrinter, because copies that the printer makes itself are not repeated here.
 */
#include "io/output/print/Printing.h"

#include "io/output/print/GrayResolver_p.h"
#include "io/output/print/PrintSurfaces_p.h"
#include "io/output/sheets/PageRange.h"
#include "model/snapshot/DocumentData.h"
#include "render/ImageCache.h"
#include "render/page/PagePainter.h"
#include "text/results/LayoutSnapshot.h"

#include <QDateTime>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace qv::io {

namespace {

constexpr double kMinScalePercent = 1;
constexpr double kMaxScalePercent = 1000;
constexpr double kCutOffTolerance = 0.5; // points a sheet may exceed the printable area unnoticed

/// The job's title: its name, else the document's title, else "Untitled".
QString jobTitle(const PrintOptions& options, const model::DocumentData& document)
{
    if (!options.jobName.isEmpty())
        return options.jobName;
    if (!document.settings.title.isEmpty())
        return document.settings.title;
    return QStringLiteral("Untitled");
}

/// The sheets in print order: the whole list `copies` times, or each sheet `copies` times in turn.
QList<int> printSequence(qsizetype sheets, int copies, bool collate)
{
    // Two sheets in two copies give 0 1 0 1 collated and 0 0 1 1 otherwise. A count below 1 is
    // taken as 1.
    const int c = std::max(copies, 1);
    QList<int> sequence;
    sequence.reserve(sheets * c);
    for (int outer = 0; outer < (collate ? c : int(sheets)); ++outer) {
        for (int inner = 0; inner < (collate ? int(sheets) : c); ++inner)
            sequence.append(collate ? inner : outer);
    }
    return sequence;
}

/// One print call onto one surface.
class PrintRun
{
public:
    // The document, layout, options, surface and control are not copied, so they must outlive the
    // run. A null layout is passed on to the painting as a null pointer.
    PrintRun(const std::shared_ptr<const model::DocumentData>& document, const text::LayoutSnapshot& layout,
        const color::ColorEngine& engine, std::shared_ptr<render::ImageSource> images,
        const PrintOptions& options, PrintSurface& surface, const OutputRunControl& control)
        : m_document(document)
        , m_layout(layout.isNull() ? nullptr : &layout)
        , m_images(std::move(images))
        , m_options(options)
        , m_surface(surface)
        , m_control(control)
        , m_gray(engine)
        , m_display(engine)
    { }

    PrintResult run(int copies);

private:
    // Ends the painter before returning; the page count and warnings gathered so far stay in the
    // result.
    PrintResult fail(const QString& message)
    {
        m_surface.finish();
        m_result.ok = false;
        m_result.error = message;
        return m_result;
    }
    // Like fail, but the error is left empty, so callers tell the two apart by the cancelled flag.
    PrintResult cancelled()
    {
        m_surface.finish();
        m_result.ok = false;
        m_result.cancelled = true;
        m_result.error.clear();
        return m_result;
    }
    // Page content and printer's marks both take their colours from here, so a gray job has gray
    // marks too.
    render::ColorResolver* resolver()
    {
        return m_options.color == PrintColor::CompositeGray ? static_cast<render::ColorResolver*>(&m_gray)
                                                            : &m_display;
    }

    /// Paints one sheet into its trim rectangle, clipped to its bleed; its painting result.
    render::PaintResult paintSheet(
        QPainter& painter, const OutputSheet& sheet, const PrintSheetLayout& layout);

    const std::shared_ptr<const model::DocumentData>& m_document;
    const text::LayoutSnapshot* m_layout;
    std::shared_ptr<render::ImageSource> m_images;
    const PrintOptions& m_options;
    PrintSurface& m_surface;
    const OutputRunControl& m_control;
    GrayResolver m_gray;
    render::DisplayColorResolver m_display;
    std::unique_ptr<render::ImageCache> m_imageCache;
    PrinterMarkTexts m_texts;
    PrintResult m_result;
    // Kept for the whole job, so many cut-off sheets still give a single warning.
    bool m_cutOff = false;
};

PrintResult PrintRun::run(int copies)
{
    if (!m_document)
        return fail(QStringLiteral("There is no document to print."));
    QString rangeError;
    const QList<OutputSheet> sheets = printItems(*m_document, m_options, &rangeError);
    // The list is empty both for a range that cannot be read and for one that yields no sheets;
    // the error text tells which.
    if (sheets.isEmpty())
        return fail(rangeError.isEmpty() ? QStringLiteral("There are no pages to print.") : rangeError);
    // Without a source the cache stays null and the job goes on with a warning instead of failing.
    if (m_images)
        m_imageCache = std::make_unique<render::ImageCache>(m_images);
    else
        m_result.warnings.append(QStringLiteral("No image source was given: placed images are not printed."));
    m_texts.documentName = jobTitle(m_options, *m_document);
    // Taken once ahead of the loop, so the sheets of a long job carry the same time, and in the C
    // locale, so the text does not vary with the user's language.
    m_texts.dateTime
        = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd HH:mm"));
    m_texts.plate = QStringLiteral("Composite");

    const QList<int> sequence = printSequence(sheets.size(), copies, m_options.collate);
    int missingImages = 0;
    for (qsizetype k = 0; k < sequence.size(); ++k) {
        const OutputSheet& sheet = sheets.at(sequence.at(k));
        // Checked before beginPage, so a cancelled job does not start another sheet.
        if (m_control.cancelled())
            return cancelled();
        // Progress counts the sheets already done: the third of four reports 0.5. The final 1.0
        // comes only after a successful end.
        m_control.report(double(k) / double(sequence.size()), QStringLiteral("Page %1").arg(sheet.label));
        const PrintSheetLayout layout = printSheetLayout(*m_document, m_options, sheet);
        // The percentage is held within its limits, so 0 prints at 1 % and 5000 at 1000 %.
        const double s0 = std::clamp(m_options.scalePercent, kMinScalePercent, kMaxScalePercent) / 100;
        const bool documentPaper = m_options.paper == PrintPaper::DocumentSize;
        // On document-sized paper the page follows the scaled sheet: 600 x 800 points at 50 % ask
        // for 300 x 400. An empty size leaves the choice to the surface.
        if (!m_surface.beginPage(documentPaper ? layout.size * s0 : QSizeF())) {
            if (k == 0)
                return fail(QStringLiteral("The printer could not be started."));
            // Only a preview that holds all its pages ends early; a printer that refuses a page has
            // not printed the document.
            if (m_surface.atPageLimit())
                break;
            return fail(QStringLiteral("The printer refused page %1.").arg(sheet.label));
        }
        QPainter* painter = m_surface.painter();
        if (!painter || !painter->isActive())
            return fail(QStringLiteral("The printer could not be started."));

        // Document-sized paper is used from edge to edge, other paper only within its printable
        // area.
        const QRectF area
            = documentPaper ? QRectF(QPointF(0, 0), m_surface.pageSize()) : m_surface.paintRect();
        double scale = s0;
        // Fitting replaces the percentage and can also enlarge. A 300 x 400 sheet in an area of
        // 600 x 700 has the ratios 2 and 1.75; the smaller one keeps the whole sheet inside.
        if (m_options.scaling == PrintScaling::Fit && !documentPaper)
            scale = layout.size.isEmpty()
                ? 1
                : std::min(area.height() / layout.size.height(), area.width() / layout.size.width());
        const QSizeF printed = layout.size * scale;
        if (printed.width() > area.width() + kCutOffTolerance
            || printed.height() > area.height() + kCutOffTolerance)
            m_cutOff = true;
        QPointF position = area.topLeft();
        // A centred sheet that is too large hangs over equally on both sides: 600 points in an
        // area 500 wide start at -50.
        if (m_options.center || documentPaper)
            position = area.center() - QPointF(printed.width() / 2, printed.height() / 2);

        painter->save();
        painter->translate(position);
        painter->scale(scale, scale);
        m_texts.pageLabel = sheet.label;
        const render::PaintResult painted = paintSheet(*painter, sheet, layout);
        // Counted per printed sheet, so one missing image on a page printed three times by this
        // loop adds three.
        missingImages += painted.imagesFailed;
        // paintSheet has restored the painter by now, so the marks are not cut by the bleed clip,
        // and they lie above the page content.
        if (m_options.marks.anyEnabled())
            paintPrinterMarks(painter, m_options.marks, layout.trim, layout.bleed, m_texts,
                [this](const core::ColorValue& value) { return resolver()->color(value, {}); });
        painter->restore();
        // Counted before the cancel check, so a sheet whose painting was broken off is included.
        ++m_result.pages;
        if (painted.cancelled)
            return cancelled();
    }
    m_surface.finish();
    if (missingImages > 0)
        m_result.warnings.append(
            QStringLiteral("%1 placed image(s) could not be loaded and were not printed.")
                .arg(missingImages));
    if (m_cutOff)
        m_result.warnings.append(
            QStringLiteral("The page is larger than the printable area of the paper: it is cut off."));
    m_control.report(1.0, QString());
    m_result.ok = true;
    return m_result;
}

render::PaintResult PrintRun::paintSheet(
    QPainter& painter, const OutputSheet& sheet, const PrintSheetLayout& layout)
{
    painter.save();
    // The clip is set while the origin is still the sheet's corner. The translation then moves the
    // sheet's own coordinates onto the trim: a rectangle starting at x = 612 with its trim at 20
    // shifts by -592.
    painter.setClipRect(layout.bleed, Qt::ReplaceClip);
    painter.translate(layout.trim.topLeft() - sheet.rect.topLeft());
    render::PaintOptions options;
    options.resolver = resolver();
    options.imageCache = m_imageCache.get();
    options.displayPerformance = kOutputImageQuality;
    // A sheet is painted only once, so an image that arrived later would be missing from it.
    options.waitForImages = true;
    options.output = true;
    options.paintPaper = false;
    // Grows the sheet's rectangle by the bleed in its own coordinates. With 9 points all round,
    // the left and top edges move by -9 and the right and bottom by 9, so what reaches into the
    // bleed counts as visible.
    options.visibleRect = sheet.rect.adjusted(layout.bleed.left() - layout.trim.left(),
        layout.bleed.top() - layout.trim.top(), layout.bleed.right() - layout.trim.right(),
        layout.bleed.bottom() - layout.trim.bottom());
    options.cancel = m_control.cancel;
    render::SpreadRef spread;
    spread.spread = sheet.spread;
    const render::PaintResult result = render::paintPage(painter, m_document, m_layout, spread, options);
    painter.restore();
    return result;
}

} // namespace

PrintResult Printer::printTo(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
    std::shared_ptr<render::ImageSource> images, const PrintOptions& options, PrintSurface& surface,
    int copies, const OutputProgress& progress, const std::atomic<bool>* cancel)
{
    const OutputRunControl control { progress, cancel };
    PrintRun run(document, layout, engine, std::move(images), options, surface, control);
    return run.run(copies);
}

PrintResult printToPrinter(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
    std::shared_ptr<render::ImageSource> images, const PrintOptions& options, QPrinter& printer,
    const OutputProgress& progress, const std::atomic<bool>* cancel)
{
    // A printer that makes copies itself was asked for them by setUpPrinter.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(options.copies, 1);
    PrintResult result;
    {
        // The inner scope destroys the surface, and with it the painter, before the printer is
        // used again.
        PrinterSurface surface(printer);
        result = Printer::printTo(
            document, layout, engine, std::move(images), options, surface, copies, progress, cancel);
    }
    // Asks the printer to drop the job, as pages may already have been sent to it.
    if (result.cancelled)
        printer.abort();
    return result;
}

QList<QImage> renderPrintPages(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
    std::shared_ptr<render::ImageSource> images, const PrintOptions& options, const QSizeF& pageSize,
    double resolution, int pageLimit, const std::atomic<bool>* cancel)
{
    // The empty fit size keeps the given resolution for every page.
    return renderPrintPreview(
        document, layout, engine, std::move(images), options, pageSize, resolution, QSize(), pageLimit, cancel);
}

QList<QImage> renderPrintPreview(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
    std::shared_ptr<render::ImageSource> images, const PrintOptions& options, const QSizeF& pageSize,
    double resolution, const QSize& fitPixels, int pageLimit, const std::atomic<bool>* cancel)
{
    ImageSurface surface(pageSize, std::max(resolution, 1.0), pageLimit);
    surface.setFitPixels(fitPixels);
    // The result is dropped, so a run that fails or is cancelled yields just the pages begun so
    // far, possibly none. A preview shows one copy whatever the options ask for.
    Printer::printTo(document, layout, engine, std::move(images), options, surface, 1, {}, cancel);
    surface.finish();
    return surface.pages();
}

void setUpPrinter(QPrinter& printer, const PrintOptions& options, const model::DocumentData& document)
{
    // In Qt a valid printer name switches the output to the native format, so a printer set to
    // write a PDF keeps its format by being skipped.
    if (!options.printerName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(options.printerName);
    printer.setCopyCount(std::max(options.copies, 1));
    printer.setCollateCopies(options.collate);
    printer.setColorMode(options.color == PrintColor::CompositeGray ? QPrinter::GrayScale : QPrinter::Color);
    // Puts the painter's origin at the paper's corner. The run adds the offset of the printable
    // area itself, which would otherwise count twice.
    printer.setFullPage(true);
    printer.setDocName(jobTitle(options, document));
    const QPageLayout::Orientation orientation
        = options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    switch (options.paper) {
    case PrintPaper::PrinterPaper:
        printer.setPageOrientation(orientation);
        break;
    case PrintPaper::CustomSize:
        // An exact match keeps Qt from replacing the custom size with a standard one close to it.
        printer.setPageSize(QPageSize(options.paperSize, QPageSize::Point, QString(), QPageSize::ExactMatch));
        printer.setPageOrientation(orientation);
        break;
    case PrintPaper::DocumentSize:
        break; // every page gets its own size
    }
}

QList<OutputSheet> printItems(
    const model::DocumentData& document, const PrintOptions& options, QString* error)
{
    QList<int> pages;
    if (!parsePageRange(document, options.pageRange, &pages, error))
        return {};
    return collectOutputItems(document, pages, options.spreads);
}

PrintSheetLayout printSheetLayout(
    const model::DocumentData& document, const PrintOptions& options, const OutputSheet& sheet)
{
    const QMarginsF bleed
        = options.printBleed ? sheetBleed(document, sheet, document.settings.bleed) : QMarginsF();
    // The marks get one extent for all four sides, based on the largest bleed, so uneven bleeds
    // still leave them equal room.
    const double largest = std::max({ bleed.left(), bleed.top(), bleed.right(), bleed.bottom() });
    const double marks = options.marks.marksExtent(largest);
    const QMarginsF margins = maxMargins(bleed, QMarginsF(marks, marks, marks, marks));
    PrintSheetLayout layout;
    layout.size = QSizeF(sheet.rect.width() + margins.left() + margins.right(),
        sheet.rect.height() + margins.top() + margins.bottom());
    // With a 600 x 800 sheet, margins of 30 and a bleed of 9, the size is 660 x 860, the trim
    // starts at 30, 30 and the bleed at 21, 21.
    layout.trim = QRectF(QPointF(margins.left(), margins.top()), sheet.rect.size());
    layout.bleed = layout.trim.marginsAdded(bleed);
    return layout;
}

} // namespace qv::io

/*
 * Paints a run of output sheets into an in-memory PDF whose colours and images are markers
 * indexing the window's own tables. For each sheet the loop sets the page size, takes the previous
 * page's content out of the writer, opens the new page and paints the sheet through a
 * `PaintDevice`. Under PDF/X-1a a sheet is first analysed for transparency; those areas go down as
 * CMYK rasters and the vector painting is clipped around them. Printer's marks come last. The
 * resolver, the device and the marks all work on the one `ExportState` that the returned window
 * owns, and a cancelled or failed step stops the run.
 */
#include "io/pdf/export/WindowPainting_p.h"

#include "core/FreedMemory.h"
#include "core/Units.h"
#include "io/output/marks/PrinterMarks.h"
#include "io/pdf/export/CmykArea.h"
#include "io/pdf/export/ExportPrechecks.h"
#include "io/pdf/paint/Markers.h"
#include "io/pdf/paint/PaintDevice.h"
#include "io/pdf/paint/PaintedContent.h"
#include "io/pdf/state/ExportResolver.h"
#include "io/pdf/state/ExportState.h"
#include "model/snapshot/DocumentData.h"
#include "render/page/PagePainter.h"
#include "text/results/LayoutSnapshot.h"

#include <QBuffer>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qv::io::pdf {

namespace {

constexpr double kMinImageResolution = 72; // pixels per inch of textured fills
constexpr double kMaxImageResolution = 600;
constexpr int kMaxFlattenedAreas = 16; // more separate areas on a sheet are rasterised as one
constexpr double kMaxFlattenedPixels = 80000000; // about 320 MB for one 32-bit raster pass
constexpr double kFlattenOverlap = 1; // points a raster reaches past the vector clip, so no gap shows
constexpr qint64 kPageRoomMargin = 8; // a page's buffer has an eighth more room than the last page took

/// The painting of one window: its writer, its tables, and what it made so far.
class WindowPainter
{
public:
    WindowPainter(const WindowPaintingSetUp& setUp, PaintedWindow& window)
        : m_setUp(setUp)
        , m_options(*setUp.options)
        , m_window(window)
    {
        // The state has to exist before the resolver, which is built on it. The window owns it
        // because the painted content names its entries long after this painter is gone.
        m_window.state = std::make_unique<ExportState>(m_options, *setUp.documentEngine, *setUp.outputEngine);
        m_window.state->registry = setUp.registry;
        m_resolver = std::make_unique<ExportResolver>(*m_window.state);
    }

    /// Paints the sheets from `first` to before `end`; false when painting stopped (window says why).
    bool paint(size_t first, size_t end);

private:
    // Without a cancel flag the run cannot be cancelled.
    bool isCancelled() const { return m_setUp.cancel && m_setUp.cancel->load(); }
    bool fail(const QString& message)
    {
        m_window.error = message;
        return false;
    }
    // Leaves `error` empty, so the result tells a cancelled run from a failed one.
    bool cancel()
    {
        m_window.cancelled = true;
        return false;
    }
    bool takePage(PageTextWriter& writer);
    bool paintSheet(QPainter& painter, const SheetSetup& setup, PageTextWriter* textWriter);
    bool flattenSheet(QPainter& painter, const SheetSetup& setup, const render::PaintOptions& paintOptions,
        QPainterPath& clip);
    QList<QRect> transparentAreas(
        const SheetSetup& setup, const render::PaintOptions& paintOptions, const QPainterPath& clip);
    void paintMarks(QPainter& painter, const SheetSetup& setup);

    const WindowPaintingSetUp& m_setUp;
    const PdfExportOptions& m_options;
    PaintedWindow& m_window;
    std::unique_ptr<ExportResolver> m_resolver;
    bool m_contentInFile = false; ///< the writer's content could not be taken
    qint64 m_lastPageSize = 0; ///< the bytes of the last page taken, what the next one likely needs
};

// Needs `first` < `end`: the text writer exists only once the first page has begun, and the last
// page is taken through it after the loop. `file` is set only at the very end, so a run that stops
// early leaves it empty even when some pages were already taken.
bool WindowPainter::paint(size_t first, size_t end)
{
    // The writer compresses each page it writes through two buffers of 10 MB: mapped afresh for
    // every page, they cost more than its text.
    const core::LargeBlocksKept writerBuffers;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // The finisher writes the final version; X-1a is painted without the features of later versions.
        writer.setPdfVersion(
            m_options.isPdfX1a() ? QPagedPaintDevice::PdfVersion_1_4 : QPagedPaintDevice::PdfVersion_1_6);
        // The content rewriter decodes markers from colour operators with four numbers, so the
        // writer has to put colours out as CMYK; three numbers would be read as an RGB colour.
        writer.setColorModel(QPdfWriter::ColorModel::CMYK);
        writer.setResolution(int(qv::core::kPointsPerInch)); // one unit is one point
        writer.setCreator(pdfProducer());
        QPainter painter;
        std::optional<PageTextWriter> textWriter;
        // Locals are destroyed in reverse order, so an early return without this would destroy the
        // text writer while the painter is still active.
        const auto stop = [&painter](bool going) {
            if (painter.isActive())
                painter.end();
            return going;
        };
        for (size_t k = first; k < end; ++k) {
            const SheetSetup& setup = m_setUp.sheets->at(k);
            if (isCancelled())
                return stop(cancel());
            // Set before `begin` or `newPage`, since the layout counts for the page opened next.
            // ExactMatch keeps the size from snapping to a near standard format, and Portrait
            // leaves width and height as given, so an 842 x 595 page stays wide.
            writer.setPageLayout(
                QPageLayout(QPageSize(setup.media, QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
            if (k == first) {
                if (!painter.begin(&writer))
                    return fail(QStringLiteral("The PDF writer could not be started."));
                textWriter.emplace(painter);
            } else {
                // The finished page has to be taken before `newPage` makes the writer put it into
                // the file.
                if (!takePage(*textWriter))
                    return stop(false);
                writer.newPage();
            }
            // Room for the next page is guessed from the last one: after a page of 800,000 bytes,
            // 900,000 are asked for. For the first page the guess is 0.
            if (!m_contentInFile)
                useAppendingPageBuffer(painter, m_lastPageSize + m_lastPageSize / kPageRoomMargin);
            if (!paintSheet(painter, setup, &*textWriter))
                return stop(false);
        }
        // No `newPage` follows the last sheet, so its page is taken here, before `end` writes it
        // out.
        if (!takePage(*textWriter))
            return stop(false);
        m_window.faces = textWriter->faces();
        painter.end();
        if (textWriter->lostText())
            return fail(QStringLiteral("Internal error: text was lost from a painted page."));
    }
    m_window.file = buffer.data();
    // The failed attempt on the first page left one entry behind; an empty list is what tells the
    // reader that the content is in the file.
    if (m_contentInFile)
        m_window.pages.clear();
    return true;
}

bool WindowPainter::takePage(PageTextWriter& writer)
{
    // Every page is taken or none: once the first is left in the writer, so are the others.
    if (m_contentInFile)
        return true;
    // The entry is added before the attempt, so the list's size tells which page failed. With size
    // 1 it was the first, and all content stays in the writer; with size 2 or more, earlier pages
    // are already out of the file and the mix cannot be used.
    if (writer.takePage(&m_window.pages.emplace_back())) {
        m_lastPageSize = m_window.pages.back().bytes.size();
        return true;
    }
    if (m_window.pages.size() > 1)
        return fail(QStringLiteral("Internal error: a painted page cannot be taken from the PDF writer."));
    m_contentInFile = true;
    return true;
}

bool WindowPainter::paintSheet(QPainter& painter, const SheetSetup& setup, PageTextWriter* textWriter)
{
    // One painter serves all pages and keeps its state across `newPage`, so whatever the previous
    // sheet left is reset here.
    painter.resetTransform();
    painter.setClipping(false);
    painter.setOpacity(1);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath clip;
    clip.addRect(setup.outerBox);

    render::PaintOptions options;
    options.displayPerformance = 2;
    options.resolver = m_resolver.get();
    options.imageCache = m_setUp.imageCache;
    options.waitForImages = true;
    options.output = true;
    options.vectorOutput = true;
    // Pixels per point: a shadow resolution of 300 ppi gives 300 / 72, about 4.17.
    options.effectsResolution = rasterEffectsScale(m_options.shadowResolution / qv::core::kPointsPerInch);
    options.paintPaper = false;
    // The painted area taken back from page to spread coordinates, which is what the page painter
    // works in.
    options.visibleRect = setup.toMedia.inverted().mapRect(setup.outerBox);
    options.cancel = m_setUp.cancel;
    if (textWriter) {
        options.clusterTexts = [textWriter](const QRawFont& font, const QList<quint32>& glyphs, const QStringList& texts) {
            textWriter->noteClusterTexts(font, glyphs, texts);
        };
    }

    // PDF/X-1a: transparent areas become CMYK rasters, and the vector content is clipped around them
    // through a device that leaves every transparent drawing out.
    if (m_options.isPdfX1a() && !flattenSheet(painter, setup, options, clip))
        return false;
    PaintDevice::Settings settings;
    settings.mode = PaintDevice::Pdf;
    settings.flatten = m_options.isPdfX1a();
    settings.transform = setup.toMedia;
    settings.clip = clip;
    settings.size = setup.media;
    // A target of 1200 is held to 600 and one of 20 raised to 72.
    settings.resolution = std::clamp(m_options.colorImages.target, kMinImageResolution, kMaxImageResolution);
    settings.textWriter = textWriter;
    render::PaintResult painted;
    {
        PaintDevice device(&painter, m_window.state.get(), settings);
        QPainter devicePainter(&device);
        render::SpreadRef spread;
        spread.spread = setup.sheet.spread;
        painted = render::paintPage(devicePainter, m_setUp.document, m_setUp.layout, spread, options);
    }
    if (painted.cancelled || isCancelled())
        return cancel();
    m_window.imagesFailed += painted.imagesFailed;
    m_window.textsPending += painted.textsPending;
    if (m_options.marks.anyEnabled())
        paintMarks(painter, setup);
    return true;
}

// Runs the whole page painting through a device that has no painter and only collects where
// transparency occurs. The rectangles returned are in whole points and do not overlap. A cancelled
// pass may return too few, so the caller checks for that first.
QList<QRect> WindowPainter::transparentAreas(
    const SheetSetup& setup, const render::PaintOptions& paintOptions, const QPainterPath& clip)
{
    PaintDevice::Settings settings;
    settings.mode = PaintDevice::Analyze;
    settings.transform = setup.toMedia;
    settings.clip = clip;
    settings.size = setup.media;
    render::PaintOptions options = paintOptions;
    options.progress = {};
    // This pass puts no text on the page, so its texts must not be noted in the text writer.
    options.clusterTexts = {};
    QList<QRectF> areas;
    {
        PaintDevice device(nullptr, m_window.state.get(), settings);
        QPainter painter(&device);
        render::SpreadRef spread;
        spread.spread = setup.sheet.spread;
        render::paintPage(painter, m_setUp.document, m_setUp.layout, spread, options);
        painter.end();
        areas = device.transparencyAreas();
    }
    // The region merges overlapping areas, each grown outward to whole points: an edge from 10.2
    // to 20.7 becomes 10 to 21. An irregular union splits into several rectangles, and it is these
    // that are counted against the limit.
    QRegion region;
    for (const QRectF& area : areas)
        region += area.toAlignedRect();
    region &= setup.outerBox.toAlignedRect();
    QList<QRect> rects(region.begin(), region.end());
    if (rects.size() > kMaxFlattenedAreas)
        rects = { region.boundingRect() };
    return rects;
}

// Paints the rasters straight onto the page and then cuts their areas out of `clip`, which the
// caller uses for the vector content painted over them. Without transparency `clip` stays as it
// was.
bool WindowPainter::flattenSheet(
    QPainter& painter, const SheetSetup& setup, const render::PaintOptions& paintOptions, QPainterPath& clip)
{
    const QPainterPath outer = clip;
    const QList<QRect> rects = transparentAreas(setup, paintOptions, outer);
    if (isCancelled())
        return cancel();
    const double resolution
        = std::clamp(m_options.flattenResolution, kMinRasterResolution, kMaxFlattenResolution);
    for (const QRect& rect : rects) {
        // A rectangle of 200 x 50 becomes 202 x 52, then is cut back to the painted area, which
        // whole-point rounding and the overlap may have passed.
        const QRectF area
            = QRectF(rect).adjusted(-kFlattenOverlap, -kFlattenOverlap, kFlattenOverlap, kFlattenOverlap)
            & setup.outerBox;
        if (area.isEmpty())
            continue;
        double scale = resolution / qv::core::kPointsPerInch;
        // An area of 2000 x 1500 points at 400 ppi would take about 93 million pixels; the scale
        // then drops from 5.56 to 5.16, about 372 ppi.
        if (area.width() * area.height() * scale * scale > kMaxFlattenedPixels) {
            scale = std::sqrt(kMaxFlattenedPixels / (area.width() * area.height()));
            m_window.flattenedLower = true;
        }
        const int width = std::max(1, int(std::ceil(area.width() * scale)));
        const int height = std::max(1, int(std::ceil(area.height() * scale)));
        // Scaled by the rounded pixel counts rather than by `scale`, so the raster fills the area
        // exactly: 100.5 points at 300 ppi are 418.75 pixels, rounded up to 419. The left
        // transform applies first, here and in `request.transform`: spread to page, then page to
        // pixels.
        const QTransform toRaster = QTransform::fromTranslate(-area.x(), -area.y())
            * QTransform::fromScale(width / area.width(), height / area.height());
        CmykAreaRequest request;
        request.document = m_setUp.document;
        request.layout = m_setUp.layout;
        request.spread = setup.sheet.spread;
        request.size = QSize(width, height);
        request.transform = setup.toMedia * toRaster;
        request.clip = toRaster.map(outer);
        request.options = paintOptions;
        request.options.progress = {};
        request.options.clusterTexts = {};
        const QByteArray pixels = renderCmykArea(request, m_window.state.get(), &m_window.transparentSpots, nullptr);
        if (isCancelled())
            return cancel();
        if (pixels.isEmpty())
            return fail(QStringLiteral("Not enough memory to flatten transparency at %1 ppi.")
                            .arg(QLocale::c().toString(resolution, 'g', QLocale::FloatingPointShortest)));
        ExportState& state = *m_window.state;
        // The pixels go into the state's tables; the page gets only a marker shape naming the
        // placement, which the content rewriter replaces with the image.
        const int placement = state.addPlacement(state.addCmykImage(width, height, pixels), 0);
        painter.save();
        painter.setClipPath(outer);
        paintMarker(&painter, area, placement, imageMarker);
        painter.restore();
    }
    if (!rects.isEmpty()) {
        QPainterPath flattened;
        // The rectangles are cut out without their overlap, so each raster reaches under the edge
        // of the vector content by up to a point.
        for (const QRect& rect : rects)
            flattened.addRect(rect);
        clip = outer.subtracted(flattened);
    }
    return true;
}

// Drawn in page points and without the sheet's clip, since marks may lie outside the painted area.
void WindowPainter::paintMarks(QPainter& painter, const SheetSetup& setup)
{
    painter.save();
    painter.setClipping(false);
    painter.resetTransform();
    ExportState& state = *m_window.state;
    // Mark colours go through the colour table like the page's own, as markers the rewriter
    // resolves; a colour that gets no index yields an invalid QColor.
    const MarkColorFunction color = [&state](const core::ColorValue& value) {
        const int index = state.colorIndexOf(value, false);
        return index < 0 ? QColor() : markerColor(colorMarker, index, 1);
    };
    const PrinterMarkTexts texts { m_setUp.markName, setup.sheet.label,
        QLocale::c().toString(m_setUp.time, QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("Composite") };
    paintPrinterMarks(&painter, m_options.marks, setup.trimBox, setup.bleedBox, texts, color);
    painter.restore();
}

} // namespace

PaintedWindow paintWindow(const WindowPaintingSetUp& setUp, size_t first, size_t end)
{
    PaintedWindow window;
    // The result of `paint` can be dropped because the window carries the outcome. The painter is
    // a temporary, so its resolver is gone before the window and its state are handed over.
    WindowPainter(setUp, window).paint(first, end);
    return window;
}

} // namespace qv::io::pdf

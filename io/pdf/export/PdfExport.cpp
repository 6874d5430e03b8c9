#include "io/pdf/export/PdfExport.h"

#include "io/files/AtomicWrite.h"
#include "io/output/sheets/PageRange.h"
#include "io/pdf/check/PdfSelfCheck.h"
#include "io/pdf/export/CmykArea.h"
#include "io/pdf/export/ExportPrechecks.h"
#include "io/pdf/export/SheetSetup.h"
#include "io/pdf/finish/FinishInput.h"
#include "io/pdf/objects/FreedMemory.h"
#include "io/pdf/paint/FontEmbedding.h"
#include "io/pdf/paint/GlyphNumbering.h"
#include "io/pdf/paint/Markers.h"
#include "io/pdf/paint/PaintDevice.h"
#include "io/pdf/paint/PaintedContent.h"
#include "io/pdf/state/ExportResolver.h"
#include "io/pdf/state/ExportState.h"
#include "model/snapshot/DocumentData.h"
#include "render/ImageCache.h"
#include "render/page/PagePainter.h"
#include "text/fonts/FontRegistry.h"
#include "text/query/StoryQueries.h"
#include "text/results/LayoutSnapshot.h"

#include <QBuffer>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegion>

#include <algorithm>
#include <optional>

namespace qv::io {

namespace {

constexpr double kPaintShare = 0.9; // of the progress bar; the rest is finishing and checking
constexpr double kMinImageResolution = 72; // pixels per inch of textured fills
constexpr double kMaxImageResolution = 600;
constexpr int kMaxFlattenedAreas = 16; // more separate areas on a sheet are rasterised as one
constexpr double kMaxFlattenedPixels = 80000000; // about 320 MB for one 32-bit raster pass
constexpr double kFlattenOverlap = 1; // points a raster reaches past the vector clip, so no gap shows
constexpr qint64 kPageRoomMargin = 8; // a page's buffer has an eighth more room than the last page took
/// Sheets painted onto one PDF writer, each window's pages numbered in page order once painted: the
/// windows, and not the threads that paint them, decide every byte of the file.
constexpr size_t kWindowSheets = 8;

/// A number in its shortest decimal form ("300", "150.5").
QString shortestDecimal(double v)
{
    return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest);
}

/// One export from a snapshot to the finished bytes.
class ExportRun
{
public:
    ExportRun(const std::shared_ptr<const model::DocumentData>& document, const text::LayoutSnapshot& layout,
        const color::ColorEngine& engine, std::shared_ptr<render::ImageSource> imageSource,
        const PdfExportOptions& options, const PdfExportProgress& progress, const std::atomic<bool>* cancel)
        : m_document(document)
        , m_layout(layout)
        , m_engine(engine)
        , m_imageSource(std::move(imageSource))
        , m_options(options)
        , m_progress(progress)
        , m_cancel(cancel)
    { }

    PdfExportResult run(QByteArray* out);

private:
    PdfExportResult fail(const QString& message)
    {
        m_result.ok = false;
        m_result.message = message;
        return m_result;
    }
    PdfExportResult cancelledResult()
    {
        m_result.ok = false;
        m_result.cancelled = true;
        m_result.message.clear();
        return m_result;
    }
    bool isCancelled() const { return m_cancel && m_cancel->load(); }
    /// The composed text for the page painter, or null when there is none.
    const text::LayoutSnapshot* layout() const { return m_layout.isNull() ? nullptr : &m_layout; }
    void report(double fraction, const QString& text) const
    {
        if (m_progress)
            m_progress(std::clamp(fraction, 0.0, 1.0), text);
    }

    std::optional<PdfExportResult> prepare();
    std::optional<PdfExportResult> paintSheets();
    std::optional<PdfExportResult> paintWindow(size_t first, size_t end);
    std::optional<PdfExportResult> paintSheet(QPainter& painter, size_t k, pdf::PageTextWriter* textWriter);
    std::optional<PdfExportResult> takePageContent(pdf::PageTextWriter& writer, pdf::TakenContent* content);
    std::optional<PdfExportResult> numberAndFinish(std::vector<pdf::TakenContent>& pages, pdf::TextFaces& faces);
    std::optional<PdfExportResult> writeFonts();
    std::optional<PdfExportResult> flattenSheet(QPainter& painter, const SheetSetup& setup,
        const render::PaintOptions& paintOptions, QPainterPath& clip);
    QList<QRect> transparentAreas(
        const SheetSetup& setup, const render::PaintOptions& paintOptions, const QPainterPath& clip);
    void paintMarks(QPainter& painter, const SheetSetup& setup);
    void addPaintingWarnings();
    pdf::FinishInput finishInput();

    const std::shared_ptr<const model::DocumentData>& m_document;
    const text::LayoutSnapshot& m_layout;
    const color::ColorEngine& m_engine;
    std::shared_ptr<render::ImageSource> m_imageSource;
    const PdfExportOptions& m_options;
    const PdfExportProgress& m_progress;
    const std::atomic<bool>* m_cancel;
    PdfExportResult m_result;

    std::vector<SheetSetup> m_sheets;
    color::Profile m_outputProfile;
    std::optional<color::ColorEngine> m_outputEngine;
    std::unique_ptr<pdf::ExportState> m_state;
    std::unique_ptr<pdf::ExportResolver> m_resolver;
    std::unique_ptr<render::ImageCache> m_imageCache;
    QDateTime m_time;
    QString m_infoTitle;
    QString m_markName;
    int m_imagesFailed = 0;
    int m_textsPending = 0;
    bool m_flattenedLower = false; ///< an area was flattened below the flattening resolution
    QSet<QString> m_transparentSpots; ///< spot colours converted to process inside flattened areas
    /// Each painted page's content as taken from the writer before it compressed the page, finished
    /// while the next pages are painted; none when it could not be taken (then it is all in the
    /// painted file).
    pdf::PaintedPages m_paintedPages;
    std::shared_ptr<const pdf::ContentTables> m_contentTables; ///< as far as the pages handed over name
    bool m_contentLeftInWriter = false; ///< the writer's content could not be taken
    qint64 m_lastPageSize = 0; ///< the bytes of the last page taken, what the next one likely needs
    std::vector<QByteArray> m_paintedFiles; ///< one for each window, in page order
    pdf::GlyphNumbering m_numbering; ///< the fonts of the text the export writes itself
    pdf::ExportFonts m_exportFonts;
};

PdfExportResult ExportRun::run(QByteArray* out)
{
    if (auto failed = prepare())
        return *failed;
    if (auto stopped = paintSheets())
        return *stopped;
    if (isCancelled())
        return cancelledResult();
    if (auto failed = writeFonts())
        return *failed;

    report(0.92, QStringLiteral("Writing"));
    addPaintingWarnings();
    // Each phase starts from the memory the one before freed handed back, so what the pool threads
    // freed while finishing pages, and then the finisher's document and the painted file, do not
    // stay resident under the peaks of the finish and of the self-check.
    pdf::returnFreedMemory();
    QString error;
    const QByteArray finished = pdf::finishPdf(m_paintedFiles, finishInput(), &error, &m_result.warnings);
    m_paintedFiles.clear();
    pdf::returnFreedMemory();
    if (finished.isEmpty())
        return fail(error);
    if (isCancelled())
        return cancelledResult();

    report(0.97, QStringLiteral("Checking"));
    const PdfCheckResult check = checkPdf(finished, m_options.standard);
    if (!check.issues.isEmpty()) {
        const QString heading = m_options.standard != PdfStandard::None
            ? QStringLiteral("The file would not conform to %1 and was not written:")
                  .arg(pdfStandardName(int(m_options.standard)))
            : QStringLiteral("The PDF failed its self-check and was not written:");
        return fail(heading + QStringLiteral("\n- ") + check.issues.join(QStringLiteral("\n- ")));
    }
    if (check.pageCount != int(m_sheets.size()))
        return fail(QStringLiteral("The PDF has %1 pages instead of %2 and was not written.")
                        .arg(check.pageCount)
                        .arg(qsizetype(m_sheets.size())));
    m_result.ok = true;
    m_result.pages = int(m_sheets.size());
    m_result.bytes = finished.size();
    if (out)
        *out = finished;
    report(1.0, QString());
    return m_result;
}

std::optional<PdfExportResult> ExportRun::prepare()
{
    if (!m_document)
        return fail(QStringLiteral("There is no document to export."));
    const model::DocumentData& document = *m_document;
    QList<int> pages;
    QString rangeError;
    if (!parsePageRange(document, m_options.pageRange, &pages, &rangeError))
        return fail(rangeError);
    const QList<OutputSheet> sheets = collectOutputItems(document, pages, m_options.spreads);
    if (sheets.isEmpty())
        return fail(QStringLiteral("There are no pages to export."));

    QString profileError;
    m_outputProfile = resolveOutputProfile(m_options, m_engine, &profileError);
    const bool standard = m_options.standard != PdfStandard::None;
    if (m_outputProfile.isNull()) {
        if (standard)
            return fail(profileError);
        if (m_options.effectiveConversion() != ColorConversion::None)
            m_result.warnings.append(
                QStringLiteral("%1 Colors were converted to CMYK with approximate formulas.")
                    .arg(profileError));
    }
    color::ColorEngine::Settings settings = m_engine.settings();
    settings.cmyk = m_outputProfile;
    m_outputEngine.emplace(settings);
    if (standard && !m_outputEngine->hasCmykProfile())
        return fail(QStringLiteral("The CMYK profile \"%1\" cannot be used: %2")
                        .arg(m_outputProfile.description(), m_outputEngine->cmykMessage()));
    if (m_options.isPdfX1a() && m_options.conversion == ColorConversion::None)
        m_result.warnings.append(
            QStringLiteral("%1 has no RGB or Lab colors: they were converted to the output intent profile.")
                .arg(pdfStandardName(int(m_options.standard))));

    m_state = std::make_unique<pdf::ExportState>(m_options, m_engine, *m_outputEngine);
    m_resolver = std::make_unique<pdf::ExportResolver>(*m_state);
    if (m_imageSource)
        m_imageCache = std::make_unique<render::ImageCache>(m_imageSource);
    else
        m_result.warnings.append(
            QStringLiteral("No image source was given: placed images are missing from the PDF."));

    for (const OutputSheet& sheet : sheets) {
        SheetSetup setup;
        if (!makeSheetSetup(document, sheet, m_options, &setup))
            return fail(QStringLiteral("A page has no area."));
        m_sheets.push_back(setup);
    }
    const QDateTime now
        = m_options.creationTime.isValid() ? m_options.creationTime : QDateTime::currentDateTime();
    m_time = now.addMSecs(-now.time().msec());
    m_infoTitle = m_options.title.isEmpty() ? document.settings.title : m_options.title;
    m_markName = !m_options.documentName.isEmpty() ? m_options.documentName
        : !m_infoTitle.isEmpty()                   ? m_infoTitle
                                                   : QStringLiteral("Untitled");
    return std::nullopt;
}

std::optional<PdfExportResult> ExportRun::paintSheets()
{
    for (size_t first = 0; first < m_sheets.size(); first += kWindowSheets) {
        if (auto stopped = paintWindow(first, std::min(first + kWindowSheets, m_sheets.size())))
            return stopped;
    }
    return std::nullopt;
}

std::optional<PdfExportResult> ExportRun::paintWindow(size_t first, size_t end)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    std::vector<pdf::TakenContent> pages;
    std::shared_ptr<pdf::TextFaces> faces;
    {
        QPdfWriter writer(&buffer);
        // The finisher writes the final version; X-1a is painted without the features of later versions.
        writer.setPdfVersion(
            m_options.isPdfX1a() ? QPagedPaintDevice::PdfVersion_1_4 : QPagedPaintDevice::PdfVersion_1_6);
        writer.setColorModel(QPdfWriter::ColorModel::CMYK);
        writer.setResolution(72); // one unit is one point
        writer.setCreator(pdfProducer());
        QPainter painter;
        std::optional<pdf::PageTextWriter> textWriter;
        const auto stop = [&](std::optional<PdfExportResult> result) {
            if (painter.isActive())
                painter.end();
            return result;
        };
        for (size_t k = first; k < end; ++k) {
            const SheetSetup& setup = m_sheets[k];
            if (isCancelled())
                return stop(cancelledResult());
            report(double(k) / double(m_sheets.size()) * kPaintShare, QStringLiteral("Page %1").arg(setup.sheet.label));
            writer.setPageLayout(
                QPageLayout(QPageSize(setup.media, QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
            if (k == first) {
                if (!painter.begin(&writer))
                    return fail(QStringLiteral("The PDF writer could not be started."));
                textWriter.emplace(painter);
            } else {
                if (auto failed = takePageContent(*textWriter, &pages.emplace_back()))
                    return stop(failed);
                writer.newPage();
            }
            if (!m_contentLeftInWriter)
                pdf::useAppendingPageBuffer(painter, m_lastPageSize + m_lastPageSize / kPageRoomMargin);
            if (auto stopped = paintSheet(painter, k, &*textWriter))
                return stop(stopped);
        }
        if (auto failed = takePageContent(*textWriter, &pages.emplace_back()))
            return stop(failed);
        faces = textWriter->faces();
        painter.end();
        if (textWriter->lostText())
            return fail(QStringLiteral("Internal error: text was lost from a painted page."));
    }
    m_paintedFiles.push_back(buffer.data());
    if (m_contentLeftInWriter)
        return std::nullopt;
    return numberAndFinish(pages, *faces);
}

std::optional<PdfExportResult> ExportRun::takePageContent(pdf::PageTextWriter& writer, pdf::TakenContent* content)
{
    // Every page is taken or none: once the first is left in the writer, so are the others.
    if (m_contentLeftInWriter)
        return std::nullopt;
    if (writer.takePage(content)) {
        m_lastPageSize = content->bytes.size();
        return std::nullopt;
    }
    if (!m_paintedFiles.empty() || m_paintedPages.count() > 0)
        return fail(QStringLiteral("Internal error: a painted page cannot be taken from the PDF writer."));
    m_contentLeftInWriter = true;
    return std::nullopt;
}

std::optional<PdfExportResult> ExportRun::numberAndFinish(std::vector<pdf::TakenContent>& pages, pdf::TextFaces& faces)
{
    // In page order: each glyph's code is the one a run painting page after page gives it.
    m_numbering.numberFaces(faces);
    for (pdf::TakenContent& page : pages) {
        if (!m_numbering.numberGlyphs(page))
            return fail(QStringLiteral("A font shows more glyphs than a PDF font can hold."));
    }
    m_contentTables = pdf::contentTables(*m_state, m_contentTables);
    for (pdf::TakenContent& page : pages)
        m_paintedPages.add(std::move(page), m_contentTables);
    return std::nullopt;
}

std::optional<PdfExportResult> ExportRun::writeFonts()
{
    const std::vector<pdf::GlyphNumbering::Face>& faces = m_numbering.faces();
    if (faces.empty())
        return std::nullopt;
    QString error;
    m_exportFonts.file = pdf::writeExportFonts(m_numbering, &m_exportFonts.objects, &error);
    if (m_exportFonts.file.isEmpty())
        return fail(error);
    for (const pdf::GlyphNumbering::Face& face : faces) {
        m_exportFonts.widths.push_back(face.widths);
        std::map<quint16, QString>& texts = m_exportFonts.texts.emplace_back();
        for (const auto& [glyph, text] : face.clusterTexts) {
            if (glyph < face.codes.size() && face.codes[glyph] > 0)
                texts.emplace(quint16(face.codes[glyph] - 1), text);
        }
    }
    return std::nullopt;
}

std::optional<PdfExportResult> ExportRun::paintSheet(QPainter& painter, size_t k, pdf::PageTextWriter* textWriter)
{
    const SheetSetup& setup = m_sheets[k];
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
    options.imageCache = m_imageCache.get();
    options.waitForImages = true;
    options.output = true;
    options.vectorOutput = true;
    options.effectsResolution = rasterEffectsScale(m_options.shadowResolution / 72);
    options.paintPaper = false;
    options.visibleRect = setup.toMedia.inverted().mapRect(setup.outerBox);
    options.cancel = m_cancel;
    if (textWriter) {
        options.clusterTexts = [textWriter](const QRawFont& font, const QList<quint32>& glyphs, const QStringList& texts) {
            textWriter->noteClusterTexts(font, glyphs, texts);
        };
    }
    const double sheets = double(m_sheets.size());
    const QString pageText = QStringLiteral("Page %1").arg(setup.sheet.label);
    options.progress = [&](int done, int total) {
        if (total > 0)
            report((double(k) + double(done) / total) / sheets * kPaintShare, pageText);
    };

    // PDF/X-1a: transparent areas become CMYK rasters, and the vector content is clipped around them
    // through a device that leaves every transparent drawing out.
    if (m_options.isPdfX1a()) {
        if (auto stopped = flattenSheet(painter, setup, options, clip))
            return stopped;
    }
    pdf::PaintDevice::Settings settings;
    settings.mode = pdf::PaintDevice::Pdf;
    settings.flatten = m_options.isPdfX1a();
    settings.transform = setup.toMedia;
    settings.clip = clip;
    settings.size = setup.media;
    settings.resolution = std::clamp(m_options.colorImages.target, kMinImageResolution, kMaxImageResolution);
    settings.textWriter = textWriter;
    render::PaintResult painted;
    {
        pdf::PaintDevice device(&painter, m_state.get(), settings);
        QPainter devicePainter(&device);
        render::SpreadRef spread;
        spread.spread = setup.sheet.spread;
        painted = render::paintPage(devicePainter, m_document, layout(), spread, options);
    }
    if (painted.cancelled || isCancelled())
        return cancelledResult();
    m_imagesFailed += painted.imagesFailed;
    m_textsPending += painted.textsPending;
    if (m_options.marks.anyEnabled())
        paintMarks(painter, setup);
    return std::nullopt;
}

QList<QRect> ExportRun::transparentAreas(
    const SheetSetup& setup, const render::PaintOptions& paintOptions, const QPainterPath& clip)
{
    pdf::PaintDevice::Settings settings;
    settings.mode = pdf::PaintDevice::Analyze;
    settings.transform = setup.toMedia;
    settings.clip = clip;
    settings.size = setup.media;
    render::PaintOptions options = paintOptions;
    options.progress = {};
    QList<QRectF> areas;
    {
        pdf::PaintDevice device(nullptr, m_state.get(), settings);
        QPainter painter(&device);
        render::SpreadRef spread;
        spread.spread = setup.sheet.spread;
        render::paintPage(painter, m_document, layout(), spread, options);
        painter.end();
        areas = device.transparencyAreas();
    }
    QRegion region;
    for (const QRectF& area : areas)
        region += area.toAlignedRect();
    region &= setup.outerBox.toAlignedRect();
    QList<QRect> rects(region.begin(), region.end());
    if (rects.size() > kMaxFlattenedAreas)
        rects = { region.boundingRect() };
    return rects;
}

std::optional<PdfExportResult> ExportRun::flattenSheet(
    QPainter& painter, const SheetSetup& setup, const render::PaintOptions& paintOptions, QPainterPath& clip)
{
    const QPainterPath outer = clip;
    const QList<QRect> rects = transparentAreas(setup, paintOptions, outer);
    if (isCancelled())
        return cancelledResult();
    const double resolution
        = std::clamp(m_options.flattenResolution, kMinRasterResolution, kMaxFlattenResolution);
    for (const QRect& rect : rects) {
        const QRectF area
            = QRectF(rect).adjusted(-kFlattenOverlap, -kFlattenOverlap, kFlattenOverlap, kFlattenOverlap)
            & setup.outerBox;
        if (area.isEmpty())
            continue;
        double scale = resolution / 72;
        if (area.width() * area.height() * scale * scale > kMaxFlattenedPixels) {
            scale = std::sqrt(kMaxFlattenedPixels / (area.width() * area.height()));
            m_flattenedLower = true;
        }
        const int width = std::max(1, int(std::ceil(area.width() * scale)));
        const int height = std::max(1, int(std::ceil(area.height() * scale)));
        const QTransform toRaster = QTransform::fromTranslate(-area.x(), -area.y())
            * QTransform::fromScale(width / area.width(), height / area.height());
        CmykAreaRequest request;
        request.document = m_document;
        request.layout = layout();
        request.spread = setup.sheet.spread;
        request.size = QSize(width, height);
        request.transform = setup.toMedia * toRaster;
        request.clip = toRaster.map(outer);
        request.options = paintOptions;
        request.options.progress = {};
        const QByteArray pixels = renderCmykArea(request, m_state.get(), &m_transparentSpots, nullptr);
        if (isCancelled())
            return cancelledResult();
        if (pixels.isEmpty())
            return fail(QStringLiteral("Not enough memory to flatten transparency at %1 ppi.")
                            .arg(shortestDecimal(resolution)));
        const int placement = m_state->addPlacement(m_state->addCmykImage(width, height, pixels), 0);
        painter.save();
        painter.setClipPath(outer);
        pdf::paintMarker(&painter, area, placement, pdf::imageMarker);
        painter.restore();
    }
    if (!rects.isEmpty()) {
        QPainterPath flattened;
        for (const QRect& rect : rects)
            flattened.addRect(rect);
        clip = outer.subtracted(flattened);
    }
    return std::nullopt;
}

void ExportRun::paintMarks(QPainter& painter, const SheetSetup& setup)
{
    painter.save();
    painter.setClipping(false);
    painter.resetTransform();
    pdf::ExportState& state = *m_state;
    const MarkColorFunction color = [&state](const core::ColorValue& value) {
        const int index = state.colorIndexOf(value, false);
        return index < 0 ? QColor() : pdf::markerColor(pdf::colorMarker, index, 1);
    };
    const PrinterMarkTexts texts { m_markName, setup.sheet.label,
        QLocale::c().toString(m_time, QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("Composite") };
    paintPrinterMarks(&painter, m_options.marks, setup.trimBox, setup.bleedBox, texts, color);
    painter.restore();
}

void ExportRun::addPaintingWarnings()
{
    QStringList& warnings = m_result.warnings;
    if (m_imagesFailed > 0)
        warnings.append(QStringLiteral("%1 placed image(s) could not be loaded and are missing from the PDF.")
                            .arg(m_imagesFailed));
    if (m_textsPending > 0)
        warnings.append(QStringLiteral("%1 text frame(s) were not composed and are empty in the PDF.")
                            .arg(m_textsPending));
    if (m_flattenedLower)
        warnings.append(QStringLiteral(
            "A flattened area was too large for %1 ppi and was rendered at a lower resolution.")
                            .arg(shortestDecimal(m_options.flattenResolution)));
    if (!m_transparentSpots.isEmpty()) {
        QStringList spots(m_transparentSpots.begin(), m_transparentSpots.end());
        spots.sort(Qt::CaseSensitive);
        warnings.append(
            QStringLiteral("Spot color(s) %1 take part in transparency, which %2 does not have: inside the "
                           "flattened areas they were converted to process colors.")
                .arg(spots.join(QStringLiteral(", ")), pdfStandardName(int(m_options.standard))));
    }
    if (m_layout.isNull())
        return;
    for (const text::FaceKey& face : text::usedFonts(m_layout)) {
        if (pdf::embeddingForbidden(text::FontRegistry::instance().embeddingInfo(face)))
            warnings.append(
                QStringLiteral("The font %1 %2 does not allow embedding: its text is written as outlines.")
                    .arg(face.family, face.style));
    }
}

pdf::FinishInput ExportRun::finishInput()
{
    const model::DocumentData& document = *m_document;
    pdf::FinishInput input;
    input.standard = m_options.standard;
    input.pdfVersion = m_options.pdfVersionText();
    for (const SheetSetup& setup : m_sheets)
        input.pageBoxes.push_back({ setup.media, setup.trimBox, setup.bleedBox });
    input.exportState = m_state.get();
    if (m_options.standard != PdfStandard::None) {
        input.outputProfileData = m_outputProfile.data();
        input.outputConditionIdentifier = m_options.outputConditionIdentifier.isEmpty()
            ? QStringLiteral("Custom")
            : m_options.outputConditionIdentifier;
        input.outputCondition = !m_options.outputCondition.isEmpty() ? m_options.outputCondition
            : !m_outputProfile.description().isEmpty()               ? m_outputProfile.description()
                                                                     : QStringLiteral("CMYK");
        input.registryName = m_options.registryName;
    }
    input.title = m_infoTitle;
    input.author = m_options.author;
    input.subject = m_options.subject;
    input.keywords = m_options.keywords;
    input.creator = pdfProducer();
    input.producer = QStringLiteral("%1 (Qt %2)").arg(pdfProducer(), QString::fromLatin1(qVersion()));
    input.time = m_time;
    input.documentId = m_options.documentId.isNull() ? QUuid::createUuid() : m_options.documentId;
    input.instanceId = m_options.instanceId.isNull() ? QUuid::createUuid() : m_options.instanceId;
    input.pageLabels = pageLabelRanges(document, m_sheets);
    input.outlines = outlineEntries(document, m_layout, m_options, m_sheets);
    input.links = linkAreas(document, m_layout, m_options, m_sheets, &m_result.warnings);
    input.pageLayout = int(m_options.view.layout);
    input.openZoom = int(m_options.view.zoom);
    input.showBookmarksPanel = m_options.view.showBookmarksPanel;
    input.displayDocumentTitle = m_options.view.displayDocumentTitle;
    input.paintedPages = m_paintedPages.take();
    input.exportFonts = std::move(m_exportFonts);
    return input;
}

} // namespace

PdfExportResult exportPdfToBytes(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
    std::shared_ptr<render::ImageSource> imageSource, const PdfExportOptions& options, QByteArray* out,
    const PdfExportProgress& progress, const std::atomic<bool>* cancel)
{
    ExportRun run(document, layout, engine, std::move(imageSource), options, progress, cancel);
    return run.run(out);
}

PdfExportResult exportPdf(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
    std::shared_ptr<render::ImageSource> imageSource, const PdfExportOptions& options, const QString& path,
    const PdfExportProgress& progress, const std::atomic<bool>* cancel)
{
    QByteArray bytes;
    PdfExportResult result = exportPdfToBytes(
        document, layout, engine, std::move(imageSource), options, &bytes, progress, cancel);
    if (!result.ok)
        return result;
    if (cancel && cancel->load()) {
        result.ok = false;
        result.cancelled = true;
        return result;
    }
    QString reason;
    if (!writeFileAtomically(path, bytes, &reason, AtomicWriteOptions { .createFolder = false, .cancel = cancel })) {
        result.ok = false;
        // A cancel that came while the file was being written leaves the old file in place.
        if (cancel && cancel->load())
            result.cancelled = true;
        else
            result.message = QStringLiteral("%1 cannot be written: %2").arg(path, reason);
    }
    return result;
}

} // namespace qv::io

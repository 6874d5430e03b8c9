#include "io/pdf/export/PdfExport.h"

#include "core/FreedMemory.h"
#include "io/files/AtomicWrite.h"
#include "io/output/sheets/PageRange.h"
#include "io/pdf/check/PdfSelfCheck.h"
#include "io/pdf/export/CmykArea.h"
#include "io/pdf/export/ExportPrechecks.h"
#include "io/pdf/export/SheetSetup.h"
#include "io/pdf/export/WindowPainting_p.h"
#include "io/pdf/finish/FinishInput.h"
#include "io/pdf/objects/StreamSpill.h"
#include "io/pdf/paint/FontEmbedding.h"
#include "io/pdf/paint/GlyphNumbering.h"
#include "io/pdf/paint/Markers.h"
#include "io/pdf/paint/PaintDevice.h"
#include "io/pdf/paint/PaintedContent.h"
#include "io/pdf/pool/PagePool.h"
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
#include <future>
#include <optional>
#include <system_error>

namespace qv::io {

namespace {

constexpr double kPaintShare = 0.9; // of the progress bar; the rest is finishing and checking
/// Sheets painted onto one PDF writer with tables of their own, each window's pages numbered in page
/// order once painted: the windows, and not the threads that paint them, decide every byte of the
/// file. Enough sheets that starting a writer costs little beside them, few enough to spread a short
/// document over the threads.
constexpr size_t kWindowSheets = 8;
/// Threads that paint windows, the export's own included, however many cores there are: each keeps
/// a heap and font caches of its own while it paints, and two finish the pages they paint
/// (PaintedPages).
constexpr size_t kWindowPainters = 2;
/// Windows painted or being painted and not yet taken in, at most: two for each painter, so that one
/// goes on with its next window while those it painted wait for the other's to be taken in first.
/// What the export holds of painted pages (the 1 000-page book holds 1.3 MiB for each window in
/// flight).
constexpr size_t kWindowsInFlight = 2 * kWindowPainters;
/// Resident memory the painting may gain before what its windows freed is handed back: a few
/// windows' worth, where a return after every window cost a fifth of the painting on many cores.
constexpr long long kPaintedMemoryBeforeReturn = 8LL << 20;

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
        const PdfExportOptions& options, const PdfExportProgress& progress, const std::atomic<bool>* cancel,
        const QString& path = {})
        : m_document(document)
        , m_layout(layout)
        , m_engine(engine)
        , m_imageSource(std::move(imageSource))
        , m_options(options)
        , m_progress(progress)
        , m_cancel(cancel)
        , m_path(path)
    { }

    /// The export into memory (`out`, when not null) or into `file`, which it leaves uncommitted.
    PdfExportResult run(QByteArray* out, AtomicSaveFile* file = nullptr);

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
    std::optional<PdfExportResult> takeInWindow(pdf::PaintedWindow& window, size_t end);
    /// Keeps a window's painted file for the finish, in the file spill where it can.
    void keepPaintedFile(QByteArray file);
    /// Writes the file of the export's own fonts into m_exportFonts; the failure, empty when none.
    QString writeFonts();
    /// Starts writeFonts on a thread of its own, where the finish meanwhile reads the painted files;
    /// at once where no thread can be had.
    std::future<QString> writeFontsAside();
    void addPaintingWarnings();
    pdf::FinishInput finishInput();
    /// The finish into memory or into the save file, whose write failure it names, taking the fonts
    /// from `fonts` once it needs them; the bytes in memory (empty when they went to the file) and
    /// their size, or the failure.
    std::optional<PdfExportResult> finish(
        AtomicSaveFile* file, std::future<QString>& fonts, QByteArray* bytes, qint64* size);
    /// The self-check of the finished file, in memory or read back from the save file.
    std::optional<PdfExportResult> check(const AtomicSaveFile* file, const QByteArray& bytes, qint64 size);

    const std::shared_ptr<const model::DocumentData>& m_document;
    const text::LayoutSnapshot& m_layout;
    const color::ColorEngine& m_engine;
    std::shared_ptr<render::ImageSource> m_imageSource;
    const PdfExportOptions& m_options;
    const PdfExportProgress& m_progress;
    const std::atomic<bool>* m_cancel;
    QString m_path; ///< the file written, for its messages; empty for an export into memory
    PdfExportResult m_result;

    std::vector<SheetSetup> m_sheets;
    color::Profile m_outputProfile;
    std::optional<color::ColorEngine> m_outputEngine;
    std::unique_ptr<pdf::ExportState> m_state; ///< the export's tables, into which each window's go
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
    /// painted files).
    pdf::PaintedPages m_paintedPages { 0, pdf::StreamSpill::create() };
    bool m_contentInFiles = false; ///< the writers' content could not be taken
    std::vector<QByteArray> m_paintedFiles; ///< one for each window, in page order; empty when spilled
    /// Where the painted files wait until the finish reads them, one for each window.
    std::shared_ptr<pdf::StreamSpill> m_fileSpill = pdf::StreamSpill::create();
    std::vector<pdf::SpilledStream> m_spilledFiles; ///< by window: where its file waits, when it does
    std::vector<std::shared_ptr<const pdf::ContentTables>> m_paintedTables; ///< by window: what its content names
    std::vector<std::shared_ptr<const pdf::ContentTables>> m_groupTables; ///< by group
    pdf::GlyphNumbering m_numbering; ///< the fonts of the text the export writes itself
    pdf::ExportFonts m_exportFonts;
};

PdfExportResult ExportRun::run(QByteArray* out, AtomicSaveFile* file)
{
    // What the layout, or reading the document, freed is handed back first: the windows are painted
    // on the pool, whose threads allocate from heaps of their own and could not reuse it, so it
    // would stay resident under the export's whole peak.
    core::returnFreedMemory();
    if (auto failed = prepare())
        return *failed;
    if (auto stopped = paintSheets())
        return *stopped;
    if (isCancelled())
        return cancelledResult();
    std::future<QString> fonts = writeFontsAside();

    report(0.92, QStringLiteral("Writing"));
    addPaintingWarnings();
    // Each phase starts from the memory the one before freed handed back, so what the pool threads
    // freed while finishing pages, and then the finisher's document and the painted file, do not
    // stay resident under the peaks of the finish and of the self-check.
    core::returnFreedMemory();
    QByteArray finished;
    qint64 size = 0;
    if (auto failed = finish(file, fonts, &finished, &size))
        return *failed;
    if (isCancelled())
        return cancelledResult();

    report(0.97, QStringLiteral("Checking"));
    if (auto failed = check(file, finished, size))
        return *failed;
    m_result.ok = true;
    m_result.pages = int(m_sheets.size());
    m_result.bytes = size;
    if (out)
        *out = std::move(finished);
    report(1.0, QString());
    return m_result;
}

std::optional<PdfExportResult> ExportRun::finish(
    AtomicSaveFile* file, std::future<QString>& fonts, QByteArray* bytes, qint64* size)
{
    pdf::FinishInput input = finishInput();
    input.awaitExportFonts = [this, &fonts](pdf::ExportFonts& into, QString* error) {
        *error = fonts.get();
        into = std::move(m_exportFonts);
        return error->isEmpty();
    };
    QString error;
    bool finished = false;
    if (file) {
        // Each part of the file goes to disk as it is written: the finished file is never held whole.
        const pdf::FileSink sink = [file](const QByteArray& part) { return file->write(part); };
        finished = pdf::finishPdfTo(
            std::move(m_paintedFiles), std::move(input), sink, size, &error, &m_result.warnings);
        if (!finished && file->failed())
            file->commit(&error); // refused for the failed write, whose reason it names
        // To disk while the self-check reads the file back, rather than after it.
        if (finished)
            file->startFlush();
    } else {
        *bytes = pdf::finishPdf(std::move(m_paintedFiles), std::move(input), &error, &m_result.warnings);
        finished = !bytes->isEmpty();
        *size = bytes->size();
    }
    core::returnFreedMemory();
    if (finished)
        return std::nullopt;
    if (file && file->failed())
        return fail(QStringLiteral("%1 cannot be written: %2").arg(m_path, error));
    return fail(error);
}

std::optional<PdfExportResult> ExportRun::check(const AtomicSaveFile* file, const QByteArray& bytes, qint64 size)
{
    const PdfCheckResult check
        = file ? checkPdfFile(file->descriptor(), size, m_options.standard) : checkPdf(bytes, m_options.standard);
    core::returnFreedMemory(); // what the check read the file into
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
    return std::nullopt;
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
    pdf::WindowPaintingSetUp setUp;
    setUp.document = m_document;
    setUp.layout = layout();
    setUp.options = &m_options;
    setUp.documentEngine = &m_engine;
    setUp.outputEngine = &*m_outputEngine;
    setUp.registry = m_state->registry;
    setUp.imageCache = m_imageCache.get();
    setUp.sheets = &m_sheets;
    setUp.cancel = m_cancel;
    setUp.markName = m_markName;
    setUp.time = m_time;
    const size_t sheets = m_sheets.size();
    const size_t windows = (sheets + kWindowSheets - 1) / kWindowSheets;
    std::vector<pdf::PaintedWindow> painted(windows);
    std::optional<PdfExportResult> stopped;
    // Windows are painted side by side and taken in in page order: their tables, the codes of their
    // glyphs and their pages, finished on the pool while the next windows are painted.
    pdf::runInOrder(
        windows, kWindowsInFlight,
        [&](size_t w) {
            painted[w] = pdf::paintWindow(setUp, w * kWindowSheets, std::min(sheets, (w + 1) * kWindowSheets));
        },
        [&](size_t w) {
            stopped = takeInWindow(painted[w], std::min(sheets, (w + 1) * kWindowSheets));
            painted[w] = pdf::PaintedWindow();
            return !stopped;
        },
        kWindowPainters);
    return stopped;
}

std::optional<PdfExportResult> ExportRun::takeInWindow(pdf::PaintedWindow& window, size_t end)
{
    if (window.cancelled || isCancelled())
        return cancelledResult();
    if (!window.error.isEmpty())
        return fail(window.error);
    m_imagesFailed += window.imagesFailed;
    m_textsPending += window.textsPending;
    m_flattenedLower = m_flattenedLower || window.flattenedLower;
    m_transparentSpots.unite(window.transparentSpots);
    const std::shared_ptr<const pdf::ContentTables> tables = pdf::takeInTables(*m_state, *window.state);
    m_paintedTables.push_back(tables);
    m_groupTables.resize(m_state->groups.size(), tables);
    keepPaintedFile(std::move(window.file));
    // Every page is taken or none: all writers are alike.
    const bool inFile = window.pages.empty();
    if (m_paintedFiles.size() > 1 && inFile != m_contentInFiles)
        return fail(QStringLiteral("Internal error: a painted page cannot be taken from the PDF writer."));
    m_contentInFiles = inFile;
    if (!m_contentInFiles) {
        // In page order: each glyph's code is the one a run painting page after page gives it.
        if (window.faces)
            m_numbering.numberFaces(*window.faces);
        for (pdf::TakenContent& page : window.pages) {
            if (!m_numbering.numberGlyphs(page))
                return fail(QStringLiteral("A font shows more glyphs than a PDF font can hold."));
        }
        for (pdf::TakenContent& page : window.pages)
            m_paintedPages.add(std::move(page), tables);
    }
    // What painting a window frees lies between what the export keeps of it, where heaps that
    // keep freed memory (the desktop program's) do not hand it back: returned once it has piled up.
    core::returnFreedMemoryOnGrowth(kPaintedMemoryBeforeReturn);
    report(double(end) / double(m_sheets.size()) * kPaintShare,
        QStringLiteral("Page %1").arg(m_sheets[end - 1].sheet.label));
    return std::nullopt;
}

void ExportRun::keepPaintedFile(QByteArray file)
{
    // On disk until the finish reads it: held in memory, every window's file would stay under the
    // export's peak, between what the pool threads free while they paint.
    std::optional<pdf::SpilledStream> spilled;
    if (m_fileSpill)
        spilled = m_fileSpill->store(file);
    if (spilled) {
        m_paintedFiles.emplace_back();
        m_spilledFiles.push_back(*spilled);
        return;
    }
    file.squeeze();
    m_paintedFiles.push_back(std::move(file));
    m_spilledFiles.emplace_back();
}

QString ExportRun::writeFonts()
{
    const std::vector<pdf::GlyphNumbering::Face>& faces = m_numbering.faces();
    if (faces.empty())
        return {};
    QString error;
    m_exportFonts.file = pdf::writeExportFonts(m_numbering, &m_exportFonts.objects, &error);
    if (m_exportFonts.file.isEmpty())
        return error;
    for (const pdf::GlyphNumbering::Face& face : faces) {
        m_exportFonts.widths.push_back(face.widths);
        std::map<quint16, QString>& texts = m_exportFonts.texts.emplace_back();
        for (const auto& [glyph, text] : face.clusterTexts) {
            if (glyph < face.codes.size() && face.codes[glyph] > 0)
                texts.emplace(quint16(face.codes[glyph] - 1), text);
        }
    }
    return {};
}

std::future<QString> ExportRun::writeFontsAside()
{
    try {
        return std::async(std::launch::async, [this] { return writeFonts(); });
    } catch (const std::system_error&) {
        std::promise<QString> written;
        written.set_value(writeFonts());
        return written.get_future();
    }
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
    input.spilledPainted = std::move(m_spilledFiles);
    // The files now hold it alive alone: it goes once the finish has read the last of them.
    m_fileSpill.reset();
    input.paintedTables = m_paintedTables;
    input.groupTables = m_groupTables;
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
    PdfExportResult result;
    // Made first, so that a file that cannot be written is named before anything is painted; it has no
    // name until it is put in place, after the self-check read it back.
    AtomicSaveFile file;
    QString reason;
    if (!file.open(path, AtomicWriteOptions { .cancel = cancel }, &reason)) {
        result.message = QStringLiteral("%1 cannot be written: %2").arg(path, reason);
        return result;
    }
    ExportRun run(document, layout, engine, std::move(imageSource), options, progress, cancel, path);
    result = run.run(nullptr, &file);
    if (!result.ok)
        return result;
    if (!file.commit(&reason)) {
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

#include "io/output/raster/ImageExport.h"

#include "io/output/raster/ProfileEmbedding.h"
#include "io/output/raster/RasterSheet_p.h"
#include "io/output/raster/StagedFiles_p.h"
#include "io/output/sheets/PageRange.h"
#include "io/pdf/pool/PagePool.h"
#include "model/snapshot/DocumentData.h"
#include "render/paint/RasterBudget.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSet>

#include <algorithm>
#include <optional>

namespace qv::io {

namespace {

constexpr int kTiffLzwCompression = 1; // Qt's TIFF writer: 0 none, 1 LZW
/// Qt's PNG compression, 0 to 100 for zlib's levels 0 to 9 (a ninth of a hundred each): 30 is level 2.
/// Page images are mostly flat paper, which the fast levels pack as tightly as Qt's default does (a
/// book page at 150 ppi: 567 KB against 630 KB) in 60 % of the time; the files stay lossless.
constexpr int kPngCompression = 30;
/// Sheets rendered and encoded and not yet put in place, beyond one a thread, at most: what the
/// export holds of finished files.
constexpr size_t kSheetsAheadOfThreads = 1;
/// What the sheets being rendered and encoded hold at once, their page images and painting bands:
/// as many sheets are in flight as it holds (at least one), however many cores there are, so that the
/// command-line program stays under 150 MiB (nine pages of the 200-page book at 150 ppi: 132 MB at
/// eight, 158 MB at eleven on fifteen cores).
constexpr qint64 kSheetBytesInFlight = qint64(80) << 20;
constexpr int kIndexDigits = 3;
const QString kDefaultTemplate = QStringLiteral("<name>_<page>");

QByteArray writerFormat(RasterFormat format)
{
    switch (format) {
    case RasterFormat::Jpeg:
        return "jpeg";
    case RasterFormat::Tiff:
        return "tif";
    default:
        return "png";
    }
}

/// The page image as a file of the format, or nothing with the writer's reason in `error`. Taken by
/// value: the page the caller hands over loses its colour space in place rather than in a copy.
std::optional<QByteArray> encodePage(QImage page, const RasterExportOptions& options, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, writerFormat(options.format));
    if (options.format == RasterFormat::Jpeg)
        writer.setQuality(std::clamp(options.jpegQuality, 1, 100));
    if (options.format == RasterFormat::Tiff)
        writer.setCompression(kTiffLzwCompression);
    if (options.format == RasterFormat::Png)
        writer.setCompression(kPngCompression);
    // The profile is embedded afterwards; the writer must add no colour information of its own.
    page.setColorSpace(QColorSpace());
    if (!writer.write(page)) {
        *error = writer.errorString();
        return std::nullopt;
    }
    // CMYK JPEGs come out with only an Adobe header, which records no resolution.
    if (options.format == RasterFormat::Jpeg)
        ensureJfifDensity(bytes, options.resolution);
    return bytes;
}

/// One export call from the options to the files in place.
class ImageExportRun
{
public:
    ImageExportRun(const std::shared_ptr<const model::DocumentData>& document,
        const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
        std::shared_ptr<render::ImageSource> images, const RasterExportOptions& options,
        const QString& folder, const OutputRunControl& control)
        : m_document(document)
        , m_layout(layout)
        , m_engine(engine)
        , m_images(std::move(images))
        , m_options(options)
        , m_folder(folder)
        , m_control(control)
    { }

    RasterExportResult run();

private:
    RasterExportResult fail(const QString& message)
    {
        m_result.ok = false;
        m_result.error = message;
        m_result.files.clear();
        return m_result;
    }
    RasterExportResult cancelled()
    {
        RasterExportResult result;
        result.cancelled = true;
        return result;
    }

    /// One sheet rendered and encoded, on any thread.
    struct EncodedSheet
    {
        QByteArray bytes; ///< the file; empty when rendering failed or was cancelled
        QString error; ///< why it failed; empty when it did not
        bool profileFailed = false; ///< the colour profile could not be embedded
        int missingImages = 0;
        QSet<QString> spotsToProcess;
    };

    static EncodedSheet encodeSheet(const RasterRenderSetUp& setUp, const OutputSheet& sheet,
        const QString& path, const std::atomic<bool>* cancel);
    std::optional<RasterExportResult> stageSheet(
        EncodedSheet& encoded, StagedFiles& staged, const QString& path, const QString& name);
    void addPreRenderWarnings(const RasterRenderSetUp& setUp);
    void addPostWriteWarnings();

    const std::shared_ptr<const model::DocumentData>& m_document;
    const text::LayoutSnapshot& m_layout;
    const color::ColorEngine& m_engine;
    std::shared_ptr<render::ImageSource> m_images;
    const RasterExportOptions& m_options;
    const QString& m_folder;
    const OutputRunControl& m_control;
    RasterExportResult m_result;
    int m_missingImages = 0;
    QSet<QString> m_spotsToProcess; ///< spot colours the CMYK rendering turned into process colours
};

RasterExportResult ImageExportRun::run()
{
    if (!m_document)
        return fail(QStringLiteral("There is no document to export."));
    if (const QString invalid = validateRasterExportOptions(m_options); !invalid.isEmpty())
        return fail(invalid);
    QList<int> pages;
    QString rangeError;
    if (!parsePageRange(*m_document, m_options.pageRange, &pages, &rangeError))
        return fail(rangeError);
    const QList<OutputSheet> sheets = collectOutputItems(*m_document, pages, m_options.spreads);
    if (sheets.isEmpty())
        return fail(QStringLiteral("There are no pages to export."));
    if (!QDir().mkpath(m_folder))
        return fail(QStringLiteral("The folder %1 cannot be created.").arg(m_folder));

    const QStringList names = exportFileNames(m_options, sheets);
    RasterRenderSetUp setUp(m_document, m_layout, m_engine, m_images, m_options);
    addPreRenderWarnings(setUp);
    StagedFiles staged;
    const size_t n = size_t(sheets.size());
    std::vector<EncodedSheet> encoded(n);
    std::optional<RasterExportResult> stopped;
    qint64 largestSheet = 0;
    for (const OutputSheet& sheet : sheets)
        largestSheet = std::max(largestSheet, rasterSheetBytes(setUp, sheet));
    // Sheets are rendered and encoded side by side, each within the painting budget, and staged in
    // order on this thread, as many ahead of the last staged as the memory in flight holds.
    pdf::runInOrder(
        n, pdf::itemsInFlight(largestSheet, pdf::poolWorkers() + kSheetsAheadOfThreads, kSheetBytesInFlight),
        [&](size_t i) {
            const OutputSheet& sheet = sheets.at(qsizetype(i));
            const render::RasterReservation share(rasterSheetBytes(setUp, sheet));
            if (!share.granted()) {
                encoded[i].error = QStringLiteral("Not enough memory to render the page.");
                return;
            }
            encoded[i] = encodeSheet(setUp, sheet, QDir(m_folder).filePath(names.at(qsizetype(i))), m_control.cancel);
        },
        [&](size_t i) {
            if (m_control.cancelled()) {
                stopped = cancelled();
                return false;
            }
            m_control.report(double(i) / double(n), QStringLiteral("Page %1").arg(sheets.at(qsizetype(i)).label));
            stopped = stageSheet(encoded[i], staged, QDir(m_folder).filePath(names.at(qsizetype(i))),
                names.at(qsizetype(i)));
            encoded[i] = EncodedSheet();
            return !stopped;
        });
    if (stopped)
        return *stopped;
    if (m_control.cancelled())
        return cancelled();
    QString publishError;
    if (!staged.publish(&publishError))
        return fail(publishError);
    addPostWriteWarnings();
    m_control.report(1.0, QString());
    m_result.ok = true;
    return m_result;
}

ImageExportRun::EncodedSheet ImageExportRun::encodeSheet(
    const RasterRenderSetUp& setUp, const OutputSheet& sheet, const QString& path, const std::atomic<bool>* cancel)
{
    EncodedSheet encoded;
    QString error;
    QImage page = renderRasterSheet(setUp, sheet, &error, cancel, &encoded.missingImages, &encoded.spotsToProcess);
    if (page.isNull()) {
        encoded.error = error;
        return encoded;
    }
    // Handed over, and so freed before the file is held.
    std::optional<QByteArray> bytes = encodePage(std::move(page), setUp.options, &error);
    if (!bytes) {
        encoded.error = QStringLiteral("%1 cannot be written: %2").arg(path, error);
        return encoded;
    }
    const QByteArray profile = outputProfileBytes(setUp);
    encoded.profileFailed = !profile.isEmpty() && !embedIccProfile(*bytes, int(setUp.options.format), profile);
    encoded.bytes = std::move(*bytes);
    return encoded;
}

std::optional<RasterExportResult> ImageExportRun::stageSheet(
    EncodedSheet& encoded, StagedFiles& staged, const QString& path, const QString& name)
{
    if (encoded.bytes.isEmpty()) {
        if (!encoded.error.isEmpty() && !m_control.cancelled())
            return fail(encoded.error);
        return cancelled();
    }
    m_missingImages += encoded.missingImages;
    m_spotsToProcess.unite(encoded.spotsToProcess);
    if (encoded.profileFailed)
        m_result.warnings.append(QStringLiteral("The color profile could not be embedded into %1.").arg(name));
    QString error;
    if (!staged.stage(path, std::move(encoded.bytes), &error))
        return fail(error);
    m_result.files.append(path);
    return std::nullopt;
}

void ImageExportRun::addPreRenderWarnings(const RasterRenderSetUp& setUp)
{
    if (m_options.colorSpace == RasterColorSpace::Cmyk && setUp.cmykProfile.isNull())
        m_result.warnings.append(QStringLiteral("%1 CMYK values are approximate.").arg(setUp.cmykMessage));
    if (!m_images)
        m_result.warnings.append(QStringLiteral("No image source was given: placed images are missing."));
}

void ImageExportRun::addPostWriteWarnings()
{
    if (m_missingImages > 0)
        m_result.warnings.append(
            QStringLiteral("%1 placed image(s) could not be loaded and are missing.").arg(m_missingImages));
    if (!m_spotsToProcess.isEmpty()) {
        QStringList spots(m_spotsToProcess.begin(), m_spotsToProcess.end());
        spots.sort(Qt::CaseSensitive);
        m_result.warnings.append(QStringLiteral("Spot color(s) %1 were converted to process colors.")
                                     .arg(spots.join(QStringLiteral(", "))));
    }
}

} // namespace

RasterExportResult exportImages(const std::shared_ptr<const model::DocumentData>& document,
    const text::LayoutSnapshot& layout, const color::ColorEngine& engine,
    std::shared_ptr<render::ImageSource> images, const RasterExportOptions& options, const QString& folder,
    const OutputProgress& progress, const std::atomic<bool>* cancel)
{
    const OutputRunControl control { progress, cancel };
    ImageExportRun run(document, layout, engine, std::move(images), options, folder, control);
    return run.run();
}

QString validateRasterExportOptions(const RasterExportOptions& options)
{
    if (!(options.resolution >= kMinImageExportResolution && options.resolution <= kMaxImageExportResolution))
        return QStringLiteral("The resolution must be between %1 and %2 ppi.")
            .arg(kMinImageExportResolution)
            .arg(kMaxImageExportResolution);
    if (options.format == RasterFormat::Png && options.colorSpace == RasterColorSpace::Cmyk)
        return QStringLiteral("PNG images cannot be CMYK; choose JPEG or TIFF.");
    if (options.transparentBackground
        && !(options.format == RasterFormat::Png && options.colorSpace == RasterColorSpace::Rgb))
        return QStringLiteral("A transparent background needs PNG in RGB.");
    return {};
}

QStringList exportFileNames(const RasterExportOptions& options, const QList<OutputSheet>& sheets)
{
    const QString pattern
        = options.fileNameTemplate.trimmed().isEmpty() ? kDefaultTemplate : options.fileNameTemplate;
    const QString suffix = rasterSuffix(int(options.format));
    QStringList names;
    QSet<QString> taken; // case-folded: the files may land on a file system that ignores case
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        QString filled = pattern;
        filled.replace(QStringLiteral("<name>"), options.baseName)
            .replace(QStringLiteral("<page>"), sheets.at(i).label)
            .replace(QStringLiteral("<index>"), QString::number(i + 1).rightJustified(kIndexDigits, u'0'));
        const QString base = sanitizeFileName(filled);
        QString name = base;
        for (int counter = 2; taken.contains(name.toCaseFolded()); ++counter)
            name = QStringLiteral("%1_%2").arg(base).arg(counter);
        taken.insert(name.toCaseFolded());
        names.append(name + u'.' + suffix);
    }
    return names;
}

QString sanitizeFileName(QString name)
{
    // Trailing dots and spaces both vanish from names on some file systems.
    name = replaceForbiddenFileNameCharacters(name).trimmed();
    while (name.endsWith(u'.') || (!name.isEmpty() && name.back().isSpace()))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("page") : name;
}

QString rasterSuffix(int format)
{
    switch (format) {
    case int(RasterFormat::Jpeg):
        return QStringLiteral("jpg");
    case int(RasterFormat::Tiff):
        return QStringLiteral("tif");
    default:
        return QStringLiteral("png");
    }
}

} // namespace qv::io

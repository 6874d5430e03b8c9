#include "io/output/raster/ImageExport.h"

#include "io/output/raster/ProfileEmbedding.h"
#include "io/output/raster/RasterSheet_p.h"
#include "io/output/raster/StagedFiles_p.h"
#include "io/output/sheets/PageRange.h"
#include "model/snapshot/DocumentData.h"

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

constexpr double kMinResolution = 1;
constexpr double kMaxResolution = 9600;
constexpr int kTiffLzwCompression = 1; // Qt's TIFF writer: 0 none, 1 LZW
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

/// The page image as a file of the format, or nothing with the writer's reason in `error`.
std::optional<QByteArray> encodePage(const QImage& page, const RasterExportOptions& options, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, writerFormat(options.format));
    if (options.format == RasterFormat::Jpeg)
        writer.setQuality(std::clamp(options.jpegQuality, 1, 100));
    if (options.format == RasterFormat::Tiff)
        writer.setCompression(kTiffLzwCompression);
    // The profile is embedded afterwards; the writer must add no colour information of its own.
    QImage plain = page;
    plain.setColorSpace(QColorSpace());
    if (!writer.write(plain)) {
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

    std::optional<RasterExportResult> writeSheet(
        RasterRenderSetUp& setUp, StagedFiles& staged, const OutputSheet& sheet, const QString& name);
    void addPreRenderWarnings(const RasterRenderSetUp& setUp);
    void addPostWriteWarnings(const RasterRenderSetUp& setUp);

    const std::shared_ptr<const model::DocumentData>& m_document;
    const text::LayoutSnapshot& m_layout;
    const color::ColorEngine& m_engine;
    std::shared_ptr<render::ImageSource> m_images;
    const RasterExportOptions& m_options;
    const QString& m_folder;
    const OutputRunControl& m_control;
    RasterExportResult m_result;
    int m_missingImages = 0;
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
    const qsizetype n = sheets.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (m_control.cancelled())
            return cancelled();
        m_control.report(double(i) / double(n), QStringLiteral("Page %1").arg(sheets.at(i).label));
        if (auto stopped = writeSheet(setUp, staged, sheets.at(i), names.at(i)))
            return *stopped;
    }
    if (m_control.cancelled())
        return cancelled();
    QString publishError;
    if (!staged.publish(&publishError))
        return fail(publishError);
    addPostWriteWarnings(setUp);
    m_control.report(1.0, QString());
    m_result.ok = true;
    return m_result;
}

std::optional<RasterExportResult> ImageExportRun::writeSheet(
    RasterRenderSetUp& setUp, StagedFiles& staged, const OutputSheet& sheet, const QString& name)
{
    QString error;
    int missing = 0;
    const QImage page = renderRasterSheet(setUp, sheet, &error, m_control.cancel, &missing);
    if (page.isNull() || m_control.cancelled()) {
        if (!error.isEmpty() && !m_control.cancelled())
            return fail(error);
        return cancelled();
    }
    m_missingImages += missing;
    const QString path = QDir(m_folder).filePath(name);
    std::optional<QByteArray> bytes = encodePage(page, m_options, &error);
    if (!bytes)
        return fail(QStringLiteral("%1 cannot be written: %2").arg(path, error));
    const QByteArray profile = outputProfileBytes(setUp);
    if (!profile.isEmpty() && !embedIccProfile(*bytes, int(m_options.format), profile))
        m_result.warnings.append(
            QStringLiteral("The color profile could not be embedded into %1.").arg(name));
    if (!staged.stage(path, std::move(*bytes), &error))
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

void ImageExportRun::addPostWriteWarnings(const RasterRenderSetUp& setUp)
{
    if (m_missingImages > 0)
        m_result.warnings.append(
            QStringLiteral("%1 placed image(s) could not be loaded and are missing.").arg(m_missingImages));
    if (!setUp.spotsToProcess.isEmpty()) {
        QStringList spots(setUp.spotsToProcess.begin(), setUp.spotsToProcess.end());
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
    if (!(options.resolution >= kMinResolution && options.resolution <= kMaxResolution))
        return QStringLiteral("The resolution must be between 1 and 9600 ppi.");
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

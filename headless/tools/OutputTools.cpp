// The export_pdf and export_images tools: each checks its arguments, prepares the output and runs
// the core's export as a serial job that it waits for.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/tools/OutputJob_p.h"
#include "headless/tools/PdfPresetLookup.h"
#include "io/output/raster/ImageExport.h"
#include "io/output/sheets/PageRange.h"
#include "io/pdf/export/PdfExport.h"
#include "model/snapshot/DocumentData.h"
#include "services/output/OutputJobs.h"
#include "services/output/OutputOptions.h"
#include "services/session/OpenDocument.h"
#include "vocabulary/KeyVocabulary.h"
#include "vocabulary/OutputResolution.h"

#include <QDir>
#include <QFileInfo>

namespace qv::headless {

namespace {

// Taken when the call gives no "preset"; it goes through the same lookup as a given name.
constexpr char kDefaultPdfPreset[] = "[High Quality Print]";
constexpr char kExportLayoutLate[] = "The text layout did not finish in time; nothing was exported.";
constexpr char kExportTimedOut[] = "The export did not finish in time and was stopped; no file was written.";
/// The resolution of exported images when none is asked for.
constexpr double kDefaultImagePpi = 150;
constexpr int kDefaultJpegQuality = 90;

/// An argument path made absolute and clean; an empty one stays empty.
QString outputPath(const QString& path)
{
    // exportPdf relies on the empty string surviving: it then fails the ".pdf" ending check
    // instead of being resolved to some folder.
    return path.isEmpty() ? path : cleanAbsolutePath(path);
}

/// "\"pages\": <why>" when the range names no page of the snapshot; empty when it is fine.
QString checkPageRange(const qv::model::DocumentData& snapshot, const QString& range)
{
    // Only the outcome of the parse counts here. The page list is dropped, because the export job
    // gets the range as text within its options.
    QList<int> pages;
    QString error;
    if (qv::io::parsePageRange(snapshot, range, &pages, &error))
        return {};
    return QStringLiteral("\"pages\": %1").arg(error);
}

QJsonArray nativePaths(const QStringList& paths)
{
    QJsonArray list;
    for (const QString& path : paths)
        list.append(QDir::toNativeSeparators(path));
    return list;
}

/// The characters a file name prefix may not hold, each replaced by "_".
QString cleanFilePrefix(QString prefix)
{
    // Each of the nine characters becomes one underscore, so the length stays the same: "a/b:c"
    // turns into "a_b_c".
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        prefix.replace(c, u'_');
    return prefix;
}

} // namespace

// The checks that need only the arguments come first, so a bad call is refused before any wait for
// the layout. The page range needs the document snapshot and is therefore checked after
// prepareOutput.
HeadlessSession::Result HeadlessSession::exportPdf(const QJsonObject& args)
{
    ArgReader reader(args);
    const QString path = outputPath(reader.text(QStringLiteral("path"), QString()));
    const QString presetName = reader.text(QStringLiteral("preset"), QLatin1String(kDefaultPdfPreset));
    const QString pages = reader.text(QStringLiteral("pages"), QString());
    const bool overwrite = reader.boolean(QStringLiteral("overwrite"), true);
    // The reader is asked once after the whole group of reads, so none of the values above may be
    // acted on before this point.
    if (!reader.ok())
        return Result::failure(reader.error);

    qv::io::PdfPreset preset;
    QStringList names;
    if (!qv::services::findPdfPreset(presetName, &preset, &names))
        return Result::failure(QStringLiteral("There is no PDF preset \"%1\". Presets: %2.")
                                   .arg(presetName, vocabulary::joinWithCommas(names)));
    qv::io::PdfExportOptions options = preset.options;
    options.name = preset.name;
    QString error;
    // Settings are layered from weakest to strongest: the preset, then the "options" object, then
    // "pages". applyPdfOptions assigns the options as a whole, so "pages" has to follow it.
    // Without "pages" the range left by the earlier layers stays in force.
    if (reader.has(QStringLiteral("options")) && !applyPdfOptions(args.value(QLatin1String("options")), options, &error))
        return Result::failure(error);
    if (reader.has(QStringLiteral("pages")))
        options.pageRange = pages;
    // Upper case passes too, as in "Plan.PDF"; a missing ending is refused, not added.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return Result::failure(QStringLiteral("\"path\" must be a .pdf file."));
    if (!overwrite && QFileInfo::exists(path))
        return Result::failure(
            QStringLiteral("%1 exists already (pass \"overwrite\": true).").arg(QDir::toNativeSeparators(path)));

    qv::services::OutputCapture capture;
    Result failure;
    if (!prepareOutput(*this, false, QLatin1String(kExportLayoutLate),
            QStringLiteral("This build has no text layout engine; PDF export is not possible."), capture, failure))
        return failure;
    // The range is checked against the snapshot in the same capture that the job is given.
    if (const QString bad = checkPageRange(*capture.snapshot, options.pageRange); !bad.isEmpty())
        return Result::failure(bad);
    qv::services::titleUntitledPdf(options, *capture.snapshot, current()->displayName());

    // The job reports its outcome through this record. Shared ownership keeps it alive as long as
    // anyone holds the pointer, even after this function has returned on a timeout.
    auto record = std::make_shared<qv::io::PdfExportResult>();
    if (runOutputJob(*this, QStringLiteral("Export PDF"), qv::services::pdfExportJob(capture, options, path, record))
        == OutputJobEnd::timedOut)
        return Result::failure(QLatin1String(kExportTimedOut));
    // A job that ended in time may still have failed, which only the record tells; the general
    // text covers a failure without a message.
    if (!record->ok)
        return Result::failure(
            record->message.isEmpty() ? QStringLiteral("The PDF could not be exported.") : record->message);

    // A recorded size below 1 is replaced by the file's size on disk: with 0 recorded QFileInfo
    // answers, while 5120 is reported as 5120.
    QJsonObject answer {
        { "path", QDir::toNativeSeparators(path) },
        { "pages", record->pages },
        { "bytes", double(record->bytes >= 1 ? record->bytes : QFileInfo(path).size()) },
        { "preset", preset.name },
    };
    if (options.standard != qv::io::PdfStandard::None)
        answer.insert("standard", qv::io::pdfStandardName(int(options.standard)));
    if (!record->warnings.isEmpty())
        answer.insert("warnings", QJsonArray::fromStringList(record->warnings));
    return Result::success(answer);
}

HeadlessSession::Result HeadlessSession::exportImages(const QJsonObject& args)
{
    // The order of the words in "formats" and "spaces" matters, because the index of the chosen
    // word is cast straight to the enum: "jpeg" gives RasterFormat(1) and "cmyk" gives
    // RasterColorSpace(2). A word may be added or moved only in step with its enumerator. The
    // first word of each list is the default.
    static const QStringList formats { QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("tiff") };
    static const QStringList spaces { QStringLiteral("rgb"), QStringLiteral("gray"), QStringLiteral("cmyk") };
    static const QStringList modes { QStringLiteral("preview"), QStringLiteral("bleed") };

    ArgReader reader(args);
    qv::io::RasterExportOptions options;
    const QString folder = outputPath(reader.text(QStringLiteral("folder"), QString()));
    options.format = qv::io::RasterFormat(
        formats.indexOf(reader.choice(QStringLiteral("format"), formats, formats.first())));
    options.colorSpace = qv::io::RasterColorSpace(
        spaces.indexOf(reader.choice(QStringLiteral("color_space"), spaces, spaces.first())));
    options.resolution = reader.number(
        QStringLiteral("ppi"), kDefaultImagePpi, vocabulary::kMinOutputPpi, vocabulary::kMaxOutputPpi);
    options.jpegQuality = reader.integer(QStringLiteral("quality"), kDefaultJpegQuality, 1, 100);
    options.includeBleed = reader.choice(QStringLiteral("mode"), modes, modes.first()) == modes.at(1);
    options.spreads = reader.boolean(QStringLiteral("spreads"), false);
    options.transparentBackground = reader.boolean(QStringLiteral("transparent"), false);
    options.pageRange = reader.text(QStringLiteral("pages"), QString());
    // The display name used as the default is cleaned as well: "Plan 1/2" gives the base name
    // "Plan 1_2".
    options.baseName = cleanFilePrefix(reader.text(QStringLiteral("prefix"), current()->displayName()));
    if (!reader.ok())
        return Result::failure(reader.error);
    // The reader judged each argument alone; this looks at the filled options together, and an
    // empty text means they are accepted.
    if (const QString invalid = qv::io::validateRasterExportOptions(options); !invalid.isEmpty())
        return Result::failure(invalid);

    qv::services::OutputCapture capture;
    Result failure;
    if (!prepareOutput(*this, false, QLatin1String(kExportLayoutLate),
            QStringLiteral("This build has no text layout engine; export is not possible."), capture, failure))
        return failure;
    if (const QString bad = checkPageRange(*capture.snapshot, options.pageRange); !bad.isEmpty())
        return Result::failure(bad);
    // Made only after the checks above, so a call they refuse leaves no new folder behind. mkpath
    // also makes missing parents and succeeds when the folder exists.
    if (!QDir().mkpath(folder))
        return Result::failure(QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(folder)));

    auto record = std::make_shared<qv::io::RasterExportResult>();
    if (runOutputJob(*this, QStringLiteral("Export Images"), qv::services::rasterExportJob(capture, options, folder, record))
        == OutputJobEnd::timedOut)
        return Result::failure(QLatin1String(kExportTimedOut));
    if (!record->ok)
        return Result::failure(
            record->error.isEmpty() ? QStringLiteral("The images could not be exported.") : record->error);

    // "ppi" repeats the resolution used, so a caller that gave none learns that it was 150.
    QJsonObject answer {
        { "folder", QDir::toNativeSeparators(folder) },
        { "count", int(record->files.size()) },
        { "ppi", options.resolution },
        { "files", nativePaths(record->files) },
    };
    if (!record->warnings.isEmpty())
        answer.insert("warnings", QJsonArray::fromStringList(record->warnings));
    return Result::success(answer);
}

} // namespace qv::headless

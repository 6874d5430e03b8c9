// The package tool: the open document collected into a new folder with its links, its fonts, an
// optional PDF and the report, by the core's packager run as a serial job.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/JsonNumbers.h"
#include "headless/tools/OutputJob_p.h"
#include "headless/tools/PdfPresetLookup.h"
#include "io/output/package/Packager.h"
#include "services/output/OutputJobs.h"
#include "services/session/OpenDocument.h"
#include "vocabulary/KeyVocabulary.h"

#include <QDir>
#include <QFileInfo>

namespace qv::headless {

namespace {

// Used for "pdf": true, which asks for a PDF without naming a preset.
constexpr char kPackagePdfPreset[] = "[High Quality Print]";

/// True when `folder` holds any entry a listing shows: dot files, which the system hides, do not count.
bool holdsEntries(const QString& folder)
{
    const QDir dir(folder);
    // A missing folder counts as empty. Without QDir::Hidden a folder holding only .DS_Store still
    // passes as empty, while QDir::System makes special entries such as broken symbolic links
    // count.
    return dir.exists() && !dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

// Each link gets exactly one of "packaged", "embedded" and "problem", tested in that order. The
// counters belong to the caller and add up over its links. An embedded link raises neither: of
// five links, three copied, one embedded and one with a problem give 3 and 1.
QJsonObject linkJson(const qv::io::PackagedLink& link, int& copied, int& notCopied)
{
    QJsonObject json { { "original", QDir::toNativeSeparators(link.sourceName) }, { "uses", link.uses } };
    if (!link.packaged.isEmpty()) {
        // Built as a relative path from the links folder down, with a forward slash on every
        // platform, unlike the native paths elsewhere in the answer.
        json.insert("packaged",
            QStringLiteral("%1/%2").arg(QLatin1String(qv::io::kPackageLinksFolder), link.packaged));
        ++copied;
    } else if (link.embedded) {
        json.insert("embedded", true);
    } else {
        json.insert("problem", link.problem);
        ++notCopied;
    }
    // A resolution of zero or less is left out, so a reader of the answer must expect the key to
    // be absent.
    if (link.effectivePpi > 0)
        json.insert("effective_ppi", roundForJson(link.effectivePpi));
    return json;
}

QJsonObject fontJson(const qv::io::PackagedFont& font)
{
    QJsonObject json { { "family", font.family }, { "style", font.style } };
    // A font carries either its place in the package or the reason it was not copied, never both.
    if (!font.packaged.isEmpty())
        json.insert("packaged",
            QStringLiteral("%1/%2").arg(QLatin1String(qv::io::kPackageFontsFolder), font.packaged));
    else
        json.insert("not_copied", font.notCopied);
    return json;
}

QJsonObject packageAnswer(const qv::io::PackageResult& outcome, const QString& requested, const QString& pdfPreset)
{
    QJsonArray links;
    int copied = 0;
    int notCopied = 0;
    // This loop has to finish before the answer is built, since it fills both counters.
    for (const qv::io::PackagedLink& link : outcome.links)
        links.append(linkJson(link, copied, notCopied));
    QJsonArray fonts;
    for (const qv::io::PackagedFont& font : outcome.fonts)
        fonts.append(fontJson(font));
    // The folder the packager reports is preferred; the requested one is shown only when the
    // outcome names none.
    QJsonObject answer {
        { "folder", QDir::toNativeSeparators(outcome.folder.isEmpty() ? requested : outcome.folder) },
        { "document", QDir::toNativeSeparators(outcome.documentPath) },
        { "links", links },
        { "links_copied", copied },
        { "links_not_copied", notCopied },
        { "fonts", fonts },
    };
    // The preset's name is told only along with a PDF path. The caller passes the name in either
    // case, and it is unset when no PDF was asked for.
    if (!outcome.pdfPath.isEmpty()) {
        answer.insert("pdf", QDir::toNativeSeparators(outcome.pdfPath));
        answer.insert("pdf_preset", pdfPreset);
    }
    if (!outcome.reportPath.isEmpty())
        answer.insert("report", QDir::toNativeSeparators(outcome.reportPath));
    if (!outcome.warnings.isEmpty())
        answer.insert("warnings", QJsonArray::fromStringList(outcome.warnings));
    return answer;
}

} // namespace

HeadlessSession::Result HeadlessSession::package(const QJsonObject& args)
{
    ArgReader reader(args);
    const QString folder = cleanAbsolutePath(reader.text(QStringLiteral("folder"), QString()));
    qv::io::PackageOptions options;
    options.copyFonts = reader.boolean(QStringLiteral("fonts"), true);
    QString presetName;
    // The raw value is read because it may be a string or a boolean. An absent key, false and ""
    // all leave presetName empty, which means no PDF from here on; true picks the default preset.
    // Any other type, null included if the reader counts it as given, is refused.
    if (reader.has(QStringLiteral("pdf"))) {
        const QJsonValue pdf = args.value(QLatin1String("pdf"));
        if (pdf.isString())
            presetName = pdf.toString();
        else if (pdf.isBool())
            presetName = pdf.toBool() ? QLatin1String(kPackagePdfPreset) : QString();
        else
            return Result::failure(QStringLiteral("\"pdf\" is true or a preset name."));
    }
    if (!reader.ok())
        return Result::failure(reader.error);

    qv::io::PdfPreset preset;
    if (!presetName.isEmpty()) {
        QStringList names;
        if (!qv::services::findPdfPreset(presetName, &preset, &names))
            return Result::failure(QStringLiteral("There is no PDF preset \"%1\". Presets: %2.")
                                       .arg(presetName, vocabulary::joinWithCommas(names)));
        options.includePdf = true;
        options.pdf = preset.options;
        options.pdf.name = preset.name;
    }
    // Tested before prepareOutput, so an occupied folder is refused without waiting for the
    // layout.
    if (holdsEntries(folder))
        return Result::failure(
            QStringLiteral("The folder %1 exists and is not empty: a package goes into a new (or empty) folder.")
                .arg(QDir::toNativeSeparators(folder)));

    qv::services::OutputCapture capture;
    Result failure;
    if (!prepareOutput(*this, true, QStringLiteral("The text layout did not finish in time; nothing was packaged."),
            QStringLiteral("This build has no text layout engine; packaging is not possible."), capture, failure))
        return failure;
    options.documentName = current()->displayName();
    // Links and the report are always part of a package; the arguments decide only about the fonts
    // and the PDF.
    options.copyLinks = true;
    options.writeReport = true;

    // Filled by the job, and read only once the run has ended without a timeout.
    auto record = std::make_shared<qv::io::PackageResult>();
    if (runOutputJob(*this, QStringLiteral("Package"), qv::services::packageJob(capture, options, folder, record))
        == OutputJobEnd::timedOut)
        return Result::failure(QStringLiteral("Packaging did not finish in time and was stopped; nothing was written."));
    if (!record->ok)
        return Result::failure(record->error.isEmpty() ? QStringLiteral("The package could not be made.") : record->error);
    return Result::success(packageAnswer(*record, folder, preset.name));
}

} // namespace qv::headless

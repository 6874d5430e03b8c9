/*
 * Carries out the export, preflight and render commands by turning command-line words into tool
 * calls on a ToolSession, and the answers into printed lines and exit codes. Each command first
 * takes its options out of the argument list, so that only the document path may be left, then
 * checks usage and paths, opens the document and calls its tool. Wrong usage returns 2 before
 * anything is opened; a document or tool that fails returns 4. Tool errors are reworded on the way
 * out to name the option the user typed instead of the JSON key.
 */
#include "cli/commands/DocumentCommands.h"

#include "cli/Output.h"
#include "core/FreedMemory.h"
#include "core/ReleaseAway.h"
#include "vocabulary/OutputResolution.h"
#include "vocabulary/PathArguments.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace qv::headless {

using vocabulary::ToolSession;

namespace {

using qv::cli::printError;
using qv::cli::printOutput;

// Has to stay 0: callers of reportToolError test its result as a condition and return it at once
// when it is nonzero.
constexpr int kCommandDone = 0;
constexpr int kCommandWrongUsage = 2;
constexpr int kCommandFailed = 4;

constexpr char kExportUsage[] = "export takes a document and one target:\n"
                                "  sellevon-cli export DOC.qvlay --pdf OUT.pdf [--preset NAME] [--pages RANGE]\n"
                                "  sellevon-cli export DOC.qvlay --png OUTDIR [--ppi N] [--pages RANGE]";
constexpr char kPreflightUsage[]
    = "preflight takes a document: sellevon-cli preflight DOC.qvlay [--profile NAME] [--json]";
constexpr char kRenderUsage[]
    = "render takes a document and an output file: sellevon-cli render DOC.qvlay --page N --out PAGE.png [--ppi N]";
/// How the commands name the document path in a message about it.
constexpr char kDocumentPathLabel[] = "The document path";

// Each table pairs a key of a tool's JSON arguments with the words that stand for it on the
// command line. inCommandTerms looks errors up here, so an option without an entry keeps its JSON
// key in messages.
const QList<OptionName> kOpenOptions { { "path", kDocumentPathLabel } };
const QList<OptionName> kPdfOptions { { "path", "--pdf" }, { "preset", "--preset" }, { "pages", "--pages" } };
const QList<OptionName> kPngOptions { { "folder", "--png" }, { "pages", "--pages" }, { "ppi", "--ppi" } };
const QList<OptionName> kPreflightOptions { { "profile", "--profile" } };
const QList<OptionName> kRenderOptions { { "output_path", "--out" }, { "page", "--page" },
    { "ppi", "--ppi" } };

QString resolutionMessage()
{
    return QStringLiteral("--ppi takes a resolution from %1 to %2.")
        .arg(vocabulary::kMinOutputPpi)
        .arg(vocabulary::kMaxOutputPpi);
}

/// The document path left after the options: exactly one argument that is no option.
std::optional<QString> documentArgument(const QStringList& args, bool missingValue)
{
    // Unknown and repeated options are caught here, because takeOption leaves them in the list:
    // "--foo doc.qvlay" leaves two arguments, and "--foo" alone begins with two dashes.
    if (missingValue || args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return std::nullopt;
    return args.first();
}

int wrongUsage(const QString& message)
{
    printError(message);
    return kCommandWrongUsage;
}

int wrongUsage(const char* usage)
{
    return wrongUsage(QString::fromUtf8(usage));
}

/// The refusal of the first path of the command line that holds a NUL character or a line break,
/// naming its option (or the document path); empty when all may be used.
QString pathsRefusal(const QList<std::pair<QString, std::optional<QString>>>& paths)
{
    for (const auto& [label, path] : paths) {
        if (path) {
            // Options that were not given are skipped, so a command can list alternatives
            // together, as export does with --pdf and --png.
            if (QString refusal = vocabulary::pathRefusal(label, *path); !refusal.isEmpty())
                return refusal;
        }
    }
    return {};
}

/// The shortest general form of a resolution: 150, 72.5.
QString resolutionText(double ppi)
{
    // Fifteen significant digits print 72.1 as typed; seventeen would show the binary rounding
    // behind it.
    return QString::number(ppi, 'g', 15);
}

// Exports the PDF and prints one result line. The byte count is read as a double because
// QJsonValue::toInt gives 0 for a number beyond the int range, which a file of 3 GB would exceed.
int exportPdfFile(ToolSession& session, const QString& pdf, const std::optional<QString>& preset,
    const std::optional<QString>& pages)
{
    QJsonObject args { { "path", pdf } };
    // Sent only when given, so an omitted option does not reach the tool as an empty string.
    if (preset)
        args.insert("preset", *preset);
    if (pages)
        args.insert("pages", *pages);
    const ToolSession::Result result = session.call(QStringLiteral("export_pdf"), args);
    if (const int failed = reportToolError(result, kPdfOptions))
        return failed;
    // Warnings do not change the exit code, and on standard error they stay apart from the result
    // line.
    for (const QJsonValue& warning : result.data.value(QLatin1String("warnings")).toArray())
        printError(QStringLiteral("Warning: %1").arg(warning.toString()));
    // One substitution for all four, so that a path holding "%1" is printed as it is.
    printOutput(QStringLiteral("Exported %1 page(s) to %2 (%3, %4 bytes)")
                    .arg(QString::number(result.data.value(QLatin1String("pages")).toInt()),
                        result.data.value(QLatin1String("path")).toString(),
                        result.data.value(QLatin1String("preset")).toString(),
                        QString::number(qint64(std::trunc(result.data.value(QLatin1String("bytes")).toDouble())))));
    return kCommandDone;
}

int exportPngFiles(ToolSession& session, const QString& folder, double ppi, const std::optional<QString>& pages)
{
    // The resolution is sent even when --ppi was not given, so the figure printed at the end is
    // the one that was requested.
    QJsonObject args { { "folder", folder }, { "ppi", ppi } };
    if (pages)
        args.insert("pages", *pages);
    const ToolSession::Result result = session.call(QStringLiteral("export_images"), args);
    if (const int failed = reportToolError(result, kPngOptions))
        return failed;
    printOutput(QStringLiteral("Exported %1 page image(s) to %2 at %3 ppi")
                    .arg(QString::number(result.data.value(QLatin1String("count")).toInt()),
                        result.data.value(QLatin1String("folder")).toString(), resolutionText(ppi)));
    return kCommandDone;
}

// Prints the report as an outline: category titles at the margin, groups indented by two spaces,
// issues by four. A missing array reads as empty and prints nothing.
void printPreflightReport(const QJsonObject& report, int errors, int warnings)
{
    printOutput(QStringLiteral("Preflight with %1: %2 error(s), %3 warning(s)")
                    .arg(report.value(QLatin1String("profile")).toString(), QString::number(errors),
                        QString::number(warnings)));
    for (const QJsonValue& category : report.value(QLatin1String("categories")).toArray()) {
        const QJsonObject c = category.toObject();
        printOutput(c.value(QLatin1String("title")).toString());
        for (const QJsonValue& group : c.value(QLatin1String("groups")).toArray()) {
            const QJsonObject g = group.toObject();
            printOutput(QStringLiteral("  %1 [%2]")
                            .arg(g.value(QLatin1String("title")).toString(), g.value(QLatin1String("severity")).toString()));
            for (const QJsonValue& issue : g.value(QLatin1String("issues")).toArray()) {
                const QJsonObject i = issue.toObject();
                const QString label = i.value(QLatin1String("page_label")).toString();
                // Both texts go into one arg call, so a "%2" inside a message is not taken for a
                // placeholder.
                printOutput(QStringLiteral("    %1%2")
                                .arg(i.value(QLatin1String("message")).toString(),
                                    label.isEmpty() ? QString() : QStringLiteral(" (page %1)").arg(label)));
            }
        }
    }
}

/// The "page" argument of a render: a whole number in base 10 as a number, anything else as the label.
QJsonValue renderPageValue(const QString& page)
{
    // "12" becomes the number 12 and "010" the number 10, while "iv", "A-3" and digits too large
    // for an int stay text.
    bool number = false;
    const int value = page.toInt(&number, 10);
    return number ? QJsonValue(value) : QJsonValue(page);
}

/// The resolution of "--ppi" (checked before anything is opened), then the document opened; the
/// exit code when either fails.
std::optional<int> resolveAndOpen(
    ToolSession& session, const QString& document, const std::optional<QString>& ppiText, double& ppi)
{
    const std::optional<double> resolution = commandResolution(ppiText);
    if (!resolution)
        return wrongUsage(resolutionMessage());
    ppi = *resolution;
    int exitCode = kCommandDone;
    if (!openForCommand(session, document, exitCode))
        return exitCode;
    // No exit code means that the document is open and ppi is set, so the caller goes on.
    return std::nullopt;
}

} // namespace

// Removes the first occurrence of the option together with its value. The next argument is taken
// whatever it looks like: "--preset --pages 1-3" gives the preset "--pages" and leaves "1-3"
// behind, which documentArgument then refuses beside the document. missingValue is set but never
// cleared, so one flag serves a series of calls and is checked once after them.
std::optional<QString> takeOption(QStringList& args, const QString& name, bool& missingValue)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= args.size()) {
        missingValue = true;
        return std::nullopt;
    }
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

// An option that was not given yields the default, so an empty result always means a bad value:
// unreadable, not finite or out of range. Both limits are themselves accepted.
std::optional<double> commandResolution(const std::optional<QString>& value)
{
    if (!value)
        return kDefaultCommandPpi;
    bool number = false;
    const double ppi = value->toDouble(&number);
    // Written as a range test that not-a-number fails: "nan" and "inf" read as numbers.
    if (!number || !std::isfinite(ppi)
        || !(ppi >= vocabulary::kMinOutputPpi && ppi <= vocabulary::kMaxOutputPpi))
        return std::nullopt;
    return ppi;
}

// Prints the reason itself when opening fails. exitCode is written only then, so a caller reads it
// only after false.
bool openForCommand(ToolSession& session, const QString& path, int& exitCode)
{
    // The command only reads what it opens: its layout is finished in one run.
    session.serveOneShotCommand();
    // A missing file is reported in the command's own words before the tool is called; a file that
    // exists but does not open gets the tool's error.
    if (!QFileInfo::exists(path)) {
        printError(QStringLiteral("There is no document at %1").arg(QDir::toNativeSeparators(path)));
        exitCode = kCommandFailed;
        return false;
    }
    const ToolSession::Result opened = session.call(QStringLiteral("open_document"), { { "path", path } });
    if (!opened.ok()) {
        printError(inCommandTerms(opened.error, kOpenOptions));
        exitCode = kCommandFailed;
        return false;
    }
    // A notice comes with a document that did open, so the command goes on. Standard error keeps
    // it out of the output, which matters for preflight --json.
    if (const QString notice = opened.data.value(QLatin1String("notice")).toString(); !notice.isEmpty())
        printError(notice);
    return true;
}

// Swaps a quoted key at the very start of a message for its option: with kPngOptions, "ppi"
// followed by the rest of a sentence becomes --ppi followed by the same rest. The quotes are part
// of the match, so the key page does not match a message that starts with "pages". A key further
// inside the message is left alone.
QString inCommandTerms(const QString& message, const QList<OptionName>& options)
{
    for (const OptionName& name : options) {
        const QString quoted = u'"' + QLatin1StringView(name.key) + u'"';
        if (message.startsWith(quoted))
            return QLatin1StringView(name.option) + QStringView(message).mid(quoted.size());
    }
    return message;
}

int reportToolError(const ToolSession::Result& result, const QList<OptionName>& options)
{
    if (result.ok())
        return kCommandDone;
    printError(inCommandTerms(result.error, options));
    return kCommandFailed;
}

int cmdExport(QStringList args, ToolSession& session)
{
    bool missingValue = false;
    const std::optional<QString> pdf = takeOption(args, QStringLiteral("--pdf"), missingValue);
    const std::optional<QString> png = takeOption(args, QStringLiteral("--png"), missingValue);
    const std::optional<QString> preset = takeOption(args, QStringLiteral("--preset"), missingValue);
    const std::optional<QString> pages = takeOption(args, QStringLiteral("--pages"), missingValue);
    const std::optional<QString> ppiText = takeOption(args, QStringLiteral("--ppi"), missingValue);
    const std::optional<QString> document = documentArgument(args, missingValue);
    // Equal has_value results mean that both targets or neither were given. --preset belongs to
    // PDF and --ppi to PNG; with the other target each is refused, not silently ignored.
    if (!document || pdf.has_value() == png.has_value() || (png && preset) || (pdf && ppiText))
        return wrongUsage(kExportUsage);
    if (const QString refusal = pathsRefusal({ { QLatin1String(kDocumentPathLabel), document },
            { QStringLiteral("--pdf"), pdf }, { QStringLiteral("--png"), png } });
        !refusal.isEmpty())
        return wrongUsage(refusal);
    // With --pdf the check above has ruled out --ppi, so this stays at the default and
    // exportPdfFile never receives it.
    double ppi = kDefaultCommandPpi;
    if (const std::optional<int> stopped = resolveAndOpen(session, *document, ppiText, ppi))
        return *stopped;
    // The program exits after this one export: the caches that would speed an edit's layout
    // only add to its peak while it paints.
    session.releaseEditCaches();
    // Nor does it gain from heaps that keep freed memory for the next allocation: the pool threads
    // paint and free pages again and again, and each would keep its painting's peak resident. Not
    // for the long-lived programs, whose later large buffers would then be mapped anew each time.
    core::boundFreedMemoryKept();
    // Kept instead of returned at once, because the releases may be left to the exit only after
    // the export has finished, whether it succeeded or not.
    const int exitCode
        = pdf ? exportPdfFile(session, *pdf, preset, pages) : exportPngFiles(session, *png, ppi, pages);
    // The document and its layout, let go as the program ends, are left to the system to reclaim.
    core::leaveReleasesToExit();
    return exitCode;
}

int cmdPreflight(QStringList args, ToolSession& session)
{
    bool missingValue = false;
    const std::optional<QString> profile = takeOption(args, QStringLiteral("--profile"), missingValue);
    // The flag takes no value, may stand anywhere and may be repeated. --profile is taken out
    // first, so "--profile --json" names a profile "--json" and does not ask for JSON.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    const std::optional<QString> document = documentArgument(args, missingValue);
    if (!document)
        return wrongUsage(kPreflightUsage);
    if (const QString refusal = pathsRefusal({ { QLatin1String(kDocumentPathLabel), document } });
        !refusal.isEmpty())
        return wrongUsage(refusal);
    int exitCode = kCommandDone;
    if (!openForCommand(session, *document, exitCode))
        return exitCode;
    QJsonObject toolArgs;
    if (profile)
        toolArgs.insert("profile", *profile);
    const ToolSession::Result result = session.call(QStringLiteral("preflight"), toolArgs);
    if (const int failed = reportToolError(result, kPreflightOptions))
        return failed;
    const int errors = result.data.value(QLatin1String("errors")).toInt();
    const int warnings = result.data.value(QLatin1String("warnings")).toInt();
    // toJson ends its indented text with a line feed and printOutput adds another, hence the trim.
    if (json)
        printOutput(QString::fromUtf8(QJsonDocument(result.data).toJson(QJsonDocument::Indented)).trimmed());
    else
        printPreflightReport(result.data, errors, warnings);
    // Warnings alone still return 0, while a single error gives 4. A failed tool call returns the
    // same 4 but prints no report on standard output.
    return errors < 1 ? kCommandDone : kCommandFailed;
}

int cmdRender(QStringList args, ToolSession& session)
{
    bool missingValue = false;
    const std::optional<QString> page = takeOption(args, QStringLiteral("--page"), missingValue);
    const std::optional<QString> out = takeOption(args, QStringLiteral("--out"), missingValue);
    const std::optional<QString> ppiText = takeOption(args, QStringLiteral("--ppi"), missingValue);
    const std::optional<QString> document = documentArgument(args, missingValue);
    if (!document || !out)
        return wrongUsage(kRenderUsage);
    if (const QString refusal
        = pathsRefusal({ { QLatin1String(kDocumentPathLabel), document }, { QStringLiteral("--out"), out } });
        !refusal.isEmpty())
        return wrongUsage(refusal);
    // Lower-cased so that PAGE.PNG is accepted; of page.v2.png only "png" counts. A wrong file
    // type is refused before the document is loaded.
    const QString suffix = QFileInfo(*out).suffix().toLower();
    if (suffix != u"png" && suffix != u"jpg" && suffix != u"jpeg")
        return wrongUsage("The output must be a .png or .jpg file.");
    double ppi = kDefaultCommandPpi;
    if (const std::optional<int> stopped = resolveAndOpen(session, *document, ppiText, ppi))
        return *stopped;
    // The suffix is one of three by now, so anything but png, whether jpg or jpeg, asks for
    // "jpeg".
    QJsonObject renderArgs { { "output_path", *out }, { "ppi", ppi },
        { "format", suffix == u"png" ? QStringLiteral("png") : QStringLiteral("jpeg") } };
    // Without --page the argument is left out, and the choice of page falls to the session.
    if (page)
        renderArgs.insert("page", renderPageValue(*page));
    const ToolSession::RenderResult render = session.renderPage(renderArgs);
    // A result without an error can still lack an image; that counts as a failure too and gets a
    // message of its own.
    if (!render.error.isEmpty() || render.image.isNull()) {
        printError(render.error.isEmpty() ? QStringLiteral("The page could not be rendered.")
                                          : inCommandTerms(render.error, kRenderOptions));
        return kCommandFailed;
    }
    // Width comes first, then height as printed; an absent entry reads as 0, since QJsonArray::at
    // gives an undefined value past the end.
    const QJsonArray size = render.info.value(QLatin1String("size")).toArray();
    printOutput(QStringLiteral("Wrote page %1 to %2 (%3 x %4)")
                    .arg(render.info.value(QLatin1String("label")).toString(),
                        render.info.value(QLatin1String("path")).toString(), QString::number(size.at(0).toInt()),
                        QString::number(size.at(1).toInt())));
    return kCommandDone;
}

} // namespace qv::headless

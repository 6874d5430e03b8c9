/*
 * Passes the output dialogs' questions about presets and settings on to the io and services code
 * and shapes the answers for display. The checks that answer with text return an empty string or
 * list when there is nothing to say, so a dialog can show the result as it comes. Nothing is
 * cached here: a preset list is built again by each call.
 */
#include "ui/output/jobs/OutputChecks.h"

#include "io/output/sheets/PageRange.h"
#include "io/pdf/export/ExportPrechecks.h"
#include "io/pdf/options/PdfPresetFiles.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/presets/PdfPresets.h"
#include "services/session/OpenDocument.h"
#include "ui/output/jobs/OutputReport.h"

namespace qv::ui::output {

QString presetFolder()
{
    return services::pdfPresetFolder();
}

QList<io::PdfPreset> builtinPresets()
{
    return io::builtinPdfPresets();
}

QList<io::PdfPreset> userPresets()
{
    return io::loadPdfPresets(presetFolder(), nullptr);
}

bool saveUserPreset(const io::PdfPreset& preset, QString* error)
{
    return io::savePdfPreset(presetFolder(), preset, error);
}

bool deleteUserPreset(const QString& name)
{
    return io::deletePdfPreset(presetFolder(), name);
}

QString checkPageRange(const model::DocumentData& data, const QString& range, int* count)
{
    QList<int> pages;
    QString message;
    if (io::parsePageRange(data, range, &pages, &message)) {
        // Written only after a range was parsed; when a message is returned, `*count` still holds
        // what the caller put there.
        if (count)
            *count = int(pages.size());
        return {};
    }
    // The parser's own reason goes first; the general text covers a parse that failed without
    // giving one.
    return message.isEmpty() ? outputText("\"%1\" does not name pages of this document.").arg(range) : message;
}

QStringList exportWarnings(services::OpenDocument* document, const io::PdfExportOptions& options)
{
    if (!document)
        return {};
    return io::pdfExportWarnings(document->document()->data(), document->colorEngine(), options);
}

QString outputProfileProblem(services::OpenDocument* document, const io::PdfExportOptions& options)
{
    // The null test must come before the colour engine is read from the document below.
    if (!document || options.standard == io::PdfStandard::None)
        return {};
    QString error;
    // The resolved profile is only tested for null and then dropped.
    if (!io::resolveOutputProfile(options, document->colorEngine(), &error).isNull())
        return {};
    return error.isEmpty() ? outputText("No CMYK profile can be used for the output intent.") : error;
}

int sheetCount(const model::DocumentData& data, const io::PrintOptions& options, QString* error)
{
    QString message;
    const QList<io::OutputSheet> sheets = io::printItems(data, options, &message);
    // The message decides, not the list: no sheets and no message gives 0, while a message gives
    // -1 even if some sheets were returned.
    if (message.isEmpty())
        return int(sheets.size());
    if (error)
        *error = message;
    return -1;
}

QString rasterOptionsProblem(const io::RasterExportOptions& options)
{
    return io::validateRasterExportOptions(options);
}

} // namespace qv::ui::output

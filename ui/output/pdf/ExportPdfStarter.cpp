/*
 * Runs the Export PDF dialog to its end and starts the export of the document to the given path
 * with what was chosen. The choices are copied out before the dialog is destroyed, then remembered
 * in the preferences and handed to startPdfExport through startOrWarn. The result is 0 without a
 * shell, on cancel, or when the document is gone by the time the dialog closes; otherwise it is
 * what startOrWarn returns.
 */
#include "ui/output/pdf/ExportPdfStarter.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "services/settings/Preferences.h"
#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellServices.h"
#include "ui/output/jobs/OutputEntryPoints.h"
#include "ui/output/jobs/OutputStarters.h"
#include "ui/output/pdf/ExportPdfDialog.h"

#include <QFileInfo>
#include <QPointer>

namespace qv::ui::output {

namespace {

/// True when a story of the snapshot carries a hyperlink.
bool hasHyperlinks(const model::DocumentData& data)
{
    for (const core::Id story : data.storyIds()) {
        if (!data.hyperlinks(story).isEmpty())
            return true;
    }
    return false;
}

} // namespace

int exportPdfThroughDialog(const ShellContext& shell, services::OpenDocument* document, const QString& path)
{
    if (!shell.services)
        return 0;
    // The document may be destroyed while the dialog is up; the QPointer is then null, and it is
    // tested before the document is used again.
    const QPointer<services::OpenDocument> guard(document);
    io::PdfExportOptions options;
    QString presetName;
    bool viewAfter = false;
    {
        ExportPdfDialog dialog(shell, document);
        if (shell.services->runModal(&dialog) != QDialog::Accepted || !guard)
            return 0;
        options = dialog.options();
        presetName = dialog.selectedPresetName();
        viewAfter = dialog.viewAfter();
    }
    // Under PDF/X the export leaves the hyperlinks out and says so in its report: with the box off
    // they would go without a word.
    if (options.standard != io::PdfStandard::None && !options.hyperlinks && hasHyperlinks(*guard->document()->data()))
        options.hyperlinks = true;
    if (services::Preferences* prefs = shell.services->preferences()) {
        // With "[Custom]" shown this stores an empty name.
        prefs->setValue(QStringLiteral("export/lastPdfPreset"), presetName);
        prefs->setValue(QStringLiteral("export/viewAfter"), viewAfter);
    }
    setExportDialogFolder(QFileInfo(path).absolutePath());
    return startOrWarn(shell.services, starterText("Export PDF"),
        [&](QString* error) { return startPdfExport(shell, guard, options, path, viewAfter, error); });
}

} // namespace qv::ui::output

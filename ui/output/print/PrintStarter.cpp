/*
 * Takes a print from the dialog, through a file question where one is needed, to the start of the
 * job. It gives up with 0 when a step is cancelled or the document goes away.
 */
#include "ui/output/print/PrintStarter.h"

#include "services/session/OpenDocument.h"
#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellServices.h"
#include "ui/output/jobs/OutputEntryPoints.h"
#include "ui/output/jobs/OutputStarters.h"
#include "ui/output/jobs/PrintHook.h"
#include "ui/output/print/PrintDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace qv::ui::output {

int printThroughDialog(const ShellContext& shell, services::OpenDocument* document)
{
    if (!shell.services)
        return 0;
    // The document can be closed while a dialog is up, so this is tested after each one.
    const QPointer<services::OpenDocument> guard(document);
    io::PrintOptions options;
    bool toPdf = false;
    {
        // The block ends the dialog, and any preview still rendering, before the next question;
        // the choices are copied out first.
        PrintDialog dialog(shell, document);
        if (shell.services->runModal(&dialog) != QDialog::Accepted || !guard)
            return 0;
        toPdf = dialog.isPrintToPdf();
        options = dialog.options();
    }
    QString pdfPath;
    // With a print hook the path stays empty.
    if (toPdf && !hasPrintHook()) {
        FileDialogRequest request;
        request.mode = FileDialogRequest::SaveFile;
        request.id = QStringLiteral("printPdf");
        request.caption = starterText("Print to PDF File");
        request.directory = QDir(exportDialogFolder(guard)).filePath(guard->displayName() + QStringLiteral(".pdf"));
        request.filter = starterText("PDF (*.pdf)");
        pdfPath = shell.services->askFileName(request);
        if (pdfPath.isEmpty() || !guard)
            return 0;
        // "report" becomes "report.pdf"; a name with a suffix is kept.
        if (QFileInfo(pdfPath).suffix().isEmpty())
            pdfPath += QStringLiteral(".pdf");
    }
    return startOrWarn(shell.services, starterText("Print"),
        [&](QString* error) { return startPrint(shell, guard, options, pdfPath, error); });
}

} // namespace qv::ui::output

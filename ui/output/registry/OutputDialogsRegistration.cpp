// The output dialog ids and their starters: each shows its dialog for the active document, asks
// for the file or folder to write and starts the output.

#include "ui/output/registry/OutputRegistrations.h"

#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellServices.h"
#include "ui/output/jobs/OutputStarters.h"
#include "ui/output/pdf/ExportPdfStarter.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace qv::ui {

namespace {

/// The Export command: the file to write, then its dialog. Every name is exported as a PDF, one
/// without a suffix with ".pdf" added; the image formats join the filter with their dialog.
void openExportDialog(const ShellContext& context)
{
    ShellServices* services = context.services;
    services::OpenDocument* document = context.session ? context.session->activeDocument() : nullptr;
    if (!document) {
        if (context.showHint)
            context.showHint(output::starterText("Open a document first"));
        return;
    }
    if (!services)
        return;
    const QPointer<services::OpenDocument> guard(document);
    FileDialogRequest request;
    request.mode = FileDialogRequest::SaveFile;
    request.id = QStringLiteral("export");
    request.caption = output::starterText("Export");
    request.directory = QDir(output::exportDialogFolder(document)).filePath(document->displayName() + QStringLiteral(".pdf"));
    request.filter = output::starterText("Adobe PDF (*.pdf)");
    QString path = services->askFileName(request);
    if (path.isEmpty() || !guard)
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    output::exportPdfThroughDialog(context, guard, path);
}

} // namespace

void registerOutputDialogs(DialogRegistry& registry, const ShellContext& context)
{
    registry.registerDialog(QStringLiteral("export"), [context] { openExportDialog(context); });
}

} // namespace qv::ui

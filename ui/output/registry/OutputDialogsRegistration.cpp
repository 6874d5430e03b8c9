// The output dialog ids and their starters: each shows its dialog for the active document, asks
// for the file or folder to write and starts the output.

#include "ui/output/registry/OutputRegistrations.h"

#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellServices.h"
#include "ui/output/images/ExportImagesDialog.h"
#include "ui/output/images/ExportImagesStarter.h"
#include "ui/output/jobs/OutputStarters.h"
#include "ui/output/package/PackageStarter.h"
#include "ui/output/pdf/ExportPdfStarter.h"
#include "ui/output/print/PrintStarter.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace qv::ui {

namespace {

/// The active document, or null after telling the user to open one first.
services::OpenDocument* outputDocument(const ShellContext& context)
{
    services::OpenDocument* document = context.session ? context.session->activeDocument() : nullptr;
    if (!document && context.showHint)
        context.showHint(output::starterText("Open a document first"));
    return context.services ? document : nullptr;
}

/// The chosen export file as it is exported: a name whose suffix names no export format is a PDF
/// and gets ".pdf", so that "x.gif" is never a PDF under a name that promises a picture.
QString exportPathOf(const QString& chosen)
{
    if (exportKindOf(chosen) != 0 || QFileInfo(chosen).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QStringLiteral(".pdf");
}

/// The Export command: the file to write, then the dialog of its kind (PDF or images).
void openExportDialog(const ShellContext& context)
{
    services::OpenDocument* document = outputDocument(context);
    if (!document)
        return;
    const QPointer<services::OpenDocument> guard(document);
    FileDialogRequest request;
    request.mode = FileDialogRequest::SaveFile;
    request.id = QStringLiteral("export");
    request.caption = output::starterText("Export");
    request.directory = QDir(output::exportDialogFolder(document)).filePath(document->displayName() + QStringLiteral(".pdf"));
    request.filter = exportFileFilter();
    const QString chosen = context.services->askFileName(request);
    if (chosen.isEmpty() || !guard)
        return;
    const QString path = exportPathOf(chosen);
    if (const int kind = exportKindOf(path); kind != 0)
        output::exportImagesThroughDialog(context, guard, path, kind - 1);
    else
        output::exportPdfThroughDialog(context, guard, path);
}

} // namespace

void registerOutputDialogs(DialogRegistry& registry, const ShellContext& context)
{
    registry.registerDialog(QStringLiteral("export"), [context] { openExportDialog(context); });
    registry.registerDialog(QStringLiteral("print"), [context] {
        if (services::OpenDocument* document = outputDocument(context))
            output::printThroughDialog(context, document);
    });
    registry.registerDialog(QStringLiteral("package"), [context] {
        if (services::OpenDocument* document = outputDocument(context))
            output::packageThroughDialog(context, document);
    });
}

} // namespace qv::ui

/*
 * Takes the Package command from the options dialog, through the choice of a parent folder, to a
 * started job. packageThroughDialog() holds the document through a QPointer across two modal calls
 * and returns 0 once a step is cancelled or the document is gone. The chosen folder is remembered
 * and handed to freePackageFolder(), which picks a name and creates nothing.
 */
#include "ui/output/package/PackageStarter.h"

#include "services/session/OpenDocument.h"
#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellServices.h"
#include "ui/output/jobs/OutputEntryPoints.h"
#include "ui/output/jobs/OutputStarters.h"
#include "ui/output/package/PackageDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace qv::ui::output {

QString freePackageFolder(const QString& parent, const QString& displayName)
{
    const QDir dir(parent);
    const QString base = starterText("%1 Folder").arg(displayName);
    QString candidate = dir.filePath(base);
    // A link to nowhere holds the name as well: exists() alone would miss it.
    const auto taken = [](const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); };
    for (int n = 2; taken(candidate); ++n)
        candidate = dir.filePath(QStringLiteral("%1 %2").arg(base).arg(n));
    return candidate;
}

int packageThroughDialog(const ShellContext& shell, services::OpenDocument* document)
{
    if (!shell.services)
        return 0;
    // A modal call runs an event loop in which the document can be destroyed. The pointer then
    // turns null, so it is tested after each one.
    const QPointer<services::OpenDocument> guard(document);
    io::PackageOptions options;
    {
        PackageDialog dialog(shell, document);
        if (shell.services->runModal(&dialog) != QDialog::Accepted || !guard)
            return 0;
        options = dialog.options();
    }
    FileDialogRequest request;
    request.mode = FileDialogRequest::ChooseFolder;
    request.id = QStringLiteral("packageFolder");
    request.caption = starterText("Choose Where to Create the Package Folder");
    request.directory = exportDialogFolder(guard);
    const QString chosen = shell.services->askFileName(request);
    if (chosen.isEmpty() || !guard)
        return 0;
    setExportDialogFolder(chosen);
    // Read again after the folder choice, so that the options and the folder carry the same name.
    options.documentName = guard->displayName();
    const QString folder = freePackageFolder(chosen, guard->displayName());
    return startOrWarn(shell.services, starterText("Package"),
        [&](QString* error) { return startPackage(shell, guard, options, folder, error); });
}

} // namespace qv::ui::output

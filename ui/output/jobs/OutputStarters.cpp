#include "ui/output/jobs/OutputStarters.h"

#include "services/session/OpenDocument.h"
#include "services/settings/AppPaths.h"
#include "ui/contracts/ShellServices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace qv::ui::output {

namespace {

constexpr char kExportFolderKey[] = "export/dialogFolder";

} // namespace

QString starterText(const char* text)
{
    return QCoreApplication::translate("qv::ui::OutputDialogs", text);
}

QString exportDialogFolder(services::OpenDocument* document)
{
    const QString remembered = services::AppPaths::settings()->value(QLatin1String(kExportFolderKey)).toString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    if (document && !document->folder().isEmpty())
        return document->folder();
    return services::AppPaths::documentsDir();
}

void setExportDialogFolder(const QString& folder)
{
    services::AppPaths::settings()->setValue(QLatin1String(kExportFolderKey), folder);
}

bool warnOutputNotStarted(ShellServices* services, const QString& title, const QString& error)
{
    if (!services)
        return false;
    return services->showWarning(
        QStringLiteral("outputNotStarted"), title, starterText("%1 could not be started.").arg(title), error);
}

} // namespace qv::ui::output

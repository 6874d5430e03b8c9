/*
 * Gives the commands that start an output their common steps: find the folder a file dialog opens
 * in, run an entry point, and warn when it refuses. The only lasting state is the remembered
 * folder in the application settings. The dialogs also get their bottom row of buttons here.
 */
#include "ui/output/jobs/OutputStarters.h"

#include "services/session/OpenDocument.h"
#include "services/settings/AppPaths.h"
#include "ui/contracts/ShellServices.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileInfo>
#include <QSettings>

namespace qv::ui::output {

namespace {

constexpr char kExportFolderKey[] = "export/dialogFolder";

} // namespace

QString starterText(const char* text)
{
    // The context differs from the one outputText uses, so a text moved between the two needs its
    // translation moved as well.
    return QCoreApplication::translate("qv::ui::OutputDialogs", text);
}

QString exportDialogFolder(services::OpenDocument* document)
{
    const QString remembered = services::AppPaths::settings()->value(QLatin1String(kExportFolderKey)).toString();
    // A remembered folder that has gone is passed over but stays in the settings, so it is offered
    // again once it is back.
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

int startOrWarn(ShellServices* services, const QString& title, const std::function<int(QString* error)>& start)
{
    QString error;
    const int id = start(&error);
    // The entry points return 0 for a refusal, and they have filled `error` by the time they
    // return, so it can be read here.
    if (id == 0)
        warnOutputNotStarted(services, title, error);
    return id;
}

void addOutputButtons(QDialog* dialog, QBoxLayout* layout, const QString& text, const QString& objectName)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* go = buttons->addButton(text, QDialogButtonBox::AcceptRole);
    go->setObjectName(objectName);
    // Makes Enter press this button.
    go->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    // Through the virtual accept, so that a dialog's checks run.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Stretch 0 keeps the row at its own height, leaving spare height to widgets with a stretch
    // factor.
    layout->addWidget(buttons, 0);
}

} // namespace qv::ui::output

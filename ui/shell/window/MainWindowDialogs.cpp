// The dialog registry, the shell's own dialogs and the switch of the look.

#include "ui/shell/window/MainWindow.h"

#include "services/settings/Preferences.h"
#include "ui/dialogs/base/AboutDialog.h"
#include "ui/dialogs/settings/PreferencesDialog.h"
#include "ui/dialogs/settings/ShortcutEditorDialog.h"
#include "ui/shell/window/MainWindow_p.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>

namespace qv::ui {

namespace {

/// Ids beginning with this open Preferences at the page the rest names.
const QString kPreferencesPagePrefix = QStringLiteral("preferences/");

/// The light look exactly for "light"; every other name is dark.
bool isLightName(const QString& name)
{
    return name == QLatin1String("light");
}

} // namespace

void MainWindow::registerDialog(const QString& id, std::function<void()> opener)
{
    if (!id.isEmpty() && opener)
        d->dialogRegistry.insert(id, std::move(opener));
}

void MainWindow::openDialog(const QString& id)
{
    if (d->closing)
        return;
    if (id.startsWith(kPreferencesPagePrefix)) {
        showPreferences(id.mid(kPreferencesPagePrefix.size()));
        return;
    }
    const auto opener = d->dialogRegistry.value(id);
    if (!opener) {
        qWarning("MainWindow::openDialog: no dialog is registered for \"%s\"", qUtf8Printable(id));
        return;
    }
    opener();
}

void MainWindow::registerShellDialogs()
{
    registerDialog(QStringLiteral("preferences"), [this] { showPreferences(); });
    registerDialog(QStringLiteral("shortcuts"), [this] { showShortcutEditor(); });
    registerDialog(QStringLiteral("about"), [this] { showAbout(this); });
    registerDialog(QStringLiteral("open"), [this] { openFile(); });
    registerDialog(QStringLiteral("saveAs"), [this] {
        if (activeDocument())
            saveDocumentAs(activeDocument());
    });
    registerDialog(QStringLiteral("tabsOptions"), [this] { openDialog(QStringLiteral("tabs")); });
}

void MainWindow::showPreferences(const QString& page)
{
    PreferencesDialog dialog(d->session.get(), this);
    if (!page.isEmpty())
        dialog.selectPage(page);
    connect(&dialog, &PreferencesDialog::themePreview, this, [](const QString& name) {
        if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
            Theme::apply(application, isLightName(name));
    });
    connect(&dialog, &PreferencesDialog::applied, this, &MainWindow::applyPreferences);
    connect(&dialog, &PreferencesDialog::documentGridsRequested, this,
        [this] { openDialog(QStringLiteral("gridSettings")); });
    runModal(&dialog);
}

void MainWindow::showShortcutEditor()
{
    ShortcutEditorDialog dialog(d->shortcutRegistry, this);
    runModal(&dialog);
}

void MainWindow::showAbout(QWidget* parent)
{
    AboutDialog dialog(parent);
    dialog.openLink = [this](const QUrl& url) { openUrl(url); };
    runModal(&dialog);
}

void MainWindow::setTheme(const QString& name)
{
    const bool light = isLightName(name);
    preferences()->setTheme(light ? QStringLiteral("light") : QStringLiteral("dark"));
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (application && light != Theme::isLight())
        Theme::apply(application, light);
}

} // namespace qv::ui

/*
 * Answers whether the saved theme is light, and takes an existing window through recovery and then
 * file opening.
 */
#include "ui/shell/startup/StartUp.h"

#include "services/settings/Preferences.h"
#include "ui/shell/window/MainWindow.h"

namespace qv::ui {

bool storedLookIsLight()
{
    const services::Preferences preferences;
    return preferences.theme() == QLatin1String("light");
}

void openStartupDocuments(MainWindow& window, const QStringList& documents)
{
    // Runs even when `documents` is empty.
    window.recoverUnsavedWork();
    for (const QString& path : documents)
        window.openFile(path);
}

} // namespace qv::ui

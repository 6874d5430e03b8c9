// The saved window and dock states of the settings file, which anyone may edit, restored by the
// real main window as a start restores them: whatever the bytes, the window ends with its fixed
// panels docked and a workspace it knows current, never a crash or a write out of bounds.
//
// The first byte chooses where the rest goes:
//   0  "window/state", the arrangement the window stores when it closes;
//   1  a saved workspace current at start, holding a well-formed record (as written before
//      records carried their digest) around the rest as its dock state;
//   2  "window/geometry".

#include "services/settings/Preferences.h"
#include "ui/shell/docks/WorkspaceRecord.h"
#include "ui/shell/window/MainWindow.h"

#include <QApplication>
#include <QDataStream>
#include <QDockWidget>
#include <QIODevice>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kStateKey = QStringLiteral("window/state");
const QString kSavedName = QStringLiteral("Fuzz");

/// The one window every input is restored into, over a settings folder of its own.
qv::ui::MainWindow& window()
{
    static int argc = 1;
    static char program[] = "fuzz_dock_state";
    static char* argv[] = { program, nullptr };
    static const bool environment = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }();
    static QApplication* application = nullptr;
    static QTemporaryDir settings;
    static qv::ui::MainWindow* main = nullptr;
    if (!main) {
        application = new QApplication(argc, argv);
        qputenv("SELLEVON_SETTINGS_DIR", settings.path().toUtf8());
        main = new qv::ui::MainWindow();
        // Gone before the statics that Qt made while the window was built (the network backends
        // of its update checker), which go at exit in the reverse order they were made.
        std::atexit([] {
            delete std::exchange(main, nullptr);
            delete std::exchange(application, nullptr);
        });
    }
    (void)environment;
    return *main;
}

/// The record of the version before the digest around `dockState`, with no panel listed.
QByteArray undigestedRecord(const QByteArray& dockState)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << qv::ui::kWorkspaceMagic << qv::ui::kWorkspaceVersion << QStringList() << dockState;
    return bytes;
}

/// Restores the window from `data` as the first byte says; aborts when it ends with a workspace
/// it does not know or a fixed panel out of its place.
void restoreFrom(const uint8_t* data, size_t size)
{
    qv::ui::MainWindow& main = window();
    qv::services::Preferences* preferences = main.preferences();
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    preferences->remove(kGeometryKey);
    preferences->remove(kStateKey);
    preferences->removeWorkspace(kSavedName);
    preferences->setCurrentWorkspace(QString());
    switch (data[0] % 3) {
    case 0:
        preferences->setValue(kStateKey, rest);
        break;
    case 1:
        preferences->saveWorkspace(kSavedName, undigestedRecord(rest));
        preferences->setCurrentWorkspace(kSavedName);
        break;
    default:
        preferences->setValue(kGeometryKey, rest);
        break;
    }
    main.restoreWindowState();
    if (!main.workspaceNames().contains(main.currentWorkspace()))
        std::abort();
    for (const char* fixed : { "tools", "control" }) {
        const QDockWidget* dock = main.dockFor(QLatin1String(fixed));
        if (!dock || dock->isHidden() || dock->isFloating())
            std::abort();
    }
}

} // namespace

/// fontconfig leaves a block of its own unreachable once it has read the system's configuration
/// (FcInitLoadConfigAndFonts, when the window's fonts are first listed): its leak, not the window's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

/// Builds the window and restores it once each way before the first input, so that what Qt and
/// fontconfig load once (the fonts of the notice among it) is no input's leak.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (const uint8_t mode : { 0, 1, 2 }) {
        const uint8_t refused[] = { mode, 0, 0, 0, 0xff };
        restoreFrom(refused, sizeof(refused));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0)
        restoreFrom(data, size);
    return 0;
}

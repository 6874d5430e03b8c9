#pragma once

// The one place every modal step of the panels goes through: dialogs, file choosers, pop-up
// menus and the two calls into the desktop, each replaceable by a hook.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QDialog;
class QMenu;
class QWidget;

namespace qv::ui {

/// Callbacks that replace the panels' modal steps for an automated caller (tests); each is empty,
/// and the real step runs, unless installed. The desktop program installs none.
struct PanelUiHooks
{
    /// Replaces QDialog::exec of every panel dialog: the result code exec would give (1 accepted,
    /// 0 rejected, or the code given to done).
    std::function<int(QDialog* dialog)> execDialog;
    /// Replaces the file and folder choosers; `mode` is "open", "save" or "folder"; an empty list
    /// means cancelled.
    std::function<QStringList(const QString& mode, const QString& title, const QString& directoryOrPath)> fileDialog;
    /// Replaces showing a file in the file manager.
    std::function<void(const QString& path)> revealFile;
    /// Replaces opening a file in the program the desktop opens it with.
    std::function<void(const QString& path)> openFile;
    /// Replaces QMenu::exec of the panels' pop-up and flyout menus: the chosen action or null.
    std::function<QAction*(QMenu* menu)> execMenu;
};

/// The process-wide hooks, all empty until a caller installs one.
PanelUiHooks& panelUiHooks();

/// Runs a panel dialog modally: the `execDialog` hook's result when installed, else exec's.
int execPanelDialog(QDialog* dialog);
/// Pops `menu` up at `globalPos`: through the `execMenu` hook when installed (an enabled action
/// it returns is triggered), else QMenu::exec. The chosen action, null when none.
QAction* execPanelMenu(QMenu* menu, const QPoint& globalPos);

/// A file or folder chooser by `mode` ("open", "save", anything else a folder): the hook's answer
/// when installed (`parent` and `filter` are not passed on), else the platform's; an empty list
/// when cancelled, else the one chosen path.
QStringList runFileDialog(
    const QString& mode, QWidget* parent, const QString& title, const QString& directory, const QString& filter);
/// A folder; empty when cancelled.
QString chooseFolder(QWidget* parent, const QString& title, const QString& directory);
/// A file to open; empty when cancelled.
QString chooseOpenFile(QWidget* parent, const QString& title, const QString& directory, const QString& filter);
/// A file to save to, starting at `path`; empty when cancelled. With `defaultSuffix` ("ase"), a
/// name typed without a suffix gets it before the chooser asks about replacing an existing file.
QString chooseSaveFile(QWidget* parent, const QString& title, const QString& path, const QString& filter,
    const QString& defaultSuffix = QString());

/// Shows the file at `path` in the file manager (the `revealFile` hook when installed, else
/// revealInFileManager: the file selected in its folder, or the folder); nothing when neither the
/// file nor its folder exists.
void revealFile(const QString& path);
/// Whether `path` may be opened in another program: a regular file (a link to one counts) that
/// is not executable, whose content the image probe takes for a placeable image and whose suffix
/// names an image, so a document's link can never start a program or a launcher.
bool canOpenFileExternally(const QString& path);
/// Opens the image at `path` in the program the desktop opens it with (the `openFile` hook when
/// installed); nothing for a path `canOpenFileExternally` refuses. True when it asked.
bool openFileExternally(const QString& path);

} // namespace qv::ui

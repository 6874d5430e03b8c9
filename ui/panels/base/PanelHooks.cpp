/*
 * Routes the panels' modal steps and desktop calls through one set of replaceable callbacks. Each
 * function looks at its hook at the moment of the call and takes the real Qt or desktop step when
 * the hook is empty, so installing or clearing one takes effect from the next call. The three
 * choosers share `runFileDialog`, except that saving with a default suffix builds its own dialog.
 * Opening a file externally always passes `canOpenFileExternally` first, whether or not a hook is
 * installed.
 */
#include "ui/panels/base/PanelHooks.h"

#include "io/files/RegularFile.h"
#include "io/image/ImageFormat.h"
#include "io/image/SvgDrawing.h"
#include "ui/widgets/desktop/FileManager.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace qv::ui {

namespace {

/// The suffixes an image to open may have, lower case: those of the placeable formats.
const QStringList& imageSuffixes()
{
    static const QStringList suffixes = { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("jpe"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("bmp"),
        QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("svg"), QStringLiteral("svgz"),
        QStringLiteral("psd"), QStringLiteral("psb") };
    return suffixes;
}

} // namespace

PanelUiHooks& panelUiHooks()
{
    // Created on first use and shared by all callers through the reference. Nothing here locks it.
    static PanelUiHooks hooks;
    return hooks;
}

int execPanelDialog(QDialog* dialog)
{
    if (!dialog)
        return 0;
    if (panelUiHooks().execDialog)
        return panelUiHooks().execDialog(dialog);
    return dialog->exec();
}

QAction* execPanelMenu(QMenu* menu, const QPoint& globalPos)
{
    if (!menu)
        return nullptr;
    if (!panelUiHooks().execMenu)
        return menu->exec(globalPos);
    QAction* chosen = panelUiHooks().execMenu(menu);
    // QMenu::exec triggers the chosen action itself, but a hook only names one, so it is triggered
    // here. A disabled action is returned without being triggered.
    if (chosen && chosen->isEnabled())
        chosen->trigger();
    return chosen;
}

QStringList runFileDialog(
    const QString& mode, QWidget* parent, const QString& title, const QString& directory, const QString& filter)
{
    if (panelUiHooks().fileDialog)
        return panelUiHooks().fileDialog(mode, title, directory);
    QString chosen;
    if (mode == QLatin1String("open"))
        chosen = QFileDialog::getOpenFileName(parent, title, directory, filter);
    else if (mode == QLatin1String("save"))
        chosen = QFileDialog::getSaveFileName(parent, title, directory, filter);
    else
        chosen = QFileDialog::getExistingDirectory(parent, title, directory, QFileDialog::ShowDirsOnly);
    return chosen.isEmpty() ? QStringList() : QStringList { chosen };
}

QString chooseFolder(QWidget* parent, const QString& title, const QString& directory)
{
    // `value(0)` turns the empty list of a cancelled chooser into an empty string instead of
    // reading past its end.
    return runFileDialog(QStringLiteral("folder"), parent, title, directory, QString()).value(0);
}

QString chooseOpenFile(QWidget* parent, const QString& title, const QString& directory, const QString& filter)
{
    return runFileDialog(QStringLiteral("open"), parent, title, directory, filter).value(0);
}

QString chooseSaveFile(QWidget* parent, const QString& title, const QString& path, const QString& filter,
    const QString& defaultSuffix)
{
    if (defaultSuffix.isEmpty() || panelUiHooks().fileDialog) {
        const QString chosen = runFileDialog(QStringLiteral("save"), parent, title, path, filter).value(0);
        // A hooked chooser answers with the name as typed; give it the suffix the dialog would.
        if (!chosen.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
            return chosen + QLatin1Char('.') + defaultSuffix;
        return chosen;
    }
    // The dialog adds the suffix itself, so its question about replacing a file sees the real name.
    QFileDialog dialog(parent, title, path, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void revealFile(const QString& path)
{
    if (panelUiHooks().revealFile)
        panelUiHooks().revealFile(path);
    else
        revealInFileManager(path);
}

// Checks run from cheap to costly: file attributes, then the suffix, and only then is the start of
// the file read. Suffix and content must each name an image but need not agree, so a PNG called
// "a.jpg" passes. A failed read counts as a refusal.
bool canOpenFileExternally(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.isExecutable())
        return false;
    if (!imageSuffixes().contains(info.suffix().toLower()))
        return false;
    QByteArray head;
    if (io::readRegularFileHead(path, io::kSvgSniffBytes, &head, nullptr) != io::FileReadStatus::ok)
        return false;
    return io::sniffImageFormat(head.constData(), head.size()) != io::ImageFormat::None;
}

bool openFileExternally(const QString& path)
{
    // Checked again on each call, so callers need not ask `canOpenFileExternally` beforehand.
    if (!canOpenFileExternally(path))
        return false;
    if (panelUiHooks().openFile)
        panelUiHooks().openFile(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    return true;
}

} // namespace qv::ui

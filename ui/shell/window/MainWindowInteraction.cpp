// The main window's interaction services: message boxes, file and input dialogs, modal dialogs,
// toasts, links, and the call of canvas methods by name.

#include "ui/shell/window/MainWindow.h"

#include "ui/shell/window/MainWindow_p.h"
#include "ui/shell/window/MessageBoxes.h"
#include "ui/widgets/containers/ToastOverlay.h"
#include "ui/widgets/state/UiState.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QDynamicPropertyChangeEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>

namespace qv::ui {

namespace {

/// How long a toast of the shell stays.
constexpr int kHintDurationMs = 1600;
/// The UI state's property through which panels and the canvas ask for a link to be opened.
constexpr char kOpenUrlProperty[] = "qv.openUrl";
/// The canvas zoom in percent, which the status bar's zoom field follows.
constexpr char kCanvasZoomProperty[] = "qv.zoom";

/// True when `object`'s class has a method of the normalised `signature`.
bool hasMethod(const QObject* object, const QByteArray& signature)
{
    return object->metaObject()->indexOfMethod(signature.constData()) >= 0;
}

/// True for the link schemes the window opens: web and mail, never local files or programs.
bool isOpenableScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

} // namespace

int MainWindow::ask(const MessageRequest& request)
{
    if (askHook)
        return askHook(request);
    const std::unique_ptr<QMessageBox> box = makeMessageBox(request, this);
    box->exec();
    return messageBoxAnswer(*box, request);
}

QString MainWindow::askFileName(const FileDialogRequest& request)
{
    if (fileDialogHook)
        return fileDialogHook(request);
    switch (request.mode) {
    case FileDialogRequest::OpenFile:
        return QFileDialog::getOpenFileName(this, request.caption, request.directory, request.filter);
    case FileDialogRequest::SaveFile:
        return QFileDialog::getSaveFileName(this, request.caption, request.directory, request.filter);
    case FileDialogRequest::ChooseFolder:
        return QFileDialog::getExistingDirectory(this, request.caption, request.directory);
    default:
        return {};
    }
}

QStringList MainWindow::askFileNames(const FileDialogRequest& request)
{
    if (fileDialogHook)
        return fileDialogHook(request).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QFileDialog::getOpenFileNames(this, request.caption, request.directory, request.filter);
}

QString MainWindow::askText(const InputRequest& request)
{
    if (askTextHook)
        return askTextHook(request);
    bool ok = false;
    const QString answer = request.items.isEmpty()
        ? QInputDialog::getText(this, request.title, request.label, QLineEdit::Normal, request.text, &ok)
        : QInputDialog::getItem(this, request.title, request.label, request.items, 0, false, &ok);
    return ok ? answer : QString();
}

int MainWindow::runModal(QDialog* dialog)
{
    return runModalHook ? runModalHook(dialog) : dialog->exec();
}

bool MainWindow::showWarning(
    const QString& objectName, const QString& title, const QString& text, const QString& informativeText)
{
    ask(MessageRequest { objectName, title, text, informativeText, { tr("OK") }, 0, -1, QMessageBox::Warning });
    return false;
}

void MainWindow::showHint(const QString& text)
{
    QWidget* host = d->documentArea && d->documentArea->isVisible() ? d->documentArea.data() : this;
    ToastOverlay::show(host, text, kHintDurationMs, 0);
}

void MainWindow::showStatusMessage(const QString& text, int durationMs)
{
    statusBar()->showMessage(text, durationMs);
}

void MainWindow::openUrl(const QUrl& url)
{
    if (openUrlHook)
        openUrlHook(url);
    else
        QDesktopServices::openUrl(url);
}

void MainWindow::openRequestedUrl()
{
    const QString text = d->uiState->property(kOpenUrlProperty).toString().trimmed();
    if (text.isEmpty())
        return;
    // Cleared again so that the same link can be asked for twice; the change this makes reads as
    // empty and does nothing.
    d->uiState->setProperty(kOpenUrlProperty, QVariant());
    const QUrl url = QUrl::fromUserInput(text);
    if (url.isValid() && isOpenableScheme(url))
        openUrl(url);
    else
        showHint(tr("This link cannot be opened: %1").arg(text));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d->uiState && event->type() == QEvent::DynamicPropertyChange) {
        const auto* change = static_cast<QDynamicPropertyChangeEvent*>(event);
        if (change->propertyName() == kOpenUrlProperty)
            openRequestedUrl();
        else if (change->propertyName() == kCanvasZoomProperty)
            refreshStatusBar();
    } else if (event->type() == QEvent::Shortcut && qobject_cast<QAction*>(watched)) {
        // A gesture in progress ends before a panel action's shortcut runs.
        commitPendingGesture();
    } else if (watched == d->documentTabs && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
        // A middle click closes the tab's document, once the tab bar has finished with the click.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QPointer<services::OpenDocument> document = documentForTab(d->documentTabs->tabAt(at));
        if (document) {
            QTimer::singleShot(0, this, [this, document] {
                if (document)
                    closeDocument(document);
            });
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

QObject* MainWindow::findCanvasTarget(const char* signature) const
{
    if (!d->documentArea)
        return nullptr;
    const QByteArray normalised = QMetaObject::normalizedSignature(signature);
    if (hasMethod(d->documentArea, normalised))
        return d->documentArea;
    for (QObject* child : d->documentArea->findChildren<QObject*>()) {
        if (hasMethod(child, normalised))
            return child;
    }
    return nullptr;
}

void MainWindow::commitPendingGesture()
{
    if (QObject* target = findCanvasTarget("commitPendingGesture()"))
        QMetaObject::invokeMethod(target, "commitPendingGesture", Qt::DirectConnection);
}

} // namespace qv::ui

// The main window's document commands: new, recover, open (the file read off the GUI thread),
// revert, save, save as, save a copy, close, close all, closing the window, and the reports after a
// document opened.

#include "ui/shell/window/MainWindow.h"

#include "model/document/Document.h"
#include "services/fonts/FontListService.h"
#include "services/jobs/JobQueue.h"
#include "services/links/LinkService.h"
#include "services/session/OpenDocument.h"
#include "services/settings/Preferences.h"
#include "ui/contracts/ShellText.h"
#include "ui/dialogs/base/RecoveryDialog.h"
#include "ui/dialogs/base/ReportDialog.h"
#include "ui/shell/startup/ProgramArguments.h"
#include "ui/shell/window/DocumentOpener.h"
#include "ui/shell/window/HintBanner.h"
#include "ui/shell/window/MainWindow_p.h"
#include "ui/widgets/containers/TaskProgressWidget.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace qv::ui {

namespace {

/// How long the status bar shows that a document was saved.
constexpr int kSavedMessageMs = 3000;
/// Missing fonts named in the notice; the rest are summed up as "...".
constexpr int kListedMissingFonts = 12;
/// The settings key of the folder the open and save dialogs start in without a document folder.
const QString kDialogFolderKey = QStringLiteral("session/dialogFolder");
/// What the task list's id of a document being opened begins with, before its path; the jobs'
/// ids are numbers.
const QString kOpeningTaskPrefix = QStringLiteral("open:");

/// A document's display name made fit to suggest as a file name: a title may hold a slash, which
/// would point the suggestion into another folder.
QString suggestedFileName(const QString& displayName)
{
    // The slash becomes a dash and a null character is dropped, since no path can hold one. A
    // document titled "Q1/Q2" is suggested as "Q1-Q2" instead of as a file "Q2" in a folder "Q1".
    QString name = displayName;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.remove(QChar(0));
    return name;
}

} // namespace

// Takes the path of a file and keeps only its folder, made absolute: "/work/a/plan.x" stores
// "/work/a". It is called after an open or a save has succeeded, so a failed attempt does not move
// the folder the next dialog starts in.
void rememberDialogFolder(services::Preferences& preferences, const QString& filePath)
{
    preferences.setValue(kDialogFolderKey, QFileInfo(filePath).absolutePath());
}

// Three choices in order: the folder of the given document, the remembered folder, the user's
// documents folder. A null document, or one that has no folder yet, falls through to the second.
QString MainWindow::dialogFolder(services::OpenDocument* document) const
{
    if (document && !document->folder().isEmpty())
        return document->folder();
    const QString remembered = preferences()->value(kDialogFolderKey).toString();
    // The remembered folder comes from an earlier use and may have been deleted or unmounted
    // since, so it counts only while it is still a directory.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    return documentsFolder();
}

// The dialog hands back no result here, so success is read from the session: one more document
// than before means one was created. A cancelled dialog leaves the count as it was and gives
// false.
bool MainWindow::newDocument()
{
    const qsizetype before = d->session->documents().size();
    openDialog(QStringLiteral("newDocument"));
    return d->session && d->session->documents().size() > before;
}

bool MainWindow::createDocument(const services::NewDocumentSpec& spec)
{
    const services::OpResult result = d->session->newDocument(spec, nullptr);
    if (!result.ok) {
        return showWarning(QStringLiteral("newDocumentFailed"), tr("New Document"),
            tr("The document could not be created."), result.message);
    }
    return true;
}

// Gives true once an automatic save was opened as a document. Having nothing to recover,
// discarding everything or leaving the dialog in another way all give false, so the caller can go
// on as if there had been nothing to recover.
bool MainWindow::recoverUnsavedWork()
{
    const QList<services::RecoveryEntry> entries = d->session->recoverableDocuments();
    if (entries.isEmpty())
        return false;
    RecoveryDialog dialog(entries, this);
    const int choice = runModal(&dialog);
    if (choice == RecoveryDialog::DiscardAll) {
        // Goes through the list read before the dialog was shown, so exactly the entries the user
        // was offered are discarded.
        for (const services::RecoveryEntry& entry : entries)
            d->session->discardRecovery(entry.recoveryId);
        return false;
    }
    // Any other way out of the dialog discards nothing: the automatic saves are left as they are.
    if (choice != RecoveryDialog::OpenAutoSave)
        return false;
    const services::RecoveryEntry entry = dialog.selectedEntry();
    // The selected entry can be without a recovery file, and then there is nothing to open.
    if (entry.recoveryFile.isEmpty())
        return false;
    const services::OpResult result = d->session->openRecovery(entry, nullptr);
    if (!result.ok) {
        return showWarning(QStringLiteral("recoverFailed"), tr("Recover Unsaved Work"),
            tr("The automatic save could not be opened."), result.message);
    }
    showHint(tr("Recovered \"%1\". Save it to keep it.").arg(entry.name));
    return true;
}

// Joins the opener to the window: a finished read goes to finishOpening, the end of all reads runs
// the steps queued by whenOpened, and a cancel in the task list reaches the opener. The task list
// must exist by now, so buildStatusBar has to run first.
void MainWindow::connectOpener()
{
    d->opener = new DocumentOpener(this);
    connect(d->opener, &DocumentOpener::readyToOpen, this, &MainWindow::finishOpening);
    connect(d->opener, &DocumentOpener::idle, this, [this] {
        // The queue is emptied before its steps run. A step may itself open a file and call
        // whenOpened again; that addition then lands in the fresh list, not in the one being
        // walked, and no step runs twice.
        const QList<std::function<void()>> then = std::exchange(d->afterOpening, {});
        for (const std::function<void()>& step : then)
            step();
    });
    connect(d->taskList, &TaskProgressWidget::cancelRequested, this, [this](const QString& id) {
        // The task list is shared with the jobs and the layout, whose ids lack this prefix; their
        // cancels are not for the opener. For "open:/work/plan.x" the part after the prefix,
        // "/work/plan.x", is the path the opener was given.
        if (!id.startsWith(kOpeningTaskPrefix))
            return;
        d->taskList->removeTask(id);
        d->opener->cancel(id.mid(kOpeningTaskPrefix.size()));
    });
}

// True means the request was taken, not that the document is open: the read may still be running,
// or may fail later and be reported by reportOpenOutcome. False is given only when the file dialog
// was cancelled. Code that needs the document itself has to wait through whenOpened.
bool MainWindow::openFile(const QString& requested)
{
    QString path = requested;
    if (path.isEmpty()) {
        path = askFileName({ FileDialogRequest::OpenFile, QStringLiteral("openDocument"), tr("Open"),
            dialogFolder(activeDocument()), services::Session::fileDialogFilter() });
        if (path.isEmpty())
            return false;
    }
    // One spelling per file: "/work/a/../plan.x" becomes "/work/plan.x". The search for an open
    // document, the opener and the task id all go by this string, so two spellings would pass for
    // two files.
    path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (d->session->documentShowing(path)) {
        // Only activated, with its reports again: nothing is read.
        services::OpenDocument* opened = nullptr;
        const services::OpResult result = d->session->openDocument(path, &opened);
        reportOpenOutcome(path, result, opened);
        return true;
    }
    // A row is added to the task list only when the opener accepts the path. When it does not, or
    // when the window is closing, the request still counts as handled.
    if (d->closing || !d->opener->open(path, openReadHook))
        return true;
    // The path is part of the id so that finishOpening and the cancel handler can find the row
    // again from the path alone.
    const QString task = kOpeningTaskPrefix + path;
    d->taskList->addTask(task, tr("Opening \"%1\"").arg(QFileInfo(path).fileName()), true);
    // A progress of -1 stands for an unknown fraction, as the read reports none here.
    d->taskList->setTaskProgress(task, -1, QDir::toNativeSeparators(path));
    return true;
}

bool MainWindow::isOpening() const
{
    return d->opener->isOpening();
}

// Runs the step at once when no file is being read, otherwise after the opener has become idle,
// that is after all pending opens and not just the latest. Queued steps run in the order they were
// added, and they run even if an open failed.
void MainWindow::whenOpened(std::function<void()> then)
{
    if (isOpening())
        d->afterOpening.append(std::move(then));
    else
        then();
}

// The second half of openFile, reached when the opener has finished reading: the session turns the
// read into a document, and the outcome is reported.
void MainWindow::finishOpening(const services::DocumentOpenRead& read)
{
    // closeEvent sets the flag before it cancels the opener, so a read that still arrives
    // afterwards opens nothing in a window that is going away.
    if (d->closing)
        return;
    // The row goes before the result is known, so that it does not stay behind a warning when the
    // open fails.
    d->taskList->removeTask(kOpeningTaskPrefix + read.path);
    services::OpenDocument* opened = nullptr;
    const services::OpResult result = d->session->openRead(read, &opened);
    reportOpenOutcome(read.path, result, opened);
}

// Both ways of opening end here: a file read just now and one that was already open. A failure
// gives a warning and ends; a success remembers the folder, shows the session's message if there
// is one, then goes through the reports on the document.
void MainWindow::reportOpenOutcome(const QString& path, const services::OpResult& result, services::OpenDocument* opened)
{
    if (!result.ok) {
        // Only a file that no longer exists leaves the recent files. One that is there but could
        // not be opened stays listed, so it can be tried again.
        if (!QFileInfo::exists(path))
            preferences()->removeRecentFile(path);
        showWarning(QStringLiteral("openFailed"), tr("Open"),
            tr("\"%1\" could not be opened.").arg(QDir::toNativeSeparators(path)), result.reason());
        return;
    }
    rememberDialogFolder(*preferences(), path);
    // The notice below is answered by the user, and the document may be closed in the meantime;
    // the guarded pointer then turns null and the remaining reports are skipped.
    const QPointer<services::OpenDocument> document = opened;
    if (document && !result.message.isEmpty()) {
        ask({ QStringLiteral("openNotice"), tr("Open"), result.message, {}, { tr("OK") }, 0, 0,
            QMessageBox::Information });
    }
    if (document)
        reportOpenedDocument(document);
}

// Reports in a fixed order: what was adjusted while loading, then the links, then the missing
// fonts. Each dialog can outlive the document, so the guarded pointer is tested again before the
// next report.
void MainWindow::reportOpenedDocument(services::OpenDocument* opened)
{
    if (d->closing || !opened)
        return;
    const QPointer<services::OpenDocument> document = opened;
    const QStringList warnings = document->loadWarnings();
    if (!warnings.isEmpty()) {
        QList<QPair<QString, QString>> rows;
        for (const QString& warning : warnings)
            rows.append({ document->displayName(), warning });
        const QString summary = countText(int(warnings.size()),
            tr("One thing in this document was adjusted while opening it."),
            tr("%1 things in this document were adjusted while opening it."));
        ReportDialog dialog(tr("Open"), summary, rows, this);
        dialog.setObjectName(QStringLiteral("openWarningsDialog"));
        runModal(&dialog);
        if (!document)
            return;
    }
    services::LinkService* links = document->linkService();
    if (links->isRefreshing()) {
        // The notice waits for the first check of the placed files, and never comes for a
        // document closed meanwhile.
        auto* relay = new QObject(this);
        // The relay is the context of this one connection. It is cut off first and deleted later,
        // because deleteLater takes effect only in the event loop: a second refresh before then
        // would show the notice again.
        connect(links, &services::LinkService::refreshed, relay, [this, relay, links, document] {
            disconnect(links, nullptr, relay, nullptr);
            relay->deleteLater();
            showLinksNotice(document);
        });
        // The relay's parent is the window, so without this it would linger until the window goes
        // when the document is closed before its first refresh ends.
        connect(document, &QObject::destroyed, relay, &QObject::deleteLater);
    } else {
        showLinksNotice(document);
    }
    // The fonts do not wait for the links: while a refresh is running, this notice comes before
    // the one about links.
    if (document)
        showMissingFonts(document);
}

// Sums up the state of the links in one question and stays silent when there is nothing to tell.
// It is also called from the refresh handler with a document that may be gone, hence the test for
// null.
void MainWindow::showLinksNotice(services::OpenDocument* opened)
{
    if (!opened || d->closing)
        return;
    const QPointer<services::OpenDocument> document = opened;
    const int modified = document->linkService()->modifiedCount();
    int missing = document->linkService()->missingCount();
    // A folder, pipe or device at a link's path is said to be what it is, not to be missing.
    int notFiles = 0;
    // Links to something that is not a file are contained in the missing count, so they are taken
    // out of it. With 3 missing, one of them a folder, the notice speaks of 2 missing links and 1
    // link to something that is not a file.
    if (missing > 0) {
        const QList<services::LinkInfo> links = document->linkService()->links();
        notFiles = int(std::count_if(links.cbegin(), links.cend(),
            [](const services::LinkInfo& link) { return !link.notAFile.isEmpty(); }));
        missing -= notFiles;
    }
    if (missing == 0 && notFiles == 0 && modified == 0)
        return;
    QStringList parts;
    if (missing > 0)
        parts.append(countText(missing, tr("1 missing link"), tr("%1 missing links")));
    if (notFiles > 0) {
        parts.append(countText(
            notFiles, tr("1 link to something that is not a file"), tr("%1 links to things that are not files")));
    }
    if (modified > 0)
        parts.append(countText(modified, tr("1 modified link"), tr("%1 modified links")));
    QStringList buttons;
    if (modified > 0)
        buttons.append(tr("Update Modified Links"));
    buttons << tr("Show Links Panel") << tr("Not Now");
    const int answer = ask({ QStringLiteral("linksNotice"), tr("Links"),
        tr("\"%1\" has %2.").arg(document->displayName(), parts.join(tr(" and "))),
        modified > 0     ? tr("Update the modified links now, or look at them in the Links panel.")
            : missing > 0 ? tr("Find the missing files in the Links panel.")
                          : tr("Link them to image files in the Links panel."),
        buttons, 0, -1, QMessageBox::Warning });
    if (!document)
        return;
    const int updateIndex = modified > 0 ? 0 : -1;
    if (answer == updateIndex)
        document->linkService()->updateAll();
    else if (answer == updateIndex + 1)
        d->context.showPanel(QStringLiteral("links"));
}

// The document must not be null: it is used before the first test. The fonts are looked up in the
// document's current data.
void MainWindow::showMissingFonts(services::OpenDocument* opened)
{
    const QPointer<services::OpenDocument> document = opened;
    const QList<services::DocumentFont> fonts = services::FontListService::missingFonts(*document->document()->data());
    if (fonts.isEmpty())
        return;
    QStringList lines;
    for (const services::DocumentFont& font : fonts)
        lines.append(font.style.isEmpty() ? font.family : font.family + QLatin1Char(' ') + font.style);
    const QString name = document->displayName();
    // One pass of `arg` each: a "%1" inside the name must stay as it is.
    const QString text = fonts.size() == 1
        ? tr("\"%1\" uses a font that is not installed.").arg(name)
        : tr("\"%1\" uses %2 fonts that are not installed.").arg(name, QString::number(fonts.size()));
    // The list is cut but the count in the text is not: with 15 missing fonts the notice says 15,
    // names 12 and ends the list with "...".
    QString details = lines.mid(0, kListedMissingFonts).join(QLatin1Char('\n'));
    if (lines.size() > kListedMissingFonts)
        details += QStringLiteral("\n...");
    details += QStringLiteral("\n\n") + tr("The text is shown with a substitute until the font is installed or replaced.");
    const int answer = ask({ QStringLiteral("missingFontsNotice"), tr("Missing Fonts"), text, details,
        { tr("Find Font..."), tr("Close") }, 0, 1, QMessageBox::Warning });
    // The find font dialog is opened by name and gets no document, so this one is made the active
    // one first. It may have been closed while the notice was up.
    if (answer == 0 && document) {
        d->session->setActiveDocument(document);
        openDialog(QStringLiteral("findFont"));
    }
}

// A document that was never saved has no version to go back to and gives false. An unmodified one
// is reverted without a question, since no change can be lost.
bool MainWindow::revertDocument(services::OpenDocument* requested)
{
    const QPointer<services::OpenDocument> document = resolve(requested);
    if (!document || document->filePath().isEmpty())
        return false;
    const QString name = document->displayName();
    if (document->isModified()) {
        const int answer = ask({ QStringLiteral("revertConfirm"), tr("Revert"),
            tr("Revert \"%1\" to the saved version?").arg(name),
            tr("Every change since the last save is lost, and so is the undo history."),
            { tr("Revert"), tr("Cancel") }, 1, 1, QMessageBox::Question });
        // Anything but the first button keeps the document as it is, and so does a document that
        // was closed during the question.
        if (answer != 0 || !document)
            return false;
    }
    const services::OpResult result = d->session->revertDocument(document);
    if (!result.ok) {
        return showWarning(QStringLiteral("revertFailed"), tr("Revert"), tr("\"%1\" could not be reverted.").arg(name),
            result.reason());
    }
    return true;
}

// A document without a file goes through the file dialog and takes the chosen path as its own; one
// with a file is written there without a question. False covers a cancelled dialog too, so a
// caller must not read it as an error that still has to be reported.
bool MainWindow::saveDocument(services::OpenDocument* requested)
{
    services::OpenDocument* document = resolve(requested);
    if (!document)
        return false;
    if (document->filePath().isEmpty())
        return saveWithFileDialog(document, false);
    const services::OpResult result = d->session->saveDocument(document);
    if (!result.ok) {
        return showWarning(QStringLiteral("saveFailed"), tr("Save"),
            tr("\"%1\" could not be saved.").arg(document->displayName()), result.reason());
    }
    showStatusMessage(tr("Saved %1").arg(QDir::toNativeSeparators(document->filePath())), kSavedMessageMs);
    return true;
}

bool MainWindow::saveDocumentAs(services::OpenDocument* document)
{
    return saveWithFileDialog(document, false);
}

bool MainWindow::saveDocumentCopy(services::OpenDocument* document)
{
    return saveWithFileDialog(document, true);
}

// The shared path of Save As, Save a Copy and the first save of a new document. The flag changes
// the wording, the suggested name and the session call: saveCopy or saveDocumentAs.
bool MainWindow::saveWithFileDialog(services::OpenDocument* requested, bool copy)
{
    const QPointer<services::OpenDocument> document = resolve(requested);
    if (!document)
        return false;
    const QString title = copy ? tr("Save a Copy") : tr("Save As");
    // Refused before a name is asked for, so the user does not pick a file in vain. A read-only
    // document whose source is damaged is let through and can be saved under a chosen name.
    if (document->isReadOnly() && !document->hasDamagedSource()) {
        // A newer version's file is written under no name: what this version dropped would be lost.
        const QString notice = document->loadNotice();
        return showWarning(QStringLiteral("saveReadOnly"), title, tr("\"%1\" is read-only.").arg(document->displayName()),
            notice.isEmpty() ? tr("It was written by a newer version of Sellevon; saving it here would lose what "
                                  "this version cannot read.")
                             : notice);
    }
    // A copy of "Q1/Q2" is suggested as "Q1-Q2 copy" with the document suffix, in the folder
    // dialogFolder picks. The " copy" keeps the suggestion from naming the original file.
    const QString suggested = QDir(dialogFolder(document))
                                  .filePath(suggestedFileName(document->displayName()) + (copy ? tr(" copy") : QString())
                                      + QLatin1Char('.') + services::Session::documentSuffix());
    const QString path = askFileName({ FileDialogRequest::SaveFile,
        copy ? QStringLiteral("saveDocumentCopy") : QStringLiteral("saveDocumentAs"), title, suggested,
        services::Session::fileDialogFilter() });
    if (path.isEmpty() || !document)
        return false;
    const services::OpResult result
        = copy ? d->session->saveCopy(document, path) : d->session->saveDocumentAs(document, path);
    if (!result.ok) {
        return showWarning(QStringLiteral("saveFailed"), title,
            tr("\"%1\" could not be saved.").arg(QDir::toNativeSeparators(path)), result.reason());
    }
    rememberDialogFolder(*preferences(), path);
    showStatusMessage(tr("Saved %1").arg(QDir::toNativeSeparators(path)), kSavedMessageMs);
    return true;
}

// The session calls this through closeDocument for a document with unsaved changes, and acts on
// the answer. The document is made active first, so that the user sees which one is being asked
// about.
services::CloseAnswer MainWindow::askUnsavedChanges(services::OpenDocument* document, bool canSave)
{
    d->session->setActiveDocument(document);
    const QString text = tr("Save changes to \"%1\" before closing?").arg(document->displayName());
    if (!canSave) {
        const int answer = ask({ QStringLiteral("unsavedChanges"), tr("Close"), text,
            tr("This document is read-only: its changes cannot be saved."), { tr("Discard"), tr("Cancel") }, 1, 1,
            QMessageBox::Question });
        // Only the first button discards. Every other answer cancels, so that changes are not lost
        // by a dialog merely dismissed.
        return answer == 0 ? services::CloseAnswer::Discard : services::CloseAnswer::Cancel;
    }
    const int answer = ask({ QStringLiteral("unsavedChanges"), tr("Close"), text,
        tr("Your changes are lost if you don't save them."), { tr("Save"), tr("Don't Save"), tr("Cancel") }, 0, 2,
        QMessageBox::Question });
    if (answer == 1)
        return services::CloseAnswer::Discard;
    if (answer != 0)
        return services::CloseAnswer::Cancel;
    // With a file known the session does the saving itself, and a failure comes back to
    // closeDocument in the result.
    if (!document->filePath().isEmpty())
        return services::CloseAnswer::Save;
    // Never saved: the file is chosen inside the question; once saved there, the Session closes
    // the document without saving it again.
    return saveWithFileDialog(document, false) ? services::CloseAnswer::Discard : services::CloseAnswer::Cancel;
}

// The session runs the close and asks back through the callback when it needs an answer. True
// means the document is closed.
bool MainWindow::closeDocument(services::OpenDocument* requested)
{
    services::OpenDocument* document = resolve(requested);
    if (!document)
        return false;
    const services::OpResult result = d->session->closeDocument(
        document, [this](services::OpenDocument* asked, bool canSave) { return askUnsavedChanges(asked, canSave); });
    if (result.ok)
        return true;
    // A failure without a message gets no warning; a message tells why the save failed, and the
    // document stays open.
    if (!result.message.isEmpty()) {
        showWarning(QStringLiteral("saveFailed"), tr("Close"), tr("The document could not be saved, so it stays open."),
            result.message);
    }
    return false;
}

// Stops at the first document that stays open. Those closed before it are not opened again.
bool MainWindow::closeAllDocuments()
{
    // A copy of the list, since each close changes the session's own. The guarded pointers skip a
    // document that went away while another one was being asked about.
    QList<QPointer<services::OpenDocument>> documents;
    for (services::OpenDocument* document : d->session->documents())
        documents.append(document);
    for (const QPointer<services::OpenDocument>& document : std::as_const(documents)) {
        if (document && !closeDocument(document))
            return false;
    }
    return true;
}

// Every question comes before anything is stopped: the export first, then the unsaved documents. A
// refusal at either point ignores the event and leaves the window working, as the closing flag is
// set only once all documents are closed.
void MainWindow::closeEvent(QCloseEvent* event)
{
    // Everything was settled by an earlier close event, so a further one passes without questions.
    if (d->closing) {
        event->accept();
        return;
    }
    // Kept before any question: a refused close has stored the arrangement all the same.
    saveWindowState();
    if (d->session->jobQueue()->isBusy()) {
        const int answer = ask({ QStringLiteral("closeWhileBusy"), tr("Still Working"), tr("Sellevon is still exporting."),
            tr("Closing now stops it; the file being written is removed."), { tr("Stop and Close"), tr("Keep Working") },
            1, 1, QMessageBox::Warning });
        if (answer != 0) {
            event->ignore();
            return;
        }
    }
    if (!closeAllDocuments()) {
        event->ignore();
        return;
    }
    // The export is stopped only here, although the user agreed to it earlier: if a document's
    // question is cancelled in between, the export goes on undisturbed.
    d->session->jobQueue()->cancelAll();
    // Closing first: what was to follow the opens dropped here (files dropped with a document
    // placed into it) sees the window go and does nothing.
    d->closing = true;
    d->opener->cancelAll();
    if (d->hintBanner)
        d->hintBanner->hide();
    event->accept();
}

} // namespace qv::ui

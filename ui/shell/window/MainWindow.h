#pragma once

// The desktop program's only top-level window: it owns the Session, the UI state and everything
// the user works with, answers the interaction services and the dialog registry for the code
// below it, and runs the document lifecycle with its prompts.

#include "core/Units.h"
#include "services/session/Session.h"
#include "ui/contracts/DialogRegistry.h"
#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellServices.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QMimeData;

namespace qv::model {
class Document;
} // namespace qv::model

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {

class IPanel;
class UiState;

/// The main window. Built once by the program's start-up, destroyed when it returns; its close
/// asks about running jobs and unsaved documents first. Every document command takes an
/// `OpenDocument*` where null means the active document, and returns whether it did its work; a
/// refused Session operation is reported to the user. GUI thread only.
class MainWindow : public QMainWindow, public ShellServices, public DialogRegistry
{
    Q_OBJECT

public:
    /// A panel the window holds, with the family that made it ("sv_ui_canvas", "sv_ui_panels").
    struct PanelEntry
    {
        IPanel* panel = nullptr;
        QString source;
    };

    /// Builds the Session, the UI state, the panels, the central area and the dialog registry.
    explicit MainWindow(QWidget* parent = nullptr);
    /// Cancels running jobs (waiting at most 10 s), frees the panels, then the Session.
    ~MainWindow() override;

    // ---- What the window holds ----

    /// The program's Session.
    services::Session* session() const;
    /// The shared UI state.
    UiState* uiState() const;
    /// The context every panel and the canvas receive.
    const ShellContext& shellContext() const;
    /// The panels in creation order.
    QList<PanelEntry> panelEntries() const;
    /// The Session's active document; null when none.
    services::OpenDocument* activeDocument() const;
    /// The active document's editable document; null when none.
    model::Document* currentDocument() const;
    /// The preferences' horizontal unit.
    core::Unit horizontalUnit() const;
    /// True once the window has accepted its close: handlers then do nothing.
    bool isClosing() const;

    // ---- Interaction services ----

    services::Preferences* preferences() const override;
    int ask(const MessageRequest& request) override;
    QString askFileName(const FileDialogRequest& request) override;
    QStringList askFileNames(const FileDialogRequest& request) override;
    QString askText(const InputRequest& request) override;
    int runModal(QDialog* dialog) override;
    bool showWarning(const QString& objectName, const QString& title, const QString& text,
        const QString& informativeText) override;
    void openUrl(const QUrl& url) override;
    void watchJob(int jobId, std::function<void(const services::JobResult&)> onFinished) override;
    bool placeFiles(const QStringList& paths) override;
    bool createDocument(const services::NewDocumentSpec& spec) override;
    /// A toast for 1600 ms over the document area when it is shown, else over the window.
    void showHint(const QString& text);

    // ---- The canvas, reached by method name ----

    /// The first object of the document area (the area itself, then its descendants) whose class
    /// has a method of this signature; null when none or without a document area.
    QObject* findCanvasTarget(const char* signature) const;
    /// Asks the canvas to finish a gesture in progress; nothing without one.
    void commitPendingGesture();

    // ---- Documents ----

    /// Binds the window to the active document (title, and later actions and status).
    void onActiveDocumentChanged(services::OpenDocument* document);
    /// A later start's arguments: brings the window to the front and opens its documents.
    void onInstanceMessage(const QStringList& arguments);
    /// Opens the documents among dropped files, in order, then places the other files.
    void handleDroppedFiles(const QStringList& paths);

    /// Opens the New Document dialog; true when a document was created.
    bool newDocument();
    /// Offers the autosaves an earlier run left; true when one was opened.
    bool recoverUnsavedWork();
    /// Opens a document or template file; an empty path asks for one.
    bool openFile(const QString& path = {});
    /// Reloads the saved file, after asking when the document is modified.
    bool revertDocument(services::OpenDocument* document = nullptr);
    /// Saves to the document's file, or through Save As when it has none.
    bool saveDocument(services::OpenDocument* document = nullptr);
    /// Save As through a file dialog.
    bool saveDocumentAs(services::OpenDocument* document = nullptr);
    /// Save a Copy through a file dialog.
    bool saveDocumentCopy(services::OpenDocument* document = nullptr);
    /// Save As (`copy` false) or Save a Copy through a file dialog.
    bool saveWithFileDialog(services::OpenDocument* document, bool copy);
    /// Closes one document, asking about unsaved changes; false when it stays open.
    bool closeDocument(services::OpenDocument* document = nullptr);
    /// Closes every document, tabs first; false at the first that stays open.
    bool closeAllDocuments();
    /// The unsaved-changes question the Session asks before closing a modified document.
    services::CloseAnswer askUnsavedChanges(services::OpenDocument* document, bool canSave);
    /// What the opening of a document adjusted, its link problems and its missing fonts.
    void reportOpenedDocument(services::OpenDocument* document);
    /// The question about a document's missing and modified links; nothing when all are fine.
    void showLinksNotice(services::OpenDocument* document);
    /// The folder the open and save dialogs start in.
    QString dialogFolder(services::OpenDocument* document) const;

    // ---- Dialogs ----

    void registerDialog(const QString& id, std::function<void()> opener) override;
    void openDialog(const QString& id) override;
    /// Registers the shell's own dialogs: preferences, shortcuts, about, open, saveAs, tabsOptions.
    void registerShellDialogs();
    /// Preferences, at `page` when it names one.
    void showPreferences(const QString& page = {});
    /// The keyboard shortcut editor.
    void showShortcutEditor();
    /// The About dialog over `parent`.
    void showAbout(QWidget* parent);
    /// Stores the look ("light", anything else dark) and applies it when it differs.
    void setTheme(const QString& name);

    // ---- Hooks: when set, each answers in place of the interactive dialog ----

    std::function<int(QDialog*)> runModalHook; ///< in place of `QDialog::exec`
    std::function<int(const MessageRequest&)> askHook; ///< in place of the message box
    std::function<bool(const QUrl&)> openUrlHook; ///< in place of the desktop's URL opener
    std::function<QString(const FileDialogRequest&)> fileDialogHook; ///< in place of file dialogs
    std::function<QString(const InputRequest&)> askTextHook; ///< in place of the input dialogs

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Private;

    void buildPanels();
    void addPanels(const QList<IPanel*>& created, const QString& source);
    void buildCentralArea();
    void registerDialogs();
    void connectSession();
    void onDocumentOpened(services::OpenDocument* document);
    void onDocumentAboutToClose(services::OpenDocument* document);
    void onJobFinished(int jobId, const services::JobResult& result);
    void applyUndoLimit(services::OpenDocument* document);
    void applyPreferences();
    void updateWindowTitle();
    void openRequestedUrl();
    services::OpenDocument* resolve(services::OpenDocument* document) const;
    void showStatusMessage(const QString& text, int durationMs);
    void showMissingFonts(services::OpenDocument* document);
    void tearDown();

    std::unique_ptr<Private> d;
};

/// The local files of a drag or drop's URLs, in order; web links and other URLs are left out.
QStringList localFilesFromMimeData(const QMimeData* data);
/// Stores the absolute folder of `filePath` as where the open and save dialogs start next.
void rememberDialogFolder(services::Preferences& preferences, const QString& filePath);

} // namespace qv::ui

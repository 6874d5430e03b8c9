#pragma once

// The one object per program run that holds the open documents and the application-wide
// services: creating, opening, salvaging, saving, auto-saving, recovering and closing documents.

#include "color/ProfileCatalog.h"
#include "model/LoadReport.h"
#include "services/OpResult.h"
#include "services/session/DocumentColor.h"
#include "services/find/FindContext.h"
#include "services/session/RecoveryFiles.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::services {

class FontListService;
class JobQueue;
class NewDocumentSpec;
class OpenDocument;
class Preferences;
class SpellService;

/// The answer to the question whether to save a modified document before it closes.
enum class CloseAnswer {
    Save = 0, ///< save first, then close
    Discard = 1, ///< close without saving
    Cancel = 2, ///< keep the document open
};

/// What reading a document file without opening it came to.
struct DocumentFileRead
{
    /// How the read ended.
    enum Outcome {
        read, ///< the file held a document, now in `data`
        cannotOpen, ///< no regular file could be read at the path
        notADocument, ///< the file was read (or is too large to be) but holds no document
    };
    Outcome outcome = cannotOpen;
    QString message; ///< why not: the system's reason or the document reader's
    std::shared_ptr<const qv::model::DocumentData> data; ///< the document read; null unless `read`
};

/// A document or template file read for opening, on whichever thread read it: the document, or
/// what could be salvaged of a damaged one, or why there is none. Only values and an immutable
/// snapshot, so that it may cross from a reading thread to the GUI thread.
struct DocumentOpenRead
{
    QString path; ///< the file, absolute and cleaned
    bool ok = false; ///< `data` holds what opens
    bool salvaged = false; ///< `data` is what could be had of a damaged file
    std::shared_ptr<const qv::model::DocumentData> data; ///< null unless `ok`
    qv::model::LoadReport report; ///< the read's report: warnings, newer version, why it failed
    QStringList salvageNotes; ///< what the salvage did, when it did
    QString message; ///< the failure to tell the user, naming the file; empty when `ok`
    QString cause; ///< the failure's reason alone
    ColorWarmUp colorWarmUp; ///< the colour engine made ahead from the settings read, if they were
};

/// The session of one program run: the preferences, the job queue, the spelling and font list
/// services, the image backend, the installed colour profiles (scanned once, in the background,
/// when the first document arrives), the open documents with the active one, their lock files and
/// autosave copies. Every operation returns an OpResult and leaves the session and the files as
/// they were when it fails. GUI thread only.
class Session : public QObject
{
    Q_OBJECT

public:
    class Private;
    /// The question `closeDocument` asks of a modified document: may it be saved first
    /// (`canSave` is false for a read-only document of a newer version).
    using CloseQuestion = std::function<CloseAnswer(OpenDocument* document, bool canSave)>;

    /// Creates the services and starts the autosave timer as the preferences say.
    explicit Session(QObject* parent = nullptr);
    /// Stops autosave, lets a running autosave write finish, closes the documents from the last
    /// to the first (deleting their lock files and copies) and frees the services.
    ~Session() override;

    /// The typed preferences.
    Preferences* preferences() const;
    /// The background job queue.
    JobQueue* jobQueue() const;
    /// The spelling checker.
    SpellService* spellService() const;
    /// The font list and recent fonts.
    FontListService* fontListService() const;

    /// The open documents in the order they were opened.
    QList<OpenDocument*> documents() const;
    /// The active document; null when none.
    OpenDocument* activeDocument() const;
    /// Makes an open document (or none, for null) the active one; others are ignored.
    void setActiveDocument(OpenDocument* document);
    /// The open document whose file is the file at `path`; null when none.
    OpenDocument* documentForPath(const QString& path) const;
    /// What opening `path` shows without reading it: the document of that file, else the one
    /// salvaged from it while that damaged file was not saved over; null when none.
    OpenDocument* documentShowing(const QString& path) const;

    /// The recent files.
    QStringList recentFiles() const;
    /// Empties the recent files.
    void clearRecentFiles();

    /// True once the installed colour profiles have been scanned and taken over.
    bool isProfileCatalogReady() const;
    /// The installed colour profiles; scans them (waiting) when they are not there yet.
    qv::color::ProfileCatalog profileCatalog();

    /// The open documents as find and change walks them.
    FindContext findContext() const;

    // ---- Documents and their files ----

    /// "qvlay".
    static QString documentSuffix();
    /// "qvlayt".
    static QString templateSuffix();
    /// The filter of the open and save dialogs.
    static QString fileDialogFilter();

    /// Creates a document from `spec`, named by its title or "Untitled-N", and makes it active.
    OpResult newDocument(const NewDocumentSpec& spec, OpenDocument** out = nullptr);
    /// Opens the document or template file at `path` and makes it active; a file open already
    /// is only activated. A template opens as a new untitled document, a newer version's file
    /// read-only, a damaged file as what can be salvaged of it (read-only, untitled and
    /// modified); the message of a success is the notice to show about it, if any.
    OpResult openDocument(const QString& path, OpenDocument** out = nullptr);
    /// The reading half of openDocument: the file read, or salvaged, without opening it. Safe on
    /// any thread, so that the desktop reads a large or hostile file while its window answers.
    static DocumentOpenRead readForOpening(const QString& path);
    /// The opening half of openDocument, on what `readForOpening` read: the document attached as
    /// openDocument attaches it; a file opened meanwhile is only activated.
    OpResult openRead(const DocumentOpenRead& read, OpenDocument** out = nullptr);
    /// Reads the document's file again, dropping its changes.
    OpResult revertDocument(OpenDocument* document);
    /// Reads the document file at `path` as openDocument reads one (a regular file within the
    /// reader's limit), without opening it or salvaging a damaged file: a source of styles or
    /// swatches to load. Image links are read against the file's folder.
    static DocumentFileRead readDocumentFile(const QString& path);
    /// Saves the document to its file.
    OpResult saveDocument(OpenDocument* document);
    /// Saves the document to `path` (the document suffix added when it has none), which becomes
    /// its file unless it names a template.
    OpResult saveDocumentAs(OpenDocument* document, const QString& path);
    /// Writes the document to `path`, leaving its file and modified state as they are.
    OpResult saveCopy(OpenDocument* document, const QString& path);
    /// Closes the document, asking `ask` (when given) first if it is modified.
    OpResult closeDocument(OpenDocument* document, const CloseQuestion& ask);
    /// Closes every document in order as `closeDocument` does; stops at the first that refuses.
    OpResult closeAll(const CloseQuestion& ask);

    // ---- Autosave and recovery ----

    /// Starts the autosave timer at the preference's minutes, or stops it (0 minutes, or autosave
    /// off for this session).
    void updateAutosaveTimer();
    /// Turns autosave on or off for this session alone; the preference is left as it is, so
    /// another program sharing the settings keeps its own.
    void setAutosaveEnabled(bool on);
    /// Whether autosave is on for this session (the preference may still say 0 minutes).
    bool isAutosaveEnabled() const;
    /// The autosave timer's interval in milliseconds; 0 while it is stopped.
    int autosaveInterval() const;
    /// Has the documents opened from now on laid out in whole runs on their layout workers
    /// (LayoutService::Pace::wholeRuns), for a program that only reads what it opens; off by default.
    void setWholeRunLayouts(bool on);
    /// Hands a copy of every modified, writable document changed since its last copy to the
    /// autosave thread.
    OpResult autosave();
    /// Keeps the GUI thread's events flowing until every autosave write started so far has
    /// finished and reported back, or until `msecs` have passed (below 0: no limit); true when done.
    bool waitForAutosaves(int msecs);
    /// The documents crashed runs left behind, newest first.
    QList<RecoveryEntry> recoverableDocuments() const;
    /// Opens the autosave copy of a crashed run's document, under its old file and name,
    /// modified, taking its lock over.
    OpResult openRecovery(const RecoveryEntry& entry, OpenDocument** out = nullptr);
    /// Deletes the autosave copy and the lock of a crashed run's document.
    void discardRecovery(const QString& id);

Q_SIGNALS:
    /// A document was attached.
    void documentOpened(qv::services::OpenDocument* document);
    /// A document is about to close.
    void documentAboutToClose(qv::services::OpenDocument* document);
    /// A document closed.
    void documentClosed();
    /// Another document (or none) became active.
    void activeDocumentChanged(qv::services::OpenDocument* document);
    /// A document was saved to its file.
    void documentSaved(qv::services::OpenDocument* document, const QString& path);
    /// An autosave copy of a document was written.
    void autosaved(qv::services::OpenDocument* document, const QString& path);
    /// An autosave copy could not be written; it is tried again at the next tick.
    void autosaveFailed(qv::services::OpenDocument* document, const QString& message);
    /// The recent files changed.
    void recentFilesChanged();
    /// The installed colour profiles arrived.
    void profileCatalogReady();

private:
    /// The writer behind the three saves; `adopt` makes the target the document's file.
    OpResult writeDocument(OpenDocument* document, const QString& path, bool adopt);

    std::unique_ptr<Private> d;
};

} // namespace qv::services

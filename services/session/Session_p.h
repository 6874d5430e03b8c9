#pragma once

// The state of the session and the steps its operations share.

#include "color/ProfileCatalog.h"
#include "io/image/ImageBackend.h"
#include "services/fonts/FontListService.h"
#include "services/jobs/JobQueue.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/settings/Preferences.h"
#include "services/spelling/SpellService.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <future>
#include <memory>

namespace qv::model {
class DocumentData;
struct LoadReport;
} // namespace qv::model

namespace qv::services {

struct AutosaveGate;

class Session::Private
{
public:
    explicit Private(Session* session)
        : q(session)
    { }

    // ---- Open documents (Session.cpp) ----

    /// A new open document of this session, not yet attached.
    OpenDocument* makeOpenDocument();
    /// Makes a loaded document part of the session: its services, recovery id and lock file,
    /// colour engine; it becomes the active document. An empty id gives a new one.
    void attachDocument(OpenDocument* document, const QString& recoveryId);
    /// Takes a document out of the session and frees it; its lock and copy go unless `keepRecovery`.
    void removeDocument(OpenDocument* document, bool keepRecovery);
    /// True for a document of this session.
    bool isOpen(const OpenDocument* document) const;
    /// The open document salvaged from the damaged file at `path` and not saved since; null when none.
    OpenDocument* salvagedFrom(const QString& path) const;
    /// "Untitled-N", N counting up from 1 in this run.
    QString nextUntitledName();
    /// Rebuilds the document's colour engine when its colour settings changed (always when
    /// `force`), once the profiles are there.
    void updateColorEngine(OpenDocument* document, bool force);
    /// Builds the document's colour engine from its settings and the profiles.
    void rebuildColorEngine(OpenDocument* document);
    /// Starts the background scan of the installed colour profiles, once: the scan of `warmUp`
    /// when one is given.
    void requestCatalog(const ColorWarmUp& warmUp = {});
    /// Takes the scanned profiles over (waiting for the scan) and rebuilds every engine.
    void applyProfileCatalog();

    // ---- Files (SessionFiles.cpp) ----

    /// Reads a document or recovery file the session did not write; false with the reason.
    static bool readDocumentBytes(const QString& path, QByteArray* bytes, QString* error);

    // ---- Autosave (SessionAutosave.cpp) ----

    /// One autosave write as the autosave thread runs it: only the captured snapshot and values.
    struct AutosaveWrite
    {
        std::shared_ptr<const qv::model::DocumentData> snapshot;
        QString path;
        QString folder;
        std::shared_ptr<AutosaveGate> gate;
        quint64 generation = 0;
        QPointer<Session> session;
        QPointer<OpenDocument> document;
    };
    /// Writes the copy unless a save, revert or close came first; reports back to the GUI thread.
    static void runAutosaveWrite(const AutosaveWrite& write);

    /// Deletes the document's autosave copy, also one being written now.
    static void discardAutosaveCopy(OpenDocument* document);
    /// Back on the GUI thread after an autosave write.
    void autosaveDone(const QPointer<OpenDocument>& document, const QString& path, quint64 generation,
        bool ok, const QString& error);

    Session* q;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<JobQueue> jobQueue;
    std::unique_ptr<SpellService> spellService;
    std::unique_ptr<FontListService> fontListService;
    QList<OpenDocument*> documents;
    OpenDocument* active = nullptr;
    quint32 untitledCounter = 0;
    ImageBackend imageBackend = makeImageBackend();
    bool catalogRequested = false;
    bool catalogReady = false;
    qv::color::ProfileCatalog catalog;
    std::future<qv::color::ProfileCatalog> catalogFuture;
    QTimer autosaveTimer;
    QThreadPool autosavePool;
    /// Autosave for this session; off in a program that must not leave copies behind.
    bool autosaveEnabled = true;
    /// Autosave writes started whose completion has not come back yet.
    int autosavesInFlight = 0;
    /// Documents opened are laid out in whole runs (setWholeRunLayouts).
    bool wholeRunLayouts = false;
};

} // namespace qv::services

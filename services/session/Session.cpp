/*
 * Keeps the list of open documents and the active one, and wires each document to its services,
 * its lock file and the shared colour profiles. A document enters through attachDocument and
 * leaves through removeDocument, which keep the list, the recovery id registry and the files on
 * disk in step. Colour profiles are scanned once on another thread; until applyProfileCatalog
 * takes the result over, documents wait without a rebuilt engine, and then each gets one. Signals
 * are emitted in the middle of these steps, so a slot can re-enter the session, and state is set
 * before the signal that reports it.
 */
#include "services/session/Session.h"

#include "services/PostBack.h"
#include "services/files/DocumentFiles.h"
#include "services/session/DocumentColor.h"
#include "services/session/OpenDocument_p.h"
#include "services/session/Session_p.h"

#include <QCoreApplication>
#include <QMetaType>

#include <limits>

namespace qv::services {

namespace {

QString trSession(const char* text)
{
    return QCoreApplication::translate("qv::services::Session", text);
}

/// Longest autosave interval in minutes that a timer's milliseconds hold.
constexpr int kMaxAutosaveMinutes = std::numeric_limits<int>::max() / 60000;

} // namespace

Session::Session(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
    qRegisterMetaType<qv::services::OpenDocument*>();
    d->preferences = std::make_unique<Preferences>();
    d->jobQueue = std::make_unique<JobQueue>();
    d->spellService = std::make_unique<SpellService>();
    d->fontListService = std::make_unique<FontListService>(d->preferences.get());
    // One thread makes autosave writes run one after another.
    d->autosavePool.setMaxThreadCount(1);
    connect(&d->autosaveTimer, &QTimer::timeout, this, [this] { autosave(); });
    connect(d->preferences.get(), &Preferences::autosaveChanged, this, &Session::updateAutosaveTimer);
    connect(d->preferences.get(), &Preferences::recentFilesChanged, this, &Session::recentFilesChanged);
    // The connections above only react to later changes, so the stored interval is applied once
    // here.
    updateAutosaveTimer();
}

Session::~Session()
{
    // The order matters: no new autosave may start, and running writes must end, before the
    // documents go. A write finishing later could put back a recovery copy that removeDocument had
    // just deleted.
    d->autosaveTimer.stop();
    d->autosavePool.waitForDone();
    while (!d->documents.isEmpty())
        d->removeDocument(d->documents.constLast(), false);
}

Preferences* Session::preferences() const
{
    return d->preferences.get();
}

JobQueue* Session::jobQueue() const
{
    return d->jobQueue.get();
}

SpellService* Session::spellService() const
{
    return d->spellService.get();
}

FontListService* Session::fontListService() const
{
    return d->fontListService.get();
}

QList<OpenDocument*> Session::documents() const
{
    return d->documents;
}

OpenDocument* Session::activeDocument() const
{
    return d->active;
}

void Session::setActiveDocument(OpenDocument* document)
{
    // Null passes this test on purpose: it means that no document is active.
    if (document && !d->isOpen(document))
        return;
    if (document == d->active)
        return;
    d->active = document;
    Q_EMIT activeDocumentChanged(document);
}

OpenDocument* Session::documentForPath(const QString& path) const
{
    for (OpenDocument* document : d->documents) {
        // Documents without a file are skipped before paths are compared.
        if (!document->d->filePath.isEmpty() && sameFile(document->d->filePath, path))
            return document;
    }
    return nullptr;
}

OpenDocument* Session::documentShowing(const QString& path) const
{
    OpenDocument* const open = documentForPath(path);
    return open ? open : d->salvagedFrom(path);
}

QStringList Session::recentFiles() const
{
    return d->preferences->recentFiles();
}

void Session::clearRecentFiles()
{
    d->preferences->clearRecentFiles();
}

bool Session::isProfileCatalogReady() const
{
    return d->catalogReady;
}

qv::color::ProfileCatalog Session::profileCatalog()
{
    // Either starts the scan or joins the one already running, then blocks until it ends. The call
    // that the scan posts back later finds the catalog ready and does nothing.
    if (!d->catalogReady) {
        d->requestCatalog();
        d->applyProfileCatalog();
    }
    return d->catalog;
}

// The document list is fixed when the context is made, but the callbacks search the open documents
// again on each call. They compare addresses only, so a document closed in between is not
// dereferenced, and the guard covers a session that is gone.
FindContext Session::findContext() const
{
    FindContext context;
    for (OpenDocument* document : d->documents)
        context.documents.append(&document->d->document);
    context.active = d->active ? &d->active->d->document : nullptr;
    const QPointer<Session> guard(const_cast<Session*>(this));
    const auto holder = [guard](qv::model::Document* wanted) -> OpenDocument* {
        if (!guard)
            return nullptr;
        for (OpenDocument* document : guard->d->documents) {
            if (&document->d->document == wanted)
                return document;
        }
        return nullptr;
    };
    context.selectionOf = [holder](qv::model::Document* wanted) -> qv::model::Selection* {
        OpenDocument* document = holder(wanted);
        return document ? &document->d->selection : nullptr;
    };
    context.activate = [guard, holder](qv::model::Document* wanted) {
        if (guard)
            guard->setActiveDocument(holder(wanted));
    };
    return context;
}

QString Session::documentSuffix()
{
    return qv::services::documentSuffix();
}

QString Session::templateSuffix()
{
    return qv::services::templateSuffix();
}

QString Session::fileDialogFilter()
{
    return qv::services::fileDialogFilter();
}

void Session::updateAutosaveTimer()
{
    const int minutes = d->autosaveEnabled ? d->preferences->autosaveMinutes() : 0;
    // The cap keeps the product within int: the limit is 35791 minutes, or 2147460000 ms, while
    // 40000 minutes would need 2400000000 and overflow. Starting a running timer begins its
    // interval anew.
    if (minutes > 0)
        d->autosaveTimer.start(std::min(minutes, kMaxAutosaveMinutes) * 60000);
    else
        d->autosaveTimer.stop();
}

void Session::setAutosaveEnabled(bool on)
{
    d->autosaveEnabled = on;
    updateAutosaveTimer();
}

bool Session::isAutosaveEnabled() const
{
    return d->autosaveEnabled;
}

int Session::autosaveInterval() const
{
    // A stopped QTimer still remembers its last interval, hence the test for activity.
    return d->autosaveTimer.isActive() ? d->autosaveTimer.interval() : 0;
}

void Session::setWholeRunLayouts(bool on)
{
    // Read only in attachDocument, so documents already open keep their pace.
    d->wholeRunLayouts = on;
}

// ---- Session::Private: open documents ----

OpenDocument* Session::Private::makeOpenDocument()
{
    return new OpenDocument(q);
}

// Compares pointers without following them, so it may be asked about a document that a slot has
// already deleted.
bool Session::Private::isOpen(const OpenDocument* document) const
{
    return document && documents.contains(document);
}

OpenDocument* Session::Private::salvagedFrom(const QString& path) const
{
    for (OpenDocument* document : documents) {
        const QString& source = document->d->damagedSource;
        if (!source.isEmpty() && sameFile(source, path))
            return document;
    }
    return nullptr;
}

// The document's path and name must be set beforehand, because the layout start and the lock file
// take them from here. Services are built in order of need: preflight and the table of contents
// receive the layout service, and preflight the link service too.
void Session::Private::attachDocument(OpenDocument* document, const QString& id)
{
    OpenDocument::Private& doc = *document->d;
    doc.session = q;
    doc.selection.setDocument(&doc.document);

    LayoutService::Start start;
    start.pace = wholeRunLayouts ? LayoutService::Pace::wholeRuns : LayoutService::Pace::interactive;
    // Named from the start: a whole run is not followed by another for the name.
    start.documentName = doc.displayName();
    doc.layoutService = std::make_unique<LayoutService>(&doc.document, nullptr, nullptr, start);
    doc.linkService = std::make_unique<LinkService>(doc.document, imageBackend);
    doc.preflightService
        = std::make_unique<PreflightService>(&doc.document, doc.layoutService.get(), doc.linkService.get());
    doc.storySpelling = std::make_unique<StorySpelling>(spellService.get(), &doc.document);
    doc.tocService = std::make_unique<TocService>(&doc.document, doc.layoutService.get());
    doc.thumbnails = std::make_unique<qv::render::Thumbnails>();

    OpenDocument::Private* const state = &doc;
    connect(doc.layoutService.get(), &LayoutService::layoutChanged, document,
        [state] { state->refreshThumbnails(); });
    // An edit that lays out no text (a shape moved, a layer hidden) publishes no new layout:
    // the thumbnails follow every change as well.
    connect(&doc.document, &qv::model::Document::changed, document, [state] { state->refreshThumbnails(); });
    doc.refreshThumbnails();
    doc.reportedModified = doc.modified();
    connect(
        &doc.document, &qv::model::Document::cleanChanged, document, [state] { state->updateModified(); });
    const auto colorUpdate = [this, document] { updateColorEngine(document, false); };
    connect(&doc.document, &qv::model::Document::settingsChanged, document, colorUpdate);
    connect(&doc.document, &qv::model::Document::documentReset, document, colorUpdate);

    // A valid id continues an existing recovery; anything else, such as an empty string, gets a
    // fresh one. It is registered before the lock is written because a lock of this process counts
    // as dead, so only the registry shows that the document is open.
    doc.recoveryId = isRecoveryId(id) ? id : newRecoveryId();
    registerRecoveryId(doc.recoveryId);
    writeLockFile(doc.recoveryId, doc.filePath, doc.displayName());
    documents.append(document);

    requestCatalog(doc.colorWarmUp);
    // Does nothing while the profiles are still being scanned; the document is in the list by now,
    // so applyProfileCatalog will reach it.
    updateColorEngine(document, true);

    Q_EMIT q->documentOpened(document);
    // A slot of documentOpened may have closed the document or activated it already.
    if (isOpen(document) && active != document) {
        active = document;
        Q_EMIT q->activeDocumentChanged(document);
    }
}

void Session::Private::removeDocument(OpenDocument* document, bool keepRecovery)
{
    const qsizetype index = documents.indexOf(document);
    if (index < 0)
        return;
    Q_EMIT q->documentAboutToClose(document);
    documents.removeAt(index);
    // Copied because the id is needed after the document is deleted.
    const QString id = document->d->recoveryId;
    if (active == document) {
        active = nullptr;
        if (!documents.isEmpty()) {
            // The document that moved into the freed place becomes active, or the new last one:
            // closing index 2 of three gives min(2, 1) = 1, closing index 0 gives 0.
            active = documents.at(std::min(index, documents.size() - 1));
            Q_EMIT q->activeDocumentChanged(active);
        }
    }
    // The copy goes before the lock. If the program dies in between, a lock without a copy is
    // cleaned up by the next listing, whereas a copy without a lock would never be listed.
    if (!keepRecovery)
        discardAutosaveCopy(document);
    delete document;
    unregisterRecoveryId(id);
    if (!keepRecovery)
        removeLockFile(id);
    Q_EMIT q->documentClosed();
}

QString Session::Private::nextUntitledName()
{
    ++untitledCounter;
    return trSession("Untitled-%1").arg(untitledCounter);
}

void Session::Private::updateColorEngine(OpenDocument* document, bool force)
{
    OpenDocument::Private& doc = *document->d;
    const qv::model::ColorSettings& settings = doc.document.data()->settings.color;
    // The signals behind this call cover all settings, so an unchanged colour part is filtered out
    // here to spare a rebuild.
    if (!force && doc.colorCacheValid && settings == doc.cachedColor)
        return;
    if (!catalogReady)
        return;
    rebuildColorEngine(document);
}

void Session::Private::rebuildColorEngine(OpenDocument* document)
{
    OpenDocument::Private& doc = *document->d;
    const qv::model::ColorSettings settings = doc.document.data()->settings.color;
    doc.colorEngine = makeColorEngine(catalog, settings, &doc.colorWarnings);
    doc.colorWarmUp = {};
    doc.cachedColor = settings;
    doc.colorCacheValid = true;
    // Dropped before the thumbnails and listeners are told, so that nothing made for the previous
    // engine is reused.
    doc.displayResolver.reset();
    doc.refreshThumbnails();
    Q_EMIT document->colorEngineChanged();
}

void Session::Private::requestCatalog(const ColorWarmUp& warmUp)
{
    if (catalogRequested || catalogReady)
        return;
    catalogRequested = true;
    const QPointer<Session> guard(q);
    // The future must be kept: one from std::async waits in its destructor, so discarding it would
    // block this call for the whole scan.
    catalogFuture = std::async(std::launch::async, [guard, warmUp] {
        // The warm-up read every profile file a moment ago.
        qv::color::ProfileCatalog scanned
            = warmUp.valid() ? warmUp.get().catalog : qv::color::ProfileCatalog::scanSystem({});
        // Posted before the result is returned, so the call may run first; get() in
        // applyProfileCatalog then waits for the value.
        postBack(guard, [](Session& session) { session.d->applyProfileCatalog(); });
        return scanned;
    });
}

void Session::Private::applyProfileCatalog()
{
    // Reached from both the posted call and profileCatalog; the first one wins. This also keeps
    // get() from being called twice on the future.
    if (catalogReady)
        return;
    if (catalogFuture.valid())
        catalog = catalogFuture.get();
    catalogReady = true;
    for (OpenDocument* document : documents)
        rebuildColorEngine(document);
    Q_EMIT q->profileCatalogReady();
}

} // namespace qv::services

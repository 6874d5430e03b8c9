#include "services/layout/LayoutService.h"

#include "core/MemoryReserve.h"
#include "services/layout/LayoutService_p.h"

#include "services/EventWait.h"
#include "services/PostBack.h"

#include "model/PageObject.h"
#include "model/snapshot/ChangeSet.h"
#include "model/story/Story.h"
#include "model/snapshot/DocumentData.h"
#include "text/query/StoryQueries.h"

#include <QSet>

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

namespace qv::services {

namespace {

/// The main stories of the stories an edit changed (a cell's or footnote's story leads to the
/// story it belongs to), each once, in change order.
QList<qv::core::Id> priorityStories(const qv::model::ChangeSet* changes, const qv::model::DocumentData& data)
{
    QList<qv::core::Id> stories;
    if (!changes)
        return stories;
    // An edit that makes many stories at once (a call creating thousands of text frames) lists
    // each in constant time.
    QSet<qv::core::Id> listed;
    for (const qv::model::StoryChange& change : changes->stories) {
        if (change.removed)
            continue;
        const qv::core::Id root = data.rootStory(change.id);
        if (root != qv::core::kNoId && !listed.contains(root)) {
            listed.insert(root);
            stories.append(root);
        }
    }
    return stories;
}

} // namespace

LayoutService::Private::Private(
    LayoutService* service, qv::model::Document* doc, std::unique_ptr<LayoutEngine> given, Pace runPace)
    : q(service)
    , pace(runPace)
    , document(doc)
    , engine(given ? std::move(given) : makeTextEngine())
    , self(service)
    , view(makeNullEngine()->resume(0).view)
{
    // The GUI thread's update after an edit takes the engine from a slice at its next paragraph,
    // not when the slice's time is up.
    engine->setYieldFlag(&preparing);
}

// ---- Scheduling ----

void LayoutService::Private::schedule(
    const qv::model::ChangeSet* changes, bool resetEngine, bool edit, bool visibleFirst)
{
    if (!document)
        return;
    // A change a hold put off is not in `changes`, which then tells the engine too little: the
    // engine compares the snapshots itself.
    if (std::exchange(heldChange, false))
        changes = nullptr;
    autoSizePending = edit;
    if (pace == Pace::wholeRuns && !changes) {
        requestWholeRun(resetEngine);
        return;
    }
    const std::shared_ptr<const qv::model::DocumentData> snapshot = document->data();
    LayoutEngine::Result result;
    preparing = true;
    try {
        // Waits for at most the worker's current slice.
        const std::lock_guard engineLock(engineMutex);
        std::optional<Request> superseded;
        {
            const std::lock_guard stateLock(stateMutex);
            superseded = std::exchange(waiting, std::nullopt);
        }
        // This snapshot replaces one the worker never took up: the change leads from that one,
        // not from the engine's, so the snapshots are compared instead.
        if (superseded) {
            resetEngine = resetEngine || superseded->resetEngine;
            changes = nullptr;
        }
        if (resetEngine)
            engine->reset();
        LayoutEngine::Options options = runOptions(changes, *snapshot, kUpdateBudgetMs);
        options.visibleFirst = visibleFirst;
        result = engine->update(snapshot, changes, options);
        const std::lock_guard stateLock(stateMutex);
        ++generation;
        dirty = !result.complete;
        preparing = false;
    } catch (const std::bad_alloc&) {
        // Called from the document's change signal, in the middle of an edit or of its undo:
        // the failure stays here, and the caller learns of it from ranOutOfMemory().
        dropAfterOutOfMemory();
        return;
    }
    outOfMemory = false;
    wake.notify_all();
    applyResult(result, true, true);
}

LayoutEngine::Options LayoutService::Private::runOptions(
    const qv::model::ChangeSet* changes, const qv::model::DocumentData& snapshot, int budgetMs) const
{
    LayoutEngine::Options options;
    options.visiblePages = visiblePages;
    options.priorityStories = priorityStories(changes, snapshot);
    options.budgetMs = budgetMs;
    options.documentName = documentName;
    return options;
}

void LayoutService::Private::requestWholeRun(bool resetEngine)
{
    Request next;
    next.snapshot = document->data();
    next.options = runOptions(nullptr, *next.snapshot, kWholeRun);
    {
        const std::lock_guard stateLock(stateMutex);
        // A snapshot still waiting is replaced by this newer one; a reset it asked for still holds.
        next.resetEngine = resetEngine || (waiting && waiting->resetEngine);
        waiting = std::move(next);
        ++generation;
        dirty = true;
    }
    wake.notify_all();
    // The view stays until the worker's result arrives; waits go on until then.
    outOfMemory = false;
    complete = false;
    Q_EMIT q->layoutChanged({}, {}, complete);
}

void LayoutService::Private::dropAfterOutOfMemory()
{
    {
        const std::lock_guard engineLock(engineMutex);
        engine->reset();
        // What the layout held is gone: the memory reserve it may have spent is set aside again.
        qv::core::MemoryReserve::rearm();
        const std::lock_guard stateLock(stateMutex);
        ++generation;
        dirty = false;
        preparing = false;
    }
    outOfMemory = true;
    complete = false;
    autoSizePending = false;
}

void LayoutService::Private::onChanged(const qv::model::ChangeSet& change)
{
    if (change.kind == qv::model::ChangeSet::reset) {
        heldEdit = false;
        schedule(nullptr, true, false);
        return;
    }
    const bool edit = change.kind == qv::model::ChangeSet::edit;
    const bool userEdit = edit && !applyingAutoSize;
    // The resizes of auto-sizing compose at once, so that its next pass sees them.
    if (holds > 0 && !applyingAutoSize) {
        heldChange = true;
        heldEdit = heldEdit || userEdit;
        return;
    }
    compose(&change, userEdit, edit);
}

void LayoutService::Private::compose(const qv::model::ChangeSet* change, bool userEdit, bool edit)
{
    userEdit = std::exchange(heldEdit, false) || userEdit;
    if (userEdit)
        startAutoSizeEdit();
    // After a user's edit, as after every key, the GUI thread composes what the views show and the
    // worker the rest right after; a scroll or a new document keeps the whole budget, which lays
    // out ahead of the pages the user goes to next.
    schedule(change, false, edit || userEdit, userEdit && change);
    if (userEdit)
        applyAutoSize();
}

void LayoutService::Private::catchUp(bool autoSize)
{
    if (heldChange && !autoSize) {
        schedule(nullptr, false, false);
        return;
    }
    if (heldChange || (autoSize && heldEdit))
        compose(nullptr, false, false);
}

void LayoutService::Private::workerLoop()
{
    std::unique_lock stateLock(stateMutex);
    for (;;) {
        wake.wait(stateLock, [this] { return stop || (dirty && !preparing); });
        if (stop)
            return;
        stateLock.unlock();
        quint64 sliceGeneration = 0;
        bool failed = false;
        std::optional<LayoutEngine::Result> result = runOnWorker(sliceGeneration, failed);
        stateLock.lock();
        if (failed) {
            // A request the GUI thread made since, on the engine reset here, still has its work.
            if (sliceGeneration == generation)
                dirty = false;
            postOutOfMemory(sliceGeneration);
            continue;
        }
        if (!result)
            continue;
        // A complete result of a superseded request leaves the newer request's work to do.
        if (result->complete && sliceGeneration == generation)
            dirty = false;
        postBack(self, [result = std::move(*result), sliceGeneration](LayoutService& service) {
            service.d->deliver(result, sliceGeneration);
        });
    }
}

std::optional<LayoutEngine::Result> LayoutService::Private::runOnWorker(quint64& runGeneration, bool& failed)
{
    const std::lock_guard engineLock(engineMutex);
    // The GUI thread may have claimed the engine while this thread waited for it.
    if (preparing)
        return std::nullopt;
    std::optional<Request> taken;
    {
        const std::lock_guard stateLock(stateMutex);
        runGeneration = generation;
        taken = std::exchange(waiting, std::nullopt);
    }
    try {
        if (taken) {
            if (taken->resetEngine)
                engine->reset();
            return engine->update(taken->snapshot, nullptr, taken->options);
        }
        const bool whole = pace == Pace::wholeRuns || wholeRuns.load();
        return engine->resume(whole ? kWholeRun : kResumeBudgetMs);
    } catch (const std::bad_alloc&) {
        // Nothing above this thread could take the failure: the engine lets go of what it held
        // and the GUI thread hears of it.
        engine->reset();
        qv::core::MemoryReserve::rearm();
        failed = true;
        return std::nullopt;
    }
}

void LayoutService::Private::postOutOfMemory(quint64 sliceGeneration)
{
    try {
        postBack(self, [sliceGeneration](LayoutService& service) {
            Private& d = *service.d;
            bool current = false;
            {
                const std::lock_guard stateLock(d.stateMutex);
                current = sliceGeneration == d.generation;
            }
            // A newer request composes afresh anyway: the engine it meets starts from nothing.
            if (current) {
                d.outOfMemory = true;
                d.complete = false;
                d.autoSizePending = false;
            }
        });
    } catch (const std::bad_alloc&) {
        // Not even the notice fits: the layout stays incomplete until the next change.
    }
}

void LayoutService::Private::deliver(const LayoutEngine::Result& result, quint64 resultGeneration)
{
    bool current = false;
    {
        const std::lock_guard stateLock(stateMutex);
        current = resultGeneration == generation;
    }
    applyResult(result, current, false);
    if (current && autoSizePending)
        applyAutoSize();
}

void LayoutService::Private::applyResult(const LayoutEngine::Result& result, bool accept, bool force)
{
    const bool wasComplete = complete;
    if (accept && result.view) {
        view = result.view;
        complete = result.complete;
    }
    if (force || !result.stories.isEmpty() || !result.frames.isEmpty() || complete != wasComplete)
        Q_EMIT q->layoutChanged(result.stories, result.frames, complete);
    updateOverset();
    if (!wasComplete && complete)
        Q_EMIT q->completed();
}

void LayoutService::Private::updateOverset()
{
    QList<qv::core::Id> stories = view->oversetStories();
    std::sort(stories.begin(), stories.end());
    QList<std::pair<qv::core::Id, int>> now;
    now.reserve(stories.size());
    for (const qv::core::Id story : std::as_const(stories))
        now.append({ story, view->oversetCharacters(story) });
    if (now == overset)
        return;
    overset = std::move(now);
    Q_EMIT q->oversetChanged();
}

// ---- LayoutService ----

LayoutService::LayoutService(
    qv::model::Document* document, std::unique_ptr<LayoutEngine> engine, QObject* parent, const Start& start)
    : QObject(parent)
    , d(std::make_unique<Private>(this, document, std::move(engine), start.pace))
{
    d->documentName = start.documentName;
    qRegisterMetaType<FrameKey>("qv::services::FrameKey");
    qRegisterMetaType<QList<FrameKey>>("QList<qv::services::FrameKey>");
    d->worker = std::thread([this] { d->workerLoop(); });
    if (document) {
        connect(document, &qv::model::Document::changed, this,
            [this](const qv::model::ChangeSet& change) { d->onChanged(change); });
        // The edits that copy an object out of an inline one put the copy where this shows it.
        document->setAnchoredShowing([this](qv::core::Id object) -> std::optional<qv::model::AnchoredShowing> {
            const qv::text::LayoutSnapshot* layout = documentLayout();
            return layout ? qv::text::anchoredObjectShowing(*layout, object) : std::nullopt;
        });
    }
    d->schedule(nullptr, false, false);
}

LayoutService::LayoutService(qv::model::Document* document, std::unique_ptr<LayoutEngine> engine, QObject* parent)
    : LayoutService(document, std::move(engine), parent, Start())
{ }

LayoutService::~LayoutService()
{
    if (d->document)
        d->document->setAnchoredShowing({});
    // A slice still composing stops at its next budget check rather than at its end.
    d->engine->cancel();
    d->stopWorker();
}

void LayoutService::Private::stopWorker()
{
    {
        const std::lock_guard stateLock(stateMutex);
        stop = true;
    }
    preparing = true;
    wake.notify_all();
    worker.join();
}

void LayoutService::releaseEditCaches()
{
    // The thread's caches go with it; one started afresh takes up any work still pending.
    d->stopWorker();
    {
        const std::lock_guard stateLock(d->stateMutex);
        d->stop = false;
        d->preparing = false;
    }
    d->worker = std::thread([this] { d->workerLoop(); });
    {
        const std::lock_guard engineLock(d->engineMutex);
        d->engine->releaseEditCaches();
    }
    d->wake.notify_all();
}

std::shared_ptr<const LayoutView> LayoutService::view() const
{
    d->catchUp(false);
    return d->view;
}

const qv::text::LayoutSnapshot* LayoutService::publishedLayout() const
{
    return d->view->snapshot();
}

const qv::text::LayoutSnapshot* LayoutService::documentLayout() const
{
    d->catchUp(false);
    return d->view->snapshot();
}

bool LayoutService::isComplete() const
{
    d->catchUp(false);
    return d->complete;
}

LayoutService::Progress LayoutService::progress() const
{
    if (!d->document)
        return {};
    const std::shared_ptr<const qv::model::DocumentData> data = d->document->data();
    const int pages = int(data->pages.size());
    if (d->complete || pages == 0)
        return { pages, pages };
    // The first page a waiting story goes on from: where its cut run stopped, or where the story
    // starts when it is yet to begin.
    int index = pages;
    for (const qv::core::Id story : d->view->pendingStories()) {
        int reached = d->view->composedPageIndex(story);
        if (reached < 0) {
            const qv::model::Story* waiting = data->story(story);
            const qv::model::PageObject* frame
                = waiting && !waiting->frames.isEmpty() ? data->object(waiting->frames.constFirst()) : nullptr;
            reached = frame ? data->pageIndex(frame->page) : -1;
        }
        if (reached >= 0)
            index = std::min(index, reached);
    }
    return { std::clamp(index + 1, 1, pages), pages };
}

bool LayoutService::waitForCompletion(int msecs)
{
    // A wait runs between edits: auto-sizing put off by a hold may resize frames now.
    d->catchUp(true);
    // A composition that ran out of memory is not waited for: nothing goes on with it.
    return waitProcessingEvents(msecs, [this] { return d->complete || d->outOfMemory; }) && d->complete;
}

void LayoutService::holdUpdates()
{
    ++d->holds;
}

bool LayoutService::releaseUpdates(bool composeNow)
{
    if (d->holds > 0 && --d->holds == 0 && composeNow)
        d->catchUp(true);
    return !d->outOfMemory;
}

bool LayoutService::ranOutOfMemory() const
{
    return d->outOfMemory;
}

bool LayoutService::finishInOneRun(int msecs)
{
    d->wholeRuns = true;
    // A slice running now ends at its budget; the worker's next run goes to the end.
    const bool complete = waitForCompletion(msecs);
    d->wholeRuns = false;
    return complete;
}

void LayoutService::setVisiblePages(const QList<int>& pages)
{
    if (pages == d->visiblePages)
        return;
    d->visiblePages = pages;
    // A finished layout is not composed again for a scroll, nor one that has laid out the pages
    // shown already; the next request takes the pages.
    const int laidOut = progress().page - 1;
    const bool shownLaidOut = std::all_of(pages.begin(), pages.end(), [laidOut](int page) { return page < laidOut; });
    if (!d->complete && !shownLaidOut)
        d->schedule(nullptr, false, d->autoSizePending);
}

QList<int> LayoutService::visiblePages() const
{
    return d->visiblePages;
}

void LayoutService::setDocumentName(const QString& name)
{
    if (name == d->documentName)
        return;
    d->documentName = name;
    d->schedule(nullptr, false, false);
}

} // namespace qv::services

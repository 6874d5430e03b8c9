#pragma once

// The state of the layout service, shared by its scheduling and its auto-size step.

#include "services/layout/LayoutService.h"

#include "model/document/Document.h"

#include <QHash>
#include <QPointer>
#include <QRectF>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace qv::services {

class LayoutService::Private
{
public:
    /// One auto-size resize: a frame and the rectangle it takes.
    struct Resize
    {
        qv::core::Id frame = qv::core::kNoId;
        QRectF rect;
    };

    /// A snapshot the worker is to lay out in one run (the whole-runs pace).
    struct Request
    {
        std::shared_ptr<const qv::model::DocumentData> snapshot; ///< taken on the GUI thread
        LayoutEngine::Options options; ///< with no budget
        bool resetEngine = false; ///< the engine forgets its state first
    };

    Private(LayoutService* service, qv::model::Document* document, std::unique_ptr<LayoutEngine> engine, Pace pace);

    // ---- Scheduling (LayoutService.cpp) ----

    /// Composes the current snapshot for the update budget (with `visibleFirst`, only until the
    /// visible pages are composed), publishes it and hands the rest to the worker; in the
    /// whole-runs pace, a snapshot without a change goes to the worker whole.
    void schedule(const qv::model::ChangeSet* changes, bool resetEngine, bool edit, bool visibleFirst = false);
    /// The options of a run over `snapshot` after `changes`, within `budgetMs`.
    LayoutEngine::Options runOptions(
        const qv::model::ChangeSet* changes, const qv::model::DocumentData& snapshot, int budgetMs) const;
    /// Hands the current snapshot to the worker to lay out in one run (the whole-runs pace).
    void requestWholeRun(bool resetEngine);
    /// The worker's next run, with the engine held: the request waiting, or a slice of the work
    /// left; none when the GUI thread claimed the engine or the run ran out of memory (`failed`,
    /// the engine reset). Sets the generation it runs for.
    std::optional<LayoutEngine::Result> runOnWorker(quint64& runGeneration, bool& failed);
    /// The document announced a change.
    void onChanged(const qv::model::ChangeSet& change);
    /// Composes after `change` (null: whatever the snapshots differ by), auto-sizing after a
    /// user's edit, a held one included.
    void compose(const qv::model::ChangeSet* change, bool userEdit, bool edit);
    /// Composes the changes a hold put off; with `autoSize`, the auto-sizing they ask for too,
    /// which is left for later when a reader asks in the middle of an edit.
    void catchUp(bool autoSize);
    /// The engine ran out of memory: what it held is dropped, so the next request composes
    /// from nothing, and the view stays the last one made.
    void dropAfterOutOfMemory();
    /// The worker's loop: slices while there is unfinished work of the current request.
    void workerLoop();
    /// Asks the worker to stop after its current slice and waits for its thread to end.
    void stopWorker();
    /// Tells the GUI thread that the worker's slice of request `sliceGeneration` ran out of memory.
    void postOutOfMemory(quint64 sliceGeneration);
    /// A worker result arrived on the GUI thread.
    void deliver(const LayoutEngine::Result& result, quint64 resultGeneration);
    /// Makes the result current when `accept`, and announces what changed.
    void applyResult(const LayoutEngine::Result& result, bool accept, bool force);

    /// Announces `oversetChanged` when the overset stories or counts differ from the last ones.
    void updateOverset();

    // ---- Auto-size (LayoutAutoSize.cpp) ----

    /// Resizes the auto-sizing frames that want another size, within the bounds of one edit.
    void applyAutoSize();
    /// The resizes the current view asks for on `data`.
    QList<Resize> wantedResizes(const qv::model::DocumentData& data) const;
    /// True when a frame asks for a rectangle it had or took earlier in this edit: the sizes
    /// go round in a cycle that further rounds would not leave.
    bool repeatsEarlierSize(const QList<Resize>& resizes) const;
    /// Resizes the frames as part of the open macro, the last step, or a step of their own.
    void resizeFrames(const QList<Resize>& resizes);
    /// A new edit of the user's: its auto-size rounds start again.
    void startAutoSizeEdit();

    LayoutService* const q;
    const Pace pace;
    const QPointer<qv::model::Document> document;
    const std::unique_ptr<LayoutEngine> engine;
    QPointer<LayoutService> self; ///< taken on the GUI thread; the worker copies it to post back

    std::mutex engineMutex; ///< held for every call into the engine; taken before stateMutex

    // GUI thread only.
    std::shared_ptr<const LayoutView> view;
    bool complete = true;
    QList<int> visiblePages;
    QString documentName;
    bool applyingAutoSize = false;
    bool autoSizePending = false; ///< the latest request came from an edit
    int autoSizeRounds = 0; ///< rounds of resizes made for the current edit
    QHash<qv::core::Id, QList<QRectF>> autoSizeSeen; ///< each resized frame's rectangles in this edit
    QList<std::pair<qv::core::Id, int>> overset; ///< last announced: story and overset characters
    int holds = 0; ///< holds of the updates open
    bool heldChange = false; ///< a change came during a hold: the engine is behind the document
    bool heldEdit = false; ///< a change put off was a user's edit, whose auto-sizing waits too
    bool outOfMemory = false; ///< the last composition ran out of memory

    // The worker's state, under stateMutex.
    std::mutex stateMutex;
    std::condition_variable wake;
    bool dirty = false; ///< the engine has unfinished work for the worker
    bool stop = false;
    quint64 generation = 0; ///< counts requests; tells current worker results from stale ones
    std::atomic<bool> preparing { false }; ///< the GUI thread is about to take the engine
    std::atomic<bool> wholeRuns { false }; ///< the worker runs to the end at once, not in slices
    std::optional<Request> waiting; ///< a snapshot for the worker to lay out, not taken up yet

    std::thread worker;
};

} // namespace qv::services

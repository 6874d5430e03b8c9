#pragma once

// Keeps the text layout of one open document current: a short composition on the GUI thread
// after every change, the rest on a worker thread in slices, auto-sizing frames resized in the
// edit's own undo step.

#include "core/Id.h"
#include "services/layout/LayoutEngine.h"
#include "services/layout/LayoutView.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <utility>

namespace qv::model {
class Document;
}

namespace qv::text {
class LayoutSnapshot;
}

namespace qv::services {

/// The per-document background layout. On every change of the document it composes the new
/// snapshot on the GUI thread for at most `kUpdateBudgetMs`, publishes that view at once, and
/// lets its worker thread go on in slices of `kResumeBudgetMs`, each slice's view coming back
/// as a queued call; a result of a request that a newer one superseded never replaces the view.
/// After an edit, auto-sizing text frames that want another size are resized, folded into the
/// edit's undo step where possible ("Auto-Size Frame" otherwise, which `undo`, `redo` and
/// `undoText` pair with the step before it). Every operation is called on the GUI thread.
class LayoutService : public QObject
{
    Q_OBJECT

public:
    /// Budget of the composition on the GUI thread after a change, in milliseconds.
    static constexpr int kUpdateBudgetMs = 8;
    /// Budget of each slice on the worker thread, in milliseconds.
    static constexpr int kResumeBudgetMs = 15;
    /// The budget of a run to the end.
    static constexpr int kWholeRun = -1;
    /// Undo label of the resizes of auto-sizing frames when they form a step of their own.
    static constexpr char kAutoSizeLabel[] = "Auto-Size Frame";

    /// How a service paces its layout runs.
    enum class Pace {
        /// A run of kUpdateBudgetMs on the GUI thread after each change, the rest on the worker in
        /// slices of kResumeBudgetMs between which an edit can come in.
        interactive,
        /// For a program that only reads the layout (a one-shot export): a snapshot without a
        /// change is laid out by the worker in one run to the end, from nothing as a fresh layout
        /// is, with its paragraphs shaped and broken ahead on every core, while the GUI thread
        /// goes on; a budget's cut would leave the rest to be composed on one thread, after the
        /// cut layout. An edit is composed as in the interactive pace, once that run is over.
        wholeRuns,
    };
    /// What a service starts with.
    struct Start
    {
        Pace pace = Pace::interactive; ///< how its runs are paced
        QString documentName; ///< the document's display name, for the document-name text variable
    };

    /// Lays out `document` (which should outlive the service) through `engine` (null: the text
    /// engine) and starts the worker; in the interactive pace it composes for up to
    /// kUpdateBudgetMs before returning, in the whole-runs pace the worker lays the document out.
    LayoutService(qv::model::Document* document, std::unique_ptr<LayoutEngine> engine, QObject* parent,
        const Start& start);
    /// As above, interactive and without a name.
    explicit LayoutService(qv::model::Document* document, std::unique_ptr<LayoutEngine> engine = nullptr,
        QObject* parent = nullptr);
    /// Stops the worker after its current slice; results still queued are dropped.
    ~LayoutService() override;

    /// The current view; never null.
    std::shared_ptr<const LayoutView> view() const;
    /// The current view's composer snapshot; null without a text engine. Valid until the view is
    /// replaced: keep a copy of the snapshot to hold on to it.
    const qv::text::LayoutSnapshot* documentLayout() const;
    /// The composer snapshot last published, without composing what a hold put off: for what
    /// follows every change and hears of the layout again through `layoutChanged` (thumbnails).
    const qv::text::LayoutSnapshot* publishedLayout() const;
    /// True when the current view is a finished layout.
    bool isComplete() const;
    /// How far a layout in progress has got through the document's pages.
    struct Progress
    {
        int page = 0; ///< the page (from 1) the layout goes on from; the last once complete
        int pages = 0; ///< the document's pages
    };
    /// The progress of the current layout, moved on with every `layoutChanged`; 0 of 0 without pages.
    Progress progress() const;
    /// Keeps the GUI thread's events flowing until the layout is complete, or until `msecs`
    /// have passed (below 0: no limit); true when complete.
    bool waitForCompletion(int msecs);
    /// As waitForCompletion, with the worker laying out the rest in one run rather than in slices
    /// between which an edit could come in, for a program that only reads the layout from then on
    /// (a one-shot export), which then pays for one run rather than for a run, its result and its
    /// delivery every slice. An edit made while the run goes on waits for its end.
    bool finishInOneRun(int msecs);
    /// Lets go of what only speeds the layout of a later edit, for a program that lays out once
    /// and then only reads the layout (a one-shot export): the worker thread ends and starts
    /// afresh, taking its word caches with it, and the engine drops its own and its helper
    /// threads'. The view stays as it is; a later edit lays out correctly, only slower at first.
    void releaseEditCaches();

    /// The page indices on screen, composed first; a finished layout is not recomposed for them.
    void setVisiblePages(const QList<int>& pages);
    /// The page indices last given.
    QList<int> visiblePages() const;
    /// The document's display name, for the document-name text variable.
    void setDocumentName(const QString& name);

    /// Puts off composing the document's changes until the layout is asked for (its view, its
    /// snapshot, whether it is complete, a wait) or the last hold ends: a run of edits that
    /// reads no layout between them, a batch of tool calls, is composed once and not once an
    /// edit, and keeps no layout of each edit. Holds nest.
    void holdUpdates();
    /// Ends one hold. When `composeNow` and it was the last, what the holds put off is composed
    /// at once, auto-sizing frames as after an edit; otherwise when the layout is next asked for
    /// or the document next changes. Returns false when that composition ran out of memory.
    bool releaseUpdates(bool composeNow);
    /// True when the last composition ran out of memory: the view stays the last one made, and
    /// the next change composes the document from nothing.
    bool ranOutOfMemory() const;

    /// Undoes the last step, with the edit before it when that step is an "Auto-Size Frame".
    bool undo();
    /// Redoes the next step, with an "Auto-Size Frame" step right after it.
    bool redo();
    /// The label of the step `undo` reverts: the edit's own label for an "Auto-Size Frame" step.
    QString undoText() const;

Q_SIGNALS:
    /// The layout of stories or frames changed; `complete` says whether the layout is finished.
    void layoutChanged(
        const QList<qv::core::Id>& stories, const QList<qv::services::FrameKey>& frames, bool complete);
    /// The layout became complete.
    void completed();
    /// The overset stories or their overset character counts changed.
    void oversetChanged();

private:
    class Private;
    std::unique_ptr<Private> d;
};

/// A hold of a layout service's updates for the life of a scope (LayoutService::holdUpdates);
/// a scope left without `release`, by a failure or an exception, leaves what was put off to be
/// composed when the layout is next asked for.
class LayoutHold
{
public:
    /// Holds the updates of `service`.
    explicit LayoutHold(LayoutService& service)
        : m_service(&service)
    {
        service.holdUpdates();
    }
    ~LayoutHold()
    {
        if (m_service)
            m_service->releaseUpdates(false);
    }
    LayoutHold(const LayoutHold&) = delete;
    LayoutHold& operator=(const LayoutHold&) = delete;

    /// Ends the hold and composes what it put off; false when that ran out of memory.
    bool release()
    {
        LayoutService* const service = std::exchange(m_service, nullptr);
        return !service || service->releaseUpdates(true);
    }

private:
    LayoutService* m_service;
};

} // namespace qv::services

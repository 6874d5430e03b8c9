#pragma once

// What the layout service drives: the text composer, or an engine that composes nothing.

#include "core/Id.h"
#include "services/layout/LayoutView.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

namespace qv::model {
class DocumentData;
struct ChangeSet;
} // namespace qv::model

namespace qv::services {

/// Composes the snapshots of one document for the layout service. Not thread-safe: the service
/// calls it from one thread at a time, under its engine lock.
class LayoutEngine
{
public:
    /// What one `update` is asked for.
    struct Options
    {
        QList<int> visiblePages; ///< indices of the document pages on screen, composed first
        QList<qv::core::Id> priorityStories; ///< main stories the edit touched, composed first
        int budgetMs = -1; ///< time budget in milliseconds; below 0 none
        QString documentName; ///< the document's display name
    };

    /// What one `update` or `resume` came to.
    struct Result
    {
        std::shared_ptr<const LayoutView> view; ///< the layout after this run; null only by default
        QList<qv::core::Id> stories; ///< stories whose composition changed in this run
        QList<FrameKey> frames; ///< frame instances whose layout changed in this run
        bool complete = true; ///< nothing is left to compose
    };

    virtual ~LayoutEngine() = default;
    /// Starts composing `snapshot` after `changes` (null: everything) within the options' budget.
    virtual Result update(const std::shared_ptr<const qv::model::DocumentData>& snapshot,
        const qv::model::ChangeSet* changes, const Options& options)
        = 0;
    /// Continues the unfinished run within `budgetMs`.
    virtual Result resume(int budgetMs) = 0;
    /// Names a flag another thread sets when it wants the engine: a `resume` ends at its next
    /// budget check once it is set, as when its time is up. Ignored by default.
    virtual void setYieldFlag(const std::atomic<bool>* flag) { Q_UNUSED(flag); }
    /// Forgets everything: the next `update` starts from nothing.
    virtual void reset() = 0;
    /// Ends the engine's work for good, from any thread: the run in progress, and any later
    /// one, stops at its first budget check. For an engine about to go with its document.
    virtual void cancel() { }
    /// Lets go of what only speeds a later layout (caches of the calling thread and of helper
    /// threads); the layout stays correct. Nothing by default.
    virtual void releaseEditCaches() { }
};

/// The engine over the text composer.
std::unique_ptr<LayoutEngine> makeTextEngine();
/// An engine that composes nothing: its views know every story as composed and fitting, and
/// carry only the revision of the snapshot last given.
std::unique_ptr<LayoutEngine> makeNullEngine();

} // namespace qv::services

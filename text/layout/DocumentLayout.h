#pragma once

// Keeps the composed text of one open document up to date: plans the stories of each snapshot
// into their frames, composes again only what a change touched, works within a time budget and
// publishes immutable layouts that any thread may read.

#include "core/Id.h"
#include "text/results/LayoutSnapshot.h"
#include "text/results/LayoutTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <atomic>
#include <memory>

namespace qv::model {
class DocumentData;
struct ChangeSet;
} // namespace qv::model

namespace qv::text {

class Hyphenator;

namespace detail {
struct ComposerContext;
struct StoryJob;
struct ComposedStory;
} // namespace detail

/// Options of one layout run.
struct UpdateOptions
{
    QList<int> visibleSpreads; ///< document spreads on screen, composed first
    QList<qv::core::Id> priorityStories; ///< root stories composed first whatever the budget
    int budgetMs = -1; ///< time budget in milliseconds; negative means none
    /// With a budget and visible spreads: the run ends as soon as the priority stories reach past
    /// the visible spreads, as when its time is up, leaving the rest to a later run.
    bool visibleFirst = false;
    QString documentName; ///< text of the document-name special character
    /// Set by another thread that wants the layout: the run ends at its next budget check as
    /// when its time is up. Null: none. Must outlive the run.
    const std::atomic<bool>* yield = nullptr;
};

/// Result of one layout run.
struct UpdateResult
{
    LayoutSnapshot layout; ///< the new layout; null only when the run had no document
    QList<qv::core::Id> changedStories; ///< stories whose layout changed, in composition order
    QList<FrameKey> changedFrames; ///< frame instances whose layout changed or appeared
    QList<qv::core::Id> pendingStories; ///< stories still waiting, without repeats
    bool complete = true; ///< no story is waiting
};

/// Composes one story key for the driver; the story composer by default.
using StoryStep = std::function<detail::ComposedStory(detail::ComposerContext&, const detail::StoryJob&)>;

/// The composed layout of one document, brought up to date change by change. All calls must come
/// from one thread at a time; the snapshots it returns may be read on any thread.
class DocumentLayout
{
public:
    /// An empty layout: the first update lays out everything.
    DocumentLayout();
    /// Frees the driver's state; published layouts live on in their snapshots.
    ~DocumentLayout();
    DocumentLayout(const DocumentLayout&) = delete;
    DocumentLayout& operator=(const DocumentLayout&) = delete;

    /// Lays out `document` after `change` (null: the snapshots are compared here) within the
    /// options' budget. A null document gives the empty, complete result and changes nothing.
    UpdateResult update(const std::shared_ptr<const qv::model::DocumentData>& document,
        const qv::model::ChangeSet* change, const UpdateOptions& options);
    /// Continues the stored work within `budgetMs` (negative: none); the empty, complete result
    /// when nothing has been laid out yet.
    UpdateResult resume(int budgetMs, const std::atomic<bool>* yield = nullptr);
    /// Forgets the layout, the plan and the pending work; the hyphenator and the name stay.
    void reset();
    /// Ends this layout's work for good, from any thread: the update or resume in progress,
    /// and any later one, stops at its first budget check, what it composed kept as a run the
    /// budget cut keeps it. For a layout about to go with its document.
    void cancel();
    /// Lets go of what only speeds a later layout of an edit: the word caches of the calling
    /// thread and those all threads share, and the threads of the helpers that shape ahead (which end, taking their caches
    /// with them), then hands the freed memory back to the system. The layout stays whole and
    /// correct; the next one shapes its words afresh. For a program that lays out once and
    /// then only reads the layout.
    void releaseEditCaches();

    /// Replaces the story step (null: the story composer); for tests of the driver's own logic.
    void setStoryStep(StoryStep step);
    /// The hyphenator the composer uses; it carries the document's exception words.
    Hyphenator& hyphenator();

    struct Private;

private:
    const std::unique_ptr<Private> d;
};

/// One label per paragraph of `story` as the user interface shows it, empty for paragraphs
/// without a list; an empty list when the story does not exist.
QStringList listLabels(const qv::model::DocumentData& document, qv::core::Id story);

} // namespace qv::text

#pragma once

// The driver's private state and the story plan. Not part of the public interface.

#include "text/compose/ComposerRecords.h"
#include "text/hyphenation/Hyphenator.h"
#include "text/layout/DocumentLayout.h"
#include "text/results/LayoutData.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

namespace qv::model {
struct ChangeSet;
}

namespace qv::text {
namespace detail {

/// One story key of a plan with the frames it is composed through.
struct StoryRecord
{
    StoryKey key; ///< story and instance
    bool pathText = false; ///< the story is the text of a text path, not of a text frame
    QList<FramePlacement> frames; ///< in thread order (drawing order for path text)
};

/// Which story keys a snapshot holds and which frame instances each spread shows.
struct StoryPlan
{
    QList<StoryRecord> records; ///< in composition order: spreads by index, then master spreads
    QList<QList<FrameKey>> framesBySpread; ///< per document spread, its frame instances
    QHash<qv::core::Id, QList<FrameKey>> framesByMaster; ///< per master, its frame instances
};

/// The story keys of `document`, each with its frames; records in the order their story is first met.
StoryPlan buildStoryPlan(const qv::model::DocumentData& document);

/// A copy of `old` in the snapshot's colours with all geometry kept; null when the story holds
/// something whose colours live elsewhere (path text, footnotes, tables, inline or anchored
/// frames, generated text), which must be composed instead.
std::shared_ptr<StoryLayout> recolourStoryLayout(const ComposerContext& context, const StoryLayout& old);

} // namespace detail

/// The state of a DocumentLayout between runs.
struct DocumentLayout::Private
{
    Hyphenator hyphenator; ///< one per document layout
    QStringList sentExceptions; ///< the exception words last handed over, as stored
    bool exceptionsSent = false; ///< false until the first hand-over
    std::shared_ptr<const LayoutData> current; ///< the layout last published; null before any run
    std::shared_ptr<detail::BlockCache> blockCache; ///< composed blocks, lent to the composer
    detail::StoryPlan plan; ///< the plan of the snapshot last planned
    bool planValid = false; ///< `plan` may be kept
    QString documentName; ///< the name the last update gave
    QHash<StoryKey, bool> pending; ///< keys waiting for composition, with their reuse flag
    QSet<StoryKey> recolourable; ///< waiting keys whose layouts need new colours only
    QSet<StoryKey> framesStale; ///< waiting keys whose frames must be prepared anew under the same stamp
    QHash<qv::core::Id, QList<detail::StoryLink>> pendingLinks; ///< nested changes waiting stories have not taken in
    quint64 frameStamp = 0; ///< moves whenever what frames are made of may have changed
    std::atomic<bool> cancelled { false }; ///< cancel() was called: every budget is spent
    StoryStep storyStep; ///< composes one story key
    qint64 composingSinceReturnNs = 0; ///< time the runs took since freed memory was last handed back

    /// One layout run of `document` after `change`; `continuing` resumes stored work only.
    UpdateResult run(const std::shared_ptr<const qv::model::DocumentData>& document,
        const qv::model::ChangeSet* change, const UpdateOptions& options, bool continuing);

    /// Counts `ns` of layout work and hands freed memory back once the work since it last did took long enough.
    void countComposing(qint64 ns);

private:
    /// Hands the document's exception words to the hyphenator when they differ from those sent.
    void sendExceptions(const qv::model::DocumentData& document);
};

} // namespace qv::text

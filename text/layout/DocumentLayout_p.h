#pragma once

// The driver's private state and the story plan. Not part of the public interface.

#include "text/compose/ComposerRecords.h"
#include "text/hyphenation/Hyphenator.h"
#include "text/layout/DocumentLayout.h"
#include "text/results/LayoutData.h"

#include <QHash>
#include <QList>
#include <QSet>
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

/// Where a frame of the plan stands in composition order: spreads by index, then master
/// spreads, each bottom first. A page's own item is placed exactly (layer, z, id, leaf); a
/// master item, and anything on a master spread, only by its layer, which is all a page's own
/// item needs to be placed among them: those are never patched, so their keys need only stay
/// in order, not apart.
struct PlanOrder
{
    int area = 0; ///< document spread index, or the spread count plus the master's index
    int layer = -1; ///< layer index; -1 unknown, as the drawing order takes it
    int source = 0; ///< 0 a master item, 1 a page's own item, as the drawing order sorts them
    qint64 z = 0; ///< stacking within the layer; 0 for a master item
    qv::core::Id object = qv::core::kNoId; ///< the item; 0 for a master item
    int leaf = 0; ///< index among the item's leaves
    int kind = 0; ///< 0 the frame's text, 1 its text path

    /// Member by member, in this order.
    friend auto operator<=>(const PlanOrder&, const PlanOrder&) = default;
};

/// One story key of a plan with the frames it is composed through.
struct StoryRecord
{
    StoryKey key; ///< story and instance
    bool pathText = false; ///< the story is the text of a text path, not of a text frame
    QList<FramePlacement> frames; ///< in thread order (drawing order for path text)
    PlanOrder first; ///< where the build first met the story: records are sorted by it
};

/// Which story keys a snapshot holds and which frame instances each spread shows.
struct StoryPlan
{
    QList<StoryRecord> records; ///< in composition order: spreads by index, then master spreads
    QList<FrameKeys> framesBySpread; ///< per document spread, its frame instances
    QHash<qv::core::Id, FrameKeys> framesByMaster; ///< per master, its frame instances
    /// Per document spread, the items its frames' placements point into.
    QList<std::shared_ptr<const SpreadItems>> spreadItems;
    QHash<StoryKey, PlanOrder> firstOf; ///< each record's `first`, to find it in `records`
    QHash<qv::core::Id, QList<StoryKey>> keysOfStory; ///< each story's record keys
    /// Stories with a frame on a master spread or shown from a master item: never patched.
    QSet<qv::core::Id> masterStories;

    /// Index in `records` of the record of `key`; -1 when none.
    qsizetype indexOf(const StoryKey& key) const;
};

/// The story keys of `document`, each with its frames; records in the order their story is first met.
StoryPlan buildStoryPlan(const qv::model::DocumentData& document);

/// What patching a plan changed.
struct PlanPatch
{
    QSet<StoryKey> removed; ///< keys whose record was taken out (some put back in `placed`)
    QSet<StoryKey> placed; ///< keys whose record was made again
};

/// Makes `plan`, the plan of `before`, that of `after`, which `change` leads to, changing only the
/// records of the stories the change reaches; false when it cannot tell (groups, masters, items
/// that wrap text, many stories): `plan` is then undefined and must be built again. The change
/// moves no page, master, layer, setting or object style, and no object it names reaches
/// everything (ObjectReach).
bool patchStoryPlan(StoryPlan& plan, const qv::model::DocumentData& before, const qv::model::DocumentData& after,
    const qv::model::ChangeSet& change, PlanPatch& patch);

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
    QSet<StoryKey> unlaid; ///< plan keys the last composition gave no layout: dirty in every run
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

#include "model/document/EditLimits.h"

#include "model/TableLimits.h"
#include "model/snapshot/ChangeSet.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/Nesting.h"
#include "model/story/Story.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace qv::model {

using qv::core::Id;
using qv::core::kNoId;

namespace {

/// A level past the limit; also what a loop of links counts as.
constexpr int kTooDeep = kMaxNestingDepth + 1;
/// Steps an upward walk takes before it counts as a loop: every other link at least adds a level.
constexpr int kMaxClimbSteps = 2 * kTooDeep;

/// Levels of records in one snapshot, found once and remembered. Levels known before (a memo's)
/// are read in place, never copied: a document of many stories would otherwise copy them all on
/// every edit.
class NestingLevels
{
public:
    /// Levels of `data`, starting from `known` (levels already found in it, which must outlive
    /// this and hold no record of `forgotten`); null when none are known.
    explicit NestingLevels(const DocumentData& data, const QHash<NestedRecord, int>* known = nullptr,
        const QSet<NestedRecord>* forgotten = nullptr)
        : m_data(data)
        , m_known(known)
        , m_forgotten(forgotten)
    { }

    /// The levels found beyond the known ones.
    QHash<NestedRecord, int> takeFound() { return std::move(m_levels); }

    /// 1 at the top, one more for each deepening link, the deepest way up; kTooDeep past the limit.
    int levelOf(const NestedRecord& record, int steps = 0)
    {
        // The frames of a long story mostly stand at the top: known without a list or a memo.
        if (isTopLevelObject(m_data, record))
            return 1;
        if (const auto found = m_levels.constFind(record); found != m_levels.cend())
            return found.value();
        if (m_known && !(m_forgotten && m_forgotten->contains(record))) {
            if (const auto known = m_known->constFind(record); known != m_known->cend())
                return known.value();
        }
        if (steps > kMaxClimbSteps)
            return kTooDeep;
        int level = 1;
        for (const NestingLink& link : nestingParents(m_data, record)) {
            level = std::max(level, levelOf(link.parent, steps + 1) + (link.deepens() ? 1 : 0));
            if (level >= kTooDeep)
                break;
        }
        level = std::min(level, kTooDeep);
        m_levels.insert(record, level);
        return level;
    }

    /// Whether everything hanging from `record`, which stands at `level`, stays within the limit.
    /// What an earlier call found to fit is not walked again: the frames threaded into one story
    /// in one edit would otherwise each walk everything anchored in it.
    bool subtreeFits(const NestedRecord& record, int level)
    {
        QList<std::pair<NestedRecord, int>> pending { { record, level } };
        while (!pending.isEmpty()) {
            const auto [current, at] = pending.takeLast();
            if (at > kMaxNestingDepth)
                return false;
            if (m_reached.value(current, 0) >= at)
                continue;
            m_reached.insert(current, at);
            for (const auto& [child, link] : nestingChildren(m_data, current))
                pending.append({ child, at + (link.deepens() ? 1 : 0) });
        }
        return true;
    }

private:
    const DocumentData& m_data;
    const QHash<NestedRecord, int>* m_known;
    const QSet<NestedRecord>* m_forgotten;
    QHash<NestedRecord, int> m_levels;
    /// The deepest level each record was walked at by `subtreeFits`; all below it fit from there.
    QHash<NestedRecord, int> m_reached;
};

/// The records whose links differ between the snapshots: a level can only grow below one of them.
QList<NestedRecord> relinkedRecords(
    const DocumentData& older, const DocumentData& newer, const ChangeSet& change)
{
    QList<NestedRecord> relinked;
    const auto compare = [&](const NestedRecord& record) {
        if (!sameNestingParents(older, newer, record))
            relinked.append(record);
    };
    for (const ObjectChange& object : change.objects) {
        if (!object.removed)
            compare({ false, object.id });
    }
    for (const StoryChange& story : change.stories) {
        if (!story.removed)
            compare({ true, story.id });
    }
    // A table that moves takes its cell stories with it without changing them.
    for (const Id id : change.tables) {
        const Table* table = newer.table(id);
        const Table* before = older.table(id);
        if (!table || (before && before->story == table->story))
            continue;
        for (const TableCell& cell : table->cells) {
            if (cell.story != kNoId)
                compare({ true, cell.story });
        }
    }
    return relinked;
}

bool existsIn(const DocumentData& data, const NestedRecord& record)
{
    return record.story ? data.story(record.id) != nullptr : data.object(record.id) != nullptr;
}

/// Whether every level of `older` holds in `newer`: no record of `older` hangs from other links
/// there, and each removed record took along everything that hung from it.
bool levelsCarryOver(const DocumentData& older, const DocumentData& newer, const ChangeSet& change,
    const QList<NestedRecord>& relinked)
{
    if (std::any_of(relinked.cbegin(), relinked.cend(),
            [&](const NestedRecord& record) { return existsIn(older, record); }))
        return false;
    const auto tookItsBranch = [&](const NestedRecord& record) {
        const auto children = nestingChildren(older, record);
        return std::none_of(children.cbegin(), children.cend(),
            [&](const auto& child) { return existsIn(newer, child.first); });
    };
    for (const ObjectChange& object : change.objects) {
        if (object.removed && !tookItsBranch({ false, object.id }))
            return false;
    }
    for (const StoryChange& story : change.stories) {
        if (story.removed && !tookItsBranch({ true, story.id }))
            return false;
    }
    return true;
}

/// The records the change removed: a memo's levels of them no longer hold.
QSet<NestedRecord> removedRecords(const ChangeSet& change)
{
    QSet<NestedRecord> removed;
    for (const ObjectChange& object : change.objects) {
        if (object.removed)
            removed.insert({ false, object.id });
    }
    for (const StoryChange& story : change.stories) {
        if (story.removed)
            removed.insert({ true, story.id });
    }
    return removed;
}

/// Whether a record `change` relinks would nest too deep in `newer`. With a memo of `older`, the
/// levels found before are read from it, and it is left with the levels of `newer`.
bool nestsTooDeep(const DocumentData& older, const DocumentData& newer, const ChangeSet& change, NestingMemo* memo)
{
    const QList<NestedRecord> relinked = relinkedRecords(older, newer, change);
    const bool memoOfOlder = memo && memo->snapshot.lock().get() == &older;
    // The levels of `older` hold in `newer` when the change only added records below others and
    // removed whole branches; those of the removed records are left out.
    const bool carried = memoOfOlder && levelsCarryOver(older, newer, change, relinked);
    const QSet<NestedRecord> removed = carried ? removedRecords(change) : QSet<NestedRecord>();
    NestingLevels levels(newer, carried ? &memo->levels : nullptr, &removed);
    NestingLevels levelsBefore(older, memoOfOlder ? &memo->levels : nullptr);
    for (const NestedRecord& record : relinked) {
        const int level = levels.levelOf(record);
        if (level > kMaxNestingDepth)
            return true;
        // A record that stands no deeper than before keeps what hangs from it as deep as before,
        // except below links that are new, whose records are relinked and checked themselves.
        // Without this, threading a frame into a story walked every cell of its tables.
        if (existsIn(older, record) && level <= levelsBefore.levelOf(record))
            continue;
        if (!levels.subtreeFits(record, level))
            return true;
    }
    if (memo) {
        memo->snapshot.reset();
        QHash<NestedRecord, int> found = levels.takeFound();
        if (carried) {
            // Updated in place: the cost follows the change, not the levels kept.
            for (const NestedRecord& record : removed)
                memo->levels.remove(record);
            for (auto it = found.cbegin(); it != found.cend(); ++it)
                memo->levels.insert(it.key(), it.value());
        } else {
            memo->levels = std::move(found);
        }
    }
    return false;
}

qint64 cellsOf(const Table* table)
{
    return table ? repairedGridSize(*table).cells() : 0;
}

/// Whether the tables of `newer` pass the cells of all tables together, checked only when the
/// change adds cells: an edit may always shrink a document that is over the limit.
bool growsCellsPastLimit(const DocumentData& older, const DocumentData& newer, const ChangeSet& change)
{
    qint64 added = 0;
    for (const Id id : change.tables)
        added += cellsOf(newer.table(id)) - cellsOf(older.table(id));
    if (added <= 0)
        return false;
    qint64 total = 0;
    for (auto it = newer.tables.cbegin(); it != newer.tables.cend(); ++it)
        total += cellsOf(it.value().get());
    return total > kMaxTableCellsTogether;
}

} // namespace

QString nestingRefusal()
{
    return QStringLiteral("The edit would nest objects more than %1 levels deep.").arg(kMaxNestingDepth);
}

QString editLimitRefusal(
    const DocumentData& older, const DocumentData& newer, const ChangeSet& change, NestingMemo* memo)
{
    if (nestsTooDeep(older, newer, change, memo))
        return nestingRefusal();
    if (growsCellsPastLimit(older, newer, change))
        return tablesTogetherRefusal();
    return {};
}

} // namespace qv::model

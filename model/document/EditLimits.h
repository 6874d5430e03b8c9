#pragma once

// The limits an edit keeps to so that a save and a reopen keep what it made: the document
// reader cuts nesting deeper than kMaxNestingDepth and tables past kMaxTableCellsTogether cells.

#include "model/snapshot/Nesting.h"

#include <QHash>
#include <QString>

#include <memory>

namespace qv::model {

class DocumentData;
struct ChangeSet;

/// The nesting levels one check found in the snapshot it let through, for the next check to start
/// from: they stay true while edits only add records below others and remove whole branches, so
/// a keystroke next to an inline object need not climb every frame of a long story again.
struct NestingMemo
{
    /// The snapshot the levels are those of; the memo is not used for another.
    std::weak_ptr<const DocumentData> snapshot;
    /// The level of each record found.
    QHash<NestedRecord, int> levels;
};

/// Refusal of an edit whose objects, stories or tables would nest more than kMaxNestingDepth levels.
QString nestingRefusal();

/// The refusal of the step from `older` to `newer` (which `change` describes) when it nests a
/// record deeper than kMaxNestingDepth or grows the cells of all tables past
/// kMaxTableCellsTogether; empty when it stays within both. Only records whose links changed are
/// examined, with what hangs from them, so the cost follows the edit, not the document. With a
/// `memo` of `older`, its levels are read rather than found again; when the step is let through,
/// the memo holds the levels of `newer`, whose snapshot the caller names once it is published.
QString editLimitRefusal(
    const DocumentData& older, const DocumentData& newer, const ChangeSet& change, NestingMemo* memo = nullptr);

} // namespace qv::model

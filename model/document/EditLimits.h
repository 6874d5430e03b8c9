#pragma once

// The limits an edit keeps to so that a save and a reopen keep what it made: the document
// reader cuts nesting deeper than kMaxNestingDepth and tables past kMaxTableCellsTogether cells.

#include <QString>

namespace qv::model {

class DocumentData;
struct ChangeSet;

/// Refusal of an edit whose objects, stories or tables would nest more than kMaxNestingDepth levels.
QString nestingRefusal();

/// The refusal of the step from `older` to `newer` (which `change` describes) when it nests a
/// record deeper than kMaxNestingDepth or grows the cells of all tables past
/// kMaxTableCellsTogether; empty when it stays within both. Only records whose links changed are
/// examined, with what hangs from them, so the cost follows the edit, not the document.
QString editLimitRefusal(const DocumentData& older, const DocumentData& newer, const ChangeSet& change);

} // namespace qv::model

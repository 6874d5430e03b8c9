#pragma once

// Which table cells the table and cell dialogs work on.

#include "model/document/Selection.h"
#include "ui/contracts/ShellContext.h"

namespace qv::ui {

/// The cells of the active document the user works in: the selected cells when their table
/// exists, else the cell holding the text cursor, else an empty range (table 0).
model::Selection::CellRange currentCellRange(const ShellContext& context);

} // namespace qv::ui

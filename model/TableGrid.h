#pragma once

// Repair of a table's cell grid after an edit, a paste or a load.

#include "model/Table.h"

namespace qv::model {

/// Restores the grid invariants of `table` in place: at least one row and column, rows × columns
/// cells, valid rotations, merged cells inside the table without overlaps, covered cells pointing at
/// their merged cell, and header and footer rows that leave one body row. Cell stories are left as found.
void normalizeTable(Table& table);

} // namespace qv::model

#pragma once

// Table edits on a draft that the table structure and formatting operations share.

#include "core/Id.h"

namespace qv::model {

class Draft;
struct Table;

/// The draft's copy of a table, with a damaged grid repaired so the grid algorithms can index it;
/// null when absent.
Table* writableTable(Draft& draft, qv::core::Id id);

/// Merges the cell rectangle of a draft table (grown over crossing merged cells), moving the texts
/// of the merged cells into the top-left cell's story.
void mergeCellRange(Draft& draft, Table& table, int row0, int col0, int row1, int col1);

/// Splits the merged cell covering (row, column) into single cells; the new ones get empty stories.
void unmergeCellAt(Draft& draft, Table& table, int row, int column);

} // namespace qv::model

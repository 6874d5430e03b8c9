#pragma once

// Tables anchored in text: the slice of a table in one column, and where a table stands
// across a column.

#include "text/compose/BlockRecords.h"

#include "model/story/TextChunk.h"

#include <QHash>
#include <QList>

#include <optional>

namespace qv::core {
struct ParaFormat;
}

namespace qv::text::detail {

class Composer;

/// Whether `table` is `earlier` but for the revision a cell edit gives it; false without `earlier`.
bool sameTable(const qv::model::Table* earlier, const qv::model::Table& table);

/// The table anchored as the last character of `line`, whose anchors are `anchors`
/// (paragraph offsets); none when another kind stands there.
std::optional<qv::model::TextAnchor> tableAnchorEndingAt(const QList<qv::model::TextAnchor>& anchors,
    const ComposedLine& line);

/// Left edge of a table `tableWidth` wide in the space [left, right], aligned as `paragraph`
/// says on a right-hand page when `rightPage`.
double tableX(const qv::core::ParaFormat& paragraph, double left, double right, double tableWidth, bool rightPage);

/// The part of `layout` made of table rows `rows` (marked `repeated` where they repeat a header
/// or footer) at (x, top) in story column `column`, with fills, borders and the cell texts;
/// cells whose text does not fit in rows that are not repeats add to `*oversetCells`.
TableSlice buildTableSlice(Composer& composer, const TableLayout& layout, int column, double x, double top,
    const QList<int>& rows, const QList<bool>& repeated, bool continuedFromPrevious, bool continues,
    int* oversetCells);

/// Whether `slice` holds a row: it has at least two row edges.
bool holdsRows(const TableSlice& slice);

/// Files `cell` under its story in `into`. A cell drawn in several slices (a repeated header, a
/// merged cell cut by a column break) keeps its first copy that is not a repeat, which is the one
/// that holds its text.
void fileCell(StoryHash<PlacedCell>& into, const PlacedCell& cell);

/// The cells of `slices` and of their nested slices that hold rows, in slice order,
/// each filed under its story (`fileCell`).
StoryHash<PlacedCell> cellPlacementsOf(const QList<TableSlice>& slices);

} // namespace qv::text::detail

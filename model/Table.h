#pragma once

#include "core/Id.h"
#include "core/Sides.h"
#include "model/PropertyValues.h"

#include <QList>

#include <numeric>
#include <utility>

namespace qv::model {

/// How a row's height is read.
enum class RowHeightMode { atLeast, exactly };

/// Vertical placement of text in a cell.
enum class CellVerticalAlign { top, center, bottom, justify };

/// Which table lines get alternating fills.
enum class AlternatingFills { none, rows, columns };

/// One stroke of a table or cell border.
struct BorderLine
{
    double weight = 1; ///< points
    qv::core::Id swatch = kBlackSwatch;
    double tint = 100; ///< percent
    StrokeType type = StrokeType::solid;

    /// Member-wise comparison.
    friend bool operator==(const BorderLine&, const BorderLine&) = default;
};

/// The height rule of one row.
struct TableRow
{
    RowHeightMode mode = RowHeightMode::atLeast;
    double height = 3; ///< points

    /// Member-wise comparison.
    friend bool operator==(const TableRow&, const TableRow&) = default;
};

/// One cell of a table grid.
struct TableCell
{
    qv::core::Id story = qv::core::kNoId; ///< the cell's own text story
    int rowSpan = 1;
    int colSpan = 1;
    int coveredByRow = -1; ///< row of the covering merged cell; -1 when not covered
    int coveredByColumn = -1; ///< column of the covering merged cell; -1 when not covered
    qv::core::Sides insets{4, 4, 4, 4};
    CellVerticalAlign verticalAlign = CellVerticalAlign::top;
    int rotation = 0; ///< degrees: 0, 90, 180 or 270
    qv::core::Id fillSwatch = kNoneSwatch;
    double fillTint = 100; ///< percent
    BorderLine top;
    BorderLine bottom;
    BorderLine left;
    BorderLine right;

    /// Member-wise comparison.
    friend bool operator==(const TableCell&, const TableCell&) = default;
};

/// A table anchored in a story; cells are stored row by row.
struct Table
{
    qv::core::Id id = qv::core::kNoId;
    qv::core::Id story = qv::core::kNoId; ///< the story the table is anchored in
    quint64 revision = 0; ///< revision of the edit that last copied it; not stored in files
    QList<TableRow> rows;
    QList<double> columnWidths; ///< points
    int headerRows = 0;
    int footerRows = 0;
    QList<TableCell> cells; ///< rows x columns, row by row
    double spaceBefore = 4; ///< points
    double spaceAfter = 4; ///< points
    BorderLine border;
    AlternatingFills alternating = AlternatingFills::none;
    int alternatingFirstCount = 1;
    qv::core::Id alternatingFirstSwatch = kBlackSwatch;
    double alternatingFirstTint = 20; ///< percent
    int alternatingSecondCount = 1;
    qv::core::Id alternatingSecondSwatch = kNoneSwatch;
    double alternatingSecondTint = 100; ///< percent

    /// Grows the cell range until no merged cell crosses its edge; bounds are ordered and clamped.
    void expandCellRange(int& row0, int& col0, int& row1, int& col1) const;
    /// Row and column of the first cell (row-major) whose text story is `story`.
    bool cellOfStory(qv::core::Id story, int* row, int* column) const;
    /// The cell whose merge covers the position; the position itself when uncovered or outside.
    std::pair<int, int> coveringCell(int row, int column) const;
    /// The sum of the column widths.
    double totalWidth() const { return std::accumulate(columnWidths.cbegin(), columnWidths.cend(), 0.0); }

    /// Every field exactly, revision included.
    friend bool operator==(const Table&, const Table&) = default;
};

} // namespace qv::model

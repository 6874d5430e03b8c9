#include "ui/panels/targets/TableTarget.h"

#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

#include <array>
#include <vector>

namespace qv::ui {

namespace {

/// The paragraph end: a cell holding only these holds no text.
constexpr char16_t kCellParagraphEnd = 0x2029;

/// The four edge strokes of a cell in the order top, bottom, left, right.
using CellEdges = std::array<model::BorderLine, 4>;
enum CellEdgeIndex { edgeTop = 0, edgeBottom = 1, edgeLeft = 2, edgeRight = 3 };

bool insideTable(const model::Table& table, int row, int column)
{
    return row >= 0 && column >= 0 && row < table.rows.size() && column < table.columnWidths.size();
}

bool isPlainCell(const model::TableCell& cell)
{
    return cell.coveredByRow < 0 && cell.rowSpan <= 1 && cell.colSpan <= 1;
}

/// A rectangle of plain cells whose results are equal, with that result.
template<typename Result> struct ResultGroup
{
    int row0 = 0;
    int col0 = 0;
    int row1 = 0;
    int col1 = 0;
    Result result;
};

/// Cuts the plain cells of the target into rectangles of equal `resultOf(row, column, cell)`,
/// each cell in one: a run along the row as long as the result holds, grown down while the whole
/// run below agrees. Merged cells are left to the caller.
template<typename Result, typename ResultOf>
QList<ResultGroup<Result>> groupPlainCells(const model::Table& table, const TableTarget& target, ResultOf&& resultOf)
{
    const int width = target.columnCount();
    std::vector<bool> grouped(size_t(target.rowCount()) * size_t(width), false);
    const auto isGrouped = [&](int row, int column) {
        return grouped[size_t(row - target.row0) * size_t(width) + size_t(column - target.col0)];
    };
    const auto joins = [&](int row, int column, const Result& result) {
        const model::TableCell* cell = tableCellAt(table, row, column);
        return cell && isPlainCell(*cell) && !isGrouped(row, column) && resultOf(row, column, *cell) == result;
    };
    QList<ResultGroup<Result>> groups;
    for (int row = target.row0; row <= target.row1; ++row) {
        for (int column = target.col0; column <= target.col1; ++column) {
            const model::TableCell* cell = tableCellAt(table, row, column);
            if (!cell || !isPlainCell(*cell) || isGrouped(row, column))
                continue;
            ResultGroup<Result> group { row, column, row, column, resultOf(row, column, *cell) };
            while (group.col1 < target.col1 && joins(row, group.col1 + 1, group.result))
                ++group.col1;
            const auto rowJoins = [&](int below) {
                for (int c = group.col0; c <= group.col1; ++c) {
                    if (!joins(below, c, group.result))
                        return false;
                }
                return true;
            };
            while (group.row1 < target.row1 && rowJoins(group.row1 + 1))
                ++group.row1;
            for (int r = group.row0; r <= group.row1; ++r) {
                for (int c = group.col0; c <= group.col1; ++c)
                    grouped[size_t(r - target.row0) * size_t(width) + size_t(c - target.col0)] = true;
            }
            groups.append(group);
        }
    }
    return groups;
}

/// A cell's own edges with the weight and swatch replaced where given.
CellEdges replacedEdges(const model::TableCell& cell, const std::optional<double>& weight,
    const std::optional<core::Id>& swatch)
{
    CellEdges edges { cell.top, cell.bottom, cell.left, cell.right };
    for (model::BorderLine& line : edges) {
        if (weight)
            line.weight = *weight;
        if (swatch)
            line.swatch = *swatch;
    }
    return edges;
}

} // namespace

const model::TableCell* tableCellAt(const model::Table& table, int row, int column)
{
    if (!insideTable(table, row, column))
        return nullptr;
    const qsizetype index = qsizetype(row) * table.columnWidths.size() + column;
    return index < table.cells.size() ? &table.cells.at(index) : nullptr;
}

TableTarget tableTargetOf(const model::DocumentData& snapshot, const model::Selection* selection)
{
    if (!selection)
        return {};
    TableTarget target;
    const model::Table* table = nullptr;
    const model::Selection::CellRange cells = selection->cells();
    if (cells.table != core::kNoId) {
        table = snapshot.table(cells.table);
        if (!table || !insideTable(*table, cells.row0, cells.col0) || !insideTable(*table, cells.row1, cells.col1))
            return {};
        target = { cells.table, cells.row0, cells.col0, cells.row1, cells.col1 };
    } else {
        const model::Selection::TextRange text = selection->text();
        if (text.story == core::kNoId)
            return {};
        const model::Story* story = snapshot.story(text.story);
        if (!story || story->kind != model::StoryKind::cell)
            return {};
        table = snapshot.table(story->owner);
        int row = 0;
        int column = 0;
        if (!table || !table->cellOfStory(story->id, &row, &column))
            return {};
        target = { table->id, row, column, row, column };
    }
    table->expandCellRange(target.row0, target.col0, target.row1, target.col1);
    return target;
}

QList<CellEdit> cellInsetEdits(const model::Table& table, const TableTarget& target, int edge, double value)
{
    const auto insetsOf = [edge, value](int, int, const model::TableCell& cell) {
        core::Sides insets = cell.insets;
        switch (edge) {
        case 0: insets.top = value; break;
        case 1: insets.bottom = value; break;
        case 2: insets.left = value; break;
        default: insets.right = value; break;
        }
        return insets;
    };
    const auto optionsOf = [](const core::Sides& insets) {
        model::CellOptions options;
        options.insets = insets;
        return options;
    };
    QList<CellEdit> edits;
    forEachUncoveredCell(table, target, [&](int row, int column, const model::TableCell& cell) {
        if (!isPlainCell(cell))
            edits.append({ row, column, row, column, optionsOf(insetsOf(row, column, cell)) });
    });
    for (const auto& group : groupPlainCells<core::Sides>(table, target, insetsOf))
        edits.append({ group.row0, group.col0, group.row1, group.col1, optionsOf(group.result) });
    return edits;
}

QList<CellEdit> cellStrokeEdits(const model::Table& table, const TableTarget& target,
    const std::optional<double>& weight, const std::optional<core::Id>& swatch)
{
    // Set one at a time in visiting order, a cell writes its four edges and so the touching edge
    // of each neighbour; the last writer of an edge decides it. For a plain cell that is itself
    // above and on the left (its neighbours there come earlier), the cell below on the bottom
    // (it comes later), and on the right the cell there when that starts in the same row. Merged
    // cells go first as they are, then every plain rectangle writes its final edges, which agree
    // with whatever a merged neighbour left on a shared edge.
    const auto inside = [&](int row, int column) {
        return row >= target.row0 && row <= target.row1 && column >= target.col0 && column <= target.col1;
    };
    const auto coveringCell = [&](int row, int column) -> std::pair<std::pair<int, int>, const model::TableCell*> {
        const std::pair<int, int> at = table.coveringCell(row, column);
        return { at, tableCellAt(table, at.first, at.second) };
    };
    const auto finalEdges = [&](int row, int column, const model::TableCell& cell) {
        CellEdges edges = replacedEdges(cell, weight, swatch);
        if (inside(row + 1, column)) {
            if (const model::TableCell* below = coveringCell(row + 1, column).second)
                edges[edgeBottom] = replacedEdges(*below, weight, swatch)[edgeTop];
        }
        if (inside(row, column + 1)) {
            const auto [at, after] = coveringCell(row, column + 1);
            if (after && at.first == row)
                edges[edgeRight] = replacedEdges(*after, weight, swatch)[edgeLeft];
        }
        return edges;
    };
    const auto optionsOf = [](const CellEdges& edges) {
        model::CellOptions options;
        options.top = edges[edgeTop];
        options.bottom = edges[edgeBottom];
        options.left = edges[edgeLeft];
        options.right = edges[edgeRight];
        return options;
    };
    QList<CellEdit> edits;
    forEachUncoveredCell(table, target, [&](int row, int column, const model::TableCell& cell) {
        if (isPlainCell(cell))
            return;
        const CellEdges edges = replacedEdges(cell, weight, swatch);
        CellEdit edit { row, column, row, column, optionsOf(edges) };
        // A merged cell is drawn with its first cell's own edges, but the call writes its bottom
        // and right to the cells of its last row and column: the lines inside it carry them to
        // the first cell too, or the merged cell would keep its old bottom and right.
        if (cell.rowSpan > 1)
            edit.options.innerHorizontal = edges[edgeBottom];
        if (cell.colSpan > 1)
            edit.options.innerVertical = edges[edgeRight];
        edits.append(edit);
    });
    for (const auto& group : groupPlainCells<CellEdges>(table, target, finalEdges)) {
        CellEdit edit { group.row0, group.col0, group.row1, group.col1, optionsOf(group.result) };
        // Inside a rectangle of equal cells an edge between rows is the lower cell's top, one
        // between columns the right cell's left.
        if (group.row1 > group.row0)
            edit.options.innerHorizontal = group.result[edgeTop];
        if (group.col1 > group.col0)
            edit.options.innerVertical = group.result[edgeLeft];
        edits.append(edit);
    }
    return edits;
}

bool tableLinesHoldText(
    const model::DocumentData& snapshot, const model::Table& table, bool columns, int first, int count)
{
    const int rowCount = int(table.rows.size());
    const int columnCount = int(table.columnWidths.size());
    const int firstRow = columns ? 0 : first;
    const int lastRow = columns ? rowCount - 1 : first + count - 1;
    const int firstColumn = columns ? first : 0;
    const int lastColumn = columns ? first + count - 1 : columnCount - 1;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const model::TableCell* cell = tableCellAt(table, row, column);
            const model::Story* story = cell ? snapshot.story(cell->story) : nullptr;
            if (!story)
                continue;
            const QString text = story->text(0, story->length());
            for (const QChar character : text) {
                if (character != QChar(kCellParagraphEnd))
                    return true;
            }
        }
    }
    return false;
}

} // namespace qv::ui

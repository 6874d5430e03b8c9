/*
 * Collects RTF table words and text into rows, then turns the finished rows into imported tables.
 * Each nesting depth has a level on the target's stack, holding cell definitions, the open cell's
 * paragraphs, the open row's cells and the finished rows. The end of a cell or row moves content
 * one step up in its level. Closing a level builds its table and leaves an anchor paragraph in the
 * enclosing cell or the surrounding text, so inner levels must close before outer ones.
 */
#include "io/textimport/rtf/RtfParser_p.h"

#include <QHash>

#include <algorithm>

namespace qv::io {

namespace {

// Both caps bound what one row can hold; definitions and cells past them are dropped.
constexpr int kMaxRtfCellDefs = 1000;
constexpr int kMaxRtfRowCells = 1000;
/// Cell boundaries closer than this (twips) to the previous one make no grid column of their own.
constexpr int kRtfGridTolerance = 16;
constexpr double kTableTwipsPerPoint = 20;

/// The right edges of the grid columns, and where the leftmost column starts.
struct RtfGrid
{
    QList<int> boundaries;
    int leftmost = 0;
};

RtfGrid tableGrid(const QList<RtfRow>& rows)
{
    RtfGrid grid;
    QList<int> all;
    const RtfCellDef* previous = nullptr;
    for (const RtfRow& row : rows) {
        // Starting from 0, only a negative row left moves the table's edge; positive ones leave it
        // at 0.
        grid.leftmost = std::min(grid.leftmost, row.rowLeft);
        // Rows share the definition in force until the next "trowd": its boundaries are gathered
        // once, so a long table under one wide definition costs no more than the definition.
        if (row.cellDefs.isEmpty() || row.cellDefs.constData() == previous)
            continue;
        // The pointer test relies on QList's implicit sharing: rows copied from an unchanged
        // definition list point at the same data.
        previous = row.cellDefs.constData();
        for (const RtfCellDef& def : row.cellDefs)
            all.append(def.right);
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (const int boundary : std::as_const(all)) {
        // Measured from the last boundary kept, not the last one seen: of 1000, 1010 and 1020,
        // 1010 is dropped but 1020 stays. The 64-bit sum can't overflow.
        if (grid.boundaries.isEmpty()
            || qint64(boundary) >= qint64(grid.boundaries.last()) + kRtfGridTolerance)
            grid.boundaries.append(boundary);
    }
    return grid;
}

/// The grid column a cell's right boundary ends in.
int gridColumnOf(const QList<int>& grid, int right)
{
    const qsizetype g = grid.size();
    qsizetype n = std::lower_bound(grid.begin(), grid.end(), right) - grid.begin();
    // Beyond the last boundary the last column is taken. The grid must not be empty, or this gives
    // -1.
    if (n == g)
        n = g - 1;
    // Picks the nearer neighbour, the right one on a tie: with 1000 and 2000, 1010 gives column 0
    // and 1500 gives column 1.
    if (n > 0 && n < g && qint64(right) - grid.at(n - 1) < qint64(grid.at(n)) - right)
        n -= 1;
    return int(n);
}

struct CellPlace
{
    int row = 0;
    int cell = 0;
};

} // namespace

ImportedTable buildImportedTable(const QList<RtfRow>& rows)
{
    ImportedTable table;
    const RtfGrid grid = tableGrid(rows);
    const bool anyDefinitions = !grid.boundaries.isEmpty();
    // Maps a grid column to the cell whose vertical merge is open there, across rows.
    QHash<int, CellPlace> verticalMerges;
    for (const RtfRow& source : rows) {
        ImportedRow row;
        int v = 0;
        int openMerge = -1;
        for (qsizetype i = 0; i < source.cells.size(); ++i) {
            const bool defined = anyDefinitions && i < source.cellDefs.size();
            const RtfCellDef def = defined ? source.cellDefs.at(i) : RtfCellDef {};
            // The maximum gives each cell at least one column even if boundaries run backwards.
            // With boundaries 1000, 2000 and 3000, a first cell ending at 2000 spans columns 0 and
            // 1, and the next starts at 2.
            const int end = defined ? std::max(v, gridColumnOf(grid.boundaries, def.right)) : v;
            if (def.mergeNext && openMerge >= 0) {
                // A continued cell only widens the open one; its own paragraphs are not used.
                // Without an open merge it is treated like other cells.
                row.cells[openMerge].colSpan += end - v + 1;
            } else if (def.vMergeNext && verticalMerges.contains(v)) {
                // The place is always in an earlier, already appended row, because v only grows
                // within a row.
                const CellPlace place = verticalMerges.value(v);
                table.rows[place.row].cells[place.cell].rowSpan += 1;
            } else {
                ImportedCell cell;
                cell.paragraphs = source.cells.at(i);
                if (cell.paragraphs.isEmpty())
                    cell.paragraphs.append(ImportedParagraph {});
                cell.column = v;
                cell.colSpan = end - v + 1;
                openMerge = def.mergeFirst ? int(row.cells.size()) : -1;
                // Both indexes are taken before the row and cell are appended, so they name the
                // positions these will get. A cell that starts no merge ends the one above it.
                if (def.vMergeFirst)
                    verticalMerges.insert(v, CellPlace { int(table.rows.size()), int(row.cells.size()) });
                else
                    verticalMerges.remove(v);
                row.cells.append(std::move(cell));
            }
            v = end + 1;
        }
        table.columns = std::max(table.columns, v);
        table.rows.append(std::move(row));
    }
    // Cells without a definition can push the column count past the grid; the widths are then left
    // empty rather than mismatched.
    if (anyDefinitions && grid.boundaries.size() == table.columns) {
        qint64 previous = grid.leftmost;
        for (const int boundary : grid.boundaries) {
            // With a left edge of -100 and a boundary at 1000, the first width is 1100 / 20 = 55
            // points.
            table.columnWidths.append(double(std::max<qint64>(boundary - previous, 0)) / kTableTwipsPerPoint);
            previous = boundary;
        }
    }
    return table;
}

bool RtfParser::tableWord(RtfWord id, int param)
{
    switch (id) {
    case RtfWord::Trowd: {
        RtfTableLevel& level = tableForRowDefinition();
        level.cellDefs.clear();
        level.pendingCellDef = RtfCellDef {};
        level.rowLeft = 0;
        return true;
    }
    case RtfWord::Cellx: {
        RtfTableLevel& level = tableForRowDefinition();
        if (level.cellDefs.size() < kMaxRtfCellDefs) {
            level.pendingCellDef.right = param;
            level.cellDefs.append(level.pendingCellDef);
        }
        // Merge flags come before the boundary word that completes their cell, so they are reset
        // here even when the cap dropped the definition.
        level.pendingCellDef = RtfCellDef {};
        return true;
    }
    case RtfWord::Trleft:
        tableForRowDefinition().rowLeft = param;
        return true;
    case RtfWord::Clmgf:
        tableForRowDefinition().pendingCellDef.mergeFirst = true;
        return true;
    case RtfWord::Clmrg:
        tableForRowDefinition().pendingCellDef.mergeNext = true;
        return true;
    case RtfWord::Clvmgf:
        tableForRowDefinition().pendingCellDef.vMergeFirst = true;
        return true;
    case RtfWord::Clvmrg:
        tableForRowDefinition().pendingCellDef.vMergeNext = true;
        return true;
    case RtfWord::Cell:
        endCell(1);
        return true;
    case RtfWord::Nestcell:
        endCell(std::max(2, top().paraState.tableDepth));
        return true;
    case RtfWord::Row:
        endRow(1);
        return true;
    case RtfWord::Nestrow:
        // Ends a row of the innermost open level, but never one above depth 2.
        endRow(std::max(2, int(target().tableLevels.size())));
        return true;
    default:
        return false;
    }
}

// Makes the given depth the innermost: deeper levels are closed into tables, missing ones opened.
// The reference points into a vector, so it must not be kept while levels are added or removed.
RtfTableLevel& RtfParser::tableLevel(int depth)
{
    const size_t n = size_t(std::clamp(depth, 1, kMaxRtfTableDepth));
    while (target().tableLevels.size() > n)
        closeTableLevel();
    while (target().tableLevels.size() < n)
        target().tableLevels.emplace_back();
    return target().tableLevels[n - 1];
}

RtfTableLevel& RtfParser::tableForRowDefinition()
{
    std::vector<RtfTableLevel>& levels = target().tableLevels;
    if (levels.empty())
        levels.emplace_back();
    // Unlike tableLevel, this closes nothing, so a row definition can arrive while an inner table
    // is open.
    return top().nestTableProps ? levels.back() : levels.front();
}

void RtfParser::endCell(int depth)
{
    const RtfParaState state = top().paraState;
    // Closing deeper levels first puts a nested table's anchor into this cell before the check for
    // an empty one.
    RtfTableLevel* level = &tableLevel(depth);
    if (!target().pendingRuns.isEmpty() || level->cellParagraphs.isEmpty()) {
        ImportedParagraph paragraph = makeParagraph(state);
        // Fetched again, since the earlier pointer would dangle if the levels had moved meanwhile.
        level = &tableLevel(depth);
        level->cellParagraphs.append(std::move(paragraph));
    }
    if (level->rowCells.size() < kMaxRtfRowCells)
        level->rowCells.append(level->cellParagraphs);
    level->cellParagraphs.clear();
}

void RtfParser::endRow(int depth)
{
    // Text still pending in a table becomes the last cell when the row ends without a cell word.
    const bool pendingCellText = !target().pendingRuns.isEmpty() && target().paraState.inTable;
    if (!tableLevel(depth).cellParagraphs.isEmpty() || pendingCellText)
        endCell(depth);
    RtfTableLevel& level = tableLevel(depth);
    if (!level.rowCells.isEmpty()) {
        // The definitions stay in the level, so a following row without its own reuses them.
        level.rows.append(RtfRow { level.cellDefs, level.rowCells, level.rowLeft });
        level.rowCells.clear();
    }
}

void RtfParser::closeTableLevel()
{
    std::vector<RtfTableLevel>& levels = target().tableLevels;
    if (levels.empty())
        return;
    // Taken off the stack first, so that levels.back() below is the enclosing level.
    RtfTableLevel level = std::move(levels.back());
    levels.pop_back();
    // Unfinished cells and rows are kept, so a table cut short loses no collected paragraphs below
    // the cap.
    if (!level.cellParagraphs.isEmpty() && level.rowCells.size() < kMaxRtfRowCells)
        level.rowCells.append(level.cellParagraphs);
    if (!level.rowCells.isEmpty())
        level.rows.append(RtfRow { level.cellDefs, level.rowCells, level.rowLeft });
    // A level opened only by a row definition leaves neither table nor anchor.
    if (level.rows.isEmpty())
        return;
    out.tables.append(buildImportedTable(level.rows));
    ImportedParagraph anchor;
    anchor.tableIndex = int(out.tables.size() - 1);
    if (!levels.empty())
        levels.back().cellParagraphs.append(std::move(anchor));
    else
        paragraphsOf(target()).append(std::move(anchor));
}

void RtfParser::closeAllTables()
{
    while (!target().tableLevels.empty())
        closeTableLevel();
}

void RtfParser::flushParagraph()
{
    RtfTextTarget& current = target();
    if (!current.pendingRuns.isEmpty()) {
        const RtfParaState state = current.paraState;
        if (state.inTable) {
            // Built before the level is looked up, so no reference is held across the call.
            ImportedParagraph paragraph = makeParagraph(state);
            tableLevel(state.tableDepth).cellParagraphs.append(std::move(paragraph));
        } else {
            endParagraphWith(state);
        }
    }
    closeAllTables();
}

} // namespace qv::io

// Tables anchored in text: cells composed, row heights settled, slices across columns.

#include "text/compose/TableComposer.h"

#include "core/CheckedLists.h"
#include "core/ParaFormat.h"
#include "model/Table.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "text/compose/FrameAreas.h"
#include "text/compose/LinesInColumns.h"
#include "text/compose/Prefetch.h"
#include "text/compose/StoryStatistics.h"
#include "text/linebreak/LineBreaker.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace qv::text::detail {

namespace {

using qv::core::Id;
using qv::model::Table;
using qv::model::TableCell;

/// Width a quarter-turned cell is first set at: wide enough that no line wraps, so the
/// composed width is the height its row must give.
constexpr double kUnwrappedWidth = 100000;
/// Added to the height a quarter-turned cell asks of its row, so that rounding never makes
/// the text wider than the row it just fitted.
constexpr double kRotatedRowSlack = 0.01;
/// Narrowest width a quarter-turned cell is set at, however low its rows: a lower bound that
/// keeps the breaker away from widths of nothing or less.
constexpr double kMinRotatedWidth = 12;
/// Text taller or wider than its box by no more than this still fits.
constexpr double kFitTolerance = 0.01;
/// Rows reaching past the space available by no more than this still fit.
constexpr double kRowFitSlack = 1e-6;
/// The lowest y in a column of a frame that grows with its text.
constexpr double kGrowableLimit = 1e9;
/// Most columns one table is walked through: a stop for a runaway walk whatever the column list.
constexpr int kMaxPlacementColumns = 99999;
/// Placements that let the footnotes of the table's own rows shorten its columns.
constexpr int kMaxFootnotePasses = 6;
/// Depth of a table placed in a story's text; tables in its cells go one deeper.
constexpr int kPlacedTableDepth = 1;
/// Depth the footnotes of a placed table's cells are composed at, as one level down.
constexpr int kCellFootnoteDepth = 1;

/// Swatch 0 (unset) and 1 (None) paint nothing.
bool paints(Id swatch)
{
    return swatch > qv::model::kNoneSwatch;
}

/// The cell's rotation as 0, 90, 180 or 270; anything else counts as 0.
int rotationOf(const TableCell& cell)
{
    const int degrees = ((cell.rotation % 360) + 360) % 360;
    return degrees == 90 || degrees == 180 || degrees == 270 ? degrees : 0;
}

/// Text turned a quarter: it runs down or up the cell, its lines across the row height.
bool sideways(int rotation)
{
    return rotation == 90 || rotation == 270;
}

/// The grid of a table as composition reads it; cells the list lacks read as absent.
struct CellGrid
{
    const Table& table;
    int rows = int(table.rows.size());
    int columns = int(table.columnWidths.size());
    int header = std::clamp(table.headerRows, 0, rows); ///< rows repeated at the top of each slice
    int footer = std::clamp(table.footerRows, 0, rows - header); ///< rows repeated at the foot
    int firstFooter = rows - footer; ///< first footer row; the body ends here

    /// The cell at (row, column); null outside the grid or the cell list.
    const TableCell* cell(int row, int column) const
    {
        if (row < 0 || row >= rows || column < 0 || column >= columns)
            return nullptr;
        const qsizetype at = index(row, column);
        return at < table.cells.size() ? &table.cells.at(at) : nullptr;
    }

    /// Whether `row` repeats in a slice: a header after the first slice, a footer before the last.
    bool repeats(int row, bool continuedFromPrevious, bool continues) const
    {
        return row < header ? continuedFromPrevious : row >= firstFooter && continues;
    }

    /// Index of (row, column) in the row-major cell lists.
    qsizetype index(int row, int column) const { return qsizetype(row) * columns + column; }

    /// Rows a cell anchored in `row` spans, cut at the last row.
    int rowSpan(const TableCell& anchor, int row) const { return std::clamp(anchor.rowSpan, 1, rows - row); }

    /// Columns a cell anchored in `column` spans, cut at the last column.
    int colSpan(const TableCell& anchor, int column) const { return std::clamp(anchor.colSpan, 1, columns - column); }

    /// The anchor of the cell covering (row, column); the position itself when the cell is not
    /// covered or its cover makes no sense (outside the grid, covered itself, or not spanning
    /// the position).
    std::pair<int, int> anchorOf(int row, int column) const
    {
        const auto [r, c] = table.coveringCell(row, column);
        const TableCell* anchor = cell(r, c);
        if (!anchor || anchor->coveredByRow >= 0 || r > row || c > column || r + rowSpan(*anchor, r) <= row
            || c + colSpan(*anchor, c) <= column)
            return { row, column };
        return { r, c };
    }
};

/// Cell text to slice coordinates: the text's top-left corner at the content box's corner that
/// its rotation turns it to, moved along the text's own y by `offset`.
QTransform cellTransform(int rotation, const QRectF& content, double offset)
{
    QTransform transform;
    switch (rotation) {
    case 90:
        transform.translate(content.right() - offset, content.top());
        break;
    case 180:
        transform.translate(content.right(), content.bottom() - offset);
        break;
    case 270:
        transform.translate(content.left() + offset, content.bottom());
        break;
    default:
        transform.translate(content.left(), content.top() + offset);
        break;
    }
    if (rotation != 0)
        transform.rotate(rotation);
    return transform;
}

/// Swatch colours at tints, resolved once each: the borders and fills of a table share a few.
class SwatchColors
{
public:
    explicit SwatchColors(const qv::model::DocumentData& document) : m_document(document) { }

    /// The colour of `swatch` at `tint`.
    const qv::core::ColorValue& operator()(Id swatch, double tint)
    {
        const std::pair<Id, double> key { swatch, tint };
        auto found = m_colors.constFind(key);
        if (found == m_colors.cend())
            found = m_colors.insert(key, m_document.swatchColor(swatch, tint));
        return *found;
    }

private:
    const qv::model::DocumentData& m_document;
    QHash<std::pair<Id, double>, qv::core::ColorValue> m_colors;
};

/// Asks for the composed cells of the slice rows after row `i` of `rows` ahead of placing them:
/// the blocks two rows ahead, the lines of the blocks one row ahead (reading them needs the
/// block, asked for a row earlier).
void prefetchRowsAfter(const TableLayout& layout, const CellGrid& grid, const QList<int>& rows, qsizetype i)
{
    const auto eachBlockOfRow = [&](qsizetype at, auto&& ask) {
        if (at >= rows.size())
            return;
        const qsizetype first = grid.index(rows.at(at), 0);
        const qsizetype end = std::min(first + grid.columns, layout.cells.size());
        for (qsizetype k = first; k < end; ++k) {
            if (const BlockLayout* block = layout.cells.at(k).get())
                ask(*block);
        }
    };
    eachBlockOfRow(i + 2, [](const BlockLayout& block) { prefetch(&block, sizeof block); });
    eachBlockOfRow(i + 1, [](const BlockLayout& block) {
        if (const BlockLine* lines = block.lines.constData()) {
            // The list's count of owners, which a placed text raises, is kept before it.
            prefetch(reinterpret_cast<const char*>(lines) - sizeof(QArrayData));
            prefetch(lines);
        }
    });
}

/// Cells ahead of the one looked at whose earlier blocks are asked for: reading a kept cell
/// takes some nanoseconds, fetching its block from memory a good hundred.
constexpr qsizetype kKeptCellsAhead = 8;

/// Asks for the earlier block of cell `index` of `earlier` (an index in its cell list), with the
/// count of its owners kept before it: after an edit, the cells of a table larger than the cache
/// are taken over from memory one after the other.
void prefetchKeptCell(const TablePlacement& earlier, qsizetype index)
{
    if (index >= earlier.cells.size())
        return;
    if (const BlockLayout* block = earlier.cells.at(index).get()) {
        prefetch(reinterpret_cast<const char*>(block) - kCacheLine / 2, sizeof *block + kCacheLine / 2);
        prefetch(&block->nestedLines); // past the lines asked for above
    }
}

/// A border line of `line` from `a` to `b`; nothing when it does not paint.
void addRule(SwatchColors& colors, QList<TableRule>& rules, const qv::model::BorderLine& line, const QPointF& a,
    const QPointF& b)
{
    if (!(line.weight > 0) || !paints(line.swatch))
        return;
    rules.append(TableRule { QLineF(a, b), line.weight, colors(line.swatch, line.tint), line.swatch, line.tint, line.type });
}

/// A filled box of `rect` in `swatch` at `tint`; nothing when the swatch does not paint.
void addFill(SwatchColors& colors, QList<FillBox>& fills, const QRectF& rect, Id swatch, double tint)
{
    if (paints(swatch))
        fills.append(FillBox { rect, colors(swatch, tint), swatch, tint });
}

/// Carries a composed cell's nested tables, inline frames and anchored objects into `slice`,
/// moved by the cell's `transform`.
void carryCellContent(TableSlice& slice, const BlockLayout& block, const QTransform& transform, int rotation)
{
    for (TextBlock inlineFrame : block.inlineFrames) {
        inlineFrame.transform = inlineFrame.transform * transform;
        slice.blocks.append(inlineFrame);
    }
    for (AnchoredPlacement placement : block.anchored) {
        placement.transform = placement.transform * transform;
        placement.bounds = transform.mapRect(placement.bounds);
        placement.content.clear(); // a block keeps it once, as an inline frame
        slice.anchored.append(placement);
    }
    // Slices stay upright rectangles: only the tables of an unturned cell can follow it.
    if (rotation != 0)
        return;
    for (const TableSlice& nested : block.tables)
        moveSliceInto(nested, transform.dx(), transform.dy(), slice.nestedSlices, slice.blocks, slice.anchored);
}

/// The column and row edges and the rectangle of `slice`, whose rows are set, at (x, top).
void setSliceEdges(TableSlice& slice, const TableLayout& layout, double x, double top)
{
    slice.columnEdges.clear();
    slice.columnEdges.reserve(layout.table->columnWidths.size() + 1);
    slice.columnEdges.append(x);
    for (const double width : layout.table->columnWidths)
        slice.columnEdges.append(slice.columnEdges.constLast() + width);
    slice.rowEdges.clear();
    slice.rowEdges.reserve(slice.rows.size() + 1);
    slice.rowEdges.append(top);
    for (const int row : std::as_const(slice.rows))
        slice.rowEdges.append(slice.rowEdges.constLast() + layout.rowHeights.value(row, 0.0));
    slice.rect = QRectF(QPointF(x, top), QPointF(slice.columnEdges.constLast(), slice.rowEdges.constLast()));
}

/// What a slice is built from besides the table's cells and row heights.
struct SliceInputs
{
    int column = 0;
    const QList<int>& rows;
    double x = 0;
    double top = 0;
    bool continuedFromPrevious = false;
    bool continues = false;
};

/// Per table row: its height and the blocks of the cells anchored in it are those `earlier` was
/// placed with, so that a slice of such rows built alike comes out alike.
QList<bool> unchangedRows(const TableLayout& table, const TablePlacement& earlier, int columns)
{
    const qsizetype rows = table.rowHeights.size();
    QList<bool> kept = qv::core::sizedList(rows, false);
    if (earlier.rowHeights.size() != rows || earlier.cells.size() != table.cells.size() || columns < 1)
        return kept;
    if (earlier.rowHeights.isSharedWith(table.rowHeights)) {
        qv::core::fillChecked(kept, true);
    } else {
        for (qsizetype r = 0; r < rows; ++r)
            kept[r] = earlier.rowHeights.at(r) == table.rowHeights.at(r);
    }
    table.cells.forEachDiffering(earlier.cells, [&](qsizetype i) { kept[i / columns] = false; });
    return kept;
}

/// The slice of `slices` (in column order) that stands in column `column`; null when none does.
/// The one at `hint` is tried first: a table placed again mostly keeps its slices' places.
const TableSlice* sliceInColumn(const QList<TableSlice>& slices, int column, qsizetype hint)
{
    if (hint >= 0 && hint < slices.size() && slices.at(hint).column == column)
        return &slices.at(hint);
    const auto found = std::lower_bound(slices.cbegin(), slices.cend(), column,
        [](const TableSlice& slice, int c) { return slice.column < c; });
    return found != slices.cend() && found->column == column ? &*found : nullptr;
}

/// The slice of `earlier` that building one from `inputs` would give again, tried first at
/// `index`; null when there is none.
const TableSlice* keptSlice(
    const TablePlacement& earlier, const QList<bool>& rowsKept, const SliceInputs& inputs, qsizetype index)
{
    const TableSlice* found = sliceInColumn(earlier.slices, inputs.column, index);
    if (!found)
        return nullptr;
    const TableSlice& slice = *found;
    if (slice.rows != inputs.rows || slice.columnEdges.value(0) != inputs.x
        || slice.rowEdges.value(0) != inputs.top || slice.continuedFromPrevious != inputs.continuedFromPrevious
        || slice.continues != inputs.continues)
        return nullptr;
    for (const int row : inputs.rows) {
        if (!rowsKept.value(row, false))
            return nullptr;
    }
    return &slice;
}

/// Rows `first` to `last` of a table, both included; none when `first` is past `last`.
struct RowRange
{
    int first = 0;
    int last = std::numeric_limits<int>::max();

    /// No row.
    static constexpr RowRange none() { return { 1, 0 }; }
    /// Whether a row in `from` up to `to` (not included) lies in the range.
    bool meets(int from, int to) const { return first <= last && from < to && from <= last && to > first; }
};

/// The rows whose heights differ between `before` and `now`: all when their counts differ.
RowRange changedRows(const QList<double>& before, const QList<double>& now)
{
    if (before.size() != now.size())
        return {};
    if (before.isSharedWith(now))
        return RowRange::none();
    int first = 0;
    while (first < now.size() && before.at(first) == now.at(first))
        ++first;
    int last = int(now.size()) - 1;
    while (last > first && before.at(last) == now.at(last))
        --last;
    return { first, last };
}

/// Whether `slice`, an earlier slice in the column of `planned` (whose continuation flags are
/// set), is what `planned` would be with body rows `next` to `end` (not included) from `x`,
/// `top`: the same rows, none of them of another height since (`moved`).
bool plannedAlike(const TableSlice& slice, const CellGrid& grid, const RowRange& moved,
    const TableSlice& planned, int next, int end, double x, double top)
{
    return slice.continuedFromPrevious == planned.continuedFromPrevious
        && slice.continues == planned.continues && slice.columnEdges.value(0) == x
        && slice.rowEdges.value(0) == top
        && slice.rows.size() == qsizetype(grid.header) + (end - next) + grid.footer
        && (end == next || slice.rows.at(grid.header) == next) && !moved.meets(0, grid.header)
        && !moved.meets(next, end) && !moved.meets(grid.firstFooter, grid.rows);
}

/// Where the body rows of a slice planned from row `next` at `top` in `room` end: where those
/// of `slice`, the slice of `earlier` in the same column, ended, when that one was planned from
/// the same row, top and room, and none of the rows the fit read has another height since
/// (`moved`). -1 when it does not tell.
int bodyEndAsBefore(const TablePlacement& earlier, const TableSlice& slice, const CellGrid& grid,
    const RowRange& moved, int next, double top, double room)
{
    const qsizetype at = &slice - earlier.slices.constData();
    const qsizetype body = slice.rows.size() - grid.header - grid.footer;
    // A slice without body rows started past the last of them.
    const int from = body > 0 ? slice.rows.at(grid.header) : grid.firstFooter;
    if (at >= earlier.sliceRoom.size() || earlier.sliceRoom.at(at) != room || slice.rowEdges.value(0) != top
        || body < 0 || from != next)
        return -1;
    const int end = next + int(body);
    // The fit read the header and footer rows and the body rows up to the first that did not fit.
    if (moved.meets(0, grid.header) || moved.meets(grid.firstFooter, grid.rows)
        || moved.meets(next, std::min(end + 1, grid.firstFooter)))
        return -1;
    return end;
}

/// Whether `cellPlacementsOf` gives `slices` what it gives `earlier`: the same cells in the
/// same slices, nested ones included.
bool sameCells(const QList<TableSlice>& slices, const QList<TableSlice>& earlier)
{
    if (slices.size() != earlier.size())
        return false;
    for (qsizetype i = 0; i < slices.size(); ++i) {
        const TableSlice& slice = slices.at(i);
        const TableSlice& was = earlier.at(i);
        // A slice taken over shares its lists, which compare at once.
        if (slice.cells != was.cells || slice.nestedSlices.size() != was.nestedSlices.size())
            return false;
        for (qsizetype n = 0; n < slice.nestedSlices.size(); ++n) {
            const TableSlice& nested = slice.nestedSlices.at(n);
            const TableSlice& nestedWas = was.nestedSlices.at(n);
            if (holdsRows(nested) != holdsRows(nestedWas) || nested.cells != nestedWas.cells)
                return false;
        }
    }
    return true;
}

/// Lines of a composed cell, those of its nested tables included.
int linesOf(const BlockLayout& block)
{
    return int(block.lines.size()) + block.nestedLines;
}

/// The width cell `cell`, anchored in `column`, is set at when upright: its columns less its insets.
double cellTextWidth(const Table& table, const CellGrid& grid, const TableCell& cell, int column)
{
    double width = 0;
    for (int k = column; k < column + grid.colSpan(cell, column); ++k)
        width += table.columnWidths.at(k);
    return std::max(1.0, width - cell.insets.left - cell.insets.right);
}

/// The height an upright cell's `block` asks of the one row it sits in.
double rowNeed(const TableCell& cell, const BlockLayout& block)
{
    return block.height + cell.insets.top + cell.insets.bottom;
}

/// Row `row`'s height from its own setting and the upright cells that sit in it alone, as
/// composeTable settles it before merged and quarter-turned cells have their say.
double uprightRowHeight(const Table& table, const CellGrid& grid, const CellBlocks& cells, int row)
{
    double height = std::max(0.0, table.rows.at(row).height);
    if (table.rows.at(row).mode != qv::model::RowHeightMode::atLeast)
        return height;
    for (int c = 0; c < grid.columns; ++c) {
        const TableCell* cell = grid.cell(row, c);
        if (!cell || cell->coveredByRow >= 0 || cell->story == qv::core::kNoId
            || grid.rowSpan(*cell, row) != 1)
            continue;
        if (const BlockLayout* block = cells.at(grid.index(row, c)).get())
            height = std::max(height, rowNeed(*cell, *block));
    }
    return height;
}

/// What composeTable gives when `earlier` had separate cells and the job names the stories it
/// changed: the cells of those stories composed again, everything else taken over from
/// `earlier` as a whole and its row heights and totals mended for them, at a cost that does
/// not grow with the table. Nothing when that cannot answer as composing every cell would:
/// a cell composed again anchors something now or uses other faces, or a changed story's cell
/// was left out of the placement because the table ran out of columns.
std::optional<TableLayout> recomposeChangedCells(Composer& composer, const Table& table, const CellGrid& grid,
    const TablePlacement& earlier, int frameIndex, int depth)
{
    const QSet<Id>* changed = composer.job.changedStories;
    if (!changed || !earlier.separateCells || !earlier.built
        || earlier.cells.size() != grid.index(grid.rows, 0))
        return std::nullopt;
    TableLayout result;
    result.table = &table;
    result.cells = earlier.cells;
    result.rowHeights = earlier.rowHeights;
    result.totals = earlier.totals;
    result.oversetBlocks = earlier.oversetBlocks;
    result.separateCells = true;
    QList<int> rows;
    for (const Id story : *changed) {
        const qv::model::Story* source = composer.cellStories.story(story);
        const auto placed = earlier.cellPlacements.constFind(story);
        if (placed == earlier.cellPlacements.cend()) {
            // Not placed: a cell of the table in rows left over, or no cell of it at all.
            if (source && source->kind == qv::model::StoryKind::cell && source->owner == table.id)
                return std::nullopt;
            continue;
        }
        const TableCell* cell = grid.cell(placed->row, placed->column);
        if (placed->table != table.id || !cell || cell->story != story)
            return std::nullopt;
        const qsizetype index = grid.index(placed->row, placed->column);
        const std::shared_ptr<const BlockLayout>& old = earlier.cells.at(index);
        if (!old || !source)
            return std::nullopt;
        if (source->revision == old->revision)
            continue;
        std::shared_ptr<const BlockLayout> block = composer.composeBlock(
            *source, cellTextWidth(table, grid, *cell, placed->column), frameIndex, 0, depth, true);
        if (!block || block->storyHasAnchors || block->fontFaces != old->fontFaces
            || block->fontsUsed != old->fontsUsed)
            return std::nullopt;
        result.totals.exchange(*old, *block);
        result.oversetBlocks += block->nestedOverset - old->nestedOverset;
        result.cells.set(index, std::move(block));
        rows.append(placed->row);
    }
    // A height that stays leaves the list shared with the earlier one, which then compares at once.
    for (const int row : std::as_const(rows)) {
        const double height = uprightRowHeight(table, grid, result.cells, row);
        if (height != result.rowHeights.at(row))
            result.rowHeights[row] = height;
    }
    return result;
}

} // namespace

bool holdsRows(const TableSlice& slice)
{
    return slice.rowEdges.size() >= 2;
}

void fileCell(StoryHash<PlacedCell>& into, const PlacedCell& cell)
{
    if (cell.story == qv::core::kNoId)
        return;
    const auto found = into.constFind(cell.story);
    if (found == into.cend() || (found->repeated && !cell.repeated))
        into.insert(cell.story, cell);
}

StoryHash<PlacedCell> cellPlacementsOf(const QList<TableSlice>& slices)
{
    StoryHash<PlacedCell> placements;
    // Made once at the table's size: grown cell by cell, a long table's hash is copied anew at
    // every doubling.
    qsizetype placed = 0;
    for (const TableSlice& slice : slices)
        placed += slice.cells.size();
    placements.reserve(placed);
    for (const TableSlice& slice : slices) {
        for (const PlacedCell& cell : slice.cells)
            fileCell(placements, cell);
        for (const TableSlice& nested : slice.nestedSlices) {
            if (!holdsRows(nested))
                continue;
            for (const PlacedCell& cell : nested.cells)
                fileCell(placements, cell);
        }
    }
    return placements;
}

bool sameTable(const Table* earlier, const Table& table)
{
    if (!earlier)
        return false;
    if (earlier == &table)
        return true;
    Table probe(table);
    probe.revision = earlier->revision;
    return probe == *earlier;
}

void CellTotals::add(const BlockLayout& block)
{
    lines += linesOf(block);
    characters += block.characters;
    words += block.words;
    paragraphs += block.paragraphs;
    mergeFacePairs(fontPairs, block.fontFaces);
    mergeFontUses(fontsUsed, block.fontsUsed);
}

void CellTotals::exchange(const BlockLayout& removed, const BlockLayout& added)
{
    lines += linesOf(added) - linesOf(removed);
    characters += added.characters - removed.characters;
    words += added.words - removed.words;
    paragraphs += added.paragraphs - removed.paragraphs;
}

std::optional<qv::model::TextAnchor> tableAnchorEndingAt(const QList<qv::model::TextAnchor>& anchors,
    const ComposedLine& line)
{
    for (const qv::model::TextAnchor& anchor : anchors) {
        if (anchor.kind == qv::model::AnchorKind::table && anchor.pos >= line.start && anchor.pos + 1 == line.end)
            return anchor;
    }
    return std::nullopt;
}

double tableX(const qv::core::ParaFormat& paragraph, double left, double right, double tableWidth, bool rightPage)
{
    using qv::core::Alignment;
    switch (resolveAlignment(paragraph.alignment, rightPage)) {
    case Alignment::center:
    case Alignment::justifyCenter:
        return (left + paragraph.leftIndent + right - paragraph.rightIndent - tableWidth) / 2;
    case Alignment::right:
    case Alignment::justifyRight:
        return right - paragraph.rightIndent - tableWidth;
    default:
        return left + paragraph.leftIndent;
    }
}

TableSlice buildTableSlice(Composer& composer, const TableLayout& layout, int column, double x, double top,
    const QList<int>& rows, const QList<bool>& repeated, bool continuedFromPrevious, bool continues,
    int* oversetCells)
{
    TableSlice slice;
    slice.column = column;
    slice.continuedFromPrevious = continuedFromPrevious;
    slice.continues = continues;
    if (!layout.table)
        return slice;
    const Table& table = *layout.table;
    const qv::model::DocumentData& document = composer.document;
    const CellGrid grid { table };
    SwatchColors colors(document);
    slice.table = table.id;

    // Rows outside the table have no cells to draw.
    QList<bool> marks;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i) < 0 || rows.at(i) >= grid.rows)
            continue;
        slice.rows.append(rows.at(i));
        marks.append(repeated.value(i, false));
    }
    setSliceEdges(slice, layout, x, top);
    const qsizetype sliceRows = slice.rows.size();
    // A text a cell, four sides a cell and four for the table's border: no list of a long slice
    // grows piecemeal.
    slice.cells.reserve(sliceRows * grid.columns);
    slice.blocks.reserve(sliceRows * grid.columns);
    slice.rules.reserve(4 * sliceRows * grid.columns + 4);

    if (table.alternating != qv::model::AlternatingFills::none) {
        const int firstCount = std::max(1, table.alternatingFirstCount);
        const int period = firstCount + std::max(0, table.alternatingSecondCount);
        const auto fill = [&](const QRectF& rect, bool first) {
            if (first)
                addFill(colors, slice.fills, rect, table.alternatingFirstSwatch, table.alternatingFirstTint);
            else
                addFill(colors, slice.fills, rect, table.alternatingSecondSwatch, table.alternatingSecondTint);
        };
        for (qsizetype i = 0; i < sliceRows; ++i) {
            const int row = slice.rows.at(i);
            if (row < grid.header || row >= grid.firstFooter)
                continue;
            const double y0 = slice.rowEdges.at(i);
            const double y1 = slice.rowEdges.at(i + 1);
            if (table.alternating == qv::model::AlternatingFills::rows) {
                fill(QRectF(QPointF(x, y0), QPointF(slice.columnEdges.constLast(), y1)),
                    (row - grid.header) % period < firstCount);
            } else {
                for (int c = 0; c < grid.columns; ++c)
                    fill(QRectF(QPointF(slice.columnEdges.at(c), y0), QPointF(slice.columnEdges.at(c + 1), y1)),
                        c % period < firstCount);
            }
        }
    }

    for (qsizetype i = 0; i < sliceRows; ++i) {
        const int row = slice.rows.at(i);
        prefetchRowsAfter(layout, grid, slice.rows, i);
        for (int c = 0; c < grid.columns; ++c) {
            const auto [anchorRow, anchorColumn] = grid.anchorOf(row, c);
            const TableCell* cell = grid.cell(anchorRow, anchorColumn);
            if (!cell || anchorColumn != c)
                continue;
            const int span = grid.rowSpan(*cell, anchorRow);
            const auto inSpan = [&](int r) { return r >= anchorRow && r < anchorRow + span; };
            // A merged cell cut by nothing is drawn once, from its first slice row.
            if (i > 0 && slice.rows.at(i - 1) == row - 1 && inSpan(row - 1))
                continue;
            qsizetype last = i;
            while (last + 1 < sliceRows && slice.rows.at(last + 1) == slice.rows.at(last) + 1
                && inSpan(slice.rows.at(last + 1)))
                ++last;

            PlacedCell placed;
            placed.table = table.id;
            placed.row = anchorRow;
            placed.column = anchorColumn;
            placed.story = cell->story;
            placed.rect = QRectF(QPointF(slice.columnEdges.at(c), slice.rowEdges.at(i)),
                QPointF(slice.columnEdges.at(c + grid.colSpan(*cell, c)), slice.rowEdges.at(last + 1)));
            const QRectF& rect = placed.rect;
            // Insets wider than the cell leave an empty box, not one turned inside out.
            const qv::core::Sides& insets = cell->insets;
            placed.contentRect = QRectF(rect.left() + insets.left, rect.top() + insets.top,
                std::max(0.0, rect.width() - insets.left - insets.right),
                std::max(0.0, rect.height() - insets.top - insets.bottom));
            placed.repeated = marks.at(i);

            addFill(colors, slice.fills, rect, cell->fillSwatch, cell->fillTint);
            addRule(colors, slice.rules, cell->top, rect.topLeft(), rect.topRight());
            addRule(colors, slice.rules, cell->bottom, rect.bottomLeft(), rect.bottomRight());
            addRule(colors, slice.rules, cell->left, rect.topLeft(), rect.bottomLeft());
            addRule(colors, slice.rules, cell->right, rect.topRight(), rect.bottomRight());

            const qsizetype index = grid.index(anchorRow, anchorColumn);
            const BlockLayout* block = index < layout.cells.size() ? layout.cells.at(index).get() : nullptr;
            if (block && anchorRow == row) {
                const QRectF& content = placed.contentRect;
                const int rotation = rotationOf(*cell);
                const double extent = sideways(rotation) ? content.width() : content.height();
                double offset = 0;
                if (cell->verticalAlign == qv::model::CellVerticalAlign::center)
                    offset = std::max(0.0, (extent - block->height) / 2);
                else if (cell->verticalAlign == qv::model::CellVerticalAlign::bottom)
                    offset = std::max(0.0, extent - block->height);
                placed.overset = block->height > extent + kFitTolerance
                    || (sideways(rotation) && block->contentWidth > content.height() + kFitTolerance);
                if (placed.overset && !placed.repeated && oversetCells)
                    ++*oversetCells;

                TextBlock text;
                text.kind = TextBlockKind::cellText;
                text.story = cell->story;
                text.cellStory = cell->story;
                text.lines = block->lines;
                text.heldParagraphs = block->heldParagraphs;
                text.transform = cellTransform(rotation, content, offset);
                text.clip = QRectF(0, -offset, sideways(rotation) ? content.height() : content.width(), extent);
                text.table = table.id;
                text.row = anchorRow;
                text.cellColumn = anchorColumn;
                text.repeated = placed.repeated;
                text.overset = placed.overset;
                // The block was composed from the cell's story as it is now: no lookup per cell.
                text.textEnd = block->storyLength;
                placed.blockIndex = int(slice.blocks.size());
                slice.blocks.append(text);
                carryCellContent(slice, *block, text.transform, rotation);
            }
            slice.cells.append(placed);
        }
    }

    const QRectF& rect = slice.rect;
    addRule(colors, slice.rules, table.border, rect.topLeft(), rect.topRight());
    addRule(colors, slice.rules, table.border, rect.topRight(), rect.bottomRight());
    addRule(colors, slice.rules, table.border, rect.bottomRight(), rect.bottomLeft());
    addRule(colors, slice.rules, table.border, rect.bottomLeft(), rect.topLeft());
    return slice;
}

TableLayout Composer::composeTable(Id tableId, int frameIndex, int depth, const TablePlacement* earlier)
{
    TableLayout result;
    const Table* table = document.table(tableId);
    if (!table || table->rows.isEmpty() || table->columnWidths.isEmpty())
        return result;
    const CellGrid grid { *table };
    if (earlier) {
        if (std::optional<TableLayout> edited
            = recomposeChangedCells(*this, *table, grid, *earlier, frameIndex, depth))
            return std::move(*edited);
    }
    result.table = table;
    result.cells.resize(grid.index(grid.rows, 0));
    result.rowHeights.reserve(grid.rows);
    for (const qv::model::TableRow& row : table->rows)
        result.rowHeights.append(std::max(0.0, row.height));

    const auto atLeast = [&](int row) { return table->rows.at(row).mode == qv::model::RowHeightMode::atLeast; };
    // A cell whose story is as it was keeps its earlier block without building its key; a story
    // with anchors depends on more than its own revision and goes through the cache. A story
    // the change did not touch is as it was without being looked up.
    const bool sameGrid = earlier && earlier->cells.size() == result.cells.size();
    if (!sameGrid)
        cellStories.prepareFor(*table);
    if (!sameGrid && context.blockCache) {
        // Every cell is composed and stored: the cache grows once rather than doubling its way up.
        QHash<BlockKey, std::shared_ptr<const BlockLayout>>& entries = context.blockCache->entries;
        entries.reserve(std::min(entries.size() + result.cells.size(), BlockCache::kMaxEntries + 1));
    }
    const QSet<Id>* changed = job.changedStories;
    const auto unchangedBlock = [&](int row, int column, Id cellStory) -> const BlockLayout* {
        if (!sameGrid)
            return nullptr;
        const BlockLayout* block = earlier->cells.at(grid.index(row, column)).get();
        if (!block || block->storyHasAnchors || block->story != cellStory)
            return nullptr;
        if (changed && !changed->contains(cellStory))
            return block;
        const qv::model::Story* source = cellStories.story(cellStory);
        return source && source->revision == block->revision ? block : nullptr;
    };
    const auto composeCell = [&](const BlockLayout* kept, int row, int column, const TableCell& cell,
                                 double width, bool allowTables) {
        if (kept && kept->width == std::max(1.0, width))
            return earlier->cells.at(grid.index(row, column));
        const qv::model::Story* source = cellStories.story(cell.story);
        return source ? composeBlock(*source, width, frameIndex, 0, depth, allowTables) : nullptr;
    };
    const auto store = [&](int row, int column, std::shared_ptr<const BlockLayout> block) {
        if (!block)
            return;
        result.totals.add(*block);
        result.oversetBlocks += block->nestedOverset;
        result.cells.set(grid.index(row, column), std::move(block));
    };
    const auto spanHeight = [&](int row, int span) {
        double height = 0;
        for (int r = row; r < row + span; ++r)
            height += result.rowHeights.at(r);
        return height;
    };

    // Cells set across: their own heights raise the rows they sit in alone; quarter-turned
    // cells ask for the height their unwrapped text needs. The passes after this one are made
    // only for the merged and quarter-turned cells it met: a long table has none, and each pass
    // would read all its cells again.
    QList<Id> notes;
    bool anyRowSpan = false;
    bool anySideways = false;
    bool anyAnchors = false;
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            cellStories.prefetchAfter(*table, grid.index(r, c));
            if (sameGrid)
                prefetchKeptCell(*earlier, grid.index(r, c) + kKeptCellsAhead);
            const TableCell* cell = grid.cell(r, c);
            if (!cell || cell->coveredByRow >= 0 || cell->story == qv::core::kNoId)
                continue;
            // Footnotes of tables and frames inside the cell are placed with the cell's row,
            // since nothing places them once they are inside a block. A story unchanged since
            // it had no anchors has none, nor has one just composed without anchors.
            const BlockLayout* kept = unchangedBlock(r, c, cell->story);
            const auto addFootnotes = [&](const BlockLayout* composed) {
                if (kept || (composed && !composed->storyHasAnchors))
                    return;
                notes.clear();
                nestedFootnoteStories(document, cell->story, notes, 0);
                for (const Id note : std::as_const(notes))
                    result.footnotes.append(TableLayout::Footnote { r, note });
            };

            const qv::core::Sides& insets = cell->insets;
            anyRowSpan = anyRowSpan || grid.rowSpan(*cell, r) > 1;
            const bool ownRow = grid.rowSpan(*cell, r) == 1 && atLeast(r);
            if (sideways(rotationOf(*cell))) {
                anySideways = true;
                if (!ownRow) {
                    addFootnotes(nullptr);
                    continue;
                }
                const std::shared_ptr<const BlockLayout> block
                    = composeCell(kept, r, c, *cell, kUnwrappedWidth, false);
                addFootnotes(block.get());
                if (block)
                    result.rowHeights[r] = std::max(
                        result.rowHeights.at(r), block->contentWidth + insets.top + insets.bottom + kRotatedRowSlack);
                continue;
            }
            std::shared_ptr<const BlockLayout> block
                = composeCell(kept, r, c, *cell, cellTextWidth(*table, grid, *cell, c), true);
            addFootnotes(block.get());
            anyAnchors = anyAnchors || (block && block->storyHasAnchors);
            if (block && ownRow)
                result.rowHeights[r] = std::max(result.rowHeights.at(r), rowNeed(*cell, *block));
            store(r, c, std::move(block));
        }
    }

    // Merged cells: what their rows lack goes to the lowest row that may grow.
    for (int r = 0; anyRowSpan && r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            const TableCell* cell = grid.cell(r, c);
            const BlockLayout* block = result.cells.at(grid.index(r, c)).get();
            const int span = cell ? grid.rowSpan(*cell, r) : 1;
            if (!block || span < 2)
                continue;
            const double need = cell->insets.top + block->height + cell->insets.bottom;
            double have = spanHeight(r, span);
            for (int k = r + span - 1; k >= r && have < need; --k) {
                if (!atLeast(k))
                    continue;
                result.rowHeights[k] += need - have;
                have = need;
            }
        }
    }

    // Quarter-turned cells are set across the height their rows ended up with.
    for (int r = 0; anySideways && r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            const TableCell* cell = grid.cell(r, c);
            if (!cell || cell->coveredByRow >= 0 || cell->story == qv::core::kNoId || !sideways(rotationOf(*cell)))
                continue;
            const double width
                = spanHeight(r, grid.rowSpan(*cell, r)) - cell->insets.top - cell->insets.bottom;
            const BlockLayout* kept = unchangedBlock(r, c, cell->story);
            store(r, c, composeCell(kept, r, c, *cell, std::max(kMinRotatedWidth, width), false));
        }
    }
    result.separateCells = !anyRowSpan && !anySideways && !anyAnchors;
    return result;
}

std::shared_ptr<const TablePlacement> Composer::placeTable(Id tableId, const qv::core::ParaFormat& anchorParagraph,
    Cursor& cursor, int frameIndex, QList<FootnotePlacement>* footnotes)
{
    return finishTable(planTable(tableId, anchorParagraph, cursor, frameIndex, footnotes));
}

std::shared_ptr<const ComposedTable> Composer::composedTable(Id tableId, int frameIndex)
{
    const std::shared_ptr<const Table> source = document.tables.value(tableId);
    if (!source)
        return nullptr;
    const QString cells = cellContext(frameIndex);
    const std::shared_ptr<const ComposedTable> last = composedTables.value(tableId);
    if (last && last->record == source && last->cellContext == cells && last->footnoteNumbers == layout->footnoteNumbers)
        return last;
    const TablePlacement* earlier = comparablePlacement(*source, cells);
    auto composed = std::make_shared<ComposedTable>();
    composed->record = source;
    composed->cellContext = cells;
    composed->footnoteNumbers = layout->footnoteNumbers;
    composed->layout = composeTable(tableId, frameIndex, kPlacedTableDepth, earlier);
    composedTables.insert(tableId, composed);
    return composed;
}

std::shared_ptr<const TablePlacement> Composer::finishTable(const std::shared_ptr<const TablePlacement>& planned)
{
    if (!planned || planned->built)
        return planned;
    const Table& model = *planned->tableRecord;
    const CellGrid grid { model };
    const TablePlacement* earlier = comparablePlacement(model, planned->cellContext);
    TableLayout table;
    table.table = &model;
    table.cells = planned->cells;
    table.rowHeights = planned->rowHeights;
    const QList<bool> rowsKept = earlier ? unchangedRows(table, *earlier, grid.columns) : QList<bool>();

    auto placement = std::make_shared<TablePlacement>(*planned);
    placement->built = true;
    // Made anew, not the planned list detached and overwritten: each slice is copied once.
    QList<TableSlice> slices;
    slices.reserve(planned->slices.size());
    placement->sliceOversetCells.clear();
    placement->sliceOversetCells.reserve(planned->slices.size());
    for (const TableSlice& slice : planned->slices) {
        const double x = slice.columnEdges.value(0);
        const double top = slice.rowEdges.value(0);
        const SliceInputs inputs {
            slice.column, slice.rows, x, top, slice.continuedFromPrevious, slice.continues
        };
        const TableSlice* kept = earlier ? keptSlice(*earlier, rowsKept, inputs, slices.size()) : nullptr;
        int overset = 0;
        if (kept) {
            overset = earlier->sliceOversetCells.at(kept - earlier->slices.constData());
            slices.append(*kept);
        } else {
            QList<bool> repeated;
            for (const int row : slice.rows)
                repeated.append(grid.repeats(row, slice.continuedFromPrevious, slice.continues));
            slices.append(buildTableSlice(*this, table, slice.column, x, top, slice.rows, repeated,
                slice.continuedFromPrevious, slice.continues, &overset));
        }
        placement->oversetCells += overset;
        placement->sliceOversetCells.append(overset);
    }
    placement->slices = std::move(slices);
    // A keystroke that moves no cell leaves the cells of every slice as they were: the long
    // table's hash is then taken over, not filed again.
    placement->cellPlacements = earlier && sameCells(placement->slices, earlier->slices)
        ? earlier->cellPlacements
        : cellPlacementsOf(placement->slices);
    placedTables.insert(placement->table, placement);
    return placement;
}

std::shared_ptr<const TablePlacement> Composer::planTable(Id tableId, const qv::core::ParaFormat& anchorParagraph,
    Cursor& cursor, int frameIndex, QList<FootnotePlacement>* footnotes)
{
    const std::shared_ptr<const ComposedTable> composed = composedTable(tableId, frameIndex);
    if (!composed || !composed->layout.table)
        return nullptr;
    const TableLayout& table = composed->layout;
    const Table& model = *table.table;
    const CellGrid grid { model };
    const QList<ColumnArea>& columns = layout->columns;
    const int count = int(columns.size());
    const qv::model::FootnoteOptions& noteOptions = document.settings.footnotes;

    double headerHeight = 0;
    for (int r = 0; r < grid.header; ++r)
        headerHeight += table.rowHeights.at(r);
    double footerHeight = 0;
    for (int r = grid.firstFooter; r < grid.rows; ++r)
        footerHeight += table.rowHeights.at(r);
    const double width = model.totalWidth();

    // notesFrom[r]: the first of row r's footnotes in the layout's list, which runs row by row;
    // a table without notes lists no rows for them.
    const bool notesInCells = !table.footnotes.isEmpty();
    QList<int> notesFrom;
    if (notesInCells) {
        notesFrom.resize(grid.rows + 1, 0);
        for (const TableLayout::Footnote& note : table.footnotes)
            ++notesFrom[note.row + 1];
        for (int r = 0; r < grid.rows; ++r)
            notesFrom[r + 1] += notesFrom[r];
    }

    // Slices the earlier placement planned alike lend their rows and edges: a keystroke in a
    // long table would otherwise list every row and add up every edge again.
    const TablePlacement* earlier
        = notesInCells ? nullptr : comparablePlacement(model, composed->cellContext);
    const RowRange moved = earlier ? changedRows(earlier->rowHeights, table.rowHeights) : RowRange {};

    const int startColumn = std::max({ 0, cursor.column, cursor.breakColumn });
    const bool startAtTop = cursor.atColumnTop || startColumn > cursor.column;
    QList<double> extra(count + 1, 0.0);
    for (int pass = 0; pass < kMaxFootnotePasses; ++pass) {
        auto placement = std::make_shared<TablePlacement>();
        placement->table = model.id;
        placement->tableRecord = composed->record;
        placement->cellContext = composed->cellContext;
        placement->cells = table.cells;
        placement->rowHeights = table.rowHeights;
        placement->oversetCells = table.oversetBlocks;
        placement->oversetBlocks = table.oversetBlocks;
        placement->separateCells = table.separateCells;
        placement->totals = table.totals;
        if (earlier) {
            placement->slices.reserve(earlier->slices.size());
            placement->sliceRoom.reserve(earlier->slices.size());
        }

        // Per slice, the rows that are not repeats: their footnotes belong to this slice. Kept
        // only for a table whose cells hold notes.
        QList<QList<int>> ownRows;
        bool atTop = startAtTop;
        bool first = true;
        bool placed = false;
        int next = grid.header;
        int column = startColumn;
        for (int walked = 0; column < count && walked < kMaxPlacementColumns; ++column, ++walked) {
            const ColumnArea& slot = columns.at(column);
            const double top
                = atTop ? slot.rect.top() : cursor.bottom + cursor.spaceAfter + model.spaceBefore;
            const double available = slot.growable
                ? kGrowableLimit
                : slot.limit - reservedIn(cursor, column) - extra.at(column);

            // A long table planned again would otherwise add up every row's height. Only at a
            // column top, where even a row that does not fit is set, does a slice planned alike
            // end where the earlier one ended: elsewhere such a row moves the table on.
            const TableSlice* before
                = earlier ? sliceInColumn(earlier->slices, column, placement->slices.size()) : nullptr;
            int end = before && atTop
                ? bodyEndAsBefore(*earlier, *before, grid, moved, next, top, available)
                : -1;
            if (end < 0) {
                end = next;
                double bottom = top + headerHeight + footerHeight;
                while (end < grid.firstFooter
                    && bottom + table.rowHeights.at(end) <= available + kRowFitSlack)
                    bottom += table.rowHeights.at(end++);
            }
            if (end == next && next < grid.firstFooter) {
                if (!atTop) {
                    atTop = true;
                    continue;
                }
                ++end; // one row at a column top, whether it fits or not
            }
            const bool remains = end < grid.firstFooter;

            const bool rightPage = slot.frame < 0 || slot.frame >= layout->frames.size()
                || layout->frames.at(slot.frame).rightPage;
            const double x = tableX(anchorParagraph, slot.rect.left(), slot.rect.right(), width, rightPage);
            TableSlice planned;
            planned.column = column;
            planned.table = model.id;
            planned.continuedFromPrevious = !first;
            planned.continues = remains;
            QList<int> own;
            if (before && plannedAlike(*before, grid, moved, planned, next, end, x, top)) {
                planned.rows = before->rows;
                planned.columnEdges = before->columnEdges;
                planned.rowEdges = before->rowEdges;
                planned.rect = before->rect;
            } else {
                planned.rows.reserve(grid.header + (end - next) + grid.footer);
                const auto take = [&](int row) {
                    planned.rows.append(row);
                    if (notesInCells && !grid.repeats(row, !first, remains))
                        own.append(row);
                };
                for (int r = 0; r < grid.header; ++r)
                    take(r);
                for (int r = next; r < end; ++r)
                    take(r);
                for (int r = grid.firstFooter; r < grid.rows; ++r)
                    take(r);
                setSliceEdges(planned, table, x, top);
            }
            placement->slices.append(std::move(planned));
            placement->sliceRoom.append(available);
            if (notesInCells)
                ownRows.append(own);
            next = end;
            if (!remains) {
                placed = true;
                break;
            }
            first = false;
            atTop = true;
        }
        if (!placed) {
            // Out of columns: the rest of the story is overset with the table.
            placement->overset = true;
            cursor = Cursor {};
            cursor.column = count;
            return placement;
        }

        QList<FootnotePlacement> notes;
        QList<double> perColumn(count + 1, 0.0);
        for (qsizetype s = 0; s < ownRows.size(); ++s) {
            const int sliceColumn = placement->slices.at(s).column;
            const ColumnArea& slot = columns.at(sliceColumn);
            for (const int row : std::as_const(ownRows.at(s))) {
                for (int n = notesFrom.at(row); n < notesFrom.at(row + 1); ++n) {
                    const Id noteStory = table.footnotes.at(n).story;
                    const int number = layout->footnoteNumbers.value(noteStory, 0);
                    std::shared_ptr<const BlockLayout> block
                        = composeBlock(noteStory, slot.rect.width(), slot.frame, number, kCellFootnoteDepth, false);
                    if (!block || block->lines.isEmpty())
                        continue;
                    const bool firstInColumn = reservedIn(cursor, sliceColumn) + perColumn.at(sliceColumn) <= 0;
                    const double spaceBefore = firstInColumn ? noteOptions.spaceBeforeFirst : noteOptions.spaceBetween;
                    const double height = spaceBefore + block->lineBottoms.constLast() - block->lineTops.constFirst();
                    const int lines = int(block->lines.size());
                    notes.append(FootnotePlacement {
                        noteStory, number, sliceColumn, std::move(block), 0, lines, spaceBefore, height, firstInColumn });
                    perColumn[sliceColumn] += height;
                }
            }
        }

        Cursor after;
        after.column = placement->slices.constLast().column;
        after.atColumnTop = false;
        after.afterBlock = true;
        after.baseline = placement->slices.constLast().rect.bottom();
        after.bottom = after.baseline;
        after.spaceAfter = model.spaceAfter;
        for (int j = after.column; j < count; ++j)
            after.reserved.append(reservedIn(cursor, j) + perColumn.at(j));
        trimReserved(after.reserved);

        if (sameHeights(perColumn, extra) || pass == kMaxFootnotePasses - 1) {
            if (footnotes)
                footnotes->append(notes);
            cursor = after;
            return placement;
        }
        extra = perColumn;
    }
    return nullptr; // not reached: the last pass always returns
}

const TablePlacement* Composer::comparablePlacement(const Table& record, const QString& cellContext)
{
    const TablePlacement* earlier = earlierPlacement(record.id);
    return earlier && sameTable(earlier->tableRecord.get(), record) && earlier->cellContext == cellContext
        ? earlier
        : nullptr;
}

const TablePlacement* Composer::earlierPlacement(Id table)
{
    const auto own = placedTables.constFind(table);
    if (own != placedTables.cend())
        return own->get();
    if (!previousPlacements) {
        previousPlacements.emplace();
        if (job.previous) {
            for (const ParaRecord& record : job.previous->paragraphs) {
                for (const std::shared_ptr<const TablePlacement>& placement : record.tables) {
                    if (placement)
                        previousPlacements->insert(placement->table, placement.get());
                }
            }
        }
    }
    return previousPlacements->value(table, nullptr);
}

} // namespace qv::text::detail

// Table cells on the clipboard: the rectangle a copy takes, its cells as a one-table fragment,
// and cell texts replaced over a rectangle for a paste or a cut.

#include "services/clipboard/Clipboard_p.h"

#include "model/document/Document.h"
#include "model/fragments/Fragments.h"
#include "model/fragments/StyleSheet.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/IdRemap.h"

#include <algorithm>

namespace qv::services::clipboard {

std::optional<CellRect> copiedCellRect(
    const qv::model::DocumentData& data, const qv::model::Selection::CellRange& cells)
{
    const qv::model::Table* table = data.table(cells.table);
    if (!table || table->rows.isEmpty() || table->columnWidths.isEmpty())
        return std::nullopt;
    // Ordered, clamped to the grid and grown, as the selection itself keeps its cells.
    CellRect rect { cells.table, cells.row0, cells.col0, cells.row1, cells.col1 };
    table->expandCellRange(rect.row0, rect.col0, rect.row1, rect.col1);
    return rect;
}

qv::model::StoryFragment cellRangeFragment(const qv::model::DocumentData& data, const CellRect& rect)
{
    const qv::model::Table* source = data.table(rect.table);
    if (!source)
        return {};
    const qsizetype columnCount = source->columnWidths.size();

    qv::model::TableFragment copy;
    copy.table = *source;
    copy.table.id = qv::core::kNoId;
    copy.table.story = qv::core::kNoId;
    copy.table.revision = 0;
    copy.table.headerRows = 0;
    copy.table.footerRows = 0;
    copy.table.rows = source->rows.mid(rect.row0, rect.rows());
    copy.table.columnWidths = source->columnWidths.mid(rect.col0, rect.columns());
    copy.table.cells.clear();

    // One sheet for the whole fragment: pasting maps the cells' style names through it.
    qv::model::UsedIds used;
    for (int row = rect.row0; row <= rect.row1; ++row) {
        for (int column = rect.col0; column <= rect.col1; ++column) {
            const qsizetype index = qsizetype(row) * columnCount + column;
            qv::model::TableCell cell
                = index < source->cells.size() ? source->cells.at(index) : qv::model::TableCell {};
            qv::model::StoryFragment text;
            if (cell.coveredByRow < 0 && cell.story != qv::core::kNoId)
                text = qv::model::extractText(data, cell.story, 0, -1, &used);
            if (cell.coveredByRow >= 0) {
                cell.coveredByRow -= rect.row0;
                cell.coveredByColumn -= rect.col0;
            }
            cell.story = qv::core::kNoId;
            copy.table.cells.append(cell);
            copy.cells.append(text);
        }
    }

    qv::model::StoryFragment fragment;
    fragment.styles = qv::model::extractStyleSheet(data, used);
    fragment.appendTable(copy);
    return fragment;
}

int fillCells(qv::model::Document& document, qv::core::Id table, int row, int column, int rows, int columns,
    const CellText& textFor)
{
    // Clamped before the loop: the size may come from another application's clipboard.
    {
        const std::shared_ptr<const qv::model::DocumentData> data = document.data();
        const qv::model::Table* target = data->table(table);
        if (!target || row < 0 || column < 0)
            return 0;
        rows = std::min(rows, std::max(int(target->rows.size()) - row, 0));
        columns = std::min(columns, std::max(int(target->columnWidths.size()) - column, 0));
    }
    int filled = 0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            // Every replacement commits a new snapshot: look the table up again.
            const std::shared_ptr<const qv::model::DocumentData> data = document.data();
            const qv::model::Table* target = data->table(table);
            if (!target)
                return filled;
            const qsizetype columnCount = target->columnWidths.size();
            if (row + i >= target->rows.size() || column + j >= columnCount)
                continue;
            const qsizetype index = qsizetype(row + i) * columnCount + column + j;
            if (index >= target->cells.size())
                continue;
            const qv::model::TableCell& cell = target->cells.at(index);
            if (cell.coveredByRow >= 0 || cell.story == qv::core::kNoId)
                continue;
            if (document.replaceStoryText(cell.story, textFor(i, j)))
                ++filled;
        }
    }
    return filled;
}

} // namespace qv::services::clipboard

// Imported tables into the fragment's table grid, or into text when they cannot be tables.

#include "io/textimport/convert/StoryFragmentConversion.h"
#include "io/textimport/convert/StoryFragmentConversion_p.h"
#include "io/textimport/model/TextImportCharacters.h"

#include "model/TableLimits.h"

#include <algorithm>
#include <vector>

namespace qv::io {

namespace {

/// Width of an imported table whose file gives no usable column widths, in points.
constexpr double kImportedTableWidth = 400;
/// Narrowest column width taken from a file, in points.
constexpr double kMinImportedColumnWidth = 0.5;

/// Which grid positions of a table are taken, 64 to a machine word, so that testing a large
/// merged area costs a word per 64 columns.
class OccupancyGrid
{
public:
    OccupancyGrid(qint64 rows, qint64 columns)
        : m_words((columns + 63) / 64)
        , m_bits(size_t(rows * m_words), 0)
    { }

    bool isTaken(qint64 row, qint64 column) const
    {
        return (m_bits[size_t(row * m_words + column / 64)] >> (column % 64)) & 1;
    }

    bool anyTaken(qint64 row, qint64 column, qint64 rows, qint64 columns) const
    {
        for (qint64 r = row; r < row + rows; ++r) {
            const quint64* words = m_bits.data() + r * m_words;
            for (qint64 w = column / 64; w <= (column + columns - 1) / 64; ++w) {
                if (words[w] & maskOf(w, column, column + columns))
                    return true;
            }
        }
        return false;
    }

    void take(qint64 row, qint64 column, qint64 rows, qint64 columns)
    {
        for (qint64 r = row; r < row + rows; ++r) {
            quint64* words = m_bits.data() + r * m_words;
            for (qint64 w = column / 64; w <= (column + columns - 1) / 64; ++w)
                words[w] |= maskOf(w, column, column + columns);
        }
    }

private:
    /// The bits of word `w` that stand for columns of [from, to).
    static quint64 maskOf(qint64 w, qint64 from, qint64 to)
    {
        const qint64 low = std::max(from, w * 64) - w * 64;
        const qint64 high = std::min(to, w * 64 + 64) - w * 64; // exclusive, 1..64
        const quint64 below = high == 64 ? ~quint64(0) : (quint64(1) << high) - 1;
        return below & ~((quint64(1) << low) - 1);
    }

    qint64 m_words;
    std::vector<quint64> m_bits;
};

/// The text of a cell: its paragraphs' run texts joined by line ends, cleaned.
QString cellText(const ImportedCell& cell)
{
    QStringList paragraphs;
    for (const ImportedParagraph& paragraph : cell.paragraphs) {
        QString text;
        for (const ImportedRun& run : paragraph.runs)
            text += run.text;
        paragraphs.append(text);
    }
    return cleanRunText(paragraphs.join(u'\n'));
}

/// The grid's column count: the declared one, or more when a cell lies further right.
qint64 gridColumns(const ImportedTable& table)
{
    qint64 columns = table.columns;
    for (const ImportedRow& row : table.rows) {
        for (const ImportedCell& cell : row.cells)
            columns = std::max(columns, qint64(cell.column) + 1);
    }
    return columns;
}

} // namespace

bool ImportedTextConverter::tableFitsAsTable(qint64 rows, qint64 columns, int depth) const
{
    const qint64 cells = rows * columns;
    // Past the document's own table limits the whole placement would be refused, so such a
    // table is kept as text like one past the import's limit.
    return depth < kMaxFragmentDepth && cells <= kMaxConvertedTableCells
        && model::tableSizeRefusal(rows, columns).isEmpty()
        && m_tableCells + cells <= model::kMaxTableCellsTogether;
}

void ImportedTextConverter::appendTableAsText(FragmentBuilder& out, const ImportedTable& table)
{
    QString text;
    for (const ImportedRow& row : table.rows) {
        for (qsizetype c = 0; c < row.cells.size(); ++c) {
            if (c > 0)
                text += u'\t';
            text += cellText(row.cells.at(c));
        }
        text += QChar(kLineSeparator);
    }
    out.appendBare(text);
}

void ImportedTextConverter::convertTable(FragmentBuilder& out, int tableIndex, int depth)
{
    if (tableIndex < 0 || tableIndex >= m_text.tables.size())
        return;
    const ImportedTable& table = m_text.tables.at(tableIndex);
    const qint64 columns = gridColumns(table);
    const qint64 rows = table.rows.size();
    if (rows <= 0 || columns <= 0)
        return;
    if (!tableFitsAsTable(rows, columns, depth)) {
        addWarning(tableAsTextWarning());
        appendTableAsText(out, table);
        return;
    }
    m_tableCells += rows * columns;

    model::TableFragment fragment = model::makeTable(int(rows), int(columns), kImportedTableWidth);
    const bool usableWidths = table.columnWidths.size() == columns
        && std::all_of(table.columnWidths.cbegin(), table.columnWidths.cend(),
            [](double width) { return width > kMinImportedColumnWidth; });
    if (usableWidths)
        fragment.table.columnWidths = table.columnWidths;
    fragment.table.headerRows = int(std::clamp<qint64>(table.headerRows, 0, rows - 1));

    OccupancyGrid grid(rows, columns);
    for (qint64 r = 0; r < rows; ++r) {
        for (const ImportedCell& cell : table.rows.at(r).cells) {
            const qint64 c = cell.column;
            if (c < 0 || c >= columns || grid.isTaken(r, c))
                continue; // lies outside the grid or under an earlier cell's span: its content is lost
            qint64 rowSpan = std::clamp<qint64>(cell.rowSpan, 1, rows - r);
            qint64 colSpan = std::clamp<qint64>(cell.colSpan, 1, columns - c);
            if (grid.anyTaken(r, c, rowSpan, colSpan))
                rowSpan = colSpan = 1;
            grid.take(r, c, rowSpan, colSpan);
            for (qint64 rr = r; rr < r + rowSpan; ++rr) {
                for (qint64 cc = c; cc < c + colSpan; ++cc) {
                    model::TableCell& covered = fragment.table.cells[rr * columns + cc];
                    covered.coveredByRow = rr == r && cc == c ? -1 : int(r);
                    covered.coveredByColumn = rr == r && cc == c ? -1 : int(c);
                }
            }
            model::TableCell& placed = fragment.table.cells[r * columns + c];
            placed.rowSpan = int(rowSpan);
            placed.colSpan = int(colSpan);
            fragment.cells[r * columns + c] = convertParagraphs(cell.paragraphs, depth + 1);
        }
    }
    out.appendTable(fragment);
}

} // namespace qv::io

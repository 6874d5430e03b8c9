// Pipe tables: a header row, an alignment row that must match it, and body rows.

#include "io/textimport/markdown/MarkdownReader_p.h"

namespace qv::io {

namespace {

/// Builds the cells of one table from its rows' lines.
class TableBuilder
{
public:
    // Keeps a reference to the alignments, so the caller's list must outlive the builder. Its
    // length alone fixes the column count of the table.
    TableBuilder(MarkdownReader& reader, const QList<std::optional<int>>& alignments)
        : m_reader(reader)
        , m_alignments(alignments)
    {
        m_table.columns = int(alignments.size());
        m_table.headerRows = 1;
    }

    // Yields exactly one cell per alignment, whatever the line holds. With 3 alignments, a line
    // that splits into 2 cells gets a third cell without runs, and one that splits into 5 loses
    // the last two.
    void addTableRow(QStringView line)
    {
        const QStringList cells = splitTableRow(line);
        ImportedRow row;
        for (int column = 0; column < m_table.columns; ++column) {
            ImportedParagraph paragraph;
            if (column < cells.size())
                paragraph.runs = m_reader.inlines.runs(cells.at(column));
            paragraph.format.alignment = m_alignments.at(column);
            ImportedCell cell;
            cell.column = column;
            cell.paragraphs.append(paragraph);
            row.cells.append(cell);
        }
        m_table.rows.append(row);
    }

    ImportedTable table() const { return m_table; }

private:
    MarkdownReader& m_reader;
    const QList<std::optional<int>>& m_alignments;
    ImportedTable m_table;
};

} // namespace

// Reads the line after the header unchecked, so the caller must have established that it exists
// and is the alignment row.
qsizetype parseMarkdownTable(MarkdownReader& reader, qsizetype headerIndex, qsizetype last,
    const MarkdownContainer& container, QList<ImportedParagraph>& out)
{
    MarkdownLines& lines = reader.lines;
    const QList<std::optional<int>> alignments = parseAlignmentRow(lines.at(headerIndex + 1));
    TableBuilder builder(reader, alignments);
    builder.addTableRow(lines.at(headerIndex));
    qsizetype i = headerIndex + 2;
    for (; i < last; ++i) {
        const QStringView line = lines.at(i);
        // The line that ends the table is not consumed: its index is returned, so the caller goes
        // on with it as a block of its own.
        if (isBlankLine(line) || startsBlock(line))
            break;
        builder.addTableRow(line);
    }

    reader.result.tables.append(builder.table());
    ImportedParagraph anchor;
    anchor.tableIndex = int(reader.result.tables.size() - 1);
    if (container.listLevel >= 0) {
        // The stored level is capped, while the indent follows the real depth: level 10 is stored
        // as 8 but indented by 198 points.
        anchor.listLevel = std::min(container.listLevel, kMaxImportedListLevel);
        anchor.format.leftIndent = (container.listLevel + 1) * kMarkdownListIndent;
        anchor.listContinuation = true;
        if (container.labelPending)
            *container.labelPending = false;
    }
    out.append(anchor); // directly, so that a table in a quote does not take the quote style
    return i;
}

} // namespace qv::io

#include "io/docx/DocxPackageReader_p.h"

#include "model/TableLimits.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace qv::io {

namespace {

/// Grid columns a row may reach; wider rows are damaged or hostile and would overflow the count.
constexpr qint64 kMaxDocxGridExtent = 1000000;

} // namespace

void DocxPackageReader::readTable(QList<ImportedParagraph>& container, int depth)
{
    if (depth > kMaxDocxDepth || out.tables.size() >= kMaxDocxTables) {
        xml->skipCurrentElement();
        return;
    }
    // A break before the table belongs to its anchor, not to the first paragraph of its first cell.
    const bool pageBreak = std::exchange(pendingPageBreak, false);
    const bool columnBreak = std::exchange(pendingColumnBreak, false);
    DocxTableBuilder builder;
    readTableContent(builder, depth);
    ImportedTable& table = builder.table;
    const auto firstOrdinary = std::find(builder.headerFlags.cbegin(), builder.headerFlags.cend(), false);
    table.headerRows = int(firstOrdinary - builder.headerFlags.cbegin());
    const int widths = int(table.columnWidths.size());
    table.columns = std::max(table.columns, widths);
    if (widths != 0 && widths != table.columns)
        table.columnWidths.clear();
    if (table.rows.isEmpty()) {
        pendingPageBreak = pendingPageBreak || pageBreak;
        pendingColumnBreak = pendingColumnBreak || columnBreak;
        return;
    }
    // Nested tables were appended while the cells were read, so they come before this one.
    ImportedParagraph anchor;
    anchor.pageBreakBefore = pageBreak;
    anchor.columnBreakBefore = columnBreak;
    anchor.tableIndex = int(out.tables.size());
    out.tables.append(table);
    container.append(anchor);
}

void DocxPackageReader::readTableContent(DocxTableBuilder& builder, int depth)
{
    if (depth > kMaxDocxDepth) {
        xml->skipCurrentElement();
        return;
    }
    while (xml->readNextStartElement()) {
        if (isWordElement(u"tblGrid")) {
            readGrid(builder);
        } else if (isWordElement(u"tr")) {
            ImportedRow row;
            int gridColumn = 0;
            bool isHeader = false;
            readRow(builder, row, gridColumn, isHeader, depth + 1);
            builder.table.columns = std::max(builder.table.columns, gridColumn);
            builder.table.rows.append(row);
            builder.headerFlags.append(isHeader);
        } else if (isWordElement(u"sdt") || isWordElement(u"sdtContent") || isWordElement(u"customXml")
            || isWordElement(u"ins")) {
            readTableContent(builder, depth + 1);
        } else {
            xml->skipCurrentElement();
        }
    }
}

void DocxPackageReader::readGrid(DocxTableBuilder& builder)
{
    while (xml->readNextStartElement()) {
        if (isWordElement(u"gridCol") && builder.table.columnWidths.size() < kMaxDocxGridColumns)
            builder.table.columnWidths.append(docxTwips(attribute(u"w")));
        xml->skipCurrentElement();
    }
}

void DocxPackageReader::readRow(DocxTableBuilder& builder, ImportedRow& row, int& gridColumn, bool& isHeader, int depth)
{
    if (depth > kMaxDocxDepth) {
        xml->skipCurrentElement();
        return;
    }
    while (xml->readNextStartElement()) {
        if (isWordElement(u"trPr")) {
            while (xml->readNextStartElement()) {
                if (isWordElement(u"tblHeader"))
                    isHeader = readOnOff();
                xml->skipCurrentElement();
            }
        } else if (isWordElement(u"tc")) {
            readCell(builder, row, gridColumn, depth);
        } else if (isWordElement(u"sdt") || isWordElement(u"sdtContent") || isWordElement(u"customXml")
            || isWordElement(u"ins")) {
            readRow(builder, row, gridColumn, isHeader, depth + 1);
        } else {
            xml->skipCurrentElement();
        }
    }
}

void DocxPackageReader::readCell(DocxTableBuilder& builder, ImportedRow& row, int& gridColumn, int depth)
{
    // A cell costs far more in memory than its markup in the file: the cells of one import are
    // bounded by what a document may hold at all.
    if (cellsRead >= model::kMaxTableCellsTogether) {
        out.addWarning(QStringLiteral("Some table cells were not imported: the document has too many."));
        xml->skipCurrentElement();
        return;
    }
    ++cellsRead;
    DocxCellProps props;
    ImportedCell cell;
    readBlocks(cell.paragraphs, depth + 1, &props);
    const auto open = builder.openMerges.constFind(gridColumn);
    if (props.vMerge && !props.vMergeRestart && open != builder.openMerges.cend()) {
        // The cell continues the merge above: only the starting cell grows.
        const auto [rowIndex, cellIndex] = *open;
        ImportedRow& startRow = rowIndex < builder.table.rows.size() ? builder.table.rows[rowIndex] : row;
        startRow.cells[cellIndex].rowSpan += 1;
    } else {
        if (cell.paragraphs.isEmpty())
            cell.paragraphs.append(ImportedParagraph {});
        cell.column = gridColumn;
        cell.colSpan = props.gridSpan;
        row.cells.append(cell);
        if (props.vMerge && props.vMergeRestart)
            builder.openMerges.insert(gridColumn, {builder.table.rows.size(), row.cells.size() - 1});
        else
            builder.openMerges.remove(gridColumn);
    }
    gridColumn = int(std::min(qint64(gridColumn) + props.gridSpan, kMaxDocxGridExtent));
}

void DocxPackageReader::readCellProps(DocxCellProps& props)
{
    while (xml->readNextStartElement()) {
        if (isWordElement(u"gridSpan")) {
            const int span = docxInteger(attribute(u"val"));
            props.gridSpan = span < 2 ? 1 : std::min(span, kMaxDocxGridColumns);
        } else if (isWordElement(u"vMerge")) {
            props.vMerge = true;
            props.vMergeRestart = attribute(u"val") == u"restart";
        }
        xml->skipCurrentElement();
    }
}

} // namespace qv::io

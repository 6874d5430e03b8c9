// Tables of Word documents: grid widths, spans, vertical merges, header rows, nested tables and
// the anchors that place them in the text.

#include "DocxTestSupport.h"

#include "model/TableLimits.h"

using namespace qv::io;
using qv::test::DocxReaderTest;

namespace {

// The props are raw XML for the cell's tcPr, so an empty string makes an ordinary cell.
QByteArray cell(const char* props, const char* text = "x")
{
    return "<w:tc><w:tcPr>" + QByteArray(props) + "</w:tcPr><w:p><w:r><w:t>" + text + "</w:t></w:r></w:p></w:tc>";
}

QByteArray row(std::initializer_list<QByteArray> cells, bool header = false)
{
    QByteArray out = header ? "<w:tr><w:trPr><w:tblHeader/></w:trPr>" : "<w:tr>";
    for (const QByteArray& c : cells)
        out += c;
    return out + "</w:tr>";
}

QByteArray grid(int columns, int twips)
{
    QByteArray out = "<w:tblGrid>";
    for (int i = 0; i < columns; ++i)
        out += "<w:gridCol w:w=\"" + QByteArray::number(twips) + "\"/>";
    return out + "</w:tblGrid>";
}

/// Each row as "column:colSpan x rowSpan" of its cells.
QStringList layoutOf(const ImportedTable& table)
{
    QStringList rows;
    for (const ImportedRow& r : table.rows) {
        QStringList cells;
        // The column has to be printed because cells swallowed by a vertical merge are not listed:
        // a row whose first cell is swallowed starts at column 1 or later.
        for (const ImportedCell& c : r.cells)
            cells.append(QStringLiteral("%1:%2x%3").arg(c.column).arg(c.colSpan).arg(c.rowSpan));
        rows.append(cells.join(u' '));
    }
    return rows;
}

} // namespace

TEST_F(DocxReaderTest, VerticalMergesSpansAndHeaderRows)
{
    const char* restart = R"(<w:vMerge w:val="restart"/>)";
    const char* goOn = "<w:vMerge/>";
    // Row by row: column 0 starts a merge, rows two and three continue it, and column 2 starts its
    // own merge in row three that row four continues. Spans of 0 and x in the last row count as
    // one column, so its three cells still fill the grid.
    const QList<ImportedParagraph> anchors = body("<w:tbl>" + grid(3, 2880)
        + row({cell(restart), cell(""), cell("")}, true) + row({cell(goOn), cell(R"(<w:gridSpan w:val="2"/>)")}, true)
        + row({cell(goOn), cell(""), cell(restart)}) + row({cell(""), cell(""), cell(goOn)})
        + row({cell(goOn), cell(R"(<w:gridSpan w:val="0"/>)"), cell(R"(<w:gridSpan w:val="x"/>)")}) + "</w:tbl>");
    // The table leaves one paragraph without runs in the text; its tableIndex points into
    // text.tables.
    ASSERT_EQ(anchors.size(), 1);
    EXPECT_EQ(anchors[0].tableIndex, 0);
    EXPECT_TRUE(anchors[0].runs.isEmpty());
    ASSERT_EQ(text.tables.size(), 1);
    const ImportedTable& table = text.tables[0];
    // The merge in column 0 runs three rows; an ordinary cell closes it, so the last row's
    // continuing cell stands alone.
    EXPECT_EQ(layoutOf(table),
        QStringList({QStringLiteral("0:1x3 1:1x1 2:1x1"), QStringLiteral("1:2x1"), QStringLiteral("1:1x1 2:1x2"),
            QStringLiteral("0:1x1 1:1x1"), QStringLiteral("0:1x1 1:1x1 2:1x1")}));
    EXPECT_EQ(table.columns, 3);
    // Grid widths are twentieths of a point: 2880 / 20 = 144.
    EXPECT_EQ(table.columnWidths, (QList<double> {144, 144, 144}));
    EXPECT_EQ(table.headerRows, 2);
}

TEST_F(DocxReaderTest, GridWidthsKeptOnlyWhenTheyFitTheRows)
{
    // A span of 5000 is cut to 1000 columns. The three grid widths can't describe those, so they
    // are dropped.
    body("<w:tbl>" + grid(3, 2880) + row({cell(R"(<w:gridSpan w:val="5000"/>)")}) + "</w:tbl>");
    // A grid wider than its rows wins: five columns of 20 / 20 = 1 point for a row of three cells.
    body("<w:tbl>" + grid(5, 20) + row({cell(""), cell(""), cell("")}) + "</w:tbl>");
    body("<w:tbl>" + row({cell("")}) + row({cell("")}, true) + "</w:tbl>");
    ASSERT_EQ(text.tables.size(), 3);
    EXPECT_EQ(text.tables[0].columns, 1000);
    EXPECT_TRUE(text.tables[0].columnWidths.isEmpty());
    EXPECT_EQ(text.tables[1].columns, 5);
    EXPECT_EQ(text.tables[1].columnWidths, (QList<double> {1, 1, 1, 1, 1}));
    EXPECT_EQ(text.tables[2].headerRows, 0) << "header rows count only from the top";
}

TEST_F(DocxReaderTest, NestedTablesComeFirstAndAnchorsTakePendingBreaks)
{
    // The first table has no rows, so it leaves neither an anchor nor a table. The three
    // paragraphs are then the text before, the anchor of the outer table and the text after.
    const QList<ImportedParagraph> paragraphs = body(R"(
        <w:p><w:r><w:t>before</w:t><w:br w:type="page"/></w:r></w:p>
        <w:tbl></w:tbl>
        <w:tbl><w:tr><w:tc><w:tcPr/></w:tc>
          <w:tc><w:p><w:r><w:t>outer</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:tc>
        </w:tr></w:tbl>
        <w:p><w:r><w:t>after</w:t></w:r></w:p>)");
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs[1].tableIndex, 1);
    EXPECT_TRUE(paragraphs[1].pageBreakBefore) << "the row-less table left the break for the next table";
    // The anchor used up the break, so it must not appear a second time after the table.
    EXPECT_FALSE(paragraphs[2].pageBreakBefore);
    // The inner table is finished while the outer one is still being read, so it takes index 0 and
    // the outer one index 1.
    ASSERT_EQ(text.tables.size(), 2);
    const ImportedTable& outer = text.tables[1];
    ASSERT_EQ(outer.rows.size(), 1);
    ASSERT_EQ(outer.rows[0].cells.size(), 2);
    // A cell without content still receives one empty paragraph.
    EXPECT_EQ(outer.rows[0].cells[0].paragraphs, QList<ImportedParagraph> {ImportedParagraph {}});
    const QList<ImportedParagraph>& second = outer.rows[0].cells[1].paragraphs;
    ASSERT_EQ(second.size(), 2);
    EXPECT_FALSE(second[0].pageBreakBefore) << "the break stays outside the cell";
    EXPECT_EQ(second[1].tableIndex, 0);
    EXPECT_EQ(text.tables[0].rows[0].cells[0].paragraphs[0].runs[0].text, QStringLiteral("inner"));
}

TEST_F(DocxReaderTest, CellsAndNoteReferencesStopAtTheirCaps)
{
    // Starting the counter one below the cap lets a two-cell table cross it: the first cell fits
    // and the second is left out with a warning.
    reader.cellsRead = qv::model::kMaxTableCellsTogether - 1;
    body("<w:tbl>" + row({cell(""), cell("")}) + "</w:tbl>");
    ASSERT_EQ(text.tables.size(), 1);
    EXPECT_EQ(text.tables[0].rows[0].cells.size(), 1);

    reader.footnotes.insert(1, {});
    // The same trick for notes. References are what is counted here, since both point at the same
    // note and the second is still refused.
    reader.footnoteReferences = kMaxDocxNotes - 1;
    body(R"(<w:p><w:r><w:footnoteReference w:id="1"/><w:footnoteReference w:id="1"/></w:r></w:p>)");
    EXPECT_EQ(text.notes.size(), 1);
    EXPECT_EQ(text.warnings,
        QStringList({QStringLiteral("Some table cells were not imported: the document has too many."),
            QStringLiteral("Some note references were not imported: the document has too many.")}));
}

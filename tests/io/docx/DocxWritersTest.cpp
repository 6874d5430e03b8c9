// Word documents as real writers make them (pandoc, LibreOffice; see fixtures/make-fixtures.sh).

#include "io/docx/DocxReader.h"

#include "../textimport/TextImportFixtures.h"
#include "TestPaths.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv::io;

namespace {

// A file that can't be opened gives a default ImportedText instead of a failure here, so the
// caller's checks have to notice it.
ImportedText readFixture(const char* name)
{
    QFile file(qv::test::sourcePath(QStringLiteral("tests/io/docx/fixtures/") + QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? readDocx(file.readAll()) : ImportedText {};
}

} // namespace

TEST(DocxWriters, PandocAndLibreOfficeDocumentsImportAsTheyWereMeant)
{
    // The order matters, because the checks below address paragraphs by their index here: 1 and 3
    // are headings, 4 to 13 the list part and 15 the table's anchor, whose text is empty.
    const QStringList expectedTexts {QStringLiteral("Word sample"), QStringLiteral("Word sample"),
        QStringLiteral("Body text with strong, emphasis and a link."), QStringLiteral("Lists"),
        QStringLiteral("Bullet one"), QStringLiteral("Nested bullet"), QStringLiteral("Bullet two"),
        QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Second, a"), QStringLiteral("Third"),
        QStringLiteral("Between the lists."), QStringLiteral("Again one"), QStringLiteral("Again two"),
        QStringLiteral("Table"), QString(), QStringLiteral("A picture: "),
        QString::fromUtf8("Русский абзац с текстом.")};
    // Each item as list type, level and restart number.
    const QStringList expectedLists {QStringLiteral("1/0/0"), QStringLiteral("1/1/0"), QStringLiteral("1/0/0"),
        QStringLiteral("2/0/1"), QStringLiteral("2/0/0"), QStringLiteral("2/1/1"), QStringLiteral("2/0/0"),
        QStringLiteral("0/0/0"), QStringLiteral("2/0/1"), QStringLiteral("2/0/0")};
    // Both files must meet the same expectations, so a value that suits just one writer can't be
    // put in here.
    for (const char* name : {"pandoc-sample.docx", "libreoffice-sample.docx"}) {
        SCOPED_TRACE(name);
        const ImportedText text = readFixture(name);
        ASSERT_TRUE(text.ok) << text.error.toStdString();
        // An ASSERT because the fixed indexes below are valid only with this exact number of
        // paragraphs; on a mismatch the test ends before it uses them.
        ASSERT_EQ(qv::test::paragraphTexts(text), expectedTexts);
        EXPECT_EQ(text.paragraphs[1].styleName, QStringLiteral("Heading 1"));
        EXPECT_EQ(text.paragraphs[3].styleName, QStringLiteral("Heading 2"));
        QStringList lists;
        // The ten entries include paragraph 11, the plain text between the lists, as 0/0/0. The
        // last number tells a restart from a continuation: Third has 0 and goes on counting after
        // the nested item, while Again one has 1 and begins anew.
        for (qsizetype i = 4; i < 14; ++i) {
            const ImportedParagraph& item = text.paragraphs[i];
            lists.append(QStringLiteral("%1/%2/%3").arg(item.listType).arg(item.listLevel).arg(item.listStart));
        }
        EXPECT_EQ(lists, expectedLists);
        EXPECT_EQ(text.paragraphs[7].listFormat->suffix, QStringLiteral("."));

        const QList<ImportedRun>& body = text.paragraphs[2].runs;
        // Found by its text, so the way a writer splits the words before it into runs doesn't
        // matter.
        const auto link = std::find_if(body.cbegin(), body.cend(), [](const ImportedRun& r) { return r.text == u"a link"; });
        ASSERT_NE(link, body.cend());
        EXPECT_EQ(link->hyperlink, QStringLiteral("https://example.com/word"));
        // The note hangs on the last run and adds nothing to the paragraph's text, which ends with
        // the full stop.
        EXPECT_EQ(body.last().noteIndex, 0);
        ASSERT_EQ(text.notes.size(), 1);
        EXPECT_EQ(qv::test::paragraphText(text.notes[0].paragraphs[0]), QStringLiteral("A footnote with emphasis."));
        EXPECT_FALSE(text.notes[0].endnote);

        EXPECT_EQ(text.paragraphs[15].tableIndex, 0);
        ASSERT_EQ(text.tables.size(), 1);
        const ImportedTable& table = text.tables[0];
        EXPECT_EQ(table.columns, 3);
        EXPECT_EQ(table.headerRows, 1);
        ASSERT_EQ(table.rows.size(), 3);
        EXPECT_EQ(table.rows[0].cells[1].colSpan, 2);
        // This cell reaches down into the last row, which therefore lists two cells and starts at
        // column 1.
        EXPECT_EQ(table.rows[1].cells[0].rowSpan, 2);
        EXPECT_EQ(table.rows[2].cells.size(), 2);
        EXPECT_EQ(table.rows[2].cells[0].column, 1);

        // Requires this warning exactly once but leaves room for others.
        EXPECT_EQ(text.warnings.count(QStringLiteral("Pictures, drawings and text boxes were not imported.")), 1);
        EXPECT_NE(text.findStyle(QStringLiteral("Heading 1"), 0), nullptr);
        EXPECT_NE(text.findStyle(QStringLiteral("Hyperlink"), 1), nullptr);
    }
}

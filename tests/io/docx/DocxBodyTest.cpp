// The body of Word documents: runs and their merging, special characters, breaks, hyperlinks,
// notes, pictures, revisions, fields and tables.

#include "DocxTestSupport.h"
#include "../textimport/TextImportFixtures.h"

#include "io/textimport/model/TextImportCharacters.h"

using namespace qv::io;
using qv::test::DocxReaderTest;
using qv::test::paragraphText;
using qv::test::paragraphTexts;

// Feeds small WordprocessingML fragments to the reader and checks the paragraphs, runs and notes
// that come out. Each test first puts what the fragment refers to, such as styles, relationships,
// notes or numbering, straight into the fixture's reader, because the body only looks these up by
// id while it is read. The fixture's body() then returns the paragraphs, while notes and warnings
// collect in the shared text object and flags such as the pending page break stay on the reader. A
// second body() call within a test therefore goes on from the state the first one left.
TEST_F(DocxReaderTest, RunsJoinWhileFormatStyleAndLinkAgree)
{
    DocxStyle strong;
    strong.id = QStringLiteral("Strong");
    strong.name = QStringLiteral("Strong");
    strong.isCharacter = true;
    reader.styles.insert(strong.id, strong);
    DocxStyle heading;
    heading.id = QStringLiteral("Heading1");
    heading.isParagraph = true;
    reader.styles.insert(heading.id, heading);

    // Seven run elements become five runs. "Hel" and "lo " agree in everything and join, the next
    // four each differ from their neighbour in format, style or link, and the hidden run adds
    // nothing.
    const QList<ImportedParagraph> paragraphs = body(R"(<w:p>
        <w:r><w:t>Hel</w:t></w:r><w:r><w:t xml:space="preserve">lo </w:t></w:r>
        <w:r><w:rPr><w:b/></w:rPr><w:t>bold</w:t></w:r>
        <w:r><w:rPr><w:rStyle w:val="Strong"/></w:rPr><w:t>s</w:t></w:r>
        <w:r><w:rPr><w:rStyle w:val="Heading1"/></w:rPr><w:t>p</w:t></w:r>
        <w:hyperlink w:anchor="top"><w:r><w:t>a</w:t></w:r></w:hyperlink>
        <w:r><w:rPr><w:vanish/></w:rPr><w:t>hidden</w:t><w:br w:type="page"/><w:footnoteReference w:id="1"/></w:r>
      </w:p>)");
    // Stops the test here if no paragraph came out, since the lines below index into the list.
    ASSERT_EQ(paragraphs.size(), 1);
    const QList<ImportedRun>& runs = paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 5);
    EXPECT_EQ(runs[0].text, QStringLiteral("Hello "));
    EXPECT_EQ(runs[1].text, QStringLiteral("bold"));
    EXPECT_EQ(runs[1].format.bold, true);
    EXPECT_EQ(runs[2].characterStyle, QStringLiteral("Strong"));
    EXPECT_EQ(runs[3].text, QStringLiteral("p"));
    EXPECT_TRUE(runs[3].characterStyle.isEmpty()) << "a paragraph style is no run style";
    // A link with an anchor and no relationship id points into the document itself, so it is
    // written as "#" plus the anchor.
    EXPECT_EQ(runs[4].hyperlink, QStringLiteral("#top"));
    // The page break sits in the hidden run and is dropped with its text. The footnote reference
    // beside it goes too, which is why the count above stays at five.
    EXPECT_FALSE(paragraphs[0].pageBreakBefore);
    // Only styles that were accepted for a run are recorded. Heading1 was refused as a character
    // style and must not appear, as this set decides which character styles are emitted later.
    EXPECT_EQ(reader.usedCharacterStyles, QSet<QString> {QStringLiteral("Strong")});
}

TEST_F(DocxReaderTest, SpecialCharactersRevisionsAndFields)
{
    // Each line covers one group. Deleted and moved-away text is dropped while inserted and
    // moved-in text stays, and a field gives its stored result (7 and 9) but not its instruction
    // NUMPAGES. Bookmarks and proofing marks leave no trace.
    const QList<ImportedParagraph> paragraphs = body(R"(<w:p>
        <w:r><w:t>a</w:t><w:tab/><w:br/><w:cr/><w:noBreakHyphen/><w:softHyphen/></w:r>
        <w:r><w:sym w:font="Wingdings" w:char="F04A"/><w:sym w:char="0"/><w:sym w:char="zz"/><w:sym w:char="10000"/></w:r>
        <w:del><w:r><w:delText>gone</w:delText></w:r></w:del><w:moveFrom><w:r><w:t>gone</w:t></w:r></w:moveFrom>
        <w:ins><w:r><w:t>b</w:t></w:r></w:ins><w:moveTo><w:r><w:t>c</w:t></w:r></w:moveTo>
        <w:fldSimple w:instr="PAGE"><w:r><w:t>7</w:t></w:r></w:fldSimple>
        <w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText>NUMPAGES</w:instrText></w:r>
        <w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>9</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>
        <w:bookmarkStart w:id="0" w:name="x"/><w:proofErr w:type="spellStart"/>
      </w:p>)");
    ASSERT_EQ(paragraphs.size(), 1);
    // w:br without a type and w:cr both become a line separator inside the paragraph, hence two in
    // a row.
    const QString lines = QString(QChar(kLineSeparator)) + QChar(kLineSeparator);
    // Of the four symbols only the first survives: F04A less the F000 symbol offset is 4A, the
    // letter J. Zero, the non-hexadecimal "zz" and 10000, which is too large for one UTF-16 unit,
    // give no character.
    EXPECT_EQ(paragraphText(paragraphs[0]), u"a\t" + lines + u"\u2011\u00ADJbc79");
    // The symbol's font differs from that of the text around it, so J cannot join its neighbours
    // and stands alone as the second run.
    const ImportedRun& symbol = paragraphs[0].runs[1];
    EXPECT_EQ(symbol.text, QStringLiteral("J"));
    EXPECT_EQ(symbol.format.fontFamily, QStringLiteral("Wingdings"));
}

TEST_F(DocxReaderTest, PageBreaksSplitMarkOrCarryOver)
{
    // Numbering has to be read before the body, because a paragraph's list kind and start are
    // looked up when its properties are applied.
    reader.readNumbering("<w:numbering xmlns:w=\"" + QByteArray(qv::test::kWordNamespace)
        + R"("><w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/>
           <w:lvlText w:val="%1."/></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
           </w:numbering>)");
    // Five source paragraphs become seven. A page break with text on both sides splits its
    // paragraph, one at the front only marks its own paragraph, and one at the end moves on to the
    // next.
    const QList<ImportedParagraph> paragraphs = body(R"(
        <w:p><w:r><w:t>one</w:t><w:br w:type="page"/><w:t>two</w:t></w:r></w:p>
        <w:p><w:r><w:t>three</w:t><w:br w:type="column"/></w:r></w:p>
        <w:p><w:r><w:br w:type="page"/><w:t>four</w:t></w:r></w:p>
        <w:p><w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr></w:pPr>
          <w:r><w:t>item</w:t><w:br w:type="page"/><w:t>more</w:t></w:r></w:p>
        <w:p><w:r><w:t>last</w:t><w:br w:type="page"/></w:r></w:p>)");
    EXPECT_EQ(paragraphTexts(paragraphs),
        QStringList({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four"),
            QStringLiteral("item"), QStringLiteral("more"), QStringLiteral("last")}));
    // Writes the two flags as digits, page break first and column break second, so "10" is a page
    // break alone and "11" is both.
    const auto breaks = [&](int i) {
        return QString::number(paragraphs[i].pageBreakBefore) + QString::number(paragraphs[i].columnBreakBefore);
    };
    // "two" is the second half of a split paragraph and carries the break that split it.
    EXPECT_EQ(breaks(1), QStringLiteral("10"));
    EXPECT_EQ(breaks(3), QStringLiteral("11")) << "the column break carried over, the page break its own";
    // Type 2 is a numbered list. The start of 1 comes from the level, which names no start of its
    // own.
    EXPECT_EQ(paragraphs[4].listType, 2);
    EXPECT_EQ(paragraphs[4].listStart, 1);
    // The split-off half "more" must not take a number of its own, so it has no list type. The
    // continuation flag and the level still tie it to its item.
    EXPECT_EQ(paragraphs[5].listType, 0);
    EXPECT_TRUE(paragraphs[5].listContinuation);
    EXPECT_EQ(paragraphs[5].listLevel, 0);
    EXPECT_EQ(breaks(5), QStringLiteral("10"));
    EXPECT_TRUE(reader.pendingPageBreak) << "a break at the end of the body is left pending, then lost";
}

TEST_F(DocxReaderTest, EmptyParagraphTakesTheDefaultStyle)
{
    // The default style needs both an entry in the map and its id set as the default, since a
    // paragraph without a style of its own is resolved through that id.
    DocxStyle normal;
    normal.id = QStringLiteral("Normal");
    normal.name = QStringLiteral("Normal");
    normal.isParagraph = true;
    reader.styles.insert(normal.id, normal);
    reader.defaultParagraphStyleId = normal.id;
    // Neither paragraph has properties or text that would cause a style to be applied on the way,
    // so it has to happen by the time the paragraph ends. Empty paragraphs are kept, not dropped.
    const QList<ImportedParagraph> paragraphs = body("<w:p/><w:p><w:r/></w:p>");
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_EQ(paragraphs[0].styleName, QStringLiteral("Normal"));
    EXPECT_TRUE(paragraphs[0].runs.isEmpty());
    EXPECT_EQ(paragraphs[1].styleName, QStringLiteral("Normal"));
}

TEST_F(DocxReaderTest, HyperlinkTargetsFromRelationshipsAndAnchors)
{
    // The three values are the relationship's type, its target and whether it is external.
    reader.relationships.insert(QStringLiteral("rId5"), {QString(), QStringLiteral("https://x.org/"), true});
    reader.relationships.insert(QStringLiteral("rId6"), {QString(), QStringLiteral("javascript:alert(1)"), true});
    reader.relationships.insert(QStringLiteral("rId7"), {QString(), QStringLiteral("file:///etc/passwd"), true});
    // Link 1 joins target and anchor with "#". In link 2 the inner id is unknown, so the outer
    // link stays in force. Link 3 has its id in the w namespace instead of the relationships
    // namespace, so it resolves to nothing.
    const QList<ImportedParagraph> paragraphs = body(R"(<w:p xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
        <w:hyperlink r:id="rId5" w:anchor="part"><w:r><w:t>1</w:t></w:r></w:hyperlink>
        <w:hyperlink r:id="rId5"><w:hyperlink r:id="rId404"><w:r><w:t>2</w:t></w:r></w:hyperlink></w:hyperlink>
        <w:hyperlink w:id="rId5"><w:r><w:t>3</w:t></w:r></w:hyperlink>
        <w:hyperlink r:id="rId6"><w:r><w:t>4</w:t></w:r></w:hyperlink>
        <w:hyperlink r:id="rId7"><w:r><w:t>5</w:t></w:r></w:hyperlink>
      </w:p>)");
    ASSERT_EQ(paragraphs.size(), 1);
    // Pairs each run's text with its link, so that a failure shows which of the five links went
    // wrong.
    QStringList links;
    for (const ImportedRun& run : paragraphs[0].runs)
        links.append(run.text + u'=' + run.hyperlink);
    // The body keeps every target; the link rule that every reader ends with drops 4 and 5.
    EXPECT_EQ(links,
        QStringList({QStringLiteral("1=https://x.org/#part"), QStringLiteral("2=https://x.org/"), QStringLiteral("3="),
            QStringLiteral("4=javascript:alert(1)"), QStringLiteral("5=file:///etc/passwd")}));
}

TEST_F(DocxReaderTest, NoteReferencesCopyTheirNotes)
{
    ImportedParagraph noteText;
    // The last value is the note index, and -1 marks a run that refers to no note.
    noteText.runs.append(ImportedRun {QStringLiteral("Note."), {}, {}, {}, -1});
    // Footnotes and endnotes are kept in separate maps, so an id only has meaning together with
    // its kind.
    reader.footnotes.insert(1, {noteText});
    reader.endnotes.insert(2, {noteText});
    const QList<ImportedParagraph> paragraphs = body(R"(<w:p><w:r><w:t>a</w:t><w:footnoteReference w:id="1"/>
        <w:t>a</w:t><w:footnoteReference w:id="1"/><w:endnoteReference w:id="2"/><w:footnoteReference w:id="9"/>
        <w:footnoteReference w:id="x"/></w:r></w:p>)");
    ASSERT_EQ(paragraphs.size(), 1);
    QList<int> references;
    for (const ImportedRun& run : paragraphs[0].runs)
        references.append(run.noteIndex);
    // Text runs show -1 and references count up through text.notes. The unknown id 9 and the
    // non-numeric id "x" leave no run at all, so the sequence ends at 2.
    EXPECT_EQ(references, (QList<int> {-1, 0, -1, 1, 2}));
    // Footnote 1 is referred to twice and copied twice, giving entries 0 and 1. The endnote
    // becomes entry 2.
    ASSERT_EQ(text.notes.size(), 3);
    EXPECT_FALSE(text.notes[1].endnote);
    EXPECT_TRUE(text.notes[2].endnote);
    EXPECT_EQ(text.notes[2].paragraphs, QList<ImportedParagraph> {noteText});

    // While a note is being read, references inside it are ignored, so a note cannot pull in
    // further notes. The count stays at the three from the first call.
    reader.inNote = true;
    EXPECT_TRUE(body(R"(<w:p><w:r><w:footnoteReference w:id="1"/></w:r></w:p>)")[0].runs.isEmpty());
    EXPECT_EQ(text.notes.size(), 3);
}

TEST_F(DocxReaderTest, PicturesWarnOnceAndDeepNestingIsSkipped)
{
    // Ten drawings and one alternate content inside a run must lead to a single warning. The
    // fallback text "x" is not read at this level, so the paragraph stays empty.
    QByteArray drawings;
    for (int i = 0; i < 10; ++i)
        drawings += "<w:r><w:drawing><wp:inline xmlns:wp=\"urn:d\"/></w:drawing></w:r>";
    drawings += R"(<w:r><mc:AlternateContent xmlns:mc="urn:mc"><mc:Fallback><w:t>x</w:t></mc:Fallback></mc:AlternateContent></w:r>)";
    EXPECT_EQ(paragraphText(body("<w:p>" + drawings + "</w:p>")[0]), QString());
    EXPECT_EQ(text.warnings, QStringList {QStringLiteral("Pictures, drawings and text boxes were not imported.")});

    // Block-level alternate content reads its fallback.
    EXPECT_EQ(paragraphTexts(body(R"(<mc:AlternateContent xmlns:mc="urn:mc"><mc:Choice><w:p><w:r><w:t>no</w:t></w:r></w:p>
        </mc:Choice><mc:Fallback><w:p><w:r><w:t>yes</w:t></w:r></w:p></mc:Fallback></mc:AlternateContent>)")),
        QStringList {QStringLiteral("yes")});

    // Wraps one paragraph in the given number of content controls and puts a second paragraph
    // after them, outside the nesting.
    const auto nested = [](int depth) {
        return QByteArray("<w:sdt>").repeated(depth) + "<w:p><w:r><w:t>deep</w:t></w:r></w:p>"
            + QByteArray("</w:sdt>").repeated(depth) + "<w:p><w:r><w:t>after</w:t></w:r></w:p>";
    };
    EXPECT_EQ(paragraphTexts(body(nested(10))), QStringList({QStringLiteral("deep"), QStringLiteral("after")}));
    // At 70 levels the inner paragraph is given up, but the skip ends exactly where the nesting
    // closes, so the paragraph after it is still read.
    EXPECT_EQ(paragraphTexts(body(nested(70))), QStringList {QStringLiteral("after")});
}

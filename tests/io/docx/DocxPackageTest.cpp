// The package level of Word files: part paths, relationships, theme, styles and the styles a
// document hands on.

#include "DocxTestSupport.h"

#include "TestPaths.h"

#include <QFile>

using namespace qv::io;
using qv::test::DocxReaderTest;
using qv::test::kWordNamespace;

namespace {

/// The Word document pandoc writes for the text import fixtures.
QByteArray pandocPackage()
{
    // A fixture that cannot be opened gives an empty array instead of an error. The caller notices
    // it when the archive does not open.
    QFile file(qv::test::sourcePath(QStringLiteral("tests/io/textimport/fixtures/pandoc-sample.docx")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts style elements inside a root that binds the w prefix, so that the fragments in the tests
// need no namespace of their own.
QByteArray stylesPart(const QByteArray& content)
{
    return "<w:styles xmlns:w=\"" + QByteArray(kWordNamespace) + "\">" + content + "</w:styles>";
}

} // namespace

TEST(DocxPackagePaths, RelationshipPartsAndTargets)
{
    EXPECT_EQ(DocxPackageReader::relationshipsPathFor(QStringLiteral("word/document.xml")),
        QStringLiteral("word/_rels/document.xml.rels"));
    // A part at the top of the package has no folder, and the result must not start with a slash.
    EXPECT_EQ(DocxPackageReader::relationshipsPathFor(QStringLiteral("document.xml")),
        QStringLiteral("_rels/document.xml.rels"));
    EXPECT_EQ(DocxPackageReader::relationshipsPathFor(QStringLiteral("a/b/c.xml")), QStringLiteral("a/b/_rels/c.xml.rels"));

    // The base is the folder of the part that holds the relationship, not the part itself. A
    // leading slash ignores the base, "." and empty segments vanish, and ".." removes one folder
    // but stops at the root: "../../../x.xml" from "word" climbs further than there are folders
    // and ends as "x.xml".
    const struct
    {
        const char* base;
        const char* target;
        const char* path;
    } cases[] = {
        {"", "word/document.xml", "word/document.xml"},
        {"", "/word/document.xml", "word/document.xml"},
        {"word", "styles.xml", "word/styles.xml"},
        {"word", "./theme//theme1.xml", "word/theme/theme1.xml"},
        {"word", "/custom/doc.xml", "custom/doc.xml"},
        {"word", "../media/a.png", "media/a.png"},
        {"word", "../../../x.xml", "x.xml"},
        {"a/b", "../c.xml", "a/c.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocxPackageReader::resolvePartPath(QString::fromLatin1(c.base), QString::fromLatin1(c.target)),
            QString::fromLatin1(c.path))
            << c.base << " + " << c.target;
}

TEST(DocxPackagePaths, RelationshipsOfARealPackage)
{
    const ZipArchive package(pandocPackage());
    ASSERT_TRUE(package.isOpen);
    const auto root = DocxPackageReader::readRelationships(package, QStringLiteral("_rels/.rels"));
    // Ends the test here when the entry is missing, before its fields are checked.
    ASSERT_TRUE(root.contains(QStringLiteral("rId1")));
    // Only the end of the type is compared, since the type is a long URI whose last segment tells
    // the kind of relationship.
    EXPECT_TRUE(root[QStringLiteral("rId1")].type.endsWith(QLatin1String("/officeDocument")));
    EXPECT_EQ(root[QStringLiteral("rId1")].target, QStringLiteral("word/document.xml"));
    EXPECT_FALSE(root[QStringLiteral("rId1")].external);

    const auto main = DocxPackageReader::readRelationships(package, QStringLiteral("word/_rels/document.xml.rels"));
    // An external target is an address and not a part path, so it is kept exactly as written.
    EXPECT_EQ(main[QStringLiteral("rId20")].target, QStringLiteral("https://example.com/a"));
    EXPECT_TRUE(main[QStringLiteral("rId20")].external);
    // A part without relationships is normal in a package, so a missing member gives an empty
    // result and no failure.
    EXPECT_TRUE(DocxPackageReader::readRelationships(package, QStringLiteral("word/_rels/missing.rels")).isEmpty());
}

TEST_F(DocxReaderTest, ThemeFontsAndColourScheme)
{
    // The system colour is taken from its lastClr value and the lumMod inside accent1 is not
    // applied. Accent2 has only five digits and accent3 contains a G, so both are left out. Fonts
    // count only as the latin typeface inside majorFont or minorFont, which rules out "Yu",
    // "Arial" and "Outside".
    reader.readTheme(R"(<a:theme xmlns:a="urn:drawing"><a:themeElements><a:clrScheme name="x">
        <a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1>
        <a:accent1><a:srgbClr val="4F81BD"><a:lumMod val="75000"/></a:srgbClr></a:accent1>
        <a:accent2><a:srgbClr val="C0504"/></a:accent2>
        <a:accent3><a:srgbClr val="GG504D"/></a:accent3>
        <a:hlink><a:srgbClr val="0000ff"/></a:hlink>
      </a:clrScheme><a:fontScheme><a:majorFont><a:latin typeface="Calibri Light"/><a:ea typeface="Yu"/></a:majorFont>
      <a:minorFont><a:cs typeface="Arial"/><a:latin typeface="Calibri"/></a:minorFont></a:fontScheme>
      <a:latin typeface="Outside"/></a:themeElements></a:theme>)");
    EXPECT_EQ(reader.majorFont, QStringLiteral("Calibri Light"));
    EXPECT_EQ(reader.minorFont, QStringLiteral("Calibri"));
    // The whole map is compared, which also proves that the two malformed accents left no entry.
    EXPECT_EQ(reader.themeColors,
        (QHash<QString, quint32> {{QStringLiteral("dk1"), 0x000000}, {QStringLiteral("accent1"), 0x4F81BD},
            {QStringLiteral("hlink"), 0x0000FF}}));
}

TEST_F(DocxReaderTest, StylesAndDocumentDefaults)
{
    // Stands in for a theme read earlier. The styles part names its default font only as
    // minorHAnsi, which is resolved while the styles are read.
    reader.minorFont = QStringLiteral("Cambria");
    reader.readStyles(stylesPart(R"(
      <w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme="minorHAnsi"/><w:sz w:val="22"/></w:rPr></w:rPrDefault>
        <w:pPrDefault><w:pPr><w:spacing w:after="160"/></w:pPr></w:pPrDefault></w:docDefaults>
      <w:style w:type="paragraph" w:default="TRUE" w:styleId="Shout"><w:name w:val="Shout"/></w:style>
      <w:style w:type="paragraph" w:default="true" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
      <w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>
        <w:next w:val="Normal"/><w:pPr><w:keepNext/><w:numPr><w:numId w:val="3"/></w:numPr></w:pPr>
        <w:rPr><w:b/></w:rPr><w:unknown><w:name w:val="Wrong"/></w:unknown></w:style>
      <w:style w:type="character" w:styleId="Strong"><w:rPr><w:b/></w:rPr></w:style>
      <w:style w:type="table" w:styleId="Grid"><w:name w:val="Table Grid"/></w:style>
      <w:style w:type="paragraph"><w:name w:val="No id"/></w:style>
      <w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="Ignored twin"/></w:style>
    )"));
    EXPECT_EQ(reader.defaultRunProps.fontFamily, QStringLiteral("Cambria"));
    // Word stores the size in half-points, so 22 becomes 11 points.
    EXPECT_EQ(reader.defaultRunProps.size, 11);
    // Spacing is stored in twentieths of a point: 160 / 20 = 8.
    EXPECT_EQ(reader.defaultParaProps.format.spaceAfter, 8);
    // "TRUE" in capitals does not count as true, so Shout is passed over and Normal becomes the
    // default.
    EXPECT_EQ(reader.defaultParagraphStyleId, QStringLiteral("Normal"));
    // The five are Shout, Normal, Heading1, Strong and Grid. The style without an id is skipped,
    // and the second Heading1 shares the key of the first. The table style counts too, although it
    // is neither a paragraph nor a character style.
    EXPECT_EQ(reader.styles.size(), 5);
    // A later style of the same id replaces the earlier one.
    EXPECT_EQ(reader.styles[QStringLiteral("Heading1")].name, QStringLiteral("Ignored twin"));

    // Reading another part adds to the styles already there and replaces those of the same id, so
    // Heading1 is complete again while Strong from the first read remains.
    reader.readStyles(stylesPart(R"(<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/>
        <w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:pPr><w:numPr><w:numId w:val="3"/></w:numPr></w:pPr>
        <w:rPr><w:b/></w:rPr></w:style>)"));
    const DocxStyle& heading = reader.styles[QStringLiteral("Heading1")];
    // The built-in name is stored in lower case in the file and is brought to the spelling
    // "Heading 1".
    EXPECT_EQ(heading.name, QStringLiteral("Heading 1"));
    EXPECT_EQ(heading.basedOn, QStringLiteral("Normal"));
    EXPECT_EQ(heading.next, QStringLiteral("Normal"));
    EXPECT_TRUE(heading.isParagraph);
    EXPECT_EQ(heading.paraProps.numId, 3);
    EXPECT_EQ(heading.runProps.bold, true);
    // Strong has no name element, so its id takes that place.
    EXPECT_EQ(reader.styles[QStringLiteral("Strong")].name, QStringLiteral("Strong"));
    EXPECT_TRUE(reader.styles[QStringLiteral("Strong")].isCharacter);
    EXPECT_EQ(reader.xml, nullptr);
}

TEST_F(DocxReaderTest, StylesOfARealPackageAfterItsTheme)
{
    const ZipArchive real(pandocPackage());
    // The theme goes first, because the styles refer to its fonts and the reference is resolved
    // while the styles are read. In the other order the default font could not come out as
    // Cambria.
    reader.readTheme(real.read(QStringLiteral("word/theme/theme1.xml")));
    reader.readStyles(real.read(QStringLiteral("word/styles.xml")));
    EXPECT_EQ(reader.styles.size(), 68);
    EXPECT_EQ(reader.defaultParagraphStyleId, QStringLiteral("Normal"));
    EXPECT_EQ(reader.defaultRunProps.fontFamily, QStringLiteral("Cambria"));
    // Size and spacing are already in points here, converted from the units of the file.
    EXPECT_EQ(reader.defaultRunProps.size, 12);
    EXPECT_EQ(reader.defaultRunProps.language, QStringLiteral("en-US"));
    EXPECT_EQ(reader.defaultParaProps.format.spaceAfter, 10);
    EXPECT_EQ(reader.styles[QStringLiteral("FirstParagraph")].basedOn, QStringLiteral("BodyText"));
    EXPECT_EQ(reader.themeColors.value(QStringLiteral("accent1")), 0x4F81BDu);
}

TEST_F(DocxReaderTest, EmittedStylesBringTheirRelationsSortedById)
{
    // Used reaches Root through three parents and After through its next style, and nothing refers
    // to Unused. Plain sets no format, which matters for Emphasis below.
    reader.readStyles(stylesPart(R"(
      <w:style w:type="paragraph" w:styleId="Root"><w:name w:val="Root"/></w:style>
      <w:style w:type="paragraph" w:styleId="Mid"><w:basedOn w:val="Root"/></w:style>
      <w:style w:type="paragraph" w:styleId="Base"><w:basedOn w:val="Mid"/></w:style>
      <w:style w:type="paragraph" w:styleId="Used"><w:basedOn w:val="Base"/><w:next w:val="After"/></w:style>
      <w:style w:type="paragraph" w:styleId="After"/>
      <w:style w:type="paragraph" w:styleId="Unused"/>
      <w:style w:type="character" w:styleId="Plain"/>
      <w:style w:type="character" w:styleId="Emphasis"><w:basedOn w:val="Plain"/><w:next w:val="Root"/>
        <w:rPr><w:i/></w:rPr></w:style>
    )"));
    // Filled by hand here; reading a body would record the styles its paragraphs and runs use.
    reader.usedParagraphStyles = {QStringLiteral("Used")};
    reader.usedCharacterStyles = {QStringLiteral("Emphasis")};
    // Each call appends one kind, paragraph styles first and then character styles. The ids are
    // sorted within each call, not over the whole list.
    reader.emitStyles(false);
    reader.emitStyles(true);
    QStringList names;
    for (const ImportedStyle& style : text.styles)
        names.append(style.name + (style.kind == 1 ? QStringLiteral("/c") : QString()));
    // Base, Mid, Root and After come along although no paragraph uses them, so that each name a
    // style refers to is present. Plain is missing because a character parent that sets nothing is
    // not treated as a parent.
    EXPECT_EQ(names,
        QStringList({QStringLiteral("After"), QStringLiteral("Base"), QStringLiteral("Mid"), QStringLiteral("Root"),
            QStringLiteral("Used"), QStringLiteral("Emphasis/c")}));
    // Index 4 is Used, the last of the paragraph styles.
    EXPECT_EQ(text.styles[4].nextStyle, QStringLiteral("After"));
    EXPECT_EQ(text.styles[4].basedOn, QStringLiteral("Base"));
}

namespace {

using qv::test::relationshipsPart;
using qv::test::storedZip;
using qv::test::wordPart;

// Builds a complete main part around the given blocks, ready to be stored in a package.
QByteArray document(const QByteArray& blocks)
{
    return wordPart("document", "<w:body>" + blocks + "</w:body>");
}

// The text goes into the XML unescaped, so it must not contain characters such as "&" or "<".
QByteArray paragraphOf(const char* text)
{
    return "<w:p><w:r><w:t>" + QByteArray(text) + "</w:t></w:r></w:p>";
}

} // namespace

TEST(DocxPackageRead, MainPartFoundThroughTheRootRelationships)
{
    // The first package holds both a custom and a usual main part, so the text tells which one was
    // read: the relationship wins over the usual path. With an external target or no relationships
    // the reader falls back to word/document.xml, and that name is matched without regard to case.
    const struct
    {
        const char* name;
        QByteArray package;
        const char* text;
    } cases[] = {
        {"relationship from the root", storedZip({{"_rels/.rels", relationshipsPart({{"rId1", "officeDocument", "/custom/main.xml"}})},
             {"custom/main.xml", document(paragraphOf("custom"))}, {"word/document.xml", document(paragraphOf("usual"))}}),
            "custom"},
        {"external relationship ignored",
            storedZip({{"_rels/.rels", relationshipsPart({{"rId1", "officeDocument", "https://x.org/main.xml"}})},
                {"word/document.xml", document(paragraphOf("usual"))}}),
            "usual"},
        {"no root relationships, name in another case", storedZip({{"Word/Document.xml", document(paragraphOf("cased"))}}),
            "cased"},
    };
    for (const auto& c : cases) {
        const ImportedText text = readDocx(c.package);
        // Without a successful import there are no paragraphs to look at, so the test ends here
        // and shows the reader's own error.
        ASSERT_TRUE(text.ok) << c.name << ": " << text.error.toStdString();
        EXPECT_EQ(text.formatName, QStringLiteral("DOCX"));
        ASSERT_EQ(text.paragraphs.size(), 1) << c.name;
        EXPECT_EQ(text.paragraphs[0].runs[0].text, QString::fromLatin1(c.text)) << c.name;
        // Neither the fallback nor the unusual spelling of the path is reported to the user.
        EXPECT_TRUE(text.warnings.isEmpty()) << c.name;
    }
}

TEST(DocxPackageRead, OnlySupportedLinksLeaveTheReader)
{
    const QByteArray links = wordPart("document", R"(<w:body><w:p>
        <w:hyperlink r:id="rId5"><w:r><w:t>web</w:t></w:r></w:hyperlink>
        <w:hyperlink r:id="rId7"><w:r><w:t>local</w:t></w:r></w:hyperlink></w:p></w:body>)");
    // The package has no root relationships, so the main part is found by its usual name and the
    // link targets come from the relationships part beside it.
    const ImportedText text = readDocx(storedZip({{"word/document.xml", links},
        {"word/_rels/document.xml.rels",
            relationshipsPart({{"rId5", "hyperlink", "https://x.org/"}, {"rId7", "hyperlink", "file:///etc/passwd"}})}}));
    ASSERT_TRUE(text.ok) << text.error.toStdString();
    ASSERT_EQ(text.paragraphs.size(), 1);
    const QList<ImportedRun>& runs = text.paragraphs[0].runs;
    // Dropping a link removes only its target. The run and its text stay, and the loss is reported
    // as a warning.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].hyperlink, QStringLiteral("https://x.org/"));
    EXPECT_EQ(runs[1].text, QStringLiteral("local"));
    EXPECT_EQ(runs[1].hyperlink, QString());
    EXPECT_EQ(text.warnings, QStringList {unsupportedLinkWarning()});
}

TEST(DocxPackageRead, FailuresAndDamage)
{
    const QByteArray twoParagraphs = document(paragraphOf("one") + paragraphOf("two"));
    // The second paragraph opens with 15 characters of tags before "two". Cutting 12 characters
    // ahead of the word leaves just "<w:" of them, so the XML breaks off right after the first
    // paragraph has closed.
    const QByteArray brokenAfter = twoParagraphs.left(twoParagraphs.indexOf("two") - 12);
    // The closing tag does not match the open table, so parsing fails before any paragraph is
    // complete.
    const QByteArray brokenBefore = wordPart("document", "<w:body><w:tbl></w:p>");
    // Errors that end in "(" are followed by details that are not pinned down here. The first
    // input begins with the zip signature but holds no archive. The last two are well-formed XML:
    // one has its paragraph outside a body, the other has the wrong root element.
    const struct
    {
        const char* name;
        QByteArray package;
        const char* error;
    } cases[] = {
        {"not a zip", "PK\x03\x04 nothing", "Not a Word document ("},
        {"no document part", storedZip({{"word/other.xml", twoParagraphs}}),
            "Not a Word document: the file has no document part"},
        {"damaged before the first paragraph", storedZip({{"word/document.xml", brokenBefore}}),
            "The Word document is damaged ("},
        {"no body", storedZip({{"word/document.xml", wordPart("document", paragraphOf("loose"))}}),
            "Not a Word document: no text body was found"},
        {"not a document", storedZip({{"word/document.xml", wordPart("settings", "<w:body/>")}}),
            "Not a Word document: no text body was found"},
    };
    for (const auto& c : cases) {
        const ImportedText text = readDocx(c.package);
        EXPECT_FALSE(text.ok) << c.name;
        // Compares only the beginning, because the text in the brackets may vary.
        EXPECT_TRUE(text.error.startsWith(QString::fromLatin1(c.error))) << c.name << ": " << text.error.toStdString();
    }

    // Damage after at least one complete paragraph is not a failure: the import succeeds with what
    // was read so far and adds a warning.
    const ImportedText damaged = readDocx(storedZip({{"word/document.xml", brokenAfter}}));
    ASSERT_TRUE(damaged.ok) << damaged.error.toStdString();
    EXPECT_EQ(damaged.paragraphs.size(), 1);
    EXPECT_EQ(damaged.warnings,
        QStringList {QStringLiteral("The Word document is damaged; the text after the damage was not imported.")});
}

TEST(DocxPackageRead, NotesStylesAndPartsReadOnce)
{
    // Note -1 is the separator line and not a real note. Note 1 starts with its own mark and a
    // blank, and note 2 starts with a tab and has the explicit type "normal"; neither lead-in
    // belongs to the text of the note.
    const QByteArray notes = wordPart("footnotes", R"(
        <w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>
        <w:footnote w:id="1"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space="preserve"> </w:t></w:r>
          <w:r><w:t>Note text.</w:t></w:r><w:r><w:br w:type="page"/></w:r></w:p></w:footnote>
        <w:footnote w:id="2" w:type="normal"><w:p><w:r><w:t>	Second.</w:t></w:r></w:p></w:footnote>)");
    // Had this part been read as numbering, list 1 would make the first paragraph a numbered item.
    const QByteArray numbering = wordPart("numbering", R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0">
        <w:numFmt w:val="decimal"/></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)");
    const QByteArray styles = wordPart("styles", R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal">
        <w:name w:val="Normal"/></w:style><w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/>
        <w:basedOn w:val="Normal"/></w:style><w:style w:type="paragraph" w:styleId="Unused"/>)");
    // The first paragraph asks for list 1 and refers to a real note and to the separator. The
    // second names no style and refers to note 2.
    const QByteArray body = document(R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/><w:numPr><w:numId w:val="1"/></w:numPr>
        </w:pPr><w:r><w:t>Title</w:t><w:footnoteReference w:id="1"/><w:footnoteReference w:id="-1"/></w:r></w:p>
        <w:p><w:r><w:t>Body</w:t><w:footnoteReference w:id="2"/></w:r></w:p>)");
    // The theme's relationship names the numbering part: that member is read once, as the theme.
    const QByteArray package = storedZip({{"word/_rels/document.xml.rels",
                                               relationshipsPart({{"rId1", "theme", "numbering.xml"},
                                                   {"rId2", "numbering", "numbering.xml"}, {"rId3", "styles", "styles.xml"}})},
        {"word/document.xml", body}, {"word/footnotes.xml", notes}, {"word/styles.xml", styles},
        {"word/numbering.xml", numbering}});

    const ImportedText text = readDocx(package);
    ASSERT_TRUE(text.ok) << text.error.toStdString();
    ASSERT_EQ(text.paragraphs.size(), 2);
    EXPECT_EQ(text.paragraphs[0].styleName, QStringLiteral("Heading 1"));
    EXPECT_EQ(text.paragraphs[0].listType, 0) << "the numbering member was taken by the theme";
    EXPECT_FALSE(text.paragraphs[1].pageBreakBefore) << "a break inside a note never reaches the body";
    // The reference to the separator creates no note, which leaves notes 1 and 2. The
    // relationships do not mention the footnotes part, so it is found under its usual name.
    ASSERT_EQ(text.notes.size(), 2);
    ASSERT_EQ(text.notes[0].paragraphs.size(), 1);
    // The note mark, the blank and the page break leave no runs behind, so only the text remains.
    EXPECT_EQ(text.notes[0].paragraphs[0].runs.size(), 1);
    EXPECT_EQ(text.notes[0].paragraphs[0].runs[0].text, QStringLiteral("Note text."));
    // The leading tab has been removed.
    EXPECT_EQ(text.notes[1].paragraphs[0].runs[0].text, QStringLiteral("Second."));
    QStringList names;
    for (const ImportedStyle& style : text.styles)
        names.append(style.name);
    // Normal is there as the default of the second paragraph and as the parent of Heading 1.
    // Unused is not handed on.
    EXPECT_EQ(names, QStringList({QStringLiteral("Heading 1"), QStringLiteral("Normal")}));
}

// Numbering definitions of Word documents: levels, overrides, list kinds, list formats, and the
// running numbers and styles paragraphs take from them.

#include "DocxTestSupport.h"

using namespace qv::io;
using qv::test::DocxReaderTest;
using qv::test::kWordNamespace;

namespace {

// Loads one numbering part and checks what the reader makes of it, first level by level and then
// through paragraphs and styles. The definitions include out-of-range levels and starts,
// overrides, and a list without a definition, so that the tests can address each case by its
// numId. List numbers run on inside the reader, so the order in which paragraphs are applied
// affects the result. Styles are added by hand and then changed in place in the reader's map, and
// their chains are resolved afresh on each request.
const QByteArray kNumberingPart = R"xml(
  <w:abstractNum w:abstractNumId="1">
    <w:lvl w:ilvl="0"><w:start w:val="0"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl>
    <w:lvl w:ilvl="1"><w:start w:val="2000000"/><w:numFmt w:val="lowerLetter"/><w:lvlText w:val="%1.%2."/>
      <w:suff w:val="nothing"/><w:pPr><w:ind w:left="720"/></w:pPr></w:lvl>
    <w:lvl w:ilvl="12"><w:start w:val="-5"/><w:numFmt w:val="upperRoman"/><w:lvlText w:val="(%9)"/>
      <w:lvlJc w:val="right"/><w:suff w:val="space"/></w:lvl>
  </w:abstractNum>
  <w:abstractNum w:abstractNumId="2">
    <w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/><w:lvlText w:val="&#xF0B7;"/><w:lvlJc w:val="center"/>
      <w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol"/></w:rPr></w:lvl>
    <w:lvl w:ilvl="1"><w:numFmt w:val="none"/><w:lvlText w:val=""/></w:lvl>
    <w:lvl w:ilvl="2"><w:numFmt w:val="ordinalText"/><w:lvlText w:val="Step %3"/></w:lvl>
  </w:abstractNum>
  <w:abstractNum w:abstractNumId="3"><w:lvl w:ilvl="-3"><w:numFmt w:val="decimalZero"/></w:lvl></w:abstractNum>
  <w:num w:numId="1"><w:abstractNumId w:val="1"/></w:num>
  <w:num w:numId="2"><w:abstractNumId w:val="2"/></w:num>
  <w:num w:numId="3"><w:abstractNumId w:val="1"/>
    <w:lvlOverride w:ilvl="1"><w:startOverride w:val="5"/></w:lvlOverride>
    <w:lvlOverride w:ilvl="0"><w:lvl w:ilvl="0"><w:lvlText w:val="[%1]"/></w:lvl></w:lvlOverride></w:num>
  <w:num w:numId="4"><w:abstractNumId w:val="1"/>
    <w:lvlOverride w:ilvl="0"><w:lvl w:ilvl="0"><w:numFmt w:val="upperLetter"/><w:lvlText w:val="%1)"/></w:lvl>
    </w:lvlOverride></w:num>
  <w:num w:numId="5"/>
  <w:num w:numId="6"><w:abstractNumId w:val="3"/></w:num>
)xml";

// Gives every test a reader that already knows the numbering part, plus helpers to build expected
// formats, apply paragraph properties and add styles.
class DocxNumberingTest : public DocxReaderTest
{
protected:
    void SetUp() override
    {
        // The constant holds only the inner elements. The root added here binds the w prefix,
        // without which the part would not be well-formed for a namespace-aware parser.
        reader.readNumbering("<w:numbering xmlns:w=\"" + QByteArray(kWordNamespace) + "\">" + kNumberingPart
            + "</w:numbering>");
    }

    // Prefix and suffix are the level text before and after the level's own number. The tab
    // default matches a level without w:suff, while "nothing" needs an empty string and "space" a
    // blank.
    ImportedListFormat numbered(int style, const char* prefix, const char* suffix, const char* after = "\t")
    {
        ImportedListFormat format;
        format.numberStyle = style;
        format.prefix = QString::fromUtf8(prefix);
        format.suffix = QString::fromUtf8(suffix);
        format.textAfter = QString::fromUtf8(after);
        return format;
    }

    /// A paragraph as the body reader would apply it.
    ImportedParagraph paragraph(const QString& styleId, int numId = -1, int ilvl = -1)
    {
        DocxParaProps props;
        props.styleId = styleId;
        // The defaults of -1 mean that the paragraph says nothing about a list, so its style
        // decides. Zero is different: it switches the list off.
        props.numId = numId;
        props.ilvl = ilvl;
        ParagraphBuilder builder;
        // Applying the properties also moves the reader's running numbers on, so each call of this
        // helper counts as one more paragraph of the document.
        reader.applyParagraphProps(builder, props);
        EXPECT_TRUE(builder.propsApplied);
        return builder.paragraph;
    }

    // Adds a style that is either a character or a paragraph style, not both. Calling it again
    // with the same id replaces the style along with the properties set on it since.
    void addStyle(const char* id, const char* name, const char* basedOn, bool character = false)
    {
        DocxStyle style;
        style.id = QString::fromLatin1(id);
        style.name = QString::fromLatin1(name);
        style.basedOn = QString::fromLatin1(basedOn);
        style.isCharacter = character;
        style.isParagraph = !character;
        reader.styles.insert(style.id, style);
    }
};

} // namespace

TEST_F(DocxNumberingTest, LevelsClampedAndOverridden)
{
    EXPECT_EQ(reader.levelFor(1, 0)->start, 0);
    // A start of 2,000,000 is cut to the upper bound of 1,000,000.
    EXPECT_EQ(reader.levelFor(1, 1)->start, 1000000);
    // Level 12 is stored as level 8, the last of the nine levels, and its start of -5 is raised to
    // 0.
    EXPECT_EQ(reader.levelFor(1, 8)->start, 0);
    EXPECT_EQ(reader.levelFor(1, 8)->numFmt, QStringLiteral("upperRoman"));
    // Level -3 is stored as level 0. It names no start and so gets 1.
    EXPECT_EQ(reader.levelFor(6, 0)->numFmt, QStringLiteral("decimalZero"));
    EXPECT_EQ(reader.levelFor(6, 0)->start, 1);
    EXPECT_EQ(reader.levelFor(2, 0)->font, QStringLiteral("Symbol"));
    // An override level without a format leaves the definition's level; one with a format replaces it.
    EXPECT_EQ(reader.levelFor(3, 0)->lvlText, QStringLiteral("%1."));
    EXPECT_EQ(reader.levelFor(4, 0)->numFmt, QStringLiteral("upperLetter"));
    // A start override is kept apart from the levels, by numId and then by level, so that numId 1,
    // which shares the same definition, keeps its own start.
    EXPECT_EQ(reader.startOverrides.value(3), (QHash<int, int> {{1, 5}}));
    // None of the three has a level: list 5 names no definition, and lists 0 and 99 do not exist
    // in the part.
    EXPECT_FALSE(reader.levelFor(5, 0));
    EXPECT_FALSE(reader.levelFor(0, 0));
    EXPECT_FALSE(reader.levelFor(99, 0));
}

TEST_F(DocxNumberingTest, KindsAndFormatsOfLevels)
{
    ImportedListFormat bullet = numbered(0, "", "");
    // The file stores the bullet as F0B7 in the private range for symbol fonts; without the F000
    // offset it is B7. The font has to travel with it, since the character only shows the right
    // shape there.
    bullet.bulletChar = QString(QChar(0x00B7));
    bullet.bulletFont = QStringLiteral("Symbol");
    // Alignment 1 stands for a centred marker and 2, as used below, for a right-aligned one.
    bullet.markerAlignment = 1;
    // Level text "(%9)" splits around the placeholder of level 8 into "(" and ")", and the blank
    // comes from w:suff "space".
    ImportedListFormat roman = numbered(5, "(", ")", " ");
    roman.markerAlignment = 2;
    // Kind 0 is no list, 1 a bullet and 2 a number. Only the text next to the level's own number
    // counts, so "%1.%2." at level 1 gives an empty prefix and the suffix ".". The format
    // "ordinalText" falls back to style 0 but keeps its "Step " prefix. A list that exists without
    // the wanted level, as in 1/5 and 5/0, still counts as numbered but has no format.
    const struct
    {
        int numId;
        int ilvl;
        int kind;
        std::optional<ImportedListFormat> format;
    } cases[] = {
        {1, 0, 2, numbered(0, "", ".")},
        {1, 1, 2, numbered(2, "", ".", "")},
        {1, 8, 2, roman},
        {2, 0, 1, bullet},
        {2, 1, 0, numbered(0, "", "")},
        {2, 2, 2, numbered(0, "Step ", "")},
        {4, 0, 2, numbered(3, "", ")")},
        {1, 5, 2, std::nullopt},
        {5, 0, 2, std::nullopt},
        {0, 0, 0, std::nullopt},
        {99, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reader.listKind(c.numId, c.ilvl), c.kind) << c.numId << "/" << c.ilvl;
        EXPECT_EQ(reader.listFormat(c.numId, c.ilvl), c.format) << c.numId << "/" << c.ilvl;
    }
}

TEST_F(DocxNumberingTest, NumberingRestartsWhereALevelStartsAgain)
{
    // numId 1 starts level 0 at 0 (imported as 1) and level 1 at 1,000,000; numId 3 overrides level 1 with 5.
    const struct
    {
        // The rows form one running document and depend on their order. A restart of 0 means that
        // the paragraph carries on from the one before. The second 1,000,000 appears because a
        // level 0 item came in between, which makes level 1 start again. The last row is a bullet
        // and has no start.
        int numId;
        int ilvl;
        int restart;
    } items[] = {
        {1, 0, 1}, {1, 0, 0}, {1, 1, 1000000}, {1, 1, 0}, {1, 0, 0}, {1, 1, 1000000}, {3, 1, 5}, {3, 1, 0}, {2, 0, 0},
    };
    for (const auto& item : items) {
        const ImportedParagraph p = paragraph(QString(), item.numId, item.ilvl);
        EXPECT_EQ(p.listStart, item.restart) << item.numId << "/" << item.ilvl;
        EXPECT_EQ(p.listLevel, item.ilvl);
        EXPECT_NE(p.listType, 0);
        EXPECT_TRUE(p.listFormat);
    }
}

TEST_F(DocxNumberingTest, ParagraphsTakeStyleNamesAndListsFromTheirStyles)
{
    addStyle("Normal", "Normal", "");
    addStyle("ListBase", "List Base", "Normal");
    addStyle("ListBullet", "List Bullet", "ListBase");
    // The list id sits on the parent and the level on the child, so the item is only found if both
    // are gathered along the chain. Together they give list 2, level 0, which is a bullet.
    reader.styles["ListBase"].paraProps.numId = 2;
    reader.styles["ListBullet"].paraProps.ilvl = 0;
    reader.styles["ListBullet"].paraProps.format.leftIndent = 36;
    reader.defaultParagraphStyleId = QStringLiteral("Normal");

    const ImportedParagraph item = paragraph(QStringLiteral("ListBullet"));
    // The paragraph carries the style's display name, not the id it was looked up by.
    EXPECT_EQ(item.styleName, QStringLiteral("List Bullet"));
    EXPECT_EQ(item.listType, 1);
    EXPECT_EQ(item.format, ImportedParaFormat {}) << "the style's format stays with the style";
    // numId 0 switches the style's list off for this paragraph.
    EXPECT_EQ(paragraph(QStringLiteral("ListBullet"), 0).listType, 0);

    EXPECT_EQ(paragraph(QString()).styleName, QStringLiteral("Normal"));
    // No style has this id, so the id itself serves as the name, with the built-in heading
    // spelling put into its usual case.
    EXPECT_EQ(paragraph(QStringLiteral("heading 2")).styleName, QStringLiteral("Heading 2"));
    // Only styles that were found are recorded, so "heading 2" is absent. ListBase is absent as
    // well, because parents are not recorded when a paragraph uses their child.
    EXPECT_EQ(reader.usedParagraphStyles, (QSet<QString> {QStringLiteral("ListBullet"), QStringLiteral("Normal")}));

    // A style chain that loops is followed once round.
    addStyle("A", "A", "B");
    addStyle("B", "B", "A");
    EXPECT_EQ(paragraph(QStringLiteral("A")).listType, 0);
}

TEST_F(DocxNumberingTest, ImportedStylesResolveTheirChains)
{
    // Size, font and bold are set at three different places, the document defaults, Normal and
    // Heading1, so the result shows whether all three were laid over each other.
    reader.defaultRunProps.size = 11;
    reader.defaultParaProps.format.spaceAfter = 8;
    addStyle("Normal", "Normal", "");
    addStyle("Heading1", "Heading 1", "Normal");
    reader.styles["Normal"].runProps.fontFamily = QStringLiteral("Calibri");
    reader.styles["Heading1"].runProps.bold = true;
    reader.styles["Heading1"].next = QStringLiteral("Normal");
    reader.styles["Heading1"].paraProps.numId = 1;
    reader.styles["Heading1"].paraProps.ilvl = 1;

    // The second argument chooses between a paragraph style (false, kind 0) and a character style
    // (true, kind 1).
    const ImportedStyle heading = reader.importedStyle(QStringLiteral("Heading1"), false);
    EXPECT_EQ(heading.name, QStringLiteral("Heading 1"));
    EXPECT_EQ(heading.kind, 0);
    EXPECT_EQ(heading.basedOn, QStringLiteral("Normal"));
    EXPECT_EQ(heading.nextStyle, QStringLiteral("Normal"));
    EXPECT_EQ(heading.charFormat.size, 11);
    EXPECT_EQ(heading.charFormat.fontFamily, QStringLiteral("Calibri"));
    EXPECT_EQ(heading.charFormat.bold, true);
    EXPECT_EQ(heading.paraFormat.spaceAfter, 8);
    EXPECT_TRUE(heading.hasOwnFormats);
    // The own format holds just what Heading1 sets itself, which is bold. The size and font above
    // belong only to the resolved format.
    EXPECT_EQ(heading.ownCharFormat, reader.styles["Heading1"].runProps);
    // List 1, level 1 uses lower-case letters, which counts as numbered.
    EXPECT_EQ(heading.listType, 2);
    EXPECT_EQ(heading.listLevel, 1);
    EXPECT_TRUE(heading.listFormat);

    // The root style lays its own formats over the document defaults.
    const ImportedStyle normal = reader.importedStyle(QStringLiteral("Normal"), false);
    EXPECT_TRUE(normal.basedOn.isEmpty());
    EXPECT_EQ(normal.ownCharFormat.size, 11);
    EXPECT_EQ(normal.ownCharFormat.fontFamily, QStringLiteral("Calibri"));
    EXPECT_EQ(normal.ownParaFormat.spaceAfter, 8);

    // A character parent that sets nothing is no parent; one that sets something is.
    addStyle("Empty", "Empty", "", true);
    addStyle("Strong", "Strong", "Empty", true);
    reader.styles["Strong"].runProps.bold = true;
    const ImportedStyle strong = reader.importedStyle(QStringLiteral("Strong"), true);
    EXPECT_EQ(strong.kind, 1);
    EXPECT_TRUE(strong.basedOn.isEmpty());
    EXPECT_EQ(strong.charFormat, reader.styles["Strong"].runProps) << "no document defaults in a character style";
    // The parent now sets something. The next call sees the change because the chain is resolved
    // again each time.
    reader.styles["Empty"].runProps.italic = true;
    EXPECT_EQ(reader.importedStyle(QStringLiteral("Strong"), true).basedOn, QStringLiteral("Empty"));
}

TEST_F(DocxNumberingTest, StyleChainsEndAtALoopOrAfterThirtyTwoStyles)
{
    addStyle("A", "A", "B");
    addStyle("B", "B", "A");
    reader.styles["B"].runProps.italic = true;
    // The loop ends the walk but does not cut the link: A still names B as its parent and inherits
    // B's italic.
    const ImportedStyle looped = reader.importedStyle(QStringLiteral("A"), false);
    EXPECT_EQ(looped.basedOn, QStringLiteral("B"));
    EXPECT_EQ(looped.charFormat.italic, true);

    // s0 is the root of 40; s0 to s7 lie beyond the nearest 32 and are not seen from s39.
    for (int i = 0; i < 40; ++i) {
        // Each style is based on the one numbered just below it, so s39 has 39 ancestors.
        const QByteArray id = "s" + QByteArray::number(i);
        const QByteArray parent = i == 0 ? QByteArray() : QByteArray("s" + QByteArray::number(i - 1));
        addStyle(id.constData(), id.constData(), parent.constData());
        reader.styles[QString::fromLatin1(id)].runProps.size = i;
    }
    reader.styles["s0"].runProps.bold = true;
    // From s39 down to s8 makes exactly 32 styles, so italic on s8 is the last setting still
    // within reach, while bold on s0 is not.
    reader.styles["s8"].runProps.italic = true;
    const ImportedStyle deep = reader.importedStyle(QStringLiteral("s39"), false);
    // Every style sets a size, and the one nearest to the requested style wins.
    EXPECT_EQ(deep.charFormat.size, 39);
    EXPECT_FALSE(deep.charFormat.bold);
    EXPECT_EQ(deep.charFormat.italic, true);
}

TEST_F(DocxNumberingTest, DamagedNumberingKeepsWhatCameBefore)
{
    // A second reader on the same package and text starts without the numbering that SetUp loaded,
    // so only the damaged part can fill it.
    DocxPackageReader fresh(package, text);
    fresh.readNumbering("<w:numbering xmlns:w=\"" + QByteArray(kWordNamespace)
        + "\"><w:num w:numId=\"7\"><w:abstractNumId w:val=\"1\"/></w:num><w:num w:numId=\"8\"><oops></w:numbering>");
    // List 7 is complete before the unclosed element breaks the part, so it is kept. The fallback
    // -2 makes a missing entry differ from the expected 1.
    EXPECT_EQ(fresh.numToAbstract.value(7, -2), 1);
    // The reader must let go of its XML stream after a failed read too.
    EXPECT_EQ(fresh.xml, nullptr);
    fresh.readNumbering("not xml at all");
    // Input that is no XML at all leaves earlier lists in place. This reader has no definition 1,
    // yet list 7 exists and therefore still counts as numbered.
    EXPECT_EQ(fresh.listKind(7, 0), 2);
}

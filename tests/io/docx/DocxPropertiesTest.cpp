// Paragraph and run properties of Word documents into imported formats: units, the on/off rule,
// fonts, capitals, languages and theme colours.

#include "DocxTestSupport.h"

using namespace qv::io;
using qv::test::DocxReaderTest;

namespace {

// Starts from a default format and lets the lambda set just the fields a case is about. The cases
// compare whole formats, so a field the reader sets by mistake fails a case as surely as a wrong
// value does.
ImportedParaFormat paraFormat(std::function<void(ImportedParaFormat&)> set)
{
    ImportedParaFormat format;
    set(format);
    return format;
}

ImportedCharFormat charFormat(std::function<void(ImportedCharFormat&)> set)
{
    ImportedCharFormat format;
    set(format);
    return format;
}

} // namespace

TEST_F(DocxReaderTest, ParagraphFormatUnitsAndFallbacks)
{
    const struct
    {
        const char* children;
        // Indents, paragraph spacing and tab positions are read in twentieths of a point, so 720
        // becomes 36.
        ImportedParaFormat expected;
    } cases[] = {
        {R"(<w:ind w:left="720" w:hanging="360" w:firstLine="720"/>)", paraFormat([](auto& f) {
             f.leftIndent = 36;
             // Hanging wins over firstLine when both are given and is stored as a negative first
             // line: 360 / 20 gives -18, and the 720 is dropped.
             f.firstLineIndent = -18;
         })},
        {R"(<w:ind w:start="1440" w:end="200" w:firstLine="240"/>)", paraFormat([](auto& f) {
             f.leftIndent = 72;
             f.rightIndent = 10;
             f.firstLineIndent = 12;
         })},
        {R"(<w:ind w:left="" w:start="1440" w:right="abc"/>)", paraFormat([](auto& f) {
             // An empty left counts as absent, so start supplies the value; right holds text that
             // is no number and still yields 0.
             f.leftIndent = 72;
             f.rightIndent = 0;
         })},
        {R"(<w:spacing w:before="120" w:after="240" w:line="360"/>)", paraFormat([](auto& f) {
             f.spaceBefore = 6;
             f.spaceAfter = 12;
             // Without a lineRule the line value counts in 240ths of a line: 360 / 240 = 1.5 under
             // rule 0. With exact or atLeast it is in twentieths of a point, so the next cases
             // expect 360 / 20 = 18 under rule 2 and 300 / 20 = 15 under rule 1. Zero, negative
             // and non-numeric line values set nothing.
             f.lineSpacing = ImportedLineSpacing {0, 1.5};
         })},
        {R"(<w:spacing w:line="360" w:lineRule="exact"/>)",
            paraFormat([](auto& f) { f.lineSpacing = ImportedLineSpacing {2, 18}; })},
        {R"(<w:spacing w:line="300" w:lineRule="atLeast"/>)",
            paraFormat([](auto& f) { f.lineSpacing = ImportedLineSpacing {1, 15}; })},
        {R"(<w:spacing w:line="0"/><w:spacing w:line="-240" w:lineRule="exact"/><w:spacing w:line="x"/>)", {}},
        {R"(<w:jc w:val="both"/>)", paraFormat([](auto& f) { f.alignment = 3; })},
        {R"(<w:jc w:val="center"/><w:jc w:val="bogus"/>)", paraFormat([](auto& f) { f.alignment = 1; })},
        {R"(<w:jc w:val="end"/>)", paraFormat([](auto& f) { f.alignment = 2; })},
        {R"(<w:tabs><w:tab w:val="clear" w:pos="720"/><w:tab w:val="right" w:pos="9360" w:leader="dot"/>)"
         R"(<w:tab w:val="decimal" w:pos="100" w:leader="middleDot"/><w:tab w:val="bar" w:pos="50"/></w:tabs>)",
            paraFormat([](auto& f) {
                // The clear and bar entries leave no tab behind, and the rest come out by
                // position, not in document order: 100 / 20 = 5 precedes 9360 / 20 = 468. The
                // empty w:tabs in the next case still yields a list, one without entries.
                f.tabs = QList<ImportedTab> {{5, 3, QStringLiteral("\u00B7")}, {468, 2, QStringLiteral(".")}};
            })},
        {"<w:tabs/>", paraFormat([](auto& f) { f.tabs = QList<ImportedTab> {}; })},
        // Elements and attributes of other namespaces are not WordprocessingML; strict files are.
        {R"(<o:jc xmlns:o="urn:other" w:val="center"/><w:jc xmlns:o="urn:other" o:val="right"/>)", {}},
        {R"(<s:jc xmlns:s="http://purl.oclc.org/ooxml/wordprocessingml/main" s:val="right"/>)",
            paraFormat([](auto& f) { f.alignment = 2; })},
        {R"(<w:jc val="center"/>)", paraFormat([](auto& f) { f.alignment = 1; })},
        // Unknown elements are skipped with their content.
        {R"(<w:rPr><w:jc w:val="right"/></w:rPr><w:unknown><w:ind w:left="20"/></w:unknown><w:jc w:val="left"/>)",
            paraFormat([](auto& f) { f.alignment = 0; })},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paraProps(c.children).format, c.expected) << c.children;
}

TEST_F(DocxReaderTest, ParagraphStyleListReferenceBreakAndBorders)
{
    const DocxParaProps props = paraProps(R"(<w:pStyle w:val="Heading1"/><w:pageBreakBefore/>)"
                                          R"(<w:numPr><w:ilvl w:val="12"/><w:numId w:val="x"/><w:ins/></w:numPr>)");
    EXPECT_EQ(props.styleId, QStringLiteral("Heading1"));
    EXPECT_TRUE(props.pageBreakBefore);
    // A numId that is no number becomes 0, and a level above 8 is cut to 8. Neither may be
    // confused with -1, which marks a paragraph that names no list.
    EXPECT_EQ(props.numId, 0);
    EXPECT_EQ(props.ilvl, 8);

    const DocxParaProps none = paraProps(R"(<w:pageBreakBefore w:val="false"/>)");
    EXPECT_FALSE(none.pageBreakBefore);
    EXPECT_EQ(none.numId, -1);
    EXPECT_EQ(none.ilvl, -1);
    // Checked before the borders are read, because warnings gather in the one text that the calls
    // in this test share.
    EXPECT_TRUE(text.warnings.isEmpty());

    paraProps("<w:pBdr><w:top w:val=\"single\"/></w:pBdr>");
    paraProps("<w:pBdr/>");
    EXPECT_EQ(text.warnings, QStringList {QStringLiteral("Paragraph borders were not imported.")});
}

TEST_F(DocxReaderTest, AtMostTwoHundredTabStopsFirstReadThenSorted)
{
    QByteArray tabs;
    // Positions run downwards, and i * 20 twentieths is i points. The first 200 read are therefore
    // 250 to 51, and sorting then puts 51 in front. Sorting before the cut would keep 1 to 200
    // instead.
    for (int i = 250; i > 0; --i)
        tabs += "<w:tab w:val=\"left\" w:pos=\"" + QByteArray::number(i * 20) + "\"/>";
    const QList<ImportedTab> kept = paraProps("<w:tabs>" + tabs + "</w:tabs>").format.tabs.value();
    ASSERT_EQ(kept.size(), 200);
    EXPECT_EQ(kept.first().position, 51);
    EXPECT_EQ(kept.last().position, 250);
}

TEST_F(DocxReaderTest, RunFormatOnOffUnitsAndOverrides)
{
    reader.majorFont = QStringLiteral("Cambria");
    reader.minorFont = QStringLiteral("Calibri");
    const struct
    {
        const char* children;
        // Sizes are half points, so 21 gives 10.5. Turning off one kind of capitals leaves the
        // other kind standing, while for noProof and lang the later element decides. For fonts a
        // non-empty ascii or hAnsi name comes first, then a known theme reference, then eastAsia;
        // the theme names resolve to the two reader fonts set above.
        ImportedCharFormat expected;
    } cases[] = {
        {R"(<w:b/><w:i w:val="0"/>)", charFormat([](auto& f) {
             // An on/off element without a value means on; 0, off and false mean off.
             f.bold = true;
             f.italic = false;
         })},
        {R"(<w:b w:val="off"/><w:i w:val="1"/>)", charFormat([](auto& f) {
             f.bold = false;
             f.italic = true;
         })},
        {R"(<w:strike w:val="false"/><w:dstrike/>)", charFormat([](auto& f) { f.strikethrough = true; })},
        {R"(<w:u w:val="double"/>)", charFormat([](auto& f) { f.underline = true; })},
        {R"(<w:u/>)", charFormat([](auto& f) { f.underline = true; })},
        {R"(<w:u w:val="none"/>)", charFormat([](auto& f) { f.underline = false; })},
        {R"(<w:vertAlign w:val="superscript"/>)", charFormat([](auto& f) { f.position = 1; })},
        {R"(<w:vertAlign w:val="subscript"/><w:vertAlign w:val="baseline"/>)",
            charFormat([](auto& f) { f.position = 0; })},
        {R"(<w:sz w:val="21"/>)", charFormat([](auto& f) { f.size = 10.5; })},
        {R"(<w:sz w:val="0"/><w:sz w:val="20000"/><w:sz w:val="big"/><w:sz w:val="inf"/>)", {}},
        {R"(<w:color w:val="FF8000"/>)", charFormat([](auto& f) { f.color = 0xFFFF8000u; })},
        {R"(<w:color w:val="F00"/><w:color w:val="auto"/><w:color w:val="GG0000"/><w:color w:val="+FFFFF"/>)", {}},
        {R"(<w:smallCaps/><w:caps w:val="0"/>)", charFormat([](auto& f) { f.caps = 2; })},
        {R"(<w:caps/><w:smallCaps w:val="false"/>)", charFormat([](auto& f) { f.caps = 1; })},
        {R"(<w:caps/><w:caps w:val="off"/>)", charFormat([](auto& f) { f.caps = 0; })},
        {R"(<w:lang w:val="en-US"/><w:noProof/>)", charFormat([](auto& f) { f.language = QString(); })},
        {R"(<w:noProof/><w:lang w:val="de-DE"/>)", charFormat([](auto& f) { f.language = QStringLiteral("de-DE"); })},
        {R"(<w:noProof w:val="0"/><w:lang w:val=""/>)", {}},
        {R"(<w:rFonts w:ascii="" w:hAnsi="Arial" w:cs="Times"/>)",
            charFormat([](auto& f) { f.fontFamily = QStringLiteral("Arial"); })},
        {R"(<w:rFonts w:ascii="Times" w:asciiTheme="minorHAnsi"/>)",
            charFormat([](auto& f) { f.fontFamily = QStringLiteral("Times"); })},
        {R"(<w:rFonts w:asciiTheme="majorHAnsi" w:eastAsia="MS Mincho"/>)",
            charFormat([](auto& f) { f.fontFamily = QStringLiteral("Cambria"); })},
        {R"(<w:rFonts w:hAnsiTheme="minorHAnsi"/>)", charFormat([](auto& f) { f.fontFamily = QStringLiteral("Calibri"); })},
        {R"(<w:rFonts w:asciiTheme="other" w:eastAsia="MS Mincho"/>)",
            charFormat([](auto& f) { f.fontFamily = QStringLiteral("MS Mincho"); })},
        {R"(<w:rFonts w:ascii=""/>)", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runProps(c.children), c.expected) << c.children;
}

TEST_F(DocxReaderTest, RunStyleAndHiddenGoToTheCallersOutputsOnly)
{
    QString styleId;
    bool hidden = false;
    EXPECT_EQ(runProps(R"(<w:rStyle w:val="Strong"/><w:vanish/>)", &styleId, &hidden), ImportedCharFormat {});
    EXPECT_EQ(styleId, QStringLiteral("Strong"));
    EXPECT_TRUE(hidden);
    // hidden is still true from the first call, so an explicit 0 has to write false and not merely
    // leave the flag alone.
    runProps(R"(<w:vanish w:val="0"/>)", &styleId, &hidden);
    EXPECT_FALSE(hidden);
    // Both output pointers are null here; the elements are still read and still leave the format
    // untouched.
    EXPECT_EQ(runProps(R"(<w:rStyle w:val="Strong"/><w:vanish/>)"), ImportedCharFormat {});
}

TEST_F(DocxReaderTest, ThemeColoursWithTintAndShade)
{
    reader.themeColors.insert(QStringLiteral("accent1"), 0x4472C4);
    // The text1 and dark1 cases both find their colour under this key.
    reader.themeColors.insert(QStringLiteral("dk1"), 0x000000);
    const struct
    {
        const char* name;
        const char* tint;
        const char* shade;
        // Tint mixes with white and shade then scales towards black, rounding once at the end. For
        // the green 0x72 = 114, tint 99 is 0.6: 114 * 0.6 + 255 * 0.4 = 170.4. Shade BF is 191 /
        // 255, which gives 127.6, so 0x80; rounding to 170 in between would give 0x7F. Values such
        // as 1FF and zz change nothing, and a slot without an entry yields nullopt.
        std::optional<quint32> color;
    } cases[] = {
        {"accent1", "", "", 0xFF4472C4u},
        {"accent1", "", "BF", 0xFF335593u},
        {"accent1", "99", "", 0xFF8FAADCu},
        {"accent1", "99", "BF", 0xFF6B80A4u},
        {"accent1", "1FF", "zz", 0xFF4472C4u},
        {"text1", "", "", 0xFF000000u},
        {"dark1", "00", "", 0xFFFFFFFFu},
        {"accent2", "", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reader.themeColor(QString::fromLatin1(c.name), QString::fromLatin1(c.tint), QString::fromLatin1(c.shade)),
            c.color)
            << c.name << " " << c.tint << " " << c.shade;

    // A theme colour wins over the value; an unknown slot falls back to it.
    EXPECT_EQ(runProps(R"(<w:color w:val="FF0000" w:themeColor="accent1" w:themeShade="BF"/>)").color, 0xFF335593u);
    EXPECT_EQ(runProps(R"(<w:color w:val="FF0000" w:themeColor="accent6"/>)").color, 0xFFFF0000u);
}

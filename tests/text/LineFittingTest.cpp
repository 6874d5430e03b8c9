/*
 * Checks how a broken line is fitted to its column: how slack is shared out, where the line
 * starts, what counts as its width, and how glyphs, leaders and decorations are recorded in it.
 * Each test builds a ShapedParagraph with round synthetic widths, adjusts a plain paragraph format
 * and inspects the ComposedParagraph that comes back. Most go through test::breakInColumn; the
 * leader test drives a Breaker itself because its cache has to be filled before run(). Unless a
 * test changes the builder, a letter is 5 pt wide and a space 2.5 pt, and the expected numbers
 * follow from that.
 */
#include "LineBreakFixture.h"

#include "text/fonts/FontRegistry.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::text;
using namespace Qt::StringLiterals;
using qv::test::ParaBuilder;

namespace {

/// Four words of 10 pt with spaces of 10 pt (70 pt), then a word of 20 pt that cannot join them.
ShapedParagraph fourWords()
{
    ParaBuilder builder;
    // Three wide gaps hold 30 pt, so a word spacing percentage reads directly as slack over 30.
    // Letter spacing is still measured against 2.5 pt, not against this width.
    builder.space = 10;
    return builder.build(u"aa aa aa aa aaaa"_s);
}

TEST(LineFitting, JustificationSpreadsSlackOverWordLetterAndGlyphSpacing)
{
    struct Case
    {
        const char* name;
        double column;
        // Limits in percent for the two stages that follow word spacing; equal glyph limits of 100
        // switch glyph scaling off.
        double letterMax, glyphMin, glyphMax;
        // Expected percentages; 100, 0 and 100 mean the line was left as shaped.
        double wordSpacing, letterSpacing, glyphScaling;
        quint16 flags;
    };
    // In the last row 70 pt must shrink to 62: the spaces go down to 80 % and give 6, then 40 pt
    // of glyphs give the other 2 and end at 95 %. That equals the minimum, so no out-of-range flag
    // is expected.
    const QList<Case> cases = {
        // 10 of slack over 30 of spaces: 9.9 within 133 %, the last 0.1 beyond it.
        {"word spacing past its maximum", 80, 0, 100, 100, 100 * (1.33 + 0.1 / 30), 0, 100,
         LineFlag::justified | LineFlag::wordSpacingOutOfRange},
        // 20 of slack: words 9.9, letters 7 x 2.5 x 20 % = 3.5, glyphs 40 x 10 % = 4, the rest to words.
        {"every stage, then words", 90, 20, 100, 110, 100 * (1.33 + 2.6 / 30), 20, 110,
         LineFlag::justified | LineFlag::wordSpacingOutOfRange},
        {"shrinking within limits", 66, 0, 100, 100, 100 * (1 - 4.0 / 30), 0, 100, LineFlag::justified},
        {"shrinking glyphs after words", 62, 0, 95, 100, 80, 0, 100 - 100 * 2.0 / 40, LineFlag::justified},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ParaFormat format = test::plainFormat(core::Alignment::justifyLeft);
        format.letterSpaceMax = c.letterMax;
        format.glyphScaleMin = c.glyphMin;
        format.glyphScaleMax = c.glyphMax;
        const ComposedParagraph result = test::breakInColumn(fourWords(), format, c.column);
        ASSERT_EQ(result.lines.size(), 2);
        const ComposedLine& line = result.lines[0];
        // The line owns the space after its fourth word, eleven characters plus one, although that
        // space is not part of the 70 pt.
        EXPECT_EQ(line.end, 12);
        EXPECT_NEAR(line.wordSpacing, c.wordSpacing, 1e-9);
        EXPECT_NEAR(line.letterSpacing, c.letterSpacing, 1e-9);
        EXPECT_NEAR(line.glyphScaling, c.glyphScaling, 1e-9);
        // Comparing all remaining flags exactly also catches an out-of-range flag that should not
        // be there, as in the shrinking rows.
        EXPECT_EQ(line.flags & ~LineFlag::firstLine, c.flags);
        // The column is filled even where a limit had to be exceeded.
        EXPECT_NEAR(line.width, c.column, 1e-9);
        // The last line stays at the desired spacing.
        EXPECT_EQ(result.lines[1].wordSpacing, 100);
        EXPECT_FALSE(result.lines[1].flags & LineFlag::justified);
    }
}

TEST(LineFitting, LineWithoutSpacesStretchesItsLettersPastTheirLimit)
{
    // A forced line break ends a line that is still justified; with no spaces the slack goes
    // between the letters (7 gaps of a 2.5 pt space each).
    const ShapedParagraph p = ParaBuilder().build(u"aaaaaaaa\u2028bb"_s);
    const ComposedParagraph result = test::breakInColumn(p, test::plainFormat(core::Alignment::justifyLeft), 50);
    ASSERT_EQ(result.lines.size(), 2);
    const ComposedLine& line = result.lines[0];
    // Word spacing must not be reported as well, since there is no space to stretch.
    EXPECT_EQ(line.flags & ~(LineFlag::firstLine | LineFlag::forcedBreak),
              LineFlag::justified | LineFlag::letterSpacingOutOfRange);
    // Eight letters take 40 of the 50 pt, so 10 pt over 17.5 gives about 57.1 %.
    EXPECT_NEAR(line.letterSpacing, 100 * 10 / 17.5, 1e-9);
    EXPECT_NEAR(line.width, 50, 1e-9);
}

TEST(LineFitting, LastLineAlignment)
{
    using core::Alignment;
    // The last word is 20 pt wide in a column of 80, so 60 pt are left: none, half or all of it
    // goes in front of the word. Justified alignments place their last line just as the plain ones
    // do, without stretching it.
    const QList<std::pair<Alignment, double>> cases = {
        {Alignment::justifyLeft, 0}, {Alignment::justifyCenter, 30}, {Alignment::justifyRight, 60},
        {Alignment::left, 0}, {Alignment::center, 30}, {Alignment::right, 60},
    };
    for (const auto& [alignment, x] : cases) {
        SCOPED_TRACE(int(alignment));
        const ComposedParagraph result = test::breakInColumn(fourWords(), test::plainFormat(alignment), 80);
        ASSERT_EQ(result.lines.size(), 2);
        EXPECT_DOUBLE_EQ(result.lines[1].x, x);
        EXPECT_DOUBLE_EQ(result.lines[1].width, 20);
    }
}

TEST(LineFitting, OverfullLineIsFlaggedAndRightAlignedStartsLeftOfTheEdge)
{
    ParaBuilder builder;
    // A single letter offers no place to break, so it gets a line of its own despite being too
    // wide, and right alignment puts it at 80 - 100 = -20.
    builder.letter = 100;
    const ComposedParagraph result = test::breakInColumn(builder.build(u"a"_s), test::plainFormat(core::Alignment::right), 80);
    ASSERT_EQ(result.lines.size(), 1);
    EXPECT_TRUE(result.lines[0].flags & LineFlag::overfull);
    EXPECT_DOUBLE_EQ(result.lines[0].x, -20);
}

TEST(LineFitting, TrailingSpacesAndTheLastLetterSpacingStayOutOfTheWidth)
{
    core::ParaFormat format = test::plainFormat();
    format.letterSpaceDesired = 10; // 0.25 pt after each letter
    const ComposedParagraph result = test::breakInColumn(ParaBuilder().build(u"ab cd  "_s), format, 100);
    ASSERT_EQ(result.lines.size(), 1);
    const ComposedLine& line = result.lines[0];
    // Letter spacing follows a, b and c but not the final d, and the space between the words gets
    // none: 20 + 0.75 + 2.5 = 23.25.
    EXPECT_DOUBLE_EQ(line.width, 4 * 5 + 3 * 0.25 + 2.5);
    EXPECT_DOUBLE_EQ(line.naturalWidth, line.width);
    ASSERT_EQ(line.items.size(), 7);
    // Trailing spaces keep their items and hang past the width, the first starting right at 23.25,
    // so the spacing dropped after d does not shift them.
    EXPECT_DOUBLE_EQ(line.items[5].x, line.width);
    EXPECT_DOUBLE_EQ(line.items[6].x, line.width + 2.5);
}

TEST(LineFitting, TabLeaderCopiesEndFlushAtTheStop)
{
    core::ParaFormat format = test::plainFormat();
    format.tabs = {{36, core::TabAlignment::left, u'.', u"."_s}};
    const ShapedParagraph p = ParaBuilder().build(u"abcde\tf"_s); // the tab runs from 25 to 36
    test::Breaker breaker(p, format, 200);
    ShapedPiece dot;
    dot.glyphs = {{17, 0, 0}};
    dot.width = 2.5;
    // The leader's shape has to be in the cache before run(), so that the copies are exactly 2.5
    // pt wide whatever the font.
    breaker->leaderCache.insert(u"0:."_s, dot);
    const ComposedParagraph result = breaker->run();
    ASSERT_EQ(result.lines.size(), 1);
    const ComposedLine& line = result.lines[0];
    EXPECT_TRUE(line.flags & LineFlag::hasTabs);
    const GlyphRun* leader = nullptr;
    for (const GlyphRun& run : line.runs) {
        if (run.flags & GlyphRunFlag::tabLeader)
            leader = &run;
    }
    ASSERT_NE(leader, nullptr);
    // The tab is 11 pt wide and takes four whole copies of 2.5 pt. The 1 pt left over goes in
    // front, so the copies start at 26 and the last ends at 36.
    ASSERT_EQ(leader->positions.size(), 4);
    for (int j = 0; j < 4; ++j)
        EXPECT_DOUBLE_EQ(leader->positions[j].x(), 26 + j * 2.5);
    EXPECT_DOUBLE_EQ(line.items[6].x, 36);
    // The leader's run starts where "f" does but holds no item: "f" opens a run of its own.
    ASSERT_EQ(line.runs.size(), 3);
    // The tab itself, item 5, stays in the run of the letters before it.
    EXPECT_EQ(line.runOf(5), 0);
    EXPECT_EQ(line.runOf(6), 2);
    EXPECT_EQ(line.runItemsEnd(0), 6);
    // Equal ends for runs 0 and 1 make the leader's item range empty; code that walks items by run
    // must cope with that.
    EXPECT_EQ(line.runItemsEnd(1), 6);
}

TEST(LineFitting, GlyphsAtTheirItemsShareTheItemsXAndTheOthersKeepTheirPoints)
{
    // The last cluster has a second glyph off its item's origin and the baseline.
    ShapedParagraph p = ParaBuilder().build(u"ab cd"_s);
    // Offsets of 3 and -1 are relative to the item's origin, as the last expected point shows.
    p.glyphs.append({99, 3, -1});
    const ComposedParagraph result = test::breakInColumn(p, test::plainFormat(), 200);
    ASSERT_EQ(result.lines.size(), 1);
    const ComposedLine& line = result.lines[0];
    ASSERT_EQ(line.runs.size(), 1);
    const GlyphRun& run = line.runs[0];
    ASSERT_EQ(run.glyphs.size(), 6);
    const QList<QPointF> expected = {{line.items[0].x, 0}, {line.items[1].x, 0}, {line.items[2].x, 0},
                                     {line.items[3].x, 0}, {line.items[4].x, 0}, {line.items[4].x + 3, -1}};
    // The full list is put together from the items' x and the stored points, so callers need not
    // know which glyphs are aligned.
    EXPECT_EQ(line.glyphPositions(run), expected);
    // Only the glyph that left its item keeps a point of its own.
    EXPECT_EQ(run.itemAligned, 5);
    EXPECT_EQ(run.positions.size(), 1);
}

TEST(LineFitting, TabbedLinesAlignOnlyWhenAsked)
{
    // The letters end at 10, the tab runs on to 36 and c adds 5. Right alignment in 100 would
    // therefore move the line by 59, which happens only with alignLinesWithTabs set.
    const ShapedParagraph p = ParaBuilder().build(u"ab\tc"_s); // 41 wide
    for (const bool alignTabbed : {false, true}) {
        SCOPED_TRACE(alignTabbed);
        core::ParaFormat format = test::plainFormat(core::Alignment::right);
        format.alignLinesWithTabs = alignTabbed;
        const ComposedParagraph result = test::breakInColumn(p, format, 100);
        EXPECT_DOUBLE_EQ(result.lines[0].x, alignTabbed ? 59 : 0);
    }
}

TEST(LineFitting, HyphenatedLineEndsWithTheHyphenAndItsUnderline)
{
    // Unbroken, the text takes 62.5 pt and misses the column of 60, so the line has to break at
    // the soft hyphen.
    ShapedParagraph p = ParaBuilder().build(u"aaaa bbbb\u00ADcccc"_s);
    p.formats[0].underline = true;
    const ComposedParagraph result = test::breakInColumn(p, test::plainFormat(), 60);
    ASSERT_EQ(result.lines.size(), 2);
    const ComposedLine& line = result.lines[0];
    ASSERT_TRUE(line.flags & LineFlag::hyphenated);
    // The letters and the space alone take 42.5 pt, so the hyphen must be counted in the width.
    EXPECT_GT(line.width, 45);
    ASSERT_EQ(line.decorations.size(), 1);
    EXPECT_DOUBLE_EQ(line.decorations[0].x0, 0);
    // The underline runs on beneath the hyphen instead of stopping at the last letter.
    EXPECT_DOUBLE_EQ(line.decorations[0].x1, line.x + line.width);
    EXPECT_FALSE(line.decorations[0].strikethrough);
    // The hyphen glyph ends the line.
    const FaceMetrics m = FontRegistry::instance().metrics({test::kBreakFace, u"Book"_s});
    const GlyphRun& run = line.runs.last();
    EXPECT_EQ(run.glyphs.last(), m.hyphenGlyph);
    // The hyphen's origin plus its own advance must land on the line's width, leaving no gap and
    // no overhang.
    EXPECT_NEAR(line.glyphPosition(run, run.glyphs.size() - 1).x() + m.hyphenWidth * 10, line.width, 1e-9);
}

TEST(LineFitting, RightAlignedListLabelEndsAtItsTab)
{
    ShapedParagraph p = ParaBuilder().build(u"ab"_s);
    test::addLabel(p, u"1."_s); // "1." is 10 wide, its tab runs to 36
    for (const auto alignment : {core::Alignment::right, core::Alignment::center}) {
        SCOPED_TRACE(int(alignment));
        core::ParaFormat format = test::plainFormat();
        format.listMarkerAlignment = alignment;
        const ComposedParagraph result = test::breakInColumn(p, format, 100);
        const ComposedLine& line = result.lines[0];
        // The label leaves 26 pt free before the tab's end; right alignment puts all of it in
        // front, centring half.
        const double d = alignment == core::Alignment::right ? 26 : 13;
        EXPECT_DOUBLE_EQ(line.items[0].x, d);
        // Moving the label shortens its tab instead of pushing the text: the tab is 0 wide for
        // right and 13 for center, and ends at 36 both times.
        EXPECT_DOUBLE_EQ(line.items[2].x + line.items[2].width, 36);
        EXPECT_DOUBLE_EQ(line.glyphPosition(line.runs[0], 0).x(), d);
        EXPECT_TRUE(line.runs[0].flags & GlyphRunFlag::listLabel);
    }
}

} // namespace

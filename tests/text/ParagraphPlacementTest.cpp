/*
 * Checks where a shaped paragraph's lines, rules and drop cap land once it is broken into lines.
 * Paragraphs from ParaBuilder go to breakParagraph with a line provider, or to test::breakInColumn
 * with a plain width. The breaker sends the provider a LineRequest, either a probe or a final one,
 * and gets back a LinePlacement with a baseline and the horizontal room. Expected numbers rest on
 * the fixture's metrics: letters 5 wide, ascent 8, descent 2 and leading 12. The last test calls a
 * provider directly, without a paragraph.
 */
#include "LineBreakFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;
using namespace qv::text;
using namespace Qt::StringLiterals;
using qv::test::ParaBuilder;

namespace {

/// Ten words of 20 pt: four to a line of 100.
ShapedParagraph tenWords()
{
    return ParaBuilder().build(u"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj"_s);
}

TEST(ParagraphPlacement, PlainColumnProbesOnceAndAsksOncePerSlot)
{
    int calls = 0, finals = 0;
    test::CountingProvider provider;
    provider.lines.width = 100;
    provider.calls = &calls;
    provider.finals = &finals;
    const ComposedParagraph result = breakParagraph(tenWords(), test::plainFormat(), provider, {});
    ASSERT_EQ(result.lines.size(), 3);
    EXPECT_EQ(finals, 3);
    // The counter for calls includes probes, so the difference is the number of probes: one for
    // the whole paragraph, not one per slot.
    EXPECT_EQ(calls - finals, 1); // the first answer is reusable
    for (int i = 0; i < result.lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(result.lines[i].slot, i);
        // Slots count from 0 and the first baseline is one leading down, giving 12, 24 and 36. The
        // top and bottom below add the ascent of 8 and the descent of 2 to the outer two.
        EXPECT_DOUBLE_EQ(result.lines[i].baseline, 12.0 * (i + 1));
    }
    EXPECT_DOUBLE_EQ(result.firstBaseline, 12);
    EXPECT_DOUBLE_EQ(result.top, 12 - 8);
    EXPECT_DOUBLE_EQ(result.bottom, 36 + 2);
    EXPECT_EQ(result.lines.last().end, result.textLength);
    EXPECT_EQ(result.faces, (QList<FaceKey>{{test::kBreakFace, u"Book"_s}}));
}

TEST(ParagraphPlacement, SlotThatKeepsChangingIsSearchedTwiceThenFilledLineByLine)
{
    int slotZeroFinals = 0;
    const LineProvider provider = [&](const LineRequest& r) {
        LinePlacement p;
        p.baseline = r.previousBaseline + r.leading;
        double width = 100;
        // The short circuit keeps probes from advancing the counter. Final answers for slot 0
        // therefore run 85, 100, 85, while probes and all other slots see 100.
        if (r.index == 0 && !r.probe)
            width = ++slotZeroFinals % 2 ? 85 : 100; // every final answer differs from the last
        p.right = width;
        return p;
    };
    const ComposedParagraph result = breakParagraph(tenWords(), test::plainFormat(), provider, {});
    EXPECT_EQ(slotZeroFinals, 3);
    ASSERT_FALSE(result.lines.isEmpty());
    // The third final answer is the odd one, 85, and it has to be the one the line is really set
    // to.
    EXPECT_EQ(result.lines[0].right, 85);
    EXPECT_EQ(result.lines.last().end, result.textLength);
    // Changing answers must not drop or repeat text: each line starts exactly where the one before
    // ended.
    for (int i = 1; i < result.lines.size(); ++i)
        EXPECT_EQ(result.lines[i].start, result.lines[i - 1].end);
}

TEST(ParagraphPlacement, WrapSplitSlotHoldsTwoLinesOnOneBaseline)
{
    const LineProvider provider = [](const LineRequest& r) {
        LinePlacement p;
        p.baseline = r.previousBaseline + r.leading;
        p.right = 100;
        // The first interval, 30 wide, takes one word of 20 but not two. Its line ends at 5
        // because the space after the word belongs to it.
        if (r.index == 0)
            p.intervals = {{0, 30}, {55, 100}};
        return p;
    };
    const ComposedParagraph result = breakParagraph(tenWords(), test::plainFormat(), provider, {});
    ASSERT_GE(result.lines.size(), 3);
    EXPECT_EQ(result.lines[0].slot, 0);
    EXPECT_EQ(result.lines[1].slot, 0);
    EXPECT_EQ(result.lines[0].baseline, result.lines[1].baseline);
    EXPECT_DOUBLE_EQ(result.lines[0].left, 0);
    EXPECT_DOUBLE_EQ(result.lines[1].left, 55);
    EXPECT_EQ(result.lines[0].end, 5);
    // The next slot is used only after both intervals of slot 0, so the slot number lags behind
    // the line index.
    EXPECT_EQ(result.lines[2].slot, 1);
    EXPECT_GT(result.lines[2].baseline, result.lines[0].baseline);
}

TEST(ParagraphPlacement, ParagraphRules)
{
    core::ParaFormat format = test::plainFormat();
    format.ruleBelow.on = true;
    format.ruleBelow.offset = 4;
    format.ruleBelow.weight = 1;
    format.ruleAbove.on = true;
    format.ruleAbove.offset = 2;
    format.ruleAbove.weight = 3;
    format.ruleAbove.widthOfText = true;
    format.ruleAbove.leftIndent = 1;
    const ComposedParagraph result = test::breakInColumn(tenWords(), format, 100);
    ASSERT_EQ(result.rules.size(), 2);
    EXPECT_TRUE(result.rules[0].above);
    // The rule's lower edge sits 2 above the first baseline: 12 - 2 - 3 puts the top at 7, and 3
    // of weight reaches 10. Its width is that of the first line's text, less the left indent.
    EXPECT_EQ(result.rules[0].rect, QRectF(1, 12 - 2 - 3, result.lines[0].width - 1, 3));
    EXPECT_FALSE(result.rules[1].above);
    EXPECT_EQ(result.rules[1].rect, QRectF(0, result.lastBaseline + 4, 100, 1));

    // Indents of 60 and 40 use up the column of 100, so the rule below is dropped and only the one
    // above is left.
    format.ruleBelow.leftIndent = 60;
    format.ruleBelow.rightIndent = 40;
    EXPECT_EQ(test::breakInColumn(tenWords(), format, 100).rules.size(), 1); // no room left
}

TEST(ParagraphPlacement, DropCapIndentsItsLinesAndReachesBelowAShortParagraph)
{
    ShapedParagraph p = ParaBuilder().build(u"Xaaaa bbbb cccc dddd eeee ffff gggg hhhh"_s);
    test::makeDropCap(p, 1, 3); // 15 wide, 3 lines
    const ComposedParagraph result = test::breakInColumn(p, test::plainFormat(), 60);
    ASSERT_GE(result.lines.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(result.lines[i].left, 15);
    EXPECT_DOUBLE_EQ(result.lines[3].left, 0);
    const GlyphRun& cap = result.lines[0].runs[0];
    EXPECT_TRUE(cap.flags & GlyphRunFlag::dropCap);
    // The cap stands at 0 although it belongs to a line whose left edge is 15.
    EXPECT_DOUBLE_EQ(result.lines[0].glyphPosition(cap, 0).x(), 0);
    // A negative offset moves the cap down, here 72 below the first baseline.
    EXPECT_DOUBLE_EQ(cap.face->baselineOffset, -2 * 36);

    ShapedParagraph shortOne = ParaBuilder().build(u"Xab"_s);
    test::makeDropCap(shortOne, 1, 3);
    const ComposedParagraph one = test::breakInColumn(shortOne, test::plainFormat(), 60);
    ASSERT_EQ(one.lines.size(), 1);
    // The single line would end 2 below its baseline, but the bottom must also cover the cap: 72
    // down to its baseline and 6 more beneath.
    EXPECT_DOUBLE_EQ(one.bottom, one.firstBaseline + 2 * 36 + 6);
}

TEST(ParagraphPlacement, IndentHereMovesTheFollowingLines)
{
    const ShapedParagraph p = ParaBuilder().build(u"ab\uE021cccc dddd eeee ffff gggg"_s);
    const ComposedParagraph result = test::breakInColumn(p, test::plainFormat(), 60);
    ASSERT_GE(result.lines.size(), 3);
    EXPECT_DOUBLE_EQ(result.lines[0].left, 0);
    for (int i = 1; i < result.lines.size(); ++i)
        EXPECT_DOUBLE_EQ(result.lines[i].left, 10);
    EXPECT_EQ(result.lines.last().end, result.textLength);
}

TEST(ParagraphPlacement, ProvidersWithoutRoomStillGiveEveryLine)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // In order: no width, reversed edges, one or both edges not a number, and infinite room on
    // both sides or one.
    const QList<std::pair<double, double>> cases = {{0, 0}, {50, 10}, {0, nan}, {nan, nan}, {-inf, inf}, {0, inf}};
    for (const auto& [left, right] : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(left).arg(right).toStdString());
        const LineProvider provider = [&](const LineRequest& r) {
            LinePlacement p;
            p.baseline = r.previousBaseline + r.leading;
            p.left = left;
            p.right = right;
            return p;
        };
        const ComposedParagraph result = breakParagraph(tenWords(), test::plainFormat(), provider, {});
        ASSERT_FALSE(result.lines.isEmpty());
        EXPECT_EQ(result.lines.last().end, result.textLength);
    }
}

TEST(ParagraphPlacement, EmptyParagraphHasOneLine)
{
    const ComposedParagraph result = test::breakInColumn(ParaBuilder().build(QString()), test::plainFormat(), 100);
    ASSERT_EQ(result.lines.size(), 1);
    // One line is both first and last, so it carries both flags, and it keeps an ascent of 8
    // without any glyphs.
    EXPECT_EQ(result.lines[0].flags, LineFlag::firstLine | LineFlag::paragraphEnd);
    EXPECT_EQ(result.lines[0].end, 0);
    EXPECT_DOUBLE_EQ(result.lines[0].ascent, 8);
}

TEST(LineSlots, SimpleLineProvider)
{
    SimpleLineProvider provider;
    provider.width = -5;
    provider.left = 3;
    LineRequest request;
    request.previousBaseline = 10;
    request.leading = 12;
    request.ascent = 8;
    LinePlacement p = provider(request);
    // A negative width counts as zero: the right edge stays at the left edge, 3, instead of going
    // to -2.
    EXPECT_EQ(p.right, 3);
    EXPECT_EQ(p.baseline, 22);
    EXPECT_TRUE(p.reusable);

    provider.firstLineUsesAscent = true;
    provider.widthFor = [](int line) { return 50.0 + line; };
    provider.snap = [](double y) { return std::ceil(y / 5) * 5; };
    request.alignToGrid = true;
    p = provider(request);
    EXPECT_EQ(p.right, 53);
    EXPECT_EQ(p.baseline, 20);
    EXPECT_FALSE(p.reusable);
    request.index = 1;
    // Later lines use the leading again: 10 + 12 = 22, snapped to 25.
    EXPECT_EQ(provider(request).baseline, 25);
}

} // namespace

#include "LineBreakFixture.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::text;
using namespace Qt::StringLiterals;
using qv::test::ParaBuilder;

namespace {

/// Break positions of the composed lines.
QList<int> lineEnds(const ComposedParagraph& p)
{
    QList<int> ends;
    for (const ComposedLine& line : p.lines)
        ends.append(line.end);
    return ends;
}

TEST(TotalFit, OneLineParagraphEndsAtTheEndUnjustifiedUnlessJustifyAll)
{
    const ShapedParagraph p = ParaBuilder().build(u"ab cd"_s);
    for (const auto alignment : {core::Alignment::justifyLeft, core::Alignment::justifyAll}) {
        SCOPED_TRACE(int(alignment));
        const core::ParaFormat format = test::plainFormat(alignment);
        test::Breaker breaker(p, format, 100);
        breaker->collectBreaks(false);
        int start = -1;
        const QList<int> plan = breaker->searchBreaks(start, 0, 0);
        ASSERT_EQ(plan, QList<int>{int(breaker->breaks.size()) - 1});
        const ComposedParagraph result = test::breakInColumn(p, format, 100);
        ASSERT_EQ(result.lines.size(), 1);
        if (alignment == core::Alignment::justifyAll)
            EXPECT_GT(result.lines[0].ratio, 0);
        else
            EXPECT_EQ(result.lines[0].ratio, 0);
    }
}

TEST(TotalFit, RatioAndDemeritsCases)
{
    const ShapedParagraph p = ParaBuilder().build(u"ab cd"_s);
    test::Breaker breaker(p, test::plainFormat(), 100);
    BreakPoint normal;
    // Ragged: the hyphenation zone (36) is the stretch; 18 short gives 0.5 and badness 22.5.
    const double r = breaker->adjustmentRatio({82, 0, 0}, 100, normal);
    EXPECT_DOUBLE_EQ(r, 0.5);
    EXPECT_DOUBLE_EQ(breaker->score(r, normal, 1, 0).demerits, 22.5 * 22.5);

    BreakPoint hyphen;
    hyphen.kind = BreakKind::hyphen;
    hyphen.penalty = 50;
    BreakPoint end;
    end.kind = BreakKind::end;
    test::Breaker justified(p, test::plainFormat(core::Alignment::justifyLeft), 100);
    struct Case
    {
        const char* name;
        double ratio;
        BreakPoint end;
        int previousFitness;
        int previousHyphens;
        double demerits;
        int fitness;
    };
    const double perfect = 10 * 10;
    const QList<Case> cases = {
        {"perfect line", 0, normal, 1, 0, perfect, 1},
        {"hyphen", 0, hyphen, 1, 0, 2500 + perfect, 1},
        {"second hyphen in a row", 0, hyphen, 1, 1, 2500 + perfect + 10000, 1},
        {"hyphenated last but one line", 0, end, 1, 1, perfect + 5000, 1},
        {"tight after very loose", -0.6, normal, 3, 0, 31.6 * 31.6 + 10000, 0},
        {"loose", 1, normal, 1, 0, 110 * 110, 2},
        {"very loose, badness capped", 1000, normal, 3, 0, (1e6 + 10) * (1e6 + 10), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LineBreaker::Score s = justified->score(c.ratio, c.end, c.previousFitness, c.previousHyphens);
        EXPECT_NEAR(s.demerits, c.demerits, 1e-6);
        EXPECT_EQ(s.fitness, c.fitness);
    }
    // Justified: slack over stretch; no stretch at all gives 10000; shrink bottoms out at -1.
    EXPECT_DOUBLE_EQ(justified->adjustmentRatio({90, 5, 2}, 100, normal), 2);
    EXPECT_DOUBLE_EQ(justified->adjustmentRatio({90, 0, 0}, 100, normal), 10000);
    EXPECT_DOUBLE_EQ(justified->adjustmentRatio({110, 5, 4}, 100, normal), -1);
    EXPECT_DOUBLE_EQ(justified->adjustmentRatio({90, 5, 2}, 100, end), 0);
}

TEST(TotalFit, ForcedBreaksJustifyExceptFlowBreaks)
{
    const ShapedParagraph p = ParaBuilder().build(u"ab cd"_s);
    test::Breaker breaker(p, test::plainFormat(core::Alignment::justifyLeft), 100);
    BreakPoint forced;
    forced.kind = BreakKind::forced;
    for (const char16_t c : {u'\u2028', u'\n', u'\u2029'}) {
        forced.breakChar = QChar(c);
        EXPECT_FALSE(breaker->isLastLine(forced));
    }
    for (const char16_t c : {u'\uE000', u'\uE004', u'\uFFFC'}) {
        forced.breakChar = QChar(c);
        EXPECT_TRUE(breaker->isLastLine(forced));
    }
}

TEST(TotalFit, ChoosesTheGloballyBestBreaksWhereFirstFitDoesNot)
{
    // First fit fills the first line and leaves the second one short; the total-fit search
    // moves a word down and sets both lines evenly.
    const ShapedParagraph p = ParaBuilder().build(u"aaaaaa bbbbbbb cccccc ddddd eeeeeee ffffffff ggg hhhh ii"_s);
    core::ParaFormat format = test::plainFormat();
    const ComposedParagraph total = test::breakInColumn(p, format, 100);
    format.composer = core::Composer::singleLine;
    const ComposedParagraph first = test::breakInColumn(p, format, 100);
    EXPECT_EQ(lineEnds(first), (QList<int>{22, 36, 56}));
    EXPECT_EQ(lineEnds(total), (QList<int>{15, 36, 56}));
    EXPECT_LT(total.demerits, first.demerits / 2);
}

TEST(TotalFit, RaggedSingleLineComposerPrefersAHyphenOnlyBeyondTheZone)
{
    // In a column of 70 the normal break after "aaaa" leaves 50 free; the hyphen point fits.
    const ShapedParagraph p = ParaBuilder().build(u"aaaa bbbbbb\u00ADcccccc"_s);
    core::ParaFormat format = test::plainFormat();
    format.composer = core::Composer::singleLine;
    for (const double zone : {36.0, 60.0}) {
        SCOPED_TRACE(zone);
        format.hyphenationZone = zone;
        const ComposedParagraph result = test::breakInColumn(p, format, 70);
        ASSERT_GE(result.lines.size(), 2);
        EXPECT_EQ(result.lines[0].end, zone < 50 ? 12 : 5);
    }
}

TEST(TotalFit, HyphenLadderLimitsConsecutiveHyphenatedLines)
{
    // Words that only fit the column when hyphenated.
    QString text;
    for (int i = 0; i < 12; ++i)
        text += u"abcd\u00ADefgh "_s;
    const ShapedParagraph p = ParaBuilder().build(text.trimmed());
    for (const int limit : {1, 2}) {
        SCOPED_TRACE(limit);
        core::ParaFormat format = test::plainFormat(core::Alignment::justifyLeft);
        format.hyphenLadderLimit = limit;
        const ComposedParagraph result = test::breakInColumn(p, format, 67);
        int run = 0, longest = 0, hyphenated = 0;
        for (const ComposedLine& line : result.lines) {
            run = line.flags & LineFlag::hyphenated ? run + 1 : 0;
            hyphenated += line.flags & LineFlag::hyphenated ? 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_GT(hyphenated, 0);
        EXPECT_LE(longest, limit);
    }
}

TEST(TotalFit, HyphenLadderGivesWayWhereTheLineCouldOnlyBeOverfull)
{
    // A column that holds one syllable and its hyphen: every line must end in a hyphen, and the
    // ladder can only trade one for an overfull line. Both composers set the lines, and count
    // their demerits, as without a ladder.
    QString text = u"ab "_s;
    for (int i = 0; i < 8; ++i)
        text += i == 0 ? u"cdef"_s : u"\u00ADcdef"_s;
    const ShapedParagraph p = ParaBuilder().build(text);
    for (const auto composer : {core::Composer::paragraph, core::Composer::singleLine}) {
        SCOPED_TRACE(int(composer));
        core::ParaFormat format = test::plainFormat();
        format.composer = composer;
        format.hyphenLadderLimit = 0;
        const ComposedParagraph unlimited = test::breakInColumn(p, format, 28);
        for (const int limit : {1, 3}) {
            SCOPED_TRACE(limit);
            format.hyphenLadderLimit = limit;
            const ComposedParagraph limited = test::breakInColumn(p, format, 28);
            for (const ComposedLine& line : limited.lines)
                EXPECT_FALSE(line.flags & LineFlag::overfull) << line.start;
            EXPECT_EQ(lineEnds(limited), lineEnds(unlimited));
            EXPECT_EQ(limited.demerits, unlimited.demerits);
        }
    }
}

TEST(TotalFit, OverWideWordIsSplitByEmergencyBreaksWithinTheRetryLimit)
{
    const ShapedParagraph p = ParaBuilder().build(u"ab abcdefghijklmnopqrst cd"_s);
    const ComposedParagraph result = test::breakInColumn(p, test::plainFormat(), 30);
    int emergency = 0;
    for (const ComposedLine& line : result.lines) {
        EXPECT_FALSE(line.flags & LineFlag::overfull);
        emergency += line.flags & LineFlag::emergencyBreak ? 1 : 0;
    }
    EXPECT_GE(emergency, 3);

    // Without emergency breaks the word's line is overfull.
    test::Breaker breaker(p, test::plainFormat(), 30);
    breaker->collectBreaks(false);
    breaker->emergencyRetries = 3;
    int start = -1;
    breaker->searchBreaks(start, 0, 0);
    EXPECT_TRUE(breaker->overfull);
}

TEST(TotalFit, WordManyLinesWideIsFilledLineByLineFromFewBreaks)
{
    // 4 000 letters of 5 pt in a 100 pt column: 20 letters a line. Every letter may end a
    // line only near the word's ends; between, the lines are filled one after another.
    constexpr int kLetters = 4000;
    const QString text = u"ab "_s + QString(kLetters, u'x') + u" cd"_s;
    const ShapedParagraph p = ParaBuilder().build(text);
    const core::ParaFormat format = test::plainFormat();
    const ComposedParagraph result = test::breakInColumn(p, format, 100);
    ASSERT_FALSE(result.lines.isEmpty());
    EXPECT_EQ(result.lines.last().end, text.size());
    for (const ComposedLine& line : result.lines) {
        SCOPED_TRACE(line.start);
        EXPECT_FALSE(line.flags & LineFlag::overfull);
        if (line.start > 3 && line.end < 3 + kLetters) {
            EXPECT_EQ(line.end - line.start, 20);
        }
    }
    test::Breaker breaker(p, format, 100);
    breaker->narrowestWidth = 100;
    breaker->collectBreaks(true);
    EXPECT_LT(breaker->breaks.size(), kLetters / 4); // a few a line, not one a letter
}

TEST(TotalFit, HugeWordsAndHairlineColumnsFinish)
{
    struct Case
    {
        const char* name;
        QString text;
        double width;
    };
    const QList<Case> cases = {
        {"100 000 characters in one word", QString(100000, u'x'), 200},
        {"a column 0.01 pt wide", u"some words in a very narrow column"_s, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapedParagraph p = ParaBuilder().build(c.text);
        const ComposedParagraph result = test::breakInColumn(p, test::plainFormat(core::Alignment::justifyLeft), c.width);
        ASSERT_FALSE(result.lines.isEmpty());
        EXPECT_EQ(result.lines.last().end, c.text.size());
        quint16 flags = 0;
        for (const ComposedLine& line : result.lines)
            flags |= line.flags;
        EXPECT_TRUE(flags & (LineFlag::overfull | LineFlag::emergencyBreak));
    }
}

// The search passes over lines it can prove too loose to be on any best path; its choices
// must be those of trying every line. Random paragraphs in random settings, including the
// ones the shortcut must stay away from: runs of negative width, ligatures split at a
// hyphenation point whose tail is wider than the whole ligature, lines of other widths
// before the uniform ones, tabs, hyphens and forced breaks; and paragraphs long enough that the
// list of active nodes sheds its front.
TEST(TotalFit, PassingOverLooseLinesChoosesTheSameBreaks)
{
    test::Draw draw { 12345 };
    static const core::Alignment kAlignments[] = {core::Alignment::left, core::Alignment::justifyLeft,
                                                  core::Alignment::justifyAll, core::Alignment::center};
    static const QString kLongWords[] = {u"extraordinary"_s, u"information"_s, u"typography"_s,
                                         u"composition"_s, u"demonstration"_s, u"particularly"_s};
    qint64 passed = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const bool negative = draw(4) == 0;
        const bool tabs = draw(4) == 0;
        QString text;
        QList<std::pair<int, int>> ligatures; // start and length of words shaped as one cluster
        // Every tenth paragraph long enough that the nodes no longer active pile up in front of
        // those that are, and are erased.
        const int words = 5 + draw(round % 10 == 0 ? 1500 : 120);
        for (int w = 0; w < words; ++w) {
            if (w > 0)
                text += draw(40) == 0 ? u"\n"_s : draw(tabs ? 6 : 30) == 0 ? u"\t"_s : u" "_s;
            if (negative && draw(4) == 0) {
                text += u"qq"_s; // a word of negative width
                continue;
            }
            if (draw(5) == 0) {
                const QString& word = kLongWords[draw(6)];
                if (draw(2) == 0)
                    ligatures.append({int(text.size()), int(word.size())});
                text += word;
                continue;
            }
            const int letters = 1 + draw(12);
            for (int l = 0; l < letters; ++l) {
                const int letter = draw(25); // any but q
                text += QChar(u'a' + letter + (letter >= u'q' - u'a' ? 1 : 0));
                if (l > 0 && l + 1 < letters && draw(4) == 0)
                    text += QChar(0x00AD);
            }
        }
        ParaBuilder builder;
        builder.widthOf = [](QChar c) { return c == u'q' ? -4.0 : 3.0 + c.unicode() % 5; };
        ShapedParagraph p = builder.build(text);
        for (auto it = ligatures.crbegin(); it != ligatures.crend(); ++it) {
            ShapedItem& cluster = p.items[it->first];
            cluster.length = it->second;
            cluster.width = 2;
            p.items.remove(it->first + 1, it->second - 1);
        }

        core::ParaFormat format = test::plainFormat(kAlignments[draw(4)]);
        format.hyphenate = true;
        format.hyphenLadderLimit = draw(4);
        format.hyphenationZone = draw(2) == 0 ? 36 : 9;
        format.firstLineIndent = draw(3) == 0 ? 15 : 0;
        format.lastLineIndent = draw(5) == 0 ? 20 : 0;
        if (draw(3) == 0) {
            format.letterSpaceMin = -5;
            format.letterSpaceMax = 10;
        }
        if (draw(3) == 0) {
            format.wordSpaceMin = 70;
            format.wordSpaceMax = 150;
        }
        SimpleLineProvider lines;
        lines.width = 20 + draw(300);
        LineProvider provider = lines;
        if (draw(3) == 0) {
            // Much wider lines first, then alike from the fourth on: lines of one number end
            // far apart, and nodes of different numbers mingle.
            const int wide = draw(2) == 0 ? 30 : 250;
            provider = [width = lines.width, wide](const LineRequest& r) {
                LinePlacement placement;
                placement.baseline = r.previousBaseline + r.leading;
                placement.right = width + (r.index < 3 ? wide * (3 - r.index) : 0);
                placement.reusable = r.index >= 3;
                return placement;
            };
        } else if (draw(3) == 0) {
            // A wrap splits slots 1 to 3 in two pieces: segments of one number end far apart.
            provider = [width = lines.width](const LineRequest& r) {
                LinePlacement placement;
                placement.baseline = r.previousBaseline + r.leading;
                placement.right = width;
                if (r.index >= 1 && r.index <= 3)
                    placement.intervals = {{0, width * 0.3}, {width * 0.5, width}};
                placement.reusable = r.index > 3;
                return placement;
            };
        }
        const BreakOptions options;

        LineBreaker shortcut(p, format, provider, options);
        LineBreaker everyLine(p, format, provider, options);
        everyLine.looseRunShortcut = false;
        for (LineBreaker* breaker : {&shortcut, &everyLine})
            breaker->collectBreaks(false);
        int startShortcut = -1, startEveryLine = -1;
        const QList<int> chosen = shortcut.searchBreaks(startShortcut, 0, 0);
        ASSERT_EQ(chosen, everyLine.searchBreaks(startEveryLine, 0, 0));
        EXPECT_EQ(shortcut.overfull, everyLine.overfull);
        EXPECT_EQ(everyLine.looseNodesPassed, 0);
        passed += shortcut.looseNodesPassed;
    }
    EXPECT_GT(passed, 10000); // the shortcut is taken, not only allowed
}

} // namespace

/*
 * Checks which places in a shaped paragraph the line breaker offers as breaks, with the kind,
 * penalty and item range of each. Text goes through ParaBuilder into a ShapedParagraph, and
 * breaksOf runs a Breaker over it and hands back the list. Tests that need measure, tabAdvance or
 * narrowestWidth drive a Breaker themselves and call collectBreaks before they read its breaks.
 * Expected widths rest on the fixture's letters being 5 wide. A position counts the characters
 * before the break, and the end break sits one past the text length: 6 for the five characters of
 * "ab cd".
 */
#include "LineBreakFixture.h"

#include "text/fonts/FontRegistry.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qv;
using namespace qv::text;
using namespace Qt::StringLiterals;
using qv::test::ParaBuilder;

namespace {

/// Breaks of a paragraph as (position, kind, penalty).
struct Expected
{
    int position;
    BreakKind kind;
    double penalty;
};

// The list is returned by value, so it outlives the local breaker, and callers pass temporary
// paragraphs. The run with true is left to the emergency test.
QList<BreakPoint> breaksOf(const ShapedParagraph& p, const core::ParaFormat& format)
{
    test::Breaker breaker(p, format, 100);
    breaker->collectBreaks(false);
    return breaker->breaks;
}

TEST(BreakList, EmptyParagraphHasOnlyTheEndBreak)
{
    // With no characters the end break still lies at length + 1 = 1, while both item indexes stay
    // 0.
    const QList<BreakPoint> breaks = breaksOf(ParaBuilder().build(QString()), test::plainFormat());
    ASSERT_EQ(breaks.size(), 1);
    EXPECT_EQ(breaks[0].position, 1);
    EXPECT_EQ(breaks[0].kind, BreakKind::end);
    EXPECT_EQ(breaks[0].nextItem, 0);
    EXPECT_EQ(breaks[0].endItem, 0);
}

TEST(BreakList, OpportunitiesOfTextCases)
{
    struct Case
    {
        QString text;
        QList<Expected> breaks;
    };
    // In "well-known it" the hyphen is the fifth character, so its break is at 5, the space ends
    // at 11 and the end break is 13 + 1 = 14. A soft hyphen counts as a character too, which puts
    // the space break of "ab", soft hyphen, "cd ef" at 6 and its end at 9.
    const QList<Case> cases = {
        {u"ab cd"_s, {{3, BreakKind::normal, 0}, {6, BreakKind::end, 0}}},
        // A hard hyphen in a compound costs as much as a hyphenation point.
        {u"well-known it"_s, {{5, BreakKind::normal, 50}, {11, BreakKind::normal, 0}, {14, BreakKind::end, 0}}},
        {u"ab\u2010cd"_s, {{3, BreakKind::normal, 50}, {6, BreakKind::end, 0}}},
        {u"ab\u2028cd"_s, {{3, BreakKind::forced, 0}, {6, BreakKind::end, 0}}},
        // A word with a discretionary hyphen breaks there, even without hyphenation.
        {u"ab\u00ADcd ef"_s, {{3, BreakKind::hyphen, 50}, {6, BreakKind::normal, 0}, {9, BreakKind::end, 0}}},
        // ... but not at a leading or trailing one.
        {u"\u00ADabcd ef\u00AD"_s, {{6, BreakKind::normal, 0}, {10, BreakKind::end, 0}}},
        // No break inside a no-break space pair.
        {u"ab\u00A0cd"_s, {{6, BreakKind::end, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QList<BreakPoint> breaks = breaksOf(ParaBuilder().build(c.text), test::plainFormat());
        // Stops the test on a count mismatch, since the loop below indexes both lists with the
        // same i; the cases after it then do not run.
        ASSERT_EQ(breaks.size(), c.breaks.size());
        for (int i = 0; i < breaks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(breaks[i].position, c.breaks[i].position);
            EXPECT_EQ(breaks[i].kind, c.breaks[i].kind);
            EXPECT_EQ(breaks[i].penalty, c.breaks[i].penalty);
        }
    }
}

TEST(BreakList, TrailingSpacesStayOffTheLine)
{
    // endItem stops after the last visible item and nextItem starts the following line, so the
    // spaces between the two belong to neither.
    const QList<BreakPoint> breaks = breaksOf(ParaBuilder().build(u"ab  cd  "_s), test::plainFormat());
    ASSERT_EQ(breaks.size(), 2);
    EXPECT_EQ(breaks[0].nextItem, 4);
    EXPECT_EQ(breaks[0].endItem, 2);
    EXPECT_EQ(breaks[1].endItem, 6);
    EXPECT_EQ(breaks[1].nextItem, 8);

    // Before a forced line break too, so a right-aligned line ends at its last letter.
    const ShapedParagraph p = ParaBuilder().build(u"ab  \u2028cd"_s);
    const QList<BreakPoint> forced = breaksOf(p, test::plainFormat());
    ASSERT_EQ(forced.size(), 2);
    EXPECT_EQ(forced[0].kind, BreakKind::forced);
    EXPECT_EQ(forced[0].endItem, 2);
    EXPECT_EQ(forced[0].nextItem, 5);
    // Two letters of 5 make 10, and 100 - 10 puts the line at x 90. Counting the spaces would move
    // the letters away from the right edge.
    const ComposedParagraph right = test::breakInColumn(p, test::plainFormat(core::Alignment::right), 100);
    EXPECT_DOUBLE_EQ(right.lines[0].x, 90);
    EXPECT_DOUBLE_EQ(right.lines[0].width, 10);
}

TEST(BreakList, ForcedBreakKeepsItsCharacterAndDiscretionaryHyphenGetsTheFaceHyphen)
{
    const ShapedParagraph p = ParaBuilder().build(u"ab\u00ADcd\u2028ef"_s);
    const QList<BreakPoint> breaks = breaksOf(p, test::plainFormat());
    ASSERT_EQ(breaks.size(), 3);
    const FaceMetrics m = FontRegistry::instance().metrics({test::kBreakFace, u"Book"_s});
    // Glyph 0 would mean the face has no hyphen to add, and the width checked below would prove
    // little.
    ASSERT_NE(m.hyphenGlyph, 0u);
    EXPECT_EQ(breaks[0].hyphenVariant, 0);
    // The soft hyphen is item 2: the line ends before it and the next line starts after it. The
    // face's hyphen takes its place through endWidth, together with the kerning against it.
    EXPECT_EQ(breaks[0].endItem, 2);
    EXPECT_EQ(breaks[0].nextItem, 3);
    EXPECT_NEAR(breaks[0].endWidth, breaks[0].hyphenKerning + m.hyphenWidth * 10, 1e-9);
    EXPECT_EQ(breaks[1].kind, BreakKind::forced);
    EXPECT_EQ(breaks[1].breakChar, QChar(0x2028));
    // The separator is item 5, so it is kept off the line's items but still recorded in breakChar.
    EXPECT_EQ(breaks[1].endItem, 5);
}

TEST(BreakList, NoBreakCharactersKeepBoundariesAndHyphensOut)
{
    ShapedParagraph p = ParaBuilder().build(u"ab cd\u00ADef"_s);
    core::CharFormat kept = p.formats[0];
    kept.noBreak = true;
    p.formats.append(kept);
    QList<int> formats = p.charFormats.toList();
    // Characters 1 to 6 are b, space, c, d, soft hyphen and e. The space break (between 2 and 3)
    // and the hyphen break (between 5 and 6) thus have no-break characters on both sides, and only
    // the end break is left.
    for (int i = 1; i <= 6; ++i)
        formats[i] = 1;
    p.charFormats = CharFormatIndex(formats);
    const QList<BreakPoint> breaks = breaksOf(p, test::plainFormat());
    ASSERT_EQ(breaks.size(), 1);
    EXPECT_EQ(breaks[0].kind, BreakKind::end);
}

TEST(BreakList, PatternsHyphenateUnlessTheWordHasDiscretionaryHyphens)
{
    core::ParaFormat format = test::plainFormat();
    format.hyphenate = true;
    // Captures format by reference, so the change to hyphenateLastWord further down acts on the
    // later calls.
    const auto hyphens = [&](const QString& text) {
        int n = 0;
        for (const BreakPoint& b : breaksOf(ParaBuilder().build(text), format))
            n += b.kind == BreakKind::hyphen ? 1 : 0;
        return n;
    };
    // Only a lower bound, so the test does not hang on the exact pattern set. A discretionary
    // hyphen replaces the patterns, hence exactly 1 for the next word.
    EXPECT_GE(hyphens(u"representation"_s), 3);
    EXPECT_EQ(hyphens(u"rep\u00ADresentation"_s), 1);
    format.hyphenateLastWord = false;
    EXPECT_EQ(hyphens(u"representation"_s), 0);
    // With "it" behind it the word is no longer the last, so its patterns count again.
    EXPECT_GE(hyphens(u"representation it"_s), 3);
}

TEST(BreakList, NoBreakInsideTheDropCapOrRightAfterTheLabel)
{
    ShapedParagraph p = ParaBuilder().build(u"a b c"_s);
    test::makeDropCap(p, 2, 2); // "a " is the drop cap
    // The space after "a" would give a break with nextItem 2, just where the drop cap ends.
    for (const BreakPoint& b : breaksOf(p, test::plainFormat()))
        EXPECT_GT(b.nextItem, 2);

    ShapedParagraph labelled = ParaBuilder().build(u"ab cd"_s);
    test::addLabel(labelled, u"1."_s);
    const QList<BreakPoint> breaks = breaksOf(labelled, test::plainFormat());
    ASSERT_EQ(breaks.size(), 2);
    // Label items precede the text but do not count in positions: the space break stays at 3 while
    // its nextItem moves on by labelItemCount.
    EXPECT_EQ(breaks[0].position, 3);
    EXPECT_EQ(breaks[0].nextItem, 3 + labelled.labelItemCount);
}

TEST(BreakList, TabsMeasureToTheirStops)
{
    using core::TabAlignment;
    struct Case
    {
        const char* name;
        QString text;
        QList<core::TabStop> tabs;
        double natural;
    };
    // The center stop has "bc" run from 45 to 55; the decimal stop puts "1" before 100 and ".5"
    // after it, giving 110. After "abcdefghi" the pen is at 45, but "de" would have to start at 40
    // to end at the stop, so the line ends at 45 + 10 = 55.
    const QList<Case> cases = {
        {"default stop every 36 pt", u"ab\tc"_s, {}, 36 + 5},
        {"second default stop", u"abcdefgh\tc"_s, {}, 72 + 5},
        {"left stop", u"a\tb"_s, {{50, TabAlignment::left, u'.', {}}}, 55},
        {"right stop", u"a\tbc"_s, {{50, TabAlignment::right, u'.', {}}}, 50},
        {"center stop", u"a\tbc"_s, {{50, TabAlignment::center, u'.', {}}}, 55},
        {"decimal stop on its character", u"a\t1.5"_s, {{100, TabAlignment::decimal, u'.', {}}}, 110},
        {"decimal stop without its character acts as right", u"a\t12"_s,
         {{100, TabAlignment::decimal, u'.', {}}}, 100},
        {"pen exactly at a stop moves to the next", u"ab\tc"_s,
         {{10, TabAlignment::left, u'.', {}}, {50, TabAlignment::left, u'.', {}}}, 55},
        {"text past a right stop: the tab adds nothing", u"abcdefghi\tde"_s, {{50, TabAlignment::right, u'.', {}}}, 55},
        {"stops out of order: the nearest beyond the pen", u"ab\tc"_s,
         {{90, TabAlignment::left, u'.', {}},
          {40, TabAlignment::left, u'.', {}},
          {10, TabAlignment::left, u'.', {}},
          {20, TabAlignment::left, u'.', {}}},
         25},
        {"two stops at one place: the first listed", u"a\tbc"_s,
         {{70, TabAlignment::left, u'.', {}},
          {50, TabAlignment::right, u'.', {}},
          {50, TabAlignment::left, u'.', {}}},
         50},
        {"a stop at no number is passed over", u"a\tb"_s,
         {{std::numeric_limits<double>::quiet_NaN(), TabAlignment::left, u'.', {}},
          {50, TabAlignment::left, u'.', {}}},
         55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ParaFormat format = test::plainFormat();
        format.tabs = c.tabs;
        const ShapedParagraph p = ParaBuilder().build(c.text);
        test::Breaker breaker(p, format, 1000);
        breaker->collectBreaks(false);
        const LineSegment segment{0, 1000, 0, 1000, 0};
        EXPECT_NEAR(breaker->measure({0, 0}, breaker->breaks.last(), segment).natural, c.natural, 1e-9);
    }
}

TEST(BreakList, HangingIndentTabAndRightIndentTab)
{
    core::ParaFormat format = test::plainFormat();
    format.leftIndent = 30;
    format.firstLineIndent = -30;
    const ShapedParagraph p = ParaBuilder().build(u"a\tb\uE020c"_s);
    test::Breaker breaker(p, format, 200);
    breaker->collectBreaks(false);
    const LineSegment segment{0, 200, 0, 200, 0};
    // The first line starts at 30 - 30 = 0 and the pen is at 5 after "a", so 25 reaches the left
    // indent. The default stop at 36 would give 31; the indent comes first and acts as a stop.
    const TabAdvance hanging = breaker->tabAdvance(1, 5, 5, 3, segment);
    EXPECT_DOUBLE_EQ(hanging.width, 25);
    // From pen 35, after "b", the tab takes all the room but the 5 of "c": 160.
    const TabAdvance right = breaker->tabAdvance(3, 35, 5, 5, segment);
    EXPECT_DOUBLE_EQ(right.width, 200 - 5 - 35);
    EXPECT_FALSE(right.stretchAfter);
}

TEST(BreakList, EmergencyBreaksSplitOnlyOverWideWords)
{
    const ShapedParagraph p = ParaBuilder().build(u"ab abcdefghij cd"_s);
    test::Breaker breaker(p, test::plainFormat(), 100);
    // Has to be set before collectBreaks: "ab" and "cd" are 10 wide and stay whole.
    breaker->narrowestWidth = 20; // the long word is 50 wide
    breaker->collectBreaks(true);
    QList<int> emergency;
    for (const BreakPoint& b : breaker->breaks) {
        if (b.kind == BreakKind::emergency) {
            emergency.append(b.position);
            EXPECT_EQ(b.penalty, 10000);
        }
    }
    // The long word holds characters 3 to 12, so its inner boundaries are 4 to 12; its edges at 3
    // and 13 get no emergency break.
    EXPECT_EQ(emergency, (QList<int>{4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(BreakList, ResolveAlignmentFollowsTheSpine)
{
    using core::Alignment;
    // True puts the spine on the left and false mirrors it. justifyCenter, which does not name the
    // spine, comes back unchanged.
    EXPECT_EQ(resolveAlignment(Alignment::towardsSpine, true), Alignment::left);
    EXPECT_EQ(resolveAlignment(Alignment::towardsSpine, false), Alignment::right);
    EXPECT_EQ(resolveAlignment(Alignment::awayFromSpine, true), Alignment::right);
    EXPECT_EQ(resolveAlignment(Alignment::awayFromSpine, false), Alignment::left);
    EXPECT_EQ(resolveAlignment(Alignment::justifyCenter, false), Alignment::justifyCenter);
}

} // namespace

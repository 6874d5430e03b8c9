// The line breaker over paragraphs shaped from real fonts.

#include "LineBreakFixture.h"
#include "ShapingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;
using namespace qv::text;
using namespace Qt::StringLiterals;

namespace {

TEST(LineBreakShaped, HyphenationPointInsideALigatureSplitsIt)
{
    const ShapedParagraph p = test::shape(u"affirmation"_s, test::charFormat(test::kLibertine));
    ASSERT_EQ(p.items[1].length, 3); // the "ffi" ligature
    core::ParaFormat format;
    format.hyphenMinBefore = 2;
    test::Breaker breaker(p, format, 1000);
    breaker->collectBreaks(false);
    const BreakPoint* split = nullptr;
    for (const BreakPoint& b : breaker->breaks) {
        if (b.position == 2)
            split = &b;
    }
    ASSERT_NE(split, nullptr);
    ASSERT_GE(split->fragment, 0);
    EXPECT_EQ(split->kind, BreakKind::hyphen);
    const HyphenFragment& fragment = breaker->fragments[split->fragment];
    EXPECT_EQ(fragment.item, 1);
    EXPECT_GT(fragment.head.width, fragment.headWidth); // the hyphen is in the head
    EXPECT_GT(fragment.tail.width, 0);

    // A column that holds "af-" but not "affir-": the line ends in the split head.
    const double column = p.items[0].width + split->endWidth + 0.5;
    const ComposedParagraph result = test::breakInColumn(p, format, column);
    ASSERT_GE(result.lines.size(), 2);
    const ComposedLine& first = result.lines[0];
    EXPECT_EQ(first.end, 2);
    EXPECT_TRUE(first.flags & LineFlag::hyphenated);
    EXPECT_EQ(first.items.last().start, 1);
    EXPECT_EQ(first.items.last().length, 1);
    EXPECT_NEAR(first.width, p.items[0].width + fragment.head.width, 1e-9);
    const PlacedItem& tail = result.lines[1].items.first();
    EXPECT_EQ(tail.start, 2);
    EXPECT_EQ(tail.length, 2);
    EXPECT_NEAR(tail.width, fragment.tail.width, 1e-9);
}

TEST(LineBreakShaped, HyphenLadderNeverMakesAnOverfullLine)
{
    // In a narrow column a long word is hyphenated on line after line; where the ladder would
    // stop the next hyphen, the word part left does not fit, so the hyphen is set all the same.
    const QString text = u"See antidisestablishmentarianism here."_s;
    core::CharFormat charFormat = test::charFormat(u"DejaVu Serif"_s);
    charFormat.fontStyle = u"Book"_s;
    core::ParaFormat format;
    const ShapedParagraph p = test::shape(test::request(text, charFormat), format);
    format.hyphenLadderLimit = 0;
    const ComposedParagraph unlimited = test::breakInColumn(p, format, 40);
    format.hyphenLadderLimit = 3;
    const ComposedParagraph limited = test::breakInColumn(p, format, 40);
    int hyphenated = 0;
    for (const ComposedLine& line : limited.lines) {
        SCOPED_TRACE(text.mid(line.start, line.end - line.start).toStdString());
        EXPECT_FALSE(line.flags & LineFlag::overfull);
        EXPECT_LE(line.width, 40 + 1e-9);
        hyphenated += line.flags & LineFlag::hyphenated ? 1 : 0;
    }
    EXPECT_GT(hyphenated, 3);
    ASSERT_EQ(limited.lines.size(), unlimited.lines.size());
    for (int i = 0; i < limited.lines.size(); ++i)
        EXPECT_EQ(limited.lines[i].end, unlimited.lines[i].end);
}

TEST(LineBreakShaped, JustifiedProseFillsItsMeasure)
{
    const QString text = u"The licenses for most software and other practical works are designed to take away "
                         "your freedom to share and change the works. By contrast, the General Public License is "
                         "intended to guarantee your freedom to share and change all versions of a program, to make "
                         "sure it remains free software for all its users."_s;
    core::CharFormat charFormat = test::charFormat(u"DejaVu Serif"_s);
    charFormat.fontStyle = u"Book"_s;
    core::ParaFormat format;
    format.alignment = core::Alignment::justifyLeft;
    const ShapedParagraph p = test::shape(test::request(text, charFormat), format);
    const ComposedParagraph result = test::breakInColumn(p, format, 240);
    ASSERT_GE(result.lines.size(), 4);
    int start = 0;
    for (int i = 0; i < result.lines.size(); ++i) {
        SCOPED_TRACE(i);
        const ComposedLine& line = result.lines[i];
        EXPECT_EQ(line.start, start);
        start = line.end;
        EXPECT_FALSE(line.flags & LineFlag::overfull);
        if (i + 1 < result.lines.size()) {
            EXPECT_NEAR(line.width, 240, 0.01);
            EXPECT_TRUE(line.flags & LineFlag::justified);
        }
        EXPECT_GT(line.baseline, i == 0 ? 0 : result.lines[i - 1].baseline);
    }
    EXPECT_EQ(start, text.size());
    EXPECT_LT(result.demerits, 1e7);
}

TEST(LineBreakShaped, WordsTooWideForTheirLineBreakAtEmergencyBreaks)
{
    // Wherever no break the paragraph allows makes a line that fits, the line breaks inside a word
    // rather than overflowing: a word wider than the column in any script, a word part that fits
    // only without its hyphen, a last word that fits only without the last line's indent.
    const struct
    {
        const char* name;
        QString text;
        double width;
        int ladder;
        double lastLineIndent = 0;
        bool hyphenate = true;
    } cases[] = {
        {"a Hebrew word of 54 letters", QString(54, QChar(0x05D3)), 40, 0},
        {"a Latin word of 54 letters", QString(54, QChar(u'd')), 40, 0},
        {"an Arabic word of 30 letters", QString(30, QChar(0x0633)), 40, 0},
        {"a hyphenated part wider with its hyphen", u"is straightforward and"_s, 40, 3},
        {"the same without a ladder", u"is straightforward and"_s, 40, 0},
        {"a last word in the last line's indent", u"see CORRECTION"_s, 100, 0, 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::ParaFormat format;
        format.hyphenLadderLimit = c.ladder;
        format.lastLineIndent = c.lastLineIndent;
        format.hyphenate = c.hyphenate;
        const ShapedParagraph p = test::shape(test::request(c.text, test::charFormat(test::kDejaVu)), format);
        const ComposedParagraph result = test::breakInColumn(p, format, c.width);
        ASSERT_GE(result.lines.size(), 2);
        int start = 0;
        bool emergency = false;
        for (const ComposedLine& line : result.lines) {
            SCOPED_TRACE(c.text.mid(line.start, line.end - line.start).toStdString());
            EXPECT_EQ(line.start, start);
            start = line.end;
            EXPECT_FALSE(line.flags & LineFlag::overfull);
            EXPECT_LE(line.width, line.right - line.left + 1e-9);
            emergency = emergency || (line.flags & LineFlag::emergencyBreak);
        }
        EXPECT_EQ(start, c.text.size());
        EXPECT_TRUE(emergency);
    }
}

} // namespace

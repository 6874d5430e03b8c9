// Right-to-left text, from shaping to the lines it is set on and the caret on those lines: lines
// in the order of the Unicode bidirectional algorithm, as Qt's own text layout orders them,
// right-to-left paragraphs running from the right, and the letters of each word drawn in the
// order the font's shaper draws the word as a whole.

#include "LineBreakFixture.h"
#include "ShapingTestSupport.h"

#include "text/query/CaretGeometry.h"
#include "text/query/TextNavigation.h"
#include "text/shaping/BidiLevels.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace qv;
using namespace qv::text;
using namespace Qt::StringLiterals;

namespace {

/// The items' bidirectional levels, one digit each.
QString levelsOf(const ShapedParagraph& p)
{
    QString out;
    for (const ShapedItem& item : p.items)
        out += QChar(u'0' + item.bidiLevel);
    return out;
}

/// The item starts of `p` in the order a line draws them.
QList<int> drawnStarts(const ShapedParagraph& p)
{
    std::vector<quint8> levels;
    std::vector<int> order;
    for (qsizetype i = 0; i < p.items.size(); ++i) {
        levels.push_back(p.items.at(i).bidiLevel);
        order.push_back(int(i));
    }
    reorderByLevels(levels, order);
    QList<int> out;
    for (int i : order)
        out.append(p.items.at(i).start);
    return out;
}

/// A paragraph format of no hyphenation that runs right to left when `rightToLeft` is set.
core::ParaFormat directedFormat(bool rightToLeft, core::Alignment alignment = core::Alignment::left)
{
    core::ParaFormat format = test::plainFormat(alignment);
    format.rightToLeft = rightToLeft;
    return format;
}

TEST(RightToLeft, LevelsFollowTheBidirectionalRulesOverTheParagraph)
{
    const struct
    {
        QString text;
        bool rightToLeft;  ///< the paragraph's direction
        QString levels;    ///< one digit an item
        QList<int> drawn;  ///< starts of the items left to right; empty: not compared here
    } cases[] = {
        {u"abc"_s, false, u"000"_s, {0, 1, 2}},
        {u"שלום"_s, false, u"1111"_s, {3, 2, 1, 0}},
        {u"مرحبا"_s, false, u"11111"_s, {4, 3, 2, 1, 0}},
        // A space between right-to-left words is part of their phrase, which runs from its right.
        {u"שלום עולם"_s, false, u"111111111"_s, {8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {u"ab שלום"_s, false, u"0001111"_s, {0, 1, 2, 6, 5, 4, 3}},
        // Numbers among right-to-left letters run left to right, after an Arabic letter too.
        {u"שלום123"_s, false, u"1111222"_s, {4, 5, 6, 3, 2, 1, 0}},
        {u"مرحبا12"_s, false, u"1111122"_s, {5, 6, 4, 3, 2, 1, 0}},
        {u"3.5שלום"_s, false, u"0001111"_s, {0, 1, 2, 6, 5, 4, 3}},
        // Brackets take the paragraph's direction around the other's text, unless it came before.
        {u"(שלום)."_s, false, u"0111100"_s, {0, 4, 3, 2, 1, 5, 6}},
        {u"ש (ל) ם"_s, false, u"1111111"_s, {6, 5, 4, 3, 2, 1, 0}},
        {u"ש-ל"_s, false, u"111"_s, {2, 1, 0}},
        // A discretionary hyphen takes the level of the letter before it.
        {u"של\u00ADום"_s, false, u"11111"_s, {4, 3, 2, 1, 0}},
        // A right-to-left paragraph runs from the right: its left-to-right text one level up.
        {u"abc"_s, true, u"222"_s, {0, 1, 2}},
        {u"שלום abc"_s, true, u"11111222"_s, {5, 6, 7, 4, 3, 2, 1, 0}},
        {u"a b, שלום"_s, true, u"222111111"_s, {8, 7, 6, 5, 4, 3, 0, 1, 2}},
        // Explicit controls: LRE U+202A, RLE U+202B, PDF U+202C, LRO U+202D, RLO U+202E,
        // LRI U+2066, RLI U+2067, FSI U+2068, PDI U+2069. A removed control stands at the level
        // before it. Their drawn order is compared with Qt's in the phrases below.
        // An embedding raises the level; its left-to-right letters stand one above it.
        {u"a\u202Bbc\u202Cd"_s, false, u"002220"_s, {}},
        // An override makes its letters and digits right to left, whatever they are.
        {u"a\u202Ebc1\u202Cd"_s, false, u"0011110"_s, {}},
        {u"\u202Dאב\u202C"_s, true, u"1222"_s, {}},
        // Controls side by side each count: a left-to-right override inside a right-to-left one.
        {u"\u202E\u202Dabc\u202C\u202C"_s, false, u"0022222"_s, {}},
        // An isolate's content does not reach out: the spaces between two Hebrew letters stay
        // in their phrase though the isolate holds a Latin letter.
        {u"א \u2066b\u2069 ג"_s, false, u"1112111"_s, {}},
        // A first-strong isolate runs as its first strong letter does.
        {u"a \u2068אב c\u2069 d"_s, false, u"0001112000"_s, {}},
        {u"a \u2068c אב\u2069 d"_s, false, u"0002233000"_s, {}},
        // Unmatched closers change nothing.
        {u"\u202Ca\u2069b"_s, true, u"1222"_s, {}},
        // Nesting deeper than the limit is counted and ignored: 63 RLEs reach level 125, where
        // left-to-right letters stand at 126.
        {QString(70, QChar(0x202B)) + u"ab"_s, false, QString(70, u'0') + QChar(u'0' + 126) + QChar(u'0' + 126), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ShapedParagraph p
            = test::shape(test::request(c.text, test::charFormat(test::kDejaVu)), directedFormat(c.rightToLeft));
        ASSERT_EQ(p.items.size(), c.text.size());
        EXPECT_EQ(levelsOf(p), c.levels);
        if (!c.drawn.isEmpty()) {
            EXPECT_EQ(drawnStarts(p), c.drawn);
        }
        EXPECT_EQ(p.rightToLeft, std::any_of(c.levels.cbegin(), c.levels.cend(), [](QChar l) { return l != u'0'; }));
        for (const ShapedItem& item : p.items) {
            if (isExplicitBidiControl(c.text.at(item.start).unicode())) {
                EXPECT_EQ(item.width, 0) << "control at " << item.start;
            }
        }
    }
}

/// The item starts of the line Qt's own text layout makes of `text` in DejaVu Sans at 10 points,
/// left to right, for the items of `p` (each glyph counted for the item holding its character).
QList<int> qtDrawnStarts(const ShapedParagraph& p, bool rightToLeft)
{
    QTextLayout layout(p.text, QFont(test::kDejaVu, 10));
    QTextOption option;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<std::pair<double, int>> glyphs; // x and character
    const QList<QGlyphRun> runs = layout.glyphRuns(-1, -1,
        QTextLayout::RetrieveGlyphIndexes | QTextLayout::RetrieveGlyphPositions | QTextLayout::RetrieveStringIndexes);
    for (const QGlyphRun& run : runs) {
        const QList<QPointF> positions = run.positions();
        const QList<qsizetype> indexes = run.stringIndexes();
        for (qsizetype g = 0; g < positions.size() && g < indexes.size(); ++g)
            glyphs.emplace_back(positions.at(g).x(), int(indexes.at(g)));
    }
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<int> starts;
    for (const auto& [x, character] : glyphs) {
        const auto item = std::find_if(p.items.cbegin(), p.items.cend(), [character](const ShapedItem& i) {
            return i.length > 0 && character >= i.start && character < i.start + i.length;
        });
        if (item != p.items.cend() && (starts.isEmpty() || starts.constLast() != item->start))
            starts.append(item->start);
    }
    return starts;
}

TEST(RightToLeft, MixedPhrasesAreSetInTheOrderQtsOwnLayoutGivesThem)
{
    const QString phrases[] = {
        u"hello שלום עולם world"_s,
        u"שלום עולם hello world"_s,
        u"مرحبا بالعالم 123 abc"_s,
        u"abc 123 שלום 456 def"_s,
        u"the price is 15% (שלום) now"_s,
        u"שלום, עולם! abc."_s,
        u"ابجد (abc) هوز"_s,
        u"a-b שלום-עולם c.d"_s,
        u"עברית עם 3.14 ו-2,5 מספרים"_s,
        u"كتاب 12 و 34 عربي"_s,
        u"mixed שלום and سلام here"_s,
        // Explicit embeddings, overrides and isolates, nested, unmatched and side by side.
        u"abc \u202Bdef ghi\u202C jkl"_s,
        u"abc \u202Eשלום 123\u202C xyz"_s,
        u"\u202Dשלום עולם\u202C end"_s,
        u"שלום \u2066abc 12\u2069 עולם"_s,
        u"start \u2067hello world\u2069 end"_s,
        u"a \u2068שלום abc\u2069 b \u2068abc שלום\u2069 c"_s,
        u"x \u202Bשלום \u2066abc\u2069 עולם\u202C y"_s,
        u"\u2067a\u2066b\u2067c\u2069d\u2069e\u2069f"_s,
        u"سلام \u202Aabc 1.5\u202C كتاب"_s,
        u"one \u2069 two \u202C שלום"_s,
    };
    for (const QString& text : phrases) {
        for (const bool rightToLeft : { false, true }) {
            SCOPED_TRACE(testing::Message() << text.toStdString() << (rightToLeft ? " right to left" : " left to right"));
            const core::ParaFormat format = directedFormat(rightToLeft);
            const ShapedParagraph p = test::shape(test::request(text, test::charFormat(test::kDejaVu)), format);
            const ComposedParagraph result = test::breakInColumn(p, format, 2000);
            ASSERT_EQ(result.lines.size(), 1);
            // The direction controls draw nothing, so where they stand is no one's concern.
            const auto isControl = [&](int start) { return isExplicitBidiControl(text.at(start).unicode()); };
            QList<int> ours;
            for (const PlacedItem& item : result.lines.first().items) {
                if (item.length > 0 && !isControl(item.start))
                    ours.append(item.start);
            }
            QList<int> qt = qtDrawnStarts(p, rightToLeft);
            qt.removeIf(isControl);
            EXPECT_EQ(ours, qt);
        }
    }
}

TEST(RightToLeft, BracketsAreDrawnFacingAsTheirLevelsAskAsQtDrawsThem)
{
    // A bracket at an odd level is drawn as its mirror image, whatever its word alone would give.
    const struct
    {
        QString text;
        bool rightToLeft;
    } cases[] = {
        { u"שלום (עולם) [abc] end"_s, true },
        { u"abc (שלום) ש(ל)ם {x}"_s, false },
        { u"ابجد (هوز) حطي"_s, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const core::ParaFormat format = directedFormat(c.rightToLeft);
        const ShapedParagraph p = test::shape(test::request(c.text, test::charFormat(test::kDejaVu)), format);
        QTextLayout layout(c.text, QFont(test::kDejaVu, 10));
        QTextOption option;
        option.setTextDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        std::map<qsizetype, quint32> qtGlyphs;
        for (const QGlyphRun& run : layout.glyphRuns(
                 -1, -1, QTextLayout::RetrieveGlyphIndexes | QTextLayout::RetrieveStringIndexes)) {
            for (qsizetype g = 0; g < run.glyphIndexes().size(); ++g)
                qtGlyphs[run.stringIndexes().at(g)] = run.glyphIndexes().at(g);
        }
        int brackets = 0;
        for (qsizetype i = 0; i < p.items.size(); ++i) {
            const ShapedItem& item = p.items.at(i);
            if (item.length != 1 || !c.text.at(item.start).hasMirrored())
                continue;
            ++brackets;
            EXPECT_EQ(p.glyphs.at(item.firstGlyph).glyph, qtGlyphs[item.start]) << "character " << item.start;
        }
        EXPECT_GE(brackets, 2);
    }
}

TEST(RightToLeft, ARightToLeftParagraphRunsFromTheRight)
{
    // Its left alignment starts each line at the right, and its first line is indented there;
    // right alignment sets the lines flush left, a left-justified last line flush right.
    const QString text = u"שלום עולם שלום עולם שלום עולם שלום עולם"_s;
    const double width = 120;
    const auto linesOf = [&](core::Alignment alignment, double firstIndent) {
        core::ParaFormat format = directedFormat(true, alignment);
        format.firstLineIndent = firstIndent;
        const ShapedParagraph p = test::shape(test::request(text, test::charFormat(test::kDejaVu)), format);
        return test::breakInColumn(p, format, width).lines;
    };
    const QList<ComposedLine> left = linesOf(core::Alignment::left, 15);
    ASSERT_GE(left.size(), 2);
    EXPECT_NEAR(left.at(0).x + left.at(0).width, width - 15, 1e-6);
    EXPECT_NEAR(left.at(1).x + left.at(1).width, width, 1e-6);
    EXPECT_GT(left.at(1).x, 1);
    // Its first word, read first, stands at the right end of the first line.
    EXPECT_EQ(left.at(0).items.last().start, 0);

    const QList<ComposedLine> right = linesOf(core::Alignment::right, 0);
    ASSERT_GE(right.size(), 2);
    for (const ComposedLine& line : right)
        EXPECT_NEAR(line.x, 0, 1e-6);

    const QList<ComposedLine> justified = linesOf(core::Alignment::justifyLeft, 0);
    ASSERT_GE(justified.size(), 2);
    EXPECT_NEAR(justified.first().x, 0, 1e-6);
    EXPECT_NEAR(justified.last().x + justified.last().width, width, 1e-6);
    EXPECT_GT(justified.last().x, 1);
}

/// A paragraph of one text to set, in formats given by runs.
struct LineCase
{
    QString text;
    QList<StyleRun> runs;
};

/// The glyph ids of a line that lie in [left, right), left to right.
QList<quint32> glyphsBetween(const ComposedLine& line, double left, double right)
{
    std::multimap<double, quint32> byX;
    for (const GlyphRun& run : line.runs) {
        const QList<QPointF> points = line.glyphPositions(run);
        for (qsizetype g = 0; g < run.glyphs.size(); ++g) {
            if (points.at(g).x() >= left - 1e-6 && points.at(g).x() < right - 1e-6)
                byX.emplace(points.at(g).x(), run.glyphs.at(g));
        }
    }
    QList<quint32> out;
    for (const auto& [x, glyph] : byX)
        out.append(glyph);
    return out;
}

/// Glyph ids of `word` shaped as a whole in variant 0, left to right.
QList<quint32> shapedWhole(const ShapedParagraph& p, const QString& word)
{
    QList<ShapedGlyph> glyphs = shapeWithVariant(p, 0, word).glyphs;
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const ShapedGlyph& a, const ShapedGlyph& b) { return a.x < b.x; });
    QList<quint32> out;
    for (const ShapedGlyph& g : glyphs)
        out.append(g.glyph);
    return out;
}

/// Checks each line of `result`: it holds the characters of its range, each once, and each
/// word on it is drawn as the shaper draws it whole.
void expectLinesHoldTheirWords(const ShapedParagraph& p, const ComposedParagraph& result)
{
    int expectedStart = 0;
    for (const ComposedLine& line : result.lines) {
        const QString range = p.text.mid(line.start, line.end - line.start);
        SCOPED_TRACE(range.toStdString());
        EXPECT_EQ(line.start, expectedStart);
        expectedStart = line.end;
        EXPECT_FALSE(line.flags & LineFlag::overfull);
        QList<int> covered;
        for (const PlacedItem& item : line.items) {
            for (int k = item.start; k < item.start + item.length; ++k)
                covered.append(k);
        }
        std::sort(covered.begin(), covered.end());
        QList<int> expected;
        for (int k = line.start; k < line.end; ++k)
            expected.append(k);
        EXPECT_EQ(covered, expected);

        // Each word of the range, by the x span of its items.
        for (int from = line.start; from < line.end;) {
            if (p.text.at(from) == u' ') {
                ++from;
                continue;
            }
            int to = from;
            while (to < line.end && p.text.at(to) != u' ')
                ++to;
            double left = 1e9;
            double right = -1e9;
            for (const PlacedItem& item : line.items) {
                if (item.length > 0 && item.start >= from && item.start < to) {
                    left = std::min(left, item.x);
                    right = std::max(right, item.x + item.width);
                }
            }
            const QString word = p.text.mid(from, to - from);
            SCOPED_TRACE(word.toStdString());
            EXPECT_EQ(glyphsBetween(line, left, right), shapedWhole(p, word));
            from = to;
        }
    }
    EXPECT_EQ(expectedStart, p.text.size());
}

TEST(RightToLeft, EveryLineHoldsTheWordsOfItsRangeDrawnAsTheyAreShaped)
{
    // The first two letters of a word larger: the word's pieces are drawn in its order.
    core::CharFormat larger = test::charFormat(test::kDejaVu, 14);
    const LineCase cases[] = {
        {u"שלום שלום שלום שלום שלום שלום"_s, {}},
        {u"مرحبا بالعالم مرحبا بالعالم مرحبا بالعالم"_s, {}},
        {u"the word שלום means peace, and עולם means world"_s, {}},
        {u"שלום עולם"_s, {{0, 2, larger}, {5, 3, larger}}},
    };
    for (const LineCase& c : cases) {
        ShapeRequest request = test::request(c.text, test::charFormat(test::kDejaVu));
        request.runs = c.runs;
        const ShapedParagraph p = test::shape(request, test::plainFormat());
        for (const core::Alignment alignment : {core::Alignment::left, core::Alignment::justifyLeft}) {
            for (const double width : {60.0, 95.0, 140.0}) {
                SCOPED_TRACE(testing::Message() << c.text.toStdString() << " width " << width << " alignment "
                                                << int(alignment));
                expectLinesHoldTheirWords(p, test::breakInColumn(p, test::plainFormat(alignment), width));
            }
        }
    }
}

TEST(RightToLeft, AFormatChangeInsideAWordKeepsItsLettersInTheirDrawnOrder)
{
    const QString word = u"שלום"_s;
    ShapeRequest request = test::request(word, test::charFormat(test::kDejaVu));
    request.runs = {{0, 2, test::charFormat(test::kDejaVu, 14)}};
    const ShapedParagraph p = test::shape(request, test::plainFormat());
    const ComposedParagraph result = test::breakInColumn(p, test::plainFormat(), 200);
    ASSERT_EQ(result.lines.size(), 1);
    const ComposedLine& line = result.lines.first();
    QList<int> starts;
    for (const PlacedItem& item : line.items) {
        starts.append(item.start);
        EXPECT_TRUE(item.rightToLeft);
    }
    EXPECT_EQ(starts, (QList<int>{3, 2, 1, 0}));
    ASSERT_EQ(line.runs.size(), 2);
    EXPECT_EQ(line.runs.at(0).face->size, 10); // the last two letters, drawn first
    EXPECT_EQ(line.runs.at(1).face->size, 14);
    for (qsizetype i = 1; i < line.items.size(); ++i)
        EXPECT_NEAR(line.items.at(i).x, line.items.at(i - 1).x + line.items.at(i - 1).width, 1e-9);
}

TEST(RightToLeft, TheHyphenOfABrokenWordStandsAtTheEndItIsRead)
{
    // Broken at a discretionary hyphen, the line's part of the word ends at its left, and so
    // does the underline under it, which reaches under the hyphen.
    core::CharFormat underlined = test::charFormat(test::kDejaVu);
    underlined.underline = true;
    const QString text = u"שלום\u00ADעולם"_s;
    const ShapedParagraph p = test::shape(test::request(text, underlined), test::plainFormat());
    const ComposedParagraph result = test::breakInColumn(p, test::plainFormat(), 35);
    ASSERT_EQ(result.lines.size(), 2);
    const ComposedLine& line = result.lines.first();
    ASSERT_TRUE(line.flags & LineFlag::hyphenated);
    double lettersLeft = 1e9;
    for (const PlacedItem& item : line.items) {
        if (item.kind == quint8(ItemKind::text))
            lettersLeft = std::min(lettersLeft, item.x);
    }
    // The hyphen is the glyph left of every letter, and the line still starts at its x.
    const GlyphRun& run = line.runs.first();
    const QList<QPointF> points = line.glyphPositions(run);
    const auto leftmost = std::min_element(points.cbegin(), points.cend(),
                                           [](QPointF a, QPointF b) { return a.x() < b.x(); });
    EXPECT_NEAR(leftmost->x(), line.x, 1e-9);
    EXPECT_LT(leftmost->x(), lettersLeft - 1);
    EXPECT_EQ(run.glyphs.at(leftmost - points.cbegin()), shapeWithVariant(p, 0, u"-"_s).glyphs.first().glyph);
    ASSERT_EQ(line.decorations.size(), 1);
    EXPECT_NEAR(line.decorations.first().x0, line.x, 1e-9);
    EXPECT_NEAR(line.decorations.first().x1, line.x + line.width, 1e-9);
}

TEST(RightToLeft, JustifiedLettersKeepTheirSpacingOnTheSideTheirWordRunsTo)
{
    // Letter spacing follows each letter in reading order: left of a right-to-left letter, so
    // that the word's first letter still starts the word's right edge.
    core::ParaFormat format = test::plainFormat(core::Alignment::justifyAll);
    format.letterSpaceMax = 50;
    const ShapeRequest request = test::request(u"שלום"_s, test::charFormat(test::kDejaVu));
    const ShapedParagraph p = test::shape(request, format);
    const ComposedParagraph result = test::breakInColumn(p, format, 60);
    ASSERT_EQ(result.lines.size(), 1);
    const ComposedLine& line = result.lines.first();
    ASSERT_GT(line.letterSpacing, 0);
    const PlacedItem& rightmost = line.items.last();
    EXPECT_EQ(rightmost.start, 0);
    EXPECT_NEAR(rightmost.x + rightmost.width, line.x + line.width, 1e-9);
    // The glyph of each letter ends where its item does.
    const GlyphRun& run = line.runs.first();
    for (qsizetype i = 0; i < line.items.size(); ++i) {
        const PlacedItem& item = line.items.at(i);
        const double glyphX = line.glyphPosition(run, i).x();
        EXPECT_NEAR(glyphX + p.items.at(item.start).width, item.x + item.width, 1e-9) << item.start;
    }
}

TEST(RightToLeft, TheCaretAndClicksLandOnTheLettersAsDrawn)
{
    // Latin, Hebrew, and Arabic with the two-letter lam-alef ligature.
    const QString text = u"ab שלום سلام"_s;
    const ShapeRequest request = test::request(text, test::charFormat(test::kDejaVu));
    const ShapedParagraph p = test::shape(request, test::plainFormat());
    const ComposedParagraph result = test::breakInColumn(p, test::plainFormat(), 500);
    ASSERT_EQ(result.lines.size(), 1);
    const ComposedLine& line = result.lines.first();
    const auto itemAt = [&line](int start) {
        return *std::find_if(line.items.cbegin(), line.items.cend(),
                             [start](const PlacedItem& item) { return item.start == start; });
    };

    // Each Hebrew letter's caret is at its right edge, the word's end at its left.
    for (int k = 3; k < 7; ++k) {
        const PlacedItem letter = itemAt(k);
        EXPECT_TRUE(letter.rightToLeft);
        EXPECT_DOUBLE_EQ(caretX(line, k).x, letter.x + letter.width) << k;
        // The right half of a letter gives its own offset, the left half the one after it.
        const LineHit right = positionAtX(line, letter.x + 0.8 * letter.width);
        EXPECT_EQ(right.offset, k);
        EXPECT_FALSE(right.trailing);
        const LineHit left = positionAtX(line, letter.x + 0.2 * letter.width);
        EXPECT_EQ(left.offset, k + 1);
        EXPECT_TRUE(left.trailing);
    }
    // The space after it belongs to the phrase, drawn left of the word: the word ends at its right.
    EXPECT_TRUE(itemAt(7).rightToLeft);
    EXPECT_DOUBLE_EQ(caretX(line, 7).x, itemAt(7).x + itemAt(7).width);
    EXPECT_DOUBLE_EQ(caretX(line, 7).x, itemAt(6).x);

    // The ligature's two letters share it from its right edge.
    const PlacedItem ligature = itemAt(9);
    ASSERT_EQ(ligature.length, 2);
    EXPECT_DOUBLE_EQ(caretX(line, 10).x, ligature.x + ligature.width / 2);
    EXPECT_EQ(positionAtX(line, ligature.x + 0.6 * ligature.width).offset, 10);
    const QList<QRectF> secondHalf = rangeRects(line, 10, 11);
    ASSERT_EQ(secondHalf.size(), 1);
    EXPECT_DOUBLE_EQ(secondHalf.first().left(), ligature.x);
    EXPECT_DOUBLE_EQ(secondHalf.first().right(), ligature.x + ligature.width / 2);

    // The paragraph's end stands at the left of its last, right-to-left word, which the phrase
    // draws left of the Hebrew one; beyond the line's ends a click lands on the caret drawn at
    // that end: the start of the phrase, at its right.
    const PlacedItem lastLetter = itemAt(11);
    EXPECT_DOUBLE_EQ(caretX(line, 12).x, lastLetter.x);
    EXPECT_LT(itemAt(11).x, itemAt(3).x);
    const PlacedItem rightmost = line.items.last();
    EXPECT_EQ(rightmost.start, 3);
    EXPECT_EQ(positionAtX(line, rightmost.x + rightmost.width + 5).offset, 3);

    // A click on any offset's caret puts the caret there (where a word's end meets the next
    // word's start, two offsets share one place); a selection of a right-to-left range is one
    // rectangle over its letters.
    for (int k = 0; k <= text.size(); ++k) {
        const double x = caretX(line, k).x;
        EXPECT_DOUBLE_EQ(caretX(line, positionAtX(line, x).offset).x, x) << k;
    }
    const QList<QRectF> hebrew = rangeRects(line, 3, 6);
    ASSERT_EQ(hebrew.size(), 1);
    EXPECT_DOUBLE_EQ(hebrew.first().left(), itemAt(5).x);
    EXPECT_DOUBLE_EQ(hebrew.first().right(), itemAt(3).x + itemAt(3).width);
}

} // namespace

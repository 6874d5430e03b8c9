/*
 * Checks how a paragraph of text becomes shaped items: how characters are classed, how overlapping
 * format runs are resolved, and how caps, position, drop caps, labels, anchors and markers change
 * the result. A test builds a request or a text with a format, passes it to shape(), and reads
 * back items, variants, formats and objects by index. Items come in text order after any label
 * items, and an item's variant leads to the format it was set with. The last test shapes one list
 * of requests on several threads and compares the results with those of the calling thread.
 */
#include "ShapingTestSupport.h"

#include "text/fonts/FontRegistry.h"

#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace qv::text;
using namespace qv::test;
using qv::core::CapsMode;
using qv::core::CharFormat;
using qv::core::ParaFormat;
using qv::core::PositionMode;

namespace {

// An empty optional means the character has no special kind. The table probes both ends of the
// ranges and a neighbour outside: U+2000 and U+200A are fixed spaces while U+1FFF and U+200B are
// not, and U+E010 to U+E016 are generated while U+E017 is not. The no-break space and the no-break
// hyphen count as ordinary text.
TEST(RunBuilder, SpecialKindsFollowTheCharacterTable)
{
    const struct
    {
        char16_t ch;
        std::optional<ItemKind> kind;
    } cases[] = {
        {u'a', std::nullopt},
        {u' ', std::nullopt},
        {u'\u00A0', std::nullopt},
        {u'\u2011', std::nullopt},
        {u'\u1FFF', std::nullopt},
        {u'\u2000', ItemKind::fixedSpace},
        {u'\u200A', ItemKind::fixedSpace},
        {u'\u200B', std::nullopt},
        {u'\u202F', ItemKind::fixedSpace},
        {u'\t', ItemKind::tab},
        {u'\uE020', ItemKind::rightIndentTab},
        {u'\uE021', ItemKind::indentHere},
        {u'\uFFFC', ItemKind::object},
        {u'\uE010', ItemKind::generated},
        {u'\uE016', ItemKind::generated},
        {u'\uE017', std::nullopt},
        {u'\n', ItemKind::lineBreak},
        {u'\r', ItemKind::lineBreak},
        {u'\u2028', ItemKind::lineBreak},
        {u'\u2029', ItemKind::lineBreak},
        {u'\uE000', ItemKind::flowBreak},
        {u'\uE004', ItemKind::flowBreak},
        {u'\uE005', std::nullopt},
        {u'\u00AD', ItemKind::discretionaryHyphen},
    };
    for (const auto& c : cases) {
        // The cast makes a failure show the code point as a decimal number, such as 8192 for
        // U+2000.
        SCOPED_TRACE(int(c.ch));
        EXPECT_EQ(specialKind(QChar(c.ch)), c.kind);
    }
}

TEST(RunBuilder, RunsAreClippedTheLaterRunWinsAndGapsTakeTheParagraphFormat)
{
    // The format sizes double as names for the runs, 11 to 16 in list order, with 9 for the
    // paragraph.
    ShapeRequest r = request(QStringLiteral("abcdef"), charFormat(kDejaVu, 9));
    // The first run covers -3 to 1 and is cut to 0 and 1. The fourth covers 1 and 2 and takes them
    // from the first and second. The fifth is empty and the last starts beyond the text, so
    // neither formats a character. Position 5 is left to the paragraph format.
    r.runs = {{-3, 5, charFormat(kDejaVu, 11)}, {2, 2, charFormat(kDejaVu, 12)}, {4, 1, charFormat(kDejaVu, 13)},
        {1, 2, charFormat(kDejaVu, 14)}, {5, 0, charFormat(kDejaVu, 15)}, {10, 4, charFormat(kDejaVu, 16)}};
    const ShapedParagraph p = shape(r);

    // Formats in order of first use: the runs' (the empty ones too), then the paragraph's.
    ASSERT_EQ(p.formats.size(), 7);
    EXPECT_EQ(p.formats.at(6).size, 9);
    // Read per character: a keeps run 0, b and c take run 3, d keeps run 1, e has run 2, and f
    // falls to index 6, the paragraph format.
    EXPECT_EQ(p.charFormats.toList(), (QList<int>{0, 3, 3, 1, 2, 6}));
    // Characters b and c share a format and still get an item each, so an item's index here equals
    // its text position.
    ASSERT_EQ(p.items.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.items.at(i).start, i);
        EXPECT_EQ(p.items.at(i).length, 1);
        EXPECT_EQ(variantOf(p, i).format, p.charFormats.at(i));
    }
}

TEST(RunBuilder, AnEmptyParagraphTakesItsLineMetricsFromTheParagraphFormat)
{
    // With no characters there are no items to carry a font, so emptyVariant is what gives the
    // line its height.
    ShapeRequest r = request(QString(), charFormat(kDejaVu, 9));
    ShapedParagraph p = shape(r);
    EXPECT_TRUE(p.items.isEmpty());
    EXPECT_TRUE(p.charFormats.isEmpty());
    ASSERT_EQ(p.variants.size(), 1);
    EXPECT_EQ(p.variants.at(p.emptyVariant).format, 0);
    EXPECT_EQ(p.variants.at(p.emptyVariant).size, 9);
    EXPECT_GT(p.variants.at(p.emptyVariant).ascent, 0);

    // With a list label the empty-line variant comes after the label's.
    r.hasLabel = true;
    r.labelText = QStringLiteral("1.");
    r.labelFormat = charFormat(kLiberation, 20);
    p = shape(r);
    EXPECT_EQ(p.labelItemCount, 2);
    EXPECT_EQ(p.emptyVariant, p.variants.size() - 1);
    // The format is looked up through the variant rather than assumed to be 0, since the label
    // brings a format of its own. Size 9 shows that the line follows the paragraph and not the
    // label's 20.
    const Variant& empty = p.variants.at(p.emptyVariant);
    EXPECT_FALSE(empty.label);
    EXPECT_EQ(p.formats.at(empty.format).size, 9);
}

TEST(RunBuilder, FontsLackingSmallCapitalsGetSmallerCapitals)
{
    // Libertine has its own small capitals; DejaVu Sans has none.
    ASSERT_TRUE(FontRegistry::instance().hasFeature({kLibertine, "Regular"}, "smcp"));
    ASSERT_FALSE(FontRegistry::instance().hasFeature({kDejaVu, "Book"}, "smcp"));

    CharFormat f = charFormat(kLibertine);
    f.caps = CapsMode::smallCaps;
    ShapedParagraph p = shape(QStringLiteral("Ab"), f);
    ASSERT_EQ(p.items.size(), 2);
    // One shared variant means the font feature is applied to the capital and the small letter
    // alike, with no split and no change of size.
    EXPECT_EQ(p.items.at(0).variant, p.items.at(1).variant);
    EXPECT_TRUE(variantOf(p, 1).openTypeSmallCaps);
    EXPECT_FALSE(variantOf(p, 1).uppercase);
    EXPECT_EQ(variantOf(p, 1).size, 10);
    // The face's own small-capital b, not its lowercase b.
    const ShapedParagraph plain = shape(QStringLiteral("Ab"), charFormat(kLibertine));
    EXPECT_NE(p.glyphs.at(1).glyph, plain.glyphs.at(1).glyph);

    f.fontFamily = kDejaVu;
    p = shape(QStringLiteral("Ab"), f);
    ASSERT_EQ(p.items.size(), 2);
    EXPECT_FALSE(variantOf(p, 0).uppercase);
    EXPECT_EQ(variantOf(p, 0).size, 10);
    // Without the feature the word splits by case: A stays at size 10, while b is set as a capital
    // at 0.7 of that size, which gives 7.
    EXPECT_TRUE(variantOf(p, 1).uppercase);
    EXPECT_TRUE(variantOf(p, 1).syntheticSmallCaps);
    EXPECT_FALSE(variantOf(p, 1).openTypeSmallCaps);
    EXPECT_DOUBLE_EQ(variantOf(p, 1).size, 7);
    // The same glyph as in a plain AB proves that b was really mapped to B and not merely shrunk.
    const ShapedParagraph capitals = shape(QStringLiteral("AB"), charFormat(kDejaVu));
    EXPECT_EQ(p.glyphs.at(1).glyph, capitals.glyphs.at(1).glyph);
}

TEST(RunBuilder, PositionAndCapsScaleAndRaiseTheGlyphs)
{
    const struct
    {
        const char* label;
        PositionMode position;
        CapsMode caps;
        double size;
        double offset; ///< with a baseline shift of 2
    } cases[] = {
        {"superscript", PositionMode::superscript, CapsMode::normal, 10 * 0.583, 10 * 0.333 + 2},
        {"subscript", PositionMode::subscript, CapsMode::normal, 10 * 0.583, -10 * 0.333 + 2},
        {"superscript small caps", PositionMode::superscript, CapsMode::smallCaps, 10 * 0.583 * 0.7, 10 * 0.333 + 2},
        {"all caps", PositionMode::normal, CapsMode::allCaps, 10, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CharFormat f = charFormat(kDejaVu);
        f.position = c.position;
        f.caps = c.caps;
        f.baselineShift = 2;
        const ShapedParagraph p = shape(QStringLiteral("xy"), f);
        ASSERT_EQ(p.items.size(), 2);
        EXPECT_EQ(p.items.at(0).variant, p.items.at(1).variant); // one span
        EXPECT_DOUBLE_EQ(variantOf(p, 0).size, c.size);
        EXPECT_DOUBLE_EQ(variantOf(p, 0).baselineOffset, c.offset);
        // This holds for the small caps row as well because the face has no small capitals of its
        // own, so they are made from capitals.
        EXPECT_EQ(variantOf(p, 0).uppercase, c.caps != CapsMode::normal);
    }
}

TEST(RunBuilder, DropCapsCoverTheFirstCharactersUpToASpace)
{
    const FaceMetrics metrics = FontRegistry::instance().metrics({kLiberation, "Regular"});
    const double capHeight = 10 * metrics.capHeight;
    // The capitals must reach from the top of the first line's capitals to the third baseline,
    // which is two leadings of 12 plus one cap height. With a cap height of 8, for example, the
    // scale would be (24 + 8) / 8 = 4.
    const double scale = (2 * 12 + capHeight) / capHeight; // three lines of 120 % auto leading
    // The items column is the expected length of the drop cap. Three characters are asked of "Ab
    // cd", but the space ends it after 2. A leading tab, a single line or a count of 0 gives no
    // drop cap at all.
    const struct
    {
        const char* label;
        QString text;
        int lines;
        int chars;
        bool label2;
        int items;
    } cases[] = {
        {"two-letter word", QStringLiteral("Ab cd"), 3, 3, false, 2},
        {"within a word", QStringLiteral("Abcd"), 3, 3, false, 3},
        {"tab first", QStringLiteral("\tAb"), 3, 3, false, 0},
        {"one line", QStringLiteral("Ab cd"), 1, 3, false, 0},
        {"no characters", QStringLiteral("Ab cd"), 3, 0, false, 0},
        {"with a list label", QStringLiteral("Ab cd"), 3, 1, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ShapeRequest r = request(c.text, charFormat(kLiberation));
        r.hasLabel = c.label2;
        r.labelText = QStringLiteral("1.");
        ParaFormat para;
        para.dropCapLines = c.lines;
        para.dropCapChars = c.chars;
        const ShapedParagraph p = shape(r, para);
        EXPECT_EQ(p.labelItemCount, 0); // a drop cap leaves no room for a label
        EXPECT_EQ(p.dropCapItemCount, c.items);
        // The line count in the result is 0 when nothing was enlarged, even if the paragraph asked
        // for 3.
        EXPECT_EQ(p.dropCapLines, c.items > 0 ? c.lines : 0);
        double width = 0;
        for (int i = 0; i < c.items; ++i) {
            width += p.items.at(i).width;
            EXPECT_NEAR(variantOf(p, i).size, 10 * scale, 1e-9);
        }
        EXPECT_DOUBLE_EQ(p.dropCapWidth, width);
        // Fatal on failure, because the next lines read the first item after the drop cap, which
        // must be back at the normal size.
        ASSERT_GT(p.items.size(), c.items);
        EXPECT_FALSE(variantOf(p, c.items).dropCap);
        EXPECT_EQ(variantOf(p, c.items).size, 10);
    }
}

// At size 10 the em space is 10 wide, the en space 5 and the thin space an eighth, 1.25. The
// figure space and the narrow no-break space take their widths from the font's digit and space
// instead. Horizontal scaling applies too: 50 % halves the em space to 5.
TEST(RunBuilder, FixedSpacesAreFractionsOfTheEm)
{
    const FaceMetrics metrics = FontRegistry::instance().metrics({kLiberation, "Regular"});
    const struct
    {
        char16_t ch;
        double horizontalScale;
        double width;
    } cases[] = {
        {u'\u2003', 100, 10},
        {u'\u2003', 50, 5},
        {u'\u2002', 100, 5},
        {u'\u2009', 100, 1.25},
        {u'\u2007', 100, 10 * metrics.digitWidth},
        {u'\u202F', 100, 10 * metrics.spaceWidth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.ch));
        CharFormat f = charFormat(kLiberation);
        f.horizontalScale = c.horizontalScale;
        const ShapedParagraph p = shape(QString(QChar(c.ch)), f);
        ASSERT_EQ(p.items.size(), 1);
        EXPECT_EQ(p.items.at(0).kind, ItemKind::fixedSpace);
        // The width comes from the item alone; there is no glyph to draw, yet the item still
        // stands for one character.
        EXPECT_EQ(p.glyphCount(0), 0);
        EXPECT_EQ(p.items.at(0).length, 1);
        EXPECT_NEAR(p.items.at(0).width, c.width, 1e-9);
    }
}

// Label items come first and have length 0 at position 0, so code that maps items to text must not
// expect a character behind them. The paragraph's own x therefore sits at item 4 but still starts
// at 0.
TEST(RunBuilder, LabelItemsStandForNoText)
{
    ShapeRequest r = request(QStringLiteral("x"), charFormat(kLiberation));
    r.hasLabel = true;
    r.labelText = QStringLiteral("a b\t");
    r.labelFormat = charFormat(kLiberation, 12);
    const ShapedParagraph p = shape(r);
    ASSERT_EQ(p.labelItemCount, 4);
    const ItemKind kinds[] = {ItemKind::text, ItemKind::text, ItemKind::text, ItemKind::tab};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.items.at(i).kind, kinds[i]);
        EXPECT_EQ(p.items.at(i).start, 0);
        EXPECT_EQ(p.items.at(i).length, 0);
        EXPECT_TRUE(variantOf(p, i).label);
    }
    EXPECT_GT(p.items.at(1).width, 0); // the space is shaped
    EXPECT_EQ(p.items.at(4).start, 0);
    EXPECT_EQ(p.items.at(4).length, 1);
    EXPECT_FALSE(variantOf(p, 4).label);
}

TEST(RunBuilder, AnchorsBreakShowTextOrHoldObjects)
{
    // Anchors at 1 (a table), 3 (a footnote), 5 and 6 (inline objects).
    ShapeRequest r = request(QStringLiteral("a\uFFFCb\uFFFCc\uFFFC\uFFFC"), charFormat(kLiberation));
    r.objectBreaks = [](int pos) { return pos == 1; };
    r.objectText = [](int pos) { return pos == 3 ? QStringLiteral("1 2") : QString(); };
    // The second object is given a negative width on purpose, to see how the item width copes with
    // it.
    r.objectMetrics = [](int pos) { return AnchorMetrics{pos == 5 ? 20.0 : -5.0, 8, 2}; };
    const ShapedParagraph p = shape(r);

    QList<ItemKind> kinds;
    for (const ShapedItem& item : p.items)
        kinds.append(item.kind);
    EXPECT_EQ(kinds, (QList<ItemKind>{ItemKind::text, ItemKind::lineBreak, ItemKind::text, ItemKind::generated,
                         ItemKind::generated, ItemKind::generated, ItemKind::text, ItemKind::object, ItemKind::object}));
    for (int i = 3; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.items.at(i).start, 3);
        // Three items share one anchor, and only the last carries its length. The lengths thus
        // still add up to the one character in the text.
        EXPECT_EQ(p.items.at(i).length, i == 5 ? 1 : 0);
        EXPECT_GT(p.items.at(i).width, 0);
    }
    EXPECT_EQ(p.items.at(1).length, 1);
    EXPECT_EQ(p.items.at(1).width, 0);
    ASSERT_EQ(p.objects.size(), 2);
    // objectOf takes an item index, not a text position, and points into the list of objects. Item
    // 6 is the letter c, so it yields null.
    EXPECT_EQ(p.objectOf(7), &p.objects.at(0));
    EXPECT_EQ(p.items.at(7).width, 20);
    EXPECT_EQ(p.objectOf(8), &p.objects.at(1));
    EXPECT_EQ(p.objectOf(6), nullptr);
    // The item's width stops at 0 while the object keeps the -5 it was given.
    EXPECT_EQ(p.items.at(8).width, 0);
    EXPECT_EQ(p.objects.at(1).width, -5);

    // Without callbacks an anchor is an empty object.
    const ShapedParagraph bare = shape(QStringLiteral("\uFFFC"), charFormat(kLiberation));
    ASSERT_EQ(bare.items.size(), 1);
    EXPECT_EQ(bare.items.at(0).kind, ItemKind::object);
    EXPECT_EQ(bare.items.at(0).width, 0);
}

TEST(RunBuilder, MarkerTextIsGeneratedWithSpecialCharactersAsSpaces)
{
    ShapeRequest r = request(QStringLiteral("x\uE010\uE016"), charFormat(kLiberation));
    // Only the marker at position 1 gets text, two characters long; the one at position 2 gets an
    // empty string. The expected items are x, two for the first marker and one for the second.
    r.markerText = [](int pos, QChar marker) {
        return marker == QChar(u'\uE010') && pos == 1 ? QStringLiteral("\t ") : QString();
    };
    const ShapedParagraph p = shape(r);
    ASSERT_EQ(p.items.size(), 4);
    EXPECT_EQ(p.items.at(1).kind, ItemKind::generated);
    EXPECT_EQ(p.items.at(1).width, p.items.at(2).width); // the tab is set as a space
    EXPECT_GT(p.items.at(1).width, 0);
    EXPECT_EQ(p.items.at(1).length, 0);
    EXPECT_EQ(p.items.at(2).length, 1);
    // A marker without text still stands for its character.
    EXPECT_EQ(p.items.at(3).kind, ItemKind::generated);
    EXPECT_EQ(p.items.at(3).start, 2);
    EXPECT_EQ(p.items.at(3).length, 1);
    EXPECT_EQ(p.items.at(3).width, 0);
}

TEST(RunBuilder, RunsOfOneFaceShapeTogetherUnlessKernedByHand)
{
    // "AV" kerns in Liberation Sans; a split shaped apart loses that kerning.
    const double alone = shape(QStringLiteral("A"), charFormat(kLiberation)).items.at(0).width;
    const double kerned = shape(QStringLiteral("AV"), charFormat(kLiberation)).items.at(0).width;
    // Makes sure the font really tightens the pair by a visible amount; otherwise the two cases
    // below could not be told apart.
    ASSERT_LT(kerned, alone - 0.1);

    CharFormat red = charFormat(kLiberation);
    red.fillColor = qv::core::ColorValue();
    CharFormat manual = charFormat(kLiberation);
    manual.kerning = qv::core::KerningMode::manual;
    // A change of colour alone must leave the A as narrow as in a plain AV. Manual kerning on the
    // V must give the A its full width, as if it stood alone.
    const struct
    {
        const char* label;
        CharFormat second;
        double width;
    } cases[] = {{"other colour", red, kerned}, {"manual kerning of 0", manual, alone}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ShapeRequest r = request(QStringLiteral("AV"), charFormat(kLiberation));
        r.runs = {{1, 1, c.second}};
        const ShapedParagraph p = shape(r);
        ASSERT_EQ(p.items.size(), 2);
        EXPECT_NEAR(p.items.at(0).width, c.width, 1e-9);
        // Formats are numbered with the runs first, so the V, which has the only run, is 0 and the
        // A, in the paragraph format, is 1.
        EXPECT_EQ(variantOf(p, 1).format, 0); // each item keeps its own format
        EXPECT_EQ(variantOf(p, 0).format, 1);
    }
}

// ---------------------------------------------------------------------------
// Threads

/// Paragraphs that exercise the caches: repeated words, several faces and sizes.
QList<ShapeRequest> threadRequests()
{
    QList<ShapeRequest> list;
    const QStringList texts{QStringLiteral("The quick brown fox jumps over the lazy dog."),
        QStringLiteral("Office affine fi\u2011fl AVA To Wa"), QStringLiteral("Stra\u00DFe \u2003 caf\u00E9 \u2603"),
        QStringLiteral("the the the quick quick")};
    for (const QString& family : {kLibertine, kDejaVu, kLiberation}) {
        for (const QString& text : texts) {
            ShapeRequest r = request(text, charFormat(family, 11));
            CharFormat caps = charFormat(family, 11);
            caps.caps = CapsMode::smallCaps;
            // Positions 4 to 9 need not match word limits. In the first text they cover "quick "
            // exactly, but in the last they end inside the third "the", so the same word occurs
            // whole, in small caps and split.
            r.runs = {{4, 6, caps}};
            list.append(r);
        }
    }
    return list;
}

// The results keep the order of the requests, which lets the thread test compare them index by
// index.
QList<ShapedParagraph> shapeAll(const QList<ShapeRequest>& requests)
{
    QList<ShapedParagraph> out;
    for (const ShapeRequest& r : requests)
        out.append(shape(r));
    return out;
}

TEST(RunBuilder, ThreadsShapeAlikeWithTheirOwnCaches)
{
    const QList<ShapeRequest> requests = threadRequests();
    // Shaped on the calling thread before any other thread starts, as the reference for all of
    // them.
    const QList<ShapedParagraph> expected = shapeAll(requests);

    constexpr int kThreads = 4;
    constexpr int kRounds = 3;
    // Sized up front, with one slot per thread and a last one for the QThread. Since each thread
    // writes only its own slot and the vector never grows, no lock is needed.
    std::vector<QList<ShapedParagraph>> results(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop goes on changing t while the thread
        // runs. Each round replaces the slot, so the results compared are those of the last round.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                results[std::size_t(t)] = shapeAll(requests);
        });
    }
    // A QThread too: its fonts go when it finishes, before its own data.
    QThread* qthread = QThread::create([&] { results[kThreads] = shapeAll(requests); });
    qthread->start();
    // The joins come before the fatal check below: returning early with a joinable std::thread in
    // the vector would terminate the program.
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(qthread->wait(60000));
    // Deleted only after wait() has succeeded, as a QThread must not be destroyed while it runs.
    delete qthread;

    // Compared here, once the threads have finished, so the slots are no longer being written and
    // failures are reported from the test's own thread.
    for (std::size_t t = 0; t < results.size(); ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(results[t].size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            expectSameShaping(results[t].at(i), expected.at(i));
        }
    }
}

} // namespace

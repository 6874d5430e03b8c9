/*
 * Shapes short texts in known fonts and checks the items, glyphs and widths that come back, from
 * ligatures and kerning to right-to-left words and glyphs taken from another face. Items carry
 * offsets into the source text, and the expected widths come from a second shaping, often by
 * shapeWithVariant, which shapes a string as one piece, so font metrics are not written down here.
 * The later tests work on the ShapeCache of the running thread. That cache lives on from one test
 * to the next, so its counters and size include what earlier shaping left there.
 */
#include "ShapingTestSupport.h"

#include "text/shaping/ShapeCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace qv::text;
using namespace qv::test;
using qv::core::CapsMode;
using qv::core::CharFormat;

namespace {

// With ligatures on, "fi" is one item of length 2; with them off, two items of length 1. Each item
// has one glyph either way, so the length list also gives the expected number of glyphs.
TEST(RangeShaping, LigaturesJoinTwoCharactersIntoOneItem)
{
    const struct
    {
        bool ligatures;
        QList<int> lengths;
    } cases[] = {{true, {2}}, {false, {1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ligatures);
        CharFormat f = charFormat(kLibertine);
        f.ligatures = c.ligatures;
        const ShapedParagraph p = shape(QStringLiteral("fi"), f);
        QList<int> lengths;
        for (qsizetype i = 0; i < p.items.size(); ++i) {
            lengths.append(p.items.at(i).length);
            EXPECT_EQ(p.glyphCount(i), 1);
        }
        EXPECT_EQ(lengths, c.lengths);
        // The glyph total must match the per-item counts, so no glyph is left outside the items.
        EXPECT_EQ(p.glyphs.size(), c.lengths.size());
    }
}

TEST(RangeShaping, CharactersAreShapedAsTheyAreDrawn)
{
    // Sharp s in capitals is two glyphs of one item; a non-breaking hyphen is measured as "-".
    CharFormat caps = charFormat(kDejaVu);
    caps.caps = CapsMode::allCaps;
    const ShapedParagraph sharp = shape(QStringLiteral("a\u00DFb"), caps);
    ASSERT_EQ(sharp.items.size(), 3);
    EXPECT_EQ(sharp.items.at(1).start, 1);
    EXPECT_EQ(sharp.items.at(1).length, 1);
    EXPECT_EQ(sharp.glyphCount(1), 2);
    // Starts count characters of the source, not of the capitals drawn: "b" is at 2 in the text
    // although its capital would be at 3 in "ASSB".
    EXPECT_EQ(sharp.items.at(2).start, 2);
    const ShapedParagraph ss = shape(QStringLiteral("ASSB"), charFormat(kDejaVu));
    // Glyph 0 is the capital A in both paragraphs, so glyph 1 is the first S of each.
    EXPECT_EQ(sharp.glyphs.at(1).glyph, ss.glyphs.at(1).glyph);
    EXPECT_NEAR(sharp.items.at(1).width, ss.items.at(1).width + ss.items.at(2).width, 1e-9);

    const ShapedParagraph nb = shape(QStringLiteral("a\u2011b"), charFormat(kDejaVu));
    const ShapedParagraph hyphen = shape(QStringLiteral("a-b"), charFormat(kDejaVu));
    // Only the drawing is replaced: the paragraph's text keeps U+2011, while items and glyphs
    // equal those of the ASCII hyphen.
    EXPECT_EQ(nb.text.at(1), QChar(u'\u2011'));
    ASSERT_EQ(nb.items.size(), 3);
    EXPECT_EQ(nb.items, hyphen.items);
    EXPECT_EQ(nb.glyphs, hyphen.glyphs);
}

TEST(RangeShaping, TrackingWidensEveryItemAndManualKerningTheGapBeforeEach)
{
    const ShapedParagraph plain = shape(QStringLiteral("ab c"), charFormat(kLiberation));
    ASSERT_EQ(plain.items.size(), 4);
    EXPECT_EQ(plain.items.at(2).kind, ItemKind::space);

    CharFormat tracked = charFormat(kLiberation);
    // Tracking counts thousandths of the font size: 100 at 10 points adds 1 point to each item,
    // the space and the last letter included.
    tracked.tracking = 100;
    const ShapedParagraph p = shape(QStringLiteral("ab c"), tracked);
    ASSERT_EQ(p.items.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(p.items.at(i).width, plain.items.at(i).width + 1, 1e-9);
    }

    // "ab" then "cd" kerned by hand; the first manual item widens the "b" before it.
    CharFormat kerned = charFormat(kLiberation);
    kerned.kerning = qv::core::KerningMode::manual;
    ShapeRequest r = request(QStringLiteral("abcd"), charFormat(kLiberation));
    r.runs = {{2, 2, kerned}};
    // The run is already in manual mode here, so the two shapings differ in nothing but the
    // kerning amount set below.
    const ShapedParagraph unkerned = shape(r);
    r.runs[0].format.manualKerning = 50;
    const ShapedParagraph manual = shape(r);
    // At 10 points, 50 thousandths are 0.5. The kerning of "c" widens "b" and that of "d" widens
    // "c"; "a" stands before an unkerned letter and "d" has nothing after it.
    const double added[] = {0, 0.5, 0.5, 0};
    ASSERT_EQ(manual.items.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(manual.items.at(i).width, unkerned.items.at(i).width + added[i], 1e-9);
    }
}

TEST(RangeShaping, WordByWordShapingKeepsTheKerningAroundSpaces)
{
    // Whole-line shaping is the yardstick: the kerning word-by-word shaping loses
    // at each space is restored.
    for (const QString& family : {kLiberation, kLibertine}) {
        SCOPED_TRACE(family.toStdString());
        const QString text = QStringLiteral("AV Ty. Wo, \u201CYe\u201D fly AVA");
        const ShapedParagraph p = shape(text, charFormat(family));
        // The left side adds up items that were shaped word by word, the right side shapes the
        // whole text at once, so a pair such as "V" and space left unkerned would show as a
        // difference.
        EXPECT_NEAR(totalWidth(p), shapeWithVariant(p, 0, text).width, 1e-6);
    }
}

TEST(RangeShaping, RightToLeftWordsKeepTheirWidthAndTextOrder)
{
    // Each item is as wide as its own glyphs, and the items stay in text order, right-to-left
    // ones marked by their level (lines draw them in visual order).
    const struct
    {
        QString text;
        QString levels; ///< of the items, one digit each
    } cases[] = {
        {QStringLiteral("مرحبا"), QStringLiteral("11111")},
        {QStringLiteral("שלום"), QStringLiteral("1111")},
        // The space between the two words belongs to their phrase.
        {QStringLiteral("ab שלום עולם"), QStringLiteral("000111111111")},
        {QStringLiteral("abשלוםcd"), QStringLiteral("00111100")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ShapedParagraph p = shape(c.text, charFormat(kDejaVu));
        // Each character here is one UTF-16 unit and none may join a ligature, so below the item
        // index doubles as the text offset. In the third case, two letters and a space give three
        // zeros, then 4 + 1 + 4 characters give nine ones.
        ASSERT_EQ(p.items.size(), c.text.size());
        QString levels;
        for (qsizetype i = 0; i < p.items.size(); ++i) {
            const ShapedItem& item = p.items.at(i);
            EXPECT_EQ(item.start, i);
            EXPECT_EQ(item.length, 1);
            EXPECT_GT(item.width, 0);
            EXPECT_EQ(p.glyphCount(i), 1);
            levels += QChar(u'0' + item.bidiLevel);
        }
        EXPECT_EQ(levels, c.levels);
        EXPECT_NEAR(totalWidth(p), shapeWithVariant(p, 0, c.text).width, 1e-6);
    }
}

TEST(RangeShaping, VeryLongWordsAreShapedInPieces)
{
    const QString word(1500, QChar(u'a'));
    const ShapedParagraph p = shape(word, charFormat(kDejaVu));
    ASSERT_EQ(p.items.size(), 1500);
    for (const ShapedItem& item : p.items)
        ASSERT_EQ(item.length, 1);
    // The long-word slot holds the second piece: everything after the first 1024 units.
    EXPECT_EQ(ShapeCache::forThread().scratch.glyphs.size(), 1500u - 1024u);
    // Equal letters have equal widths, so the seam after unit 1024 must neither add nor lose any.
    EXPECT_NEAR(totalWidth(p), 1500 * p.items.at(0).width, 1e-6);
}

TEST(RangeShaping, EmptyingTheWordCacheChangesNoResult)
{
    const ShapeRequest r = request(QStringLiteral("fine affine words, fine words"), charFormat(kLibertine));
    const ShapedParagraph before = shape(r);

    ShapeCache& cache = ShapeCache::forThread();
    // The filler words go under a font number far above those in use, so they cannot stand in for
    // a word that the request looks up.
    const int unusedFont = 1 << 20;
    // Ends with one word more than the limit. This relies on insert not emptying the cache itself,
    // or the loop would never finish.
    for (int i = 0; cache.words.size() <= ShapeCache::kMaxCachedWords; ++i)
        cache.words.insert(unusedFont, QString::number(i), {}, 0);
    const ShapedParagraph after = shape(r);
    // A small count proves that shaping emptied the overfull cache, leaving little beyond the
    // words of this request.
    EXPECT_LT(cache.words.size(), 100u);
    expectSameShaping(after, before);
    expectSameShaping(shape(r), before); // and again from the refilled cache
}

TEST(RangeShaping, CachedWordsOutliveLaterInsertions)
{
    ShapeCache& cache = ShapeCache::forThread();
    const QFont font = shapingFont({kDejaVu, "Book"});
    const int id = cache.fontId({kDejaVu, "Book"}, {});
    // A reference into the cache, held across the insertions below; the glyphs and width are
    // copied so that there is something independent to compare it with.
    const ShapedWord& first = cache.shapeWord(id, font, {kDejaVu, "Book"}, u"anchor");
    const std::vector<CachedGlyph> glyphs(first.glyphs.begin(), first.glyphs.end());
    const double width = first.width;
    for (int i = 0; i < 500; ++i)
        cache.shapeWord(id, font, {kDejaVu, "Book"}, QString::number(i));
    EXPECT_TRUE(std::ranges::equal(first.glyphs, glyphs));
    EXPECT_EQ(first.width, width);
    // The counters run on for the whole thread, so only a lower bound holds: 1 + 500 lookups here.
    EXPECT_GT(cache.wordHits + cache.wordMisses, 500u);
}

TEST(RangeShaping, AWordAnotherThreadShapedNamesItsFacesAsThisThreadDoes)
{
    // A thread that met other faces first numbers them otherwise than the thread that shaped the
    // word; the word taken over from it must still name Libertine and the face merged in.
    const FaceKey libertine{kLibertine, QString()};
    const QString word = QStringLiteral("a\u2603");
    const auto facesOfWord = [&](bool otherFaceFirst) {
        QList<FaceKey> faces;
        // A new thread starts with a cache of its own, so the first face it asks for decides how
        // its faces are numbered.
        std::thread thread([&] {
            ShapeCache& cache = ShapeCache::forThread();
            if (otherFaceFirst)
                cache.shapeWord(cache.fontId({kDejaVu, "Book"}, {}), shapingFont({kDejaVu, "Book"}), {kDejaVu, "Book"}, u"x");
            const ShapedWord& shaped = cache.shapeWord(cache.fontId(libertine, {}), shapingFont(libertine), libertine, word);
            // A glyph's face is an index into this thread's list, so it is turned into a FaceKey
            // here, where the number still has its meaning.
            for (const CachedGlyph& glyph : shaped.glyphs)
                faces.append(cache.faces.at(std::size_t(glyph.face)));
        });
        // The thread writes to faces by reference, so it must have ended before the list is
        // returned.
        thread.join();
        return faces;
    };
    // This order matters: the first thread shapes the word with Libertine numbered first, and the
    // second, which meets DejaVu first, then takes it over.
    const QList<FaceKey> shaped = facesOfWord(false);
    ASSERT_EQ(shaped.size(), 2);
    EXPECT_EQ(shaped.first(), libertine);
    EXPECT_NE(shaped.last(), libertine);
    EXPECT_EQ(facesOfWord(true), shaped);
}

TEST(RangeShaping, GlyphsMissingFromTheFaceComeFromAnotherAndSaySo)
{
    // Libertine has no snowman; Qt merges one in from another face. Each item
    // keeps its own characters: Qt's string indexes of merged-in runs are not used.
    const struct
    {
        QString text;
        QList<std::pair<int, int>> items; ///< start and length
        QList<bool> substituted;
    } cases[] = {
        {QStringLiteral("a\u2603"), {{0, 1}, {1, 1}}, {false, true}},
        {QStringLiteral("\u2603b"), {{0, 1}, {1, 1}}, {true, false}},
        {QStringLiteral("fi\u2603\u2603fi"), {{0, 2}, {2, 1}, {3, 1}, {4, 2}}, {false, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ShapedParagraph p = shape(c.text, charFormat(kLibertine));
        QList<std::pair<int, int>> items;
        QList<bool> substituted;
        for (qsizetype i = 0; i < p.items.size(); ++i) {
            items.append({p.items.at(i).start, p.items.at(i).length});
            substituted.append(variantOf(p, i).substituted);
            // The family is Libertine exactly when the item is not marked as substituted.
            EXPECT_EQ(variantOf(p, i).family == kLibertine, !variantOf(p, i).substituted);
            EXPECT_EQ(p.glyphCount(i), 1);
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(substituted, c.substituted);
        EXPECT_FALSE(p.substitutedFonts); // the format's own face was found
    }
}

TEST(RangeShaping, ReshapingInAVariantMeasuresLikeTheParagraph)
{
    CharFormat f = charFormat(kLiberation, 12);
    f.tracking = 50;
    f.horizontalScale = 80;
    const ShapedParagraph p = shape(QStringLiteral("Wave"), f);
    ASSERT_EQ(p.items.size(), 4);
    const ShapedPiece piece = shapeWithVariant(p, 0, u"Wave");
    EXPECT_NEAR(piece.width, totalWidth(p), 1e-9);
    ASSERT_EQ(piece.glyphs.size(), 4);
    EXPECT_EQ(piece.glyphs.at(3).glyph, p.glyphs.at(3).glyph);
    // Tracking is 50 thousandths of 12 points, 0.6, and the horizontal scale does not shrink it.
    // Item widths include it but glyph positions in the piece do not, so three letters' worth is
    // taken off.
    EXPECT_NEAR(piece.glyphs.at(3).x, p.items.at(0).width + p.items.at(1).width + p.items.at(2).width - 3 * 0.6, 1e-9);

    EXPECT_TRUE(shapeWithVariant(p, 0, u"").glyphs.isEmpty());
    // Variant indexes just below and just past the valid range give an empty width instead of
    // failing.
    EXPECT_EQ(shapeWithVariant(p, -1, u"W").width, 0);
    EXPECT_EQ(shapeWithVariant(p, int(p.variants.size()), u"W").width, 0);
}

TEST(RangeShaping, PairKerningIsMeasuredInTheVariantsFace)
{
    const ShapedParagraph p = shape(QStringLiteral("AV"), charFormat(kLiberation));
    const double kern = pairKerning(p, 0, u'A', u'V');
    EXPECT_LT(kern, -0.1);
    // In "AV" the first item's width includes the kerning towards "V"; "A" shaped alone has none,
    // so the difference is the kerning.
    EXPECT_NEAR(kern, p.items.at(0).width - shapeWithVariant(p, 0, u"A").width, 1e-9);
    EXPECT_EQ(pairKerning(p, 0, QChar(0xD83D), u'V'), 0); // no kerning across a surrogate
    EXPECT_EQ(pairKerning(p, 1, u'A', u'V'), 0);

    // A variant drawn in capitals kerns the capital of its left character.
    CharFormat caps = charFormat(kLiberation);
    caps.caps = CapsMode::allCaps;
    const ShapedParagraph upper = shape(QStringLiteral("av"), caps);
    // Compared exactly: "a" is looked up as "A", which makes it the same pair in the same face and
    // size.
    EXPECT_EQ(pairKerning(upper, 0, u'a', u'V'), kern);
}

} // namespace

#include "text/shaping/ShapeCache.h"
#include "text/shaping/WordTable.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <vector>

using qv::text::CachedGlyph;
using qv::text::ShapedWord;
using qv::text::WordTable;

namespace {

/// Text of the word made for `i`: every seventh is long.
QString textFor(int i)
{
    return QString::number(i) + QString(i % 7 == 0 ? 40 : 0, u'x');
}

/// Glyphs of a word made for `i`: their count and glyph ids tell which word it was.
std::vector<CachedGlyph> glyphsFor(int i)
{
    std::vector<CachedGlyph> glyphs(std::size_t(i) % 5);
    for (std::size_t k = 0; k < glyphs.size(); ++k)
        glyphs[k] = CachedGlyph { int(k), quint32(i), double(k), 0, i % 3 };
    return glyphs;
}

} // namespace

// Words are found by font and text alike, through growth of the table; what was found before
// stays where it was while more are added; a word differing only in its font, in length or in
// one unit is another word.
TEST(WordTable, FindsEachWordByFontAndTextThroughGrowth)
{
    WordTable table;
    EXPECT_EQ(table.find(0, u"none"), nullptr);
    const ShapedWord& first = table.insert(0, u"", {}, 0.5);
    // Enough words, some long, to fill several blocks of entries.
    const int count = 5000;
    for (int i = 1; i < count; ++i)
        table.insert(i % 3, textFor(i), glyphsFor(i), i);
    EXPECT_EQ(table.size(), std::size_t(count));
    EXPECT_EQ(table.find(0, u""), &first);
    EXPECT_EQ(first.width, 0.5);
    for (int i = 1; i < count; ++i) {
        const QString text = textFor(i);
        const ShapedWord* found = table.find(i % 3, text);
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->width, i);
        const std::vector<CachedGlyph> glyphs = glyphsFor(i);
        EXPECT_TRUE(std::ranges::equal(found->glyphs, glyphs)) << i;
        EXPECT_EQ(table.find(i % 3 + 1, text), nullptr) << i;
    }
    // A word larger than a block of entries gets one of its own, and the words after it go on.
    const std::vector<CachedGlyph> many(5000, CachedGlyph { 1, 2, 3, 4, 0 });
    table.insert(0, u"many", many, 5);
    table.insert(0, u"after", glyphsFor(3), 3);
    EXPECT_TRUE(std::ranges::equal(table.find(0, u"many")->glyphs, many));
    EXPECT_TRUE(std::ranges::equal(table.find(0, u"after")->glyphs, glyphsFor(3)));
    EXPECT_EQ(table.find(1, u"1")->width, 1) << "earlier words stay where they were";
    // A text already there keeps its word.
    EXPECT_EQ(&table.insert(1, u"1", glyphsFor(9), 9), table.find(1, u"1"));
    EXPECT_EQ(table.find(1, u"1")->width, 1);
    // Only font 2 holds "11": neither its start nor a longer text is there.
    EXPECT_EQ(table.find(2, u"1"), nullptr);
    EXPECT_EQ(table.find(2, u"11x"), nullptr);
    EXPECT_EQ(table.find(1, QStringView(u"1\u0000", 2)), nullptr);
    EXPECT_EQ(table.find(0, u"3"), table.find(0, QStringLiteral("3"))); // views and strings alike

    // Looked up in the order they were added, out of it, or as the same text in another font
    // right after, the words found are the ones asked for.
    const ShapedWord* a = &table.insert(0, u"a", glyphsFor(1), 1);
    const ShapedWord* a1 = &table.insert(1, u"a", glyphsFor(2), 2);
    const ShapedWord* b = &table.insert(0, u"b", glyphsFor(3), 3);
    const ShapedWord* c = &table.insert(0, u"c", glyphsFor(4), 4);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(table.find(0, u"a"), a);
        EXPECT_EQ(table.find(0, u"b"), b) << "the word after a is a in font 1, not b";
        EXPECT_EQ(table.find(0, u"c"), c);
        EXPECT_EQ(table.find(0, u"a"), a);
        EXPECT_EQ(table.find(1, u"a"), a1);
        EXPECT_EQ(table.find(0, u"c"), c);
        EXPECT_EQ(table.find(1, u"b"), nullptr);
    }

    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find(1, u"1"), nullptr);
    table.insert(1, u"1", glyphsFor(7), 7);
    ASSERT_NE(table.find(1, u"1"), nullptr);
    EXPECT_EQ(table.find(1, u"1")->width, 7);
}

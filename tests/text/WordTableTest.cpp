#include "text/shaping/ShapeCache.h"
#include "text/shaping/WordTable.h"

#include <gtest/gtest.h>

#include <QString>

using qv::text::ShapedWord;
using qv::text::WordTable;

namespace {

/// A word whose width tells which word it was made for.
ShapedWord wordOfWidth(double width)
{
    ShapedWord word;
    word.width = width;
    word.glyphs.resize(std::size_t(width) % 5);
    return word;
}

} // namespace

// Words are found by font and text alike, through growth of the table; what was found before
// stays where it was while more are added; a word differing only in its font, in length or in
// one unit is another word.
TEST(WordTable, FindsEachWordByFontAndTextThroughGrowth)
{
    WordTable table;
    EXPECT_EQ(table.find(0, u"none"), nullptr);
    const ShapedWord& first = table.insert(0, u"", wordOfWidth(0.5));
    const int count = 5000;
    for (int i = 1; i < count; ++i)
        table.insert(i % 3, QString::number(i), wordOfWidth(i));
    EXPECT_EQ(table.size(), std::size_t(count));
    EXPECT_EQ(table.find(0, u""), &first);
    EXPECT_EQ(first.width, 0.5);
    for (int i = 1; i < count; ++i) {
        const ShapedWord* found = table.find(i % 3, QString::number(i));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->width, i);
        EXPECT_EQ(found->glyphs.size(), std::size_t(i) % 5);
        EXPECT_EQ(table.find(i % 3 + 1, QString::number(i)), nullptr) << i;
    }
    // Only font 2 holds "11": neither its start nor a longer text is there.
    EXPECT_EQ(table.find(2, u"1"), nullptr);
    EXPECT_EQ(table.find(2, u"11x"), nullptr);
    EXPECT_EQ(table.find(1, QStringView(u"1\u0000", 2)), nullptr);
    EXPECT_EQ(table.find(0, u"3"), table.find(0, QStringLiteral("3"))); // views and strings alike

    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find(1, u"1"), nullptr);
    table.insert(1, u"1", wordOfWidth(7));
    ASSERT_NE(table.find(1, u"1"), nullptr);
    EXPECT_EQ(table.find(1, u"1")->width, 7);
}

#include "text/results/GlyphIds.h"

#include <gtest/gtest.h>

#include <QList>

#include <algorithm>
#include <span>
#include <vector>

using qv::text::GlyphIds;

// Ids of one and two bytes and an id that carries more (a fallback engine's index in its high
// bits), wherever they come: every id reads back as put, by index, in order and as Qt's list.
TEST(GlyphIds, GivesBackEveryIdAsPut)
{
    const QList<QList<quint32>> cases = {
        {},
        { 0, 1, 0xFF },
        { 0, 1, 0xFFFF },
        { 7, 0x100, 8, 0xFFFF, 9 },
        { 0x01000005, 7, 8 },
        { 3, 4, 0x02000009, 0xFFFF, 0x10000 },
        { 3, 0x1234, 0xFF, 0x12345678, 5 },
        // Wider ids among one-byte ones, the byte that marks them among them too.
        { 0xFF, 1, 0xFE, 0xFF },
        { 7, 0x100, 8, 0xFFFF, 9, 0x100 },
        { 1, 2, 0x1000, 3, 0x12345678, 4 },
        { 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 1, 0x109, 2, 0x10A },
        { 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0x10000, 3 },
    };
    for (const QList<quint32>& ids : cases) {
        GlyphIds list;
        for (const quint32 id : ids)
            list.append(id);
        ASSERT_EQ(list.size(), ids.size());
        EXPECT_EQ(list.toList(), ids);
        EXPECT_TRUE(std::equal(list.begin(), list.end(), ids.cbegin(), ids.cend()));
        for (qsizetype i = 0; i < ids.size(); ++i)
            EXPECT_EQ(list.at(i), ids.at(i));
        EXPECT_EQ(list.value(ids.size(), 42u), 42u);
        // Appended a run at a time, from either side of any split, the list is kept alike.
        const std::vector<quint32> all(ids.cbegin(), ids.cend());
        for (std::size_t split = 0; split <= all.size(); ++split) {
            GlyphIds runs;
            runs.append(std::span<const quint32>(all).first(split));
            runs.append(std::span<const quint32>(all).subspan(split));
            EXPECT_EQ(runs.toList(), ids);
            EXPECT_EQ(runs, list);
        }
    }
    GlyphIds wide = { 1, 0x10000 };
    wide.clear();
    wide.append(2);
    EXPECT_EQ(wide, (GlyphIds { 2 }));
    EXPECT_NE(wide, (GlyphIds { 2, 3 }));
    // Lists kept in different widths compare by their ids.
    EXPECT_NE((GlyphIds { 2, 3 }), (GlyphIds { 2, 0x300 }));
    EXPECT_NE((GlyphIds { 2, 0x300 }), (GlyphIds { 2, 0x301 }));
    EXPECT_EQ((GlyphIds { 2, 0x300 }), (GlyphIds { 2, 0x300 }));
}

// A run of one-byte ids keeps its few wider ids aside and stays near a byte an id; many wider
// ones widen it. A list emptied starts over in one byte an id.
TEST(GlyphIds, KeepsAFewWideIdsAside)
{
    QList<quint32> ids(80, 42);
    ids[10] = 0x3A1;
    ids[79] = 0x2014;
    GlyphIds few;
    few.reserve(ids.size());
    for (const quint32 id : ids)
        few.append(id);
    EXPECT_EQ(few.toList(), ids);
    EXPECT_LT(few.heapBytes(), qsizetype(sizeof(QArrayData)) + 100);

    GlyphIds many;
    QList<quint32> wide;
    for (int i = 0; i <= GlyphIds::kMaxAside; ++i)
        wide.append(0x100 + quint32(i));
    for (const quint32 id : wide)
        many.append(id);
    EXPECT_EQ(many.toList(), wide);
    EXPECT_GE(many.heapBytes(), qsizetype(sizeof(QArrayData)) + 2 * wide.size());

    many.clear();
    for (const quint32 id : ids)
        many.append(id);
    EXPECT_EQ(many, few);
    EXPECT_NE(many, (GlyphIds { 42, 0x3A1 }));
}

#include "text/results/GlyphIds.h"

#include <gtest/gtest.h>

#include <QList>

#include <algorithm>

using qv::text::GlyphIds;

// Ids of two bytes and an id that carries more (a fallback engine's index in its high bits),
// wherever it comes: every id reads back as put, by index, in order and as Qt's list.
TEST(GlyphIds, GivesBackEveryIdAsPut)
{
    const QList<QList<quint32>> cases = {
        {},
        { 0, 1, 0xFFFF },
        { 0x01000005, 7, 8 },
        { 3, 4, 0x02000009, 0xFFFF, 0x10000 },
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
    }
    GlyphIds wide = { 1, 0x10000 };
    wide.clear();
    wide.append(2);
    EXPECT_EQ(wide, (GlyphIds { 2 }));
    EXPECT_NE(wide, (GlyphIds { 2, 3 }));
}

#include "core/CheckedLists.h"

#include <gtest/gtest.h>

#include <QList>

#include <new>

namespace {

using namespace qv::core;

/// More bytes of elements than a process can address, even where memory is overcommitted, yet no
/// overflow of the byte count: the allocation is asked for and refused.
constexpr qsizetype kTooMany = qsizetype(1) << 55;

// A list that cannot be given the room asked for throws and keeps its elements, where Qt's own
// reserve, sized constructor and fill write into the allocation that failed.
TEST(CheckedLists, RoomThatCannotBeHadThrowsAndLeavesTheListAsItWas)
{
    QList<int> list { 1, 2, 3 };
    EXPECT_THROW(reserveChecked(list, kTooMany), std::bad_alloc);
    EXPECT_THROW(fillChecked(list, 7, kTooMany), std::bad_alloc);
    EXPECT_THROW(sizedList<int>(kTooMany), std::bad_alloc);
    EXPECT_EQ(list, (QList<int> { 1, 2, 3 }));
}

// Room that can be had is given without changing the elements; sizes and fills are as Qt's.
TEST(CheckedLists, RoomThatFitsIsGivenAndSizesAndFillsAreAsQtMakesThem)
{
    QList<int> list { 1, 2, 3 };
    const QList<int> shared = list;
    reserveChecked(list, 1000);
    EXPECT_GE(list.capacity(), 1000);
    EXPECT_EQ(list, shared);
    list.append(4);
    EXPECT_EQ(shared, (QList<int> { 1, 2, 3 })) << "a copy keeps what it held";

    EXPECT_EQ(sizedList(3, 5), QList<int>(3, 5));
    EXPECT_EQ(sizedList<int>(0), QList<int>());
    // Made to its size as the sized constructor makes it: lists kept as long as a layout would
    // otherwise carry the room growing rounds up to.
    EXPECT_EQ(sizedList<quint64>(1000).capacity(), QList<quint64>(1000).capacity());
    fillChecked(list, 9);
    EXPECT_EQ(list, QList<int>(4, 9));
    fillChecked(list, -1, 2);
    EXPECT_EQ(list, QList<int>(2, -1));
    const QList<int> backwards { 3, 2, 1 };
    EXPECT_EQ(listFromRange(backwards.crbegin(), backwards.crend()), (QList<int> { 1, 2, 3 }));
}

} // namespace

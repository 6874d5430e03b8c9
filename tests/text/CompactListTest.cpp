#include "text/results/CompactList.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

using qv::text::CompactList;

// An empty list holds no block, whatever emptied it, and reads as an empty list.
TEST(CompactList, HoldsNothingWhileEmpty)
{
    CompactList<int> list;
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.constData(), nullptr);
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_TRUE(list.list().isEmpty());
    EXPECT_EQ(list.value(0, 7), 7);

    list = QList<int>();
    EXPECT_EQ(list.constData(), nullptr);
    list.append(QList<int>());
    EXPECT_EQ(list.constData(), nullptr);

    list.append(1);
    list.removeLast();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.constData(), nullptr);

    list.append(2);
    list.edit().clear();
    EXPECT_TRUE(list.isEmpty());
    list.settle();
    EXPECT_EQ(list.constData(), nullptr);
    EXPECT_EQ(list, CompactList<int>());
}

// Values read back as put, by index, in order and as a list, and compare by value.
TEST(CompactList, ReadsAsTheListItHolds)
{
    CompactList<QString> list = QList<QString> { QStringLiteral("a"), QStringLiteral("b") };
    list.append(QStringLiteral("c"));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0), QStringLiteral("a"));
    EXPECT_EQ(list.constLast(), QStringLiteral("c"));
    EXPECT_EQ(list.value(5, QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_TRUE(list.contains(QStringLiteral("b")));
    EXPECT_EQ(list.list(), (QList<QString> { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
    QString joined;
    for (const QString& value : list)
        joined += value;
    EXPECT_EQ(joined, QStringLiteral("abc"));

    EXPECT_EQ(list, (CompactList<QString> { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
    EXPECT_FALSE(list == (CompactList<QString> { QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_FALSE(list == CompactList<QString>());
}

// A copy shares the values until one side writes them; the other keeps what it had.
TEST(CompactList, CopiesShareUntilWritten)
{
    CompactList<int> a = { 1, 2, 3 };
    CompactList<int> b = a;
    EXPECT_EQ(a.constData(), b.constData());

    b[1] = 20;
    EXPECT_EQ(a, (CompactList<int> { 1, 2, 3 }));
    EXPECT_EQ(b, (CompactList<int> { 1, 20, 3 }));

    CompactList<int> c = a;
    for (int& value : c)
        value *= 10;
    c.last() = 0;
    EXPECT_EQ(a, (CompactList<int> { 1, 2, 3 }));
    EXPECT_EQ(c, (CompactList<int> { 10, 20, 0 }));

    CompactList<int> d = a;
    d.clear();
    EXPECT_EQ(a.size(), 3);
    EXPECT_TRUE(d.isEmpty());
}

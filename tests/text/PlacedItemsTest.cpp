#include "text/results/PlacedItems.h"

#include <gtest/gtest.h>

#include <QList>

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

using qv::text::PlacedItem;
using qv::text::PlacedItems;

namespace {

/// Same fields, the doubles bit for bit (a negative zero is not a zero).
bool sameItemBits(const PlacedItem& a, const PlacedItem& b)
{
    return a.start == b.start && a.length == b.length && a.kind == b.kind && a.rightToLeft == b.rightToLeft
        && std::bit_cast<quint64>(a.x) == std::bit_cast<quint64>(b.x)
        && std::bit_cast<quint64>(a.width) == std::bit_cast<quint64>(b.width);
}

/// A line placed as the breaker places one: each item where the pen stands, the pen moved on by
/// its advance, with widths whose sums round (a tenth of a point is no binary fraction).
QList<PlacedItem> placedAlongPen(int count, double from = 17.3)
{
    QList<PlacedItem> out;
    double pen = from;
    for (int i = 0; i < count; ++i) {
        const double width = 4.1 + 0.1 * (i % 7) + (i % 5 == 0 ? 1e-13 : 0);
        out.append({ i, 1, quint8(i % 9 == 4 ? 1 : 0), false, pen, width });
        pen += width;
    }
    return out;
}

/// Checks that every item reads back bit for bit, both one at a time and in order from any item.
void expectItemsGivenBack(const PlacedItems& items, const QList<PlacedItem>& expected)
{
    ASSERT_EQ(items.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(sameItemBits(items.at(i), expected.at(i))) << "item " << i;
        qsizetype k = i;
        for (auto it = items.from(i); it != items.end(); ++it, ++k)
            ASSERT_TRUE(sameItemBits(*it, expected.at(k))) << "item " << k << " read on from " << i;
        EXPECT_EQ(k, expected.size());
    }
    // The x alone and the cells' answer, from every item on, over every count.
    std::vector<double> xs(size_t(expected.size()));
    for (qsizetype first = 0; first <= expected.size(); ++first) {
        bool single = true;
        for (qsizetype count = 0; first + count <= expected.size(); ++count) {
            if (count > 0) {
                const PlacedItem& last = expected.at(first + count - 1);
                single = single && last.length == 1 && !last.rightToLeft;
            }
            ASSERT_EQ(items.singleLeftToRight(first, count), single) << first << " " << count;
        }
        const qsizetype rest = expected.size() - first;
        items.leftEdges(first, rest, xs.data());
        for (qsizetype k = 0; k < rest; ++k)
            ASSERT_EQ(std::bit_cast<quint64>(xs[size_t(k)]), std::bit_cast<quint64>(expected.at(first + k).x))
                << "x of item " << first + k << " read from " << first;
    }
    EXPECT_EQ(PlacedItems(expected), items);
}

} // namespace

// Lines as the breaker makes them and every way one can leave the pen's path: a hyphen's
// kerning or a list label's shift moving an item, a right-to-left word drawn backwards, label
// items without characters, a negative zero and a negative width, across several groups.
TEST(PlacedItems, GivesBackEveryItemBitForBit)
{
    QList<QList<PlacedItem>> cases;
    cases.append(QList<PlacedItem>());
    cases.append(placedAlongPen(1));
    cases.append(placedAlongPen(PlacedItems::kGroup));
    cases.append(placedAlongPen(3 * PlacedItems::kGroup + 5));
    QList<PlacedItem> moved = placedAlongPen(40);
    moved[3].x += 0.25; // not where the pen stood
    moved[16].x -= 1; // the first of a group
    moved[17].x -= 1;
    moved[30].start = 2; // a right-to-left word's characters in drawing order
    moved[31].start = 1;
    moved[31].rightToLeft = true;
    moved[0].length = 0; // a label item
    moved[0].start = 0;
    moved[5].width = -0.0;
    moved[6].width = -2.5;
    moved[39].kind = 11;
    cases.append(moved);
    QList<PlacedItem> clusters = placedAlongPen(3 * PlacedItems::kGroup);
    for (const auto& [index, length] : { std::pair(1, 2), std::pair(2, 3), std::pair(16, 300), std::pair(20, 65535) }) {
        clusters[index].length = quint16(length);
        clusters[index + 1].start = clusters[index].start + length; // the next goes on after it
    }
    cases.append(clusters);
    QList<PlacedItem> floats; // advances that are floats exactly, as most are, a negative zero among them
    double pen = 3.3;
    for (int i = 0; i < 2 * PlacedItems::kGroup + 3; ++i) {
        const double width = i == 7 ? -0.0 : i % 10 == 4 ? 2.1 + i : 0.25 * (i % 9) + 4.0;
        floats.append({ i, 1, 0, false, pen, width });
        pen += width;
    }
    cases.append(floats);
    // Letters, spaces, a discretionary hyphen and a separator, some off the pen's path, with as
    // many widths as a one-byte cell can point to, with one more, and with a kind it does not hold.
    for (const int widths : { 32, 33, 0 }) {
        QList<PlacedItem> letters;
        double at = 2.7;
        for (int i = 0; i < 2 * PlacedItems::kGroup + 7; ++i) {
            const double width = 1.0 + (i % std::max(widths, 1)) / 8.0;
            letters.append({ i, 1, 0, false, at, width });
            at += width;
        }
        letters[9].x += 0.5;
        letters[PlacedItems::kGroup + 1].x -= 2;
        letters[10].kind = 1;
        letters[40].kind = 11;
        letters.last().kind = widths == 0 ? 2 : 9;
        cases.append(letters);
    }
    for (const QList<PlacedItem>& line : cases) {
        SCOPED_TRACE(line.size());
        expectItemsGivenBack(PlacedItems(line), line);
    }
}

// Lines no cells can hold (an unknown kind, more distinct widths than a cell can point to, more
// items than a group can count) keep their items whole, read back alike.
TEST(PlacedItems, KeepsWholeWhatNoCellHolds)
{
    QList<PlacedItem> oddKind = placedAlongPen(20);
    oddKind[2].kind = 200;
    QList<PlacedItem> manyWidths;
    for (int i = 0; i < 300; ++i)
        manyWidths.append({ i, 1, 0, false, double(i), 1.0 + i * 1e-9 });
    for (const QList<PlacedItem>& line : { oddKind, manyWidths })
        expectItemsGivenBack(PlacedItems(line), line);
    const QList<PlacedItem> longLine = placedAlongPen(0x10000);
    const PlacedItems items(longLine);
    EXPECT_TRUE(sameItemBits(items.at(0xFFFF), longLine.at(0xFFFF)));
    EXPECT_EQ(items.toList(), longLine);
}

// Lines put together or changed by hand read back what was put in.
TEST(PlacedItems, AppendAndSetKeepTheOtherItems)
{
    QList<PlacedItem> line = placedAlongPen(PlacedItems::kGroup + 2);
    PlacedItems items;
    for (const PlacedItem& item : line)
        items.append(item);
    expectItemsGivenBack(items, line);
    line[4].x = 100;
    items.set(4, line.at(4));
    expectItemsGivenBack(items, line);
    EXPECT_NE(items, PlacedItems(placedAlongPen(PlacedItems::kGroup + 2)));
}

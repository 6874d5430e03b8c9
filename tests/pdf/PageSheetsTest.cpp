/*
 * Checks how a typed page range becomes a list of page indexes, and how such a list becomes output
 * sheets with bleed margins. The range tests read texts against a seven-page document whose
 * numbering restarts twice, so the same number can stand for different pages. The sheet tests
 * build blank documents, pass page indexes to collectOutputItems and hand a resulting sheet to
 * sheetBleed. Page indexes count from zero, whereas "+" positions in a range text count from one.
 */
#include "io/output/sheets/OutputSheets.h"
#include "io/output/sheets/PageRange.h"

#include "model/snapshot/DocumentData.h"

#include "ExportTestDocuments.h"

#include <gtest/gtest.h>

using namespace qv::io;
using qv::model::DocumentData;

namespace {

constexpr double kWidth = 400;
constexpr double kHeight = 600;

DocumentData pagesDocument(int count, bool facing)
{
    return qv::test::emptyPages(count, QSizeF(kWidth, kHeight), facing);
}

qv::model::Section section(qv::core::NumberStyle style, int startAt, const QString& prefix = {})
{
    qv::model::Section s;
    s.style = style;
    s.startAt = startAt;
    s.prefix = prefix;
    s.includePrefix = !prefix.isEmpty();
    return s;
}

/// Pages labelled iv, v | 1, 2, 3 | A-3, A-4: three numbering sections.
DocumentData labelledDocument()
{
    // A section set on one page runs on until the next page that sets one: index 1 continues as v,
    // indexes 3 and 4 as 2 and 3, and index 6 as A-4.
    DocumentData data = pagesDocument(7, false);
    data.pages[0].section = section(qv::core::NumberStyle::lowerRoman, 4);
    data.pages[2].section = section(qv::core::NumberStyle::arabic, 1);
    data.pages[5].section = section(qv::core::NumberStyle::arabic, 3, QStringLiteral("A-"));
    return data;
}

} // namespace

TEST(PageRangeTest, TextsNamePagesByLabelPositionAndSection)
{
    const DocumentData data = labelledDocument();
    // The expected indexes below rest on these labels, so a broken fixture stops the test here.
    ASSERT_EQ(data.pageLabelAt(5), QStringLiteral("A-3"));
    const QList<int> all = { 0, 1, 2, 3, 4, 5, 6 };
    // Pages come back in ascending order without repeats, whatever order was typed: "3, 1; 3"
    // gives 2 and 4. A bare number is read as a label, so "1" is index 2 while "+1" is index 0. In
    // "1-A-4" the first dash separates the ends and the second belongs to the label A-4.
    const std::pair<const char*, QList<int>> cases[] = {
        { "", all },
        { "   ", all },
        { "all", all },
        { " All ", all },
        { "1-3", { 2, 3, 4 } },
        { "3-1", { 2, 3, 4 } },
        { "1 - 3", { 2, 3, 4 } },
        { "1\u20133", { 2, 3, 4 } },
        { "3, 1; 3", { 2, 4 } },
        { "IV", { 0 } },
        { "iv-v", { 0, 1 } },
        { "+1", { 0 } },
        { "+ 2", { 1 } },
        { "+7", { 6 } },
        { "A-3", { 5 } }, // a label with a dash is found whole first
        { "1-A-4", { 2, 3, 4, 5, 6 } },
        { "sec2:3", { 4 } },
        { "sec3:3", { 5 } }, // the number alone within a prefixed section
        { "SEC3:a-4", { 6 } },
        { "sec1:iv-sec2:2", { 0, 1, 2, 3 } },
    };
    for (const auto& [text, expected] : cases) {
        QList<int> pages;
        QString error;
        EXPECT_TRUE(parsePageRange(data, QString::fromUtf8(text), &pages, &error))
            << text << qPrintable(error);
        EXPECT_EQ(pages, expected) << text;
    }
}

TEST(PageRangeTest, ItemsThatNameNoPageFailAndLeaveTheListAlone)
{
    const DocumentData data = labelledDocument();
    // The second string is the item the error must quote. "all" is accepted as the whole text but
    // not as one item of a list, and "+8" lies just past the seventh page.
    const std::pair<const char*, const char*> cases[] = {
        { "1, zz", "zz" },
        { "all, 3", "all" },
        { "-5", "-5" },
        { "2-", "2-" },
        { "+0", "+0" },
        { "+8", "+8" },
        { "+x", "+x" },
        { "sec9:1", "sec9:1" },
        { "sec:1", "sec:1" },
        { "secX:1", "secX:1" },
        { "sec2:9", "sec2:9" },
    };
    for (const auto& [text, item] : cases) {
        // The 42 shows that a failing call leaves the caller's list as it was, even for "1, zz",
        // whose first item is valid.
        QList<int> pages = { 42 };
        QString error;
        EXPECT_FALSE(parsePageRange(data, QString::fromUtf8(text), &pages, &error)) << text;
        EXPECT_EQ(error,
            QStringLiteral("\"%1\" does not name a page of this document.").arg(QString::fromUtf8(item)));
        EXPECT_EQ(pages, QList<int> { 42 }) << text;
    }
    QString error;
    // Separators alone are an error, although a blank text means all pages. Both output pointers
    // may be null.
    EXPECT_FALSE(parsePageRange(data, QStringLiteral(",;,"), nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("The page range is empty."));
    EXPECT_FALSE(parsePageRange(DocumentData(), QStringLiteral("all"), nullptr, &error));
    EXPECT_EQ(error, QStringLiteral("The page range is empty."));
    EXPECT_FALSE(parsePageRange(data, QStringLiteral("zz"), nullptr, nullptr));

    EXPECT_EQ(resolvePageReference(data, QStringLiteral(" v ")), 1);
    EXPECT_EQ(resolvePageReference(data, QStringLiteral("")), -1);
}

TEST(OutputSheetsTest, SpreadsAndPagesBecomeSheetsInRequestOrder)
{
    // Facing pages: 0 alone (right) | 1 left, 2 right | 3 alone (left).
    const DocumentData data = pagesDocument(4, true);
    // Indexes outside 0 to 3 are dropped without an error.
    EXPECT_TRUE(collectOutputItems(data, { -1, 4, 99 }, true).isEmpty());

    // Pages 2 and 1 share a spread, which appears once, at the place of its first request. Its
    // page list is in page order and its label is that of page index 1.
    const QList<OutputSheet> spreads = collectOutputItems(data, { 2, 1, 0, 99 }, true);
    ASSERT_EQ(spreads.size(), 2);
    EXPECT_EQ(spreads[0].spread, 1);
    EXPECT_EQ(spreads[0].pageIndexes, (QList<int> { 1, 2 }));
    EXPECT_EQ(spreads[0].rect, QRectF(0, 0, 2 * kWidth, kHeight));
    EXPECT_EQ(spreads[0].leftSide, 1);
    EXPECT_EQ(spreads[0].rightSide, 2);
    EXPECT_EQ(spreads[0].label, QStringLiteral("2"));
    EXPECT_FALSE(spreads[0].noBleedLeft || spreads[0].noBleedRight);
    EXPECT_EQ(spreads[1].pageIndexes, QList<int> { 0 });

    // Page by page, repeats are kept, so asking for index 2 twice gives two sheets.
    const QList<OutputSheet> pages = collectOutputItems(data, { 2, 2, 1 }, false);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].pageIndexes, QList<int> { 2 });
    // The rectangle is in spread coordinates, so a right-hand page starts one page width in. Its
    // left edge touches the neighbour and takes no bleed.
    EXPECT_EQ(pages[0].rect, QRectF(kWidth, 0, kWidth, kHeight));
    EXPECT_TRUE(pages[0].noBleedLeft);
    EXPECT_FALSE(pages[0].noBleedRight);
    EXPECT_EQ(pages[0].leftSide, 2);
    EXPECT_EQ(pages[0].label, QStringLiteral("3"));
    EXPECT_FALSE(pages[2].noBleedLeft);
    EXPECT_TRUE(pages[2].noBleedRight);
}

TEST(OutputSheetsTest, BleedFollowsInsideAndOutsideAndSkipsSharedEdges)
{
    const qv::core::Sides amounts { 1, 2, 3, 4 }; // top, bottom, inside (left), outside (right)
    const DocumentData facing = pagesDocument(4, true);
    const auto bleedOf = [&](const DocumentData& data, int page, bool spreads) {
        return sheetBleed(data, collectOutputItems(data, { page }, spreads).constFirst(), amounts);
    };
    // QMarginsF lists left, top, right, bottom. A right-hand page has its inside on the left,
    // hence 3 there and 4 on the right.
    EXPECT_EQ(bleedOf(facing, 0, false), QMarginsF(3, 1, 4, 2)); // right page alone
    EXPECT_EQ(bleedOf(facing, 3, false), QMarginsF(4, 1, 3, 2)); // left page alone
    EXPECT_EQ(bleedOf(facing, 1, false), QMarginsF(4, 1, 0, 2)); // left page, spine shared
    EXPECT_EQ(bleedOf(facing, 2, false), QMarginsF(0, 1, 4, 2)); // right page, spine shared
    EXPECT_EQ(bleedOf(facing, 1, true), QMarginsF(4, 1, 4, 2)); // the spread: outside on both edges

    DocumentData three = pagesDocument(3, true);
    // Without shuffling, the two kept pages join the first in one spread, so index 1 has a
    // neighbour on both sides.
    three.settings.allowShuffle = false;
    three.pages[1].keepWithPrevious = true;
    three.pages[2].keepWithPrevious = true;
    ASSERT_EQ(three.spreadCount(), 1);
    EXPECT_EQ(bleedOf(three, 1, false), QMarginsF(0, 1, 0, 2)); // middle of three

    const DocumentData single = pagesDocument(2, false);
    EXPECT_EQ(bleedOf(single, 1, false), QMarginsF(3, 1, 4, 2)); // no facing pages: left is left

    // Negative amounts are raised to zero, and maxMargins picks the larger value side by side.
    const qv::core::Sides negative { -1, -2, -3, -4 };
    const OutputSheet sheet = collectOutputItems(facing, { 0 }, false).constFirst();
    EXPECT_EQ(sheetBleed(facing, sheet, negative), QMarginsF(0, 0, 0, 0));
    EXPECT_EQ(maxMargins(QMarginsF(1, 5, 2, 0), QMarginsF(3, 4, 1, 0)), QMarginsF(3, 5, 2, 0));
}

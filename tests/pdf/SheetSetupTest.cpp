/*
 * Checks how chosen document pages become PDF sheets: the box geometry of each sheet, the page
 * label ranges, and the bookmarks and links carried over to output pages. Output sheets are
 * collected from page indexes, makeSheetSetup turns each into a SheetSetup, and the resulting list
 * is what the label, outline and link functions work from. A position in that list is the output
 * page number, so a document page index has to be translated through it. Most expected values
 * follow from a 400 by 600 page and a bleed of 9.
 */
#include "io/pdf/export/SheetSetup.h"

#include "model/snapshot/DocumentData.h"
#include "text/results/LayoutSnapshot.h"

#include "../text/LayoutFixture.h"
#include "ExportTestDocuments.h"

#include <gtest/gtest.h>

using namespace qv::io;
using qv::model::DocumentData;

namespace {

constexpr QSizeF kSetupPage(400, 600);

// Gives one setup per collected sheet, in the order collected, so that the index in the result
// serves as the output page number. A refused setup is reported as a test failure but still
// appended, which keeps the indexes of later sheets unchanged.
std::vector<SheetSetup> setupsOf(
    const DocumentData& data, const QList<int>& pages, const PdfExportOptions& options)
{
    std::vector<SheetSetup> setups;
    for (const OutputSheet& sheet : collectOutputItems(data, pages, false)) {
        SheetSetup s;
        EXPECT_TRUE(makeSheetSetup(data, sheet, options, &s));
        setups.push_back(s);
    }
    return setups;
}

} // namespace

TEST(SheetSetupTest, BleedSlugAndMarksMakeRoomAroundTheTrim)
{
    DocumentData data = qv::test::emptyPages(1, kSetupPage, false);
    data.settings.bleed = { 9, 9, 9, 9 };
    data.settings.slug = { 18, 18, 18, 18 };
    const OutputSheet sheet = collectOutputItems(data, { 0 }, false).constFirst();

    struct Case
    {
        bool slug;
        bool crop;
        double margin; // on every side of the trim
        double outer;
    };
    // The slug replaces the smaller bleed as the margin instead of adding to it: 18, not 27. With
    // crop marks the sum is 9 + 18 + 0.25 + 1 = 28.25, rounded up to 29, so the media is 458 by
    // 658. The outer box still ends at the bleed there, because the slug is not included.
    const Case cases[] = {
        { false, false, 9, 9 }, { true, false, 18, 18 },
        { false, true, 29, 9 }, // ceil(max(9, 6) + 18 + 0.25 + 1)
    };
    for (const Case& c : cases) {
        PdfExportOptions options;
        options.includeSlug = c.slug;
        options.marks.crop = c.crop;
        SheetSetup s;
        ASSERT_TRUE(makeSheetSetup(data, sheet, options, &s));
        EXPECT_EQ(s.media, QSizeF(400 + 2 * c.margin, 600 + 2 * c.margin));
        EXPECT_EQ(s.trimBox, QRectF(c.margin, c.margin, 400, 600));
        // The bleed box keeps its size of 400 + 2 * 9 by 600 + 2 * 9 in every case; just its
        // origin moves with the margin, to 0, 9 and 20 in turn.
        EXPECT_EQ(s.bleedBox, QRectF(c.margin - 9, c.margin - 9, 418, 618));
        EXPECT_EQ(s.outerBox, s.trimBox.adjusted(-c.outer, -c.outer, c.outer, c.outer));
        // Page coordinates start at the trim corner, so the page's origin has to land where the
        // trim box begins.
        EXPECT_EQ(s.toMedia.map(QPointF(0, 0)), QPointF(c.margin, c.margin));
    }

    PdfExportOptions own;
    own.useDocumentBleed = false; // the options' bleed: none
    SheetSetup s;
    ASSERT_TRUE(makeSheetSetup(data, sheet, own, &s));
    EXPECT_EQ(s.media, kSetupPage);
    // A sheet without height is refused through the return value, which callers have to check
    // before using the setup.
    OutputSheet flat = sheet;
    flat.rect.setHeight(0);
    EXPECT_FALSE(makeSheetSetup(data, flat, own, &s));
}

TEST(SheetSetupTest, PageLabelsRunOnWhileTheNumberingContinues)
{
    DocumentData data = qv::test::emptyPages(7, kSetupPage, false);
    const PdfExportOptions options;
    // With no section set, the three sheets share one range: it starts at sheet 0 and counts in
    // decimals from 1.
    EXPECT_EQ(pageLabelRanges(data, setupsOf(data, { 0, 1, 2 }, options)),
        (std::vector<qv::io::pdf::PageLabelRange> { { 0, 'D', {}, 1 } }));

    // iv, v | 1, 2, 3 | A-3, A-4; a section without its prefix in the labels gives none.
    data = qv::test::emptyPages(7, kSetupPage, false); // a fresh snapshot: page numbers are cached
    data.pages[0].section = qv::model::Section { qv::core::NumberStyle::lowerRoman, false, 4, {}, false, {} };
    data.pages[2].section
        = qv::model::Section { qv::core::NumberStyle::arabic, false, 1, QStringLiteral("X-"), false, {} };
    data.pages[5].section
        = qv::model::Section { qv::core::NumberStyle::arabic, false, 3, QStringLiteral("A-"), true, {} };
    EXPECT_EQ(pageLabelRanges(data, setupsOf(data, { 0, 1, 2, 3, 4, 5, 6 }, options)),
        (std::vector<qv::io::pdf::PageLabelRange> {
            { 0, 'r', {}, 4 }, { 2, 'D', {}, 1 }, { 5, 'D', QStringLiteral("A-"), 3 } }));
    // Leaving out a page breaks the run: page 4 follows page 1 on the next sheet.
    EXPECT_EQ(pageLabelRanges(data, setupsOf(data, { 2, 4 }, options)),
        (std::vector<qv::io::pdf::PageLabelRange> { { 0, 'D', {}, 1 }, { 1, 'D', {}, 3 } }));
}

TEST(SheetSetupTest, BookmarksAndLinksMoveOntoOutputPages)
{
    DocumentData data = qv::test::emptyPages(4, kSetupPage, false);
    data.settings.bleed = { 9, 9, 9, 9 };
    // Only pages 1 and 2 are exported below, so they become output pages 0 and 1. Entries that
    // start on or point to page 0 or 3 have nowhere to go.
    PdfExportOptions options;
    options.extraBookmarks
        = { { QStringLiteral("Kept"), 0, 2, 10 }, { QStringLiteral("Not exported"), 2, 3, 0 } };
    options.extraLinks = {
        { 2, QRectF(5, 5, 10, 10), QStringLiteral("https://example.org"), -1 },
        { 1, QRectF(0, 0, 1, 1), QString(), 2 },
        { 2, QRectF(0, 0, 1, 1), QString(), 3 }, // its destination is not exported
        { 3, QRectF(0, 0, 1, 1), QString(), -1 }, // not exported
    };
    // An empty layout contributes no entries, which leaves the extra bookmarks and links in the
    // options as the sole source.
    const qv::text::LayoutSnapshot noLayout;
    const std::vector<SheetSetup> sheets = setupsOf(data, { 1, 2 }, options);
    QStringList warnings;
    // Extras alone are not enough: bookmarks and hyperlinks are both off by default, and the
    // extras are then ignored.
    EXPECT_TRUE(outlineEntries(data, noLayout, options, sheets).empty());
    EXPECT_TRUE(linkAreas(data, noLayout, options, sheets, &warnings).empty());

    options.bookmarks = true;
    options.hyperlinks = true;
    // Document page 2 is output page 1, and the position 10 moves down by the bleed of 9 to 19.
    // The leading 0 comes out as 1.
    EXPECT_EQ(outlineEntries(data, noLayout, options, sheets),
        (std::vector<OutlineEntry> { { QStringLiteral("Kept"), 1, 1, 19 } }));
    // The source page and the destination page are both translated: the link from page 1 to page 2
    // becomes one from 0 to 1. Rectangles shift by the bleed on both axes, so (5, 5) becomes (14,
    // 14).
    EXPECT_EQ(linkAreas(data, noLayout, options, sheets, &warnings),
        (std::vector<LinkArea> { { 1, QRectF(14, 14, 10, 10), QStringLiteral("https://example.org"), -1 },
            { 0, QRectF(9, 9, 1, 1), QString(), 1 } }));
    // Links dropped because a page is not exported are left out silently; the warning is kept for
    // links that the chosen standard rules out.
    EXPECT_TRUE(warnings.isEmpty());

    options.standard = PdfStandard::PdfX4;
    EXPECT_TRUE(linkAreas(data, noLayout, options, sheets, &warnings).empty());
    EXPECT_EQ(warnings,
        QStringList {
            QStringLiteral("PDF/X-4 does not allow annotations on the page: hyperlinks were left out.") });
    options.extraLinks.clear();
    // Emptied so that the next check sees just what the following call adds.
    warnings.clear();
    EXPECT_TRUE(linkAreas(data, noLayout, options, sheets, &warnings).empty());
    EXPECT_TRUE(warnings.isEmpty()); // nothing was left out
}

TEST(SheetSetupTest, HyperlinksOfTheLayoutLandOnceOnTheirOutputPage)
{
    qv::test::LayoutFixture f(2);
    const qv::core::Id story = f.builder.addStory(QStringLiteral("Read the manual online today."));
    qv::model::CharProps link;
    // The surrounding spaces are deliberate: the address expected in the link area below has none.
    link.hyperlink = QStringLiteral("  https://example.org/manual  ");
    f.builder.build([&](qv::model::Draft& draft) {
        // Offset 9 and length 6 cover the word "manual" in the story's text, so the link lies on a
        // part of the line and not on the whole story.
        draft.story(story)->mapCharAttrs(9, 6, [&](const qv::model::CharAttrPtr&) {
            return qv::model::makeCharAttr(qv::model::CharAttr { 0, link });
        });
    });
    const qv::core::Id frame = f.addFrame(story, QRectF(20, 30, 200, 100), 1);
    f.flow(story, { frame }, 40, 5);
    const DocumentData& data = *f.document->data();
    PdfExportOptions options;
    options.hyperlinks = true;
    // Without a bleed the media has no margin, so the link's rectangle can be compared directly
    // with the frame's page coordinates.
    options.useDocumentBleed = false;
    const std::vector<SheetSetup> sheets = setupsOf(data, { 1 }, options);
    const std::vector<LinkArea> links = linkAreas(data, f.snapshot(), options, sheets, nullptr);
    // One linked word must give one area. This has to stop the test on failure, since the lines
    // below index the first element.
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].page, 0); // the only sheet
    EXPECT_EQ(links[0].uri, QStringLiteral("https://example.org/manual"));
    EXPECT_TRUE(QRectF(20, 30, 200, 100).contains(links[0].rect))
        << qPrintable(QStringLiteral("%1 %2").arg(links[0].rect.x()).arg(links[0].rect.y()));
    // A page that is not exported carries no link.
    EXPECT_TRUE(linkAreas(data, f.snapshot(), options, setupsOf(data, { 0 }, options), nullptr).empty());
}

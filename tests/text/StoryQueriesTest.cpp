/*
 * Tests the questions a layout snapshot can answer about its stories: overset and pending text,
 * statistics, fonts, automatic size changes and frame overlays. The tests lay out short stories
 * with LayoutFixture, write the states they need straight into the resulting layouts, and then
 * take a snapshot and query it. This way a state such as an overset cell or an overfull line needs
 * no text that would really produce it. The writes come before the snapshot that is queried.
 */
#include "text/query/StoryQueries.h"

#include "LayoutFixture.h"

#include "model/Table.h"
#include "text/query/CaretGeometry.h"

#include <gtest/gtest.h>

using namespace qv::text;
using qv::core::Id;
using qv::test::kAscent;
using qv::test::kCharWidth;
using qv::test::kDescent;
using qv::test::kFrameRect;
using qv::test::LayoutFixture;

namespace {

// The first pair is the face asked for and the second the face shown instead. The flag is true
// because the family itself was replaced; the style-only case in the font test sets it to false.
FontUse substitution(const QString& family, const QString& style)
{
    return { family, style, QStringLiteral("DejaVu Sans"), QStringLiteral("Book"), true };
}

/// Stories of one frame each, laid out by the fixture, with their story layouts writable.
struct Stories
{
    LayoutFixture fixture;

    Id add(const QString& text)
    {
        const Id story = fixture.addStory(text);
        const Id frame = fixture.addFrame(story, kFrameRect);
        // This call makes the story layout that layout() hands out, so a story has to come from
        // add() before layout() is used on it.
        fixture.flow(story, { frame }, 10, 20);
        frames.insert(story, frame);
        return story;
    }
    // Instance -1 is the key of a story that is not repeated from a master; the master story below
    // uses 0 and 1. An unknown story would give a null pointer to dereference here.
    detail::StoryLayout& layout(Id story) { return *fixture.storyLayouts.value({ story, -1 }); }

    QHash<Id, Id> frames; ///< story -> its frame
};

} // namespace

TEST(StoryQueriesTest, ANullSnapshotAnswersEmpty)
{
    const LayoutSnapshot snapshot;
    EXPECT_TRUE(oversetStories(snapshot).isEmpty());
    EXPECT_TRUE(pendingStoryIds(snapshot).isEmpty());
    EXPECT_FALSE(isComposed(snapshot, 1));
    EXPECT_EQ(oversetCount(snapshot, 1), 0);
    EXPECT_EQ(textStatistics(snapshot, 1), TextStatistics {});
    // Story 0 asks for the fonts of all stories, as the font test below shows.
    EXPECT_TRUE(fontsUsed(snapshot, 0).isEmpty());
    EXPECT_TRUE(usedFonts(snapshot).isEmpty());
    EXPECT_TRUE(autoSizeChanges(snapshot).isEmpty());
    EXPECT_TRUE(frameOverlays(snapshot, { 1, 2 }).isEmpty());
}

TEST(StoryQueriesTest, OversetIsNotPendingButACellOverflowIs)
{
    Stories stories;
    const Id fits = stories.add(QStringLiteral("fits"));
    const Id overset = stories.add(QStringLiteral("too long"));
    const Id cut = stories.add(QStringLiteral("cut by the budget"));
    const Id cell = stories.add(QStringLiteral("fits, but a cell does not"));
    // Text that does not fit counts as overset only when the layout ran to its end. The next story
    // does not fit either, but it was aborted, so it is expected among the pending stories and not
    // in the overset list.
    stories.layout(overset).fits = false;
    stories.layout(overset).oversetLength = 5;
    stories.layout(cut).fits = false;
    stories.layout(cut).aborted = true;
    // Only this counter differs from the first story, which is not listed. One overset block is
    // enough to list a story as overset even though its own text fits.
    stories.layout(cell).statistics.oversetBlocks = 1;
    // A master story with two spread instances, neither fitting, is listed once.
    const Id master = stories.fixture.addStory(QStringLiteral("master"));
    for (int instance : { 0, 1 }) {
        auto layout = std::make_shared<detail::StoryLayout>();
        layout->key = { master, instance };
        layout->fits = false;
        // These instances do not go through add(), so both the map by key and the list of
        // instances per story are filled by hand.
        stories.fixture.data->stories.insert(layout->key, layout);
        stories.fixture.data->storyInstances[master].append(layout->key);
    }
    const Id waiting = stories.fixture.addStory(QStringLiteral("never composed"));
    // Three keys name two stories: two instances of the same story give one id in the answer.
    stories.fixture.data->pendingStories = { { cut, -1 }, { waiting, -1 }, { cut, 2 } };
    const LayoutSnapshot snapshot = stories.fixture.snapshot();

    QList<Id> expected { overset, cell, master };
    // The expected ids are sorted because oversetStories answers in id order, whatever order the
    // stories were added in.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(oversetStories(snapshot), expected);
    EXPECT_EQ(pendingStoryIds(snapshot), (QList<Id> { cut, waiting }));

    struct Case
    {
        const char* name;
        Id story;
        bool composed;
        int oversetCount;
    };
    // A pending story is not composed, whether or not it already has a layout, and its overset
    // count is 0. An id that no story has gets the same answer.
    const Case cases[] = {
        { "fits", fits, true, 0 },
        { "overset", overset, true, 5 },
        { "pending with a layout", cut, false, 0 },
        { "pending without one", waiting, false, 0 },
        { "unknown", 9999, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isComposed(snapshot, c.story), c.composed);
        EXPECT_EQ(oversetCount(snapshot, c.story), c.oversetCount);
    }
}

TEST(StoryQueriesTest, StatisticsOfRootAndNestedStories)
{
    Stories stories;
    const Id story = stories.add(QStringLiteral("abc"));
    const Id table = stories.fixture.builder.addTable(
        story, 1, 2, 1, { QStringLiteral("'tis don't-stop\u2029two"), QString() });
    const qv::model::Table& record = *stories.fixture.document->data()->table(table);
    const Id filled = record.cells.at(0).story;
    const Id empty = record.cells.at(1).story;
    // The fields are characters, words, lines, paragraphs, overset characters, overset lines and
    // overset blocks. Four characters do not match the three of "abc" on purpose: the query has to
    // return the stored counters and not count again.
    const TextStatistics rootCounts { 4, 1, 1, 1, 0, 0, 1 };
    stories.layout(story).statistics = rootCounts;

    // The filled cell shows in one overset block of two lines; the empty one in none.
    FrameLayout& frame = stories.fixture.frameLayout(stories.frames.value(story));
    auto paragraph = std::make_shared<ComposedParagraph>();
    // The line count of a cell comes from the lines placed in its blocks, so it does not matter
    // that these two do not cover the whole cell text.
    paragraph->lines = { qv::test::fixtureLine(QStringLiteral("'tis"), 0, 4, 0, 100, kAscent, 0),
        qv::test::fixtureLine(QStringLiteral("'tis"), 4, 6, 0, 100, kAscent + 12, 0) };
    TextBlock block;
    block.kind = TextBlockKind::cellText;
    block.story = filled;
    block.cellStory = filled;
    block.table = table;
    block.overset = true;
    block.appendLine(paragraph, 0, 0, 0);
    block.appendLine(paragraph, 1, 0, 0);
    frame.blocks.append(block);
    // The cell has no story layout of its own here; the root story's references lead to its block.
    // The index is the size less one, so the block must be appended first.
    stories.layout(story).blockRefs[filled].append({ frame.key, static_cast<int>(frame.blocks.size()) - 1 });
    const LayoutSnapshot snapshot = stories.fixture.snapshot();

    EXPECT_EQ(textStatistics(snapshot, story), rootCounts);
    // One word rule for every count: 'tis, don't, stop and two.
    EXPECT_EQ(textStatistics(snapshot, filled), (TextStatistics { 18, 4, 2, 2, 0, 0, 1 }));
    // An empty story still has one paragraph, but no lines, as no block shows it.
    EXPECT_EQ(textStatistics(snapshot, empty), (TextStatistics { 0, 0, 0, 1, 0, 0, 0 }));
    EXPECT_EQ(textStatistics(snapshot, 9999), TextStatistics {});
}

TEST(StoryQueriesTest, FontsAreMergedAndSorted)
{
    Stories stories;
    const Id first = stories.add(QStringLiteral("one"));
    const Id second = stories.add(QStringLiteral("two"));
    // This differs from the regular face below only in the case of its first letter, and must stay
    // a separate entry at the other end of the list.
    const FontUse lowerCase = substitution(QStringLiteral("arial"), QStringLiteral("Regular"));
    const FontUse bold = substitution(QStringLiteral("Arial"), QStringLiteral("Bold"));
    const FontUse regular = substitution(QStringLiteral("Arial"), QStringLiteral("Regular"));
    FontUse styleOnly { QStringLiteral("DejaVu Sans"), QStringLiteral("Wide"), QStringLiteral("DejaVu Sans"),
        QStringLiteral("Book"), false };
    // The regular face is used by both stories and must appear once in the merged list. By first
    // letter the order is "A", "D", "a", which puts the lower case family last.
    stories.layout(first).fontsUsed = { lowerCase, regular, styleOnly };
    stories.layout(second).fontsUsed = { regular, bold };
    const FaceKey serif { QStringLiteral("DejaVu Serif"), QStringLiteral("Book") };
    const FaceKey sans { QStringLiteral("DejaVu Sans"), QStringLiteral("Book") };
    const FaceKey sansBold { QStringLiteral("DejaVu Sans"), QStringLiteral("Bold") };
    stories.layout(first).fontFaces = { serif, sans };
    stories.layout(second).fontFaces = { sansBold, sans };
    const LayoutSnapshot snapshot = stories.fixture.snapshot();

    // Case-sensitive by code unit: upper case sorts first.
    EXPECT_EQ(fontsUsed(snapshot, 0), (QList<FontUse> { bold, regular, styleOnly, lowerCase }));
    // The story stored regular before bold, so the answer for a single story is sorted as well.
    EXPECT_EQ(fontsUsed(snapshot, second), (QList<FontUse> { bold, regular }));
    EXPECT_TRUE(fontsUsed(snapshot, 9999).isEmpty());
    // Faces sort by family and then by style: Sans comes before Serif, and Bold before Book. The
    // face both stories share is listed once.
    EXPECT_EQ(usedFonts(snapshot), (QList<FaceKey> { sansBold, sans, serif }));
}

TEST(StoryQueriesTest, AutoSizeChangesAreSortedByFrameAndPage)
{
    LayoutFixture fixture(2);
    const Id story = fixture.addStory(QStringLiteral("abc"));
    // The frame on the second page is added first and so has the lower id. Sorting by page first
    // would put the other frame ahead, which tells the two orders apart.
    const Id later = fixture.addFrame(story, kFrameRect, 1);
    const Id earlier = fixture.addFrame(story, kFrameRect, 0);
    // This frame is in the same thread but its size did not change, so it must not be reported.
    const Id still = fixture.addFrame(story, kFrameRect, 0);
    fixture.flow(story, { later, earlier, still }, 10, 20);
    fixture.frameLayout(later).autoSizeChanged = true;
    fixture.frameLayout(later).autoSizeRect = QRectF(0, 0, 200, 80);
    fixture.frameLayout(earlier).autoSizeChanged = true;
    // The left edge is at -10, but the size reported is that of the rectangle, 120 by 300.
    fixture.frameLayout(earlier).autoSizeRect = QRectF(-10, 0, 120, 300);
    const QList<AutoSizeChange> changes = autoSizeChanges(fixture.snapshot());
    ASSERT_EQ(changes.size(), 2);
    EXPECT_LT(later, earlier);
    EXPECT_EQ(changes.at(0), (AutoSizeChange { { later, fixture.pageOf(later) }, QRectF(0, 0, 200, 80), QSizeF(200, 80) }));
    EXPECT_EQ(changes.at(1).frame.frame, earlier);
    EXPECT_EQ(changes.at(1).size, QSizeF(120, 300));
}

TEST(StoryQueriesTest, FrameOverlaysMarkProblemLinesSubstitutionsAndTheAlignmentFallback)
{
    Stories stories;
    const Id story = stories.add(QStringLiteral("abcdef\u2029ghij"));
    const Id frame = stories.frames.value(story);
    const LayoutSnapshot plain = stories.fixture.snapshot();
    EXPECT_TRUE(frameOverlays(plain, { frame, 0 }).isEmpty()) << "no problems, no overlays";
    EXPECT_TRUE(frameOverlays(plain, { 9999, 0 }).isEmpty());

    // Paragraph 2 ("ghij" at 7): an overfull line that is also too loose, then a line set too
    // tight whose first three characters show in another face than asked for.
    FrameLayout& layout = stories.fixture.frameLayout(frame);
    auto paragraph = std::make_shared<ComposedParagraph>();
    qv::core::CharFormat asked;
    asked.fontFamily = QStringLiteral("Missing Sans");
    qv::core::CharFormat sameFamily;
    sameFamily.fontFamily = QStringLiteral("DejaVu Sans");
    // A run names its format by its index in this list. Index 0 asks for a missing family and
    // index 1 for the family that is really shown.
    paragraph->formats = { asked, sameFamily };
    ComposedLine loose = qv::test::fixtureLine(QStringLiteral("ghij"), 0, 2, 0, 100, 40, 0);
    // The line carries two problems, yet only the overfull overlay is expected for it: overfull
    // takes precedence over spacing.
    loose.flags = LineFlag::overfull | LineFlag::wordSpacingOutOfRange;
    ComposedLine tight = qv::test::fixtureLine(QStringLiteral("ghij"), 2, 4, 0, 100, 52, 0);
    tight.flags = LineFlag::letterSpacingOutOfRange;
    tight.runs[0].editFace().family = QStringLiteral("DejaVu Sans");
    tight.runs[0].glyphs = { 1, 2 };
    // The copy is made after the face and glyphs are set, so the two runs differ only in the
    // fields changed below.
    GlyphRun caseOnly = tight.runs[0];
    caseOnly.editFace().family = QStringLiteral("dejavu sans"); // only the letter case differs: no highlight
    caseOnly.format = 1;
    caseOnly.firstItem = 2; // holds the third item
    tight.runs.append(caseOnly);
    GlyphRun noGlyphs = tight.runs[0]; // substituted but shows nothing: no highlight
    noGlyphs.glyphs.clear();
    noGlyphs.firstItem = 3; // holds the fourth item
    tight.runs.append(noGlyphs);
    PlacedItem sameFamilyItem = tight.items.at(0);
    sameFamilyItem.x = 50;
    PlacedItem emptyRunItem = tight.items.at(0);
    // The items are appended in the order of the runs that hold them, at indexes 2 and 3, to match
    // the firstItem values above.
    tight.items.append(sameFamilyItem);
    tight.items.append(emptyRunItem);
    // The lines are stored by value, so all changes to them have to be made before this point.
    paragraph->lines = { loose, tight };
    TextBlock& block = layout.blocks[0];
    block.transform = QTransform::fromTranslate(5, 0);
    // Line offsets count from the paragraph, which starts at 7 in the story because "abcdef" and
    // its separator take 7 units. The first line covers 0 to 2 and gives start 7, the second 2 to
    // 4 and gives start 9.
    block.appendLine(paragraph, 0, 1, 7);
    block.appendLine(paragraph, 1, 1, 7);
    // The fallback concerns the frame as a whole, so its overlay spans the frame's text from 0 to
    // 11 and the full frame rectangle.
    layout.verticalJustifyFallback = true;
    layout.textStart = 0;
    layout.textEnd = 11;
    const LayoutSnapshot snapshot = stories.fixture.snapshot();

    const QList<FrameOverlay> overlays = frameOverlays(snapshot, { frame, 0 });
    // The loop below indexes the expected array by overlay, so a different count has to stop the
    // test here.
    ASSERT_EQ(overlays.size(), 4);
    struct Expected
    {
        quint8 kind;
        int start;
        int length;
        QRectF bounds;
    };
    // Expected boxes start at the frame's corner, moved right by the 5 of the block transform. The
    // top is the baseline less the ascent, so the line at 52 starts at 52 - kAscent.
    const QPointF origin = kFrameRect.topLeft();
    const double height = kAscent + kDescent;
    const Expected expected[] = {
        { FrameOverlayKind::verticalAlignment, 0, 11, kFrameRect },
        { FrameOverlayKind::overfull, 7, 2, QRectF(origin + QPointF(5, 40 - kAscent), QSizeF(2 * kCharWidth, height)) },
        { FrameOverlayKind::spacing, 9, 2, QRectF(origin + QPointF(5, 52 - kAscent), QSizeF(2 * kCharWidth, height)) },
        { FrameOverlayKind::substitutedFont, 9, 2,
            QRectF(origin + QPointF(5, 52 - kAscent), QSizeF(2 * kCharWidth, height)) },
    };
    for (qsizetype i = 0; i < overlays.size(); ++i) {
        SCOPED_TRACE(i);
        const FrameOverlay& overlay = overlays.at(i);
        EXPECT_EQ(overlay.kind, expected[i].kind);
        EXPECT_EQ(overlay.frame, (FrameKey { frame, stories.fixture.pageOf(frame) }));
        EXPECT_EQ(overlay.story, story);
        EXPECT_EQ(overlay.start, expected[i].start);
        EXPECT_EQ(overlay.length, expected[i].length);
        EXPECT_EQ(overlay.polygon.boundingRect(), expected[i].bounds);
    }
}

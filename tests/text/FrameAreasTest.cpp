/*
 * Checks the geometry a text is composed into, from the document's frames to the column that a
 * break or a paragraph start leads to. ComposeFixture builds a small document and hands out a
 * Composer for one story, and prepareFrames turns the story's placements into the frames and
 * columns of composer.layout. The columns of the whole thread stand in one list; columnAfterBreak
 * and startColumn, asked after prepareFrames, take and return indices into it, with the list's
 * size meaning that no column is left. A separate search collects the footnotes a story reaches
 * through its inline frames.
 */
#include "ComposeFixture.h"

#include "model/story/Story.h"
#include "text/compose/FrameAreas.h"
#include "text/compose/FrameColumns.h"
#include "text/compose/TextWrap.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;
using text::detail::ColumnArea;
using text::detail::Composer;
using text::detail::Cursor;
using text::detail::FrameArea;
using text::detail::kColumnBreak;
using text::detail::kEvenPageBreak;
using text::detail::kFrameBreak;
using text::detail::kMaxFrameColumns;
using text::detail::kOddPageBreak;
using text::detail::kPageBreak;
using ParagraphStart = core::ParagraphStart;

namespace {

/// A cursor in `column`; at its top unless something was placed there.
Cursor cursorIn(int column, bool placed)
{
    Cursor cursor;
    cursor.column = column;
    cursor.atColumnTop = !placed;
    return cursor;
}

} // namespace

TEST(FrameAreas, AFramesColumnWidthIsWhatItsInsetsAndGuttersLeaveAColumn)
{
    test::ComposeFixture fixture;
    const core::Id story = fixture.addStory(QStringLiteral("x"));
    model::TextFrameOptions options = test::columnOptions(2, 12);
    options.insets = { 6, 6, 6, 6 };
    const core::Id frame = fixture.addFrame(story, QRectF(0, 0, 300, 100), 0, options);
    // Insets of 6 leave 288 of the 300, the gutter takes 12 more, and the remaining 276 make two
    // columns of 138.
    EXPECT_DOUBLE_EQ(text::frameColumnWidth(*fixture.document->data(), frame), 138);
    EXPECT_EQ(text::frameColumnWidth(*fixture.document->data(), frame + 1000), 0) << "no such object";
}

TEST(FrameAreas, ColumnsDivideTheInnerWidth)
{
    struct Case
    {
        const char* name;
        double innerWidth;
        int columns;
        double gutter;
        bool fixed;
        // Counts when fixed is set; the other rows carry 180 to show that it is ignored.
        double columnWidth;
        int expectedCount;
        double expectedWidth;
        double secondX; ///< x of the second column, relative to the inner left edge
    };
    // Plain division gives (300 - 12) / 2 = 144 and puts the second column at 144 + 12 = 156.
    // Fixed columns of 100 with gutters of 10 fit three times into 325, taking 320. Five columns
    // in 20 would need 48 for the gutters alone, so one column takes the full width. In 1e12 there
    // is room for 5e11 columns of 2, more than a 32-bit int can count, so the clamp has to come
    // before the conversion.
    const Case cases[] = {
        { "two columns", 300, 2, 12, false, 180, 2, 144, 156 },
        { "fixed width leaves the rest empty", 325, 1, 10, true, 100, 3, 100, 110 },
        { "fixed width of 1 falls back to the count", 300, 2, 12, true, 1, 2, 144, 156 },
        { "fixed width wider than the frame", 80, 1, 10, true, 100, 1, 80, 0 },
        { "columns too narrow become one", 20, 5, 12, false, 180, 1, 20, 0 },
        { "negative gutter counts as 0", 300, 2, -5, false, 180, 2, 150, 150 },
        { "no columns counts as one", 300, 0, 12, false, 180, 1, 300, 0 },
        { "a hundred million columns are clamped", 1e9, 100000000, 0, false, 180, kMaxFrameColumns,
            1e9 / kMaxFrameColumns, 1e9 / kMaxFrameColumns },
        { "a hundred million columns too narrow become one", 1000, 100000000, 0, false, 180, 1, 1000, 0 },
        { "a huge frame of fixed columns is clamped", 1e12, 1, 0, true, 2, kMaxFrameColumns, 2, 2 },
        { "a NaN inner width gives one column", std::nan(""), 3, 12, true, 50, 1, 1, 0 },
        { "an infinite gutter counts as 0", 300, 2, HUGE_VAL, false, 180, 2, 150, 150 },
        { "an infinite gutter beside fixed columns", 300, 1, HUGE_VAL, true, 100, 3, 100, 100 },
    };
    test::ComposeFixture fixture;
    const core::Id story = fixture.addStory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Composer composer = fixture.composer(story);
        FrameArea frame;
        // The extra 8 are the left inset of 3 and the right inset of 5, so the inner width is
        // exactly the row's. The inner box then starts at x 10 + 3 = 13 and y 20 + 5 = 25, is 190
        // high and ends at the limit of 215.
        frame.bounds = QRectF(10, 20, c.innerWidth + 8, 200);
        frame.options.insets = { 5, 5, 3, 5 }; // top, bottom, left, right
        frame.options.columns = c.columns;
        frame.options.gutter = c.gutter;
        frame.options.fixedColumnWidth = c.fixed;
        frame.options.columnWidth = c.columnWidth;
        text::detail::buildColumns(composer, frame);
        const QList<ColumnArea>& columns = composer.layout->columns;
        ASSERT_EQ(columns.size(), c.expectedCount);
        EXPECT_EQ(frame.columnCount, c.expectedCount);
        EXPECT_EQ(frame.firstColumn, 0);
        EXPECT_NEAR(columns.at(0).rect.width(), c.expectedWidth, 1e-9);
        EXPECT_DOUBLE_EQ(columns.at(0).rect.left(), 13);
        EXPECT_DOUBLE_EQ(columns.at(0).rect.top(), 25);
        EXPECT_DOUBLE_EQ(columns.at(0).rect.height(), 190);
        EXPECT_DOUBLE_EQ(columns.at(0).limit, 215);
        if (columns.size() > 1) {
            EXPECT_NEAR(columns.at(1).rect.left() - columns.at(0).rect.left(), c.secondX, 1e-9);
        }
    }
}

TEST(FrameAreas, PrepareFramesTakesThePageFactsOfEveryPlacement)
{
    test::ComposeFixture fixture(3, true); // page 1 alone on the right, pages 2 and 3 facing
    const core::Id story = fixture.addStory(QStringLiteral("text"));
    model::TextFrameOptions options = test::columnOptions(2, 10);
    options.insets = { 4, 4, 6, 6 };
    const core::Id first = fixture.addFrame(story, QRectF(0, 0, 212, 300), 0, options);
    const core::Id second = fixture.addFrame(story, QRectF(0, 0, 100, 100), 1);
    fixture.addFrame(story, QRectF(0, 0, 100, 100), 2);
    Composer composer = fixture.composer(story);
    // A frame that no longer exists is skipped without a trace (the composer reads the fixture's job).
    text::detail::FramePlacement missing;
    missing.frame = 999999;
    missing.page = fixture.data()->pages.at(0).id;
    // Goes between the first and the second frame, so the results also show that the frames after
    // a skipped placement move up and leave no gap.
    fixture.job.frames.insert(1, missing);
    composer.prepareFrames(0);

    const QList<FrameArea>& frames = composer.layout->frames;
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames.at(0).frameId, first);
    EXPECT_EQ(frames.at(1).frameId, second);
    EXPECT_EQ(frames.at(0).pageIndex, 0);
    EXPECT_TRUE(frames.at(0).rightPage);
    EXPECT_FALSE(frames.at(1).rightPage);
    EXPECT_TRUE(frames.at(2).rightPage);
    // -1 stands for no page on that side.
    EXPECT_EQ(frames.at(0).previousPageIndex, -1);
    EXPECT_EQ(frames.at(0).nextPageIndex, 1);
    EXPECT_EQ(frames.at(2).previousPageIndex, 1);
    EXPECT_EQ(frames.at(2).nextPageIndex, -1);
    EXPECT_TRUE(frames.at(0).plainRectangle);
    EXPECT_TRUE(frames.at(0).outline.isEmpty());
    EXPECT_EQ(frames.at(0).options.insets, options.insets);

    // Frame-local to spread: page 2 is the left page of the second spread.
    const QRectF page2 = fixture.data()->pageRect(fixture.data()->pages.at(1).id);
    EXPECT_EQ(frames.at(1).toPage.map(QPointF(10, 20)), page2.topLeft() + QPointF(10, 20));
    EXPECT_EQ(frames.at(1).fromPage.map(page2.topLeft()), QPointF(0, 0));

    const QList<ColumnArea>& columns = composer.layout->columns;
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(frames.at(1).firstColumn, 2);
    EXPECT_EQ(columns.at(2).frame, 1);
    EXPECT_EQ(columns.at(1).column, 1);
    // The frame is 212 wide with 6 inset on each side, which leaves 200; less the gutter of 10,
    // that is 95 per column. The second one starts at 6 + 95 + 10 = 111.
    EXPECT_EQ(columns.at(0).rect, QRectF(6, 4, 95, 292));
    EXPECT_EQ(columns.at(1).rect, QRectF(111, 4, 95, 292));
    // Every column from 2 on is a plain unwrapped rectangle of one width.
    EXPECT_EQ(composer.uniformFrom.size(), 5);
    EXPECT_FALSE(composer.uniformFrom.testBit(0));
    EXPECT_FALSE(composer.uniformFrom.testBit(1));
    EXPECT_TRUE(composer.uniformFrom.testBit(2));
    EXPECT_TRUE(composer.uniformFrom.testBit(4));

    // A second call replaces the first result entirely.
    composer.prepareFrames(0);
    EXPECT_EQ(composer.layout->frames.size(), 3);
    EXPECT_EQ(composer.layout->columns.size(), 4);
}

TEST(FrameAreas, CornersAndShapesDecideWhetherAFrameIsPlain)
{
    struct Case
    {
        const char* name;
        model::ShapeKind shape;
        model::CornerType type;
        double radius;
        bool plain;
    };
    const Case cases[] = {
        { "rectangle with default corners", model::ShapeKind::rectangle, model::CornerType::none, 12, true },
        { "corner type none of another size", model::ShapeKind::rectangle, model::CornerType::none, 5,
            false },
        { "rounded corners", model::ShapeKind::rectangle, model::CornerType::rounded, 12, false },
        { "ellipse", model::ShapeKind::ellipse, model::CornerType::none, 12, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ComposeFixture fixture;
        const core::Id story = fixture.addStory();
        model::PageObject object = model::makeRectObject(model::ObjectKind::textFrame, QRectF(0, 0, 100, 80));
        object.shape = c.shape;
        model::CornerOptions corners;
        // One corner is changed and the other three keep their defaults, so the check has to look
        // at each of them. The second row shows that it compares with the default options: a
        // corner of type none with size 5 already makes the frame not plain.
        corners.corners[2] = { c.type, c.radius };
        object.props.corners = corners;
        fixture.addFrame(story, object);
        Composer composer = fixture.composer(story);
        composer.prepareFrames(0);
        const FrameArea& frame = composer.layout->frames.at(0);
        EXPECT_EQ(frame.plainRectangle, c.plain);
        // The outline is filled exactly when the frame is not plain, and such a frame also ends
        // the run of uniform columns.
        EXPECT_EQ(frame.outline.isEmpty(), c.plain);
        EXPECT_EQ(composer.uniformFrom.testBit(0), c.plain);
    }
}

TEST(FrameAreas, BaselineGridIsCarriedIntoFrameCoordinates)
{
    struct Case
    {
        const char* name;
        double increment;
        model::BaselineOrigin origin;
        double scale; ///< vertical scale of the frame's transform
        double expectedStart;
        double expectedStep;
    };
    // The frame's top lies 50 points below the page top; grid start 36, top margin 36.
    const Case cases[] = {
        { "page top", 12, model::BaselineOrigin::pageTop, 1, -14, 12 },
        { "top margin", 12, model::BaselineOrigin::topMargin, 1, 22, 12 },
        { "scaled frame", 12, model::BaselineOrigin::pageTop, 2, -7, 6 },
        { "grid off", 0.1, model::BaselineOrigin::pageTop, 1, 0, 0 },
        { "infinite increment", HUGE_VAL, model::BaselineOrigin::pageTop, 1, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ComposeFixture fixture;
        fixture.builder.build([&](model::Draft& draft) {
            draft.data.settings.grid.baselineStart = 36;
            draft.data.settings.grid.baselineIncrement = c.increment;
            draft.data.settings.grid.baselineRelativeTo = c.origin;
        });
        const core::Id story = fixture.addStory();
        model::PageObject object = model::makeRectObject(model::ObjectKind::textFrame, QRectF(0, 0, 100, 80));
        // Qt applies the left factor first, so the frame is scaled and then moved, and its top
        // stays at 50 for any scale. In the other order a scale of 2 would put it at 100.
        object.transform = QTransform::fromScale(1, c.scale) * QTransform::fromTranslate(20, 50);
        fixture.addFrame(story, object);
        Composer composer = fixture.composer(story);
        composer.prepareFrames(0);
        const FrameArea& frame = composer.layout->frames.at(0);
        // From the page top the grid starts at 36 - 50 = -14, above the frame, and is not moved
        // into it. From the top margin it is 36 + 36 - 50 = 22. A scale of 2 halves both values,
        // to -7 and 6. A start and step of 0 mean that there is no grid.
        EXPECT_DOUBLE_EQ(frame.baselineGridStart, c.expectedStart);
        EXPECT_DOUBLE_EQ(frame.baselineGridStep, c.expectedStep);
    }
}

TEST(FrameAreas, AutoWidthFramesTakeTheContentWidthAtTheirAnchor)
{
    struct Case
    {
        const char* name;
        model::AutoSize mode;
        model::ReferencePoint anchor;
        double expectedLeft;
    };
    // Bounds 100 wide at x 50; content 40 plus insets 5 and 5 makes 50.
    const Case cases[] = {
        { "left anchor", model::AutoSize::width, model::ReferencePoint::topLeft, 50 },
        { "centre anchor", model::AutoSize::both, model::ReferencePoint::center, 75 },
        { "right anchor", model::AutoSize::width, model::ReferencePoint::bottomRight, 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ComposeFixture fixture;
        const core::Id story = fixture.addStory();
        model::TextFrameOptions options;
        options.autoSize = c.mode;
        options.autoSizeAnchor = c.anchor;
        options.insets.left = options.insets.right = 5;
        fixture.addFrame(story, QRectF(50, 0, 100, 80), 0, options);
        Composer composer = fixture.composer(story);
        composer.prepareFrames(40);
        const FrameArea& frame = composer.layout->frames.at(0);
        // The anchor decides which part of the old bounds, 50 to 150, stays in place. The left
        // anchor keeps 50, the centre anchor keeps the middle at 100 and gives 100 - 25 = 75, and
        // the right anchor keeps 150 and gives 150 - 50 = 100. The height is still the stored 80,
        // also where both sides may grow.
        EXPECT_EQ(frame.bounds, QRectF(c.expectedLeft, 0, 50, 80));
        EXPECT_EQ(frame.storedBounds, QRectF(50, 0, 100, 80));
        EXPECT_DOUBLE_EQ(composer.layout->columns.at(0).rect.width(), 40);
        // Growable is about height, so a frame that sizes its width alone does not set it.
        EXPECT_EQ(composer.layout->columns.at(0).growable, c.mode == model::AutoSize::both);
        // A content width of 0 leaves the stored bounds in place.
        composer.prepareFrames(0);
        EXPECT_EQ(composer.layout->frames.at(0).bounds, QRectF(50, 0, 100, 80));
    }
}

TEST(FrameAreas, JumpToNextColumnWrapsEndTheColumnsTheyCover)
{
    struct Case
    {
        const char* name;
        QRectF object; ///< page coordinates; the frame is 0,0 300 x 400 with two columns of 144
        double limit0;
        double limit1;
    };
    // The columns span x 0 to 144 and 156 to 300, and an object that overlaps one sets its limit
    // to the object's top. One that reaches from y -20 to 10 gives a limit of 0, the column top,
    // and so leaves no room. One that ends at -10 never meets the column and changes nothing. The
    // last object ends at x 156, exactly where the second column begins, and touching does not
    // count as overlap.
    const Case cases[] = {
        { "in the first column", QRectF(10, 200, 50, 30), 200, 400 },
        { "across both columns", QRectF(100, 250, 100, 30), 250, 250 },
        { "starting above the column top", QRectF(160, -20, 50, 30), 400, 0 },
        { "ending above the column top", QRectF(160, -40, 50, 30), 400, 400 },
        { "touching the column's left edge", QRectF(100, 250, 56, 30), 250, 400 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ComposeFixture fixture;
        const core::Id story = fixture.addStory();
        fixture.addFrame(story, QRectF(0, 0, 300, 400), 0, test::columnOptions(2));
        model::TextWrap wrap;
        wrap.mode = model::WrapMode::jumpToNextColumn;
        fixture.addWrapObject(c.object, wrap);
        Composer composer = fixture.composer(story);
        composer.prepareFrames(0);
        const QList<ColumnArea>& columns = composer.layout->columns;
        ASSERT_EQ(columns.size(), 2);
        EXPECT_DOUBLE_EQ(columns.at(0).limit, c.limit0);
        EXPECT_DOUBLE_EQ(columns.at(1).limit, c.limit1);
    }
}

/// Frames on pages 3, 4 and 5 (indices 2 to 4): the first with two columns, the others one each.
class BreakTargets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        story = fixture.addStory();
        // This fixes the column indices used in the tables below: 0 and 1 are on page 3, 2 is on
        // page 4 and 3 is on page 5. Index 4 is past the last column and stands for overset text.
        fixture.addFrame(story, QRectF(0, 0, 300, 300), 2, test::columnOptions(2));
        fixture.addFrame(story, QRectF(0, 0, 300, 300), 3);
        fixture.addFrame(story, QRectF(0, 0, 300, 300), 4);
    }

    test::ComposeFixture fixture { 5 };
    core::Id story = core::kNoId;
};

TEST_F(BreakTargets, BreakCharactersContinueWhereThePageFits)
{
    struct Case
    {
        const char* name;
        char16_t breakChar;
        int column;
        int expected;
    };
    // A break always leaves the current column, even if the page it stands on would fit: the odd
    // page break on page 3 goes past page 4 to page 5, column 3. The even page break on page 4
    // finds just page 5 after it and so ends at 4.
    const Case cases[] = {
        { "column break", kColumnBreak, 0, 1 },
        { "column break in the last column", kColumnBreak, 3, 4 },
        { "frame break", kFrameBreak, 0, 2 },
        { "frame break in the last frame", kFrameBreak, 3, 4 },
        { "page break", kPageBreak, 1, 2 },
        { "odd page break on page 3 skips page 4", kOddPageBreak, 0, 3 },
        { "even page break", kEvenPageBreak, 0, 2 },
        { "even page break without an even page left", kEvenPageBreak, 2, 4 },
        { "already overset", kColumnBreak, 4, 4 },
        { "not a break character", u'x', 1, 1 },
    };
    Composer composer = fixture.composer(story);
    composer.prepareFrames(0);
    ASSERT_EQ(composer.layout->columns.size(), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(composer.columnAfterBreak(QChar(c.breakChar), c.column), c.expected);
    }
    // Works because the break characters form one unbroken run of codes. A new one has to extend
    // that run, or this loop will not reach it.
    for (char16_t ch = kColumnBreak; ch <= kEvenPageBreak; ++ch)
        EXPECT_TRUE(text::detail::isBreakCharacter(QChar(ch)));
    EXPECT_FALSE(text::detail::isBreakCharacter(QChar(0xE005)));
    EXPECT_FALSE(text::detail::isBreakCharacter(QChar(0xDFFF)));
}

TEST_F(BreakTargets, ParagraphStartOptionsPickTheirColumn)
{
    struct Case
    {
        const char* name;
        ParagraphStart start;
        Cursor cursor;
        // The column the paragraph would go into; it may lie ahead of the cursor's, which still
        // stands where the last text was placed.
        int column;
        int expected;
    };
    // Unlike a break, a start option is already met by a fresh column that fits, so the next odd
    // page on page 3 stays at 0. Text in the column forces a move. A fresh second column is not
    // the start of a frame or page, so both options go on from 1 to 2. Where the cursor is still
    // in column 0 and the paragraph is headed for column 1, that column counts as fresh.
    const Case cases[] = {
        { "anywhere", ParagraphStart::anywhere, cursorIn(0, true), 0, 0 },
        { "next column, fresh column", ParagraphStart::nextColumn, cursorIn(1, false), 1, 1 },
        { "next column after text", ParagraphStart::nextColumn, cursorIn(0, true), 0, 1 },
        { "next column, cursor before the column", ParagraphStart::nextColumn, cursorIn(0, true), 1, 1 },
        { "next frame, fresh first column", ParagraphStart::nextFrame, cursorIn(2, false), 2, 2 },
        { "next frame from a second column", ParagraphStart::nextFrame, cursorIn(1, false), 1, 2 },
        { "next frame after text", ParagraphStart::nextFrame, cursorIn(2, true), 2, 3 },
        { "next page at the top of a page stays", ParagraphStart::nextPage, cursorIn(0, false), 0, 0 },
        { "next page after text on the page moves", ParagraphStart::nextPage, cursorIn(0, true), 0, 2 },
        { "next page from a second column", ParagraphStart::nextPage, cursorIn(1, false), 1, 2 },
        { "next odd page on page 3 stays", ParagraphStart::nextOddPage, cursorIn(0, false), 0, 0 },
        { "next even page from page 3", ParagraphStart::nextEvenPage, cursorIn(0, false), 0, 2 },
        { "next odd page from page 4", ParagraphStart::nextOddPage, cursorIn(2, false), 2, 3 },
        { "next page with none left", ParagraphStart::nextPage, cursorIn(3, true), 3, 4 },
        { "past the last column", ParagraphStart::nextPage, cursorIn(4, false), 4, 4 },
    };
    Composer composer = fixture.composer(story);
    composer.prepareFrames(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(composer.startColumn(c.start, c.cursor, c.column), c.expected);
    }
}

TEST(FrameAreas, NestedFootnotesAreListedOnceInTextOrder)
{
    test::ComposeFixture fixture;
    const core::Id story = fixture.addStory(QStringLiteral("ab"));
    const core::Id note1 = fixture.builder.addStory(QStringLiteral("one"), model::StoryKind::footnote, story);
    const core::Id note2 = fixture.builder.addStory(QStringLiteral("two"), model::StoryKind::footnote, story);
    // An inline text frame whose story holds the second footnote; a second frame in the same
    // thread anchored again must not list it twice.
    const core::Id inner = fixture.addStory(QStringLiteral("x"));
    const core::Id frameA = fixture.addFrame(inner, QRectF(0, 0, 50, 50));
    const core::Id frameB = fixture.addFrame(inner, QRectF(0, 0, 50, 50));
    // The anchors are set from the end of the story backwards, so the order of the calls is not
    // the order of the text, and the result has to follow the text: note1 at the start, then note2
    // through frameA. frameB leads to the same inner story and must add nothing.
    fixture.anchor(inner, 1, model::AnchorKind::footnote, note2);
    fixture.anchor(story, 2, model::AnchorKind::inlineObject, frameB);
    fixture.anchor(story, 1, model::AnchorKind::inlineObject, frameA);
    fixture.anchor(story, 0, model::AnchorKind::footnote, note1);

    QList<core::Id> out;
    text::detail::nestedFootnoteStories(*fixture.data(), story, out, 0);
    EXPECT_EQ(out, (QList<core::Id> { note1, note2 }));

    out.clear();
    // Starting at the limit still lists the story's own footnotes.
    text::detail::nestedFootnoteStories(*fixture.data(), story, out, text::detail::kMaxFootnoteSearchDepth);
    EXPECT_EQ(out, (QList<core::Id> { note1 })) << "the depth limit stops the descent into the frame";
    out.clear();
    // An id without a story gives an empty list.
    text::detail::nestedFootnoteStories(*fixture.data(), 424242, out, 0);
    EXPECT_TRUE(out.isEmpty());
}

/*
 * Checks how the records of a composed story become one layout per frame: line offsets from
 * vertical justification, rules, anchored objects, tables, footnote areas, text ranges, overset
 * counts and auto-size rectangles. The first group of tests writes frames and paragraphs by hand
 * into a story layout, so that each expected coordinate can be worked out on paper, and then
 * builds the frame layouts from it. The second group composes real text first and compares the
 * results with the records the composer left. The last test moves a table slice into plain lists,
 * without a story.
 */
#include "ComposeFixture.h"

#include "text/compose/BlockRecords.h"
#include "text/compose/FrameResults.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;
using text::FrameLayout;
using text::detail::ColumnArea;
using text::detail::ComposerContext;
using text::detail::FrameArea;
using text::detail::ParaRecord;
using text::detail::StoryLayout;
using VJ = model::VerticalJustification;

namespace {

// Hand-built story layouts: frames of one column, 200 wide, top 0; lines of ten characters
// with ascent 8, descent 2 and baselines 12 apart.
constexpr double kLineAscent = 8;
// A line reaches from its baseline less 8 to its baseline plus 2. A paragraph whose first baseline
// is 8 therefore starts at 0, and with two lines it ends at 8 + 12 + 2 = 22.
constexpr double kLineDescent = 2;
constexpr double kStep = 12;
constexpr int kLineLength = 10;
constexpr core::Id kStory = 7;

using Frames = std::vector<std::shared_ptr<const FrameLayout>>;

/// An empty story layout of kStory.
StoryLayout freshStory()
{
    StoryLayout layout;
    layout.key = { kStory, -1 };
    return layout;
}

// Holds one story layout that a test fills and then builds. Frames go in before the paragraphs
// that use them, because paragraphs refer to columns by index and an overset paragraph reads the
// number of columns. Tests that loop over cases assign a fresh story each time, otherwise frames
// and paragraphs of the previous case would pile up.
class FrameResults : public ::testing::Test
{
protected:
    /// Adds a frame of height `height` whose column reaches down to `limit`.
    FrameArea& addFrame(double height, double limit)
    {
        FrameArea area;
        area.frameId = 100 + story.frames.size();
        area.pageId = 50;
        area.bounds = QRectF(0, 0, 200, height);
        area.storedBounds = area.bounds;
        // Both indexes are taken from the list sizes before the appends below, so they name the
        // entries about to be added. With one column per frame, column n belongs to frame n.
        area.firstColumn = int(story.columns.size());
        area.columnCount = 1;
        area.pageIndex = 0;
        area.spread = 0;
        ColumnArea column;
        column.frame = int(story.frames.size());
        column.rect = QRectF(0, 0, 200, height);
        column.limit = limit;
        story.columns.append(column);
        story.frames.append(area);
        return story.frames.last();
    }

    /// Adds a paragraph of `lines` lines to column `column`, its first baseline `baseline`;
    /// lines from `oversetFrom` on are overset.
    ParaRecord& addParagraph(int lines, int column, double baseline, int oversetFrom = -1)
    {
        auto composed = std::make_shared<text::ComposedParagraph>();
        for (int i = 0; i < lines; ++i) {
            text::ComposedLine line;
            line.start = i * kLineLength;
            line.end = (i + 1) * kLineLength;
            line.column = oversetFrom >= 0 && i >= oversetFrom ? -1 : column;
            line.baseline = baseline + i * kStep;
            line.ascent = kLineAscent;
            line.descent = kLineDescent;
            line.width = 100;
            composed->lines.append(line);
        }
        composed->textLength = lines * kLineLength;
        ParaRecord record;
        record.composed = composed;
        const qsizetype count = story.paragraphs.size();
        // Paragraphs follow each other without a gap: each starts where the previous one ends, so
        // a paragraph after one of three lines starts at 30.
        const int start = count == 0 ? 0 : story.paragraphs.start(count - 1) + story.paragraphs.constLast().length;
        record.length = composed->textLength;
        record.firstOversetLine = oversetFrom;
        // An overset paragraph leaves the cursor one past the last column, which says that the
        // text ran out of room. This is the column count at the time of the call, so the frames
        // must be there already.
        record.endCursor.column = oversetFrom >= 0 ? int(story.columns.size()) : column;
        story.paragraphs.append(record, start);
        return story.paragraphs.mutableAt(count);
    }

    /// Three paragraphs of two lines in column 0, bottom at 70.
    void threeParagraphs()
    {
        // First baselines are 8, 32 and 56. The step from one paragraph to the next equals the
        // step between lines, and the last line has baseline 68 and ends at 70.
        for (int p = 0; p < 3; ++p)
            addParagraph(2, 0, kLineAscent + 2 * p * kStep);
    }

    // The list is taken by value, so a caller can hand in earlier layouts and compare them with
    // the result afterwards. Entries before firstFrame are left as they were passed.
    Frames build(int firstFrame = 0, Frames frames = {})
    {
        text::detail::buildFrameLayouts(frames, context, story, firstFrame);
        return frames;
    }

    /// The vertical offset of every line of `frame`'s frame text, in order.
    static QList<double> lineOffsets(const FrameLayout& frame)
    {
        QList<double> offsets;
        for (const text::TextBlock& block : frame.blocks) {
            if (block.kind != text::TextBlockKind::frameText)
                continue;
            // Lines carry no offset of their own: those that move by the same amount share a
            // block, and the block's transform moves them. Repeating the offset per line lets
            // tests compare lines however they are grouped.
            for (qsizetype i = 0; i < block.lines.size(); ++i)
                offsets.append(block.transform.dy());
        }
        return offsets;
    }

    StoryLayout story = freshStory();
    ComposerContext context;
};

// The free space is the column limit less the text bottom, here 100 - 70 = 30. Center moves
// everything by half of it and bottom by all of it. Justify fills the two paragraph gaps first, up
// to the limit, and shares what is left among all five line gaps.
TEST_F(FrameResults, VerticalJustificationMovesLinesAsTheModeSays)
{
    struct Case
    {
        const char* name;
        VJ mode;
        double limit; // lines end at 70
        double spacingLimit;
        QList<double> offsets;
        // Expected number of blocks, one for each run of lines with the same offset: 1 when the
        // text moves as a whole, 3 when only paragraph gaps grow, 6 when every line moves
        // differently.
        int blocks;
    };
    // With a limit of 5 the offsets add up as 4 inside a paragraph and 4 + 5 = 9 across a
    // paragraph gap: 0, 4, 13, 17, 26, 30. With a limit of 100 each paragraph gap takes 30 / 2 =
    // 15 and nothing is left for the lines. A limit of 70.005 leaves 0.005 free, too little to
    // move anything.
    const QList<Case> cases {
        { "top", VJ::top, 100, 0, { 0, 0, 0, 0, 0, 0 }, 1 },
        { "center", VJ::center, 100, 0, { 15, 15, 15, 15, 15, 15 }, 1 },
        { "bottom", VJ::bottom, 100, 0, { 30, 30, 30, 30, 30, 30 }, 1 },
        // Paragraph gaps of 5, the remaining 20 spread over the five line gaps, 4 each.
        { "justify, limit 5", VJ::justify, 100, 5, { 0, 4, 13, 17, 26, 30 }, 6 },
        { "justify, no paragraph limit", VJ::justify, 100, 0, { 0, 6, 12, 18, 24, 30 }, 6 },
        { "justify, generous limit", VJ::justify, 100, 100, { 0, 0, 15, 15, 30, 30 }, 3 },
        { "free space below 0.01", VJ::bottom, 70.005, 0, { 0, 0, 0, 0, 0, 0 }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        story = freshStory();
        FrameArea& area = addFrame(200, c.limit);
        area.options.verticalJustify = c.mode;
        area.options.paragraphSpacingLimit = c.spacingLimit;
        threeParagraphs();
        const Frames frames = build();
        ASSERT_EQ(frames.size(), 1u);
        const FrameLayout& frame = *frames[0];
        const QList<double> offsets = lineOffsets(frame);
        ASSERT_EQ(offsets.size(), c.offsets.size());
        for (qsizetype i = 0; i < offsets.size(); ++i)
            EXPECT_NEAR(offsets[i], c.offsets[i], 1e-9) << "line " << i;
        EXPECT_EQ(frame.blocks.size(), c.blocks);
        EXPECT_FALSE(frame.verticalJustifyFallback);
        EXPECT_EQ(frame.lineCount, 6);
        EXPECT_EQ(frame.textStart, 0);
        EXPECT_EQ(frame.textEnd, 60);
        ASSERT_EQ(frame.columns.size(), 1);
        // The unmoved text spans 0 to 70, so the content top equals the first line's offset and
        // the content bottom is 70 plus the last line's.
        EXPECT_NEAR(frame.columns[0].contentTop, c.offsets.first(), 1e-9);
        EXPECT_NEAR(frame.columns[0].contentBottom, 70 + c.offsets.last(), 1e-9);
        EXPECT_NEAR(frame.contentBounds.bottom(), 70 + c.offsets.last(), 1e-9);
    }
}

// In a justified column the lines of one paragraph move by different amounts, so a rule has to
// follow the line it belongs to. The rule above goes with the first line of its paragraph and the
// rule below with the last.
TEST_F(FrameResults, JustifiedParagraphsTakeTheirRulesAlong)
{
    FrameArea& area = addFrame(200, 100);
    area.options.verticalJustify = VJ::justify;
    area.options.paragraphSpacingLimit = 5;
    threeParagraphs();
    // A rule above the last paragraph, just over its first line (top 56), and one below it.
    ParaRecord& last = story.paragraphs.mutableAt(2);
    // The composed paragraph is shared through a pointer, so the rules are added to a copy that
    // then replaces it in the record. The first member of a rule tells whether it stands above the
    // text.
    auto composed = std::make_shared<text::ComposedParagraph>(*last.composed);
    composed->rules.append({ true, QRectF(0, 55, 200, 1) });
    composed->rules.append({ false, QRectF(0, 70, 200, 1) });
    last.composed = composed;

    const Frames frames = build();
    const FrameLayout& frame = *frames[0];
    ASSERT_EQ(frame.paragraphRules.size(), 2);
    // The last paragraph's lines move by 26 and 30, the final two offsets of the case with limit
    // 5, which puts the rules at 81 and 100.
    EXPECT_EQ(frame.paragraphRules[0].rect.top(), 55 + 26);
    EXPECT_EQ(frame.paragraphRules[1].rect.top(), 70 + 30);
    EXPECT_EQ(frame.fills[0].rect, frame.paragraphRules[0].rect);
}

// Footnotes stay at the foot of the column and take their height away from the space in which the
// text can move. What is tied to the text, here a rule and an anchored object, moves by the same
// amount as the lines.
TEST_F(FrameResults, BottomJustificationMovesRulesAndObjectsButNotFootnotes)
{
    FrameArea& area = addFrame(300, 300);
    area.options.verticalJustify = VJ::bottom;
    context.document = nullptr; // default footnote options: a rule of weight 1
    ParaRecord& record = addParagraph(2, 0, kLineAscent);
    auto composed = std::make_shared<text::ComposedParagraph>(*record.composed);
    composed->rules.append({ false, QRectF(0, 22, 200, 1) });
    record.composed = composed;
    text::AnchoredPlacement anchored;
    anchored.object = 9;
    anchored.bounds = QRectF(10, 0, 20, 8);
    anchored.line = 0;
    record.anchored.append(anchored);
    // The columns of the anchored objects are kept in a list parallel to the objects themselves:
    // entry i gives the column in which object i stands.
    record.anchoredColumns.append(0);

    // A footnote of two lines 10 high with 4 before it: height 24.
    auto block = std::make_shared<text::detail::BlockLayout>();
    block->story = 11;
    block->lines.append({ composed.get(), 0, 0, 0 });
    block->lines.append({ composed.get(), 1, 0, 0 });
    // Block lines refer to their paragraph by raw pointer, so the block also holds the shared
    // pointer that keeps the paragraph alive.
    block->heldParagraphs.append(composed);
    block->lineTops = { 0, 10 };
    block->lineBottoms = { 10, 20 };
    text::detail::FootnotePlacement footnote;
    footnote.story = 11;
    footnote.number = 3;
    footnote.block = block;
    footnote.lineCount = 2;
    footnote.spaceBefore = 4;
    footnote.height = 24;
    record.footnotes.append(footnote);

    const Frames frames = build();
    const FrameLayout& frame = *frames[0];
    // The two text lines end at 22, so they move by 300 - 24 - 22 = 254 and then end at 276,
    // exactly where the footnote area begins.
    const double free = 300 - 24 - 22; // limit - footnotes - last line bottom
    EXPECT_EQ(lineOffsets(frame), QList<double>({ free, free }));
    ASSERT_EQ(frame.paragraphRules.size(), 1);
    EXPECT_EQ(frame.paragraphRules[0].rect, QRectF(0, 22 + free, 200, 1));
    ASSERT_EQ(frame.fills.size(), 1);
    EXPECT_EQ(frame.fills[0].rect, QRectF(0, 22 + free, 200, 1));
    ASSERT_EQ(frame.anchored.size(), 1);
    EXPECT_EQ(frame.anchored[0].bounds, QRectF(10, free, 20, 8));
    EXPECT_EQ(frame.anchored[0].transform.dy(), free);

    ASSERT_EQ(frame.footnoteAreas.size(), 1);
    const text::FootnoteArea& notes = frame.footnoteAreas[0];
    EXPECT_EQ(notes.rect, QRectF(0, 276, 200, 24));
    EXPECT_EQ(notes.stories, QList<core::Id>({ 11 }));
    // The rule runs along the middle of its stroke: with weight 1 its upper edge lies at 276 and
    // its centre at 276.5.
    EXPECT_EQ(notes.rule, QLineF(0, 276.5, 72, 276.5));
    EXPECT_EQ(notes.ruleWeight, 1);
    EXPECT_EQ(frame.columns[0].footnoteTop, 276);
    const auto footnoteBlock = std::find_if(frame.blocks.cbegin(), frame.blocks.cend(),
        [](const text::TextBlock& b) { return b.kind == text::TextBlockKind::footnoteText; });
    ASSERT_NE(footnoteBlock, frame.blocks.cend());
    EXPECT_EQ(footnoteBlock->footnoteNumber, 3);
    EXPECT_EQ(footnoteBlock->lines.size(), 2);
    // The notes' text starts below the area's top by the space before it: 276 + 4 = 280.
    EXPECT_EQ(footnoteBlock->transform, QTransform::fromTranslate(0, 280));
}

// A growable column has no fixed foot to hang the notes from, so the area follows the last text
// line at 22 instead of ending at the limit of 300. The room is kept although the note has no
// composed block.
TEST_F(FrameResults, FootnoteAreaFollowsTheTextOfAGrowableColumnAndRuleWeightZeroDrawsNone)
{
    addFrame(300, 300);
    story.columns[0].growable = true;
    addParagraph(2, 0, kLineAscent);
    text::detail::FootnotePlacement footnote;
    footnote.story = 11;
    footnote.column = 0;
    footnote.height = 30; // nothing composed: the room is kept, no block is made
    story.paragraphs.mutableAt(0).footnotes.append(footnote);
    model::DocumentData document;
    document.settings.footnotes.ruleWeight = 0;
    // The context keeps a plain pointer to this local document, so the layouts have to be built
    // before the test returns.
    context.document = &document;

    const Frames frames = build();
    const FrameLayout& frame = *frames[0];
    ASSERT_EQ(frame.footnoteAreas.size(), 1);
    EXPECT_EQ(frame.footnoteAreas[0].rect, QRectF(0, 22, 200, 30));
    EXPECT_TRUE(frame.footnoteAreas[0].rule.isNull());
    EXPECT_EQ(frame.footnoteAreas[0].ruleTint, 100);
    EXPECT_EQ(frame.blocks.size(), 1); // the frame text only
}

// Justify falls back when the column holds a table, while bottom still works there because text
// and table can move together. An outlined frame or a wrap area rules out any move. Top has
// nothing to move, so it reports no fallback even in an outlined frame.
TEST_F(FrameResults, JustificationThatCannotApplyFallsBackToTheTop)
{
    struct Case
    {
        const char* name;
        VJ mode;
        bool table;
        bool plain;
        bool wrap;
        bool fallback;
    };
    const QList<Case> cases {
        { "justify with a table", VJ::justify, true, true, false, true },
        { "bottom with a table", VJ::bottom, true, true, false, false },
        { "centre in an outlined frame", VJ::center, false, false, false, true },
        { "bottom with a wrap area", VJ::bottom, false, true, true, true },
        { "top in an outlined frame", VJ::top, false, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        story = freshStory();
        FrameArea& area = addFrame(300, 300);
        area.options.verticalJustify = c.mode;
        area.plainRectangle = c.plain;
        if (c.wrap)
            area.wrapAreas.append(text::detail::WrapArea {});
        threeParagraphs();
        if (c.table) {
            auto placement = std::make_shared<text::detail::TablePlacement>();
            text::TableSlice slice;
            slice.rect = QRectF(0, 80, 200, 20);
            text::PlacedCell cell;
            cell.rect = slice.rect;
            cell.blockIndex = 0;
            slice.cells.append(cell);
            placement->slices.append(slice);
            story.paragraphs.mutableAt(2).tables.append(placement);
        }
        const Frames frames = build();
        const FrameLayout& frame = *frames[0];
        EXPECT_EQ(frame.verticalJustifyFallback, c.fallback);
        // The table ends at 100, below the text at 70, so it decides how far the content can move:
        // 300 - 100 = 200 with the table and 300 - 70 = 230 without. A fallback leaves every line
        // at 0.
        const double moved = c.mode == VJ::bottom && !c.fallback ? (c.table ? 200 : 230) : 0;
        for (const double offset : lineOffsets(frame))
            EXPECT_EQ(offset, moved);
        if (c.table) {
            ASSERT_EQ(frame.tables.size(), 1);
            EXPECT_EQ(frame.tables[0].rect.top(), 80 + moved);
            // Cell blocks count from the blocks the frame already holds.
            EXPECT_EQ(frame.tables[0].cells[0].blockIndex, frame.blocks.size());
            EXPECT_EQ(frame.columns[0].contentBottom, 100 + moved);
        }
    }
}

// Paragraph 0 covers 0 to 30 and paragraph 1 covers 30 to 70, of which the part from 50 on is
// overset. The third frame shows nothing, so its range is empty at 50, yet it is the one that
// reports the 20 overset characters because it is the last of the story.
TEST_F(FrameResults, OversetOnlyOnTheLastFrameAndTextRangesRunOn)
{
    for (int f = 0; f < 3; ++f)
        addFrame(100, 100);
    addParagraph(3, 0, kLineAscent);
    addParagraph(4, 1, kLineAscent, 2); // two lines in frame 2, two overset
    story.fits = false;
    // The builder copies this total from the story, so a hand-made layout has to set it to match
    // the two overset lines of ten characters.
    story.oversetLength = 20;

    const Frames frames = build();
    ASSERT_EQ(frames.size(), 3u);
    const QList<std::pair<int, int>> ranges { { 0, 30 }, { 30, 50 }, { 50, 50 } };
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        const FrameLayout& frame = *frames[f];
        EXPECT_EQ(frame.textStart, ranges[f].first);
        EXPECT_EQ(frame.textEnd, ranges[f].second);
        EXPECT_EQ(frame.lastFrame, f == 2);
        EXPECT_EQ(frame.overset, f == 2);
        EXPECT_EQ(frame.oversetCharacters, f == 2 ? 20 : 0);
        EXPECT_EQ(frame.key.frame, core::Id(100 + f));
        EXPECT_EQ(frame.columns.size(), 1);
    }
    EXPECT_TRUE(frames[2]->blocks.isEmpty());
    EXPECT_EQ(frames[1]->lineCount, 2);

    // Rebuilding from frame 1 keeps entry 0 and gives the same later frames.
    const Frames again = build(1, { frames[0], nullptr, nullptr });
    // Compares the pointers, not the contents: the entry before the first rebuilt frame has to be
    // the very same object.
    EXPECT_EQ(again[0], frames[0]);
    for (int f = 1; f < 3; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(again[f]->textStart, frames[f]->textStart);
        EXPECT_EQ(again[f]->textEnd, frames[f]->textEnd);
        EXPECT_EQ(lineOffsets(*again[f]).size(), lineOffsets(*frames[f]).size());
    }

    // Stopped by the time budget: nothing is called overset.
    story.aborted = true;
    EXPECT_FALSE(build()[2]->overset);
}

TEST_F(FrameResults, AFootnoteGoingOnInALaterFrameShowsThereWhenThatFrameIsBuiltAlone)
{
    // Paragraph 0 ends in frame 0; its note goes on at the foot of frame 1, whose room the
    // cursor after the paragraph keeps. Paragraph 1 starts in frame 1.
    addFrame(100, 100);
    addFrame(100, 100);
    ParaRecord& first = addParagraph(1, 0, kLineAscent);
    text::detail::FootnotePlacement piece;
    piece.story = 11;
    piece.number = 1;
    piece.height = 30;
    first.footnotes.append(piece);
    piece.column = 1;
    piece.height = 24;
    first.footnotes.append(piece);
    // Room taken by notes, one entry per column: 30 in column 0 and 24 in column 1. The second
    // entry shows that this paragraph reaches into frame 1 although its text ends in frame 0.
    first.endCursor.reserved = { 30, 24 };
    addParagraph(2, 1, kLineAscent);

    const Frames all = build();
    ASSERT_EQ(all[1]->footnoteAreas.size(), 1);
    const Frames alone = build(1, { all[0], nullptr });
    ASSERT_EQ(alone[1]->footnoteAreas.size(), 1);
    EXPECT_EQ(alone[1]->footnoteAreas[0].rect, all[1]->footnoteAreas[0].rect);

    // Another note number on the piece in frame 1 makes that frame differ from before.
    const StoryLayout before = story;
    story.paragraphs.mutableAt(0).footnotes[1].number = 2;
    EXPECT_EQ(text::detail::framesAsBefore(story, before, 1, 1), QList<bool>({ false }));
    EXPECT_EQ(text::detail::framesAsBefore(before, before, 1, 1), QList<bool>({ true }));
}

// The frame takes the height of its content plus the bottom inset, and the anchor says which part
// of it stays in place: the top edge, the middle or the bottom edge. For the middle that gives 150
// - 37.5 = 112.5, for the bottom 300 - 75 = 225. The horizontal side of the anchor makes no
// difference to the height.
TEST_F(FrameResults, AutoSizeHeightFollowsTheAnchor)
{
    struct Case
    {
        model::ReferencePoint anchor;
        double top;
    };
    // Content bottom 70 plus 5 inset: 75 high from a frame of 300 at y 0.
    const QList<Case> cases {
        { model::ReferencePoint::topLeft, 0 },
        { model::ReferencePoint::top, 0 },
        { model::ReferencePoint::left, 150 - 37.5 },
        { model::ReferencePoint::center, 150 - 37.5 },
        { model::ReferencePoint::bottom, 225 },
        { model::ReferencePoint::bottomRight, 225 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.anchor));
        story = freshStory();
        FrameArea& area = addFrame(300, 300);
        area.options.autoSize = model::AutoSize::height;
        area.options.autoSizeAnchor = c.anchor;
        area.options.insets.bottom = 5;
        threeParagraphs();
        const Frames frames = build();
        const FrameLayout& frame = *frames[0];
        EXPECT_EQ(frame.autoSizeRect, QRectF(0, c.top, 200, 75));
        EXPECT_TRUE(frame.autoSizeChanged);
    }

    // Already as tall as the content (within 0.01): no change asked.
    story = freshStory();
    FrameArea& area = addFrame(300, 300);
    area.options.autoSize = model::AutoSize::both;
    area.options.insets.bottom = 5;
    // The wanted size is compared with the stored bounds, not with the bounds used for composing,
    // which are still 300 high here. The difference of 0.005 is below the tolerance.
    area.storedBounds = QRectF(0, 0, 200, 75.005);
    threeParagraphs();
    EXPECT_FALSE(build()[0]->autoSizeChanged);
    // Off: nothing asked at all.
    story.frames[0].options.autoSize = model::AutoSize::off;
    EXPECT_TRUE(build()[0]->autoSizeRect.isNull());
}

// Records may hold a null table, an anchored object without a column or a footnote without a
// block, and the builder has to pass over them. A start frame beyond the last one is accepted too.
TEST_F(FrameResults, EmptyAndDegenerateRecordsNeverCrash)
{
    addFrame(100, 100);
    addFrame(100, 100);
    EXPECT_EQ(build().size(), 2u); // no paragraphs
    ParaRecord empty;
    empty.endCursor.column = 0;
    empty.tables.append(nullptr);
    empty.anchored.append(text::AnchoredPlacement {}); // no column recorded for it
    empty.footnotes.append(text::detail::FootnotePlacement {}); // no block
    story.paragraphs.append(empty, 0);
    const Frames frames = build(1);
    ASSERT_EQ(frames.size(), 2u);
    // The list passed in was empty, so it grows to the number of frames and the entry before the
    // start frame stays null.
    EXPECT_EQ(frames[0], nullptr);
    EXPECT_EQ(frames[1]->textStart, 0);
    EXPECT_EQ(build(5).size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// On records composed from a document.

class ComposedFrameResults : public ::testing::Test
{
protected:
    /// A story of `text` in DejaVu Serif 10/12 through frames of `rects` on page 0.
    void makeStory(const QString& text, const QList<QRectF>& rects)
    {
        storyId = fixture.addBodyStory(text, 12);
        for (const QRectF& rect : rects)
            fixture.addFrame(storyId, rect, 0, test::columnOptions(1));
    }

    /// Composes the story and builds its frame layouts.
    Frames compose()
    {
        // The frames have to be prepared before paragraphs can be placed in them, and the overset
        // figures come from the summary, so the layout is taken after all three steps. The shared
        // pointer keeps it alive once the composer is gone.
        text::detail::Composer composer = fixture.composer(storyId);
        composer.prepareFrames(0);
        text::detail::Cursor cursor;
        composer.composeParagraphs(0, cursor, false);
        composer.summarizeStory();
        layout = composer.layout;
        Frames frames;
        text::detail::buildFrameLayouts(frames, fixture.context, *layout, 0);
        return frames;
    }

    test::ComposeFixture fixture;
    core::Id storyId = core::kNoId;
    std::shared_ptr<const StoryLayout> layout;
};

TEST_F(ComposedFrameResults, OversetCharactersAreTheLengthLessTheOversetPosition)
{
    const QString text = QStringLiteral("one two three four five six seven eight nine ten eleven twelve "
                                        "thirteen fourteen fifteen sixteen seventeen eighteen nineteen");
    makeStory(text, { QRectF(20, 20, 100, 40), QRectF(20, 100, 100, 40) });
    const Frames frames = compose();
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_FALSE(layout->fits);
    ASSERT_EQ(layout->paragraphs.size(), 1);
    const ParaRecord& record = layout->paragraphs[0];
    // Greater than 0 means that at least one line was placed and the text breaks off inside the
    // paragraph, which is the case this test is about.
    ASSERT_GT(record.firstOversetLine, 0);
    // A line's start counts from its paragraph, so the paragraph's start is added to get a
    // position in the story. All characters from there to the end of the text are overset.
    const int oversetPosition = layout->paragraphs.start(0) + record.composed->lines.at(record.firstOversetLine).start;
    EXPECT_FALSE(frames[0]->overset);
    EXPECT_EQ(frames[0]->oversetCharacters, 0);
    EXPECT_TRUE(frames[1]->overset);
    EXPECT_EQ(frames[1]->oversetCharacters, int(text.size()) - oversetPosition);
    EXPECT_EQ(frames[1]->textEnd, oversetPosition);
    EXPECT_EQ(frames[1]->textStart, frames[0]->textEnd);
    EXPECT_GT(frames[0]->lineCount, 0);
}

TEST_F(ComposedFrameResults, NoLinePlacedEstimatesSixtyCharactersPerLine)
{
    // The first paragraph does not fit at all, so the second is never composed.
    const QString text = QStringLiteral("ab") + QChar(0x2029) + QString(150, QLatin1Char('x'));
    makeStory(text, { QRectF(20, 20, 100, 3) }); // too low for any line
    const Frames frames = compose();
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(layout->paragraphs.size(), 1);
    EXPECT_EQ(frames[0]->lineCount, 0);
    EXPECT_TRUE(frames[0]->overset);
    EXPECT_EQ(frames[0]->oversetCharacters, int(text.size()));
    EXPECT_EQ(frames[0]->textStart, 0);
    EXPECT_EQ(frames[0]->textEnd, 0);
    EXPECT_EQ(layout->statistics.lines, 0);
    // The composed line, then ceil(150 / 60) = 3 lines estimated for the 150 characters after it.
    const ParaRecord& first = layout->paragraphs[0];
    ASSERT_EQ(first.composed->lines.size(), 1);
    const int rest = int(text.size()) - (layout->paragraphs.start(0) + first.length);
    ASSERT_GE(rest, 150);
    // The division has to be in floating point: 150 / 60.0 = 2.5 rounds up to 3, while integer
    // division would give 2. With the one composed line that makes 4 overset lines.
    EXPECT_EQ(layout->statistics.oversetLines, 1 + int(std::ceil(rest / 60.0)));
}

// A frame's layout must not depend on which other frames are built in the same call. Each frame is
// built again with a range of one and compared as a whole with its counterpart from the joint run.
TEST_F(ComposedFrameResults, FramesBuiltTogetherMatchFramesBuiltOneByOneAndHoldEveryParagraphTheyShow)
{
    // Enough frames that building them all is spread over threads, and more than the text
    // fills, so that the last ones show no lines.
    constexpr int kFrames = 150;
    QStringList paragraphs;
    for (int i = 0; i < 30; ++i)
        paragraphs << QStringLiteral("Paragraph %1 runs on%2.").arg(i).arg(QStringLiteral(" a while").repeated(i % 5));
    QList<QRectF> rects;
    for (int i = 0; i < kFrames; ++i)
        rects.append(QRectF(10 + i % 10 * 50, 10 + i / 10 * 50, 48, 40));
    makeStory(paragraphs.join(QChar::ParagraphSeparator), rects);
    const Frames together = compose();
    ASSERT_EQ(together.size(), size_t(kFrames));
    ASSERT_EQ(together.back()->lineCount, 0);
    Frames alone;
    for (int f = 0; f < kFrames; ++f) {
        // First and last frame are the same, so each call fills one entry. The list is kept from
        // call to call and holds the frames built so far.
        text::detail::buildFrameLayouts(alone, fixture.context, *layout, f, f);
        ASSERT_TRUE(together[size_t(f)] && alone[size_t(f)]);
        EXPECT_EQ(*together[size_t(f)], *alone[size_t(f)]) << "frame " << f;
        for (const text::TextBlock& block : together[size_t(f)]->blocks) {
            for (const text::BlockLine& line : block.lines) {
                // A line's raw paragraph pointer is good as long as some owner lives. The block
                // has to hold that paragraph itself, so that a layout can outlast the story
                // records it was built from.
                EXPECT_TRUE(std::any_of(block.heldParagraphs.cbegin(), block.heldParagraphs.cend(),
                    [&](const auto& held) { return held.get() == line.paragraph; }))
                    << "frame " << f;
            }
        }
    }
}

} // namespace

// A slice moved into a frame's lists numbers its cells' texts after the blocks already there,
// at its own place or moved by an offset, into empty lists or after what they hold.
TEST(TableSliceMove, CellTextsFollowTheBlocksAlreadyThereAndGeometryMovesByTheOffset)
{
    text::TableSlice slice;
    slice.rect = QRectF(10, 20, 100, 40);
    slice.rowEdges = { 20, 60 };
    slice.columnEdges = { 10, 110 };
    text::PlacedCell cell;
    cell.rect = slice.rect;
    cell.contentRect = slice.rect.adjusted(2, 2, -2, -2);
    cell.blockIndex = 0;
    text::PlacedCell empty = cell;
    // An index of -1 marks a cell without text. It must stay -1 when the other indexes are
    // shifted, or the cell would show a block that belongs to something else.
    empty.blockIndex = -1;
    slice.cells = { cell, empty };
    slice.rules = { text::TableRule { QLineF(10, 20, 110, 20), 1, {}, core::kNoId, 100, {} } };
    text::TextBlock cellText;
    cellText.transform = QTransform::fromTranslate(1, 2);
    slice.blocks = { cellText };

    struct Case
    {
        int blocksThere;
        QPointF offset;
    };
    // Covers each combination of no or one block already there with no or some offset. For one
    // block and (3, 4), cell index 0 becomes 1 and the text's transform goes from (1, 2) to (4,
    // 6).
    for (const Case& c : { Case { 0, QPointF(0, 0) }, Case { 1, QPointF(0, 0) }, Case { 0, QPointF(3, 4) },
             Case { 1, QPointF(3, 4) } }) {
        SCOPED_TRACE(testing::Message() << c.blocksThere << " blocks there, moved by " << c.offset.x());
        QList<text::TableSlice> slices;
        QList<text::TextBlock> blocks(c.blocksThere);
        QList<text::AnchoredPlacement> objects;
        text::moveSliceInto(slice, c.offset.x(), c.offset.y(), slices, blocks, objects);
        ASSERT_EQ(slices.size(), 1);
        const text::TableSlice& moved = slices.constFirst();
        ASSERT_EQ(blocks.size(), c.blocksThere + 1);
        EXPECT_EQ(blocks.constLast().transform, QTransform::fromTranslate(1 + c.offset.x(), 2 + c.offset.y()));
        EXPECT_EQ(moved.cells.at(0).blockIndex, c.blocksThere);
        EXPECT_EQ(moved.cells.at(1).blockIndex, -1);
        EXPECT_EQ(moved.rect, slice.rect.translated(c.offset));
        EXPECT_EQ(moved.cells.at(0).contentRect, cell.contentRect.translated(c.offset));
        EXPECT_EQ(moved.rules.at(0).line, slice.rules.at(0).line.translated(c.offset));
        // Row edges are heights and move by the vertical offset, column edges by the horizontal
        // one: an offset of (3, 4) gives rows 24 and 64 and columns 13 and 113.
        EXPECT_EQ(moved.rowEdges, (QList<double> { 20 + c.offset.y(), 60 + c.offset.y() }));
        EXPECT_EQ(moved.columnEdges, (QList<double> { 10 + c.offset.x(), 110 + c.offset.x() }));
    }
    EXPECT_EQ(slice.cells.at(0).blockIndex, 0) << "the slice moved from stays as it was";
    EXPECT_EQ(slice.blocks.constFirst().transform, QTransform::fromTranslate(1, 2));
}

#include "ComposeFixture.h"
#include "TestPaths.h"

#include "core/ParaFormat.h"
#include "model/Table.h"
#include "model/document/Draft.h"
#include "model/format/DocumentEnvelope.h"
#include "text/compose/BlockRecords.h"
#include "text/compose/CellStories.h"
#include "text/compose/TableComposer.h"
#include "text/layout/DocumentLayout.h"
#include "text/results/LayoutSnapshot.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace qv;
using core::Alignment;
using text::PlacedCell;
using text::TableSlice;
using text::detail::BlockLayout;
using text::detail::Composer;
using text::detail::Cursor;
using text::detail::TableLayout;
using text::detail::TablePlacement;

namespace {

/// Width of one frame column, points.
constexpr double kColumnWidth = 300;

/// The cell of `slice` anchored at (row, column); null when it is not drawn there.
const PlacedCell* cellAt(const TableSlice& slice, int row, int column)
{
    for (const PlacedCell& cell : slice.cells) {
        if (cell.row == row && cell.column == column)
            return &cell;
    }
    return nullptr;
}

/// Fails for every frame-text line of `frame` whose baseline runs through one of its table
/// slices: text printed over a table.
void expectNoLineOverTables(const text::FrameLayout& frame)
{
    for (const TableSlice& slice : frame.tables) {
        for (const text::TextBlock& block : frame.blocks) {
            if (block.kind != text::TextBlockKind::frameText)
                continue;
            for (const text::BlockLine& line : block.lines) {
                const text::ComposedLine& l = line.paragraph->lines.at(line.line);
                // The band just above the baseline: a line's box may reach over its neighbours,
                // as under fixed leading with a tall inline object.
                const QRectF band
                    = block.transform.mapRect(QRectF(l.left, l.baseline - 2, l.right - l.left, 2));
                const QRectF shared = band.intersected(slice.rect);
                EXPECT_FALSE(shared.width() > 0.5 && shared.height() > 0.5)
                    << "line [" << l.start << ", " << l.end << ") over the slice of rows "
                    << slice.rows.constFirst() << " to " << slice.rows.constLast();
            }
        }
    }
}

/// A new footnote story of `text` belonging to `owner`, anchored at the start of `in`.
core::Id anchorFootnote(test::ComposeFixture& fixture, core::Id owner, core::Id in, const QString& text)
{
    const core::Id note = fixture.builder.addStory(text, model::StoryKind::footnote, owner);
    fixture.anchor(in, 0, model::AnchorKind::footnote, note);
    return note;
}

/// A story in one frame of equal columns with no gutter or insets, column i spanning
/// [i * kColumnWidth, (i + 1) * kColumnWidth) and reaching down to the frame's height, and a
/// table anchored at the start of the story.
class TableComposerTest : public ::testing::Test
{
protected:
    /// Sets up the frame and a rows × columns table of 40-point columns, rows exactly 20 high
    /// whatever their text, and no borders; cells get their own empty stories.
    void makeTable(int rows, int columns, int frameColumns = 1, double frameHeight = 400, const QStringList& texts = {})
    {
        story = fixture.addStory(QStringLiteral("x"));
        fixture.addFrame(story, QRectF(0, 0, kColumnWidth * frameColumns, frameHeight), 0,
            test::columnOptions(frameColumns, 0));
        table = fixture.builder.addTable(story, 0, rows, columns, texts);
        editTable([&](model::Table& t) {
            t.columnWidths = QList<double>(columns, 40);
            t.border.weight = 0;
            for (model::TableRow& row : t.rows)
                row = { model::RowHeightMode::exactly, 20 };
            for (model::TableCell& cell : t.cells)
                cell.top.weight = cell.bottom.weight = cell.left.weight = cell.right.weight = 0;
        });
    }

    /// Changes the table as one committed step.
    void editTable(const std::function<void(model::Table&)>& edit)
    {
        fixture.builder.build([&](model::Draft& draft) { edit(*draft.table(table)); });
    }

    /// A composer over the current snapshot with the frame's columns built.
    Composer composer()
    {
        Composer result = fixture.composer(story);
        result.prepareFrames(0);
        return result;
    }

    /// The table's layout as composition would give it with no cell text: rows at their set
    /// heights, no blocks. Cells may then be given hand-made blocks.
    TableLayout handLayout() const
    {
        TableLayout layout;
        layout.table = fixture.snapshot->table(table);
        for (const model::TableRow& row : layout.table->rows)
            layout.rowHeights.append(row.height);
        layout.cells.resize(layout.table->rows.size() * layout.table->columnWidths.size());
        return layout;
    }

    /// The story of the cell at (row, column).
    core::Id cellStory(int row, int column) const
    {
        const model::Table* t = fixture.data()->table(table);
        return t->cells.at(row * t->columnWidths.size() + column).story;
    }

    /// A new footnote story of `text` anchored at the start of `in`.
    core::Id addFootnote(core::Id in, const QString& text) { return anchorFootnote(fixture, story, in, text); }

    /// A composed block of `height` and `contentWidth` with no lines.
    static std::shared_ptr<const BlockLayout> block(double height, double contentWidth = 10)
    {
        auto result = std::make_shared<BlockLayout>();
        result->height = height;
        result->contentWidth = contentWidth;
        return result;
    }

    test::ComposeFixture fixture;
    core::Id story = core::kNoId;
    core::Id table = core::kNoId;
};

TEST(TableX, AlignsTheTableInItsSpaceByTheParagraphAndPageSide)
{
    struct Case
    {
        const char* name;
        Alignment alignment;
        bool rightPage;
        double expected;
    };
    // Space [0, 300], indents 10 and 20, table 100 wide.
    const Case cases[] = {
        { "center", Alignment::center, true, 95 },
        { "justify center", Alignment::justifyCenter, true, 95 },
        { "right", Alignment::right, true, 180 },
        { "justify right", Alignment::justifyRight, false, 180 },
        { "left", Alignment::left, true, 10 },
        { "justify all", Alignment::justifyAll, true, 10 },
        { "towards the spine on a right page", Alignment::towardsSpine, true, 10 },
        { "towards the spine on a left page", Alignment::towardsSpine, false, 180 },
        { "away from the spine on a right page", Alignment::awayFromSpine, true, 180 },
        { "away from the spine on a left page", Alignment::awayFromSpine, false, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ParaFormat format;
        format.alignment = c.alignment;
        format.leftIndent = 10;
        format.rightIndent = 20;
        EXPECT_DOUBLE_EQ(text::detail::tableX(format, 0, 300, 100, c.rightPage), c.expected);
    }
}

TEST_F(TableComposerTest, SliceHasItsEdgesCellsFillsAndBordersAndSkipsTheNoneSwatch)
{
    makeTable(2, 2);
    editTable([](model::Table& t) {
        t.columnWidths = { 40, 60 };
        t.rows[1].height = 30;
        t.cells[0].fillSwatch = model::kBlackSwatch;
        t.cells[0].fillTint = 50;
        t.cells[1].fillSwatch = model::kNoneSwatch;
        t.cells[2].top = { 2, model::kNoneSwatch, 100, model::StrokeType::solid }; // None: not drawn
        t.cells[2].bottom = { 2, model::kBlackSwatch, 40, model::StrokeType::dashed };
        t.cells[2].left = { 1, model::kBlackSwatch, 100, model::StrokeType::solid };
        t.cells[2].right = { 0, model::kBlackSwatch, 100, model::StrokeType::solid }; // no weight
        t.cells[3].insets = { 1, 2, 3, 4 };
    });
    Composer c = composer();
    const TableLayout layout = handLayout();
    int overset = 0;
    TableSlice slice = text::detail::buildTableSlice(c, layout, 3, 5, 7, { 0, 1 }, { false, false }, true, false, &overset);

    EXPECT_EQ(slice.column, 3);
    EXPECT_EQ(slice.table, table);
    EXPECT_TRUE(slice.continuedFromPrevious);
    EXPECT_FALSE(slice.continues);
    EXPECT_EQ(slice.columnEdges, (QList<double> { 5, 45, 105 }));
    EXPECT_EQ(slice.rowEdges, (QList<double> { 7, 27, 57 }));
    EXPECT_EQ(slice.rect, QRectF(5, 7, 100, 50));
    ASSERT_EQ(slice.cells.size(), 4);
    const PlacedCell* last = cellAt(slice, 1, 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->rect, QRectF(45, 27, 60, 30));
    EXPECT_EQ(last->contentRect, QRectF(48, 28, 53, 27));
    EXPECT_EQ(last->story, fixture.snapshot->table(table)->cells.at(3).story);
    EXPECT_EQ(last->blockIndex, -1);

    ASSERT_EQ(slice.fills.size(), 1);
    EXPECT_EQ(slice.fills[0].rect, QRectF(5, 7, 40, 20));
    EXPECT_EQ(slice.fills[0].swatch, model::kBlackSwatch);
    EXPECT_EQ(slice.fills[0].color, fixture.snapshot->swatchColor(model::kBlackSwatch, 50));
    ASSERT_EQ(slice.rules.size(), 2); // bottom and left of cell (1, 0)
    EXPECT_EQ(slice.rules[0].line, QLineF(5, 57, 45, 57));
    EXPECT_EQ(slice.rules[0].type, model::StrokeType::dashed);
    EXPECT_EQ(slice.rules[0].color, fixture.snapshot->swatchColor(model::kBlackSwatch, 40));
    EXPECT_EQ(slice.rules[1].line, QLineF(5, 27, 5, 57));
    EXPECT_EQ(overset, 0);

    // The table border goes round the slice, top, right, bottom, left; the None swatch draws none.
    for (const core::Id swatch : { model::kNoneSwatch, model::kBlackSwatch }) {
        SCOPED_TRACE(swatch);
        editTable([&](model::Table& t) {
            t.border = { 1.5, swatch, 100, model::StrokeType::solid };
            for (model::TableCell& cell : t.cells)
                cell.top.weight = cell.bottom.weight = cell.left.weight = cell.right.weight = 0;
        });
        Composer again = composer();
        slice = text::detail::buildTableSlice(again, handLayout(), 0, 0, 0, { 0, 1 }, {}, false, false, nullptr);
        if (swatch == model::kNoneSwatch) {
            EXPECT_TRUE(slice.rules.isEmpty());
            continue;
        }
        ASSERT_EQ(slice.rules.size(), 4);
        EXPECT_EQ(slice.rules[0].line, QLineF(0, 0, 100, 0));
        EXPECT_EQ(slice.rules[1].line, QLineF(100, 0, 100, 50));
        EXPECT_EQ(slice.rules[2].line, QLineF(100, 50, 0, 50));
        EXPECT_EQ(slice.rules[3].line, QLineF(0, 50, 0, 0));
        EXPECT_DOUBLE_EQ(slice.rules[0].weight, 1.5);
    }
}

TEST_F(TableComposerTest, AlternatingFillsCountBodyRowsOrColumns)
{
    makeTable(7, 3);
    struct Case
    {
        const char* name;
        model::AlternatingFills mode;
        QList<double> tints; ///< tint of each fill in order
    };
    // First 2 at tint 20, second 1 at tint 60; header row 0 and footer row 6 get none.
    const Case cases[] = {
        { "rows", model::AlternatingFills::rows, { 20, 20, 60, 20, 20 } },
        { "columns", model::AlternatingFills::columns, { 20, 20, 60, 20, 20, 60, 20, 20, 60, 20, 20, 60, 20, 20, 60 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editTable([&](model::Table& t) {
            t.headerRows = 1;
            t.footerRows = 1;
            t.alternating = c.mode;
            t.alternatingFirstCount = 2;
            t.alternatingFirstSwatch = model::kBlackSwatch;
            t.alternatingFirstTint = 20;
            t.alternatingSecondCount = 1;
            t.alternatingSecondSwatch = model::kBlackSwatch;
            t.alternatingSecondTint = 60;
        });
        Composer composing = composer();
        const TableSlice slice = text::detail::buildTableSlice(
            composing, handLayout(), 0, 0, 0, { 0, 1, 2, 3, 4, 5, 6 }, {}, false, false, nullptr);
        QList<double> tints;
        for (const text::FillBox& fill : slice.fills)
            tints.append(fill.tint);
        EXPECT_EQ(tints, c.tints);
        ASSERT_FALSE(slice.fills.isEmpty());
        const QRectF first = slice.fills.constFirst().rect;
        EXPECT_EQ(first,
            c.mode == model::AlternatingFills::rows ? QRectF(0, 20, 120, 20) : QRectF(0, 20, 40, 20));
    }

    // A None second swatch paints nothing in its rows.
    editTable([](model::Table& t) { t.alternatingSecondSwatch = model::kNoneSwatch; });
    Composer composing = composer();
    const TableSlice slice = text::detail::buildTableSlice(
        composing, handLayout(), 0, 0, 0, { 0, 1, 2, 3, 4, 5, 6 }, {}, false, false, nullptr);
    EXPECT_EQ(slice.fills.size(), 10);
}

TEST_F(TableComposerTest, MergedCellCutBySlicesIsDrawnInBothWithItsTextInTheFirst)
{
    makeTable(6, 2);
    editTable([](model::Table& t) {
        t.headerRows = 1;
        t.cells[2 * 2].rowSpan = 3; // rows 2-4 of column 0
        for (int r = 3; r <= 4; ++r) {
            t.cells[r * 2].coveredByRow = 2;
            t.cells[r * 2].coveredByColumn = 0;
        }
        t.cells[2 * 2].left = { 1, model::kBlackSwatch, 100, model::StrokeType::solid };
    });
    Composer c = composer();
    TableLayout layout = handLayout();
    layout.cells.set(2 * 2, block(5));
    layout.cells.set(0, block(5));

    int overset = 0;
    const TableSlice first
        = text::detail::buildTableSlice(c, layout, 0, 0, 0, { 0, 1, 2, 3 }, {}, false, true, &overset);
    const TableSlice second = text::detail::buildTableSlice(
        c, layout, 1, 0, 100, { 0, 4, 5 }, { true, false, false }, true, false, &overset);

    const PlacedCell* top = cellAt(first, 2, 0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->rect, QRectF(0, 40, 40, 40)); // rows 2 and 3
    EXPECT_GE(top->blockIndex, 0);
    const PlacedCell* rest = cellAt(second, 2, 0);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->rect, QRectF(0, 120, 40, 20)); // row 4 under the repeated header
    EXPECT_EQ(rest->blockIndex, -1);
    EXPECT_EQ(first.cells.size(), 7); // 4 rows of 2, the merged cell once
    EXPECT_EQ(second.cells.size(), 6);
    // Its left border shows in both, cut at the slice edge.
    ASSERT_EQ(first.rules.size(), 1);
    EXPECT_EQ(first.rules[0].line, QLineF(0, 40, 0, 80));
    ASSERT_EQ(second.rules.size(), 1);
    EXPECT_EQ(second.rules[0].line, QLineF(0, 120, 0, 140));

    // Only the first slice shows the text; the repeated header's copy is marked as a repeat.
    int cellTexts = 0;
    for (const text::TextBlock& text : first.blocks)
        cellTexts += text.cellStory == layout.table->cells.at(2 * 2).story ? 1 : 0;
    EXPECT_EQ(cellTexts, 1);
    ASSERT_EQ(second.blocks.size(), 1);
    EXPECT_EQ(second.blocks[0].row, 0);
    EXPECT_TRUE(second.blocks[0].repeated);
    EXPECT_TRUE(cellAt(second, 0, 0)->repeated);
    EXPECT_FALSE(cellAt(second, 2, 0)->repeated);
}

TEST_F(TableComposerTest, CellTextIsTurnedAlignedClippedAndFlaggedWhenItDoesNotFit)
{
    makeTable(1, 1);
    struct Case
    {
        const char* name;
        int rotation;
        model::CellVerticalAlign align;
        double height; ///< of the composed text
        double contentWidth; ///< of the composed text
        bool repeated;
        QPointF origin; ///< where the text's (0, 0) lands
        QPointF alongLine; ///< where the text's (1, 0) lands
        QRectF clip;
        bool overset;
        int counted;
    };
    // The cell is (10, 20) 40 x 50; insets 4 leave a content box (14, 24) 32 x 42.
    const Case cases[] = {
        { "upright, top", 0, model::CellVerticalAlign::top, 10, 20, false, { 14, 24 }, { 15, 24 }, { 0, 0, 32, 42 },
            false, 0 },
        { "upright, centred", 0, model::CellVerticalAlign::center, 10, 20, false, { 14, 40 }, { 15, 40 },
            { 0, -16, 32, 42 }, false, 0 },
        { "upright, justified reads as top", 0, model::CellVerticalAlign::justify, 10, 20, false, { 14, 24 },
            { 15, 24 }, { 0, 0, 32, 42 }, false, 0 },
        { "upright, too tall for the bottom", 0, model::CellVerticalAlign::bottom, 43, 20, false, { 14, 24 },
            { 15, 24 }, { 0, 0, 32, 42 }, true, 1 },
        { "repeated overset text is not counted", 0, model::CellVerticalAlign::top, 43, 20, true, { 14, 24 },
            { 15, 24 }, { 0, 0, 32, 42 }, true, 0 },
        { "90, bottom", 90, model::CellVerticalAlign::bottom, 10, 30, false, { 24, 24 }, { 24, 25 },
            { 0, -22, 42, 32 }, false, 0 },
        { "90, wider than the box is high", 90, model::CellVerticalAlign::top, 10, 42.5, false, { 46, 24 },
            { 46, 25 }, { 0, 0, 42, 32 }, true, 1 },
        { "180, top", 180, model::CellVerticalAlign::top, 10, 20, false, { 46, 66 }, { 45, 66 }, { 0, 0, 32, 42 },
            false, 0 },
        { "270, centred", 270, model::CellVerticalAlign::center, 10, 20, false, { 25, 66 }, { 25, 65 },
            { 0, -11, 42, 32 }, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editTable([&](model::Table& t) {
            t.rows[0].height = 50;
            t.cells[0].rotation = c.rotation;
            t.cells[0].verticalAlign = c.align;
        });
        Composer composing = composer();
        TableLayout layout = handLayout();
        layout.cells.set(0, block(c.height, c.contentWidth));
        int overset = 0;
        const TableSlice slice
            = text::detail::buildTableSlice(composing, layout, 0, 10, 20, { 0 }, { c.repeated }, false, false, &overset);
        ASSERT_EQ(slice.blocks.size(), 1);
        const text::TextBlock& text = slice.blocks[0];
        EXPECT_EQ(text.kind, text::TextBlockKind::cellText);
        EXPECT_EQ(text.transform.map(QPointF(0, 0)), c.origin);
        EXPECT_EQ(text.transform.map(QPointF(1, 0)), c.alongLine);
        EXPECT_EQ(text.clip, c.clip);
        EXPECT_EQ(text.overset, c.overset);
        EXPECT_EQ(text.repeated, c.repeated);
        EXPECT_EQ(slice.cells[0].overset, c.overset);
        EXPECT_EQ(slice.cells[0].blockIndex, 0);
        EXPECT_EQ(overset, c.counted);
        EXPECT_EQ(text.story, layout.table->cells[0].story);
        EXPECT_EQ(text.table, table);
        EXPECT_EQ(text.row, 0);
        EXPECT_EQ(text.cellColumn, 0);
    }
}

TEST_F(TableComposerTest, CellCarriesItsNestedTablesFramesAndObjectsWithRenumberedBlocks)
{
    makeTable(1, 1);
    editTable([](model::Table& t) { t.rows[0].height = 60; });

    // A nested table whose slice holds one cell text and a deeper table with a text of its own.
    TableSlice deeper;
    deeper.rect = QRectF(2, 2, 5, 5);
    deeper.cells.append(PlacedCell { 91, 0, 0, 92, QRectF(2, 2, 5, 5), QRectF(2, 2, 5, 5), false, false, 1 });
    TableSlice nested;
    nested.table = 90;
    nested.rect = QRectF(0, 0, 20, 10);
    nested.cells.append(PlacedCell { 90, 0, 0, 93, QRectF(0, 0, 20, 10), QRectF(0, 0, 20, 10), false, false, 0 });
    nested.blocks = { text::TextBlock {}, text::TextBlock {} };
    nested.blocks[0].cellStory = 93;
    nested.blocks[1].cellStory = 92;
    nested.nestedSlices.append(deeper);
    text::AnchoredPlacement object;
    object.object = 94;
    object.bounds = QRectF(1, 1, 2, 2);
    nested.anchored.append(object);

    auto cell = std::make_shared<BlockLayout>();
    cell->height = 30;
    cell->tables.append(nested);
    text::TextBlock inlineFrame;
    inlineFrame.kind = text::TextBlockKind::nestedFrameText;
    inlineFrame.transform = QTransform::fromTranslate(3, 4);
    cell->inlineFrames.append(inlineFrame);
    object.object = 95;
    object.content.append(text::TextBlock {});
    cell->anchored.append(object);

    for (const int rotation : { 0, 90 }) {
        SCOPED_TRACE(rotation);
        editTable([&](model::Table& t) { t.cells[0].rotation = rotation; });
        Composer composing = composer();
        TableLayout layout = handLayout();
        layout.cells.set(0, cell);
        const TableSlice slice
            = text::detail::buildTableSlice(composing, layout, 0, 100, 200, { 0 }, {}, false, false, nullptr);
        // The cell's content box starts at (104, 204).
        const QTransform& transform = slice.blocks.at(0).transform;
        ASSERT_GE(slice.blocks.size(), 2);
        EXPECT_EQ(slice.blocks[1].kind, text::TextBlockKind::nestedFrameText);
        EXPECT_EQ(slice.blocks[1].transform, inlineFrame.transform * transform);
        ASSERT_FALSE(slice.anchored.isEmpty());
        EXPECT_EQ(slice.anchored[0].object, 95);
        EXPECT_EQ(slice.anchored[0].bounds, transform.mapRect(QRectF(1, 1, 2, 2)));
        EXPECT_TRUE(slice.anchored[0].content.isEmpty());
        if (rotation != 0) {
            // Upright slices cannot follow turned text.
            EXPECT_TRUE(slice.nestedSlices.isEmpty());
            EXPECT_EQ(slice.blocks.size(), 2);
            continue;
        }
        ASSERT_EQ(slice.blocks.size(), 4);
        EXPECT_EQ(slice.blocks[2].cellStory, 93);
        EXPECT_EQ(slice.blocks[2].transform, QTransform::fromTranslate(104, 204));
        EXPECT_EQ(slice.blocks[3].cellStory, 92);
        ASSERT_EQ(slice.nestedSlices.size(), 2);
        EXPECT_EQ(slice.nestedSlices[0].rect, QRectF(104, 204, 20, 10));
        EXPECT_EQ(slice.nestedSlices[0].cells[0].blockIndex, 2);
        EXPECT_TRUE(slice.nestedSlices[0].blocks.isEmpty());
        EXPECT_TRUE(slice.nestedSlices[0].nestedSlices.isEmpty());
        EXPECT_EQ(slice.nestedSlices[1].rect, QRectF(106, 206, 5, 5));
        EXPECT_EQ(slice.nestedSlices[1].cells[0].blockIndex, 3);
        ASSERT_EQ(slice.anchored.size(), 2);
        EXPECT_EQ(slice.anchored[1].object, 94);
        EXPECT_EQ(slice.anchored[1].bounds, QRectF(105, 205, 2, 2));
    }
}

TEST_F(TableComposerTest, HeaderAndFooterRepeatOnEverySliceOfALongTable)
{
    // 3 header rows, 50 body rows, 1 footer row, 15 high each: 22 body rows fit a column of 400.
    makeTable(54, 2, 3);
    editTable([](model::Table& t) {
        t.headerRows = 3;
        t.footerRows = 1;
        for (model::TableRow& row : t.rows)
            row.height = 15;
    });
    Composer c = composer();
    Cursor cursor;
    QList<text::detail::FootnotePlacement> notes;
    const std::shared_ptr<const TablePlacement> placement = c.placeTable(table, {}, cursor, 0, &notes);
    ASSERT_TRUE(placement);
    EXPECT_FALSE(placement->overset);
    ASSERT_EQ(placement->slices.size(), 3);
    int nextBody = 3;
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const TableSlice& slice = placement->slices[s];
        EXPECT_EQ(slice.column, s);
        EXPECT_EQ(slice.continuedFromPrevious, s > 0);
        EXPECT_EQ(slice.continues, s < 2);
        const int body = s < 2 ? 22 : 6;
        ASSERT_EQ(slice.rows.size(), 3 + body + 1);
        EXPECT_EQ(slice.rows.mid(0, 3), (QList<int> { 0, 1, 2 }));
        for (int i = 0; i < body; ++i)
            EXPECT_EQ(slice.rows[3 + i], nextBody + i);
        nextBody += body;
        EXPECT_EQ(slice.rows.constLast(), 53);
        EXPECT_EQ(slice.rect.top(), 0);
        EXPECT_EQ(slice.rect.left(), s * kColumnWidth);
        EXPECT_EQ(cellAt(slice, 0, 0)->repeated, s > 0);
        EXPECT_EQ(cellAt(slice, 53, 1)->repeated, s < 2);
        EXPECT_FALSE(cellAt(slice, slice.rows[3], 0)->repeated);
    }
    EXPECT_EQ(nextBody, 53);
    EXPECT_EQ(placement->rowHeights.size(), 54);
    EXPECT_TRUE(notes.isEmpty());

    EXPECT_EQ(cursor.column, 2);
    EXPECT_FALSE(cursor.atColumnTop);
    EXPECT_TRUE(cursor.afterBlock);
    EXPECT_DOUBLE_EQ(cursor.bottom, 10 * 15);
    EXPECT_DOUBLE_EQ(cursor.baseline, 10 * 15);
    EXPECT_DOUBLE_EQ(cursor.spaceAfter, fixture.snapshot->table(table)->spaceAfter);
    EXPECT_TRUE(cursor.reserved.isEmpty());
}

TEST_F(TableComposerTest, AllHeaderRowsMakeOneSlice)
{
    makeTable(3, 2, 2);
    editTable([](model::Table& t) { t.headerRows = 5; });
    Composer c = composer();
    Cursor cursor;
    const std::shared_ptr<const TablePlacement> placement = c.placeTable(table, {}, cursor, 0, nullptr);
    ASSERT_TRUE(placement);
    ASSERT_EQ(placement->slices.size(), 1);
    EXPECT_EQ(placement->slices[0].rows, (QList<int> { 0, 1, 2 }));
    EXPECT_FALSE(placement->slices[0].continues);
    for (const PlacedCell& cell : placement->slices[0].cells)
        EXPECT_FALSE(cell.repeated);
}

TEST_F(TableComposerTest, RowTallerThanTheColumnIsPlacedOnlyAtAColumnTop)
{
    makeTable(2, 1, 3);
    editTable([](model::Table& t) {
        t.rows[0].height = 500;
        t.spaceBefore = 6;
    });
    struct Case
    {
        const char* name;
        Cursor cursor;
        QList<int> columns; ///< of the slices
        double firstTop;
    };
    Cursor below;
    below.atColumnTop = false;
    below.bottom = 100;
    below.spaceAfter = 3;
    Cursor broken = below; // a break sends the table to column 1's top
    broken.breakColumn = 1;
    const Case cases[] = {
        { "at the top: the row stays, the next goes on", Cursor {}, { 0, 1 }, 0 },
        { "below text: the table moves on first", below, { 1, 2 }, 0 },
        { "after a break", broken, { 1, 2 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Composer composing = composer();
        Cursor cursor = c.cursor;
        const std::shared_ptr<const TablePlacement> placement = composing.placeTable(table, {}, cursor, 0, nullptr);
        ASSERT_TRUE(placement);
        QList<int> columns;
        for (const TableSlice& slice : placement->slices)
            columns.append(slice.column);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(placement->slices[0].rows, QList<int> { 0 });
        EXPECT_DOUBLE_EQ(placement->slices[0].rect.top(), c.firstTop);
        EXPECT_EQ(cursor.column, c.columns.constLast());
    }

    // Rows that fit below text start after its space after and the table's space before.
    editTable([](model::Table& t) { t.rows[0].height = 20; });
    Composer composing = composer();
    Cursor cursor = below;
    const std::shared_ptr<const TablePlacement> placement = composing.placeTable(table, {}, cursor, 0, nullptr);
    ASSERT_EQ(placement->slices.size(), 1);
    EXPECT_DOUBLE_EQ(placement->slices[0].rect.top(), 109);
    EXPECT_DOUBLE_EQ(cursor.bottom, 149);
}

TEST_F(TableComposerTest, ReservedFootnoteRoomShortensTheColumnAndIsKept)
{
    makeTable(10, 1, 2, 200); // ten rows of 20 fill a column of 200
    Composer c = composer();
    Cursor cursor;
    cursor.reserved = { 50, 0, 0 }; // trailing nothing is dropped from the new cursor
    const std::shared_ptr<const TablePlacement> placement = c.placeTable(table, {}, cursor, 0, nullptr);
    ASSERT_EQ(placement->slices.size(), 2);
    EXPECT_EQ(placement->slices[0].rows.size(), 7);
    EXPECT_EQ(cursor.column, 1);
    EXPECT_TRUE(cursor.reserved.isEmpty());
}

TEST_F(TableComposerTest, TableThatRunsOutOfColumnsIsOversetAndEndsTheStory)
{
    makeTable(30, 1, 2, 200);
    Composer c = composer();
    Cursor cursor;
    cursor.reserved = { 5 };
    QList<text::detail::FootnotePlacement> notes;
    const std::shared_ptr<const TablePlacement> placement = c.placeTable(table, {}, cursor, 0, &notes);
    ASSERT_TRUE(placement);
    EXPECT_TRUE(placement->overset);
    EXPECT_EQ(placement->slices.size(), 2);
    Cursor past;
    past.column = 2;
    EXPECT_EQ(cursor, past);
    EXPECT_TRUE(cursor.atColumnTop);
    EXPECT_TRUE(cursor.reserved.isEmpty());

    // A cursor already past the columns places nothing and stays overset.
    cursor = past;
    EXPECT_TRUE(c.placeTable(table, {}, cursor, 0, nullptr)->slices.isEmpty());
    EXPECT_EQ(cursor.column, 2);
}

TEST_F(TableComposerTest, TowardsSpineOnALeftPageAlignsTheTableRight)
{
    makeTable(2, 2);
    core::ParaFormat format;
    format.alignment = Alignment::towardsSpine;
    format.rightIndent = 20;
    for (const bool rightPage : { true, false }) {
        SCOPED_TRACE(rightPage);
        Composer c = composer();
        c.layout->frames[0].rightPage = rightPage;
        Cursor cursor;
        const std::shared_ptr<const TablePlacement> placement = c.placeTable(table, format, cursor, 0, nullptr);
        ASSERT_EQ(placement->slices.size(), 1);
        EXPECT_DOUBLE_EQ(placement->slices[0].rect.left(), rightPage ? 0 : kColumnWidth - 20 - 80);
    }
}

TEST_F(TableComposerTest, RowsGrowToTheirCellsExceptExactlyRowsAndTurnedCellsTakeTheRowHeight)
{
    const QString longText = QStringLiteral("many words that wrap in a narrow cell");
    makeTable(4, 1, 1, 400, { QStringLiteral("one two"), longText, QStringLiteral("Hello"), QStringLiteral("Hi") });
    editTable([](model::Table& t) {
        t.rows[0] = { model::RowHeightMode::atLeast, 3 };
        t.rows[1] = { model::RowHeightMode::exactly, 5 };
        t.rows[2] = { model::RowHeightMode::atLeast, 5 };
        t.rows[3] = { model::RowHeightMode::exactly, 5 };
        t.cells[2].rotation = 90;
        t.cells[3].rotation = 270;
    });
    Composer c = composer();
    const TableLayout layout = c.composeTable(table, 0, 1);
    ASSERT_EQ(layout.cells.size(), 4);
    for (qsizetype i = 0; i < layout.cells.size(); ++i)
        ASSERT_TRUE(layout.cells.at(i));

    // An upright cell raises its row to its text and insets.
    EXPECT_DOUBLE_EQ(layout.rowHeights[0], layout.cells.at(0)->height + 8);
    EXPECT_DOUBLE_EQ(layout.cells.at(0)->width, 40 - 8);
    // An exactly row keeps its height, however much text the cell holds.
    EXPECT_GT(layout.cells.at(1)->height, 5);
    EXPECT_DOUBLE_EQ(layout.rowHeights[1], 5);
    // A turned cell asks for its unwrapped length and is then set across the row it got.
    EXPECT_GT(layout.rowHeights[2], 5);
    EXPECT_NEAR(layout.rowHeights[2], layout.cells.at(2)->contentWidth + 8.01, 1e-9);
    EXPECT_DOUBLE_EQ(layout.cells.at(2)->width, layout.rowHeights[2] - 8);
    EXPECT_EQ(layout.cells.at(2)->lines.size(), 1);
    // A 5-point row less insets of 4 and 4 leaves -3: set at the least width, 12.
    EXPECT_DOUBLE_EQ(layout.rowHeights[3], 5);
    EXPECT_DOUBLE_EQ(layout.cells.at(3)->width, 12);

    // Counters sum every composed cell once.
    int lines = 0;
    for (qsizetype i = 0; i < layout.cells.size(); ++i)
        lines += int(layout.cells.at(i)->lines.size());
    EXPECT_EQ(layout.totals.lines, lines);
    EXPECT_EQ(layout.totals.paragraphs, 4);
    EXPECT_EQ(layout.totals.words, 2 + 8 + 1 + 1);
    EXPECT_FALSE(layout.totals.fontPairs.isEmpty());

    // Placed, the cell of the exactly row is overset and counted.
    Cursor cursor;
    const std::shared_ptr<const TablePlacement> placement = c.placeTable(table, {}, cursor, 0, nullptr);
    ASSERT_EQ(placement->slices.size(), 1);
    const TableSlice& slice = placement->slices[0];
    EXPECT_FALSE(cellAt(slice, 0, 0)->overset);
    EXPECT_TRUE(cellAt(slice, 1, 0)->overset);
    EXPECT_FALSE(cellAt(slice, 2, 0)->overset);
    int overset = 0;
    for (const PlacedCell& cell : slice.cells)
        overset += cell.overset ? 1 : 0;
    EXPECT_EQ(placement->oversetCells, overset);
    EXPECT_EQ(placement->rowHeights, layout.rowHeights);
    EXPECT_EQ(placement->totals.words, layout.totals.words);
}

TEST_F(TableComposerTest, MergedCellGrowsTheLowestRowThatMayGrow)
{
    using Mode = model::RowHeightMode;
    struct Case
    {
        const char* name;
        QList<Mode> modes;
        int grows; ///< the row that takes the difference; -1 none
    };
    const Case cases[] = {
        { "the middle row", { Mode::exactly, Mode::atLeast, Mode::exactly }, 1 },
        { "the lower of two", { Mode::atLeast, Mode::atLeast, Mode::exactly }, 1 },
        { "the top row", { Mode::atLeast, Mode::exactly, Mode::exactly }, 0 },
        { "none when all are exactly", { Mode::exactly, Mode::exactly, Mode::exactly }, -1 },
    };
    QStringList texts(6);
    texts[0] = QStringLiteral("a long text in a merged cell that wraps over many lines of its narrow column");
    makeTable(3, 2, 1, 400, texts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editTable([&](model::Table& t) {
            t.cells[0].rowSpan = 3;
            for (int r = 1; r < 3; ++r) {
                t.cells[r * 2].coveredByRow = 0;
                t.cells[r * 2].coveredByColumn = 0;
            }
            for (int r = 0; r < 3; ++r)
                t.rows[r] = { c.modes[r], 10 };
        });
        Composer composing = composer();
        const TableLayout layout = composing.composeTable(table, 0, 1);
        ASSERT_TRUE(layout.cells.at(0));
        const double need = layout.cells.at(0)->height + 8;
        ASSERT_GT(need, 30);
        double total = 0;
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            total += layout.rowHeights[r];
            // The other column's cells raise only the rows that may grow.
            const double own
                = c.modes[r] == Mode::atLeast ? std::max(10.0, layout.cells.at(r * 2 + 1)->height + 8) : 10;
            if (r != c.grows) {
                EXPECT_DOUBLE_EQ(layout.rowHeights[r], own);
            }
        }
        EXPECT_NEAR(total, c.grows >= 0 ? need : 30, 1e-9);
    }
}

TEST_F(TableComposerTest, CellFootnotesShortenTheColumnOnceEach)
{
    // Ten rows of 20 fill a column of 200; footnotes in the header row and in row 2.
    makeTable(10, 1, 2, 200, QStringList(10, QStringLiteral("x")));
    editTable([](model::Table& t) { t.headerRows = 1; });
    const core::Id headerNote = addFootnote(cellStory(0, 0), QStringLiteral("header note"));
    const core::Id bodyNote = addFootnote(cellStory(2, 0), QStringLiteral("body note"));
    Composer c = composer();
    c.layout->footnoteNumbers.insert(bodyNote, 7);
    const TableLayout layout = c.composeTable(table, 0, 1);
    ASSERT_EQ(layout.footnotes.size(), 2);
    EXPECT_EQ(layout.footnotes[0].row, 0);
    EXPECT_EQ(layout.footnotes[0].story, headerNote);
    EXPECT_EQ(layout.footnotes[1].row, 2);
    EXPECT_EQ(layout.footnotes[1].story, bodyNote);

    Cursor cursor;
    QList<text::detail::FootnotePlacement> notes;
    const std::shared_ptr<const TablePlacement> placement = c.placeTable(table, {}, cursor, 0, &notes);
    ASSERT_TRUE(placement);
    // The repeated header does not place its footnote again.
    ASSERT_EQ(notes.size(), 2);
    const model::FootnoteOptions& options = fixture.snapshot->settings.footnotes;
    EXPECT_EQ(notes[0].story, headerNote);
    EXPECT_EQ(notes[0].column, 0);
    EXPECT_TRUE(notes[0].firstInColumn);
    EXPECT_DOUBLE_EQ(notes[0].spaceBefore, options.spaceBeforeFirst);
    ASSERT_TRUE(notes[0].block);
    EXPECT_EQ(notes[0].lineCount, notes[0].block->lines.size());
    EXPECT_DOUBLE_EQ(notes[0].height,
        options.spaceBeforeFirst + notes[0].block->lineBottoms.constLast() - notes[0].block->lineTops.constFirst());
    EXPECT_EQ(notes[1].story, bodyNote);
    EXPECT_EQ(notes[1].number, 7);
    EXPECT_FALSE(notes[1].firstInColumn);
    EXPECT_DOUBLE_EQ(notes[1].spaceBefore, options.spaceBetween);

    // The rows left room for both notes at the foot of the first column.
    ASSERT_EQ(placement->slices.size(), 2);
    const double room = 200 - notes[0].height - notes[1].height;
    EXPECT_LE(placement->slices[0].rect.bottom(), room + 1e-6);
    EXPECT_GT(placement->slices[0].rect.bottom() + 20, room);
    EXPECT_EQ(placement->slices[1].rows.constFirst(), 0);
    EXPECT_EQ(placement->slices[1].rows.constLast(), 9);
    EXPECT_EQ(cursor.column, 1);
}

TEST_F(TableComposerTest, FootnoteThatKeepsMovingStopsAfterSixPasses)
{
    // The note of row 9 fills the foot of whichever column its row lands in, which sends the
    // row to the other column: the placement never settles and the sixth pass stands.
    makeTable(10, 1, 2, 200, QStringList(10, QStringLiteral("x")));
    addFootnote(cellStory(9, 0), QStringLiteral("note"));
    Composer c = composer();
    Cursor cursor;
    QList<text::detail::FootnotePlacement> notes;
    const std::shared_ptr<const TablePlacement> placement = c.placeTable(table, {}, cursor, 0, &notes);
    ASSERT_TRUE(placement);
    ASSERT_EQ(notes.size(), 1);
    // Passes 0, 2 and 4 put everything in column 0; 1, 3 and 5 leave room there and move row 9 on.
    ASSERT_EQ(placement->slices.size(), 2);
    EXPECT_EQ(notes[0].column, 1);
    EXPECT_EQ(cursor.column, 1);
    EXPECT_EQ(cursor.reserved, QList<double> { notes[0].height });
}

TEST_F(TableComposerTest, FootnotesOfTablesInsideACellGoWithItsRow)
{
    makeTable(2, 1, 1, 400, { QStringLiteral("a"), QStringLiteral("b") });
    const core::Id inner = fixture.builder.addTable(cellStory(1, 0), 0, 1, 1, { QStringLiteral("c") });
    const core::Id innerCell = fixture.data()->table(inner)->cells.at(0).story;
    const core::Id note = addFootnote(innerCell, QStringLiteral("deep"));
    Composer c = composer();
    const TableLayout layout = c.composeTable(table, 0, 1);
    ASSERT_EQ(layout.footnotes.size(), 1);
    EXPECT_EQ(layout.footnotes[0].row, 1);
    EXPECT_EQ(layout.footnotes[0].story, note);
}

TEST_F(TableComposerTest, CellsOfALargeTableStayCachedFromOnePlacementToTheNext)
{
    // More cells than a smaller cache would hold: placing the table again must find every cell
    // composed, not start over.
    constexpr int kRows = 2001;
    constexpr int kColumns = 10;
    makeTable(kRows, kColumns);
    text::detail::BlockCache cache;
    fixture.context.blockCache = &cache;
    Composer c = composer();
    const TableLayout first = c.composeTable(table, 0, 1);
    const TableLayout second = c.composeTable(table, 0, 1);
    ASSERT_EQ(first.cells.size(), kRows * kColumns);
    int recomposed = 0;
    for (qsizetype i = 0; i < first.cells.size(); ++i)
        recomposed += first.cells.at(i) != second.cells.at(i) ? 1 : 0;
    EXPECT_EQ(recomposed, 0);
}

TEST(TableInAStory, BreaksAcrossFramesWithItsHeaderTextsAndCellFootnotes)
{
    test::ComposeFixture fixture(2);
    const core::Id story = fixture.addStory(QStringLiteral("Intro\u2029\u2029After"));
    QStringList texts;
    for (int r = 0; r < 20; ++r)
        texts << QStringLiteral("r%1 a").arg(r) << QStringLiteral("r%1 b").arg(r);
    const core::Id table = fixture.builder.addTable(story, 6, 20, 2, texts);
    fixture.builder.build([&](model::Draft& draft) {
        model::Table& t = *draft.table(table);
        t.headerRows = 1;
        for (model::TableRow& row : t.rows)
            row = { model::RowHeightMode::exactly, 20 };
    });
    const QList<model::TableCell> cells = fixture.data()->table(table)->cells;
    const core::Id note = anchorFootnote(fixture, story, cells.at(2).story, QStringLiteral("A note")); // row 1
    fixture.addFrame(story, QRectF(20, 20, 300, 300), 0);
    fixture.addFrame(story, QRectF(20, 20, 300, 300), 1);

    Composer composer = fixture.composer(story);
    const text::detail::ComposedStory composed = composer.layOutStory();
    ASSERT_EQ(composed.frames.size(), 2);
    QList<int> bodyRows;
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        const text::FrameLayout& frame = *composed.frames[f];
        ASSERT_EQ(frame.tables.size(), 1);
        const TableSlice& slice = frame.tables[0];
        EXPECT_EQ(slice.rows.constFirst(), 0);
        EXPECT_EQ(cellAt(slice, 0, 0)->repeated, f == 1);
        bodyRows += slice.rows.mid(1);
        for (const PlacedCell& cell : slice.cells) {
            ASSERT_GE(cell.blockIndex, 0);
            ASSERT_LT(cell.blockIndex, frame.blocks.size());
            EXPECT_EQ(frame.blocks[cell.blockIndex].kind, text::TextBlockKind::cellText);
            EXPECT_EQ(frame.blocks[cell.blockIndex].cellStory, cell.story);
        }
        // The footnote of row 1 sits under the table in the first frame only.
        EXPECT_EQ(frame.footnoteAreas.size(), f == 0 ? 1 : 0);
        if (f == 0) {
            EXPECT_EQ(frame.footnoteAreas[0].stories, QList<core::Id> { note });
            EXPECT_LE(slice.rect.bottom(), frame.footnoteAreas[0].rect.top() + 1e-6);
        }
    }
    QList<int> expected;
    for (int r = 1; r < 20; ++r)
        expected.append(r);
    EXPECT_EQ(bodyRows, expected);
    EXPECT_TRUE(composer.layout->fits);
    EXPECT_FALSE(composer.layout->cellPlacements.value(cells.at(0).story).repeated);
    EXPECT_EQ(composer.layout->tableRowHeights.value(table).size(), 20);
}

// Twelve notes that may not split crowd narrow columns, and a table anchored after them runs
// on into the next frame: the break passes of its paragraph do not settle, each moving lines
// on for the notes or for the table. The lines the last pass keeps must have the table under
// its anchor line and the text after the table below its last slice.
TEST(TableInAStory, StandsUnderItsAnchorLineWhenTheBreakPassesDoNotSettle)
{
    test::ComposeFixture fixture(4);
    const QString pageBreak(QChar(core::kEvenPageBreak));
    const core::Id story
        = fixture.addStory(QStringLiteral("P\u2029Pawwod") + pageBreak + QStringLiteral("h\u2029"));
    model::ParaProps dropCap;
    dropCap.dropCapLines = 3;
    fixture.setParagraph(story, 0, dropCap);
    model::CharProps large;
    large.size = 15;
    fixture.styleRange(story, 4, 4, large);
    QStringList texts;
    for (int row = 0; row < 12; ++row)
        texts << QStringLiteral("a%1").arg(row) << QStringLiteral("b%1").arg(row);
    const core::Id table = fixture.builder.addTable(story, 8, 12, 2, texts);
    fixture.builder.build([&](model::Draft& draft) {
        draft.table(table)->headerRows = 1;
        draft.data.settings.footnotes.allowSplit = false;
    });
    // Six notes after "Pa", six after the first "P".
    for (const int at : { 4, 1 }) {
        for (int n = 0; n < 6; ++n) {
            fixture.anchor(story, at, model::AnchorKind::footnote,
                fixture.builder.addStory(QStringLiteral("Extra note %1 with words.").arg(10 + n),
                    model::StoryKind::footnote, story));
        }
    }
    fixture.addFrame(story, QRectF(20, 20, 200, 216), 1, test::columnOptions(3));
    fixture.addFrame(story, QRectF(20, 20, 200, 252), 3);

    Composer composer = fixture.composer(story);
    const text::detail::ComposedStory composed = composer.layOutStory();
    for (qsizetype f = 0; f < composed.frames.size(); ++f) {
        SCOPED_TRACE(f);
        expectNoLineOverTables(*composed.frames[f]);
    }
}

// A table that moves its own anchor line: placed under the line, it sets the next line slot
// low in the next frame, where a wrap leaves it narrow; the breaker then fills that slot with
// the end of the anchor's line, and the table placed under it there frees the slot again.
// Breaking again for either placement runs the text after the table over it: the last pass
// stays as it was. Reduced from a random edit sequence.
TEST(TableInAStory, ThatKeepsMovingItsAnchorLineLeavesTheLastPassAsItWas)
{
    QFile file(test::sourcePath(QStringLiteral("tests/text/fixtures/table-moving-its-anchor-line.qvlay")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto data = std::make_shared<model::DocumentData>();
    model::LoadReport report;
    ASSERT_TRUE(model::readDocument(file.readAll(), *data, &report, QString()));
    text::DocumentLayout layout;
    const text::UpdateResult result = layout.update(data, nullptr, {});
    ASSERT_TRUE(result.complete);
    for (int spread = 0; spread < data->spreadCount(); ++spread) {
        for (const text::FrameKey& key : result.layout.framesOnSpread(spread)) {
            SCOPED_TRACE(key.frame);
            expectNoLineOverTables(*result.layout.frame(key));
        }
    }
}

TEST_F(TableComposerTest, MissingOrEmptyTableGivesNothingAndLeavesTheCursor)
{
    makeTable(2, 2);
    Composer c = composer();
    Cursor cursor;
    cursor.bottom = 33;
    EXPECT_FALSE(c.placeTable(999999, {}, cursor, 0, nullptr));
    EXPECT_EQ(cursor.bottom, 33);
    EXPECT_FALSE(c.composeTable(999999, 0, 1).table);

    editTable([](model::Table& t) { t.rows.clear(); });
    Composer empty = composer();
    EXPECT_FALSE(empty.placeTable(table, {}, cursor, 0, nullptr));
    EXPECT_EQ(cursor.bottom, 33);
}

} // namespace

// The stories of a table's cells are the document's own, whether a small table looks each up or
// a large one finds them all in one walk, indexed by id whether the ids lie close together or
// far apart; an id the document lacks, inside or outside the ids it has, has none.
TEST(CellStories, LargeAndSmallTablesFindTheDocumentsOwnStories)
{
    for (const int rows : { 3, 200 }) {
        for (const bool farApart : { false, true }) {
            SCOPED_TRACE(testing::Message() << rows << " rows, ids far apart " << farApart);
            test::ComposeFixture fixture;
            const core::Id host = fixture.addStory(QStringLiteral("Above\u2029"));
            const core::Id tableId = fixture.builder.addTable(host, 6, rows, 4);
            if (farApart) {
                // Ids spent on nothing put the next story far beyond the cells' ids.
                fixture.builder.build([](model::Draft& draft) {
                    for (int i = 0; i < 10000; ++i)
                        draft.newId();
                });
            }
            const core::Id last = fixture.addStory(QStringLiteral("Below\u2029"));
            const model::DocumentData& data = *fixture.data();
            const model::Table& table = *data.table(tableId);
            for (const bool prepared : { true, false }) {
                text::detail::CellStories stories(data);
                if (prepared)
                    stories.prepareFor(table);
                for (const model::TableCell& cell : table.cells)
                    ASSERT_EQ(stories.story(cell.story), data.story(cell.story));
                EXPECT_EQ(stories.story(host), data.story(host));
                EXPECT_EQ(stories.story(last), data.story(last));
                EXPECT_EQ(stories.story(tableId), nullptr);
                EXPECT_EQ(stories.story(last - 1), data.story(last - 1));
                EXPECT_EQ(stories.story(core::kNoId), nullptr);
                EXPECT_EQ(stories.story(core::kMaxExactId), nullptr);
            }
        }
    }
}

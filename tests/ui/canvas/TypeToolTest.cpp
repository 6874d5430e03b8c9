// The type tool with real mouse and key events: frames drawn (not below 4 points), the selection
// dragged to move or copy it, table columns resized by their borders, and Escape out of an anchored
// frame and out of the text.

#include "TextTestSupport.h"

#include "model/Table.h"
#include "model/snapshot/DocumentData.h"
#include "text/results/FrameLayout.h"

#include <QMimeData>

namespace qv::ui::test {
namespace {

/// At this zoom a point is ten pixels: sizes in points are whole pixels.
constexpr double kTenPixelsAPoint = 7.5;

// Sends mouse, key and drop events to the canvas and checks what the type tool makes of them in
// the document, the text or cell selection, the cursor and the undo labels. Positions are worked
// out from the laid-out text or table, so they are taken again after an edit has moved things. The
// same press can place the caret, select, drag text or resize a column, depending on where it
// falls, what is selected and which clicks came before it. For that reason the order of events
// inside a test is part of what it tests.
class TypeToolTest : public CanvasTextTest
{
protected:
    /// The view pixel of the border between columns `column` and `column + 1`, halfway down the table.
    QPoint columnBorder(core::Id frame, int column)
    {
        // Kept in a local because the frame and slice used below are read out of this snapshot.
        const text::LayoutSnapshot layout = view->layoutSnapshot();
        const text::FrameLayout* laid = layout.frame(text::FrameKey { frame, core::kNoId });
        if (!laid || laid->tables.isEmpty())
            return {};
        const text::TableSlice& slice = laid->tables.constFirst();
        // Edge 0 is the table's left side, so the border to the right of a column has index column
        // + 1: edge 1 for column 0. Both coordinates are in the frame's own space until toPage
        // maps them.
        const QPointF local(slice.columnEdges.at(column + 1), (slice.rowEdges.first() + slice.rowEdges.last()) / 2);
        return view->spreadToView(view->spreadOfPage(builder().page(0)), laid->toPage.map(local)).toPoint();
    }
};

TEST_F(TypeToolTest, AFrameIsDrawnFromFourPointsASideWithTheCaretInIt)
{
    showPage(0, kTenPixelsAPoint);
    const qsizetype objects = document->data()->objectIds().size();
    const QPoint from = at(QPointF(150, 100));
    // 39 x 60 pixels are 3.9 x 6 points, so the width alone falls short of the minimum.
    drag(from, from + QPoint(39, 60));
    EXPECT_EQ(document->data()->objectIds().size(), objects) << "3.9 points wide";
    press(from);
    release(from);
    EXPECT_EQ(document->data()->objectIds().size(), objects) << "a click";

    // Exactly 4 x 4 points: the limit itself is accepted.
    drag(from, from + QPoint(40, 40));
    ASSERT_EQ(document->data()->objectIds().size(), objects + 1);
    EXPECT_EQ(steps().constLast(), QStringLiteral("New Text Frame"));
    // The newest object is read as the last id in the list.
    const core::Id frame = document->data()->objectIds().constLast();
    EXPECT_EQ(document->data()->object(frame)->rect.size(), QSizeF(4, 4));
    EXPECT_EQ(range().story, storyOf(frame)) << "the caret is in the new frame";

    // Shift from right to left and bottom to top: a square up and left of the press.
    const QPoint corner = at(QPointF(200, 150));
    // 50 x 80 pixels are 5 x 8 points; Shift takes the longer side for both, which gives 8 x 8.
    drag(corner, corner - QPoint(50, 80), Qt::ShiftModifier);
    const QRectF square = document->data()->bounds(document->data()->objectIds().constLast());
    EXPECT_NEAR(square.width(), 8, 1e-9);
    EXPECT_NEAR(square.height(), 8, 1e-9);
    // The pressed corner stays put as the right and bottom edge. A pixel is 0.1 point here and
    // at() rounds to whole pixels, hence the wide tolerance.
    EXPECT_NEAR(square.right(), 200, 0.11);
    EXPECT_NEAR(square.bottom(), 150, 0.11);
}

TEST_F(TypeToolTest, DraggingTheSelectionMovesItAndCtrlCopies)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("hello world")));
    editor()->setTextSelection(story, 0, 5);
    // Position 2 lies within the selected "hello", so a press there may begin a drag of the text
    // instead of a new selection.
    const QPoint inside = pointOf(story, 2);
    press(inside);
    moveTo(inside + QPoint(4, 0));
    release(inside + QPoint(4, 0));
    // Four pixels do not start the drag, so the release counts as a click and collapses the
    // selection to a caret at 2.
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 2, 2 })) << "short of 5 pixels: a click";
    EXPECT_EQ(textOf(story), QStringLiteral("hello world"));

    editor()->setTextSelection(story, 0, 5);
    moveTo(inside + QPoint(40, 40), {}, Qt::NoButton); // not a double click
    drag(inside, pointOf(story, 11));
    EXPECT_EQ(textOf(story), QStringLiteral(" worldhello"));
    EXPECT_EQ(steps().constLast(), QStringLiteral("Move Text"));
    // Taking out the five characters shifts the drop position from 11 to 6, so the moved word ends
    // up selected as 6 to 11.
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 6, 11 }));

    settle();
    // The moved word is still selected as 6 to 11, so position 8 is inside it; its pixel is looked
    // up afresh because the text has changed.
    press(pointOf(story, 8));
    moveTo(pointOf(story, 0));
    // Ctrl is held at the release alone, and that is enough to turn the move into a copy.
    release(pointOf(story, 0), Qt::ControlModifier);
    EXPECT_EQ(textOf(story), QStringLiteral("hello worldhello"));
    EXPECT_EQ(steps().constLast(), QStringLiteral("Copy Text"));

    // Onto its own end: nothing.
    editor()->setTextSelection(story, 0, 5);
    const qsizetype before = steps().size();
    // Position 5 is the end of the selection 0 to 5. Moving the text there would change nothing,
    // so no undo step may appear.
    drag(pointOf(story, 2), pointOf(story, 5));
    EXPECT_EQ(textOf(story), QStringLiteral("hello worldhello"));
    EXPECT_EQ(steps().size(), before);
}

TEST_F(TypeToolTest, ClicksSelectWordsLinesAndParagraphsAndDragsSelectText)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("alpha beta gamma\u2029second paragraph")));
    // Position 7 is inside "beta", which spans 6 to 10. The presses that follow hit the same
    // pixel, and each one in the row widens the selection.
    const QPoint beta = pointOf(story, 7);
    press(beta);
    release(beta);
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 7, 7 }));
    press(beta);
    release(beta);
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 6, 10 })) << "the word";
    press(beta);
    release(beta);
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 0, 16 })) << "the line";
    press(beta);
    release(beta);
    // The first line has 16 characters and the separator is one more, hence 17 where the line
    // click gave 16.
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 0, 17 })) << "the paragraph with its separator";

    // A press outside the selection: not a drag of the selected text.
    press(pointOf(story, 25));
    release(pointOf(story, 25));
    drag(pointOf(story, 1), pointOf(story, 20));
    // The drag runs across the separator at 16 into the second paragraph.
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 1, 20 }));
    press(pointOf(story, 3), Qt::ShiftModifier);
    release(pointOf(story, 3), Qt::ShiftModifier);
    // The anchor stays at 1 while the other end comes back from 20 to 3.
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 1, 3 })) << "Shift extends from the anchor";
}

TEST_F(TypeToolTest, ATablesEdgeSelectsRowsAndItsBordersShowTheSplitCursor)
{
    const core::Id frame = addFrame(QString());
    const core::Id table = builder().addTable(storyOf(frame), 0, 3, 2);
    settle();
    const text::LayoutSnapshot layout = view->layoutSnapshot();
    const text::TableSlice& slice = layout.frame(text::FrameKey { frame, core::kNoId })->tables.constFirst();
    const QTransform toPage = layout.frame(text::FrameKey { frame, core::kNoId })->toPage;
    const int entry = view->spreadOfPage(builder().page(0));
    const auto viewAt = [&](QPointF local) { return view->spreadToView(entry, toPage.map(local)).toPoint(); };
    // Row edges 1 and 2 enclose row 1, the second of the three rows.
    const double middleOfRow1 = (slice.rowEdges.at(1) + slice.rowEdges.at(2)) / 2;
    const QPoint leftOfTable = viewAt(QPointF(slice.columnEdges.first(), middleOfRow1)) - QPoint(8, 0);
    press(leftOfTable);
    release(leftOfTable);
    // The range runs from row 1, column 0 to row 1, column 1, which is the full width of the
    // two-column table.
    EXPECT_EQ(cells(), (model::Selection::CellRange { table, 1, 0, 1, 1 }));

    // Three pixels beside the border still count as on it. No button is held, so this is hovering
    // and not a resize.
    moveTo(columnBorder(frame, 0) + QPoint(3, 0), {}, Qt::NoButton);
    EXPECT_EQ(view->cursor().shape(), Qt::SplitHCursor);
    moveTo(leftOfTable, {}, Qt::NoButton);
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(TypeToolTest, TextDroppedFromAnotherProgramGoesWhereItIsDropped)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("hello world")));
    QMimeData data;
    data.setText(QStringLiteral("dear "));
    // Position 6 is just before "world".
    const QPointF at = pointOf(story, 6);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::NoButton, {});
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::NoButton, {});
    QCoreApplication::sendEvent(view, &drop);
    EXPECT_EQ(textOf(story), QStringLiteral("hello dear world"));
    // The caret follows the inserted text: 6 plus the five characters of "dear ".
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 11, 11 }));

    // A read-only document turns the drag down as it enters, before there is any drop.
    document->setReadOnly(true);
    QDragEnterEvent refused(at.toPoint(), Qt::CopyAction, &data, Qt::NoButton, {});
    QCoreApplication::sendEvent(view, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(TypeToolTest, AShiftColumnDragKeepsThePairsWidth)
{
    const core::Id frame = addFrame(QString());
    const core::Id table = builder().addTable(storyOf(frame), 0, 1, 3);
    settle();
    const QList<double> widths = document->data()->table(table)->columnWidths;
    const QPoint border = columnBorder(frame, 0);
    ASSERT_FALSE(border.isNull());
    const qsizetype before = steps().size();
    drag(border, border + QPoint(20, 0), Qt::ShiftModifier);
    const QList<double> pair = document->data()->table(table)->columnWidths;
    EXPECT_NEAR(pair.at(0) - widths.at(0), 15, 0.01) << "20 pixels at 100 %";
    // The first column gains 15 points and the second loses the same, so the border between them
    // moves and the third column keeps its place.
    EXPECT_NEAR(pair.at(0) + pair.at(1), widths.at(0) + widths.at(1), 1e-9);
    EXPECT_EQ(pair.at(2), widths.at(2));
    // The drag sends two moves, yet it is recorded as a single step.
    EXPECT_EQ(steps().mid(before), QStringList { QStringLiteral("Resize Columns") });

    settle();
    // 2000 pixels are 1500 points, far more than the neighbour can give, so the drag stops at the
    // minimum width. The border is looked up again because the last drag moved it.
    drag(columnBorder(frame, 0), columnBorder(frame, 0) + QPoint(2000, 0), Qt::ShiftModifier);
    EXPECT_NEAR(document->data()->table(table)->columnWidths.at(1), 3, 1e-9) << "the neighbour keeps 3 points";
    settle();
    drag(columnBorder(frame, 0), columnBorder(frame, 0) - QPoint(2000, 0));
    EXPECT_NEAR(document->data()->table(table)->columnWidths.at(0), 3, 1e-9);
    // The neighbour was already at 3 points from the drag before; with Shift it would have grown
    // by what the first column lost.
    EXPECT_NEAR(document->data()->table(table)->columnWidths.at(1), 3, 1e-9) << "without Shift the neighbour stays";

    // A drag ended by the loss of focus keeps what it did as one step.
    settle();
    const qsizetype steady = steps().size();
    press(columnBorder(frame, 1));
    moveTo(columnBorder(frame, 1) + QPoint(10, 0));
    // No release is sent, so this call has to end the drag by itself. The checks below show that
    // the macro is closed and one step remains.
    view->commitPendingGesture();
    EXPECT_FALSE(document->isInMacro());
    EXPECT_EQ(steps().size(), steady + 1);
}

TEST_F(TypeToolTest, EscapeLeavesAnAnchoredFrameThenTheText)
{
    const core::Id frame = addFrame(QStringLiteral("abc"));
    const core::Id story = storyOf(frame);
    caret(story, 1);
    // The anchor takes one character in the text, inserted at position 1.
    const core::Id anchored = editor()->insertAnchoredObject(model::ObjectKind::textFrame, QSizeF(40, 20));
    ASSERT_NE(anchored, core::kNoId);
    settle();
    // The anchored frame has a story of its own, and the caret goes to its start.
    caret(document->data()->object(anchored)->story, 0);
    key(Qt::Key_Escape);
    // The caret returns to the outer story at 1 + 1 = 2, past the anchor's character.
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 2, 2 })) << "just after the anchor";
    key(Qt::Key_Escape);
    EXPECT_EQ(range().story, core::kNoId);
    // With the text left, the frame that held the caret becomes the selected object and the
    // selection tool takes over.
    EXPECT_EQ(open->selection()->objects(), QList<core::Id> { frame });
    EXPECT_EQ(uiState->toolId(), QStringLiteral("selection"));
}

} // namespace
} // namespace qv::ui::test

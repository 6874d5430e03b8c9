// Where editing starts and ends: the caret placed in a frame of a thread, refused in a frame
// without text, cell ranges clamped with their corners remembered, the view scrolled to a caret
// set from elsewhere only, and the frame (or its group) selected when editing ends.

#include "TextTestSupport.h"

#include "model/Table.h"
#include "model/snapshot/DocumentData.h"

#include <QSignalSpy>

#include <utility>

namespace qv::ui::test {
namespace {

using TextPlacementTest = CanvasTextTest;

TEST_F(TextPlacementTest, TheCaretStartsWhereAFrameOfAThreadStartsShowingText)
{
    const QString words = QStringLiteral("Words enough to run over from the first frame into the second one. ");
    const core::Id first = addFrame(words.repeated(6), QRectF(20, 20, 120, 40));
    const core::Id second = builder().addTextFrame(QString(), QRectF(160, 20, 120, 160));
    ASSERT_TRUE(document->threadFrames(first, second));
    settle();
    int start = 0;
    int end = 0;
    text::frameTextRange(view->layoutSnapshot(), text::FrameKey { second, core::kNoId }, start, end);
    ASSERT_GT(start, 0);
    ASSERT_TRUE(editor()->placeCaret(second, core::kNoId, nullptr));
    EXPECT_EQ(range(), (model::Selection::TextRange { storyOf(first), start, start }));

    const core::Id shape = builder().addRect(QRectF(20, 150, 40, 30), model::ObjectKind::shape);
    EXPECT_FALSE(editor()->placeCaret(shape, core::kNoId, nullptr));
    EXPECT_EQ(range().cursor, start) << "the selection stays";
}

TEST_F(TextPlacementTest, ACellRangeIsClampedAndItsCornersRememberedAsAsked)
{
    const core::Id story = storyOf(addFrame(QStringLiteral("ab")));
    const core::Id table = builder().addTable(story, 1, 4, 3);
    settle();
    editor()->setCellRange(table, 5, 0, -3, 99);
    EXPECT_EQ(cells(), (model::Selection::CellRange { table, 0, 0, 3, 2 }));
    // The focus corner is (0, 2): Shift+Down moves it a row down, the anchor (3, 0) stays.
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(cells(), (model::Selection::CellRange { table, 1, 0, 3, 2 }));
    key(Qt::Key_Right);
    const model::Table& record = *document->data()->table(table);
    EXPECT_EQ(range(), (model::Selection::TextRange { record.cells.at(3 * 3 + 2).story, 0, 0 }))
        << "Right leaves a caret at the start of the second corner's cell";
}

TEST_F(TextPlacementTest, ACaretSetFromElsewhereIsScrolledIntoView)
{
    const QString words = QStringLiteral("Scrolled into view. ");
    const core::Id story = storyOf(addFrame(words.repeated(20)));
    showPage(0, 8.0);
    const QPointF scrolled = view->scroll();
    // The canvas has the focus: the user placed the caret, the view stays.
    open->selection()->setText(story, 300, 300);
    EXPECT_EQ(view->scroll(), scrolled);
    // Another widget has it: a panel or a search moved the caret, which is brought into view.
    view->clearFocus();
    open->selection()->setText(story, 0, 0);
    EXPECT_NE(view->scroll(), scrolled);
    EXPECT_FALSE(editor()->caretRect().isNull());
    EXPECT_TRUE(view->rect().contains(editor()->caretRect().center().toPoint()));
}

TEST_F(TextPlacementTest, EndingEditingSelectsTheFrameOrItsGroup)
{
    const core::Id frame = addFrame(QStringLiteral("ab"));
    const core::Id other = builder().addRect(QRectF(200, 150, 20, 20));
    const core::Id group = document->groupObjects({ frame, other });
    ASSERT_NE(group, core::kNoId);
    const core::Id table = builder().addTable(storyOf(frame), 1, 1, 1);
    settle();
    caret(document->data()->table(table)->cells.constFirst().story, 0);
    editor()->endEditing(true);
    EXPECT_EQ(range().story, core::kNoId);
    EXPECT_EQ(open->selection()->objects(), QList<core::Id> { group });

    caret(storyOf(frame), 1);
    editor()->endEditing(false);
    EXPECT_TRUE(open->selection()->objects().isEmpty());
}

TEST_F(TextPlacementTest, TheViewGoesWithoutEndingTheEditing)
{
    // Switching tools ends the editing; the view's own going leaves the document's selection
    // alone, so that nobody hears of it from a view half destroyed.
    const core::Id story = storyOf(addFrame(QStringLiteral("abcd")));
    const core::Id table = builder().addTable(story, 4, 2, 2);
    settle();
    for (const bool inCells : { false, true }) {
        SCOPED_TRACE(inCells);
        if (!view) {
            view = createCanvasView(nullptr);
            attach();
        }
        if (inCells)
            editor()->setCellRange(table, 0, 0, 1, 1);
        else
            ASSERT_TRUE(editor()->setTextSelection(story, 1, 3));
        const model::Selection::TextRange text = range();
        const model::Selection::CellRange cellRange = cells();
        QSignalSpy changes(open->selection(), &model::Selection::selectionChanged);
        delete std::exchange(view, nullptr);
        EXPECT_EQ(changes.count(), 0);
        EXPECT_EQ(range(), text);
        EXPECT_EQ(cells(), cellRange);
    }
}

} // namespace
} // namespace qv::ui::test

// The thread gun through real mouse events: loaded from a text frame's out port, a click threads
// into a new frame of the column or the margin box, a drag of 6 pixels draws one (too small ones
// are refused and the gun stays), Alt keeps the gun, and Shift flows the story onto new pages
// in one step, which Escape during the flow takes back whole; a flow that brings no progress
// stops after one page, and one whose layout wait times out keeps what it flowed and says so.

#include "ToolTestSupport.h"

#include "model/CharProps.h"
#include "model/snapshot/DocumentData.h"
#include "render/canvas/SelectionHandles.h"
#include "services/layout/LayoutService.h"
#include "ui/canvas/tools/ThreadGun.h"

#include <QKeyEvent>
#include <QTest>

#include <utility>

namespace qv::ui::test {
namespace {

using core::Id;

// Drives the gun with mouse events on a page shown at one pixel a point, then checks the threaded
// frames, the pages, the selection and the undo labels. The gun is loaded by a click on the out
// port or directly by beginThreadGun, and it is the view's temporary tool for as long as it stays
// loaded. A Shift click runs the whole flow before it returns, waiting for the layout through the
// replaceable autoFlowLayoutWait. Overset counts come from the layout service, so tests wait for
// it before reading them.
class ThreadGunTest : public CanvasToolTest
{
protected:
    ThreadGunTest()
    {
        showPage(0, kOnePixelZoom);
        useTool(QStringLiteral("selection"));
    }

    // Null when the view has no temporary tool or one of another type, which is how the tests see
    // that the gun is gone.
    ThreadGun* gun() const { return dynamic_cast<ThreadGun*>(view->temporaryTool()); }
    int pageCount() const { return int(document->data()->pages.size()); }
    int objectCount() const { return int(document->data()->objects.size()); }
    QRectF margins() const { return document->data()->marginRect(builder().page()); }
    QRectF frameRect(Id id) const { return document->data()->sceneBounds(id); }
    void click(QPointF point, Qt::KeyboardModifiers modifiers = {})
    {
        // The pointer first goes to a corner with no button down, so that a press never follows
        // straight on from the place of the last click.
        moveTo(QPoint(1, 1), {}, Qt::NoButton);
        press(at(point), modifiers);
        release(at(point), modifiers);
    }
    Id source(const QString& text)
    {
        const QRectF m = margins();
        // Half the margin width and 30 points high at the top left, which leaves free room inside
        // the margins below and beside it for the clicks.
        return builder().addTextFrame(text, QRectF(m.left(), m.top(), m.width() / 2, 30));
    }
    Id threadedAfter(Id frame) const { return document->data()->nextFrame(frame); }
    /// The frames threaded after `frame`, in order.
    QList<Id> threadAfter(Id frame) const
    {
        QList<Id> frames;
        // `frame` itself isn't in the list, and a frame that ends its thread gives an empty one.
        for (Id next = threadedAfter(frame); next != core::kNoId; next = threadedAfter(next))
            frames.append(next);
        return frames;
    }
    Id storyOf(Id frame) const { return document->data()->object(frame)->story; }
    // Counts for the whole story, whichever frame of the thread is asked about. It is the state of
    // the last layout, so wait for completion after an edit.
    int overset(Id frame) const { return open->layoutService()->view()->oversetCharacters(storyOf(frame)); }
};

/// Puts the flow's layout wait back to its default once a test has replaced it.
class LayoutWaitOverride
{
public:
    // The wait is one shared setting, reached by reference: the exchange puts the new one in and
    // keeps the old one in a single step.
    explicit LayoutWaitOverride(AutoFlowLayoutWait wait)
        : m_saved(std::exchange(autoFlowLayoutWait(), std::move(wait)))
    { }
    // Running in the destructor, this also happens when a failed ASSERT leaves the test early, so
    // later tests don't inherit the replaced wait.
    ~LayoutWaitOverride() { autoFlowLayoutWait() = std::move(m_saved); }
    // A copy would restore the setting a second time, so there is just one owner of the saved
    // wait.
    LayoutWaitOverride(const LayoutWaitOverride&) = delete;
    LayoutWaitOverride& operator=(const LayoutWaitOverride&) = delete;

private:
    AutoFlowLayoutWait m_saved;
};

TEST_F(ThreadGunTest, TheOutPortLoadsTheGunAndAClickOnTheSourceMakesAFrameOfTheColumnBelow)
{
    const Id frame = source(QStringLiteral("Some words."));
    view->selection()->setObjects({ frame });
    const render::SelectionHandles handles = render::selectionHandles(*document->data(), { frame });
    click(handles.outPort);
    ASSERT_NE(gun(), nullptr);
    EXPECT_EQ(gun()->source(), frame);

    const QPointF inside = frameRect(frame).center();
    click(inside);
    const Id made = threadedAfter(frame);
    ASSERT_NE(made, core::kNoId) << "the source's own story is not a target: a new frame is";
    const QRectF m = margins();
    // Only the height of the click counts, not its x. The source is 30 high, so its centre is 15
    // below the top margin: the new frame starts there, spans the full margin width and ends at
    // the bottom margin.
    EXPECT_EQ(frameRect(made), QRectF(m.left(), inside.y(), m.width(), m.bottom() - inside.y()));
    EXPECT_EQ(view->selection()->objects(), QList<Id> { made });
    EXPECT_EQ(document->undoText(), QStringLiteral("Thread Text"));
    EXPECT_EQ(view->temporaryTool(), nullptr) << "a thread without Alt ends the gun";
}

TEST_F(ThreadGunTest, OutsideTheMarginsAClickMakesTheMarginBoxAndAltKeepsTheGun)
{
    const Id frame = source(QStringLiteral("Some words."));
    beginThreadGun(view, frame);
    ASSERT_NE(gun(), nullptr);
    // Half the left and half the top margin is a point on the page but outside the margin box.
    click(QPointF(margins().left() / 2, margins().top() / 2), Qt::AltModifier);
    const Id made = threadedAfter(frame);
    ASSERT_NE(made, core::kNoId);
    EXPECT_EQ(frameRect(made), margins());
    ASSERT_NE(gun(), nullptr) << "Alt keeps the gun";
    EXPECT_EQ(gun()->source(), made) << "loaded with the new frame";
}

TEST_F(ThreadGunTest, SixPixelsIsADragAndAFrameUnderTwoPointsIsRefusedWithTheGunKept)
{
    const Id frame = source(QStringLiteral("Some words."));
    beginThreadGun(view, frame);
    const QPointF start(60, 120);
    const int labels = int(document->undoLabels().size());
    const int count = objectCount();
    press(at(start));
    // At one pixel a point this draws a frame of 6 x 1 points, wide enough but too low.
    release(at(start) + QPoint(6, 1));
    EXPECT_EQ(objectCount(), count) << "6 x 1 points is under 2 points high";
    EXPECT_EQ(document->undoLabels().size(), labels);
    ASSERT_NE(gun(), nullptr) << "a refusal keeps the gun loaded";

    moveTo(QPoint(1, 1), {}, Qt::NoButton);
    press(at(start));
    // 4 across and 1 down make the 5 pixels, one short of a drag. The column starts at the
    // release, so its top is 121 and not 120.
    release(at(start) + QPoint(4, 1));
    ASSERT_NE(threadedAfter(frame), core::kNoId) << "5 pixels is a click";
    EXPECT_EQ(frameRect(threadedAfter(frame)).top(), start.y() + 1) << "the column from the release down";
    // Takes the thread back so that the source has no next frame when the drag is tried; the click
    // ended the gun, which is why it is loaded again.
    ASSERT_TRUE(document->undo());

    beginThreadGun(view, frame);
    moveTo(QPoint(1, 1), {}, Qt::NoButton);
    press(at(start));
    moveTo(at(start + QPointF(20, 10)));
    release(at(start + QPointF(40, 30)));
    ASSERT_NE(threadedAfter(frame), core::kNoId);
    // The frame spans press to release, from (60, 120) to (100, 150); the move on the way leaves
    // no trace in it.
    EXPECT_EQ(frameRect(threadedAfter(frame)), QRectF(start, QSizeF(40, 30)));
}

TEST_F(ThreadGunTest, ShiftFlowsTheStoryOntoNewPagesInOneStepAndEscapeTakesItBack)
{
    const Id fits = source(QStringLiteral("Short."));
    beginThreadGun(view, fits);
    const int pages = pageCount();
    click(QPointF(100, 120), Qt::ShiftModifier);
    EXPECT_NE(threadedAfter(fits), core::kNoId);
    EXPECT_EQ(pageCount(), pages) << "a story that fits adds no page";
    ASSERT_TRUE(document->undo());

    const Id longer = source(QStringLiteral("Words flow on from page to page until the story fits. ").repeated(60));
    // The baseline counts are taken and the flow started only once the long story is laid out.
    ASSERT_TRUE(open->layoutService()->waitForCompletion(kTileWaitMs));
    const int labels = int(document->undoLabels().size());
    const int count = objectCount();
    beginThreadGun(view, longer);
    // Escape reaches the canvas while the flow waits for the layout: the whole click goes.
    QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    click(QPointF(100, 120), Qt::ShiftModifier);
    // The pages, the frames and the step are all gone, and no macro is left open to swallow later
    // edits.
    EXPECT_EQ(pageCount(), pages);
    EXPECT_EQ(objectCount(), count);
    EXPECT_EQ(document->undoLabels().size(), labels);
    EXPECT_FALSE(document->isInMacro());

    beginThreadGun(view, longer);
    click(QPointF(100, 120), Qt::ShiftModifier);
    ASSERT_TRUE(open->layoutService()->waitForCompletion(kTileWaitMs));
    // More than one added page shows that the flow went round again after its first page.
    EXPECT_GT(pageCount(), pages + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Auto-flow Text"));
    EXPECT_EQ(document->undoLabels().size(), labels + 1) << "the pages and frames are one step";
    // The thread is followed to its last frame, whose story must have nothing left over.
    Id last = longer;
    while (threadedAfter(last) != core::kNoId)
        last = threadedAfter(last);
    EXPECT_EQ(open->layoutService()->view()->oversetCharacters(document->data()->object(last)->story), 0);
    EXPECT_EQ(view->temporaryTool(), nullptr);
}

TEST_F(ThreadGunTest, AFlowWhoseNewPageBringsNoProgressStopsAfterExactlyThatPage)
{
    // The second paragraph is taller than any margin box: no page ever takes a character of it.
    const Id frame = source(QStringLiteral("Short.\u2029Taller than any page"));
    model::CharProps tall;
    tall.size = 400;
    // "Short." fills 0 to 5 and the separator is 6, so the large size starts at 7 with the second
    // paragraph.
    ASSERT_TRUE(document->applyCharProps(storyOf(frame), 7, -1, tall));
    ASSERT_TRUE(open->layoutService()->waitForCompletion(kTileWaitMs));
    const int stuck = overset(frame);
    // Without leftover text the flow would end before adding a page, and the checks below would
    // prove nothing.
    ASSERT_GT(stuck, 0);
    const int pages = pageCount();
    const int labels = int(document->undoLabels().size());
    beginThreadGun(view, frame);
    click(QPointF(100, 120), Qt::ShiftModifier);
    ASSERT_TRUE(open->layoutService()->waitForCompletion(kTileWaitMs));
    EXPECT_EQ(pageCount(), pages + 1) << "the page that brought nothing is the last one added";
    const QList<Id> thread = threadAfter(frame);
    ASSERT_EQ(thread.size(), 2) << "the clicked frame and the one on the new page";
    // The document started with one page, so index 1 is the page that the flow added.
    EXPECT_EQ(document->data()->object(thread.last())->page, document->data()->pages.at(1).id);
    // The same count as before the flow: the clicked frame and the new page took no character of
    // the tall paragraph.
    EXPECT_EQ(overset(frame), stuck);
    EXPECT_EQ(document->undoLabels().size(), labels + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Auto-flow Text"));
    EXPECT_TRUE(hints.isEmpty()) << "no progress is no failure";
}

TEST_F(ThreadGunTest, ATimedOutLayoutWaitKeepsThePagesFlowedInOneStepAndSaysWhy)
{
    const Id longer = source(QStringLiteral("Words flow on from page to page until the story fits. ").repeated(60));
    ASSERT_TRUE(open->layoutService()->waitForCompletion(kTileWaitMs));
    // The first wait completes, the second does not: one page flowed, then the flow gives up.
    int waits = 0;
    // The second call returns false without waiting at all, because the count is tested first. The
    // lambda refers to `waits`, which is declared before the override and so outlives it.
    const LayoutWaitOverride timingOut([&waits](services::LayoutService& layout) {
        return ++waits == 1 && layout.waitForCompletion(kTileWaitMs);
    });
    const int pages = pageCount();
    const int labels = int(document->undoLabels().size());
    beginThreadGun(view, longer);
    click(QPointF(100, 120), Qt::ShiftModifier);
    // Exactly two: the flow gives up at the first wait that fails and doesn't try again.
    EXPECT_EQ(waits, 2);
    EXPECT_FALSE(document->isInMacro());
    EXPECT_EQ(pageCount(), pages + 1);
    // The clicked frame came before the first wait and the frame on the new page before the
    // second. Both stay in the thread although the flow broke off.
    EXPECT_EQ(threadAfter(longer).size(), 2);
    EXPECT_EQ(document->undoLabels().size(), labels + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Auto-flow Text"));
    ASSERT_EQ(hints.size(), 1);
    EXPECT_TRUE(hints.constFirst().contains(QStringLiteral("did not finish in time"))) << hints.constFirst().toStdString();
    EXPECT_EQ(view->temporaryTool(), nullptr);
    // The selection goes to the frame made at the click, not to the last one the flow reached.
    EXPECT_EQ(view->selection()->objects(), QList<Id> { threadAfter(longer).constFirst() });

    ASSERT_TRUE(document->undo());
    EXPECT_EQ(pageCount(), pages) << "one undo takes the thread and the page back";
    EXPECT_EQ(threadedAfter(longer), core::kNoId);
}

} // namespace
} // namespace qv::ui::test

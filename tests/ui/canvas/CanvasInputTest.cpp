// Events reaching the tools: click counting, panning with Space, the middle button and Alt while
// typing, Escape and temporary tools, claimed keys, links under Ctrl+click, input methods and drops.

#include "CanvasViewFixture.h"

#include "DocumentBuilder.h"

#include "services/layout/LayoutService.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QUrl>

namespace qv::ui::test {
namespace {

/// The tests' double-click interval.
constexpr int kDoubleClickMs = 400;

// Each test starts from a recording tool, a shown three-page document and zoom 1.0, where one
// point covers 4/3 view pixels. Tests of click counting use press() and move(), which stamp events
// from `clock`; the others drive the view through QTest or send their events directly. The tool
// keeps what it was given, so a test reads its lists after the events have gone in.
class CanvasInputTest : public CanvasViewTest
{
protected:
    CanvasInputTest()
    {
        // The interval belongs to the whole application. Fixing it here makes the delays below
        // mean the same on every desktop: 300 ms is a quick press, 401 ms a late one.
        QApplication::setDoubleClickInterval(kDoubleClickMs);
        tool = recordingTool();
        attach();
        document = newDocument(3);
        show();
        view->setZoom(1.0);
    }

    /// A left click `delay` milliseconds after the last one (QTest keeps presses apart by more
    /// than the double-click interval, so the events are made here with their own times).
    void press(QPoint pos, int delay)
    {
        // The delay runs from the last release, which came 1 ms after its press. A delay of 300
        // therefore puts two presses 301 ms apart, and kDoubleClickMs + 1 puts them 402 ms apart,
        // too late whether measured from press or release.
        clock += delay;
        send(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        clock += 1;
        // `buttons` is the state after the event, so a press includes the left button and its
        // release no longer does.
        send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }

    /// A move without buttons.
    void move(QPoint pos)
    {
        clock += 1;
        send(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
    }

    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, view->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        // Without an explicit time the events would all carry the same timestamp, and quick
        // presses could not be told from late ones.
        event.setTimestamp(clock);
        // sendEvent() returns once the view has handled the event, so the tool's lists can be
        // checked straight away.
        QCoreApplication::sendEvent(view, &event);
    }

    // Milliseconds. It only moves forward within a test, so no event is older than the one before
    // it.
    quint64 clock = 100000;
    RecordingTool* tool = nullptr;
    services::OpenDocument* document = nullptr;
};

TEST_F(CanvasInputTest, QuickPressesNearbyCountUpToFour)
{
    press(QPoint(300, 300), 1000);
    press(QPoint(302, 300), 300);
    press(QPoint(302, 302), 300);
    press(QPoint(301, 301), 300);
    // The fifth press is as quick and as near as the others, yet the count stays at 4 and does not
    // start over at 1.
    press(QPoint(301, 301), 300);
    QList<int> counts;
    for (const ToolEvent& event : tool->presses)
        counts.append(event.clickCount);
    EXPECT_EQ(counts, (QList<int> { 1, 2, 3, 4, 4 }));

    press(QPoint(301, 301), kDoubleClickMs + 1);
    // Only 10 ms after the last release, but 6 pixels to the right of it, so distance alone makes
    // this a first click.
    press(QPoint(307, 301), 10);
    EXPECT_EQ(tool->presses.at(5).clickCount, 1) << "too late";
    EXPECT_EQ(tool->presses.at(6).clickCount, 1) << "too far";
    // The pointer goes 13 pixels away, and the next press lands exactly where the last one did, 12
    // ms after it. Time and place would both allow a double click; only the move in between
    // prevents it.
    move(QPoint(320, 301));
    press(QPoint(307, 301), 10);
    EXPECT_EQ(tool->presses.at(7).clickCount, 1) << "a move of 6 pixels starts again";
    EXPECT_EQ(tool->releases.size(), 8);
}

TEST_F(CanvasInputTest, SpaceDragAndTheMiddleButtonPanWithoutTheTool)
{
    const QPointF scroll = view->scroll();
    QTest::keyPress(view, Qt::Key_Space);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseMove(view, QPoint(250, 260));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(250, 260));
    // Space has to be up before the second half, or it could be the reason for the next pan
    // instead of the middle button.
    QTest::keyRelease(view, Qt::Key_Space);
    EXPECT_TRUE(tool->presses.isEmpty());
    EXPECT_TRUE(tool->keys.isEmpty()) << "Space never reaches the tool";
    // Scroll is in points, and multiplying by zoom * 4 / 3 turns it into view pixels. It runs
    // against the drag: from x = 300 to 250 the scroll grows by 50, and from y = 300 to 260 by 40.
    EXPECT_NEAR((view->scroll() - scroll).x() * view->zoom() * 4 / 3, 50, 1e-9);
    EXPECT_NEAR((view->scroll() - scroll).y() * view->zoom() * 4 / 3, 40, 1e-9);

    auto* gun = new RecordingTool(view, QStringLiteral("place-gun"));
    view->setTemporaryTool(gun);
    QTest::mousePress(view, Qt::MiddleButton, {}, QPoint(300, 300));
    QTest::mouseMove(view, QPoint(300, 200));
    QTest::mouseRelease(view, Qt::MiddleButton, {}, QPoint(300, 200));
    EXPECT_TRUE(gun->presses.isEmpty()) << "the middle button pans even over a temporary tool";
    // `scroll` is still the value from the start of the test, so the 100 pixels of this drag add
    // to the 40 of the first.
    EXPECT_NEAR((view->scroll() - scroll).y() * view->zoom() * 4 / 3, 140, 1e-9);
}

TEST_F(CanvasInputTest, WhileTypingSpaceTypesAndAltDragPans)
{
    RecordingTool* type = recordingTool(QStringLiteral("type"));
    uiState->setTool(QStringLiteral("type"));
    ASSERT_EQ(view->currentTool(), type);
    CanvasHooks hooks;
    // This hook is how the view learns that text is being edited. With it answering true, Space is
    // a character for the tool and Alt takes over as the panning key.
    hooks.isEditingText = [] { return true; };
    view->setHooks(hooks);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(type->keys, QList<int> { Qt::Key_Space });
    const QPointF scroll = view->scroll();
    QTest::mousePress(view, Qt::LeftButton, Qt::AltModifier, QPoint(300, 300));
    QTest::mouseMove(view, QPoint(300, 280));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::AltModifier, QPoint(300, 280));
    EXPECT_TRUE(type->presses.isEmpty());
    EXPECT_NE(view->scroll(), scroll);
}

TEST_F(CanvasInputTest, AGestureKeepsTheSpreadOfItsPress)
{
    // Small enough that a second spread comes into the view below the first; the search that
    // follows depends on it.
    view->setZoom(0.25);
    view->goToPage(0);
    const int first = view->spreadAtViewPoint(QPointF(400, 300));
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(400, 300));
    QPoint below(400, 300);
    // Steps down 10 pixels at a time to the first point over another spread. The limit at 590 ends
    // the search inside the view, and the assertion after it fails if no other spread was found.
    while (view->spreadAtViewPoint(below) == first && below.y() < 590)
        below.ry() += 10;
    ASSERT_NE(view->spreadAtViewPoint(below), first);
    QTest::mouseMove(view, below);
    QTest::mouseRelease(view, Qt::LeftButton, {}, below);
    ASSERT_FALSE(tool->moves.isEmpty());
    EXPECT_EQ(tool->moves.last().viewSpread, first);
    EXPECT_EQ(tool->releases.last().viewSpread, first);
    // The point is still measured on the spread of the press, although the pointer has left it, so
    // a drag across spreads keeps one coordinate system.
    EXPECT_NEAR(tool->releases.last().point.y(), view->mapPagePoint(first, below).y(), 1e-9);
    move(below);
    EXPECT_EQ(tool->moves.last().viewSpread, view->spreadAtViewPoint(below)) << "after the release, hovering finds it again";
}

TEST_F(CanvasInputTest, EscapeEndsATemporaryToolThenGoesToTheCurrentTool)
{
    auto* gun = new RecordingTool(view, QStringLiteral("place-gun"));
    view->setTemporaryTool(gun);
    // With both a guide line and a temporary tool present, each Escape may end only one of them.
    // The three key clicks check that order.
    view->showGuideDrag(2, QPointF(100, 0));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->isGuideDragShown());
    EXPECT_EQ(view->temporaryTool(), gun) << "the guide line goes first";
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->temporaryTool(), nullptr);
    EXPECT_TRUE(tool->keys.isEmpty()) << "the current tool is not called";
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(tool->calls.last(), QStringLiteral("cancel"));
    EXPECT_EQ(tool->keys, QList<int> { Qt::Key_Escape }) << "nothing to cancel: an ordinary key";
}

TEST_F(CanvasInputTest, TabGoesToAToolThatClaimsIt)
{
    tool->wantedKey = Qt::Key_Tab;
    tool->claimKeys = true;
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(tool->keys, QList<int> { Qt::Key_Tab });
    // Qt normally uses Tab to move the focus to another widget, so the view must still have it
    // after the tool took the key.
    EXPECT_TRUE(view->hasFocus());
}

TEST_F(CanvasInputTest, PageDownScrollsFourFifthsOfTheView)
{
    const QPointF scroll = view->scroll();
    QTest::keyClick(view, Qt::Key_PageDown);
    // In a view 600 pixels high, one Page Down moves 480 pixels, which is 360 points at zoom 1.0.
    EXPECT_NEAR((view->scroll() - scroll).y() * view->zoom() * 4 / 3, 0.8 * view->height(), 1e-9);
}

TEST_F(CanvasInputTest, CtrlClickOnALinkOpensItOutsideNormalModeOnly)
{
    DocumentBuilder builder(*document->document());
    const core::Id frame = builder.addTextFrame(QStringLiteral("Visit the site now"), QRectF(50, 50, 300, 100));
    const core::Id story = document->document()->data()->object(frame)->story;
    // The range from 0 to 18 covers the whole text, so any character under the pointer belongs to
    // the link.
    ASSERT_TRUE(document->document()->setHyperlink(story, 0, 18, QStringLiteral("https://example.org/")));
    // The link is looked up by position, which needs the laid-out text; the wait has to come
    // before hyperlinkAt().
    ASSERT_TRUE(document->layoutService()->waitForCompletion(10000));
    view->goToPage(0);
    const std::shared_ptr<const model::DocumentData> data = document->document()->data();
    // The frame starts at (50, 50) on the page, so this point lies 10 points in and 8 down, on its
    // first line.
    const QPoint onText = view->spreadToView(0, data->pageRect(data->pages.first().id).topLeft() + QPointF(60, 58)).toPoint();
    ASSERT_FALSE(view->hyperlinkAt(onText).isEmpty());

    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, onText);
    EXPECT_EQ(tool->presses.size(), 1) << "in normal mode the tool gets it";
    EXPECT_FALSE(uiState->property("qv.openUrl").isValid());

    view->setScreenMode(CanvasScreenMode::preview);
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, onText);
    // The count is still the 1 from normal mode: in preview the click opens the link and does not
    // reach the tool as well.
    EXPECT_EQ(tool->presses.size(), 1);
    EXPECT_EQ(uiState->property("qv.openUrl").toString(), QStringLiteral("https://example.org/"));
}

TEST_F(CanvasInputTest, InputMethodTextReachesAToolThatTakesIt)
{
    QInputMethodEvent refused;
    refused.setCommitString(QStringLiteral("x"));
    QCoreApplication::sendEvent(view, &refused);
    EXPECT_TRUE(tool->committed.isEmpty());
    EXPECT_FALSE(view->inputMethodQuery(Qt::ImEnabled).toBool());

    tool->takesInputMethod = true;
    // "ni" is only the composition in progress. The committed text checked below must hold the
    // final character alone.
    QInputMethodEvent composed(QStringLiteral("ni"), {});
    QCoreApplication::sendEvent(view, &composed);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你"));
    QCoreApplication::sendEvent(view, &commit);
    EXPECT_EQ(tool->committed, QStringLiteral("你"));
    EXPECT_TRUE(view->inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(view->inputMethodQuery(Qt::ImCursorRectangle).toRectF(), QRectF(10, 20, 1, 12));
}

TEST_F(CanvasInputTest, FilesDroppedOnAReadOnlyDocumentAreRefused)
{
    QStringList placed;
    CanvasHooks hooks;
    hooks.dropFiles = [&](const QStringList& files, QPointF) {
        placed = files;
        return true;
    };
    view->setHooks(hooks);
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png")) });
    // A drop reaches the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &files, Qt::NoButton, {});
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &files, Qt::NoButton, {});
    QCoreApplication::sendEvent(view, &drop);
    EXPECT_EQ(placed, QStringList { QStringLiteral("/tmp/picture.png") });
    EXPECT_TRUE(drop.isAccepted());

    QMimeData text;
    text.setText(QStringLiteral("words"));
    QDragEnterEvent textEnter(QPoint(300, 300), Qt::CopyAction, &text, Qt::NoButton, {});
    QCoreApplication::sendEvent(view, &textEnter);
    EXPECT_FALSE(textEnter.isAccepted()) << "text without files is the tool's to take, and this one does not";

    // Emptied because the accepted drop above filled it; otherwise the last check could not show
    // that the hook stayed uncalled.
    placed.clear();
    document->document()->setReadOnly(true);
    QDragEnterEvent refusedEnter(QPoint(300, 300), Qt::CopyAction, &files, Qt::NoButton, {});
    QCoreApplication::sendEvent(view, &refusedEnter);
    EXPECT_FALSE(refusedEnter.isAccepted());
    QDropEvent refused(QPointF(300, 300), Qt::CopyAction, &files, Qt::NoButton, {});
    QCoreApplication::sendEvent(view, &refused);
    EXPECT_TRUE(placed.isEmpty());
}

TEST_F(CanvasInputTest, RegisteringUnderTheCurrentIdReplacesTheCurrentTool)
{
    ASSERT_EQ(view->currentTool(), tool);
    auto* replacement = new RecordingTool(view, QStringLiteral("selection"));
    view->registerTool(replacement); // deletes `tool`
    EXPECT_EQ(view->currentTool(), replacement);
    // The exact list matters: the replacement is activated once, and nothing else is called on it.
    EXPECT_EQ(replacement->calls, QStringList { QStringLiteral("activate") });
    // The old tool no longer exists, so the member must not keep its address.
    tool = nullptr;
}

} // namespace
} // namespace qv::ui::test

// The feedback of the object tools on the X server against committed pictures: a marquee being
// dragged over a selection's handles; the anchors and direction handles of a path under the
// direct selection tool, one point selected; and the pen's points with the rubber band to the
// pointer and the handles of the point being dragged.

#include "ToolTestSupport.h"

#include "Screenshot.h"

#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/layout/LayoutService.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/tools/PlaceGun.h"
#include "ui/canvas/tools/ThreadGun.h"
#include "ui/widgets/theme/Theme.h"

#include <QTemporaryDir>

namespace qv::ui::test {
namespace {

// Drives the object tools with synthetic mouse events and compares what the view shows with stored
// pictures. Objects a test needs are added first; settle() then brings layout and tiles to rest,
// the pointer events follow, and grab() takes the picture. Feedback that lives only during a drag
// is grabbed while the button is still down. At 150 % a point takes two pixels, so this size shows
// 320 by 220 points, and the coordinates in the tests stay within that.
constexpr QSize kToolShotSize(640, 440);

class ScreenshotObjectTools : public CanvasToolTest
{
protected:
    /// A filled box, so that the handles stand out against it.
    core::Id box(const QRectF& rect)
    {
        model::PageObject object = model::makeRectObject(model::ObjectKind::shape, rect);
        model::Paint paint;
        const QList<model::Swatch>& swatches = document->data()->swatches;
        // Index 5 needs at least six swatches; a shorter list falls back to black, which the tint
        // below still lightens.
        paint.swatch = swatches.size() > 5 ? swatches.at(5).id : model::kBlackSwatch;
        paint.tint = 30;
        object.props.fill = paint;
        return builder().addObject(object);
    }

    /// Shows the view at 150 % on the page, settled.
    void settle()
    {
        session->preferences()->setHighlightSubstitutedFonts(false);
        // The size is set before the page is shown, so that scroll and tiles are worked out for
        // the final viewport.
        view->resize(kToolShotSize);
        EXPECT_TRUE(showForScreenshot(view));
        showPage(0, 1.5);
        // Layout comes before the tiles, so that the tiles that settle hold finished text. A
        // failed wait is recorded, but the calling test goes on.
        EXPECT_TRUE(open->layoutService()->waitForCompletion(kTileWaitMs));
        EXPECT_TRUE(settleTiles());
    }

    QImage grab()
    {
        // repaint() paints at once instead of queueing an update, and sync() lets the X server
        // catch up before its window is read.
        view->repaint();
        QGuiApplication::sync();
        return grabWindow(view);
    }
};

TEST_F(ScreenshotObjectTools, AMarqueeDraggedBesideASelection)
{
    QV_SCREENSHOT_TEST_ONLY();
    const core::Id selected = box(QRectF(30, 40, 90, 60));
    box(QRectF(150, 90, 70, 50));
    settle();
    useTool(QStringLiteral("selection"));
    view->selection()->setObjects({ selected });
    // The press lands on bare page, 20 points right of the selected box, which ends at x = 120, so
    // it starts a marquee and not a move.
    press(at(QPointF(140, 70)), Qt::ShiftModifier);
    moveTo(at(QPointF(200, 110)), Qt::ShiftModifier);
    moveTo(at(QPointF(250, 170)), Qt::ShiftModifier);
    const QImage picture = grab();
    // The marquee runs from (140, 70) to (250, 170), so x = 140 at y = 110 lies on its left edge,
    // clear of the corners and of both boxes.
    const QPoint leftEdge(at(QPointF(140, 70)).x(), at(QPointF(200, 110)).y());
    EXPECT_TRUE(pixelIs(picture, leftEdge, Theme::color(ColorRole::Accent))) << "the marquee's 1-pixel outline";
    EXPECT_TRUE(matchesPicture(picture, QStringLiteral("canvas-tools-marquee")));
    // Released only after the picture, since the marquee lasts no longer than the drag.
    release(at(QPointF(250, 170)), Qt::ShiftModifier);
}

TEST_F(ScreenshotObjectTools, PathPointsAndTheHandlesOfTheSelectedOne)
{
    QV_SCREENSHOT_TEST_ONLY();
    model::Subpath subpath;
    // A corner and two points with handles: those of the second lie level, 40 points to either
    // side; those of the third are offset by (-20, -30) and (20, 30), on one slanted line.
    subpath.points = { model::makeCornerPoint(QPointF(40, 150)),
        model::PathPoint { QPointF(130, 60), QPointF(90, 60), QPointF(170, 60), true },
        model::PathPoint { QPointF(220, 150), QPointF(200, 120), QPointF(240, 180), true } };
    const core::Id path = builder().addObject(model::makePathObject({ subpath }));
    settle();
    view->selection()->setObjects({ path });
    useTool(QStringLiteral("direct-selection"));
    // Press and release fall on the second anchor with no move between them, so the point is
    // selected and not dragged.
    press(at(QPointF(130, 60)));
    release(at(QPointF(130, 60)));
    EXPECT_TRUE(matchesPicture(grab(), QStringLiteral("canvas-tools-path-points")));
}

TEST_F(ScreenshotObjectTools, ThePensPointsRubberBandAndDraggedHandles)
{
    QV_SCREENSHOT_TEST_ONLY();
    settle();
    useTool(QStringLiteral("pen"));
    press(at(QPointF(40, 150)));
    release(at(QPointF(40, 150)));
    moveTo(QPoint(1, 1), {}, Qt::NoButton);
    press(at(QPointF(120, 70)));
    // Dragging 50 points to the right with the button held pulls out the handles of the point just
    // placed.
    moveTo(at(QPointF(150, 70)));
    moveTo(at(QPointF(170, 70)));
    release(at(QPointF(170, 70)));
    // With no button down this is a hover, which stretches the rubber band from the last point.
    moveTo(at(QPointF(230, 140)), {}, Qt::NoButton);
    EXPECT_TRUE(matchesPicture(grab(), QStringLiteral("canvas-tools-pen")));
}

TEST_F(ScreenshotObjectTools, TheThreadGunsIconAndTheFrameItDraws)
{
    QV_SCREENSHOT_TEST_ONLY();
    const core::Id frame = builder().addTextFrame(QStringLiteral("Words to thread on. ").repeated(20), QRectF(30, 30, 100, 60));
    settle();
    beginThreadGun(view, frame);
    // Without the gun the press below would go to the ordinary tool, so the test stops here.
    ASSERT_NE(view->temporaryTool(), nullptr);
    press(at(QPointF(150, 60)));
    moveTo(at(QPointF(200, 100)));
    moveTo(at(QPointF(250, 160)));
    EXPECT_TRUE(matchesPicture(grab(), QStringLiteral("canvas-tools-thread-gun")));
    // The button is never released; the drag is still open when the picture is taken, and Escape
    // follows it.
    QTest::keyClick(view, Qt::Key_Escape);
}

TEST_F(ScreenshotObjectTools, ThePlaceGunsPreviewAndLabel)
{
    QV_SCREENSHOT_TEST_ONLY();
    QTemporaryDir folder;
    QImage picture(QSize(120, 80), QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    // Orange on the left half and blue on the right make a mirrored or cropped preview show up.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 60; ++x)
            picture.setPixelColor(x, y, QColor(230, 160, 40));
    const QString path = folder.filePath(QStringLiteral("harbour.png"));
    ASSERT_TRUE(picture.save(path));
    settle();
    view->beginPlace({ path, path });
    // The cast gives null both when there is no temporary tool and when it is of another type.
    auto* gun = dynamic_cast<PlaceGun*>(view->temporaryTool());
    ASSERT_NE(gun, nullptr);
    moveTo(at(QPointF(120, 80)), {}, Qt::NoButton);
    // The preview arrives while the event loop runs; an earlier grab could miss it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gun->previewImage(0).isNull(); }, kTileWaitMs));
    EXPECT_TRUE(matchesPicture(grab(), QStringLiteral("canvas-tools-place-gun")));
}

} // namespace
} // namespace qv::ui::test

// What the canvas repaints after an edit: only where the changed objects were and are, and where
// the selection's box and handles were and are. What it leaves as it was must be what a whole
// fresh paint gives, pixel for pixel, through drags and turns of stroked, shadowed, grouped and
// text objects beside objects left alone.

#include "ToolTestSupport.h"

#include "io/placing/ImagePlacement.h"
#include "model/geometry/ObjectGeometry.h"
#include "render/ImageCache.h"
#include "render/canvas/SelectionHandles.h"
#include "services/layout/LayoutService.h"
#include "ui/canvas/snap/SnapEngine.h"
#include "ui/canvas/tools/SelectionTool.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cmath>

namespace qv::ui::test {
namespace {

using core::Id;

/// Records the region of every paint the view gets.
class PaintRecorder : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

class EditRepaintTest : public CanvasToolTest
{
protected:
    EditRepaintTest()
    {
        showPage(0, 1.5); // a page of 300 x 200 points, 600 x 400 pixels
        model::PageObject shadowed = model::makeRectObject(model::ObjectKind::shape, QRectF(20, 20, 50, 40));
        shadowed.props.fill = model::Paint();
        shadowed.props.fill->swatch = model::kBlackSwatch;
        shadowed.props.fill->tint = 30;
        shadowed.props.stroke = model::Paint();
        shadowed.props.stroke->swatch = model::kBlackSwatch;
        shadowed.props.strokeWeight = 6;
        shadowed.props.strokeAlign = model::StrokeAlign::outside;
        model::DropShadow shadow;
        shadow.on = true;
        shadowed.props.shadow = shadow;
        selected.append(builder().addObject(shadowed));
        const Id left = builder().addRect(QRectF(200, 130, 30, 30));
        const Id right = builder().addRect(QRectF(240, 150, 30, 20));
        selected.append(document->groupObjects({ left, right }));
        selected.append(builder().addTextFrame(QStringLiteral("Turned and moved text"), QRectF(110, 60, 80, 40)));
        // Left alone, under where the others pass.
        model::PageObject still = model::makeRectObject(model::ObjectKind::shape, QRectF(90, 110, 60, 50));
        still.props.fill = model::Paint();
        still.props.fill->swatch = model::kBlackSwatch;
        still.props.fill->tint = 60;
        builder().addObject(still);
        EXPECT_TRUE(settleTiles());
        useTool(QStringLiteral("selection"));
        view->selection()->setObjects(selected);
        EXPECT_TRUE(settleTiles());
        view->installEventFilter(&recorder);
    }

    /// Delivers the repaints the view asks for, and the tiles and layout the background brings,
    /// until all are in and stay so; never paints what was not asked for.
    bool settleAsked()
    {
        QElapsedTimer timer;
        timer.start();
        int quiet = 0;
        while (timer.elapsed() < kTileWaitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents(view, QEvent::UpdateRequest);
            const bool done = view->allTilesPresent() && open->layoutService()->isComplete();
            quiet = done ? quiet + 1 : 0;
            if (quiet >= 5)
                return true;
        }
        return false;
    }

    /// What the view shows now against a whole fresh paint of the same state; empty when equal.
    std::string staleAgainstFresh()
    {
        const QImage shown = view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.size() != fresh.size())
            return "sizes differ";
        int differing = 0;
        QRect where;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != fresh.pixel(x, y)) {
                    ++differing;
                    where |= QRect(x, y, 1, 1);
                }
        if (differing == 0)
            return {};
        return std::to_string(differing) + " pixels differ within (" + std::to_string(where.x()) + ", "
            + std::to_string(where.y()) + ") " + std::to_string(where.width()) + " x " + std::to_string(where.height());
    }

    QList<Id> selected;
    PaintRecorder recorder;
};

TEST_F(EditRepaintTest, DragsAndTurnsRepaintOnlyWhatChangedAndLeaveNoStalePixels)
{
    struct Case
    {
        const char* name;
        bool turn;
        double syncBudgetMs; ///< 0: every tile an edit touched comes from the background
    };
    for (const Case& c : { Case { "drag", false, 4 }, Case { "turn", true, 0 }, Case { "drag, tiles in the background", false, 0 },
             Case { "turn, tiles in the paint", true, 4 } }) {
        SCOPED_TRACE(c.name);
        view->setSyncBudgetMs(c.syncBudgetMs);
        const std::shared_ptr<const model::DocumentData> doc = document->data();
        const render::SelectionHandles box = render::selectionBoxHandles(*doc, selected);
        ASSERT_TRUE(box.valid);
        const QPointF centre = box.outline.boundingRect().center();
        // A turn from just beyond the box's bottom-right corner; a drag from inside the shadowed box.
        const QPointF start = c.turn ? box.outline.at(2) + QPointF(4, 4)
                                     : render::frameOutline(*doc, selected.constFirst()).boundingRect().center();
        press(at(start));
        ASSERT_TRUE(settleAsked()); // a press repaints everything
        QPointF point = start;
        for (int step = 1; step <= 3; ++step) {
            if (c.turn) {
                const QPointF arm = start - centre;
                const double angle = std::atan2(arm.y(), arm.x()) + step * 0.15;
                point = centre + QPointF(std::cos(angle), std::sin(angle)) * std::hypot(arm.x(), arm.y());
            } else {
                point = start + QPointF(step * 17, step * 9);
            }
            recorder.painted = QRegion();
            moveTo(at(point));
            ASSERT_TRUE(settleAsked());
            EXPECT_FALSE(recorder.painted.isEmpty()) << "step " << step;
            EXPECT_FALSE(recorder.painted.contains(QPoint(view->width() - 2, view->height() - 2)))
                << "step " << step << ": the far corner of the view is not repainted";
            EXPECT_EQ(staleAgainstFresh(), "") << "step " << step;
        }
        EXPECT_EQ(static_cast<SelectionTool*>(view->currentTool())->gesture(),
            c.turn ? SelectionTool::Gesture::rotating : SelectionTool::Gesture::moving);
        release(at(point));
        ASSERT_TRUE(settleAsked());
        EXPECT_EQ(staleAgainstFresh(), "");
        document->undo(); // the next case starts where this one did
        ASSERT_TRUE(settleAsked());
        EXPECT_EQ(staleAgainstFresh(), "") << "after the undo";
    }
}

TEST_F(EditRepaintTest, ARectangleOrLineDrawnAmongTheObjectsRepaintsOnlyWhatChangedAndItsSnapLines)
{
    // The shape and line tools paint nothing of their own: once the first move has made the
    // object and selected it, each move repaints where the object was and is, its selection, and
    // the snap lines that come and go, never the whole view; every move leaves what a whole fresh
    // paint shows. A level line's outline has no height: what its stroke covers repaints all the
    // same.
    struct Drawn
    {
        const char* tool;
        double pressY;
        bool level; ///< every move at the press's height
    };
    const SnapEngine* snap = SnapEngine::of(view);
    ASSERT_NE(snap, nullptr);
    for (const Drawn& drawn : { Drawn { "rectangle", 170, false }, Drawn { "line", 185, true } }) {
        SCOPED_TRACE(drawn.tool);
        useTool(QString::fromLatin1(drawn.tool));
        press(at(QPointF(100, drawn.pressY)));
        ASSERT_TRUE(settleAsked());
        // Off every line, to the page's centre line, off it, onto the group's left edge, and off.
        const QPointF moves[] = { { 130.3, 180 }, { 150.6, 185 }, { 170.3, 187 }, { 200.4, 192 }, { 215.3, 194 } };
        int snapped = 0;
        QPointF point;
        for (const QPointF& move : moves) {
            point = drawn.level ? QPointF(move.x(), drawn.pressY) : move;
            SCOPED_TRACE(point.x());
            const bool first = &move == moves;
            recorder.painted = QRegion();
            moveTo(at(point));
            ASSERT_TRUE(settleAsked());
            snapped += !snap->feedbackLines().isEmpty();
            EXPECT_FALSE(recorder.painted.isEmpty());
            if (!first) {
                EXPECT_FALSE(recorder.painted.contains(QPoint(view->width() - 2, view->height() - 2)))
                    << "the far corner of the view is not repainted";
            }
            EXPECT_EQ(staleAgainstFresh(), "");
        }
        EXPECT_EQ(snapped, 2) << "snap lines shown at two of the moves";
        const std::shared_ptr<const model::DocumentData> doc = document->data();
        ASSERT_EQ(view->selection()->objects().size(), 1);
        const QRectF bounds = model::objectBounds(*doc->object(view->selection()->objects().constFirst()));
        EXPECT_EQ(bounds.height() == 0, drawn.level);
        release(at(point));
        ASSERT_TRUE(settleAsked());
        EXPECT_EQ(staleAgainstFresh(), "");
        document->undo();
        ASSERT_TRUE(settleAsked());
        EXPECT_EQ(staleAgainstFresh(), "") << "after the undo";
    }
}

TEST_F(EditRepaintTest, ADragOfHundredsOfObjectsShowsNoStaleTileOnceItsMovesPauseOrItEnds)
{
    // Past what the canvas renders edit by edit within a paint: while the moves come, the tiles
    // they leave stale wait; a pause, then the release, must bring every one of them.
    QList<Id> many;
    builder().build([&](model::Draft& draft) {
        for (int i = 0; i < 300; ++i) {
            model::PageObject box = model::makeRectObject(
                model::ObjectKind::shape, QRectF(20 + (i % 30) * 8, 110 + (i / 30) * 8, 5, 4));
            box.props.fill = model::Paint();
            box.props.fill->swatch = model::kBlackSwatch;
            many.append(builder().addObjectTo(draft, box, 0));
        }
    });
    view->selection()->setObjects(many);
    ASSERT_TRUE(settleAsked());
    const QPointF start = document->data()->sceneBounds(many.constFirst()).center();
    press(at(start));
    ASSERT_TRUE(settleAsked());
    QPointF point = start;
    for (int step = 1; step <= 2; ++step) {
        point = start + QPointF(step * 13, step * 7);
        moveTo(at(point));
        QCoreApplication::sendPostedEvents(view, QEvent::UpdateRequest); // the move's own paint
        EXPECT_GT(view->tileCache().staleCount(), 0) << "step " << step;
        EXPECT_TRUE(view->tilesHeld()) << "step " << step << ": the next move would refuse their renders";
        ASSERT_TRUE(settleAsked()) << "step " << step << ": the moves paused, the pointer still held";
        EXPECT_FALSE(view->tilesHeld()) << "step " << step;
        EXPECT_EQ(staleAgainstFresh(), "") << "step " << step;
    }
    moveTo(at(point + QPointF(9, 4)));
    EXPECT_TRUE(view->tilesHeld());
    release(at(point + QPointF(9, 4)));
    EXPECT_FALSE(view->tilesHeld()) << "let go at once, not after a pause";
    ASSERT_TRUE(settleAsked());
    EXPECT_EQ(staleAgainstFresh(), "") << "after the release";
    document->undo();
    ASSERT_TRUE(settleAsked());

    // Escape reverts the drag with the pointer still held: the revert's tiles wait for nothing.
    press(at(start));
    moveTo(at(start + QPointF(13, 7)));
    QCoreApplication::sendPostedEvents(view, QEvent::UpdateRequest);
    EXPECT_TRUE(view->tilesHeld());
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->tilesHeld()) << "after Escape";
    ASSERT_TRUE(settleAsked());
    EXPECT_EQ(staleAgainstFresh(), "") << "after Escape";
    release(at(start + QPointF(13, 7)));
}

TEST_F(EditRepaintTest, AnImageComingInAfterAnEditShowsAllOverItsTiles)
{
    view->setSyncBudgetMs(0);
    QTemporaryDir folder;
    QImage picture(QSize(80, 40), QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(path));
    // The loads wait behind a gate, so the tiles first show the placeholder.
    QSemaphore gate;
    QThreadPool* loads = render::imageLoadPool();
    const int loaders = loads->maxThreadCount();
    for (int i = 0; i < loaders; ++i)
        loads->start([&gate] { gate.acquire(); });
    const Id frame = builder().addObject(model::makeRectObject(model::ObjectKind::graphicFrame, QRectF(90, 10, 80, 40)));
    ASSERT_TRUE(document->placeImage(frame, io::imageLinkForFile(path, QString()), QSizeF(80, 40), QSize(80, 40)));
    ASSERT_TRUE(settleAsked());
    gate.release(loaders);
    ASSERT_TRUE(render::waitForImageLoads());
    // The image is in, its news still queued: an edit beside it in the same tile comes first.
    model::ObjectProps props;
    props.fill = model::Paint();
    props.fill->swatch = model::kBlackSwatch;
    props.fill->tint = 80;
    ASSERT_TRUE(document->applyObjectProps({ selected.constFirst() }, props));
    ASSERT_TRUE(settleAsked());
    EXPECT_EQ(staleAgainstFresh(), "");
}

TEST_F(EditRepaintTest, AnEditOfAParentMastersItemRepaintsTheMasterShownOverIt)
{
    const model::Master parent = document->data()->masters.constFirst();
    const Id child = document->createMaster(QStringLiteral("B"), QStringLiteral("Child"), parent.id);
    ASSERT_NE(child, core::kNoId);
    model::PageObject item = model::makeRectObject(model::ObjectKind::shape, QRectF(30, 120, 60, 40)); // centre (60, 140)
    item.page = parent.pages.constFirst().id;
    item.props.fill = model::Paint();
    item.props.fill->swatch = model::kBlackSwatch;
    item.props.fill->tint = 40;
    const Id behind = builder().addObjectAsIs(item);
    open->selection()->setActivePage(document->data()->master(child)->pages.constFirst().id);
    ASSERT_TRUE(view->pageLayout().showsMaster());
    ASSERT_TRUE(settleAsked());
    model::ObjectProps props;
    props.fill = item.props.fill;
    props.fill->tint = 90;
    // A fresh paint draws the tiles the cache holds, so the item's own pixels tell whether its
    // tiles were redrawn.
    const QPoint centre = view->spreadToView(0, QPointF(60, 140)).toPoint();
    const int grey = qGray(view->grab().toImage().pixel(centre));
    ASSERT_TRUE(document->applyObjectProps({ behind }, props));
    ASSERT_TRUE(settleAsked());
    EXPECT_LT(qGray(view->screen()->grabWindow(view->winId()).toImage().pixel(centre)), grey - 50);
    EXPECT_EQ(staleAgainstFresh(), "");
}

TEST_F(EditRepaintTest, AnUndoneRulerGuideIsGoneFromThePaintThatFollowsTheUndo)
{
    // Every tile the guide crosses is rendered within the paint, whatever the machine's speed.
    view->setSyncBudgetMs(1000);
    view->selection()->setObjects({});
    ASSERT_TRUE(settleAsked());
    // Below the objects, where the page is bare paper but for a guide: the guide's own colour,
    // or the accent of a selected one.
    const auto guidePixels = [&](int x) {
        const QImage shown = view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = at(QPointF(0, 170)).y(); y <= at(QPointF(0, 195)).y(); ++y)
            for (int dx = -1; dx <= 1; ++dx)
                count += shown.pixel(x + dx, y) != qRgb(255, 255, 255) ? 1 : 0;
        return count;
    };
    // Undone at once, while its tiles render, once they came in, and once it is no longer
    // selected, so that the page's own drawing of it shows.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const QPoint drop = at(QPointF(76 + 2 * round, 180));
        ASSERT_NE(view->dropGuide(2, drop, {}), core::kNoId);
        if (round == 1)
            QCoreApplication::processEvents();
        if (round >= 2) {
            ASSERT_TRUE(settleAsked());
            EXPECT_GT(guidePixels(drop.x()), 0) << "the guide shows";
        }
        if (round == 3) {
            view->setSelectedGuides({});
            ASSERT_TRUE(settleAsked());
            EXPECT_GT(guidePixels(drop.x()), 0) << "the page shows the guide";
        }
        document->undo();
        QCoreApplication::sendPostedEvents(view, QEvent::UpdateRequest);
        EXPECT_EQ(guidePixels(drop.x()), 0) << "gone with the first paint after the undo";
        ASSERT_TRUE(settleAsked());
        EXPECT_EQ(guidePixels(drop.x()), 0);
        EXPECT_EQ(staleAgainstFresh(), "");
    }
}

TEST_F(EditRepaintTest, TwoEditsBeforeOnePaintRepaintTheWholeNewSelectionBox)
{
    // The first edit raises the box's top, the second moves its right side out: the new box's
    // top right corner lies beyond what either edit alone reaches.
    ASSERT_TRUE(document->moveObjects({ selected.at(0) }, QPointF(0, -40)));
    ASSERT_TRUE(document->moveObjects({ selected.at(1) }, QPointF(45, 0)));
    ASSERT_TRUE(settleAsked());
    EXPECT_EQ(staleAgainstFresh(), "");
}

} // namespace
} // namespace qv::ui::test

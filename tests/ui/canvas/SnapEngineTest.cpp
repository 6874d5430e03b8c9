// The snap engine of a real view over a real document: the tolerance in screen pixels, ties going
// to collection order, which kinds meet edges and which centres, the document grid, equal spacing,
// what the switches and screen modes leave out, the clamped snap distance, and feedback that
// repaints only its own bands and only when it changed.

#include "ToolTestSupport.h"

#include "model/snapshot/DocumentData.h"
#include "services/settings/Preferences.h"
#include "ui/canvas/snap/SnapEngine.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>

namespace qv::ui::test {
namespace {

using render::SnapTarget;
using render::SnapTargetKind;

class SnapEngineTest : public CanvasToolTest
{
protected:
    // The base class is constructed first, so `view` is there to ask for its engine. The engine is
    // not deleted here.
    SnapEngineTest()
        : snap(SnapEngine::of(view))
    { }

    core::Id verticalGuide(double x) { return addGuide(model::Orientation::vertical, x); }

    /// The switches with snap to guides, smart guides and the grid as given.
    void setSnapping(bool guides, bool smart, bool grid)
    {
        // Starts from the view's current flags, so switches other than these three keep their
        // state.
        ViewFlags flags = view->flags();
        flags.snapToGuides = guides;
        flags.smartGuides = smart;
        flags.snapToGrid = grid;
        view->setFlags(flags);
    }

    // Collects the candidates for the spread of the builder's page, without the objects in
    // `excluded`. The tests call it again after changing guides, objects, switches or zoom, before
    // they snap.
    void prepare(const QList<core::Id>& excluded = {}) { snap->prepare(view->spreadOfPage(builder().page()), excluded); }

    static bool hasKind(const QList<SnapTarget>& list, SnapTargetKind kind)
    {
        return std::any_of(list.cbegin(), list.cend(), [kind](const SnapTarget& t) { return t.kind == kind; });
    }

    SnapEngine* snap;
};

TEST_F(SnapEngineTest, FourPixelsSnapAndFourPointOneDoNotAtAnyZoom)
{
    ASSERT_NE(snap, nullptr);
    verticalGuide(100);
    // A point covers zoom * 4/3 pixels. At zoom 1, 3 points are 4 pixels and 3.075 are 4.1; at
    // zoom 2, 1.5 points are 4 and 1.55 are 4.13.
    const struct
    {
        double zoom;
        double offset; ///< points from the guide
        bool snaps;
    } cases[] = { { 1.0, 3.0, true }, { 1.0, 3.075, false }, { 2.0, 1.5, true }, { 2.0, 1.55, false } };
    for (const auto& c : cases) {
        view->setZoom(c.zoom);
        prepare();
        const QPointF snapped = snap->snapPoint(QPointF(100 - c.offset, 7), true, true);
        // The exact comparison is intended: a snapped coordinate is the guide's own position, not
        // one close to it.
        EXPECT_EQ(snapped.x() == 100, c.snaps) << c.zoom << " " << c.offset;
        // Both axes are asked for, but 7 is farther from the page's top edge than the 3 points
        // allowed, so y passes through unchanged and adds no feedback line.
        EXPECT_EQ(snapped.y(), 7);
        EXPECT_EQ(snap->feedbackLines().size(), c.snaps ? 1 : 0);
    }
}

TEST_F(SnapEngineTest, EquallyNearMatchesGoToTheOneCollectedFirst)
{
    view->setZoom(0.5); // six points of tolerance
    // The guides at 104 and 96 are both 4 points from 100, and the guide at 4 is as far from 2 as
    // the page edge at 0. Distance decides neither case, only the order of collection.
    verticalGuide(104);
    verticalGuide(96);
    verticalGuide(4);
    prepare();
    EXPECT_EQ(snap->snapPoint(QPointF(100, 0), true, false).x(), 104) << "the guide made first";
    EXPECT_EQ(snap->snapPoint(QPointF(2, 0), true, false).x(), 0) << "a page edge before the guides";

    // An object's edge meets a rectangle's edges only; the rectangle's left edge wins a tie.
    builder().addRect(QRectF(200, 170, 20, 10));
    view->setZoom(1.0);
    prepare();
    // snapRect returns the offset to add, not a position. The left edge at 198 wants +2 and the
    // right edge at 202 wants -2 to reach 200; the left one wins.
    EXPECT_EQ(snap->snapRect(QRectF(198, 20, 4, 4), true, false), QPointF(2, 0));
}

TEST_F(SnapEngineTest, CentreKindsMeetTheCentreAndObjectEdgesOnlyTheEdges)
{
    // Each row sets one target at 100 against the low, centre and high positions of a moved box.
    // In the third row only the centre is near, which an object's edge ignores; in the fifth only
    // the low edge is near, which an object's centre ignores.
    const struct
    {
        SnapTargetKind kind;
        double low, centre, high;
        bool found;
        double delta;
    } cases[] = {
        { SnapTargetKind::Guide, 90, 99, 108, true, 1 },
        { SnapTargetKind::Margin, 101, 110, 119, true, -1 },
        { SnapTargetKind::ObjectEdge, 90, 99, 108, false, 0 },
        { SnapTargetKind::ObjectEdge, 80, 90, 101, true, -1 },
        { SnapTargetKind::ObjectCenter, 99, 110, 121, false, 0 },
        { SnapTargetKind::PageCenter, 80, 101, 122, true, -1 },
    };
    for (const auto& c : cases) {
        // The candidate is handed in directly, so no prepare() is needed and nothing on the page
        // can interfere.
        const SnapEngine::AxisSnap result = snap->snapAxis({ SnapTarget { 100, c.kind, 0 } }, c.low, c.centre, c.high, false, 0, 0);
        EXPECT_EQ(result.found, c.found) << int(c.kind) << " " << c.low;
        if (c.found) {
            EXPECT_DOUBLE_EQ(result.delta, c.delta) << int(c.kind);
        }
    }
}

TEST_F(SnapEngineTest, TheGridTakesThePointOrTheLeftEdgeWhenNothingElseIsNear)
{
    setSnapping(false, false, true);
    view->setZoom(0.75); // four points of tolerance
    prepare();
    // The grid line at 9 is 4 points away, just within the tolerance, while the next one at 18 is
    // 5 away.
    EXPECT_EQ(snap->snapPoint(QPointF(13, 40), true, false), QPointF(9, 40));
    EXPECT_TRUE(snap->feedbackLines().isEmpty()) << "a grid snap shows no line";
    EXPECT_EQ(snap->snapRect(QRectF(13, 50, 40, 20), true, false), QPointF(-4, 0));
    // The right edge at 13 could reach 9, but only the left edge counts, and 4.5 lies 4.5 points
    // from both 0 and 9, beyond the tolerance.
    EXPECT_EQ(snap->snapRect(QRectF(4.5, 50, 8.5, 20), true, false), QPointF(0, 0)) << "never the right edge";

    model::DocumentSettings noSubdivisions = document->data()->settings;
    // Zero must not end up as a divisor. Taken as one, it leaves the whole 72-point spacing as the
    // step, so 70 goes to 72.
    noSubdivisions.grid.subdivisionsH = 0;
    ASSERT_TRUE(document->setDocumentSettings(noSubdivisions));
    prepare();
    EXPECT_EQ(snap->snapPoint(QPointF(70, 0), true, false).x(), 72) << "no subdivisions count as one";

    setSnapping(true, false, true);
    verticalGuide(75);
    prepare();
    // The grid line at 72 is only 1 point away and the guide 2, yet the guide wins: the grid is
    // asked only when no candidate is within reach.
    EXPECT_EQ(snap->snapPoint(QPointF(73, 0), true, false).x(), 75) << "a candidate before the grid";
}

TEST_F(SnapEngineTest, EqualSpacingOffersTheGapAfterTheNeighboursAndTheCentredPlace)
{
    setSnapping(false, true, false);
    // The rectangles span x 20 to 40 and 60 to 80, a gap of 20, so the next equal place starts at
    // 80 + 20 = 100.
    builder().addRect(QRectF(20, 100, 20, 20));
    builder().addRect(QRectF(60, 100, 20, 20));
    prepare();
    EXPECT_EQ(snap->snapRect(QRectF(99, 100, 10, 20), true, false), QPointF(1, 0)) << "next.hi + 20";
    // One marker for each of the equal gaps, at y 110, halfway down the rectangles.
    EXPECT_EQ(snap->spacingMarkers(), (QList<QLineF> { QLineF(40, 110, 60, 110), QLineF(80, 110, 100, 110) }));
    EXPECT_TRUE(snap->feedbackLines().isEmpty());

    // The gap from 40 to 60 less the box's width of 10 leaves 5 on each side, so the left edge
    // belongs at 45.
    EXPECT_EQ(snap->snapRect(QRectF(46, 100, 10, 20), true, false), QPointF(-1, 0)) << "5 points from each";
    EXPECT_EQ(snap->spacingMarkers(), (QList<QLineF> { QLineF(40, 110, 45, 110), QLineF(55, 110, 60, 110) }));

    // This box spans y 150 to 170 and shares no height with the rectangles at 100 to 120, so they
    // do not count as its neighbours.
    EXPECT_EQ(snap->snapRect(QRectF(99, 150, 10, 20), true, false), QPointF(0, 0)) << "not level with them";
    EXPECT_TRUE(snap->spacingMarkers().isEmpty());

    setSnapping(false, false, false);
    prepare();
    EXPECT_EQ(snap->snapRect(QRectF(99, 100, 10, 20), true, false), QPointF(0, 0)) << "smart guides off";
}

TEST_F(SnapEngineTest, SwitchesAndScreenModesDecideWhatIsCollected)
{
    verticalGuide(100);
    builder().addRect(QRectF(120, 20, 20, 20));
    prepare();
    for (const SnapTargetKind kind : { SnapTargetKind::PageEdge, SnapTargetKind::PageCenter, SnapTargetKind::Margin,
             SnapTargetKind::Guide, SnapTargetKind::ObjectEdge, SnapTargetKind::ObjectCenter })
        EXPECT_TRUE(hasKind(snap->xCandidates(), kind)) << int(kind);

    // The rectangle is the object at stake: with it excluded no object edge is left among the
    // candidates.
    const core::Id moved = document->data()->objectsOnPage(builder().page()).constFirst();
    prepare({ moved });
    EXPECT_FALSE(hasKind(snap->xCandidates(), SnapTargetKind::ObjectEdge)) << "the dragged objects are left out";

    // Page edges go with the guides switch and the page centre with smart guides, so turning one
    // off and the other on swaps them.
    setSnapping(false, true, false);
    prepare();
    EXPECT_FALSE(hasKind(snap->xCandidates(), SnapTargetKind::PageEdge));
    EXPECT_FALSE(hasKind(snap->xCandidates(), SnapTargetKind::Guide));
    EXPECT_TRUE(hasKind(snap->xCandidates(), SnapTargetKind::PageCenter));

    setSnapping(true, false, false);
    ViewFlags flags = view->flags();
    // Snap to guides stays on here; hiding the guides is enough to drop them as candidates, while
    // the page edges remain.
    flags.guides = false;
    view->setFlags(flags);
    prepare();
    EXPECT_TRUE(hasKind(snap->yCandidates(), SnapTargetKind::PageEdge));
    EXPECT_FALSE(hasKind(snap->xCandidates(), SnapTargetKind::PageCenter));
    EXPECT_FALSE(hasKind(snap->xCandidates(), SnapTargetKind::Guide)) << "guides hidden";
    EXPECT_FALSE(hasKind(snap->yCandidates(), SnapTargetKind::Margin));

    // The guides are shown again first, so their absence below is due to the screen mode alone.
    flags.guides = true;
    view->setFlags(flags);
    view->setScreenMode(CanvasScreenMode::preview);
    prepare();
    EXPECT_TRUE(hasKind(snap->xCandidates(), SnapTargetKind::PageEdge));
    EXPECT_FALSE(hasKind(snap->xCandidates(), SnapTargetKind::Guide)) << "preview";
    EXPECT_FALSE(hasKind(snap->xCandidates(), SnapTargetKind::Margin));
}

TEST_F(SnapEngineTest, TheSnapDistanceStaysWithinThePreferencesRange)
{
    const struct
    {
        double stored;
        double pixels;
    } cases[] = { { 4, 4 }, { 12, 12 }, { 500, 36 }, { 0.2, 1 }, { -3, 1 } };
    for (const auto& c : cases) {
        session->preferences()->setSnapDistance(c.stored);
        // tolerance() is in page points, so zoom * 4/3 turns it back into pixels. Whatever is
        // stored, the result stays from 1 to 36: 500 gives 36, and 0.2 and -3 both give 1.
        EXPECT_DOUBLE_EQ(snap->tolerance() * view->zoom() * 4 / 3, c.pixels) << c.stored;
    }
}

/// Records the regions of the view's paints.
class PaintRecorder : public QObject
{
public:
    // Returning false lets the paint go on to the view. The region is copied, since the event does
    // not outlive its delivery.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
    QList<QRegion> regions;
};

TEST_F(SnapEngineTest, FeedbackRepaintsItsBandsOnlyWhenItChanges)
{
    verticalGuide(100);
    ASSERT_TRUE(settleTiles());
    prepare();
    PaintRecorder recorder;
    view->installEventFilter(&recorder);
    // A tile or layout result still arriving on a busy machine repaints too: before each step the
    // view is left alone until three rounds of events bring no paint.
    const auto waitUntilQuiet = [&] {
        QElapsedTimer timer;
        timer.start();
        // Any paint sets the count back to 0, so the three quiet rounds have to be consecutive.
        // The timer ends the wait on a view that never comes to rest.
        for (int quietRounds = 0; quietRounds < 3 && timer.elapsed() < kTileWaitMs;) {
            recorder.regions.clear();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QTest::qWait(5);
            quietRounds = recorder.regions.isEmpty() ? quietRounds + 1 : 0;
        }
    };
    // Clearing after the wait leaves only paints caused by `step`. Updates are queued, so the
    // events have to be processed before the regions are read.
    const auto paintsAfter = [&](const std::function<void()>& step) {
        waitUntilQuiet();
        recorder.regions.clear();
        step();
        QCoreApplication::processEvents();
        return recorder.regions;
    };

    QList<QRegion> paints = paintsAfter([&] { snap->snapPoint(QPointF(98, 50), true, false); });
    ASSERT_EQ(paints.size(), 1);
    // The region is in view pixels, so the 8 is a width on screen; a repaint of the whole view
    // would fail here.
    const QRect band = paints.constFirst().boundingRect();
    EXPECT_LE(band.width(), 8) << "a vertical line's band";
    EXPECT_TRUE(band.contains(at(QPointF(100, 50))));

    // The point has moved in x and y, but it still snaps to the guide at 100, so the feedback is
    // equal and nothing is repainted.
    EXPECT_TRUE(paintsAfter([&] { snap->snapPoint(QPointF(99, 60), true, false); }).isEmpty()) << "the same line";
    // The first clear has to paint once to erase the line; the second finds none and must stay
    // silent.
    EXPECT_EQ(paintsAfter([&] { snap->clearFeedback(); }).size(), 1);
    EXPECT_TRUE(paintsAfter([&] { snap->clearFeedback(); }).isEmpty());
    EXPECT_TRUE(paintsAfter([&] { snap->snapPoint(QPointF(50, 50), false, false); }).isEmpty()) << "nothing to clear";
    // The filter comes off before the recorder goes out of scope.
    view->removeEventFilter(&recorder);
}

} // namespace
} // namespace qv::ui::test

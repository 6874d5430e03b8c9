// The canvas frame: the ruler scale, the scroll bars in step with the view, guides dragged out
// of the rulers and the zero point moved from the corner.

#include "CanvasFrameFixture.h"

#include "core/Units.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/settings/Preferences.h"
#include "ui/widgets/theme/Theme.h"

#include <QSignalSpy>

#include <cmath>

namespace qv::ui::test {
namespace {

/// The marks of a ruler from 0 to `length` pixels with its zero at `origin`.
QList<RulerMark> marksAt(double zoom, core::Unit unit, double origin = 0, double length = 400)
{
    // The ruler wants pixels per point and points per unit. The zoom enters only through the
    // first, so a zoom of 0 gives a scale of nothing.
    return rulerMarks(origin, length, zoom * kPixelsPerPoint, core::toPoints(1, unit));
}

/// The mark nearest to `position`.
RulerMark markNear(const QList<RulerMark>& marks, double position)
{
    // Stays a default mark when the list is empty. Searching for the nearest mark spares the
    // callers an exact match between computed pixel positions.
    RulerMark nearest;
    double best = 1e300;
    for (const RulerMark& mark : marks) {
        // The strict comparison keeps the earlier mark when two are equally near.
        if (std::abs(mark.position - position) < best) {
            best = std::abs(mark.position - position);
            nearest = mark;
        }
    }
    return nearest;
}

TEST(RulerScale, LabelsStandAtLeast64PixelsApartInSteps1And2And5)
{
    struct Case
    {
        double zoom;
        core::Unit unit;
        // The smallest step of the 1, 2, 5 series whose labels are at least 64 pixels apart. At 96
        // pixels an inch a millimetre takes about 3.78 pixels: 10 mm would be 37.8, too close,
        // while 20 mm is 75.6. For points, 20 gives 26.7 and 50 gives 66.7.
        double labelStep; ///< units
        // A tenth of the label step in each case here, such as 20 / 10 = 2 mm.
        double tickUnits; ///< units between ticks
    };
    const Case cases[] = {
        { 1.0, core::Unit::mm, 20, 2 },
        { 1.0, core::Unit::pt, 50, 5 },
        { 8.0, core::Unit::mm, 5, 0.5 },
        { 8.0, core::Unit::pt, 10, 1 },
        { 1.0, core::Unit::in, 1, 0.1 },
    };
    for (const Case& c : cases) {
        const double u = core::toPoints(1, c.unit);
        const RulerScale scale = rulerScale(c.zoom * kPixelsPerPoint, u);
        EXPECT_NEAR(scale.labelStep, c.labelStep, 1e-9) << c.zoom << " " << int(c.unit);
        // The scale gives its ticks in points but its label step in units, so only the ticks are
        // divided by `u`.
        EXPECT_NEAR(scale.tickPoints / u, c.tickUnits, 1e-9) << c.zoom << " " << int(c.unit);
    }
    // Far past any real zoom the step stays finite; a scale of nothing has no marks at all.
    EXPECT_TRUE(std::isfinite(rulerScale(1e15, 1e15).labelStep));
    EXPECT_GT(rulerScale(1e15, 1e15).labelStep, 0);
    EXPECT_TRUE(marksAt(0, core::Unit::mm).isEmpty());
    // A tick distance of 0 is the sign for "no marks". Code that steps along the ruler has to test
    // for it, or it would never advance.
    EXPECT_EQ(rulerScale(0, core::toPoints(1, core::Unit::mm)).tickPoints, 0);
}

TEST(RulerScale, MillimetresAt100PercentLabelEvery20WithHalfTicksAt10)
{
    const double pxPerMm = kPixelsPerPoint * core::kPointsPerMillimetre;
    const QList<RulerMark> marks = marksAt(1.0, core::Unit::mm);
    const RulerMark zero = markNear(marks, 0);
    EXPECT_EQ(zero.label, QStringLiteral("0"));
    // The length tells the kinds of mark apart: 20 for a labelled one, 8 for the half-way tick and
    // 4 for the rest. Only the longest carry text.
    EXPECT_EQ(zero.length, 20);
    EXPECT_EQ(markNear(marks, 2 * pxPerMm).length, 4);
    EXPECT_EQ(markNear(marks, 2 * pxPerMm).label, QString());
    EXPECT_EQ(markNear(marks, 10 * pxPerMm).length, 8);
    EXPECT_EQ(markNear(marks, 10 * pxPerMm).label, QString());
    EXPECT_EQ(markNear(marks, 20 * pxPerMm).label, QStringLiteral("20"));
    EXPECT_EQ(markNear(marks, 40 * pxPerMm).label, QStringLiteral("40"));
    // One tick beyond either end, and every tick 2 mm from the next.
    EXPECT_LT(marks.constFirst().position, 0);
    EXPECT_GT(marks.constLast().position, 400);
    // Equal gaps over the whole list also rule out a tick that is missing or drawn twice.
    for (qsizetype i = 1; i < marks.size(); ++i)
        EXPECT_NEAR(marks.at(i).position - marks.at(i - 1).position, 2 * pxPerMm, 1e-9);
}

TEST(RulerScale, PointsAt100PercentLabelEvery50AndLabelsBeforeTheZeroAreNegative)
{
    // The zero stands 200 pixels into the ruler, so there is room for marks on both sides of it.
    const QList<RulerMark> marks = marksAt(1.0, core::Unit::pt, 200);
    EXPECT_EQ(markNear(marks, 200).label, QStringLiteral("0"));
    EXPECT_EQ(markNear(marks, 200 + 50 * kPixelsPerPoint).label, QStringLiteral("50"));
    EXPECT_EQ(markNear(marks, 200 - 50 * kPixelsPerPoint).label, QStringLiteral("-50"));
    EXPECT_EQ(markNear(marks, 200 + 5 * kPixelsPerPoint).length, 4);
    // 25 pt is half of the 50 pt label step, so its tick is the longer one, while 5 pt is an
    // ordinary tick.
    EXPECT_EQ(markNear(marks, 200 + 25 * kPixelsPerPoint).length, 8);
}

TEST_F(CanvasFrameTest, ScrollBarsFollowTheViewAndMoveIt)
{
    attach();
    show();
    EXPECT_FALSE(frame->horizontalScrollBar()->isEnabled());
    EXPECT_FALSE(frame->verticalScrollBar()->isEnabled());

    newDocument(2);
    QCoreApplication::processEvents();
    QScrollBar* bar = frame->horizontalScrollBar();
    // Pixels per point at the current zoom. The view's scroll is in points and the bars count
    // whole pixels, so this factor stands between them everywhere below.
    const double s = view()->zoom() * kPixelsPerPoint;
    const QRectF board = view()->pageLayout().boardRect;
    EXPECT_TRUE(bar->isEnabled());
    // Half a view is taken off at both ends, which lets either edge of the board reach the middle
    // of the view. Rounding down here and up for the maximum keeps the fractional ends inside the
    // range.
    EXPECT_EQ(bar->minimum(), int(std::floor(board.left() * s - view()->width() / 2.0)));
    EXPECT_EQ(bar->maximum(), int(std::ceil(board.right() * s - view()->width() / 2.0)));
    EXPECT_EQ(bar->pageStep(), view()->width());
    EXPECT_EQ(bar->singleStep(), 24);
    EXPECT_EQ(bar->value(), int(std::round(view()->scroll().x() * s)));
    EXPECT_EQ(frame->verticalScrollBar()->value(), int(std::round(view()->scroll().y() * s)));

    // The bars set while following the view ask it for nothing: a scroll between whole pixels stays.
    const QPointF between = view()->scroll() + QPointF(10.3, 20.7);
    // The bars can only hold whole pixels. If their own update were passed back to the view, this
    // position would be rounded and both comparisons below would fail.
    view()->setScroll(between);
    EXPECT_DOUBLE_EQ(view()->scroll().x(), between.x());
    EXPECT_DOUBLE_EQ(view()->scroll().y(), between.y());

    // A change that starts at the bar does move the view, to exactly value / s, and only along its
    // own axis: y keeps its fraction.
    bar->setValue(bar->value() - 40);
    EXPECT_DOUBLE_EQ(view()->scroll().x(), bar->value() / s);
    EXPECT_DOUBLE_EQ(view()->scroll().y(), between.y());
}

TEST(CanvasScrollBar, ARangeOfOneValueIsDisabledAndShowsIt)
{
    QScrollBar bar(Qt::Horizontal);
    // With a view length of 0 both ends come out at 100, so there is nothing to scroll. The bar is
    // disabled although the last argument asks for it to be enabled, and the position 300 is held
    // to 100.
    setScrollBarFromAxis(&bar, 100, 100, 0, 300, 1.0, true);
    EXPECT_FALSE(bar.isEnabled());
    EXPECT_EQ(bar.minimum(), 100);
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_EQ(bar.value(), 100);
    // The range is 0 - 200 / 2 = -100 to 500 - 200 / 2 = 400, and the position 50 lies within it.
    setScrollBarFromAxis(&bar, 0, 500, 200, 50, 1.0, true);
    EXPECT_TRUE(bar.isEnabled());
    EXPECT_EQ(bar.minimum(), -100);
    EXPECT_EQ(bar.maximum(), 400);
    EXPECT_EQ(bar.value(), 50);
    // The same range again: here the last argument alone disables the bar.
    setScrollBarFromAxis(&bar, 0, 500, 200, 50, 1.0, false);
    EXPECT_FALSE(bar.isEnabled());
}

TEST_F(CanvasFrameTest, RulersAndCornerFollowTheRulersSwitchAndTheBarsStay)
{
    attach();
    show();
    // A copy of the flags: changing it does nothing until it is handed back with setFlags().
    ViewFlags flags = view()->flags();
    flags.rulers = false;
    view()->setFlags(flags);
    // isHidden() asks about the widget's own state, so the answer does not depend on whether its
    // parents are on screen.
    EXPECT_TRUE(frame->horizontalRuler()->isHidden());
    EXPECT_TRUE(frame->verticalRuler()->isHidden());
    EXPECT_TRUE(frame->corner()->isHidden());
    EXPECT_FALSE(frame->horizontalScrollBar()->isHidden());
    flags.rulers = true;
    view()->setFlags(flags);
    EXPECT_FALSE(frame->horizontalRuler()->isHidden());
    EXPECT_FALSE(frame->corner()->isHidden());
}

TEST_F(CanvasFrameTest, WithoutADocumentARulerShowsItsBackgroundAndBorderAlone)
{
    attach();
    show();
    const QImage ruler = frame->horizontalRuler()->grab().toImage();
    const QColor background = Theme::color(ColorRole::PanelHeader);
    for (int x = 0; x < ruler.width(); x += 7)
        EXPECT_EQ(ruler.pixelColor(x, 10), background) << x;
    // The border is the bottom row of the ruler, the last one within its thickness.
    EXPECT_EQ(ruler.pixelColor(30, RulerWidget::kThickness - 1), Theme::color(ColorRole::Border));
    // With no document there is nothing to add a guide to, so the press must not begin a drag in
    // the ruler or show one in the view.
    QTest::mousePress(frame->verticalRuler(), Qt::LeftButton, {}, QPoint(10, 300));
    EXPECT_FALSE(frame->verticalRuler()->isDragging());
    EXPECT_FALSE(view()->isGuideDragShown());
    // Ends the press, so that no button stays down for what follows.
    QTest::mouseRelease(frame->verticalRuler(), Qt::LeftButton, {}, QPoint(10, 300));
}

/// A facing document of three pages whose second spread (pages 2 and 3) fills the view.
class RulerGuideTest : public CanvasFrameTest
{
protected:
    // Done here and not in a constructor because the fatal assertions return from the function,
    // which a constructor does not permit.
    void SetUp() override
    {
        attach();
        show();
        document = newDocument(3, QSizeF(400, 600), true);
        QCoreApplication::processEvents();
        const model::DocumentData& data = *document->document()->data();
        // In a facing document the first page stands alone, so index 1 is the left page of the
        // second spread.
        leftPage = data.pages.at(1).id;
        entry = view()->spreadOfPage(leftPage);
        // The index must be known to be valid before it is used to look up the spread's bounds.
        ASSERT_GE(entry, 0);
        // The margin of 20 points leaves room beside the pages, which the guide dropped at y = -10
        // needs in order to land inside the view.
        view()->zoomToRect(entry, view()->pageEntry(entry)->spread.bounds.adjusted(-20, -20, 20, 20));
        ASSERT_EQ(view()->pageEntry(entry)->spread.pages.size(), 2);
    }

    /// A view point over the spread at spread point `spreadPos`.
    QPointF viewPointAt(QPointF spreadPos) const { return view()->spreadToView(entry, spreadPos); }

    /// Drags from the middle of `ruler` to the view point, releasing with `modifiers`.
    void dragGuide(RulerWidget* ruler, QPointF target, Qt::KeyboardModifiers modifiers = {})
    {
        // All the events go to the ruler, as they do for a widget that holds the mouse after a
        // press. The target is therefore given in the ruler's coordinates, even where it lies
        // outside the ruler.
        const QPoint start = ruler->rect().center();
        QTest::mousePress(ruler, Qt::LeftButton, {}, start);
        ASSERT_TRUE(ruler->isDragging());
        ASSERT_TRUE(view()->isGuideDragShown());
        QTest::mouseMove(ruler, viewPointIn(ruler, target));
        // The modifiers are sent with the release alone, so it is their state at that moment that
        // decides between a page guide and a spread guide.
        QTest::mouseRelease(ruler, Qt::LeftButton, modifiers, viewPointIn(ruler, target));
    }

    services::OpenDocument* document = nullptr;
    core::Id leftPage = core::kNoId;
    int entry = -1;
};

TEST_F(RulerGuideTest, AVerticalGuideOnTheLeftPageIsMeasuredFromItsEdgeWithControlFromTheSpreads)
{
    struct Case
    {
        QPointF spreadPos;
        Qt::KeyboardModifiers modifiers;
        int pageIndex; ///< of the spread's pages
        bool spread;
        // Measured from the page's edge for a page guide and from the spread's zero with Control:
        // x = 530 is 530 - 400 = 130 on the right page, but stays 530 across the spread. On the
        // left page the two agree, and only `spread` differs.
        double position;
    };
    // The spread's pages stand side by side from x = 0: the right page's edge lies at 400.
    const Case cases[] = {
        { QPointF(120, 300), {}, 0, false, 120 },
        { QPointF(120, 300), Qt::ControlModifier, 0, true, 120 },
        { QPointF(530, 300), {}, 1, false, 130 },
        { QPointF(530, 300), Qt::ControlModifier, 1, true, 530 },
    };
    for (const Case& c : cases) {
        // The guides of earlier cases stay in the document, so each case checks for one more and
        // looks at the last.
        const qsizetype before = document->document()->data()->guides.size();
        dragGuide(frame->verticalRuler(), viewPointAt(c.spreadPos), c.modifiers);
        const QList<model::Guide>& guides = document->document()->data()->guides;
        ASSERT_EQ(guides.size(), before + 1);
        const model::Guide& guide = guides.constLast();
        EXPECT_EQ(guide.page, view()->pageEntry(entry)->spread.pages.at(c.pageIndex));
        EXPECT_EQ(guide.orientation, model::Orientation::vertical);
        EXPECT_EQ(guide.spread, c.spread);
        // Mouse positions are whole pixels, so the guide can miss the exact target by a fraction.
        // One point of tolerance allows for that.
        EXPECT_NEAR(guide.position, c.position, 1.0);
        EXPECT_FALSE(guide.color.isValid());
        EXPECT_FALSE(view()->isGuideDragShown());
        EXPECT_FALSE(frame->verticalRuler()->isDragging());
        EXPECT_EQ(view()->selectedGuides(), QList<core::Id>({ guide.id }));
    }
    EXPECT_EQ(document->document()->undoText(), QStringLiteral("New Guide"));
}

TEST_F(RulerGuideTest, AHorizontalGuideOffThePagesRunsAcrossTheSpreadAndShowsTheGuides)
{
    ViewFlags flags = view()->flags();
    flags.guides = false;
    view()->setFlags(flags);
    // No modifier is held, yet the guide belongs to the spread: at y = -10 the pointer is above
    // both pages. It is recorded with the spread's first page.
    dragGuide(frame->horizontalRuler(), viewPointAt(QPointF(200, -10)));
    const model::Guide& guide = document->document()->data()->guides.constLast();
    EXPECT_EQ(guide.orientation, model::Orientation::horizontal);
    EXPECT_TRUE(guide.spread);
    EXPECT_EQ(guide.page, leftPage);
    EXPECT_NEAR(guide.position, -10, 1.0);
    // Creating a guide turns the hidden guides back on, otherwise the new one could not be seen.
    EXPECT_TRUE(view()->flags().guides);
}

TEST_F(RulerGuideTest, ReleasedOverTheRulerOrCancelledWithEscapeItCreatesNothing)
{
    RulerWidget* ruler = frame->verticalRuler();
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(10, 300));
    QTest::mouseMove(ruler, viewPointIn(ruler, viewPointAt(QPointF(120, 300))));
    // The pointer has been over the view and returns to the ruler. The place of the release
    // counts, not where the drag has been.
    QTest::mouseMove(ruler, QPoint(10, 320));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(10, 320));
    EXPECT_TRUE(document->document()->data()->guides.isEmpty());
    EXPECT_FALSE(view()->isGuideDragShown());

    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(10, 300));
    QTest::mouseMove(ruler, viewPointIn(ruler, viewPointAt(QPointF(120, 300))));
    // Escape goes to the view, not to the ruler. The view drops its guide at once, while the ruler
    // still believes it is dragging and finds out only at its next mouse move.
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_FALSE(view()->isGuideDragShown());
    EXPECT_TRUE(ruler->isDragging());
    QTest::mouseMove(ruler, viewPointIn(ruler, viewPointAt(QPointF(130, 300))));
    EXPECT_FALSE(ruler->isDragging());
    // The button was still down after the cancel. Its release must not create the guide after all.
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, viewPointIn(ruler, viewPointAt(QPointF(130, 300))));
    EXPECT_TRUE(document->document()->data()->guides.isEmpty());
}

TEST_F(RulerGuideTest, TheCornerMovesTheZeroPointAndADoubleClickResetsItOnce)
{
    RulerCorner* corner = frame->corner();
    QSignalSpy moved(view(), &CanvasView::rulerOriginChanged);
    // The zero point is already at its default, so the reset changes nothing and sends no signal.
    QTest::mouseDClick(corner, Qt::LeftButton);
    EXPECT_EQ(moved.count(), 0);

    const QPointF target = viewPointAt(QPointF(100, 50));
    QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(corner, viewPointIn(corner, target));
    QTest::mouseRelease(corner, Qt::LeftButton, {}, viewPointIn(corner, target));
    ASSERT_EQ(moved.count(), 1);
    // Computed from the same whole-pixel position the mouse events used, not from the exact
    // target. That is why the comparison can be as tight as 1e-9.
    const QPointF expected = view()->mapPagePoint(view()->currentSpread(), viewPointIn(view(), target));
    EXPECT_NEAR(view()->rulerOrigin().x(), expected.x(), 1e-9);
    EXPECT_NEAR(view()->rulerOrigin().y(), expected.y(), 1e-9);

    // Over the ruler, outside the view, it stays.
    QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(corner, QPoint(5, 5));
    QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(moved.count(), 1);

    QTest::mouseDClick(corner, Qt::LeftButton);
    EXPECT_EQ(moved.count(), 2);
    EXPECT_EQ(view()->rulerOrigin(), QPointF());
    // The zero point was reset just before, so a second double click must not signal again.
    QTest::mouseDClick(corner, Qt::LeftButton);
    EXPECT_EQ(moved.count(), 2);
}

} // namespace
} // namespace qv::ui::test

// The tabs ruler over the caret's column: stops set, grabbed, moved and pulled off with the
// pointer, repeated across the column, their align-on character typed, cleared, and the ruler's
// place over the column; each change read back from the paragraph and the undo list.

#include "TextTestSupport.h"

#include "model/ParaProps.h"
#include "ui/canvas/text/TabsRuler.h"

#include <QLineEdit>
#include <QToolButton>

namespace qv::ui::test {
namespace {

/// A stop at `position` points with the alignment given, aligned on a full stop, no leader.
core::TabStop tabStop(double position, core::TabAlignment align = core::TabAlignment::left)
{
    core::TabStop stop;
    stop.position = position;
    stop.align = align;
    return stop;
}

/// The positions of a stop list.
QList<double> positionsOf(const core::TabStops& stops)
{
    QList<double> positions;
    for (const core::TabStop& stop : stops)
        positions.append(stop.position);
    return positions;
}

/// A caret in a frame whose one column is 100 points wide, the view at 100 %, the ruler on.
class TabsRulerTest : public CanvasTextTest
{
protected:
    TabsRulerTest()
    {
        story = storyOf(addFrame(QStringLiteral("one\ttwo\tthree"), QRectF(40, 80, 100, 100)));
        caret(story, 2);
        editor()->setTabsRulerShown(true);
        ruler = editor()->tabsRuler();
    }

    void setStops(const core::TabStops& stops)
    {
        model::ParaProps props;
        props.tabs = stops;
        ASSERT_TRUE(editor()->applyParagraphFormat(props));
        settle();
    }
    core::TabStops stops() const { return editor()->currentParaAttr().tabs; }

    /// A point of the ruler's strip `x` pixels from its left edge.
    QPoint onStrip(int x) const { return QPoint(x, ruler->height() - TabsRuler::kStripHeight / 2); }
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(pos), ruler->mapToGlobal(QPointF(pos)), Qt::LeftButton, buttons, {});
        QCoreApplication::sendEvent(ruler, &event);
    }
    void pressAt(QPoint pos) { mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton); }
    void dragTo(QPoint pos) { mouse(QEvent::MouseMove, pos, Qt::LeftButton); }
    void releaseAt(QPoint pos) { mouse(QEvent::MouseButtonRelease, pos, Qt::NoButton); }
    void clickAt(QPoint pos)
    {
        pressAt(pos);
        releaseAt(pos);
    }

    core::Id story = core::kNoId;
    TabsRuler* ruler = nullptr;
};

TEST_F(TabsRulerTest, StandsOverTheColumnAtLeastItsMinimumWideAndNeverAboveTheView)
{
    ASSERT_NE(ruler, nullptr);
    EXPECT_TRUE(ruler->isVisible());
    const QPoint columnTopLeft = at(QPointF(40, 80));
    EXPECT_EQ(ruler->x(), columnTopLeft.x());
    EXPECT_EQ(ruler->y(), columnTopLeft.y() - TabsRuler::kHeight);
    EXPECT_EQ(ruler->height(), TabsRuler::kHeight);
    EXPECT_EQ(ruler->width(), TabsRuler::kMinWidth); // the column is 133 px wide
    EXPECT_DOUBLE_EQ(ruler->columnWidth(), 100);

    // Zoomed in and scrolled so that the column starts at the view's top, the ruler stays inside the view.
    view->setZoom(4);
    view->scrollByPixels(QPointF(0, at(QPointF(40, 80)).y() - 10));
    ASSERT_LT(at(QPointF(40, 80)).y(), TabsRuler::kHeight);
    EXPECT_EQ(ruler->y(), 0);
    // Without a caret it hides.
    editor()->endEditing(false);
    EXPECT_FALSE(ruler->isVisible());
}

TEST_F(TabsRulerTest, AClickSetsAStopAtThePointerAPressNearAStopGrabsIt)
{
    clickAt(onStrip(96));
    EXPECT_EQ(stops(), (core::TabStops { tabStop(72) }));
    EXPECT_EQ(ruler->selectedStop(), 0);
    EXPECT_EQ(document->undoText(), QStringLiteral("Paragraph Formatting"));

    // 5 px off grabs the stop instead of setting another one.
    const int undoIndex = document->undoIndex();
    clickAt(onStrip(101));
    EXPECT_EQ(stops().size(), 1);
    EXPECT_EQ(document->undoIndex(), undoIndex);

    // Of two stops 2 px apart, the later one wins halfway between them.
    setStops({ tabStop(72), tabStop(73.5, core::TabAlignment::right) });
    clickAt(onStrip(97));
    EXPECT_EQ(ruler->selectedStop(), 1);
    EXPECT_TRUE(ruler->findChild<QToolButton*>(QStringLiteral("canvasTabsAlign2"))->isChecked());

    // A press on the ruler's row of controls, between them, leaves the text editing below alone.
    clickAt(QPoint(ruler->width() - 4, 4));
    EXPECT_EQ(range(), (model::Selection::TextRange { story, 2, 2 }));
    EXPECT_EQ(stops().size(), 2);
}

TEST_F(TabsRulerTest, ADragMovesAStopPastItsNeighbourInOneStepAndPulledOffRemovesIt)
{
    setStops({ tabStop(36), tabStop(72) });
    const int undoIndex = document->undoIndex();
    pressAt(onStrip(48));
    dragTo(onStrip(100));
    dragTo(onStrip(120));
    releaseAt(onStrip(120));
    EXPECT_EQ(positionsOf(stops()), (QList<double> { 72, 90 }));
    EXPECT_EQ(ruler->selectedStop(), 1);
    EXPECT_EQ(document->undoIndex(), undoIndex + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Move Tab Stop"));

    // Pulled out and back in before the release, it stays.
    pressAt(onStrip(120));
    dragTo(QPoint(120, ruler->height() + 20));
    dragTo(onStrip(120));
    releaseAt(onStrip(120));
    EXPECT_EQ(positionsOf(stops()), (QList<double> { 72, 90 }));
    // Pulled 20 px below the ruler, it goes.
    pressAt(onStrip(120));
    dragTo(QPoint(120, ruler->height() + 20));
    releaseAt(QPoint(120, ruler->height() + 20));
    EXPECT_EQ(positionsOf(stops()), (QList<double> { 72 }));
    EXPECT_EQ(ruler->selectedStop(), -1);
}

TEST_F(TabsRulerTest, RepeatFillsTheColumnAtTheStopsDistance)
{
    struct Case
    {
        QList<double> before;
        int index;
        bool repeats;
        QList<double> after;
    };
    const Case cases[] = {
        { { 12, 36, 50 }, 1, true, { 12, 36, 60, 84 } },
        { { 30 }, 0, true, { 30, 60, 90 } },
        { { 12, 12.3 }, 1, false, { 12, 12.3 } }, // closer than half a point to the one before
        { { 60, 90 }, 1, false, { 60, 90 } }, // the next one would pass the column's edge
    };
    for (const Case& c : cases) {
        core::TabStops list;
        for (const double position : c.before)
            list.append(tabStop(position, core::TabAlignment::decimal));
        setStops(list);
        EXPECT_EQ(ruler->canRepeatTab(c.index), c.repeats) << c.before.size();
        EXPECT_EQ(ruler->repeatTab(c.index), c.repeats);
        EXPECT_EQ(positionsOf(stops()), c.after);
        for (const core::TabStop& stop : stops())
            EXPECT_EQ(stop.align, core::TabAlignment::decimal);
    }
}

TEST_F(TabsRulerTest, TheAlignOnFieldTakesACommaForADecimalStopOnly)
{
    setStops({ tabStop(36), tabStop(72, core::TabAlignment::decimal) });
    auto* alignOn = ruler->findChild<QLineEdit*>(QStringLiteral("canvasTabsAlignOn"));
    clickAt(onStrip(48));
    EXPECT_FALSE(alignOn->isEnabled());
    clickAt(onStrip(96));
    ASSERT_TRUE(alignOn->isEnabled());
    EXPECT_EQ(alignOn->text(), QStringLiteral("."));
    alignOn->setFocus();
    alignOn->selectAll();
    QTest::keyClicks(alignOn, QStringLiteral(","));
    QTest::keyClick(alignOn, Qt::Key_Return);
    EXPECT_EQ(stops().at(1).alignOn, QLatin1Char(','));
    EXPECT_TRUE(view->hasFocus());
}

TEST_F(TabsRulerTest, ClearAllEmptiesTheListAndChangesNothingWithoutStops)
{
    auto* clear = ruler->findChild<QToolButton*>(QStringLiteral("canvasTabsClear"));
    const int undoIndex = document->undoIndex();
    clear->click();
    EXPECT_EQ(document->undoIndex(), undoIndex);
    setStops({ tabStop(36), tabStop(72) });
    clear->click();
    EXPECT_TRUE(stops().isEmpty());
    EXPECT_EQ(document->undoText(), QStringLiteral("Paragraph Formatting"));
}

} // namespace
} // namespace qv::ui::test

// Slider rows: keys and steps, typed entries, the track and the value text, reset and the wheel.

#include "ControlsTestSupport.h"

#include "ui/widgets/controls/SliderRow.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <limits>

using namespace qv::ui;
using qv::ui::test::InteractionSpies;

namespace {

/// A row 300 pixels wide: label 0..84, track 99..222, value column 252..300.
class SliderRowTest : public ::testing::Test
{
protected:
    // The tests use fixed pixel positions and handleX() repeats the layout for this size, so
    // another width would break both.
    SliderRowTest() { row.resize(300, 22); }

    /// Types `text` into the row's editor and presses Return.
    void enter(const QString& text)
    {
        QTest::keyClick(&row, Qt::Key_F2);
        ASSERT_TRUE(row.editor());
        row.editor()->setText(text);
        QTest::keyClick(row.editor(), Qt::Key_Return);
        // The editor must be gone as soon as Return is handled, so that the next F2 opens a new
        // one.
        ASSERT_FALSE(row.editor());
    }

    /// The x of the handle's centre for the current value.
    double handleX() const
    {
        const double left = 84 + 15;
        // The track is 138 pixels wide: 300 less 48 for the value column, 99 on the left and 15 on
        // the right. In a range of 0 to 100 the value 20 puts the handle at 99 + 27.6 = 126.6. The
        // range must not be empty, as its length is the divisor.
        const double width = 300 - 48 - left - 15;
        return left + width * (row.value() - row.minimum()) / (row.maximum() - row.minimum());
    }

    SliderRow row{QStringLiteral("Tint")};
};

} // namespace

TEST_F(SliderRowTest, PageUpStopsAtTheMaximumOnce)
{
    row.setValue(95);
    InteractionSpies spies(&row, &SliderRow::valueChanged);
    // A page is 10, so 95 would become 105 and stops at 100. The second press has nowhere to go
    // and emits nothing.
    QTest::keyClick(&row, Qt::Key_PageUp);
    EXPECT_EQ(row.value(), 100);
    ASSERT_EQ(spies.changes.count(), 1);
    EXPECT_EQ(spies.changes.at(0).at(0).toDouble(), 100);
    QTest::keyClick(&row, Qt::Key_PageUp);
    EXPECT_EQ(spies.changes.count(), 1);
    QTest::keyClick(&row, Qt::Key_PageDown);
    EXPECT_EQ(row.value(), 90);
    QTest::keyClick(&row, Qt::Key_Home);
    EXPECT_EQ(row.value(), 0);
    QTest::keyClick(&row, Qt::Key_End);
    EXPECT_EQ(row.value(), 100);
    // The four changes are 100, 90, 0 and 100. The keys form one interaction that stays open until
    // its finish timer fires, which raises the last counter.
    EXPECT_EQ(spies.counts(), "1/4/0");
    ASSERT_TRUE(qv::ui::test::fireTimer(qv::ui::test::finishTimerOf(&row)));
    EXPECT_EQ(spies.counts(), "1/4/1");
}

TEST_F(SliderRowTest, StepsFollowModifiersAndAlwaysMoveTheShownValue)
{
    struct Case
    {
        double step;
        int decimals;
        Qt::KeyboardModifiers modifiers;
        double added;
    };
    // Shift multiplies the step by 10 and Alt by 0.1, and together they cancel out. The result is
    // never less than one unit of the last decimal: 0.001 becomes 0.01 at 2 decimals and 1 at 0
    // decimals, and Alt on a step of 1 at 0 decimals still moves by 1.
    const Case cases[] = {
        {1, 2, Qt::AltModifier, 0.1},        {1, 2, Qt::NoModifier, 1},     {1, 0, Qt::ShiftModifier, 10},
        {0.001, 2, Qt::NoModifier, 0.01},    {0.001, 0, Qt::NoModifier, 1}, {1, 0, Qt::AltModifier, 1},
        {0.5, 1, Qt::ShiftModifier | Qt::AltModifier, 0.5},
    };
    for (const Case& c : cases) {
        row.setDecimals(c.decimals);
        row.setStep(c.step);
        row.setValue(10);
        QTest::keyClick(&row, Qt::Key_Right, c.modifiers);
        EXPECT_NEAR(row.value(), 10 + c.added, 1e-9) << c.step << " at " << c.decimals << " decimals";
        QTest::keyClick(&row, Qt::Key_Left, c.modifiers);
        EXPECT_NEAR(row.value(), 10, 1e-9);
    }
}

TEST_F(SliderRowTest, TypedEntriesTakeADecimalCommaAndNothingElse)
{
    struct Case
    {
        const char* entry;
        double value;
    };
    row.setDecimals(2);
    row.setRange(-10, 10);
    row.setSuffix(QStringLiteral(" %"));
    // A single comma or point is read as the decimal mark, but "1.000,5" with both is refused.
    // "1e400" is too large for a double and is refused too, while 99 is a valid number and is
    // clamped to 10.
    const Case cases[] = {
        {"1,5", 1.5},     {"1.5", 1.5},  {"2 %", 2},     {"3%", 3},     {"-0,25", -0.25}, {"1.000,5", 7},
        {"nan", 7},       {"NaN", 7},    {"inf", 7},     {"-inf", 7},   {"abc", 7},       {"", 7},
        {"1e400", 7},     {"99", 10},    {"0.125", 0.13},
    };
    for (const Case& c : cases) {
        row.setValue(7);
        InteractionSpies spies(&row, &SliderRow::valueChanged);
        enter(QString::fromLatin1(c.entry));
        EXPECT_EQ(row.value(), c.value) << c.entry;
        // 7 is the starting value and no accepted entry leads to it, so an expected 7 means a
        // refused entry, which must leave all three counters at zero. The spies are created after
        // setValue() and see only the entry.
        EXPECT_EQ(spies.counts(), c.value == 7 ? "0/0/0" : "1/1/1") << c.entry;
    }
}

TEST_F(SliderRowTest, RangeTakesFiniteBoundsOnly)
{
    row.setValue(50);
    for (const double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        // Each bound is tried in turn with a finite partner. The second call would lower the
        // maximum to 10 if the valid bound were taken alone.
        row.setRange(0, bad);
        row.setRange(bad, 10);
    }
    EXPECT_EQ(row.minimum(), 0);
    EXPECT_EQ(row.maximum(), 100);
    row.setValue(std::nan(""));
    row.setUserValue(std::numeric_limits<double>::infinity());
    EXPECT_EQ(row.value(), 50);
    row.setDefaultValue(500);
    // The bounds may come in either order. The new maximum of 20 pulls in both the default of 500
    // and the value of 50.
    row.setRange(20, -20);
    EXPECT_EQ(row.minimum(), -20);
    EXPECT_EQ(row.defaultValue(), 20);
    EXPECT_EQ(row.value(), 20);
}

TEST_F(SliderRowTest, ZeroFromBelowReadsWithoutSign)
{
    row.setRange(-1, 1);
    row.setDecimals(2);
    // Plain formatting to two decimals would give "-0.00". The sign has to follow the rounded
    // number, and zero gets no plus sign either.
    row.setValue(-0.004);
    EXPECT_EQ(row.displayText(), QStringLiteral("0.00"));
    row.setShowPlusSign(true);
    EXPECT_EQ(row.displayText(), QStringLiteral("0.00"));
    row.setValue(0.5);
    EXPECT_EQ(row.displayText(), QStringLiteral("+0.50"));
    row.setDecimals(9);
    EXPECT_EQ(row.decimals(), 6);
}

TEST_F(SliderRowTest, TrackClickJumpsAndHandlePressWaitsForAMove)
{
    row.setValue(20);
    InteractionSpies spies(&row, &SliderRow::valueChanged);
    const double start = handleX();
    qv::ui::test::sendMouse(&row, QEvent::MouseButtonPress, {start + 30, 11}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_GT(row.value(), 20);
    // One unit covers 1.38 pixels of the track. Rounding to whole units can therefore move the
    // handle up to 0.69 pixel from the pointer, which the tolerance of 1 allows.
    EXPECT_NEAR(handleX(), start + 30, 1);
    qv::ui::test::sendMouse(&row, QEvent::MouseButtonRelease, {start + 30, 11}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(spies.counts(), "1/1/1");

    // A press a little beside the handle's centre keeps the value until the pointer moves.
    const double value = row.value();
    const double centre = handleX();
    qv::ui::test::sendMouse(&row, QEvent::MouseButtonPress, {centre + 4, 11}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(row.value(), value);
    // The press was 4 pixels beside the centre, and that offset is kept through the drag. The
    // handle moves by the pointer's 12.3 pixels, not by 16.3, so it does not jump on the first
    // move.
    qv::ui::test::sendMouse(&row, QEvent::MouseMove, {centre + 4 + 12.3, 11}, Qt::NoButton, Qt::LeftButton);
    EXPECT_NEAR(handleX(), centre + 12.3, 0.6);
    qv::ui::test::sendMouse(&row, QEvent::MouseButtonRelease, {centre + 16, 11}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(spies.counts(), "2/2/2");
}

TEST_F(SliderRowTest, ValueTextOpensTheEditorOrScrubs)
{
    row.setValue(40);
    row.setSuffix(QStringLiteral("%"));
    // A movement of 2 pixels still counts as a click and opens the editor, with the whole text
    // selected, suffix included.
    qv::ui::test::dragLeft(&row, {270, 11}, {{272, 11}});
    ASSERT_TRUE(row.editor());
    EXPECT_EQ(row.editor()->selectedText(), QStringLiteral("40%"));
    QTest::keyClick(row.editor(), Qt::Key_Escape);
    EXPECT_FALSE(row.editor());
    EXPECT_EQ(row.value(), 40);

    // Scrubbing sweeps the range over the track's width; Shift is ten times finer.
    const double span = std::max(300.0 - 48 - 99 - 15, 120.0);
    // The span is 138 pixels, so 13.8 pixels sweep a tenth of the range and take 40 to 50. The
    // same distance with Shift adds 1.
    qv::ui::test::dragLeft(&row, {270, 11}, {{270 + span / 10, 11}});
    EXPECT_FALSE(row.editor());
    EXPECT_EQ(row.value(), 50);
    qv::ui::test::dragLeft(&row, {270, 11}, {{270 + span / 10, 11}}, Qt::ShiftModifier);
    EXPECT_EQ(row.value(), 51);
}

TEST_F(SliderRowTest, DoubleClickOnLabelOrHandleResets)
{
    row.setDefaultValue(25);
    row.setValue(80);
    InteractionSpies spies(&row, &SliderRow::valueChanged);
    QSignalSpy reset(&row, &SliderRow::resetRequested);
    QTest::mouseDClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(20, 11));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(row.value(), 25);
    EXPECT_EQ(spies.counts(), "1/1/1");
    // The presses within a double click land on the handle, where a press without a move keeps the
    // value. On the open track they would make it jump first.
    QTest::mouseDClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(int(std::lround(handleX())), 11));
    // The reset request is sent even when the value is already the default, unlike the change
    // signals.
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(spies.counts(), "1/1/1") << "at the default already: nothing changes";
}

TEST(SliderRow, WheelStepsOnlyWithFocusAndElseScrollsThePanel)
{
    QScrollArea panel;
    panel.resize(320, 100);
    auto* content = new QWidget;
    content->resize(300, 600);
    auto* row = new SliderRow(QStringLiteral("Tint"), content);
    row->setGeometry(0, 10, 300, 22);
    auto* other = new QWidget(content);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(0, 40, 10, 10);
    panel.setWidget(content);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    // Another widget holds the focus, so that the row does not have it when the first wheel event
    // arrives.
    other->setFocus();
    row->setValue(10);

    const QPoint overRow = row->mapTo(&panel, QPoint(150, 11));
    // The event goes to the window and is routed by Qt from there. Only so can a wheel turn that
    // the row ignores travel on to the scroll area.
    QTest::wheelEvent(panel.windowHandle(), overRow, QPoint(0, -120));
    EXPECT_EQ(row->value(), 10);
    EXPECT_GT(panel.verticalScrollBar()->value(), 0) << "without focus the wheel scrolls the panel";

    // The panel has just scrolled, so it is set back to bring the row under the pointer again.
    panel.verticalScrollBar()->setValue(0);
    row->setFocus();
    // One step up and two down take 10 to 11, 10 and 9. Each turn must be reported as kept by the
    // row.
    for (const bool up : {true, false, false})
        EXPECT_TRUE(qv::ui::test::sendWheel(row, up));
    EXPECT_EQ(row->value(), 9);
    QTest::wheelEvent(panel.windowHandle(), row->mapTo(&panel, QPoint(150, 11)), QPoint(0, -120));
    EXPECT_EQ(row->value(), 8);
    EXPECT_EQ(panel.verticalScrollBar()->value(), 0) << "a focused row keeps the wheel";
    row->setEnabled(false);
    qv::ui::test::sendWheel(row, true);
    EXPECT_EQ(row->value(), 8);
}

TEST_F(SliderRowTest, TypingOpensTheEditorWithTheCharacter)
{
    // The typed character replaces the old text instead of being added to the shown value.
    QTest::keyClick(&row, Qt::Key_Minus);
    ASSERT_TRUE(row.editor());
    EXPECT_EQ(row.editor()->text(), QStringLiteral("-"));
    QTest::keyClicks(row.editor(), QStringLiteral("3"));
    QTest::keyClick(row.editor(), Qt::Key_Return);
    EXPECT_EQ(row.value(), 0) << "clamped into 0..100";
    // With Ctrl held the key is a shortcut and not text, so no editor opens.
    QTest::keyClick(&row, Qt::Key_4, Qt::ControlModifier);
    EXPECT_FALSE(row.editor());
    QTest::keyClick(&row, Qt::Key_4);
    ASSERT_TRUE(row.editor());
    // Qt::Key_Enter is the key on the number pad and commits just as Return does.
    QTest::keyClick(row.editor(), Qt::Key_Enter);
    EXPECT_EQ(row.value(), 4);
}

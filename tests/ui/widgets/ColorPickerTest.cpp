// The colour picker: its HSV model, hex entries, number fields, square and strip, recent colours
// and the eyedropper over the program's own windows.

#include "ControlsTestSupport.h"

#include "ui/widgets/controls/ColorModel.h"
#include "ui/widgets/controls/ColorPicker.h"
#include "ui/widgets/controls/ColorPickerParts_p.h"
#include "ui/widgets/controls/ScrubValue.h"
#include "ui/widgets/desktop/ScreenColor.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace qv::ui;
using qv::ui::test::InteractionSpies;

namespace {

// Reference colour with every HSV part away from its limits: largest channel 184, smallest 31, so
// the hue comes to about 172.9 degrees, the saturation to 153/184 = 0.83 and the brightness to
// 184/255 = 0.72.
const QColor kTeal(0x1f, 0xb8, 0xa6);

/// Types `text` into a picker field and presses Return.
void enterInField(ScrubValue* field, const QString& text)
{
    // An empty seed opens the editor without a first typed character, and the whole text is put in
    // below.
    field->openEditor(QString());
    // A fatal assertion returns from this helper alone, so a missing editor is not dereferenced
    // but the calling test still runs on.
    ASSERT_TRUE(field->editor());
    field->editor()->setText(text);
    QTest::keyClick(field->editor(), Qt::Key_Return);
}

/// Types `text` into the hex edit as a user does (so it counts as modified) and presses Return.
void enterHex(ColorPicker& picker, const QString& text)
{
    // Selecting everything first makes the typed keys replace the old text instead of adding to
    // it. QLineEdit::setText() would not do here, because it clears the modified flag.
    picker.hexEdit()->selectAll();
    QTest::keyClicks(picker.hexEdit(), text);
    QTest::keyClick(picker.hexEdit(), Qt::Key_Return);
}

/// Restores the platform's way of sampling after a test that forced one.
struct SamplingScope
{
    // Declare this before the picker in a test: locals are destroyed in reverse order, so the
    // forced mode then outlasts the picker that samples under it.
    explicit SamplingScope(ScreenSampling mode) { setScreenSamplingForTesting(mode); }
    // Running in the destructor drops the override even when a failed ASSERT leaves the test
    // early.
    ~SamplingScope() { setScreenSamplingForTesting(std::nullopt); }
};

} // namespace

TEST(ColorModel, ParsesHexEntries)
{
    struct Case
    {
        const char* text;
        // Zero can serve as the marker because no valid entry in the table stands for fully
        // transparent black.
        QRgb rgba; // 0 for no colour
    };
    // Short forms double each digit, so "#abc" reads as aabbcc. A fourth digit or pair is the
    // opacity and comes last in the text but first in a QRgb: "abcd" gives 0xddaabbcc and
    // "#1FB8A680" gives 0x801fb8a6. Five or nine digits, a second "#" and letters past f give no
    // colour.
    const Case cases[] = {
        {"1fb8a6", 0xff1fb8a6},   {"#1FB8A6", 0xff1fb8a6}, {"  #1fb8a6  ", 0xff1fb8a6}, {"#abc", 0xffaabbcc},
        {"abcd", 0xddaabbcc},     {"#1FB8A680", 0x801fb8a6}, {"#12345", 0},            {"#12g456", 0},
        {"", 0},                  {"#", 0},                {"##abc", 0},               {"#1fb8a6ff0", 0},
        {"#\u00e9bc", 0},
    };
    for (const Case& c : cases) {
        // Decoding as UTF-8 turns the accented letter into one character, so that entry has a
        // valid length of three and has to fail on the digit itself.
        const QColor color = parseHexColor(QString::fromUtf8(c.text));
        if (c.rgba == 0) {
            EXPECT_FALSE(color.isValid()) << c.text;
        } else {
            ASSERT_TRUE(color.isValid()) << c.text;
            EXPECT_EQ(color.rgba(), c.rgba) << c.text;
        }
    }
}

TEST(ColorModel, RecentColorsKeepTwelveDistinctNewestFirst)
{
    QList<QColor> recent;
    // Thirteen distinct reds go in, one more than the list holds, so red 0 is pushed out and the
    // order runs from 12 down to 1.
    for (int i = 0; i < 13; ++i)
        insertRecentColor(recent, QColor(i, 0, 0));
    ASSERT_EQ(recent.size(), 12);
    EXPECT_EQ(recent.first(), QColor(12, 0, 0));
    EXPECT_EQ(recent.last(), QColor(1, 0, 0));
    // Red 5 is already in the list: it moves to the front instead of being added again, so the
    // size stays 12 and no other colour is lost.
    insertRecentColor(recent, QColor(5, 0, 0));
    EXPECT_EQ(recent.size(), 12);
    EXPECT_EQ(recent.first(), QColor(5, 0, 0));
    EXPECT_EQ(recent.count(QColor(5, 0, 0)), 1);
    // An invalid colour is ignored, which leaves red 5 at the front.
    insertRecentColor(recent, QColor());
    EXPECT_EQ(recent.first(), QColor(5, 0, 0));
}

TEST(ColorPicker, GreyKeepsTheHueAndBlackTheSaturation)
{
    ColorPicker picker;
    picker.setColor(kTeal);
    const double hue = picker.hue();
    const double saturation = picker.saturation();
    EXPECT_NEAR(hue, 172, 1);
    // Grey has no hue of its own, so the picker keeps the one it had. The comparison is exact
    // because the value must be kept, not worked out again from the rounded channels.
    picker.setColor(QColor(128, 128, 128));
    EXPECT_EQ(picker.hue(), hue);
    EXPECT_EQ(picker.saturation(), 0);
    // Grey has set the saturation to 0, so teal goes in again to give black a saturation worth
    // keeping.
    picker.setColor(kTeal);
    picker.setColor(Qt::black);
    EXPECT_EQ(picker.hue(), hue);
    EXPECT_EQ(picker.saturation(), saturation);
    EXPECT_EQ(picker.brightness(), 0);
    EXPECT_EQ(picker.currentColor(), QColor(Qt::black));
}

TEST(ColorPicker, SetColorIsSilentAndRoundTrips)
{
    ColorPicker picker;
    InteractionSpies spies(&picker, &ColorPicker::colorChanged);
    // The set covers a plain colour, one without hue, a very dark one and one with a channel at 0,
    // where rounding between RGB and HSV would show first.
    for (const QColor& color : {kTeal, QColor(Qt::white), QColor(1, 2, 3), QColor(254, 0, 128)}) {
        picker.setColor(color);
        EXPECT_EQ(picker.currentColor(), color) << color.name().toStdString();
        // QColor::name() gives lower-case digits with a "#", while the field shows them in
        // capitals.
        EXPECT_EQ(picker.hexEdit()->text(), color.name().toUpper());
        EXPECT_EQ(picker.field(ColorPicker::Red)->value(), color.red());
    }
    // The counts read started/changes/finished. Setting a colour from code must leave all three at
    // zero, or an owner that passes its own value back would see it as an edit.
    EXPECT_EQ(spies.counts(), "0/0/0");
}

TEST(ColorPicker, HexEntriesApplyOrRestoreTheText)
{
    ColorPicker picker;
    picker.setColor(Qt::white);
    InteractionSpies spies(&picker, &ColorPicker::colorChanged);
    for (const char* entry : {"1fb8a6", "#1FB8A6", "  #1fb8a6  "}) {
        // Going back to white makes each entry a real change, and since setColor() emits nothing
        // the counts below come from the typed entries alone.
        picker.setColor(Qt::white);
        enterHex(picker, QString::fromLatin1(entry));
        EXPECT_EQ(picker.currentColor(), kTeal) << entry;
        // Whatever form was typed, the field is rewritten as "#" and six capital digits.
        EXPECT_EQ(picker.hexEdit()->text(), QStringLiteral("#1FB8A6"));
    }
    EXPECT_EQ(spies.counts(), "3/3/3");
    enterHex(picker, QStringLiteral("#abc"));
    EXPECT_EQ(picker.currentColor(), QColor(0xaa, 0xbb, 0xcc));
    // The entries fail on length, on a digit and on being a name: "red" is a colour to QColor but
    // not a hex entry. Each time the text returns to the last good colour.
    for (const char* bad : {"#12345", "#12g456", "red"}) {
        enterHex(picker, QString::fromLatin1(bad));
        EXPECT_EQ(picker.currentColor(), QColor(0xaa, 0xbb, 0xcc)) << bad;
        EXPECT_EQ(picker.hexEdit()->text(), QStringLiteral("#AABBCC")) << bad;
    }
    // The last pair, 80, is a valid opacity for the parser, but the picker drops it and the result
    // equals the opaque teal.
    enterHex(picker, QStringLiteral("#1FB8A680"));
    EXPECT_EQ(picker.currentColor(), kTeal) << "the picker's colours are opaque";
}

TEST(ColorPicker, NumberFieldsWrapOrClamp)
{
    ColorPicker picker;
    picker.setColor(kTeal);
    InteractionSpies spies(&picker, &ColorPicker::colorChanged);
    // Hue is a circle, so 400 wraps to 400 - 360 = 40 instead of stopping at the top.
    enterInField(picker.field(ColorPicker::Hue), QStringLiteral("400"));
    EXPECT_EQ(picker.field(ColorPicker::Hue)->displayText(), QStringLiteral("40\u00B0"));
    EXPECT_NEAR(picker.hue(), 40, 1e-9);
    // A channel has ends, so 300 is held at 255.
    enterInField(picker.field(ColorPicker::Red), QStringLiteral("300"));
    EXPECT_EQ(picker.field(ColorPicker::Red)->displayText(), QStringLiteral("255"));
    EXPECT_EQ(picker.currentColor().red(), 255);
    // The field counts in percent while saturation() runs from 0 to 1, so 50 becomes 0.5.
    enterInField(picker.field(ColorPicker::Saturation), QStringLiteral("50"));
    EXPECT_NEAR(picker.saturation(), 0.5, 1e-9);
    // Each of the three entries is an interaction of its own, started, changed once and finished.
    EXPECT_EQ(spies.counts(), "3/3/3");
}

TEST(ColorPicker, HueStripStepsAndClampsAtTheEnd)
{
    ColorPicker picker;
    picker.setColor(kTeal);
    picker.setHsv(355, 1, 1, 1);
    picker.finishInteraction();
    QTest::keyClick(picker.hueStrip(), Qt::Key_Right);
    EXPECT_NEAR(picker.hue(), 356, 1e-9);
    picker.setHsv(355, 1, 1, 1);
    // Shift makes the step ten degrees: 355 + 10 would be 365, and the strip stops at 360 instead
    // of wrapping to 5.
    QTest::keyClick(picker.hueStrip(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(picker.hue(), 360);
    // The model holds 360 while the field shows 0 degrees; both are the same red.
    EXPECT_EQ(picker.field(ColorPicker::Hue)->displayText(), QStringLiteral("0\u00B0"));
    EXPECT_EQ(picker.currentColor(), QColor(255, 0, 0));
    // Stepping back gives 360 - 10 = 350, which works because the stored hue is still 360 and was
    // not folded to 0.
    QTest::keyClick(picker.hueStrip(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(picker.hue(), 350);
}

TEST(ColorPicker, SquareDragClampsAndIsOneInteraction)
{
    ColorPicker picker;
    picker.setColor(kTeal);
    // The drag points below are computed from the square's width and height, so the picker gets
    // its preferred size first.
    picker.resize(picker.sizeHint());
    InteractionSpies spies(&picker, &ColorPicker::colorChanged);
    QWidget* square = picker.square();
    // Thirty pixels past the bottom right corner, where saturation must hold at 1 and brightness
    // at 0.
    const QPointF beyond(square->width() + 30, square->height() + 30);
    qv::ui::test::dragLeft(square, {0, 0}, {{square->width() / 2.0, square->height() / 2.0}, beyond});
    EXPECT_EQ(picker.saturation(), 1);
    EXPECT_EQ(picker.brightness(), 0);
    EXPECT_EQ(spies.started.count(), 1);
    EXPECT_EQ(spies.finished.count(), 1);
    // The press and the two moves make three changes; the release at the same last point adds
    // none.
    EXPECT_EQ(spies.changes.count(), 3);

    // Keys: one hundredth a step, a tenth with Shift; one interaction until the pause.
    QTest::keyClick(square, Qt::Key_Up, Qt::ShiftModifier);
    // From saturation 1 and brightness 0, Shift+Up adds 0.1 to the brightness and Left takes 0.01
    // off the saturation.
    QTest::keyClick(square, Qt::Key_Left);
    EXPECT_NEAR(picker.brightness(), 0.1, 1e-9);
    EXPECT_NEAR(picker.saturation(), 0.99, 1e-9);
    // The keys opened a second interaction and added two changes to the three of the drag, but it
    // is not finished yet.
    EXPECT_EQ(spies.counts(), "2/5/1");
    // Firing the idle timer by hand ends the run of keys without waiting for the real pause.
    ASSERT_TRUE(qv::ui::test::fireTimer(qv::ui::test::finishTimerOf(&picker)));
    EXPECT_EQ(spies.counts(), "2/5/2");
}

TEST(ColorPicker, PreviewRightHalfGoesBackAndRecentChipsChoose)
{
    ColorPicker picker;
    picker.setRecentColors({QColor(Qt::red), QColor(Qt::blue)});
    picker.setColor(kTeal);
    picker.setBeforeColor(QColor(Qt::yellow));
    InteractionSpies spies(&picker, &ColorPicker::colorChanged);
    QWidget* preview = picker.preview();
    // A quarter of the width lies in the left half, which shows the current colour, so the click
    // changes nothing and counts for nothing.
    QTest::mouseClick(preview, Qt::LeftButton, Qt::NoModifier, QPoint(preview->width() / 4, 5));
    EXPECT_EQ(picker.currentColor(), kTeal) << "the left half is the new colour";
    QTest::mouseClick(preview, Qt::LeftButton, Qt::NoModifier, QPoint(preview->width() - 5, 5));
    EXPECT_EQ(picker.currentColor(), QColor(Qt::yellow));

    ColorPicker::RecentRow* recent = picker.recentRow();
    const QRect second = ColorPicker::RecentRow::chipRect(1);
    // Two pixels left of the second chip is outside its rectangle but still belongs to it.
    QTest::mouseClick(recent, Qt::LeftButton, Qt::NoModifier, QPoint(second.left() - 2, second.center().y()));
    EXPECT_EQ(picker.currentColor(), QColor(Qt::blue)) << "the gap before a chip still chooses it";
    // The click left the focus on chip 1; Left moves it to chip 0 and Space then chooses red.
    QTest::keyClick(recent, Qt::Key_Left);
    QTest::keyClick(recent, Qt::Key_Space);
    EXPECT_EQ(picker.currentColor(), QColor(Qt::red));
    QTest::keyClick(recent, Qt::Key_Right);
    // The second Right has no chip to go to, so the focus stays at 1; wrapping would have brought
    // it back to 0.
    QTest::keyClick(recent, Qt::Key_Right);
    EXPECT_EQ(recent->focusIndex(), 1);
    // Yellow, blue and red are the three interactions. Moving the focus with the arrows is not
    // one.
    EXPECT_EQ(spies.counts(), "3/3/3");
    // The focus was on index 1, which a list of one chip no longer has.
    picker.setRecentColors({QColor(Qt::green)});
    EXPECT_EQ(recent->focusIndex(), 0) << "kept inside the new list";
    EXPECT_GE(recent->sizeHint().width(), ColorPicker::RecentRow::chipRect(11).right()) << "room for all twelve chips";
}

TEST(ColorPicker, FieldsFormOneTabRow)
{
    QWidget window;
    // The window owns the picker and deletes it at the end of the test.
    auto* picker = new ColorPicker(&window);
    window.resize(picker->sizeHint());
    // isVisible() is false for every child of a hidden window, so the check on the opacity field
    // means something only once this is shown.
    window.show();
    ScrubValue* blue = picker->field(ColorPicker::Blue);
    blue->openEditor(QString());
    QTest::keyClick(blue->editor(), Qt::Key_Tab);
    EXPECT_TRUE(picker->field(ColorPicker::Hue)->editor()) << "from the end of the first row to the second";
    QTest::keyClick(picker->field(ColorPicker::Hue)->editor(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(blue->editor());
    EXPECT_FALSE(picker->field(ColorPicker::Alpha)->isVisible()) << "opacity is never edited";
}

TEST(ColorPicker, EyedropperSamplesTheProgramsOwnWindows)
{
    const SamplingScope scope(ScreenSampling::OwnWindows);
    qv::ui::test::Swatch swatch(kTeal);
    swatch.setGeometry(400, 300, 120, 80);
    swatch.show();
    // The eyedropper reads the pixels of real windows, so both have to be on screen before
    // sampling starts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&swatch));

    ColorPicker picker;
    picker.move(0, 0);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    InteractionSpies spies(&picker, &ColorPicker::colorChanged);
    QSignalSpy sampling(&picker, &ColorPicker::samplingChanged);
    picker.eyedropperButton()->click();
    ASSERT_TRUE(picker.isSampling());
    // Both grabs are needed: the mouse to get presses over other windows, the keyboard to hear
    // Escape.
    EXPECT_EQ(QWidget::mouseGrabber(), &picker);
    EXPECT_EQ(QWidget::keyboardGrabber(), &picker);
    EXPECT_TRUE(picker.eyedropperButton()->isChecked());

    // With the grab, events arrive at the picker in its own coordinates even over the swatch, so
    // the global centre of the swatch, 400 + 60 and 300 + 40, is mapped back.
    const QPointF over = picker.mapFromGlobal(QPointF(460, 340));
    qv::ui::test::sendMouse(&picker, QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(spies.changes.count(), 0) << "hovering only previews";
    qv::ui::test::sendMouse(&picker, QEvent::MouseButtonPress, over, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(picker.isSampling());
    EXPECT_EQ(picker.currentColor(), kTeal);
    // The press applies the colour as one whole interaction, with no release needed.
    EXPECT_EQ(spies.counts(), "1/1/1");
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_FALSE(picker.eyedropperButton()->isChecked());
    // One signal for the start and one for the end, in that order.
    ASSERT_EQ(sampling.count(), 2);
    EXPECT_TRUE(sampling.at(0).at(0).toBool());
    EXPECT_FALSE(sampling.at(1).at(0).toBool());

    // Outside every window there is nothing to read: the colour stays.
    picker.eyedropperButton()->click();
    qv::ui::test::sendMouse(&picker, QEvent::MouseButtonPress, picker.mapFromGlobal(QPointF(790, 590)), Qt::LeftButton,
                            Qt::LeftButton);
    EXPECT_FALSE(picker.isSampling());
    EXPECT_EQ(picker.currentColor(), kTeal);
    EXPECT_EQ(spies.counts(), "1/1/1");
}

TEST(ColorPicker, SamplingEndsOnEscapeOtherButtonsOrTheButton)
{
    const SamplingScope scope(ScreenSampling::OwnWindows);
    ColorPicker picker;
    picker.setColor(kTeal);
    picker.show();
    InteractionSpies spies(&picker, &ColorPicker::colorChanged);
    picker.eyedropperButton()->click();
    // An ordinary key neither ends sampling nor reaches another control.
    QTest::keyClick(&picker, Qt::Key_A);
    EXPECT_TRUE(picker.isSampling()) << "keys are swallowed while sampling";
    QTest::keyClick(&picker, Qt::Key_Escape);
    EXPECT_FALSE(picker.isSampling());

    picker.eyedropperButton()->click();
    // A button other than the left cancels, so the colour under the pointer is not taken.
    qv::ui::test::sendMouse(&picker, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(picker.isSampling());

    picker.eyedropperButton()->click();
    // The second click on the button ends what the first began.
    picker.eyedropperButton()->click();
    EXPECT_FALSE(picker.isSampling());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // None of the three ways out touched the colour, so no interaction was reported.
    EXPECT_EQ(spies.counts(), "0/0/0");
}

TEST(ColorPicker, DestroyedWhileSamplingReleasesTheGrabs)
{
    const SamplingScope scope(ScreenSampling::OwnWindows);
    // Created on the heap so that it can be deleted in the middle of sampling.
    auto* picker = new ColorPicker;
    picker->show();
    picker->eyedropperButton()->click();
    // Without this check the test could pass with no grab ever taken.
    ASSERT_EQ(QWidget::mouseGrabber(), picker);
    delete picker;
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

// The number and colour controls on a real X server: every control in both looks against the
// committed pictures, and the eyedropper reading a window of a known colour off the screen.

#include "ControlsTestSupport.h"
#include "Screenshot.h"
#include "UiTestSupport.h"

#include "ui/widgets/controls/AngleDial.h"
#include "ui/widgets/controls/ColorButton.h"
#include "ui/widgets/controls/ColorChip.h"
#include "ui/widgets/controls/ColorPicker.h"
#include "ui/widgets/controls/ColorPickerParts_p.h"
#include "ui/widgets/controls/ScrubValue.h"
#include "ui/widgets/controls/ScrubVector.h"
#include "ui/widgets/controls/SliderRow.h"
#include "ui/widgets/desktop/ScreenColor.h"
#include "ui/widgets/theme/Theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qv::ui;
using namespace qv::ui::test;

namespace {

// Shared by the gallery and the eyedropper test. The hex text expected there spells out the same
// three bytes, and the gallery pictures contain the colour, so a change here reaches all of them.
const QColor kGalleryTeal(0x1f, 0xb8, 0xa6);

/// A panel-coloured window, as the controls sit in panels and dialogs.
class PanelWindow : public QWidget
{
protected:
    // The colour is looked up at each paint, so the window follows the look in force at that
    // moment.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::color(ColorRole::Panel)); }
};

/// A swatch of no colour, as panels draw one for an unset colour.
class NoColorChip : public QWidget
{
public:
    NoColorChip() { setFixedSize(36, 18); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A default-constructed QColor is invalid, which is how "no colour" is told apart from
        // black or from a transparent colour.
        paintColorChip(&painter, rect(), QColor(), isEnabled());
    }
};

// The label is returned without a parent; the layout it is added to gives it one. The property is
// set before the label is first shown, so style rules that select on it apply from the first
// polish.
QLabel* dimLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setProperty("dim", true);
    return label;
}

/// Every control of the library in its usual states, laid out as a panel would.
class Gallery : public PanelWindow
{
public:
    // The left grid column is filled downwards and the picker takes the right one. Sliders, chips
    // and dials are placed at rowCount(), so inserting a row above moves them along without
    // renumbering.
    Gallery()
    {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(12, 12, 12, 12);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(10);
        // Takes the focus, so that no control shows a focus frame.
        auto* focusSink = new QWidget(this);
        focusSink->setFocusPolicy(Qt::StrongFocus);
        focusSink->setFixedSize(1, 1);
        grid->addWidget(focusSink, 0, 0);

        auto* values = new QHBoxLayout;
        auto* size = new ScrubValue;
        size->setSuffix(QStringLiteral(" pt"));
        size->setValue(12.5);
        auto* signedValue = new ScrubValue;
        signedValue->setShowPlusSign(true);
        signedValue->setDecimals(2);
        signedValue->setValue(3.25);
        auto* disabled = new ScrubValue;
        disabled->setValue(40);
        disabled->setSuffix(QStringLiteral("%"));
        disabled->setEnabled(false);
        values->addWidget(dimLabel(QStringLiteral("Size")));
        values->addWidget(size);
        values->addSpacing(12);
        values->addWidget(signedValue);
        values->addSpacing(12);
        values->addWidget(disabled);
        values->addStretch(1);
        grid->addLayout(values, 1, 0);

        auto* chained = new ScrubVector(2);
        chained->fields().at(0)->setValue(210);
        chained->fields().at(1)->setValue(297);
        // The first vector has its chain closed, the second leaves the button as it was created,
        // so the two can be compared in the picture.
        chained->chainButton()->show();
        chained->chainButton()->setChecked(true);
        auto* loose = new ScrubVector(3);
        loose->setDecimals(0);
        loose->fields().at(0)->setValue(10);
        loose->fields().at(1)->setValue(-20);
        loose->fields().at(2)->setValue(30);
        loose->chainButton()->show();
        grid->addWidget(chained, 2, 0);
        grid->addWidget(loose, 3, 0);

        auto* tint = new SliderRow(QStringLiteral("Tint"));
        tint->setSuffix(QStringLiteral("%"));
        tint->setValue(60);
        auto* cyan = new SliderRow(QStringLiteral("Cyan"));
        cyan->setGradientStops(twoColorStops(Qt::white, QColor(0, 174, 239)));
        cyan->setValue(35);
        auto* offset = new SliderRow(QStringLiteral("Offset"));
        // The range goes in before the value, so that -12.5 is measured against -50 to 50 and not
        // against the range the row starts with.
        offset->setRange(-50, 50);
        offset->setShowPlusSign(true);
        offset->setDecimals(1);
        offset->setValue(-12.5);
        auto* off = new SliderRow(QStringLiteral("Disabled"));
        off->setValue(80);
        off->setEnabled(false);
        for (SliderRow* row : {tint, cyan, offset, off}) {
            row->setMinimumWidth(300);
            // rowCount() is one past the last used row. Rows 0 to 3 are taken, so the four sliders
            // land in rows 4 to 7.
            grid->addWidget(row, grid->rowCount(), 0);
        }

        auto* chips = new QHBoxLayout;
        chips->setSpacing(8);
        auto* translucent = new ColorButton(QColor(214, 69, 69, 128));
        auto* disabledButton = new ColorButton(kGalleryTeal);
        disabledButton->setEnabled(false);
        // The list type is spelled out because the pointers are of different classes and a plain
        // braced list could not deduce a common one.
        for (QWidget* chip : std::initializer_list<QWidget*>{new ColorButton(kGalleryTeal), translucent, new NoColorChip,
                                                             disabledButton})
            chips->addWidget(chip);
        chips->addStretch(1);
        grid->addLayout(chips, grid->rowCount(), 0);

        auto* dials = new QHBoxLayout;
        auto* turns = new AngleDial;
        // 370 degrees is one full turn and 10 degrees, so this dial has a revolution to show. The
        // other dial hides revolutions and takes a negative angle instead.
        turns->setDegrees(370);
        auto* direction = new AngleDial;
        direction->setShowRevolutions(false);
        direction->setDegrees(-45);
        dials->addWidget(turns);
        dials->addSpacing(16);
        dials->addWidget(direction);
        dials->addStretch(1);
        grid->addLayout(dials, grid->rowCount(), 0);
        // An empty stretching row under the dials takes the spare height and keeps the controls
        // packed at the top.
        grid->setRowStretch(grid->rowCount(), 1);

        auto* picker = new ColorPicker;
        // A fixed list keeps colours used elsewhere out of the picture.
        picker->setRecentColors({kGalleryTeal, QColor(214, 69, 69), QColor(255, 199, 44), QColor(40, 40, 40), Qt::white});
        picker->setColor(kGalleryTeal);
        picker->setBeforeColor(QColor(255, 199, 44));
        // The picker spans every row present so far, the stretching one included, so its height
        // does not push the left rows apart. It must be added after them, since the span is read
        // from rowCount() here.
        grid->addWidget(picker, 0, 1, grid->rowCount(), 1, Qt::AlignTop);

        focusSink->setFocus();
        resize(600, 330);
    }
};

/// Shows `window` where it stands and waits until the X server shows what it painted.
bool showInPlace(QWidget* window)
{
    if (!showAndSettle(window))
        return false;
    // repaint() paints at once, where update() would only queue it. sync() then waits for the X
    // server to catch up, so a grab made next sees the new content.
    window->repaint();
    QGuiApplication::sync();
    return true;
}

} // namespace

TEST(ScreenshotControls, EveryControlInBothLooks)
{
    QV_SCREENSHOT_TEST_ONLY();
    for (const bool light : {false, true}) {
        // The look is set before the gallery is built and, being declared first, is undone after
        // the gallery is destroyed.
        const LookScope look(light);
        Gallery gallery;
        ASSERT_TRUE(showForScreenshot(&gallery));
        const QImage picture = grabWindow(&gallery);
        EXPECT_TRUE(matchesPicture(picture, light ? QStringLiteral("controls-light") : QStringLiteral("controls-dark")));
        // A probe of the panel behind the controls ties the picture to its look.
        EXPECT_TRUE(pixelIs(picture, {3, picture.height() - 3}, Theme::color(ColorRole::Panel)));
    }
}

TEST(ScreenshotControls, EyedropperReadsAWindowOfAKnownColour)
{
    QV_SCREENSHOT_TEST_ONLY();
    ASSERT_EQ(screenSampling(), ScreenSampling::Desktop);
    Swatch swatch(kGalleryTeal);
    swatch.resize(200, 200);
    ASSERT_TRUE(showForScreenshot(&swatch));
    const QPoint inside = swatch.mapToGlobal(QPoint(100, 100));
    EXPECT_EQ(grabDesktopPixel(inside), kGalleryTeal);

    ColorPicker picker;
    // White differs from the swatch, so both "nothing changed yet" and "the sample was taken" can
    // be told from the current colour.
    picker.setColor(Qt::white);
    picker.move(900, 300);
    ASSERT_TRUE(showInPlace(&picker));
    InteractionSpies spies(&picker, &ColorPicker::colorChanged);
    picker.eyedropperButton()->click();
    ASSERT_TRUE(picker.isSampling());
    // While sampling, the picker holds the mouse grab. That is how it gets events for positions
    // outside its own window, such as those sent below.
    EXPECT_EQ(QWidget::mouseGrabber(), &picker);

    // Hovering shows the sample in the preview's left half; the press takes it.
    sendMouse(&picker, QEvent::MouseMove, picker.mapFromGlobal(QPointF(inside)), Qt::NoButton, Qt::NoButton);
    // The picker is already visible; this second call repaints it and syncs, so that the grab
    // holds the hovered sample.
    ASSERT_TRUE(showInPlace(&picker));
    const QImage previewPicture = grabWindow(&picker);
    const QPoint previewLeft = picker.preview()->mapTo(&picker, QPoint(8, 11));
    EXPECT_TRUE(pixelIs(previewPicture, previewLeft, kGalleryTeal));
    EXPECT_EQ(picker.currentColor(), QColor(Qt::white)) << "hovering changes nothing yet";

    sendMouse(&picker, QEvent::MouseButtonPress, picker.mapFromGlobal(QPointF(inside)), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(picker.isSampling());
    EXPECT_EQ(picker.currentColor(), kGalleryTeal);
    EXPECT_EQ(picker.hexEdit()->text(), QStringLiteral("#1FB8A6"));
    // The whole pick is one interaction with a single change; the hover before the press added
    // none.
    EXPECT_EQ(spies.counts(), "1/1/1");
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST(ScreenshotControls, EyedropperInTheButtonsPopupKeepsThePopupsGrab)
{
    QV_SCREENSHOT_TEST_ONLY();
    // The recent colours are shared between pickers and outlive them. Starting empty means the
    // entry checked at the end can only come from this test.
    ColorPicker::sharedRecentColors().clear();
    Swatch swatch(QColor(214, 69, 69));
    swatch.setGeometry(900, 300, 200, 200);
    ASSERT_TRUE(showInPlace(&swatch));

    PanelWindow host;
    auto* button = new ColorButton(Qt::white, &host);
    button->setGeometry(10, 10, 36, 18);
    host.resize(80, 40);
    ASSERT_TRUE(showForScreenshot(&host));
    InteractionSpies spies(button, &ColorButton::colorChanged);
    QTest::mouseClick(button, Qt::LeftButton);
    ColorPicker* picker = button->picker();
    ASSERT_TRUE(picker);
    // The popup has to be on screen before the eyedropper starts, since sampling takes the mouse
    // while the popup is open.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button->popup()));
    picker->eyedropperButton()->click();
    ASSERT_TRUE(picker->isSampling());
    // The swatch stands at 900, 300, so its point 50, 50 is 950, 350 on the screen, outside the
    // popup. A press there would normally dismiss a popup; here it must only take the colour.
    sendMouse(picker, QEvent::MouseButtonPress, picker->mapFromGlobal(QPointF(swatch.mapToGlobal(QPoint(50, 50)))),
              Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(picker->isSampling());
    ASSERT_TRUE(button->popup()) << "picking ends the sampling, not the visit";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Return ends the visit. The counts below cover all of it, from opening to closing, and still
    // show one change.
    QTest::keyClick(picker->square(), Qt::Key_Return);
    EXPECT_FALSE(button->popup());
    EXPECT_EQ(button->color(), QColor(214, 69, 69));
    EXPECT_EQ(spies.counts(), "1/1/1");
    // value(0) gives an invalid colour for an empty list, so a missing entry fails the comparison
    // instead of aborting the test.
    EXPECT_EQ(ColorPicker::sharedRecentColors().value(0), QColor(214, 69, 69));
}

// The colour button: its pop-up visit as one interaction, Escape, the recent colours, placement,
// and the colour chips it and the panels draw.

#include "ControlsTestSupport.h"

#include "ui/widgets/controls/ColorButton.h"
#include "ui/widgets/controls/ColorChip.h"
#include "ui/widgets/controls/ColorPicker.h"
#include "ui/widgets/controls/ColorPickerParts_p.h"
#include "ui/widgets/theme/Theme.h"

#include <QPainter>
#include <QWindow>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace qv::ui;
using qv::ui::test::InteractionSpies;

namespace {

/// A shown window holding one colour button, the shared recent colours emptied.
class ColorButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list is shared by all pickers and outlives a test, so colours from an earlier test
        // would upset the counts below.
        ColorPicker::sharedRecentColors().clear();
        host.setGeometry(100, 100, 80, 40);
        // The host is its parent and deletes it, so the plain pointer needs no clean-up.
        button = new ColorButton(QColor(Qt::white), &host);
        button->setGeometry(10, 10, 36, 18);
        host.show();
        // The tests read screen positions and grab the mouse and keyboard, which needs a window
        // that is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    /// Opens the pop-up and returns its picker.
    ColorPicker* open()
    {
        QTest::mouseClick(button, Qt::LeftButton);
        // Asked for after the click, as the picker belongs to the visit that the click opens.
        return button->picker();
    }

    /// A key to the pop-up, as the focused part of the picker gets it.
    void keyToPopup(Qt::Key key)
    {
        // Stops before the next line would use the picker of a pop-up that is already closed.
        ASSERT_TRUE(button->picker());
        QTest::keyClick(button->picker()->square(), key);
    }

    QWidget host;
    ColorButton* button = nullptr;
};

/// Where a pop-up was put: its outer top-left corner (some platforms draw a frame around it).
QPoint placed(const QWidget* popup)
{
    // The native window exists once the pop-up has been shown, so this is to be called while it is
    // open.
    return popup->windowHandle()->framePosition();
}

/// A 20 by 20 chip of `color` painted on the panel colour, as a picture.
QImage chipPicture(const QColor& color, bool enabled)
{
    QImage picture(20, 20, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and translucent or disabled chips let the ground show
    // through, so it is filled first.
    picture.fill(Theme::color(ColorRole::Panel));
    QPainter painter(&picture);
    paintColorChip(&painter, QRectF(0, 0, 20, 20), color, enabled);
    return picture;
}

} // namespace

TEST_F(ColorButtonTest, DisabledButtonOpensNothing)
{
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->popup());
}

TEST_F(ColorButtonTest, VisitIsOneInteractionAndReturnKeepsTheColour)
{
    InteractionSpies spies(button, &ColorButton::colorChanged);
    ColorPicker* picker = open();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->currentColor(), QColor(Qt::white));
    EXPECT_EQ(picker->beforeColor(), QColor(Qt::white));
    for (const QColor& color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
        picker->applyUserColor(color);
    keyToPopup(Qt::Key_Return);
    EXPECT_FALSE(button->popup());
    // Three colours within one visit give three changes but a single start and a single finish.
    EXPECT_EQ(spies.counts(), "1/3/1");
    EXPECT_EQ(button->color(), QColor(Qt::blue));
    ASSERT_FALSE(ColorPicker::sharedRecentColors().isEmpty());
    EXPECT_EQ(ColorPicker::sharedRecentColors().first(), QColor(Qt::blue));
}

TEST_F(ColorButtonTest, EscapeBringsBackTheColourAtOpening)
{
    InteractionSpies spies(button, &ColorButton::colorChanged);
    ColorPicker* picker = open();
    for (const QColor& color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
        picker->applyUserColor(color);
    keyToPopup(Qt::Key_Escape);
    EXPECT_FALSE(button->popup());
    // The fourth change is the return to white: listeners that followed the preview have to be
    // told of it.
    EXPECT_EQ(spies.counts(), "1/4/1");
    EXPECT_EQ(spies.changes.last().at(0).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(button->color(), QColor(Qt::white));
    // value(0) gives an invalid colour for an empty list where first() would be undefined. The
    // entry is the restored white, not the blue tried last.
    EXPECT_EQ(ColorPicker::sharedRecentColors().value(0), QColor(Qt::white));
}

TEST_F(ColorButtonTest, VisitWithoutAChangeEmitsNothing)
{
    InteractionSpies spies(button, &ColorButton::colorChanged);
    open();
    keyToPopup(Qt::Key_Escape);
    open();
    // The second visit closes through the method and not by key, so both ways are shown to stay
    // silent when no colour was picked.
    button->closePopup(true);
    EXPECT_EQ(spies.counts(), "0/0/0");
    EXPECT_TRUE(ColorPicker::sharedRecentColors().isEmpty());
}

TEST_F(ColorButtonTest, ThirteenVisitsKeepTwelveRecentColours)
{
    // The visits use red values from 0 to 120 in steps of 10. The newest comes first, so the
    // thirteenth pushes out the 0 and leaves 10 at the end.
    for (int i = 0; i < 13; ++i) {
        open()->applyUserColor(QColor(10 * i, 0, 0));
        button->closePopup(true);
    }
    // A reference to the shared list, so the checks after the next visit see its new content
    // without fetching it again.
    const QList<QColor>& recent = ColorPicker::sharedRecentColors();
    ASSERT_EQ(recent.size(), 12);
    EXPECT_EQ(recent.first(), QColor(120, 0, 0));
    EXPECT_EQ(recent.last(), QColor(10, 0, 0));
    ColorPicker* picker = open();
    EXPECT_EQ(picker->recentColors(), recent) << "a new pop-up shows the recent colours";
    // 50 is already in the list, so it moves to the front and the length stays at twelve.
    picker->applyUserColor(QColor(50, 0, 0));
    keyToPopup(Qt::Key_Return);
    EXPECT_EQ(recent.size(), 12);
    EXPECT_EQ(recent.first(), QColor(50, 0, 0));
    EXPECT_EQ(recent.count(QColor(50, 0, 0)), 1) << "a colour met again moves to the front";
}

TEST_F(ColorButtonTest, EscapeWhileSamplingEndsOnlyTheSampling)
{
    ColorPicker* picker = open();
    picker->applyUserColor(QColor(Qt::red));
    picker->eyedropperButton()->click();
    ASSERT_TRUE(picker->isSampling());
    // The picker holds the keyboard while sampling, so the key below goes to the grabber and not,
    // as in keyToPopup(), to the square.
    ASSERT_EQ(QWidget::keyboardGrabber(), picker);
    QTest::keyClick(QWidget::keyboardGrabber(), Qt::Key_Escape);
    EXPECT_FALSE(picker->isSampling());
    ASSERT_TRUE(button->popup()) << "the first Escape ends the sampling alone";
    EXPECT_TRUE(button->popup()->isVisible());
    keyToPopup(Qt::Key_Escape);
    EXPECT_FALSE(button->popup());
    // The second Escape ends the visit and takes back the red chosen before the sampling began.
    EXPECT_EQ(button->color(), QColor(Qt::white));
}

TEST_F(ColorButtonTest, ClosingWhileSamplingReleasesTheGrabs)
{
    ColorPicker* picker = open();
    picker->eyedropperButton()->click();
    ASSERT_EQ(QWidget::mouseGrabber(), picker);
    button->closePopup(true);
    // A grab that outlived the pop-up would keep mouse and keys from the other widgets of the
    // program.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST_F(ColorButtonTest, SetColorIsSilentAndReachesAnOpenPicker)
{
    InteractionSpies spies(button, &ColorButton::colorChanged);
    // An invalid colour is ignored and the white from SetUp() stays.
    button->setColor(QColor());
    EXPECT_EQ(button->color(), QColor(Qt::white));
    ColorPicker* picker = open();
    button->setColor(QColor(Qt::cyan));
    EXPECT_EQ(picker->currentColor(), QColor(Qt::cyan));
    button->closePopup(true);
    EXPECT_EQ(spies.counts(), "0/0/0");
    EXPECT_EQ(ColorButton().color(), QColor(Qt::white));
    EXPECT_EQ(button->sizeHint(), QSize(36, 18));
}

TEST_F(ColorButtonTest, PopupOpensBelowOrAboveAndStaysOnTheScreen)
{
    const QRect area = button->screen()->availableGeometry();
    ColorPicker* picker = open();
    QWidget* popup = button->popup();
    ASSERT_TRUE(popup && picker);
    EXPECT_EQ(placed(popup), button->mapToGlobal(QPoint(0, button->height() + 2)));
    // Noted while the pop-up is open, as the position expected above the button is worked out
    // before the next one is measured.
    const QSize size = popup->size();
    button->closePopup(true);

    // Near the bottom right corner: above the button, shifted left.
    host.move(area.right() - 40, area.bottom() - 30);
    open();
    popup = button->popup();
    EXPECT_EQ(placed(popup).y(), button->mapToGlobal(QPoint(0, 0)).y() - size.height() - 2);
    // The button starts 30 pixels left of the area's right edge, too near for the pop-up to begin
    // there. QRect::right() is left + width - 1, so the pop-up's last column falls one pixel
    // inside the area.
    EXPECT_EQ(placed(popup).x(), area.right() - size.width());
    button->closePopup(true);

    // Beyond the left edge: at the edge.
    host.move(area.left() - 30, area.top() + 10);
    open();
    // The button lies at 20 pixels left of the area (-30 for the window, +10 within it), so
    // following it would cut off the pop-up.
    EXPECT_EQ(placed(button->popup()).x(), area.left());
    button->closePopup(true);
}

TEST(ColorChip, ShowsTranslucencyNoColourAndTheDisabledVeil)
{
    const QColor border = Theme::color(ColorRole::BorderLight);
    const QImage opaque = chipPicture(QColor(200, 40, 40), true);
    EXPECT_EQ(opaque.pixelColor(0, 0), border);
    EXPECT_EQ(opaque.pixelColor(19, 19), border);
    EXPECT_EQ(opaque.pixelColor(10, 10), QColor(200, 40, 40));

    // Alpha 128 over the checkerboard: two neighbouring cells differ.
    const QImage translucent = chipPicture(QColor(200, 40, 40, 128), true);
    // The two points are 4 pixels apart in the same row, one in each of two adjoining cells.
    EXPECT_NE(translucent.pixelColor(2, 2), translucent.pixelColor(6, 2));
    EXPECT_NE(translucent.pixelColor(2, 2), QColor(200, 40, 40));

    // No colour: the input background with a red slash from bottom left to top right.
    const QImage none = chipPicture(QColor(), true);
    EXPECT_EQ(none.pixelColor(4, 4), Theme::color(ColorRole::Input));
    const QColor slash = none.pixelColor(10, 10);
    // Compares the channels and not an exact colour: the slash passes through the middle, and red
    // has to stand out clearly there.
    EXPECT_GT(slash.red(), slash.green() + 60) << slash.name().toStdString();

    const QImage disabled = chipPicture(QColor(200, 40, 40), false);
    EXPECT_NE(disabled.pixelColor(10, 10), QColor(200, 40, 40));
}

TEST(ColorChip, CheckerboardCellsAreDeviceIndependent)
{
    QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
    // 16 device pixels at a ratio of 2 make 8 logical ones, so the 8 by 8 area below fills the
    // picture with two cells each way.
    picture.setDevicePixelRatio(2.0);
    QPainter painter(&picture);
    paintCheckerboard(&painter, QRectF(0, 0, 8, 8), 4);
    painter.end();
    const QColor light = Theme::color(ColorRole::TransparencyLight);
    const QColor dark = Theme::color(ColorRole::TransparencyDark);
    EXPECT_EQ(picture.pixelColor(0, 0), light);
    // Device pixel 7 is still in the first cell, which ends there; pixel 8 begins the next.
    EXPECT_EQ(picture.pixelColor(7, 7), light);
    EXPECT_EQ(picture.pixelColor(8, 0), dark) << "cells of 4 logical pixels are 8 device pixels";
    EXPECT_EQ(picture.pixelColor(0, 8), dark);
    // One cell right and one down changes the shade twice, so the diagonal neighbour is light
    // again.
    EXPECT_EQ(picture.pixelColor(8, 8), light);
}

/*
 * Checks an on/off switch and a text label that shortens itself, by reading back what they report,
 * emit and paint. Single painted pixels are compared with theme colours, so the sample points are
 * tied to the geometry and the widget is first resized to its size hint. The label's tests follow
 * its tool tip and accessible name as width, text and elide mode change.
 */
#include "UiTestSupport.h"

#include "ui/widgets/containers/ElidedLabel.h"
#include "ui/widgets/containers/SwitchButton.h"
#include "ui/widgets/theme/Theme.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qv::ui {
namespace {

TEST(SwitchButton, StartsOnAndAClickTurnsItOff)
{
    SwitchButton button;
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(button.sizeHint(), QSize(26, 16));
    QSignalSpy toggled(&button, &QAbstractButton::toggled);
    button.resize(button.sizeHint());
    // mouseClick without a position hits the middle of the widget, so the size has to be set
    // first.
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_FALSE(toggled.at(0).at(0).toBool());
}

TEST(SwitchButton, TrackAndKnobShowTheState)
{
    SwitchButton button;
    button.resize(button.sizeHint());
    // The track's inside left of the knob, and the knob's centre, for either state.
    const QPoint trackWhenOn(6, 8), knobWhenOn(19, 8), trackWhenOff(18, 8), knobWhenOff(7, 8);
    EXPECT_EQ(test::paintedPixel(&button, trackWhenOn.x(), trackWhenOn.y()), Theme::color(ColorRole::Accent));
    EXPECT_EQ(test::paintedPixel(&button, knobWhenOn.x(), knobWhenOn.y()), Theme::color(ColorRole::AccentText));
    button.setChecked(false);
    EXPECT_EQ(test::paintedPixel(&button, trackWhenOff.x(), trackWhenOff.y()), Theme::color(ColorRole::SliderGroove));
    EXPECT_EQ(test::paintedPixel(&button, knobWhenOff.x(), knobWhenOff.y()), Theme::color(ColorRole::TextDim));
    // Disabled, the track is borderLight either way; the knob still tells on from off.
    button.setEnabled(false);
    EXPECT_EQ(test::paintedPixel(&button, trackWhenOff.x(), trackWhenOff.y()), Theme::color(ColorRole::BorderLight));
    EXPECT_EQ(test::paintedPixel(&button, knobWhenOff.x(), knobWhenOff.y()), Theme::color(ColorRole::TextDim));
    button.setChecked(true);
    EXPECT_EQ(test::paintedPixel(&button, trackWhenOn.x(), trackWhenOn.y()), Theme::color(ColorRole::BorderLight));
    EXPECT_EQ(test::paintedPixel(&button, knobWhenOn.x(), knobWhenOn.y()), Theme::color(ColorRole::AccentText));
}

TEST(ElidedLabel, TheToolTipShowsTheWholeTextOnlyWhileItIsCut)
{
    ElidedLabel label(QStringLiteral("/Users/designer/Projects/Spring Catalogue/Links/cover-photo.tif"));
    label.resize(label.sizeHint());
    // A hidden widget gets its resize event when it is shown, so the label is shown first and the
    // later resizes take effect at once.
    ASSERT_TRUE(test::showAndSettle(&label));
    EXPECT_TRUE(label.toolTip().isEmpty());
    EXPECT_EQ(label.accessibleName(), label.text());
    label.resize(80, label.height());
    EXPECT_EQ(label.toolTip(), label.text());
    label.resize(label.sizeHint());
    EXPECT_TRUE(label.toolTip().isEmpty());
    label.resize(80, label.height());
    label.setElideMode(Qt::ElideMiddle);
    EXPECT_EQ(label.toolTip(), label.text());
}

TEST(ElidedLabel, TheSameTextChangesNothing)
{
    ElidedLabel label(QStringLiteral("Link Info"));
    label.setAccessibleName(QStringLiteral("renamed"));
    label.setToolTip(QStringLiteral("kept"));
    // Setting an equal text must do nothing: a full update would overwrite the name and tool tip
    // given by the caller.
    label.setText(QStringLiteral("Link Info"));
    EXPECT_EQ(label.accessibleName(), QStringLiteral("renamed"));
    EXPECT_EQ(label.toolTip(), QStringLiteral("kept"));
}

TEST(ElidedLabel, AnEmptyLabelStillHasALine)
{
    ElidedLabel label;
    const QFontMetrics metrics = label.fontMetrics();
    EXPECT_EQ(label.sizeHint().width(), 1);
    EXPECT_GE(label.sizeHint().height(), 16);
    EXPECT_EQ(label.minimumSizeHint().width(), metrics.horizontalAdvance(QStringLiteral("...")) + 4);
    EXPECT_EQ(label.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(label.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

TEST(ElidedLabel, DimAndDisabledTextTakeTheirRoles)
{
    // Full block characters fill their cells, so the point sampled falls on solid ink without
    // blended edges.
    ElidedLabel label(QStringLiteral("██████"));
    label.resize(label.sizeHint());
    const QPoint ink(4, label.height() / 2);
    EXPECT_EQ(test::paintedPixel(&label, ink.x(), ink.y()), Theme::color(ColorRole::Text));
    label.setDim(true);
    EXPECT_EQ(test::paintedPixel(&label, ink.x(), ink.y()), Theme::color(ColorRole::TextDim));
    // Dim is still set here: disabled wins over it.
    label.setEnabled(false);
    EXPECT_EQ(test::paintedPixel(&label, ink.x(), ink.y()), Theme::color(ColorRole::TextDisabled));
}

} // namespace
} // namespace qv::ui

// The label colour button: its swatch, the menu of labels and what picking one emits.

#include "ControlsTestSupport.h"

#include "ui/widgets/periphery/LabelColorButton.h"
#include "ui/widgets/theme/Theme.h"

#include <QMenu>
#include <QTest>

using namespace qv::ui;

namespace {

QAction* actionFor(QMenu* menu, int label)
{
    // Separators are skipped because an action without data reads as 0, the value that stands for
    // no label.
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().toInt() == label)
            return action;
    return nullptr;
}

} // namespace

TEST(LabelColorButton, PickingAnotherLabelEmitsItAndTheCurrentOneNothing)
{
    LabelColorButton button;
    EXPECT_EQ(button.toolTip(), Theme::labelName(0));
    QSignalSpy changed(&button, &LabelColorButton::labelChanged);

    QTest::mouseClick(&button, Qt::LeftButton);
    QMenu* menu = button.menu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->actions().size(), 18); // none, a separator, sixteen labels
    EXPECT_EQ(menu->activeAction(), actionFor(menu, 0));
    // A second click while the menu is open opens no second menu.
    button.openMenu();
    EXPECT_EQ(button.findChildren<QMenu*>().size(), 1);
    actionFor(menu, 7)->trigger();
    menu->close();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 7);
    EXPECT_EQ(button.toolTip(), Theme::labelName(7));
    // The closed menu goes away later, through the event loop, so menu() has to be waited for
    // before the next opening.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button.menu(); }));

    QTest::keyClick(&button, Qt::Key_Return);
    ASSERT_TRUE(button.menu());
    EXPECT_TRUE(actionFor(button.menu(), 7)->font().bold());
    // Label 7 is already set, so picking it again leaves the count at 1.
    actionFor(button.menu(), 7)->trigger();
    EXPECT_EQ(changed.count(), 1);
    button.menu()->close();
}

TEST(LabelColorButton, SwatchShowsTheLabelFadedWhenDisabledAndNoneCrossed)
{
    LabelColorButton button;
    button.resize(16, 16);
    const QColor input = Theme::color(ColorRole::Input);
    QImage none = button.grab().toImage();
    // In the 16 by 16 swatch (4, 4) lies off the crossing line and (2, 13) on it: the line runs
    // from bottom left to top right, where x + y is about 15.
    EXPECT_EQ(none.pixelColor(4, 4).rgb(), input.rgb());
    EXPECT_NE(none.pixelColor(2, 13).rgb(), input.rgb()) << "the diagonal";

    button.setLabel(7);
    const QColor sea = Theme::labelColor(7);
    EXPECT_EQ(button.grab().toImage().pixelColor(8, 8).rgb(), sea.rgb());
    button.setEnabled(false);
    EXPECT_NE(button.grab().toImage().pixelColor(8, 8).rgb(), sea.rgb());
    // A disabled button refuses to open its menu even when asked by program.
    button.openMenu();
    EXPECT_FALSE(button.menu());
}

// Polygon Settings and New Object over a real view, answered through the dialog hook with real
// keys and clicks, and the tools panel's double click that opens Polygon Settings.

#include "CanvasFrameFixture.h"
#include "DialogAnswers.h"

#include "services/settings/Preferences.h"
#include "ui/canvas/frame/ToolsPanel.h"
#include "ui/canvas/objtools/NewObjectSize.h"
#include "ui/canvas/objtools/ObjectTools.h"
#include "ui/canvas/objtools/PolygonSettings.h"

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QToolButton>

namespace qv::ui::test {
namespace {

// Opens the object dialogs through their real entry points and checks what is stored or returned
// afterwards. A DialogAnswers object must exist before the call that opens a dialog: its handler
// fills in and closes the dialog while that call is still running, and its seen list records the
// dialogs that appeared. Polygon settings end up as properties of the UI state, while the size of
// a new object is kept in the session's preferences. One test replaces the size dialog with a
// hook, which the destructor clears again.
class ObjectDialogs : public CanvasFrameTest
{
protected:
    ObjectDialogs()
    {
        attach();
        newDocument();
    }
    // The hook is reached through a function that returns a reference, so it outlives the test
    // object. Left set, it would go on answering for the tests that run afterwards.
    ~ObjectDialogs() override { objtools::newObjectSizeHook() = nullptr; }

    QVariant sides() const { return uiState->property(objtools::kPolygonSidesProperty); }
    QVariant inset() const { return uiState->property(objtools::kPolygonInsetProperty); }
    services::Preferences* prefs() const { return session->preferences(); }
};

TEST_F(ObjectDialogs, PolygonSettingsCancelledKeepsTheValuesAndAcceptedStoresThemWithinTheModelsRange)
{
    uiState->setProperty(objtools::kPolygonSidesProperty, 8);
    uiState->setProperty(objtools::kPolygonInsetProperty, 20.0);
    {
        DialogAnswers cancel([](QDialog* dialog) {
            // The value is changed before Cancel is clicked, so the test can tell a discarded edit
            // from a dialog that was never touched.
            dialog->findChild<QSpinBox*>(QStringLiteral("sides"))->setValue(5);
            clickButton(dialog, QDialogButtonBox::Cancel);
        });
        EXPECT_FALSE(objtools::showPolygonSettings(view()));
    }
    EXPECT_EQ(sides().toInt(), 8);
    EXPECT_DOUBLE_EQ(inset().toDouble(), 20);

    // The first answerer ended with its block, so only this one answers the second dialog.
    DialogAnswers accept([](QDialog* dialog) {
        // The dialog opens with the stored 8, not with the 5 that was cancelled.
        EXPECT_EQ(dialog->findChild<QSpinBox*>(QStringLiteral("sides"))->value(), 8);
        auto* sidesBox = dialog->findChild<QSpinBox*>(QStringLiteral("sides"));
        sidesBox->setFocus();
        // With the old text selected, the typed digits replace it; otherwise they would be added
        // to the 8.
        sidesBox->selectAll();
        QTest::keyClicks(sidesBox, QStringLiteral("12"));
        auto* insetBox = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("inset"));
        insetBox->setFocus();
        insetBox->selectAll();
        QTest::keyClicks(insetBox, QStringLiteral("150"));
        clickOk(dialog);
    });
    EXPECT_TRUE(objtools::showPolygonSettings(view()));
    EXPECT_EQ(accept.seen, QStringList { QStringLiteral("canvasPolygonSettingsDialog") });
    EXPECT_EQ(sides().toInt(), 12);
    // 150 is typed but the model allows at most 99. Only the bound is checked, because the spin
    // box decides for itself what it makes of digits beyond its range.
    EXPECT_LE(inset().toDouble(), 99);
    // The getter must give back exactly what the dialog stored, which shows that the value already
    // lies in the model's range.
    EXPECT_EQ(objtools::polygonInset(view()), inset().toDouble());
}

TEST_F(ObjectDialogs, ADoubleClickOnAPolygonToolButtonOpensPolygonSettings)
{
    ToolsPanelWidget panel(view());
    // Cancelling closes each dialog, so the loop can go on to the next button.
    DialogAnswers answers([](QDialog* dialog) { clickButton(dialog, QDialogButtonBox::Cancel); });
    for (const char* name : { "tools.tool.polygon", "tools.tool.frame-polygon" }) {
        auto* button = panel.findChild<QToolButton*>(QString::fromLatin1(name));
        // Stops the test here, because the button is dereferenced on the next lines.
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->toolTip().endsWith(QStringLiteral("\nDouble-click for polygon settings"))) << name;
        QTest::mouseDClick(button, Qt::LeftButton);
    }
    QTest::mouseDClick(panel.findChild<QToolButton*>(QStringLiteral("tools.tool.rectangle")), Qt::LeftButton);
    // Two polygon buttons give two dialogs. The double click on the rectangle tool just before
    // adds none.
    EXPECT_EQ(answers.seen.size(), 2);
}

TEST_F(ObjectDialogs, NewObjectShowsTheStoredSizeInTheViewsUnitsAndRefusesSidesNoPageCouldHold)
{
    // Only the height is stored. The width comes from its default of 100 points, shown as 100 / 72
    // x 25.4 = 35.278 mm, and the 50 points of the height appear as 17.639 mm.
    prefs()->setValue(QStringLiteral("canvas/newObjectHeight"), 50.0);
    const struct
    {
        const char* width;
        bool accepted;
    } cases[] = { { "0", false }, { "", false }, { "20000pt", false }, { "1e400", false }, { "50 mm", true } };
    // The refused widths are zero, empty text, a side too long for a page, and a number that
    // overflows a double. The accepted one carries its own unit.
    for (const auto& c : cases) {
        DialogAnswers answers([&](QDialog* dialog) {
            auto* width = dialog->findChild<QLineEdit*>(QStringLiteral("width"));
            auto* height = dialog->findChild<QLineEdit*>(QStringLiteral("height"));
            EXPECT_EQ(width->text(), QStringLiteral("35.278 mm"));
            EXPECT_EQ(height->text(), QStringLiteral("17.639 mm"));
            typeInto(dialog, "width", QString::fromLatin1(c.width));
            clickOk(dialog);
        });
        const std::optional<QSizeF> size = objtools::askNewObjectSize(view(), QStringLiteral("rectangle"));
        EXPECT_EQ(size.has_value(), c.accepted) << c.width;
        if (!c.accepted)
            continue;
        // The answer is in points: 50 mm are about 141.73. The height was not edited and comes
        // back as the stored 50.
        EXPECT_NEAR(size->width(), 50 * core::kPointsPerMillimetre, 1e-9);
        EXPECT_NEAR(size->height(), 50, 1e-9);
        EXPECT_NEAR(prefs()->value(QStringLiteral("canvas/newObjectWidth")).toDouble(), 50 * core::kPointsPerMillimetre, 1e-9);
        // Puts the width back to 100, the value that the opening text and the check after the loop
        // expect.
        prefs()->setValue(QStringLiteral("canvas/newObjectWidth"), 100.0);
    }
    EXPECT_NEAR(prefs()->value(QStringLiteral("canvas/newObjectWidth"), 100.0).toDouble(), 100, 1e-9);
}

TEST_F(ObjectDialogs, WithTheSizeHookSetNoDialogShowsAndItsAnswerIsReturned)
{
    // The handler would click OK, so a dialog that did open would show up in seen and yield a size
    // instead of the hook's empty answer.
    DialogAnswers answers([](QDialog* dialog) { clickOk(dialog); });
    objtools::newObjectSizeHook() = [](CanvasView*, const QString&) { return std::optional<QSizeF>(); };
    EXPECT_FALSE(objtools::askNewObjectSize(view(), QStringLiteral("ellipse")).has_value());
    EXPECT_TRUE(answers.seen.isEmpty());
}

} // namespace
} // namespace qv::ui::test

// The Separations Preview panel over a real document and the shared UI state: its plates keyed
// by kind and ink, the eyes with plain and Alt clicks, the coverage under the cursor with the
// total judged by the ink limit, and the limit's bounds.

#include "PanelsFixture.h"

#include "model/geometry/SwatchFactory.h"
#include "ui/panels/base/PanelSelection.h"
#include "ui/panels/colour/SeparationsPanel.h"
#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Theme.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;

namespace {

// The tests work the panel through its own widgets and read the outcome from the shared UI state,
// where the panel publishes the plates to show. Coverage goes the other way: a test writes it to
// the state and reads the panel's labels.
class SeparationsPanelTest : public PanelsTest
{
protected:
    void SetUp() override
    {
        open = newDocument(1);
        // The spot inks exist before the panel is attached, so it has to read them from the
        // document. The third shares its name with the process black plate, and only the "spot:"
        // prefix of its key keeps the two apart.
        for (const char* name : { "Gold", "Silver", "K" })
            addSpot(QLatin1String(name));
        panel = std::make_unique<SeparationsPanel>();
        panel->attach(context);
        panel->widget()->resize(260, 400);
        panel->widget()->show();
    }
    // The panel goes first, while the document and the shared state it is attached to still exist.
    void TearDown() override { panel.reset(); }

    Id addSpot(const QString& name)
    {
        qv::core::ColorValue colour;
        colour.space = qv::core::ColorSpace::cmyk;
        colour.c = { 0.1, 0.3, 0.9, 0 };
        return open->document()->addSwatch(qv::model::makeSpotSwatch(name, colour));
    }
    // An unset property also reads as an empty list, so an empty result means that no plates are
    // published, whatever the reason.
    QStringList published() const { return stateProperty(&uiState, "qv.plates").toStringList(); }
    // Switches the preview on as a user would. setCurrentIndex() does not emit activated, so the
    // signal is sent by hand. The eyes can be clicked only after this.
    void turnOn() const
    {
        auto* view = panel->contentWidget()->findChild<QComboBox*>(QStringLiteral("separationsView"));
        view->setCurrentIndex(1);
        Q_EMIT view->activated(1);
        // Rows added to a shown panel show on the next turn of the event loop.
        QCoreApplication::processEvents();
    }
    // Takes a plate's key and not its ink name, such as "spot:Gold", and returns null when there
    // is no row for it.
    QToolButton* eye(const QString& plate) const
    {
        return panel->contentWidget()->findChild<QToolButton*>(QStringLiteral("separationsEye.") + plate);
    }
    QLabel* label(const QString& name) const { return panel->contentWidget()->findChild<QLabel*>(name); }

    qv::services::OpenDocument* open = nullptr;
    std::unique_ptr<SeparationsPanel> panel;
};

TEST_F(SeparationsPanelTest, SpotPlatesAreKeyedApartFromTheProcessPlates)
{
    const QStringList all = { QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("Y"), QStringLiteral("K"),
        QStringLiteral("spot:Gold"), QStringLiteral("spot:Silver"), QStringLiteral("spot:K") };
    EXPECT_EQ(panel->plates(), all);
    // The panel knows its plates while the preview is off but publishes none of them.
    EXPECT_TRUE(published().isEmpty());
    turnOn();
    EXPECT_EQ(published(), all);
}

TEST_F(SeparationsPanelTest, EyesHideOnePlateOrShowOneAlone)
{
    turnOn();
    QTest::mouseClick(eye(QStringLiteral("M")), Qt::LeftButton);
    // Seven plates, four process and three spot, less the hidden one.
    EXPECT_EQ(published().size(), 6);
    EXPECT_FALSE(published().contains(QStringLiteral("M")));
    QTest::mouseClick(eye(QStringLiteral("K")), Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(published(), QStringList { QStringLiteral("K") });
    // The last plate shown stays shown.
    QTest::mouseClick(eye(QStringLiteral("K")), Qt::LeftButton);
    EXPECT_EQ(published(), QStringList { QStringLiteral("K") });
    // A checkable button flips itself when clicked, so the panel has to check it again after
    // refusing to hide the last plate.
    EXPECT_TRUE(eye(QStringLiteral("K"))->isChecked());
    // An Alt click on a plate that is already alone brings back all seven, including M, which was
    // hidden before K was singled out.
    QTest::mouseClick(eye(QStringLiteral("K")), Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(published().size(), 7);
}

TEST_F(SeparationsPanelTest, CoverageRoundsAndTheTotalTurnsRedAboveTheLimit)
{
    turnOn();
    setStateProperty(&uiState, "qv.inkLimit", 200.0);
    // 20.4 shows as 20% and 99.5 as 100%. The sum is 219.9, shown as 220%, which is above the
    // limit of 200. Gold and Silver have no entry and add nothing.
    setStateProperty(&uiState, "qv.cursorCoverage",
        QVariantMap { { QStringLiteral("C"), 20.4 }, { QStringLiteral("M"), 0.0 }, { QStringLiteral("Y"), 99.5 },
            { QStringLiteral("K"), 100.0 }, { QStringLiteral("spot:K"), 0.0 } });
    const QStringList expected = { QStringLiteral("20%"), QStringLiteral("0%"), QStringLiteral("100%"),
        QStringLiteral("100%") };
    const QStringList process = { QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("Y"), QStringLiteral("K") };
    for (int i = 0; i < process.size(); ++i)
        EXPECT_EQ(label(QStringLiteral("separationsCoverage.") + process.at(i))->text(), expected.at(i));
    QLabel* total = label(QStringLiteral("separationsTotal"));
    EXPECT_EQ(total->text(), QStringLiteral("220%"));
    // The palette, and the role the look's style sheet colours labels by.
    EXPECT_EQ(total->palette().color(QPalette::WindowText), Theme::color(ColorRole::Error));
    EXPECT_EQ(total->property("role").toString(), QStringLiteral("error"));
    // A limit of 0 switches the judgement off. Were it compared like other limits, the total of
    // 219.9 would stay red.
    setStateProperty(&uiState, "qv.inkLimit", 0.0);
    EXPECT_EQ(total->palette().color(QPalette::WindowText), Theme::color(ColorRole::Text));
    // The property must be gone and not merely empty: isValid() would still be true for an empty
    // string.
    EXPECT_FALSE(total->property("role").isValid());
}

TEST_F(SeparationsPanelTest, TheInkLimitIsHeldTo400AndAnotherDocumentTurnsTheViewOff)
{
    // The limit is in the shared state as soon as the panel is attached, before the preview is
    // turned on.
    EXPECT_EQ(stateProperty(&uiState, "qv.inkLimit").toDouble(), 300.0);
    turnOn();
    auto* field = panel->contentWidget()->findChild<ValueField*>(QStringLiteral("separationsInkLimit"));
    typeInto(field, QStringLiteral("450"));
    EXPECT_EQ(stateProperty(&uiState, "qv.inkLimit").toDouble(), 400.0);

    // The panel follows the newly opened document, while `open` still points to the first one. The
    // new document has no spot inks, which leaves the four process plates.
    newDocument(1);
    EXPECT_FALSE(panel->isPreviewOn());
    EXPECT_TRUE(published().isEmpty());
    EXPECT_EQ(panel->plates().size(), 4);
}

} // namespace

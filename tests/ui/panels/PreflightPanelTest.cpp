// The Preflight panel over a real document and its background checks: the summary and the light,
// the tree by category and by page with its folded rows and current finding kept across results,
// the cap on the rows of one group, and a click that selects what a finding is about.

#include "PanelsFixture.h"

#include "io/placing/ImagePlacement.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/links/LinkService.h"
#include "services/preflight/PreflightService.h"
#include "services/settings/Preferences.h"
#include "ui/panels/document/PreflightPanel.h"
#include "ui/widgets/containers/SegmentedControl.h"
#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Theme.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTreeWidget>

using namespace qv::ui;
using namespace qv::ui::test;
using qv::core::Id;
using qv::services::PreflightSeverity;

namespace {

// Upper limit for each of the two waits in settle(), one for the link check and one for the
// preflight result. Both waits end as soon as their condition holds, so a passing run does not use
// it up.
constexpr int kPreflightWaitMs = 20000;

// Each test starts with a two-page document, an attached panel and a first finished result.
// Findings come from a background check, so a test that adds objects calls settle() before it
// reads findings from the tree.
class PreflightPanelTest : public PanelsTest
{
protected:
    void SetUp() override
    {
        open = newDocument(2);
        preflight()->setCheckDelay(0);
        // The two rules are given different severities, so a missing link counts as an error and
        // an object off the page as a warning in the texts the tests expect.
        qv::services::PreflightProfile profile;
        profile.name = QStringLiteral("Test");
        profile.rules[qv::services::kMissingLinkRule] = { true, PreflightSeverity::Error };
        profile.rules[qv::services::kOffPageRule] = { true, PreflightSeverity::Warning };
        preflight()->setProfile(profile);
        preflight()->setEnabled(true);
        panel = std::make_unique<PreflightPanel>();
        panel->attach(context);
        panel->widget()->resize(300, 500);
        // Waits out the check of the still empty document; the first test reads "No errors"
        // straight away.
        settle();
    }
    // Destroys the panel while the base fixture, whose context it is attached to, is still whole.
    void TearDown() override { panel.reset(); }

    qv::model::Document& doc() const { return *open->document(); }
    qv::services::PreflightService* preflight() const { return open->preflightService(); }
    /// Checks the links' files, then waits for the preflight result that follows.
    void settle() const
    {
        // QSignalSpy::wait() counts only signals that arrive while it runs, so this relies on
        // refresh() reporting later from the event loop and not during the call itself.
        QSignalSpy refreshed(open->linkService(), &qv::services::LinkService::refreshed);
        open->linkService()->refresh();
        ASSERT_TRUE(refreshed.wait(kPreflightWaitMs));
        preflight()->checkNowIfPending();
        // Both conditions are needed, because a service that is idle may still hold a result from
        // before the last change. A timeout ends only this helper with a fatal failure; the
        // calling test body goes on.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return !preflight()->isChecking() && preflight()->isUpToDate(); }, kPreflightWaitMs));
    }
    QString summary() const
    {
        return panel->contentWidget()->findChild<QLabel*>(QStringLiteral("preflightSummary"))->text();
    }
    /// A shape beside the page: an off-page warning.
    Id addOffPageShape()
    {
        // The shape runs from x = -300 to -280, wholly left of the page edge at 0. Repeated calls
        // stack identical shapes, and each one counts as its own warning.
        qv::model::PageObject shape
            = qv::model::makeRectObject(qv::model::ObjectKind::shape, QRectF(-300, 10, 20, 20));
        return doc().addObject(shape, doc().data()->pages.constFirst().id, true);
    }
    /// A frame linked to a file that does not exist: a missing-link error.
    Id addMissingLink(const QString& name, int pageIndex = 0)
    {
        // The frame covers 10 to 50 both ways, inside the page, so it adds a missing-link error
        // without an off-page warning.
        qv::model::PageObject frame
            = qv::model::makeRectObject(qv::model::ObjectKind::graphicFrame, QRectF(10, 10, 40, 40));
        frame.image.link.absolutePath = QStringLiteral("/nonexistent-folder/") + name;
        frame.image.naturalSize = QSizeF(8, 8);
        frame.image.pixelSize = QSize(8, 8);
        return doc().addObject(frame, doc().data()->pages.at(pageIndex).id, true);
    }
    // QTreeWidget returns null for an index out of range, so the tests assert the top-level count
    // before they first use a row.
    QTreeWidgetItem* topRow(int i) const { return panel->tree()->topLevelItem(i); }

    qv::services::OpenDocument* open = nullptr;
    std::unique_ptr<PreflightPanel> panel;
};

TEST_F(PreflightPanelTest, TheSummaryAndTheLightFollowTheResultsAndKeepTheirStateWhileChecking)
{
    EXPECT_EQ(summary(), QStringLiteral("No errors"));
    EXPECT_EQ(panel->light()->state(), PreflightLight::clean);
    EXPECT_EQ(PreflightLight::stateColor(PreflightLight::clean), Theme::color(ColorRole::Success));

    addMissingLink(QStringLiteral("a.png"));
    addOffPageShape();
    addOffPageShape();
    settle();
    EXPECT_EQ(summary(), QStringLiteral("1 error, 2 warnings"));
    EXPECT_EQ(panel->light()->state(), PreflightLight::errors);

    // A minute's delay keeps the new check from starting during the test. The text changes at
    // once, while the light keeps the colour of the last finished result.
    preflight()->setCheckDelay(60000);
    addOffPageShape();
    EXPECT_EQ(summary(), QStringLiteral("Checking…"));
    EXPECT_EQ(panel->light()->state(), PreflightLight::errors);

    // Switched off while a check is still pending, so the "off" state has to win over "Checking…".
    preflight()->setEnabled(false);
    EXPECT_EQ(summary(), QStringLiteral("Preflight is off"));
    EXPECT_EQ(panel->light()->state(), PreflightLight::off);
    // The counts are passed in directly: a side that is zero is left out, 1 takes the singular,
    // and only 0 with 0 gives "No errors".
    for (const auto& [errors, warnings, text] : { std::tuple { 0, 0, "No errors" }, std::tuple { 2, 0, "2 errors" },
             std::tuple { 0, 1, "1 warning" }, std::tuple { 1, 2, "1 error, 2 warnings" } })
        EXPECT_EQ(PreflightPanel::summaryText(errors, warnings), QLatin1String(text));
}

TEST_F(PreflightPanelTest, FoldedRowsAndTheCurrentFindingSurviveANewResult)
{
    addMissingLink(QStringLiteral("a.png"));
    const Id shape = addOffPageShape();
    settle();
    ASSERT_EQ(panel->tree()->topLevelItemCount(), 2);
    EXPECT_EQ(topRow(0)->text(0), QStringLiteral("Links (1)"));
    // One top row is folded and the other left open, so both states are checked after the next
    // result.
    topRow(0)->setExpanded(false);
    QTreeWidgetItem* finding = topRow(1)->child(0)->child(0);
    panel->tree()->setCurrentItem(finding);
    const QString info = panel->contentWidget()->findChild<QLabel*>(QStringLiteral("preflightInfo"))->text();
    EXPECT_TRUE(info.contains(PreflightPanel::fixHint(qv::services::kOffPageRule)));

    // The new result may replace the tree's items, so rows are looked up again from here on and
    // the earlier finding pointer is not used.
    addOffPageShape();
    settle();
    EXPECT_FALSE(topRow(0)->isExpanded());
    EXPECT_TRUE(topRow(1)->isExpanded());
    ASSERT_NE(panel->tree()->currentItem(), nullptr);
    // Compares the group that holds the current row, not which of its two findings is current.
    EXPECT_EQ(panel->tree()->currentItem()->parent(), topRow(1)->child(0));
    EXPECT_TRUE(panel->tree()->currentItem()->isSelected());

    // A click on a finding selects its object.
    panel->widget()->show();
    // The item is scrolled into view first, because visualItemRect() gives viewport coordinates
    // and the click has to land inside the viewport.
    QTreeWidgetItem* first = topRow(1)->child(0)->child(0);
    panel->tree()->scrollToItem(first);
    QTest::mouseClick(panel->tree()->viewport(), Qt::LeftButton, {}, panel->tree()->visualItemRect(first).center());
    EXPECT_EQ(open->selection()->objects().size(), 1);
    // The order of the two findings is left open: either the first shape or another object of the
    // shape kind passes.
    EXPECT_TRUE(open->selection()->objects().constFirst() == shape
        || doc().data()->object(open->selection()->objects().constFirst())->kind == qv::model::ObjectKind::shape);
}

TEST_F(PreflightPanelTest, AGroupListsAtMostItsCapAndCountsTheRest)
{
    // The service keeps up to 500 findings a rule; one page gathers them from several rules.
    const int links = PreflightPanel::kMaxRowsPerGroup;
    for (int i = 0; i < links; ++i)
        addMissingLink(QStringLiteral("m%1.png").arg(i));
    // Seven findings beyond the cap: the page row counts all of them, the first kMaxRowsPerGroup
    // get rows, and one closing row reads "7 more".
    for (int i = 0; i < 7; ++i)
        addOffPageShape();
    session->preferences()->setValue(QStringLiteral("panels/preflight/grouping"), QStringLiteral("page"));
    panel->bindDocument(open);
    settle();
    ASSERT_GE(panel->tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* page = topRow(0);
    EXPECT_EQ(page->text(0), QStringLiteral("Page 1 (%1)").arg(links + 7));
    ASSERT_EQ(page->childCount(), PreflightPanel::kMaxRowsPerGroup + 1);
    // Child indexes start at 0, so the index equal to the cap is the extra row after the listed
    // findings.
    EXPECT_EQ(page->child(PreflightPanel::kMaxRowsPerGroup)->text(0), QStringLiteral("7 more"));
}

TEST_F(PreflightPanelTest, TheGroupingIsStoredAndByPageGroupsPerPage)
{
    // The error goes on the second page and the warning on the first, so the expected row order
    // follows the pages and not the order of adding.
    addMissingLink(QStringLiteral("a.png"), 1);
    addOffPageShape();
    settle();
    panel->widget()->show();
    auto* grouping = panel->contentWidget()->findChild<SegmentedControl*>(QStringLiteral("preflightGrouping"));
    ASSERT_NE(grouping, nullptr);
    QTest::mouseClick(grouping, Qt::LeftButton, {}, grouping->segmentRect(1).center());
    EXPECT_EQ(session->preferences()->value(QStringLiteral("panels/preflight/grouping"), QVariant()).toString(),
        QStringLiteral("page"));
    // There is no settle() after the click: the tree has to regroup the result it already holds.
    ASSERT_EQ(panel->tree()->topLevelItemCount(), 2);
    EXPECT_EQ(topRow(0)->text(0), QStringLiteral("Page 1 (1)"));
    EXPECT_EQ(topRow(1)->text(0), QStringLiteral("Page 2 (1)"));
}

} // namespace

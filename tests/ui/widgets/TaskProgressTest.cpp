/*
 * Drives a TaskProgressWidget through adding, updating and removing tasks, and reads back what the
 * user would see. Tasks are keyed by a string id, and the summary line shows one task by its title
 * or several as a count with a shared bar. The popup holds a row for each task, whose parts are
 * found by object names built from the id. Cancel buttons only emit a request with the id, so the
 * tests also check that the task list stays as it was until a task is removed.
 */
#include "UiTestSupport.h"

#include "ui/widgets/containers/TaskProgressWidget.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <limits>

namespace qv::ui {
namespace {

/// The summary line's parts, found as a user finds them: by their accessible names.
struct SummaryLine {
    // Looks at direct children only, so a button or bar nested deeper is not taken for the
    // summary's own. A part that is not found stays null, and the pointers are borrowed, so the
    // widget must outlive this object.
    explicit SummaryLine(TaskProgressWidget& widget)
    {
        for (QToolButton* button : widget.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            if (button->accessibleName() == QLatin1String("Background tasks"))
                summary = button;
            else if (button->accessibleName() == QLatin1String("Cancel task"))
                cancel = button;
        }
        // The bar is matched by type alone, unlike the buttons: a second progress bar placed
        // directly in the widget would make this choice ambiguous.
        bar = widget.findChild<QProgressBar*>(Qt::FindDirectChildrenOnly);
    }
    QToolButton* summary = nullptr;
    QToolButton* cancel = nullptr;
    QProgressBar* bar = nullptr;
};

// Qt draws a progress bar as busy when its minimum and maximum are both 0, which is how unknown
// progress is shown.
bool isBusy(const QProgressBar* bar)
{
    return bar->minimum() == 0 && bar->maximum() == 0;
}

TEST(TaskProgress, OneTaskOfUnknownProgressIsBusy)
{
    TaskProgressWidget widget;
    SummaryLine line(widget);
    ASSERT_TRUE(line.summary && line.cancel && line.bar);
    EXPECT_TRUE(widget.isHidden());
    widget.addTask(QStringLiteral("7"), QStringLiteral("Export PDF"), true);
    EXPECT_FALSE(widget.isHidden());
    EXPECT_TRUE(isBusy(line.bar));
    EXPECT_EQ(line.summary->text(), QStringLiteral("Export PDF"));
    EXPECT_EQ(line.summary->toolTip(), QStringLiteral("Export PDF"));
    EXPECT_FALSE(line.cancel->isHidden());
    // A known fraction gives the bar a range of 1000, so 0.25 becomes 250, and the detail is
    // joined to the title in the tool tip.
    widget.setTaskProgress(QStringLiteral("7"), 0.25, QStringLiteral("Page 3 of 12"));
    EXPECT_EQ(line.summary->toolTip(), QStringLiteral("Export PDF - Page 3 of 12"));
    EXPECT_EQ(line.bar->maximum(), 1000);
    EXPECT_EQ(line.bar->value(), 250);
}

TEST(TaskProgress, SeveralTasksShareTheBar)
{
    TaskProgressWidget widget;
    SummaryLine line(widget);
    widget.addTask(QStringLiteral("1"), QStringLiteral("Package"), true);
    widget.addTask(QStringLiteral("2"), QStringLiteral("Print"), true);
    EXPECT_TRUE(isBusy(line.bar));
    // The second task has no known progress and counts as zero in the mean: (0.5 + 0) / 2 = 0.25,
    // so the bar stands at 250. One known task is enough to end the busy state.
    widget.setTaskProgress(QStringLiteral("1"), 0.5, QString());
    EXPECT_EQ(line.bar->maximum(), 1000);
    EXPECT_EQ(line.bar->value(), 250);
    EXPECT_EQ(line.summary->text(), QStringLiteral("2 tasks…"));
    EXPECT_EQ(line.summary->toolTip(), QStringLiteral("Show all background tasks"));
    EXPECT_TRUE(line.cancel->isHidden());
}

TEST(TaskProgress, ProgressIsClampedAndNaNIsUnknown)
{
    TaskProgressWidget widget;
    SummaryLine line(widget);
    const QString id = QStringLiteral("3");
    widget.addTask(id, QStringLiteral("Export Images"), false);
    widget.setTaskProgress(id, 1.7, QString());
    EXPECT_EQ(widget.taskProgress(id), 1.0);
    EXPECT_EQ(line.bar->value(), 1000);
    // Too much is cut to 1.0, but a negative value is not raised to 0: it becomes -1.0, the mark
    // for unknown progress.
    widget.setTaskProgress(id, -0.2, QString());
    EXPECT_EQ(widget.taskProgress(id), -1.0);
    // Sets a known value first, since -1.0 left over from the step above would let the NaN check
    // pass without any change.
    widget.setTaskProgress(id, 0.4, QString());
    widget.setTaskProgress(id, std::numeric_limits<double>::quiet_NaN(), QString());
    EXPECT_EQ(widget.taskProgress(id), -1.0);
    EXPECT_TRUE(isBusy(line.bar));
    // Progress for an id that was never added must not create a task.
    widget.setTaskProgress(QStringLiteral("unknown"), 0.5, QString());
    EXPECT_EQ(widget.taskIds(), QStringList { id });
}

TEST(TaskProgress, RowsFollowTheTasks)
{
    TaskProgressWidget widget;
    widget.addTask(QString(), QStringLiteral("ignored"), true);
    widget.addTask(QStringLiteral("a"), QStringLiteral("First"), true);
    widget.addTask(QStringLiteral("b"), QStringLiteral("Second"), false);
    // Adding a known id again updates its title in place: the order stays a, b and no third row
    // appears. The task with the empty id was refused.
    widget.addTask(QStringLiteral("a"), QStringLiteral("First, renamed"), true);
    EXPECT_EQ(widget.taskIds(), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    // Rows that were replaced may still wait for deleteLater, so their deletion is delivered here
    // before the bars are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(widget.popup()->findChildren<QProgressBar*>().size(), 2);
    auto* cancelA = widget.popup()->findChild<QToolButton*>(QStringLiteral("cancel:a"));
    auto* cancelB = widget.popup()->findChild<QToolButton*>(QStringLiteral("cancel:b"));
    ASSERT_TRUE(cancelA && cancelB);
    EXPECT_FALSE(cancelA->isHidden());
    EXPECT_TRUE(cancelB->isHidden());
    EXPECT_EQ(cancelA->toolTip(), QStringLiteral("Cancel First, renamed"));

    widget.setTaskProgress(QStringLiteral("b"), 0.75, QStringLiteral("Sheet 4"));
    EXPECT_EQ(widget.popup()->findChild<QProgressBar*>(QStringLiteral("bar:b"))->value(), 750);
    auto* detail = widget.popup()->findChild<QLabel*>(QStringLiteral("detail:b"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->text(), QStringLiteral("Sheet 4"));
    EXPECT_TRUE(detail->property("dim").toBool());

    QSignalSpy cancel(&widget, &TaskProgressWidget::cancelRequested);
    cancelA->click();
    ASSERT_EQ(cancel.count(), 1);
    EXPECT_EQ(cancel.at(0).at(0).toString(), QStringLiteral("a"));
    // The click only asks for cancelling; both tasks remain listed.
    EXPECT_EQ(widget.taskIds().size(), 2);
}

TEST(TaskProgress, TheSummaryCancelsTheOnlyTask)
{
    TaskProgressWidget widget;
    SummaryLine line(widget);
    QSignalSpy cancel(&widget, &TaskProgressWidget::cancelRequested);
    widget.addTask(QStringLiteral("9"), QStringLiteral("Print"), false);
    EXPECT_TRUE(line.cancel->isHidden());
    // Adding the same id again can also turn cancelling on, which brings the button back.
    widget.addTask(QStringLiteral("9"), QStringLiteral("Print"), true);
    EXPECT_FALSE(line.cancel->isHidden());
    line.cancel->click();
    ASSERT_EQ(cancel.count(), 1);
    EXPECT_EQ(cancel.at(0).at(0).toString(), QStringLiteral("9"));
}

TEST(TaskProgress, ThePopupOpensAboveAndClosesWithTheLastTask)
{
    QWidget window;
    window.resize(600, 300);
    auto* widget = new TaskProgressWidget(&window);
    widget->move(400, 270);
    ASSERT_TRUE(test::showAndSettle(&window));
    SummaryLine line(*widget);
    // Without tasks there is nothing to list, so a click must leave the popup closed.
    line.summary->click();
    EXPECT_FALSE(widget->popup()->isVisible());

    widget->addTask(QStringLiteral("1"), QStringLiteral("Export PDF"), true);
    // No layout manages the widget, so it takes its new size here, before its right edge is used
    // to place the popup.
    widget->adjustSize();
    line.summary->click();
    QFrame* popup = widget->popup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_GE(popup->width(), 300);
    ASSERT_TRUE(popup->windowHandle());
    // Placed by its frame (which the offscreen platform gives every window): right edges flush,
    // 2 pixels above the widget.
    const QPoint corner = widget->mapToGlobal(QPoint(widget->width(), 0));
    // framePosition() includes the window frame, so it is the corner to compare with the intended
    // place.
    const QPoint placed = popup->windowHandle()->framePosition();
    EXPECT_EQ(placed.x() + popup->width(), corner.x());
    EXPECT_EQ(placed.y() + popup->height(), corner.y() - 2);
    EXPECT_EQ(popup->windowHandle()->transientParent(), window.windowHandle());

    // Removing the last task hides both the popup and the widget; the popup object itself lives on
    // and can still be asked.
    widget->removeTask(QStringLiteral("1"));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(widget->isHidden());
}

} // namespace
} // namespace qv::ui

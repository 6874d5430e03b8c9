/*
 * Keeps the tasks in a hash and their order in a list of ids, and derives the summary line and the
 * pop-up rows from both. Adding or removing a task rebuilds all rows, while a progress report only
 * updates the two row widgets it finds by object name; all three end by refreshing the summary.
 * The hash and the list must hold the same ids, because the code indexes the hash with ids from
 * the list. A cancel click only emits a signal, so a task stays listed until the owner removes it.
 */
#include "ui/widgets/containers/TaskProgressWidget.h"

#include "ui/widgets/containers/ElidedLabel.h"
#include "ui/widgets/theme/Theme.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QWindow>

#include <cmath>

namespace qv::ui {

namespace {

/// The summary bar's size, and the height of a row's bar.
constexpr QSize kSummaryBarSize(110, 8);
constexpr int kRowBarHeight = 8;
/// The cancel buttons' icon square.
constexpr QSize kCancelIconSize(12, 12);
/// The widest summary text, in pixels of the UI font.
constexpr int kSummaryTextWidth = 220;
/// A progress bar's range for known progress.
constexpr int kBarRange = 1000;
/// The pop-up's least width and its gap above the widget.
constexpr int kPopupMinWidth = 300;
constexpr int kTaskPopupGap = 2;

/// Shows `progress` on `bar`: busy for unknown (negative) progress.
void showProgress(QProgressBar* bar, double progress)
{
    // A range of 0 to 0 is Qt's busy indicator.
    if (progress < 0) {
        bar->setRange(0, 0);
        return;
    }
    // The range comes before the value: a bar that was busy still has the range 0 to 0, and
    // `setValue` ignores values outside the range. Progress 0.256 becomes 256 of 1000.
    bar->setRange(0, kBarRange);
    bar->setValue(int(std::lround(progress * kBarRange)));
}

/// A tool button showing the themed "close" icon, as the summary and each row have.
QToolButton* makeCancelButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(Theme::icon(QStringLiteral("close")));
    button->setIconSize(kCancelIconSize);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The `Qt::Popup` flag makes the frame a window of its own, yet it stays a child of this widget
// and is deleted with it.
TaskProgressWidget::TaskProgressWidget(QWidget* parent)
    : QWidget(parent)
    , summaryButton(new QToolButton(this))
    , bar(new QProgressBar(this))
    , cancelButton(makeCancelButton(this))
    , popupFrame(new QFrame(this, Qt::Popup))
    , popupLayout(new QVBoxLayout(popupFrame))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);

    summaryButton->setIcon(Theme::icon(QStringLiteral("tasks")));
    summaryButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    summaryButton->setAutoRaise(true);
    summaryButton->setAccessibleName(tr("Background tasks"));
    connect(summaryButton, &QToolButton::clicked, this, &TaskProgressWidget::togglePopup);

    bar->setTextVisible(false);
    bar->setFixedSize(kSummaryBarSize);

    cancelButton->setToolTip(tr("Cancel this task"));
    cancelButton->setAccessibleName(tr("Cancel task"));
    // The id is looked up at the click, so the button follows whichever task is then the single
    // one. With several tasks it stands for none of them and does nothing.
    connect(cancelButton, &QToolButton::clicked, this, [this] {
        if (order.size() == 1)
            Q_EMIT cancelRequested(order.first());
    });

    layout->addWidget(summaryButton);
    layout->addWidget(bar);
    layout->addWidget(cancelButton);

    popupFrame->setFrameShape(QFrame::StyledPanel);
    popupLayout->setContentsMargins(8, 8, 8, 8);
    popupLayout->setSpacing(8);

    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // With no tasks yet, this hides the widget.
    refreshSummary();
}

void TaskProgressWidget::addTask(const QString& id, const QString& title, bool cancellable)
{
    if (id.isEmpty())
        return;
    // This test must come before `tasks[id]`, which inserts a missing entry; afterwards every id
    // would seem present and never reach `order`.
    if (!tasks.contains(id))
        order.append(id);
    // A task that is already present keeps its progress and detail; only the title and the cancel
    // flag are replaced.
    Task& task = tasks[id];
    task.title = title;
    task.cancellable = cancellable;
    rebuildRows();
    refreshSummary();
}

void TaskProgressWidget::setTaskProgress(const QString& id, double progress, const QString& detail)
{
    const auto found = tasks.find(id);
    if (found == tasks.end())
        return;
    // NaN fails every comparison: it counts as unknown rather than reaching the rounding.
    found->progress = (progress >= 0) ? std::min(progress, 1.0) : -1.0;
    found->detail = detail;
    // The object names must match those `rebuildRows` gives. Changing the row in place avoids
    // building every row again for each report.
    if (auto* rowBar = popupFrame->findChild<QProgressBar*>(QStringLiteral("bar:") + id))
        showProgress(rowBar, found->progress);
    if (auto* rowDetail = popupFrame->findChild<QLabel*>(QStringLiteral("detail:") + id))
        rowDetail->setText(detail);
    refreshSummary();
}

void TaskProgressWidget::removeTask(const QString& id)
{
    if (!tasks.remove(id))
        return;
    order.removeOne(id);
    rebuildRows();
    refreshSummary();
}

double TaskProgressWidget::taskProgress(const QString& id) const
{
    const auto found = tasks.constFind(id);
    return found == tasks.constEnd() ? -1.0 : found->progress;
}

// Builds every row anew from `order`, so the rows keep the order of adding and show the stored
// progress and detail at once.
void TaskProgressWidget::rebuildRows()
{
    // `takeAt` hands over the layout item but not its widget, so the two are disposed of
    // separately.
    while (QLayoutItem* item = popupLayout->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            // Detaching the row at once keeps `findChild` from returning an old bar or label under
            // the same name before the deferred deletion has run.
            row->setParent(nullptr);
            // The deletion is deferred because this can run inside a click of the row's own cancel
            // button, when the owner answers `cancelRequested` by removing the task.
            row->deleteLater();
        }
        delete item;
    }
    for (const QString& id : std::as_const(order)) {
        const Task& task = tasks[id];
        auto* row = new QWidget(popupFrame);
        auto* rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(2);

        auto* titleLine = new QHBoxLayout;
        titleLine->setSpacing(4);
        titleLine->addWidget(new ElidedLabel(task.title, row), 1);
        auto* detail = new QLabel(task.detail, row);
        detail->setObjectName(QStringLiteral("detail:") + id);
        detail->setProperty("dim", true);
        titleLine->addWidget(detail);
        rowLayout->addLayout(titleLine);

        auto* barLine = new QHBoxLayout;
        barLine->setSpacing(4);
        auto* rowBar = new QProgressBar(row);
        rowBar->setObjectName(QStringLiteral("bar:") + id);
        rowBar->setTextVisible(false);
        rowBar->setFixedHeight(kRowBarHeight);
        showProgress(rowBar, task.progress);
        barLine->addWidget(rowBar, 1);
        QToolButton* cancel = makeCancelButton(row);
        cancel->setObjectName(QStringLiteral("cancel:") + id);
        cancel->setToolTip(tr("Cancel %1").arg(task.title));
        cancel->setAccessibleName(tr("Cancel %1").arg(task.title));
        cancel->setVisible(task.cancellable);
        // The id is captured by value, since the loop's reference points into `order`, which later
        // calls change.
        connect(cancel, &QToolButton::clicked, this, [this, id] { Q_EMIT cancelRequested(id); });
        barLine->addWidget(cancel);
        rowLayout->addLayout(barLine);

        popupLayout->addWidget(row);
    }
    // A hidden pop-up needs no resizing here; `togglePopup` sizes it each time it opens.
    if (popupFrame->isVisible())
        popupFrame->adjustSize();
}

void TaskProgressWidget::refreshSummary()
{
    const qsizetype n = order.size();
    setVisible(n > 0);
    if (n == 0) {
        popupFrame->hide();
        return;
    }
    // A single task shows its own title; several show only their number.
    const QString text = n == 1 ? tasks[order.first()].title : tr("%n tasks…", nullptr, int(n));
    summaryButton->setText(QFontMetrics(Theme::uiFont()).elidedText(text, Qt::ElideRight, kSummaryTextWidth));
    if (n == 1) {
        const Task& task = tasks[order.first()];
        showProgress(bar, task.progress);
        cancelButton->setVisible(task.cancellable);
        summaryButton->setToolTip(task.detail.isEmpty() ? task.title : tr("%1 - %2").arg(task.title, task.detail));
        return;
    }
    // Averages over all tasks, with unknown ones counted as zero: 0.5, 0.7 and one unknown give
    // 1.2 / 3 = 0.4. If no task has known progress, the bar turns busy.
    double known = 0;
    bool anyKnown = false;
    for (const Task& task : std::as_const(tasks)) {
        if (task.progress >= 0) {
            known += task.progress;
            anyKnown = true;
        }
    }
    showProgress(bar, anyKnown ? known / double(n) : -1.0);
    // The summary button can cancel only a single task, so with several the user cancels from the
    // rows.
    cancelButton->hide();
    summaryButton->setToolTip(tr("Show all background tasks"));
}

void TaskProgressWidget::togglePopup()
{
    if (popupFrame->isVisible()) {
        popupFrame->hide();
        return;
    }
    if (order.isEmpty())
        return;
    popupFrame->setMinimumWidth(kPopupMinWidth);
    // Polished now, not when shown: the style sheet's frame would grow it after it was placed.
    popupFrame->ensurePolished();
    popupFrame->adjustSize();
    // `topRight` of a QRect is the last pixel inside it, so one is added to reach the outer edge:
    // x is 199 in a widget 200 wide, and 200 is wanted.
    const QPoint corner = mapToGlobal(rect().topRight() + QPoint(1, 0));
    // Right edges line up and the pop-up sits above the widget. For a corner at (900, 700) and a
    // pop-up of 300 by 120 it goes to (600, 578).
    popupFrame->move(corner.x() - popupFrame->width(), corner.y() - popupFrame->height() - kTaskPopupGap);
    // Wayland places a pop-up only relative to a parent window it knows: name ours before showing.
    popupFrame->winId();
    if (QWindow* handle = popupFrame->windowHandle(); handle && window()->windowHandle())
        handle->setTransientParent(window()->windowHandle());
    popupFrame->show();
}

} // namespace qv::ui

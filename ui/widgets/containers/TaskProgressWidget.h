#pragma once

// The background tasks in one status-bar line and a pop-up list.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

class QFrame;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

namespace qv::ui {

/// One summary line (button, bar, cancel button) of every task its owner adds by a string id,
/// and a pop-up with a row per task. It knows nothing of jobs: the owner feeds it and answers
/// `cancelRequested`. Hidden while there is no task.
class TaskProgressWidget : public QWidget
{
    Q_OBJECT

public:
    /// A hidden widget without tasks.
    explicit TaskProgressWidget(QWidget* parent = nullptr);

    /// Adds task `id` at the end, or renames it in place when present; nothing for an empty id.
    void addTask(const QString& id, const QString& title, bool cancellable);
    /// Sets the progress (0 to 1; above 1 shows 1; negative or NaN: unknown) and the detail text
    /// of task `id`; nothing for an unknown id.
    void setTaskProgress(const QString& id, double progress, const QString& detail);
    /// Removes task `id`; nothing for an unknown id.
    void removeTask(const QString& id);

    /// The ids in the order they were added.
    QStringList taskIds() const { return order; }
    /// The stored progress of task `id` (-1 for unknown or for an unknown id).
    double taskProgress(const QString& id) const;
    /// The pop-up list.
    QFrame* popup() const { return popupFrame; }

Q_SIGNALS:
    /// The user asked to cancel task `id`; the widget changes nothing by itself.
    void cancelRequested(const QString& id);

private:
    struct Task {
        QString title;
        QString detail;
        double progress = -1.0;
        bool cancellable = true;
    };

    void rebuildRows();
    void refreshSummary();
    void togglePopup();

    QHash<QString, Task> tasks;
    QStringList order;
    QToolButton* summaryButton;
    QProgressBar* bar;
    QToolButton* cancelButton;
    QFrame* popupFrame;
    QVBoxLayout* popupLayout;
};

} // namespace qv::ui

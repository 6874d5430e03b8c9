#pragma once

// A summary with a list of what went wrong, file by file.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

namespace qv::ui {

/// A summary line above a two-column list ("File", "What went wrong") and a Close button.
class ReportDialog : public QDialog
{
    Q_OBJECT

public:
    /// A dialog titled `title` showing `summary` and one row per (file, problem) pair.
    ReportDialog(const QString& title, const QString& summary, const QList<QPair<QString, QString>>& rows,
        QWidget* parent = nullptr);
};

} // namespace qv::ui

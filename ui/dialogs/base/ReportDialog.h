#pragma once

// A summary with a list of what went wrong, file by file.

#include <QDialog>
#include <QList>
#include <QString>

#include <utility>

class QLabel;
class QTreeWidget;

namespace qv::ui {

/// A summary line above a two-column list ("File", "What went wrong") and a Close button. At most
/// `kMaxRows` rows are listed; one more row then says how many were left out. GUI thread only.
class ReportDialog : public QDialog
{
    Q_OBJECT

public:
    /// One problem: the file it concerns, then what went wrong.
    using Row = std::pair<QString, QString>;
    /// Most problem rows the list shows.
    static constexpr int kMaxRows = 1000;

    /// A dialog titled `title` showing `summary` and one row per problem, named "reportDialog"
    /// (callers may rename it).
    ReportDialog(const QString& title, const QString& summary, const QList<Row>& rows, QWidget* parent = nullptr);

private:
    QLabel* m_summary = nullptr;
    QTreeWidget* m_rows = nullptr;
};

} // namespace qv::ui

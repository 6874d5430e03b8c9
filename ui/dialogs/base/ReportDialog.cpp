#include "ui/dialogs/base/ReportDialog.h"

#include "ui/contracts/ShellText.h"
#include "ui/dialogs/base/FormHelpers.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace qv::ui {

namespace {

/// The dialog's first size.
constexpr QSize kReportDialogSize(640, 380);
/// Room between the longest file name and the problem column.
constexpr int kReportColumnGap = 24;

} // namespace

ReportDialog::ReportDialog(const QString& title, const QString& summary, const QList<Row>& rows, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("reportDialog"));
    setWindowTitle(title);
    QVBoxLayout* layout = makeDialogLayout(this);
    m_summary = new QLabel(summary, this);
    m_summary->setObjectName(QStringLiteral("reportSummary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    m_rows = makeDialogList(this, QStringLiteral("reportRows"), { tr("File"), tr("What went wrong") });
    m_rows->setUniformRowHeights(true);
    const qsizetype shown = std::min<qsizetype>(rows.size(), kMaxRows);
    QList<QTreeWidgetItem*> items;
    items.reserve(shown + 1);
    for (qsizetype i = 0; i < shown; ++i) {
        const auto& [file, problemText] = rows.at(i);
        auto* item = new QTreeWidgetItem({ file, problemText });
        item->setToolTip(0, file);
        item->setToolTip(1, problemText);
        items.append(item);
    }
    if (rows.size() > shown) {
        const int more = int(std::min<qsizetype>(rows.size() - shown, std::numeric_limits<int>::max()));
        items.append(new QTreeWidgetItem({ QString(), countText(more, tr("One more problem is not listed."),
                                                          tr("%1 more problems are not listed.")) }));
    }
    // One insertion: a long report does not relayout the list row by row.
    m_rows->addTopLevelItems(items);
    // The file column takes the width of its longest entry and some air before the problem.
    m_rows->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_rows->resizeColumnToContents(0);
    m_rows->setColumnWidth(0, m_rows->columnWidth(0) + kReportColumnGap);
    layout->addWidget(m_rows, 1);
    addCloseButton(this, layout);
    resize(kReportDialogSize);
}

} // namespace qv::ui

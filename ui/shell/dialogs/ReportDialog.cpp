/*
 * Builds the whole dialog in its constructor, from top to bottom: the wrapped summary, the list of
 * problems, then the close button.
 */
#include "ui/shell/dialogs/ReportDialog.h"

#include "ui/shell/dialogs/DialogChrome.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::ui {

ReportDialog::ReportDialog(
    const QString& title, const QString& summary, const QList<QPair<QString, QString>>& rows, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto* layout = makeDialogLayout(this);
    auto* label = new QLabel(summary, this);
    label->setObjectName(QStringLiteral("reportSummary"));
    label->setWordWrap(true);
    layout->addWidget(label);

    QTreeWidget* list = makeDialogList(this, QStringLiteral("reportRows"), { tr("File"), tr("What went wrong") });
    list->setWordWrap(true);
    for (const auto& [file, problem] : rows) {
        auto* row = new QTreeWidgetItem(list, { file, problem });
        // Column 1 holds the problem; its tooltip gives the full text even where the column is too
        // narrow.
        row->setToolTip(1, problem);
    }
    // The file column follows its contents, so a long name widens it instead of being cut.
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(list, 1);
    addCloseButton(this, layout);
    resize(kListDialogSize);
}

} // namespace qv::ui

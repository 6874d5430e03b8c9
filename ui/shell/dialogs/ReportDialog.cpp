#include "ui/shell/dialogs/ReportDialog.h"

#include "ui/shell/dialogs/DialogChrome.h"

#include <QDialogButtonBox>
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

    auto* list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("reportRows"));
    list->setRootIsDecorated(false);
    list->setWordWrap(true);
    list->setHeaderLabels({ tr("File"), tr("What went wrong") });
    for (const auto& [file, problem] : rows) {
        auto* row = new QTreeWidgetItem(list, { file, problem });
        row->setToolTip(1, problem);
    }
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(true);
    layout->addWidget(list, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(kListDialogSize);
}

} // namespace qv::ui

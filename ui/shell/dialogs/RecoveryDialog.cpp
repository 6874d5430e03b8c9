/*
 * Offers the automatic saves left from the last run and reports the user's choice as the dialog's
 * result code. Each button ends the dialog through done with its own code, and the caller then
 * asks selectedEntry which document was meant. The dialog itself opens and discards nothing. Rows
 * and m_entries share one order, which is how a row leads back to its entry.
 */
#include "ui/shell/dialogs/RecoveryDialog.h"

#include "ui/shell/dialogs/DialogChrome.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::ui {

RecoveryDialog::RecoveryDialog(const QList<services::RecoveryEntry>& entries, QWidget* parent)
    : QDialog(parent)
    , m_entries(entries)
{
    setObjectName(QStringLiteral("recoveryDialog"));
    setWindowTitle(tr("Recover Unsaved Work"));
    auto* layout = makeDialogLayout(this);

    auto* intro = new QLabel(tr("Sellevon did not close these documents the last time. Their automatic saves hold "
                                "the work since they were last saved."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_list = makeDialogList(
        this, QStringLiteral("recoveryList"), { tr("Document"), tr("Saved Automatically"), tr("File") });
    // One top-level row per entry, in list order; selectedEntry depends on this, so sorting or
    // filtering the rows would make it return the wrong entry.
    for (const services::RecoveryEntry& entry : entries) {
        const QString file = entry.originalPath.isEmpty() ? tr("Never saved") : QDir::toNativeSeparators(entry.originalPath);
        auto* row = new QTreeWidgetItem(m_list,
            { entry.name, QLocale().toString(entry.autosavedAt.toLocalTime(), QLocale::ShortFormat), file });
        // Repeats the path as a tooltip, for when the column is too narrow to show it whole.
        row->setToolTip(2, file);
    }
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Selects the first row at once, so that pressing Enter, which triggers the default Open
    // button, has an entry to act on.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { done(OpenAutoSave); });
    layout->addWidget(m_list, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* open = buttons->addButton(tr("Open Auto-Save"), QDialogButtonBox::AcceptRole);
    QPushButton* discard = buttons->addButton(tr("Discard All"), QDialogButtonBox::DestructiveRole);
    QPushButton* later = buttons->addButton(tr("Not Now"), QDialogButtonBox::RejectRole);
    open->setDefault(true);
    // Each button is connected by itself because the three outcomes need distinct codes, which the
    // box's accepted and rejected signals could not tell apart.
    connect(open, &QPushButton::clicked, this, [this] { done(OpenAutoSave); });
    connect(discard, &QPushButton::clicked, this, [this] { done(DiscardAll); });
    connect(later, &QPushButton::clicked, this, [this] { done(NotNow); });
    layout->addWidget(buttons);
    resize(kListDialogSize);
}

services::RecoveryEntry RecoveryDialog::selectedEntry() const
{
    QTreeWidgetItem* current = m_list->currentItem();
    const int row = current ? m_list->indexOfTopLevelItem(current) : -1;
    // Without a current row the index is -1 and a default-constructed entry is returned, as with
    // an empty list.
    return row >= 0 && row < m_entries.size() ? m_entries.at(row) : services::RecoveryEntry();
}

} // namespace qv::ui

/*
 * Turns a list of automatic saves into rows and the user's choice into a result code; it opens and
 * deletes nothing itself. Row n of the list stands for entry n of m_entries, and selectedEntry
 * relies on that match to get from the current row back to its record. The caller first reads the
 * result and then, for OpenAutoSave, asks for the selected entry while the dialog still exists.
 */
#include "ui/dialogs/base/RecoveryDialog.h"

#include "ui/dialogs/base/FormHelpers.h"
#include "ui/widgets/theme/Theme.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// The dialog's first size.
constexpr QSize kRecoveryDialogSize(680, 320);
/// First widths of the document and time columns.
constexpr int kRecoveryNameWidth = 220;
constexpr int kRecoveryTimeWidth = 150;
/// Space between the dialog's rows.
constexpr int kRecoverySpacing = 8;

} // namespace

RecoveryDialog::RecoveryDialog(const QList<services::RecoveryEntry>& entries, QWidget* parent)
    : QDialog(parent)
    , m_entries(entries)
{
    setObjectName(QStringLiteral("recoveryDialog"));
    setWindowTitle(tr("Recover Unsaved Work"));
    QVBoxLayout* layout = makeDialogLayout(this, kRecoverySpacing);

    auto* intro = new QLabel(tr("Sellevon did not close properly last time. These documents have an automatic save. "
                                "Open one to carry on where you were; nothing is overwritten until you save."),
        this);
    intro->setObjectName(QStringLiteral("recoveryIntro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_list = makeDialogList(this, QStringLiteral("recoveryList"), { tr("Document"), tr("Auto-saved"), tr("Location") });
    m_list->setUniformRowHeights(true);
    const QIcon pageIcon = Theme::icon(QStringLiteral("page"));
    for (const services::RecoveryEntry& entry : entries) {
        // A document without a path gets a text in place of a folder. For "/docs/flyer" the column
        // shows "/docs", written with the platform's separators.
        const QString location = entry.originalPath.isEmpty()
            ? tr("Never saved")
            : QDir::toNativeSeparators(QFileInfo(entry.originalPath).absolutePath());
        // Naming the list as parent appends the row at the end, which keeps the rows in the order
        // of the entries. Sorting the list would break the match that selectedEntry needs.
        auto* row = new QTreeWidgetItem(m_list,
            { entry.name, QLocale().toString(entry.autosavedAt, QLocale::ShortFormat), location });
        row->setIcon(0, pageIcon);
        // The name's tooltip gives the automatic save's own path, not that of the document it was
        // made from.
        row->setToolTip(0, QDir::toNativeSeparators(entry.recoveryFile));
        row->setToolTip(2, location);
    }
    m_list->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_list->setColumnWidth(0, kRecoveryNameWidth);
    m_list->setColumnWidth(1, kRecoveryTimeWidth);
    layout->addWidget(m_list, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_open = buttons->addButton(tr("Open Auto-Save"), QDialogButtonBox::AcceptRole);
    m_open->setObjectName(QStringLiteral("recoveryOpen"));
    m_open->setDefault(true);
    // A button with the destructive role triggers neither accepted nor rejected of the button box,
    // so the three buttons are connected one by one.
    QPushButton* discard = buttons->addButton(tr("Discard All"), QDialogButtonBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("recoveryDiscard"));
    discard->setToolTip(tr("Stop offering these and delete their automatic saves."));
    QPushButton* later = buttons->addButton(tr("Not Now"), QDialogButtonBox::RejectRole);
    later->setObjectName(QStringLiteral("recoveryLater"));
    connect(m_open, &QPushButton::clicked, this, [this] { done(OpenAutoSave); });
    // A result of 2 is neither of QDialog's own two codes, so accepted and rejected both stay
    // silent; the choice shows only in the result code and in finished.
    connect(discard, &QPushButton::clicked, this, [this] { done(DiscardAll); });
    // reject ends with code 0, the value of NotNow, so this button, Escape and closing the window
    // give the same result.
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Makes the clicked row current before the dialog ends, so that selectedEntry returns the
        // entry that was double-clicked.
        m_list->setCurrentItem(item);
        done(OpenAutoSave);
    });
    connect(m_list, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current) { m_open->setEnabled(current != nullptr); });
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    // With no entries the current row never changes and the handler above never runs, so the
    // button's first state is set here: an empty list leaves it disabled.
    m_open->setEnabled(m_list->currentItem() != nullptr);
    resize(kRecoveryDialogSize);
}

services::RecoveryEntry RecoveryDialog::selectedEntry() const
{
    QTreeWidgetItem* current = m_list->currentItem();
    // No current row gives -1, which fails the range check below and leads to the empty entry. The
    // entry is returned by value, so it outlives the dialog.
    const int row = current ? m_list->indexOfTopLevelItem(current) : -1;
    return row >= 0 && row < m_entries.size() ? m_entries.at(row) : services::RecoveryEntry();
}

} // namespace qv::ui

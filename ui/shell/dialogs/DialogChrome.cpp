/*
 * Gives the shell's dialogs a common frame: a dialog makes its layout first, adds its content, and
 * calls addCloseButton last so that the button lands at the bottom.
 */
#include "ui/shell/dialogs/DialogChrome.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

/// Space around the content of a dialog, and between its rows.
constexpr int kDialogMargin = 16;
constexpr int kDialogSpacing = 12;

} // namespace

QVBoxLayout* makeDialogLayout(QWidget* dialog)
{
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(kDialogMargin, kDialogMargin, kDialogMargin, kDialogMargin);
    layout->setSpacing(kDialogSpacing);
    return layout;
}

QTreeWidget* makeDialogList(QWidget* parent, const QString& objectName, const QStringList& headers)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(headers);
    list->header()->setStretchLastSection(true);
    return list;
}

void addCloseButton(QDialog* dialog, QVBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // Close has the reject role, so the box reports it as rejected and the dialog ends the same
    // way as with Escape.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace qv::ui

#include "ui/shell/dialogs/ShortcutEditorDialog.h"

#include "ui/shell/dialogs/DialogChrome.h"

#include <QDialogButtonBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::ui {

ShortcutEditorDialog::ShortcutEditorDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("shortcutEditorDialog"));
    setWindowTitle(tr("Keyboard Shortcuts"));
    auto* layout = makeDialogLayout(this);
    auto* list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("shortcutList"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({ tr("Command"), tr("Shortcut") });
    layout->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(kListDialogSize);
}

} // namespace qv::ui

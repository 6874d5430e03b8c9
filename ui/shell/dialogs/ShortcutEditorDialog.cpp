/*
 * Builds the dialog in its constructor: a two-column list above a close button, opened at the same
 * size as the report dialog.
 */
#include "ui/shell/dialogs/ShortcutEditorDialog.h"

#include "ui/dialogs/base/FormHelpers.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::ui {

ShortcutEditorDialog::ShortcutEditorDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("shortcutEditorDialog"));
    setWindowTitle(tr("Keyboard Shortcuts"));
    auto* layout = makeDialogLayout(this);
    // Stretch 1 hands the list the height gained when the dialog grows.
    layout->addWidget(makeDialogList(this, QStringLiteral("shortcutList"), { tr("Command"), tr("Shortcut") }), 1);
    addCloseButton(this, layout);
    resize(kListDialogSize);
}

} // namespace qv::ui

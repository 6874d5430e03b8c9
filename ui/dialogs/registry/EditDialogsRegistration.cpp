// The edit dialogs' ids: Find/Change.

#include "ui/dialogs/registry/DialogRegistrations.h"

#include "ui/dialogs/registry/ModelessDialogs.h"
#include "ui/dialogs/search/FindChangeDialog.h"

#include <QLineEdit>

namespace qv::ui {

namespace {

/// The one Find/Change window, its find field filled from a short selection.
void openFindChange(const ShellContext& context)
{
    FindChangeDialog* dialog = showSingleInstance<FindChangeDialog>(context);
    if (dialog)
        seedFindField(context, dialog->findChild<QLineEdit*>(QStringLiteral("findChange.find")));
}

} // namespace

void registerEditDialogs(DialogRegistry& registry, const ShellContext& context)
{
    registry.registerDialog(QStringLiteral("findChange"), [context] { openFindChange(context); });
}

} // namespace qv::ui

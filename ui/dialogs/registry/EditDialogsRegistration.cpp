// The edit dialogs' ids: Find/Change, Check Spelling, the user dictionary and Find Font.

#include "ui/dialogs/registry/DialogRegistrations.h"

#include "services/session/Session.h"
#include "ui/contracts/ShellServices.h"
#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/dialogs/registry/ModelessDialogs.h"
#include "ui/dialogs/search/CheckSpellingDialog.h"
#include "ui/dialogs/search/DictionaryDialog.h"
#include "ui/dialogs/search/FindChangeDialog.h"
#include "ui/dialogs/search/FindFontDialog.h"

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

/// The one Check Spelling window: resumes on the word on show, else starts a run.
void openCheckSpelling(const ShellContext& context)
{
    CheckSpellingDialog* dialog = showSingleInstance<CheckSpellingDialog>(context);
    if (dialog && !dialog->hasWordOnShow())
        dialog->start();
}

/// A new User Dictionary window, run modally over the main window.
void openDictionary(const ShellContext& context)
{
    if (!context.session || !context.services)
        return;
    DictionaryDialog dialog(context.session->spellService(), context.mainWindow, context.services);
    context.services->runModal(&dialog);
}

} // namespace

void registerEditDialogs(DialogRegistry& registry, const ShellContext& context)
{
    registry.registerDialog(QStringLiteral("findChange"), [context] { openFindChange(context); });
    registry.registerDialog(QStringLiteral("checkSpelling"), [context] { openCheckSpelling(context); });
    registry.registerDialog(QStringLiteral("dictionary"), [context] { openDictionary(context); });
    registry.registerDialog(
        QStringLiteral("findFont"), [context] { runCheckedDialog<FindFontDialog>(context, DocumentCheck::Open); });
}

} // namespace qv::ui

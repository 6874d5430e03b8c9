// The text extra dialogs' ids: the hyphenation exceptions of the active document.

#include "ui/dialogs/registry/DialogRegistrations.h"

#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/dialogs/styles/HyphenationExceptionsDialog.h"

namespace qv::ui {

void registerTextExtraDialogs(DialogRegistry& registry, const ShellContext& context)
{
    // A read-only document opens too: its refusal of the change on OK names the reason.
    registry.registerDialog(QStringLiteral("hyphenationExceptions"),
        [context] { runCheckedDialog<HyphenationExceptionsDialog>(context, DocumentCheck::Open); });
}

} // namespace qv::ui

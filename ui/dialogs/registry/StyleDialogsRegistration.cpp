// The style dialogs' ids: the character, paragraph and object style options, opened by the style
// panels with the style's id in "qv.styleOptionsId", Load Styles and Load Swatches, and the
// preflight profiles, which need no document.

#include "ui/dialogs/registry/DialogRegistrations.h"

#include "ui/contracts/ShellServices.h"
#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/dialogs/settings/PreflightProfilesDialog.h"
#include "ui/dialogs/styles/LoadStyles.h"
#include "ui/dialogs/styles/StyleDialogs.h"
#include "ui/widgets/state/UiState.h"

#include <QVariant>

namespace qv::ui {

namespace {

/// The UI-state property with the id of the style a dialog edits (0 or unset: a new style), and
/// in which an accepted dialog leaves the id of the style it stored.
constexpr char kStyleOptionsIdProperty[] = "qv.styleOptionsId";

/// Opens the style dialog of one kind for the id the panel left, and leaves the stored id.
template<typename Dialog> void openStyleDialog(const ShellContext& context)
{
    if (!checkedDocument(context, DocumentCheck::Open) || !context.services)
        return;
    const core::Id id = context.uiState ? context.uiState->property(kStyleOptionsIdProperty).toULongLong() : 0;
    Dialog dialog(context, id);
    if (context.services->runModal(&dialog) == QDialog::Accepted && context.uiState)
        context.uiState->setProperty(kStyleOptionsIdProperty, QVariant::fromValue(quint64(dialog.styleId())));
}

} // namespace

void registerStyleDialogs(DialogRegistry& registry, const ShellContext& context)
{
    registry.registerDialog(
        QStringLiteral("characterStyleOptions"), [context] { openStyleDialog<CharacterStyleDialog>(context); });
    registry.registerDialog(
        QStringLiteral("paragraphStyleOptions"), [context] { openStyleDialog<ParagraphStyleDialog>(context); });
    registry.registerDialog(
        QStringLiteral("objectStyleOptions"), [context] { openStyleDialog<ObjectStyleDialog>(context); });
    // Both flows check for an open document themselves.
    registry.registerDialog(QStringLiteral("loadStyles"), [context] { loadStylesFromFile(context); });
    registry.registerDialog(QStringLiteral("loadSwatches"), [context] { loadSwatchesFromFile(context); });
    registry.registerDialog(QStringLiteral("preflightProfiles"), [context] {
        if (!context.services)
            return;
        PreflightProfilesDialog dialog(context);
        context.services->runModal(&dialog);
    });
}

} // namespace qv::ui

// The document dialogs' ids: new document, document setup, margins and columns, numbering and
// sections, footnote options, table of contents, insert table, text frame options, grids, colour
// settings (and, through the text registrations, the paragraph, hyphenation and text line dialogs
// and Place).

#include "ui/dialogs/registry/DialogRegistrations.h"

#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellServices.h"
#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/contracts/ShellUnits.h"
#include "ui/dialogs/document/ColorSettingsDialog.h"
#include "ui/dialogs/document/DocumentSetupDialog.h"
#include "ui/dialogs/document/FootnoteOptionsDialog.h"
#include "ui/dialogs/document/GridSettingsDialog.h"
#include "ui/dialogs/document/MarginsColumnsDialog.h"
#include "ui/dialogs/document/NewDocumentDialog.h"
#include "ui/dialogs/document/NumberingSectionDialog.h"
#include "ui/dialogs/tables/InsertTableDialog.h"
#include "ui/dialogs/text/TextFrameOptionsDialog.h"
#include "ui/dialogs/text/TocDialog.h"

#include <QCoreApplication>

namespace qv::ui {

namespace {

/// New Document needs no document: it asks for new-document settings and has the shell create it.
void openNewDocument(const ShellContext& context)
{
    ShellServices* services = context.services;
    if (!services)
        return;
    NewDocumentDialog dialog(services->preferences(), horizontalUnit(context), verticalUnit(context), context.mainWindow);
    dialog.askPresetName = [services] {
        return services->askText({ QStringLiteral("newDocumentPresetName"),
            QCoreApplication::translate("QObject", "Save Preset"), QCoreApplication::translate("QObject", "Save preset as:"),
            QString(), QStringList() });
    };
    if (services->runModal(&dialog) == QDialog::Accepted)
        services->createDocument(dialog.spec());
}

/// Text Frame Options edits the selected text frames, or the frames of the story with the caret.
void openTextFrameOptions(const ShellContext& context)
{
    services::OpenDocument* open = checkedDocument(context, DocumentCheck::WritableOrNew);
    if (!open || !context.services)
        return;
    const QList<core::Id> frames = selectedTextFrames(open);
    if (frames.isEmpty()) {
        if (context.showHint)
            context.showHint(QCoreApplication::translate("QObject", "Select a text frame first"));
        return;
    }
    TextFrameOptionsDialog dialog(context, frames);
    context.services->runModal(&dialog);
}

} // namespace

void registerDocumentDialogs(DialogRegistry& registry, const ShellContext& context)
{
    registry.registerDialog(QStringLiteral("newDocument"), [context] { openNewDocument(context); });
    registry.registerDialog(QStringLiteral("documentSetup"),
        [context] { runCheckedDialog<DocumentSetupDialog>(context, DocumentCheck::WritableOrNew); });
    registry.registerDialog(QStringLiteral("marginsAndColumns"),
        [context] { runCheckedDialog<MarginsColumnsDialog>(context, DocumentCheck::WritableOrNew); });
    registry.registerDialog(QStringLiteral("numberingAndSection"), [context] { openNumberingAndSection(context); });
    registry.registerDialog(QStringLiteral("footnoteOptions"),
        [context] { runCheckedDialog<FootnoteOptionsDialog>(context, DocumentCheck::WritableOrNew); });
    registry.registerDialog(QStringLiteral("tableOfContents"), [context] { openTableOfContents(context); });
    registry.registerDialog(QStringLiteral("insertTable"), [context] { openInsertTable(context); });
    registry.registerDialog(QStringLiteral("textFrameOptions"), [context] { openTextFrameOptions(context); });
    registry.registerDialog(QStringLiteral("gridSettings"),
        [context] { runCheckedDialog<GridSettingsDialog>(context, DocumentCheck::WritableOrNew); });
    registry.registerDialog(QStringLiteral("colorSettings"),
        [context] { runCheckedDialog<ColorSettingsDialog>(context, DocumentCheck::WritableOrNew); });
    registerTextDialogs(registry, context);
}

} // namespace qv::ui

// The object dialogs' ids: table options, cell options, the corners of the selected objects and
// the text on a path.

#include "ui/dialogs/registry/DialogRegistrations.h"

#include "model/document/Selection.h"
#include "services/session/OpenDocument.h"
#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/dialogs/styles/ObjectOptionsDialogs.h"
#include "ui/dialogs/tables/CellOptionsDialog.h"
#include "ui/dialogs/tables/TableOptionsDialog.h"
#include "ui/dialogs/tables/TableTargets.h"

#include <QCoreApplication>

namespace qv::ui {

namespace {

/// Opens a dialog on the cells the user works in, or hints `refusal` when the caret is in no table.
template<typename Open> void openOnCells(const ShellContext& context, const char* refusal, Open open)
{
    // Callers' `open` functions use context.services without a test of their own, so this check
    // has to come before they run.
    if (!checkedDocument(context, DocumentCheck::Writable) || !context.services)
        return;
    const model::Selection::CellRange cells = currentCellRange(context);
    // A range without a table id means there are no cells to work on, and `open` is then not
    // called.
    if (cells.table == core::kNoId) {
        if (context.showHint)
            context.showHint(QCoreApplication::translate("QObject", refusal));
        return;
    }
    // Called before this function returns, which is why callers may pass a lambda that captures by
    // reference.
    open(cells);
}

// Does nothing when the context has no hint callback, so the refusal is then silent.
void hintObject(const ShellContext& context, const char* text)
{
    if (context.showHint)
        context.showHint(QCoreApplication::translate("QObject", text));
}

void openCornerOptions(const ShellContext& context)
{
    services::OpenDocument* open = checkedDocument(context, DocumentCheck::Writable);
    if (!open || !context.services)
        return;
    // The ids are read once, before the dialog opens, and the dialog is built from this list.
    const QList<core::Id> objects = open->selection()->objects();
    if (objects.isEmpty())
        return hintObject(context, "Select an object first");
    CornerOptionsDialog dialog(context, objects);
    // The dialog is a local object, so it is destroyed as soon as runModal returns.
    context.services->runModal(&dialog);
}

void openTypeOnPathOptions(const ShellContext& context)
{
    if (!checkedDocument(context, DocumentCheck::Writable) || !context.services)
        return;
    const core::Id object = typeOnPathTarget(context);
    // The target is looked up only after the document check has passed, and no dialog is built
    // without one.
    if (object == core::kNoId)
        return hintObject(context, "Select a path that carries text first");
    TypeOnPathOptionsDialog dialog(context, object);
    context.services->runModal(&dialog);
}

} // namespace

void registerObjectDialogs(DialogRegistry& registry, const ShellContext& context)
{
    // The outer lambda copies the context because the registry keeps it beyond this call. The
    // inner one refers to that copy, which outlives the modal run.
    registry.registerDialog(QStringLiteral("tableOptions"), [context] {
        // QT_TRANSLATE_NOOP only marks the text for the translation tools; openOnCells translates
        // it when the hint is shown, in the same "QObject" context.
        openOnCells(context, QT_TRANSLATE_NOOP("QObject", "Put the text cursor in a table first"),
            [&context](const model::Selection::CellRange& cells) {
                // Table options concern the whole table, so only its id is passed on, whichever
                // cells are selected.
                TableOptionsDialog dialog(context, cells.table);
                context.services->runModal(&dialog);
            });
    });
    registry.registerDialog(QStringLiteral("cellOptions"), [context] {
        openOnCells(context, QT_TRANSLATE_NOOP("QObject", "Select table cells, or put the text cursor in one, first"),
            [&context](const model::Selection::CellRange& cells) {
                // Takes the full range, since the selected cells matter here and not just their
                // table.
                CellOptionsDialog dialog(context, cells);
                context.services->runModal(&dialog);
            });
    });
    registry.registerDialog(QStringLiteral("cornerOptions"), [context] { openCornerOptions(context); });
    registry.registerDialog(QStringLiteral("typeOnPathOptions"), [context] { openTypeOnPathOptions(context); });
}

} // namespace qv::ui

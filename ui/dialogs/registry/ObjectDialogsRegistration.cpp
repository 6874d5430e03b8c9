// The object dialogs' ids: table options and cell options.

#include "ui/dialogs/registry/DialogRegistrations.h"

#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/dialogs/tables/CellOptionsDialog.h"
#include "ui/dialogs/tables/TableOptionsDialog.h"
#include "ui/dialogs/tables/TableTargets.h"

#include <QCoreApplication>

namespace qv::ui {

namespace {

/// Opens a dialog on the cells the user works in, or hints `refusal` when the caret is in no table.
template<typename Open> void openOnCells(const ShellContext& context, const char* refusal, Open open)
{
    if (!checkedDocument(context, DocumentCheck::Writable) || !context.services)
        return;
    const model::Selection::CellRange cells = currentCellRange(context);
    if (cells.table == core::kNoId) {
        if (context.showHint)
            context.showHint(QCoreApplication::translate("QObject", refusal));
        return;
    }
    open(cells);
}

} // namespace

void registerObjectDialogs(DialogRegistry& registry, const ShellContext& context)
{
    registry.registerDialog(QStringLiteral("tableOptions"), [context] {
        openOnCells(context, QT_TRANSLATE_NOOP("QObject", "Put the text cursor in a table first"),
            [&context](const model::Selection::CellRange& cells) {
                TableOptionsDialog dialog(context, cells.table);
                context.services->runModal(&dialog);
            });
    });
    registry.registerDialog(QStringLiteral("cellOptions"), [context] {
        openOnCells(context, QT_TRANSLATE_NOOP("QObject", "Select table cells, or put the text cursor in one, first"),
            [&context](const model::Selection::CellRange& cells) {
                CellOptionsDialog dialog(context, cells);
                context.services->runModal(&dialog);
            });
    });
}

} // namespace qv::ui

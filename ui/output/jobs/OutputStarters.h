#pragma once

// What the starters of the output commands share: the folder the output file dialogs offer and
// the warning shown when an entry point refuses to start.

#include <QString>

#include <functional>

class QBoxLayout;
class QDialog;

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {
class ShellServices;
} // namespace qv::ui

namespace qv::ui::output {

/// The folder of the last export, image export or package ("export/dialogFolder") while it
/// exists; else the document's folder; else the documents folder.
QString exportDialogFolder(services::OpenDocument* document);
/// Remembers `folder` for the next output file dialog.
void setExportDialogFolder(const QString& folder);
/// The warning "outputNotStarted": "%1 could not be started." with `error` below it; false.
bool warnOutputNotStarted(ShellServices* services, const QString& title, const QString& error);
/// A text of the starters, translated in their context.
QString starterText(const char* text);
/// Calls `start` (an entry point, which fills the reason it refuses) and shows a refusal as
/// "outputNotStarted" under `title`; the job's id, 0 when none was started.
int startOrWarn(ShellServices* services, const QString& title, const std::function<int(QString* error)>& start);

/// The buttons of an output dialog at the bottom of `layout`: the default button `text` named
/// `objectName`, which accepts the dialog (its own `accept`), and Cancel, which rejects it.
void addOutputButtons(QDialog* dialog, QBoxLayout* layout, const QString& text, const QString& objectName);

} // namespace qv::ui::output

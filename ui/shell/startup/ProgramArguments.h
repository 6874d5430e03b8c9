#pragma once

// The rules start-up owns: where settings live, where file dialogs start, and which command-line
// arguments name documents to open.

#include <QString>
#include <QStringList>

class QFileInfo;

namespace qv::ui {

/// When SELLEVON_SETTINGS_DIR is set: creates that folder, makes it the home of INI settings and
/// switches the standard paths to test mode, so that nothing of the real user is touched; true
/// when it did. Runs before the application object exists.
bool applyHermeticSettings();
/// The folder file dialogs start in when nothing better is known: "Documents" inside the settings
/// folder when SELLEVON_SETTINGS_DIR is set (created), else the user's documents folder.
QString documentsFolder();
/// The argument list with every entry after the program path that does not begin with '-' and
/// names something that exists made absolute, so that a running instance with another current
/// folder finds it.
QStringList absoluteArguments(const QStringList& arguments);
/// The entries after the program path that name existing documents or templates (suffix "qvlay"
/// or "qvlayt" in any case; entries beginning with '-' never), as absolute paths, in order,
/// repeats kept.
QStringList collectDocumentArguments(const QStringList& arguments);
/// True when the file's suffix (after its last dot) is the document or template suffix, in any case.
bool hasDocumentSuffix(const QFileInfo& file);

} // namespace qv::ui

#pragma once

// The Package command: the Package dialog, the folder the package goes into, then the package.

#include <QString>

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {
struct ShellContext;
} // namespace qv::ui

namespace qv::ui::output {

/// The first free name in `parent` for the package of a document named `displayName`:
/// "<name> Folder", else "<name> Folder 2", "<name> Folder 3", ...
QString freePackageFolder(const QString& parent, const QString& displayName);

/// Runs the Package dialog for `document` and, once it is accepted while the document is still
/// open, asks for the folder to make the package in ("packageFolder"), remembers it and starts
/// packaging into its first free package folder. A refused start is shown as "outputNotStarted".
/// The job's id, 0 when none was started.
int packageThroughDialog(const ShellContext& shell, services::OpenDocument* document);

} // namespace qv::ui::output

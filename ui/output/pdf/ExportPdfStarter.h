#pragma once

// The PDF road of the Export command: the Export PDF dialog for the chosen file, then the export.

#include <QString>

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {
struct ShellContext;
} // namespace qv::ui

namespace qv::ui::output {

/// Runs the Export PDF dialog for `document` and, once it is accepted while the document is still
/// open, remembers the preset, the view-after choice and the folder, and starts the export into
/// `path`; a refused start is shown as the warning "outputNotStarted". The job's id, 0 when none
/// was started.
int exportPdfThroughDialog(const ShellContext& shell, services::OpenDocument* document, const QString& path);

} // namespace qv::ui::output

#pragma once

// The Print command: the Print dialog, the PDF file when it prints to one, then the print.

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {
struct ShellContext;
} // namespace qv::ui

namespace qv::ui::output {

/// Runs the Print dialog for `document` and, once it is accepted while the document is still
/// open, asks for the PDF file ("printPdf"; a name without a suffix gets ".pdf") when it prints to
/// one and no print hook directs the pages, then starts the print. A refused start is shown as
/// "outputNotStarted". The job's id, 0 when none was started.
int printThroughDialog(const ShellContext& shell, services::OpenDocument* document);

} // namespace qv::ui::output

#pragma once

// The entry points through which the desktop program produces output: each checks the document,
// takes immutable copies of what the job reads, queues the job on the serial pool and registers
// the report of its end with the shell. They return at once; the user keeps working meanwhile.

#include "io/output/package/Packager.h"
#include "io/output/print/Printing.h"
#include "io/output/raster/ImageExport.h"
#include "io/pdf/options/PdfExportOptions.h"
#include "services/jobs/JobTypes.h"
#include "services/output/OutputCapture.h"

#include <QString>

#include <functional>

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui {
struct ShellContext;
} // namespace qv::ui

namespace qv::ui::output {

/// The immutable inputs of one output job: the snapshot, its layout, a copy of the colour engine
/// and the image source.
using JobInputs = services::OutputCapture;

/// How long the checks wait at most for the colour profiles and the layout, in milliseconds.
inline constexpr int kDefaultOutputWaitMs = 120000;
/// The longest the next checks wait (below 0: no limit); kDefaultOutputWaitMs until changed. Tests
/// shorten it, so that a layout that never completes is refused at once.
void setOutputWaitLimit(int msecs);
/// The current limit.
int outputWaitLimit();

/// True when the document can be output, with `inputs` filled; otherwise false with the message in
/// `error` (when given) and `inputs` as it was. Waits, keeping events flowing, for the session's
/// colour profiles and then for the document's layout, within the wait limit together. Refuses a
/// check while another one waits ("another output is being started"), a document that is missing
/// or closes meanwhile ("No document is open."), a layout still composing when the limit is reached
/// and a document without a text layout. GUI thread only.
bool checkOutputPreconditions(services::OpenDocument* document, JobInputs* inputs, QString* error);

/// Exports the document as a PDF file at `path`. Options without a title take the display name
/// when the document has no title either; without a document name, the display name. With
/// `viewAfter` the PDF is opened once it is written. The job's id, or 0 with `error` set. `done`
/// (when set) is called with the job's `ok` once its end has been shown.
int startPdfExport(const ShellContext& shell, services::OpenDocument* document, const io::PdfExportOptions& options,
    const QString& path, bool viewAfter, QString* error, std::function<void(bool)> done = {});
/// Exports the document's pages as image files into `folder`.
int startImageExport(const ShellContext& shell, services::OpenDocument* document,
    const io::RasterExportOptions& options, const QString& folder, QString* error,
    std::function<void(bool)> done = {});
/// Packages the document into the new folder `folder`.
int startPackage(const ShellContext& shell, services::OpenDocument* document, const io::PackageOptions& options,
    const QString& folder, QString* error, std::function<void(bool)> done = {});
/// Prints the document: to the options' printer when `pdfPath` is empty, else into that PDF file;
/// a print hook installed at the start directs the job's printer instead. Options without a job
/// name take the display name. Options without a printer name, without a PDF path and without a
/// hook are refused ("Choose a printer or a PDF file.").
int startPrint(const ShellContext& shell, services::OpenDocument* document, const io::PrintOptions& options,
    const QString& pdfPath, QString* error, std::function<void(bool)> done = {});

/// The result of a cancelled job: not ok, cancelled, nothing said.
services::JobResult cancelledResult();

} // namespace qv::ui::output

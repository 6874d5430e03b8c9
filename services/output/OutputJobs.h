#pragma once

// The job bodies of the output runs, one for each run of the core (PDF export, image export,
// packaging, printing): each owns its captures, options and path, forwards progress to the job's
// context, lets the run watch the cancel flag and turns the run's record into the job's result.
// The command-line tools and the desktop program queue the same bodies.

#include "services/jobs/JobTypes.h"
#include "services/output/OutputCapture.h"

#include "io/output/package/Packager.h"
#include "io/output/print/Printing.h"
#include "io/output/raster/ImageExport.h"
#include "io/pdf/export/PdfExport.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QPrinter;

namespace qv::services {

/// What decides where a print job's pages go, called with the job's printer on the job's thread.
using PrintHook = std::function<void(QPrinter& printer)>;

/// The failure text of a core run's record (its `message` or `error` field).
inline QString outputRecordMessage(const auto& record)
{
    if constexpr (requires { record.message; })
        return record.message;
    else
        return record.error;
}

/// The job result of a run's record: cancelled (nothing else said); succeeded with the run's
/// warnings one a line as the message and `value`; else failed with the run's message.
template<typename Record> JobResult outputJobResult(const Record& record, const QVariant& value)
{
    JobResult result;
    if (record.cancelled) {
        result.cancelled = true;
    } else if (record.ok) {
        result.ok = true;
        result.message = record.warnings.join(QLatin1Char('\n'));
        result.value = value;
    } else {
        result.message = outputRecordMessage(record);
    }
    return result;
}

/// The job body that calls `run(progress, cancel)` -> record on the worker thread, keeps the
/// record in `*record` for a caller that waits on the job and reads it, and answers
/// `outputJobResult(record, valueOf(record))`.
template<typename Record, typename Run, typename ValueOf>
JobFunction outputJobBody(std::shared_ptr<Record> record, Run run, ValueOf valueOf)
{
    if (!record)
        record = std::make_shared<Record>();
    return [record, run, valueOf](JobContext& context) {
        const auto progress = [&context](double fraction, const QString& text) { context.setProgress(fraction, text); };
        *record = run(progress, &context.cancelRequested);
        return outputJobResult(*record, valueOf(*record));
    };
}

/// The PDF export into `path`; its value is the path.
JobFunction pdfExportJob(OutputCapture capture, qv::io::PdfExportOptions options, QString path,
    std::shared_ptr<qv::io::PdfExportResult> record = {});
/// The image export into `folder`; its value is the list of files written.
JobFunction rasterExportJob(OutputCapture capture, qv::io::RasterExportOptions options, QString folder,
    std::shared_ptr<qv::io::RasterExportResult> record = {});
/// The package made as `folder`; its value is the package folder the run reports.
JobFunction packageJob(OutputCapture capture, qv::io::PackageOptions options, QString folder,
    std::shared_ptr<qv::io::PackageResult> record = {});
/// The print on a printer made on the job's thread and set up from the options: through `hook`
/// when set, else into the PDF file `pdfPath` when not empty, else to the options' printer. A PDF
/// file (the path's or the hook's) is printed into a new file beside it and put in its place only
/// when the print succeeds: a failed or cancelled print leaves no partial PDF and an earlier file
/// of that name as it was. Its value is the number of sheets printed.
JobFunction printJob(OutputCapture capture, qv::io::PrintOptions options, QString pdfPath, PrintHook hook,
    std::shared_ptr<qv::io::PrintResult> record = {});

} // namespace qv::services

#include "services/output/OutputJobs.h"

#include <QFile>
#include <QPrinter>

namespace qv::services {

JobFunction pdfExportJob(OutputCapture capture, qv::io::PdfExportOptions options, QString path,
    std::shared_ptr<qv::io::PdfExportResult> record)
{
    const auto run = [capture, options, path](const qv::io::PdfExportProgress& progress, const std::atomic<bool>* cancel) {
        return qv::io::exportPdf(capture.snapshot, capture.layout, capture.engine, capture.images, options, path,
            progress, cancel);
    };
    return outputJobBody(std::move(record), run, [path](const qv::io::PdfExportResult&) { return QVariant(path); });
}

JobFunction rasterExportJob(OutputCapture capture, qv::io::RasterExportOptions options, QString folder,
    std::shared_ptr<qv::io::RasterExportResult> record)
{
    const auto run = [capture, options, folder](const qv::io::OutputProgress& progress, const std::atomic<bool>* cancel) {
        return qv::io::exportImages(capture.snapshot, capture.layout, capture.engine, capture.images, options, folder,
            progress, cancel);
    };
    return outputJobBody(
        std::move(record), run, [](const qv::io::RasterExportResult& done) { return QVariant(done.files); });
}

JobFunction packageJob(OutputCapture capture, qv::io::PackageOptions options, QString folder,
    std::shared_ptr<qv::io::PackageResult> record)
{
    const auto run = [capture, options, folder](const qv::io::OutputProgress& progress, const std::atomic<bool>* cancel) {
        return qv::io::Packager::run(capture.snapshot, capture.layout, capture.engine, capture.images, options,
            folder, progress, cancel);
    };
    return outputJobBody(std::move(record), run, [](const qv::io::PackageResult& done) { return QVariant(done.folder); });
}

JobFunction printJob(OutputCapture capture, qv::io::PrintOptions options, QString pdfPath, PrintHook hook,
    std::shared_ptr<qv::io::PrintResult> record)
{
    const auto run = [capture, options, pdfPath, hook](
                         const qv::io::OutputProgress& progress, const std::atomic<bool>* cancel) {
        if (!capture.snapshot) {
            qv::io::PrintResult none;
            none.error = QStringLiteral("There is no document to print.");
            return none;
        }
        // The printer lives on the job's thread from start to end.
        QPrinter printer(QPrinter::HighResolution);
        qv::io::setUpPrinter(printer, options, *capture.snapshot);
        if (hook) {
            hook(printer);
        } else if (!pdfPath.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPath);
        }
        qv::io::PrintResult printed = qv::io::printToPrinter(capture.snapshot, capture.layout, capture.engine,
            capture.images, options, printer, progress, cancel);
        const QString written = printer.outputFileName();
        if ((printed.cancelled || !printed.ok) && !written.isEmpty())
            QFile::remove(written);
        return printed;
    };
    return outputJobBody(std::move(record), run, [](const qv::io::PrintResult& done) { return QVariant(done.pages); });
}

} // namespace qv::services

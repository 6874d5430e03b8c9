/*
 * Builds the job bodies for PDF export, image export and packaging. Each function packs its inputs
 * into a run lambda and passes it to outputJobBody with the caller's record and a small function
 * that picks the result value. Nothing is exported here: the work starts when the returned body is
 * called with a job context.
 */
#include "services/output/OutputJobs.h"

namespace qv::services {

JobFunction pdfExportJob(OutputCapture capture, qv::io::PdfExportOptions options, QString path,
    std::shared_ptr<qv::io::PdfExportResult> record)
{
    // Captured by copy, because the body runs after this function has returned.
    const auto run = [capture, options, path](const qv::io::PdfExportProgress& progress, const std::atomic<bool>* cancel) {
        return qv::io::exportPdf(capture.snapshot, capture.layout, capture.engine, capture.images, options, path,
            progress, cancel);
    };
    // The value function runs even after a failed or cancelled run, but outputJobResult keeps its
    // value only on success.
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

} // namespace qv::services

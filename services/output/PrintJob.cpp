#include "services/output/OutputJobs.h"

// Printing on its own, apart from the other output jobs: a program that queues only those (the
// command-line program) then links no printing, and starts without loading Qt's printing and
// widget libraries.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qv::services {

namespace {

/// The file a PDF print goes into until it is complete: a hidden new file beside the one it
/// replaces, so that a failed or cancelled print leaves the old file as it was.
class PdfPrintTarget
{
public:
    /// Redirects a printer that writes a PDF file into a new file beside it; a printer that writes
    /// no file is left alone.
    explicit PdfPrintTarget(QPrinter& printer)
        : m_target(printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString())
    {
        if (m_target.isEmpty())
            return;
        const QFileInfo info(m_target);
        m_partial.setFileTemplate(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.tmp").arg(info.fileName())));
        if (!m_partial.open()) {
            m_error = QStringLiteral("%1 cannot be written: %2").arg(m_target, m_partial.errorString());
            return;
        }
        m_partial.close();
        printer.setOutputFileName(m_partial.fileName());
    }

    /// Why the print cannot start; empty when it can.
    QString error() const { return m_error; }

    /// Puts the finished file in place of the target; false with the reason in `error`.
    bool commit(QString* error)
    {
        if (m_target.isEmpty())
            return true;
        // rename() replaces the name in one step: readers see the old file or the whole new one.
        if (::rename(QFile::encodeName(m_partial.fileName()).constData(), QFile::encodeName(m_target).constData()) == 0) {
            m_partial.setAutoRemove(false);
            return true;
        }
        *error = QStringLiteral("%1 cannot be written: %2").arg(m_target, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

private:
    QString m_target;
    QTemporaryFile m_partial; ///< removed with this unless committed
    QString m_error;
};

} // namespace

JobFunction printJob(OutputCapture capture, qv::io::PrintOptions options, QString pdfPath, PrintHook hook,
    std::shared_ptr<qv::io::PrintResult> record)
{
    const auto run = [capture, options, pdfPath, hook](
                         const qv::io::OutputProgress& progress, const std::atomic<bool>* cancel) {
        qv::io::PrintResult printed;
        if (!capture.snapshot) {
            printed.error = QStringLiteral("There is no document to print.");
            return printed;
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
        PdfPrintTarget target(printer);
        if (!target.error().isEmpty()) {
            printed.error = target.error();
            return printed;
        }
        printed = qv::io::printToPrinter(capture.snapshot, capture.layout, capture.engine, capture.images, options,
            printer, progress, cancel);
        if (printed.ok && !target.commit(&printed.error))
            printed.ok = false;
        return printed;
    };
    return outputJobBody(std::move(record), run, [](const qv::io::PrintResult& done) { return QVariant(done.pages); });
}

} // namespace qv::services

#include "ui/output/jobs/OutputEntryPoints.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/EventWait.h"
#include "services/jobs/JobQueue.h"
#include "services/layout/LayoutService.h"
#include "services/links/LinkService.h"
#include "services/output/OutputJobs.h"
#include "services/output/OutputOptions.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellServices.h"
#include "ui/output/jobs/OutputReport.h"
#include "ui/output/jobs/PrintHook.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopedValueRollback>
#include <QUrl>
#include <QWidget>

namespace qv::ui::output {

namespace {

int g_waitLimitMs = kDefaultOutputWaitMs;
/// True while a check waits: the events it lets through may start another output, which is
/// refused until this one has its inputs. GUI thread only.
bool g_checkWaiting = false;

bool refuseOutput(QString* error, const char* message)
{
    if (error)
        *error = outputText(message);
    return false;
}

/// The time left of a wait that began with `deadline`, for a wait of its own (below 0: no limit).
int remainingMs(const QDeadlineTimer& deadline)
{
    return deadline.isForever() ? -1 : int(deadline.remainingTime());
}

/// Waits, keeping events flowing, for the session's colour profiles: the document's colour engine
/// is rebuilt from them when they arrive, so the copy the job takes uses the installed profiles.
/// False when the document went meanwhile or the profiles did not come in time.
bool waitForProfiles(const QPointer<services::OpenDocument>& document, const QDeadlineTimer& deadline)
{
    const QPointer<services::Session> session = qobject_cast<services::Session*>(document->parent());
    if (!session || session->isProfileCatalogReady())
        return true;
    bool arrived = false;
    const QMetaObject::Connection connection
        = QObject::connect(session, &services::Session::profileCatalogReady, session, [&arrived] { arrived = true; });
    services::waitProcessingEvents(remainingMs(deadline), [&] { return arrived || !session || !document; });
    QObject::disconnect(connection);
    return arrived && document;
}

/// Waits, keeping events flowing, until the document's layout is complete; false when the document
/// went meanwhile or the layout did not complete in time. The service is asked afresh each round:
/// it goes with its document.
bool waitForLayout(const QPointer<services::OpenDocument>& document, const QDeadlineTimer& deadline)
{
    services::waitProcessingEvents(
        remainingMs(deadline), [&] { return !document || document->layoutService()->isComplete(); });
    return document && document->layoutService()->isComplete();
}

/// The parts of an entry point the shell must still have once the check has waited.
bool shellStillThere(const ShellContext& shell, const QPointer<QWidget>& window, QString* error)
{
    if (shell.session && shell.services && (window || !shell.mainWindow))
        return true;
    return refuseOutput(error, "No document is open.");
}

/// Queues `job` titled `label` on the serial pool and registers its report; the job's id.
int queueOutputJob(const ShellContext& shell, const QString& label, services::JobFunction job,
    const QString& successText, const std::function<void(bool)>& done, SuccessAction onSuccess = {})
{
    const int id = shell.session->jobQueue()->start(label, std::move(job), services::JobMode::Serial);
    reportJob(shell, id, label, successText, done, std::move(onSuccess));
    return id;
}

/// Opens the written PDF when asked to, while the main window is there.
SuccessAction viewAfterAction(const ShellContext& shell, const QString& path, bool viewAfter)
{
    const QPointer<QWidget> window = shell.mainWindow;
    ShellServices* services = shell.services;
    return [window, services, path, viewAfter](const services::JobResult&) {
        if (viewAfter && window && services)
            services->openUrl(QUrl::fromLocalFile(path));
    };
}

} // namespace

void setOutputWaitLimit(int msecs)
{
    g_waitLimitMs = msecs;
}

int outputWaitLimit()
{
    return g_waitLimitMs;
}

bool checkOutputPreconditions(services::OpenDocument* document, JobInputs* inputs, QString* error)
{
    if (g_checkWaiting)
        return refuseOutput(error, "Another output is being started. Try again in a moment.");
    const QPointer<services::OpenDocument> guard(document);
    if (!guard)
        return refuseOutput(error, "No document is open.");
    const QScopedValueRollback<bool> waiting(g_checkWaiting, true);
    const QDeadlineTimer deadline
        = g_waitLimitMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(g_waitLimitMs);
    if (!waitForProfiles(guard, deadline)) {
        return guard ? refuseOutput(error, "The installed color profiles are still being read. Try again in a moment.")
                     : refuseOutput(error, "No document is open.");
    }
    if (!waitForLayout(guard, deadline)) {
        return guard ? refuseOutput(error, "The text of this document is still being composed. Try again in a moment.")
                     : refuseOutput(error, "No document is open.");
    }
    JobInputs taken;
    if (!services::captureOutput(*guard->document(), *guard->layoutService(), *guard->linkService(),
            guard->colorEngine(), taken))
        return refuseOutput(error, "This document has no text layout to export.");
    if (inputs)
        *inputs = std::move(taken);
    return true;
}

int startPdfExport(const ShellContext& shell, services::OpenDocument* document, const io::PdfExportOptions& options,
    const QString& path, bool viewAfter, QString* error, std::function<void(bool)> done)
{
    const QPointer<QWidget> window = shell.mainWindow;
    JobInputs inputs;
    if (!checkOutputPreconditions(document, &inputs, error) || !shellStillThere(shell, window, error))
        return 0;
    io::PdfExportOptions completed = options;
    services::titleUntitledPdf(completed, *inputs.snapshot, document->displayName());
    if (completed.documentName.isEmpty())
        completed.documentName = document->displayName();
    return queueOutputJob(shell, outputText("Export PDF"), services::pdfExportJob(std::move(inputs), completed, path),
        outputText("Exported %1").arg(QFileInfo(path).fileName()), done, viewAfterAction(shell, path, viewAfter));
}

int startImageExport(const ShellContext& shell, services::OpenDocument* document,
    const io::RasterExportOptions& options, const QString& folder, QString* error, std::function<void(bool)> done)
{
    const QPointer<QWidget> window = shell.mainWindow;
    JobInputs inputs;
    if (!checkOutputPreconditions(document, &inputs, error) || !shellStillThere(shell, window, error))
        return 0;
    return queueOutputJob(shell, outputText("Export Images"),
        services::rasterExportJob(std::move(inputs), options, folder),
        outputText("Images exported to %1").arg(QDir::toNativeSeparators(folder)), done);
}

int startPackage(const ShellContext& shell, services::OpenDocument* document, const io::PackageOptions& options,
    const QString& folder, QString* error, std::function<void(bool)> done)
{
    const QPointer<QWidget> window = shell.mainWindow;
    JobInputs inputs;
    if (!checkOutputPreconditions(document, &inputs, error) || !shellStillThere(shell, window, error))
        return 0;
    return queueOutputJob(shell, outputText("Package"), services::packageJob(std::move(inputs), options, folder),
        outputText("Packaged into %1").arg(QDir::toNativeSeparators(folder)), done);
}

int startPrint(const ShellContext& shell, services::OpenDocument* document, const io::PrintOptions& options,
    const QString& pdfPath, QString* error, std::function<void(bool)> done)
{
    services::PrintHook hook;
    {
        const QMutexLocker locker(printHookMutex());
        hook = printHook();
    }
    // No printer named means a PDF file: without one (or a hook) the pages would go to whatever
    // printer the system starts with.
    if (options.printerName.isEmpty() && pdfPath.isEmpty() && !hook)
        return int(refuseOutput(error, "Choose a printer or a PDF file."));
    const QPointer<QWidget> window = shell.mainWindow;
    JobInputs inputs;
    if (!checkOutputPreconditions(document, &inputs, error) || !shellStillThere(shell, window, error))
        return 0;
    io::PrintOptions completed = options;
    if (completed.jobName.isEmpty())
        completed.jobName = document->displayName();
    const QString successText = pdfPath.isEmpty() ? outputText("Sent to the printer")
                                                  : outputText("Printed to %1").arg(QFileInfo(pdfPath).fileName());
    return queueOutputJob(shell, outputText("Print"),
        services::printJob(std::move(inputs), completed, pdfPath, std::move(hook)), successText, done);
}

services::JobResult cancelledResult()
{
    services::JobResult result;
    result.cancelled = true;
    return result;
}

} // namespace qv::ui::output

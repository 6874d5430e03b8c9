/*
 * Carries the end of a background job to the user. reportJob packs what the completion needs into
 * one JobReport and hands it to the shell, whose callback lets showJobResult choose between
 * cancelled, succeeded and failed. The window pointer tells whether the report may still touch the
 * shell, so it is tested again after steps during which the window can go.
 */
#include "ui/output/jobs/OutputReport.h"

#include "ui/contracts/ShellContext.h"
#include "ui/contracts/ShellServices.h"
#include "ui/dialogs/base/ReportDialog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace qv::ui::output {

namespace {

/// What the completion of one job holds, by value.
struct JobReport
{
    // Becomes null when the widget is destroyed. The plain `services` pointer does not, so use
    // that one only while this one is set.
    QPointer<QWidget> window;
    ShellServices* services = nullptr;
    std::function<void(const QString&)> showHint;
    QString label;
    QString successText;
    std::function<void(bool)> done;
    SuccessAction onSuccess;
};

/// The warnings of a succeeded job: its message's lines, empty ones left out.
QStringList warningLines(const QString& message)
{
    // For example "a\n\nb\n" gives the two lines "a" and "b"; an empty message gives an empty
    // list, which showSucceeded takes as a success without warnings.
    return message.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void showSucceeded(const JobReport& report, const services::JobResult& result)
{
    if (report.onSuccess)
        report.onSuccess(result);
    // The success action may have taken the window (and with it the services) away.
    if (!report.window)
        return;
    const QStringList lines = warningLines(result.message);
    if (lines.isEmpty()) {
        if (report.showHint)
            report.showHint(report.successText);
        return;
    }
    QList<ReportDialog::Row> rows;
    rows.reserve(lines.size());
    for (const QString& line : lines)
        rows.append({ report.label, line });
    ReportDialog dialog(report.label,
        outputText("%1 finished. There are things you should know about the result:").arg(report.label), rows,
        report.window);
    dialog.setObjectName(QStringLiteral("outputWarningsDialog"));
    report.services->runModal(&dialog);
}

/// The completion's body.
void showJobResult(const JobReport& report, const services::JobResult& result)
{
    if (!report.window || !report.services)
        return;
    // Tested before `ok`, because a cancelled result is not ok either and would otherwise be shown
    // as a failure.
    if (result.cancelled) {
        if (report.showHint)
            report.showHint(outputText("%1 cancelled").arg(report.label));
    } else if (result.ok) {
        showSucceeded(report, result);
    } else {
        report.services->showWarning(QStringLiteral("outputFailed"), report.label,
            outputText("%1 did not finish.").arg(report.label), result.message);
    }
    // The window is tested a second time since it may have closed while the result was being
    // shown; `done` may belong to something that went with it.
    if (report.window && report.done)
        report.done(result.ok);
}

} // namespace

QString outputText(const char* text)
{
    return QCoreApplication::translate("qv::ui::output", text);
}

void reportJob(const ShellContext& shell, int jobId, const QString& label, const QString& successText,
    const std::function<void(bool)>& done, SuccessAction onSuccess)
{
    // Without services nobody watches the job, so `done` is not called either.
    if (!shell.services)
        return;
    JobReport report { shell.mainWindow, shell.services, shell.showHint, label, successText, done, std::move(onSuccess) };
    // The lambda holds its own copy of the report, so it does not depend on the caller's variables
    // when the job ends later.
    shell.services->watchJob(jobId, [report](const services::JobResult& result) { showJobResult(report, result); });
}

} // namespace qv::ui::output

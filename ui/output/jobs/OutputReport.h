#pragma once

// How the end of an output job reaches the user: a hint, a report of its warnings or a warning,
// shown by the completion the shell runs once the job has finished.

#include "services/jobs/JobTypes.h"

#include <QString>

#include <functional>

namespace qv::ui {
struct ShellContext;
} // namespace qv::ui

namespace qv::ui::output {

/// What a succeeded job does before its warnings or its success hint are shown.
using SuccessAction = std::function<void(const services::JobResult& result)>;

/// A text of the output entry points, translated in their context.
QString outputText(const char* text);

/// Registers with the shell (`watchJob`) how the end of job `jobId` is shown: the hint "%1
/// cancelled" (%1 the label); after a success `onSuccess`, then the report "outputWarningsDialog"
/// of its warning lines or, without any, `successText` as a hint; after a failure the warning
/// "outputFailed". `done` (when set) is called with the job's `ok` afterwards. Once the main window
/// has gone nothing is shown and `done` is not called.
void reportJob(const ShellContext& shell, int jobId, const QString& label, const QString& successText,
    const std::function<void(bool)>& done, SuccessAction onSuccess);

} // namespace qv::ui::output

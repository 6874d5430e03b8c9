#pragma once

// What the output tools share: the preparation of an output (layout, links, the captures a job
// reads instead of the live document) and the run of a job on the serial pool that the tool waits
// for, cancelled when the wait runs out.

#include "color/ColorEngine.h"
#include "headless/session/HeadlessSession.h"
#include "services/jobs/JobTypes.h"
#include "text/results/LayoutSnapshot.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace qv::model {
class DocumentData;
}
namespace qv::render {
class ImageSource;
}

namespace qv::headless {

/// What a job reads in place of the open document: all immutable or its own copies.
struct OutputCapture
{
    std::shared_ptr<const qv::model::DocumentData> snapshot; ///< the document as it was at the call
    qv::text::LayoutSnapshot layout; ///< its text layout (a shared copy)
    qv::color::ColorEngine engine; ///< a copy of the document's colour engine
    std::shared_ptr<qv::render::ImageSource> images; ///< the links' image source
};

/// How a job ended for the tool that waited for it.
enum class OutputJobEnd {
    ended, ///< the job ended within the wait limit; its record may be read
    timedOut, ///< the limit passed: the job was cancelled and waited for once more
};

/// Waits for the layout (false with `layoutLate` as the failure), starts a link check when
/// `checkLinks`, waits for the links and takes the captures; false with `noEngine` as the failure
/// when the layout service has no text engine.
bool prepareOutput(HeadlessSession& session, bool checkLinks, const QString& layoutLate, const QString& noEngine,
    OutputCapture& capture, HeadlessSession::Result& failure);

/// Starts `body` as a serial job titled `title` and waits for it; ended jobs are dropped after a
/// job that ended in time.
OutputJobEnd runOutputJob(HeadlessSession& session, const QString& title, qv::services::JobFunction body);

/// The failure text of a core run's record (its `message` or `error` field).
inline QString outputRecordMessage(const auto& record)
{
    if constexpr (requires { record.message; })
        return record.message;
    else
        return record.error;
}

/// The job body that calls `run` (progress, cancel flag) -> record on the worker thread, copies its
/// outcome into the shared `record` and answers the job's result with `outputPath` as its value.
template<typename Record, typename Run>
qv::services::JobFunction outputJobBody(std::shared_ptr<Record> record, Run run, const QString& outputPath)
{
    return [record, run, outputPath](qv::services::JobContext& context) {
        const auto progress = [&context](double fraction, const QString& text) {
            context.setProgress(fraction, text);
        };
        *record = run(progress, &context.cancelRequested);
        qv::services::JobResult result;
        result.cancelled = record->cancelled;
        result.ok = record->ok && !record->cancelled;
        if (result.ok)
            result.value = outputPath;
        else if (!result.cancelled)
            result.message = outputRecordMessage(*record);
        return result;
    };
}

} // namespace qv::headless

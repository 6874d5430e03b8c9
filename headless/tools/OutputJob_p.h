#pragma once

// What the output tools share: the preparation of an output (layout, links, then the captures a
// job reads instead of the live document) and the run of a job on the serial pool that the tool
// waits for, cancelled when the wait runs out.

#include "headless/session/HeadlessSession.h"
#include "services/jobs/JobTypes.h"
#include "services/output/OutputCapture.h"

#include <QString>

namespace qv::headless {

/// How a job ended for the tool that waited for it.
enum class OutputJobEnd {
    ended, ///< the job ended within the wait limit; its record may be read
    timedOut, ///< the limit passed: the job was cancelled and waited for once more
};

/// Waits for the layout (false with `layoutLate` as the failure), starts a link check when
/// `checkLinks`, waits for the links and takes the captures; false with `noEngine` as the failure
/// when the layout service has no text engine.
bool prepareOutput(HeadlessSession& session, bool checkLinks, const QString& layoutLate, const QString& noEngine,
    qv::services::OutputCapture& capture, HeadlessSession::Result& failure);

/// Starts `body` as a serial job titled `title` and waits for it; ended jobs are dropped after a
/// job that ended in time.
OutputJobEnd runOutputJob(HeadlessSession& session, const QString& title, qv::services::JobFunction body);

} // namespace qv::headless

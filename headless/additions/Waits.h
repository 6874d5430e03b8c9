#pragma once

// Waits of the command-line tools on background work of the core: each keeps the GUI thread's
// events flowing (the work reports back through queued calls) until the work is done or the time
// is up, and cancels nothing.

namespace qv::services {
class JobQueue;
class LinkService;
} // namespace qv::services

namespace qv::headless {

/// Waits until the link check of `links` is idle: a check that is only scheduled is started at
/// once, in every round. True when idle, false when `msecs` passed first (below 0: no limit; 0
/// answers at once without processing events).
bool waitUntilLinksIdle(qv::services::LinkService& links, int msecs);

/// Waits until the job `jobId` of `queue` has ended (succeeded, failed or cancelled) or is
/// unknown; false when `msecs` passed first (below 0: no limit).
bool waitForJobEnd(qv::services::JobQueue& queue, int jobId, int msecs);

} // namespace qv::headless

#include "headless/additions/Waits.h"

#include "services/EventWait.h"
#include "services/jobs/JobQueue.h"
#include "services/links/LinkService.h"

namespace qv::headless {

bool waitUntilLinksIdle(qv::services::LinkService& links, int msecs)
{
    return qv::services::waitProcessingEvents(msecs, [&links] {
        // A scheduled check would only start after its delay; the caller wants the answer now. A
        // check that runs meanwhile takes the request as one more after it, as the timer would.
        if (links.isRefreshScheduled())
            links.refresh();
        return !links.isRefreshing();
    });
}

bool waitForJobEnd(qv::services::JobQueue& queue, int jobId, int msecs)
{
    return qv::services::waitProcessingEvents(msecs, [&queue, jobId] {
        const qv::services::JobInfo job = queue.job(jobId);
        return job.id == 0 || job.state >= int(qv::services::JobState::Succeeded);
    });
}

} // namespace qv::headless

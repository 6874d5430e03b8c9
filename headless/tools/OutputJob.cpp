#include "headless/tools/OutputJob_p.h"

#include "headless/additions/Waits.h"
#include "model/document/Document.h"
#include "services/jobs/JobQueue.h"
#include "services/layout/LayoutService.h"
#include "services/links/LinkService.h"
#include "services/output/OutputCapture.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"

namespace qv::headless {

bool prepareOutput(HeadlessSession& session, bool checkLinks, const QString& layoutLate, const QString& noEngine,
    qv::services::OutputCapture& capture, HeadlessSession::Result& failure)
{
    if (!session.waitForLayout()) {
        failure = HeadlessSession::Result::failure(layoutLate);
        return false;
    }
    qv::services::OpenDocument& open = *session.current();
    if (checkLinks)
        open.linkService()->refresh();
    session.waitForLinks();
    if (!qv::services::captureOutput(
            *open.document(), *open.layoutService(), *open.linkService(), open.colorEngine(), capture)) {
        failure = HeadlessSession::Result::failure(noEngine);
        return false;
    }
    return true;
}

OutputJobEnd runOutputJob(HeadlessSession& session, const QString& title, qv::services::JobFunction body)
{
    qv::services::JobQueue& queue = *session.coreSession().jobQueue();
    const int job = queue.start(title, std::move(body), qv::services::JobMode::Serial);
    if (session.waitForJob(job)) {
        queue.dropFinished();
        return OutputJobEnd::ended;
    }
    queue.cancel(job);
    waitForJobEnd(queue, job, session.jobGraceMs());
    return OutputJobEnd::timedOut;
}

} // namespace qv::headless

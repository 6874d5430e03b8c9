#include "services/preflight/PreflightService.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/PostBack.h"
#include "services/layout/LayoutService.h"
#include "services/links/LinkService.h"
#include "services/preflight/checks/PreflightCheck.h"

#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace qv::services {

class PreflightService::Private
{
public:
    explicit Private(PreflightService* service)
        : owner(service)
    { }

    /// A change came in: count it, cancel a running check and (re)start the countdown.
    void scheduleCheck();
    /// The countdown ran out, or the caller wants the check now.
    void startCheck();
    /// A check's result arrived on the GUI thread; `request` is the request it was started for.
    void deliver(const PreflightResult& result, quint64 request);
    /// Stores `result` as the answer to request `request` and announces it.
    void publishResults(const PreflightResult& result, quint64 request);
    /// Announces a change of isChecking().
    void updateChecking();
    bool isChecking() const { return enabled && (running || timer.isActive()); }
    /// Sets the flag of the latest started check, if any.
    void cancelRunning()
    {
        if (cancel)
            cancel->store(true);
    }

    PreflightService* owner;
    qv::model::Document* document = nullptr;
    QPointer<LayoutService> layoutService;
    QPointer<LinkService> linkService;
    bool enabled = true;
    PreflightProfile profile = basicPreflightProfile();
    PreflightFonts fonts = PreflightFonts::system();
    PreflightResult results;
    QTimer timer;
    quint64 requested = 0; ///< check requests made
    quint64 published = 0; ///< the request the published result answers
    bool running = false; ///< a check runs on the pool
    bool checking = false; ///< last value announced by checkingChanged
    std::shared_ptr<std::atomic<bool>> cancel; ///< of the latest started check; null before the first
};

void PreflightService::Private::scheduleCheck()
{
    ++requested;
    if (!enabled)
        return;
    cancelRunning();
    timer.start();
    updateChecking();
}

void PreflightService::Private::startCheck()
{
    timer.stop();
    // A running check's delivery starts the next one.
    if (!enabled || running)
        return;
    running = true;
    const quint64 request = requested;
    cancel = std::make_shared<std::atomic<bool>>(false);
    PreflightCheckInput input;
    input.document = document ? document->data() : nullptr;
    if (layoutService)
        input.layout = layoutService->view();
    if (linkService)
        input.links = linkService->links();
    input.profile = profile;
    input.fonts = fonts;
    QThreadPool::globalInstance()->start(
        [input = std::move(input), flag = cancel, request, service = QPointer<PreflightService>(owner)] {
            PreflightResult result = runPreflight(input, flag.get());
            postBack(service, [result = std::move(result), request](PreflightService& target) {
                target.d->deliver(result, request);
            });
        });
    updateChecking();
}

void PreflightService::Private::deliver(const PreflightResult& result, quint64 request)
{
    running = false;
    if (enabled) {
        if (request == requested)
            publishResults(result, request);
        else if (!timer.isActive())
            startCheck(); // a change came in while the check ran and its countdown has run out
    }
    updateChecking();
}

void PreflightService::Private::publishResults(const PreflightResult& result, quint64 request)
{
    const int errors = results.errors;
    const int warnings = results.warnings;
    results = result;
    published = request;
    Q_EMIT owner->resultsChanged();
    if (results.errors != errors || results.warnings != warnings)
        Q_EMIT owner->summaryChanged(results.errors, results.warnings);
}

void PreflightService::Private::updateChecking()
{
    const bool now = isChecking();
    if (now == checking)
        return;
    checking = now;
    Q_EMIT owner->checkingChanged(now);
}

PreflightService::PreflightService(
    qv::model::Document* document, LayoutService* layoutService, LinkService* linkService, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
    d->document = document;
    d->layoutService = layoutService;
    d->linkService = linkService;
    d->timer.setSingleShot(true);
    d->timer.setInterval(kCheckDelayMs);
    connect(&d->timer, &QTimer::timeout, this, [this] { d->startCheck(); });
    if (document) {
        // Only the switch and the profile name are taken from the document; its other preflight
        // settings belong to no profile and are never read.
        const model::PreflightSettings& settings = document->data()->settings.preflight;
        d->enabled = settings.on;
        findProfile(settings.profile, &d->profile);
        connect(document, &model::Document::changed, this, [this] { d->scheduleCheck(); });
    }
    if (layoutService)
        connect(layoutService, &LayoutService::layoutChanged, this, [this] { d->scheduleCheck(); });
    if (linkService)
        connect(linkService, &LinkService::linksChanged, this, [this] { d->scheduleCheck(); });
    d->scheduleCheck();
}

PreflightService::~PreflightService()
{
    d->cancelRunning();
}

bool PreflightService::isEnabled() const
{
    return d->enabled;
}

void PreflightService::setEnabled(bool on)
{
    if (on == d->enabled)
        return;
    d->enabled = on;
    if (on) {
        d->scheduleCheck();
        return;
    }
    d->timer.stop();
    d->cancelRunning();
    ++d->requested;
    d->publishResults(PreflightResult(), d->requested);
    d->updateChecking();
}

PreflightProfile PreflightService::profile() const
{
    return d->profile;
}

void PreflightService::setProfile(const PreflightProfile& profile)
{
    if (profile == d->profile)
        return;
    d->profile = profile;
    Q_EMIT profileChanged();
    d->scheduleCheck();
}

bool PreflightService::setProfileByName(const QString& name)
{
    PreflightProfile found;
    if (!findProfile(name, &found))
        return false;
    setProfile(found);
    return true;
}

PreflightResult PreflightService::summary() const
{
    return d->results;
}

int PreflightService::errorCount() const
{
    return d->results.errors;
}

int PreflightService::warningCount() const
{
    return d->results.warnings;
}

bool PreflightService::isChecking() const
{
    return d->isChecking();
}

bool PreflightService::isUpToDate() const
{
    return !d->enabled || d->requested == d->published;
}

void PreflightService::checkNowIfPending()
{
    if (d->enabled && (d->requested != d->published || d->timer.isActive()))
        d->startCheck();
}

int PreflightService::checkDelay() const
{
    return d->timer.interval();
}

void PreflightService::setCheckDelay(int msecs)
{
    d->timer.setInterval(std::max(msecs, 0));
}

void PreflightService::setFonts(const PreflightFonts& fonts)
{
    d->fonts = fonts;
}

} // namespace qv::services

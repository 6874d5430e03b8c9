/*
 * Asks the update feed for the latest version and turns the answer into one of three signals:
 * update available, up to date or failed. A timer or a caller starts a check, the transfer
 * collects the body in m_body, and onCheckFinished parses and judges it. The state doubles as the
 * guard that keeps a second request from starting while one is running.
 */
#include "ui/update/UpdateChecker.h"

#include "services/settings/Preferences.h"
#include "ui/update/UpdateFeed.h"
#include "ui/update/UpdateTransfer.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <utility>

namespace qv::update {

namespace {

/// How long a feed request waits without data.
constexpr int kCheckIdleTimeoutMs = 30000;
const QString kLastCheckKey = QStringLiteral("update/lastCheck");
// Only read here. The comparison is between texts, so the stored version must be spelled exactly
// as in the feed.
const QString kSkippedVersionKey = QStringLiteral("update/skippedVersion");

} // namespace

UpdateChecker::UpdateChecker(services::Preferences* preferences, const QString& base, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_networkManager(new QNetworkAccessManager(this))
    , m_feed(defaultFeed(base))
    , m_idleTimeoutMs(kCheckIdleTimeoutMs)
{
    // Registration lets these types travel through queued signal connections.
    qRegisterMetaType<UpdateInfo>();
    qRegisterMetaType<UpdateState>();
    m_firstCheckTimer.setSingleShot(true);
    connect(&m_intervalTimer, &QTimer::timeout, this, &UpdateChecker::check);
    // The first timer fires once and then hands over to the repeating one: with a delay of 1
    // minute and an interval of 60, checks come at minutes 1, 61 and 121. m_enabled is read after
    // check() because a refused address fails at once, and a slot on that signal may have turned
    // the schedule off.
    connect(&m_firstCheckTimer, &QTimer::timeout, this, [this] {
        check();
        if (m_enabled)
            m_intervalTimer.start();
    });
}

// A request still in flight goes with the transfer, without a signal.
UpdateChecker::~UpdateChecker() = default;

// A request already running keeps its old address, and its result is still reported.
void UpdateChecker::setFeed(const UpdateFeed& feed)
{
    m_feed = feed;
}

// Leaves a running check alone.
void UpdateChecker::applySchedule(const UpdateSchedule& schedule)
{
    m_intervalTimer.stop();
    m_firstCheckTimer.stop();
    m_enabled = schedule.enabled;
    if (!m_enabled)
        return;
    m_intervalTimer.setInterval(schedule.interval);
    m_firstCheckTimer.setInterval(schedule.firstDelay);
    m_firstCheckTimer.start();
}

bool UpdateChecker::isScheduled() const
{
    return m_intervalTimer.isActive() || m_firstCheckTimer.isActive();
}

// Only a null override counts as unset, so passing a null string to setCurrentVersion restores the
// application's version.
QString UpdateChecker::currentVersion() const
{
    return m_currentVersion.isNull() ? QCoreApplication::applicationVersion() : m_currentVersion;
}

void UpdateChecker::setCurrentVersion(const QString& version)
{
    m_currentVersion = version;
}

void UpdateChecker::check()
{
    if (m_state == UpdateState::Checking)
        return;
    const QString refusal = m_feed.url.isEmpty() ? QStringLiteral("No update address is set.")
                                                 : checkUpdateAddress(m_feed.url);
    if (!refusal.isEmpty()) {
        fail(refusal);
        return;
    }
    setState(UpdateState::Checking);
    QNetworkRequest request = makeUpdateRequest(m_feed.url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
        QStringLiteral("QuorvaneSellevon/%1").arg(QCoreApplication::applicationVersion()));
    // The attribute bypasses the local cache; the header below asks caches along the way for a
    // fresh copy.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    m_body.clear();
    const TransferLimits limits { kMaxFeedBytes, QStringLiteral("The update feed is larger than 64 KiB."),
        m_idleTimeoutMs };
    m_transfer = new UpdateTransfer(m_networkManager, request, limits, [this](QByteArrayView bytes) {
        m_body.append(bytes);
        return QString();
    }, this);
    connect(m_transfer, &UpdateTransfer::finished, this, &UpdateChecker::onCheckFinished);
}

// Runs inside the transfer's own signal, hence deleteLater instead of delete.
void UpdateChecker::onCheckFinished(const QString& error)
{
    if (m_transfer)
        m_transfer->deleteLater();
    m_transfer = nullptr;
    const QByteArray body = std::exchange(m_body, QByteArray());
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    bool parsed = false;
    const UpdateInfo info = parseUpdateFeed(body, &parsed);
    if (!parsed) {
        fail(QStringLiteral("Failed to parse update feed"));
        return;
    }
    const bool newer = isNewerVersion(info.version, currentVersion());
    if (newer) {
        // An offer that could only be fetched unsafely is no offer: the check fails unrecorded.
        const QString refusal = checkUpdateAddress(info.url);
        if (!refusal.isEmpty()) {
            fail(refusal);
            return;
        }
    }
    // As text: the settings hold strings and numbers only.
    m_preferences->setValue(kLastCheckKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    // With version 1.4 running and 1.5 skipped, a feed offering 1.5 ends as up to date, while 1.6
    // is announced.
    if (newer && info.version != m_preferences->value(kSkippedVersionKey).toString()) {
        setState(UpdateState::UpdateAvailable);
        Q_EMIT updateAvailable(info);
        return;
    }
    setState(UpdateState::Idle);
    Q_EMIT upToDate(info.version);
}

// A repeated failure emits no stateChanged, but the error is sent each time.
void UpdateChecker::fail(const QString& error)
{
    setState(UpdateState::Failed);
    Q_EMIT updateCheckFailed(error);
}

void UpdateChecker::setState(UpdateState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

} // namespace qv::update

#pragma once

// Asking the update feed whether a newer version exists: on a schedule and on request.

#include "ui/update/UpdateTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;

namespace qv::services {
class Preferences;
} // namespace qv::services

namespace qv::update {

class UpdateTransfer;

/// Owns the feed address, the schedule and the request; compares the feed's offer with the
/// running version and reports the outcome. A successful check stores its time in
/// "update/lastCheck"; an offer equal to "update/skippedVersion" counts as up to date. GUI thread
/// only; its own messages are not translated.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    /// A checker of `defaultFeed(base)` with nothing scheduled; its settings go through
    /// `preferences`, which must outlive it.
    UpdateChecker(services::Preferences* preferences, const QString& base, QObject* parent = nullptr);
    ~UpdateChecker() override;
    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    /// The feed asked; the next request goes to a new one.
    UpdateFeed feed() const { return m_feed; }
    void setFeed(const UpdateFeed& feed);
    /// Stops both timers and, when `schedule` is enabled, starts the first check's.
    void applySchedule(const UpdateSchedule& schedule);
    /// True while a background check is waiting to run.
    bool isScheduled() const;
    /// The state of the last or running check.
    UpdateState state() const { return m_state; }

    /// The version offers are compared with: the application's unless another is set.
    QString currentVersion() const;
    void setCurrentVersion(const QString& version);
    /// How long the request waits without data before it fails (30 s); for tests.
    void setIdleTimeout(int milliseconds) { m_idleTimeoutMs = milliseconds; }

public Q_SLOTS:
    /// One feed request, unless one is in flight already.
    void check();

Q_SIGNALS:
    /// The feed offers a newer version.
    void updateAvailable(const qv::update::UpdateInfo& info);
    /// The check failed; `error` says why.
    void updateCheckFailed(const QString& error);
    /// Nothing newer: `latestVersion` is the feed's.
    void upToDate(const QString& latestVersion);
    /// The state changed.
    void stateChanged(qv::update::UpdateState newState);

private:
    void onCheckFinished(const QString& error);
    void setState(UpdateState state);
    void fail(const QString& error);

    services::Preferences* m_preferences;
    QNetworkAccessManager* m_networkManager;
    QPointer<UpdateTransfer> m_transfer;
    QByteArray m_body;
    QTimer m_intervalTimer;
    QTimer m_firstCheckTimer;
    UpdateFeed m_feed;
    UpdateState m_state = UpdateState::Idle;
    bool m_enabled = false;
    QString m_currentVersion;
    int m_idleTimeoutMs;
};

} // namespace qv::update

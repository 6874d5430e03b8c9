#pragma once

// What the update code passes around: the offer a feed makes, the checker's state, the channels
// and their feeds, and the schedule of background checks.

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QUrl>

namespace qv::update {

/// What an update feed offers: the latest version of its channel.
struct UpdateInfo
{
    QString version; ///< the offered version, "1.2.0" or "1.2.0-beta.2"
    QDateTime date; ///< release date; invalid when the feed gives none
    QUrl url; ///< the package's address
    QString notes; ///< release notes
    qint64 size = 0; ///< the package's size in bytes as the feed states it; 0 when unknown
    QString sha256; ///< the package's SHA-256 digest in hexadecimal; empty when the feed gives none
    bool mandatory = false; ///< the update is required (changes only the prompt's wording)
};

/// Where the update checker stands.
enum class UpdateState : int {
    Idle = 0, ///< no check running; the last one found nothing newer
    Checking = 1, ///< a feed request is in flight
    UpdateAvailable = 2, ///< a newer version was found and reported
    Failed = 5, ///< the last check failed
};

/// The update channels; any other value behaves as Stable.
enum class UpdateChannel : int { Stable = 0, Beta = 1, Dev = 2 };

/// A feed: its name (a channel's display name, or "Custom" for the environment's address) and the
/// address of its document.
struct UpdateFeed
{
    QString name;
    QUrl url;
};

/// When background checks run: the first after `firstDelay` ms, then every `interval` ms.
struct UpdateSchedule
{
    bool enabled = false;
    int firstDelay = 0;
    int interval = 0;
};

/// The environment variable whose address replaces the channels' feeds.
inline constexpr char kUpdateFeedVariable[] = "QUORVANE_UPDATE_FEED";

/// The channel's id in the feed address ("stable", "beta", "dev").
QString channelId(UpdateChannel channel);
/// The channel's display name ("Stable", "Beta", "Dev").
QString channelDisplayName(UpdateChannel channel);
/// The base address this build was made with; empty when it names none.
QString builtInFeedBase();
/// `base` + "/" + the channel id + "/latest.json"; empty when `base` is empty.
QUrl channelFeedUrl(UpdateChannel channel, const QString& base);
/// {display name, channelFeedUrl}.
UpdateFeed feedForChannel(UpdateChannel channel, const QString& base);
/// {"Custom", the address} when QUORVANE_UPDATE_FEED holds one (blanks trimmed), else the Stable
/// channel's feed under `base`.
UpdateFeed defaultFeed(const QString& base);
/// {true, one minute, one day} when both hold; else nothing scheduled.
UpdateSchedule makeSchedule(bool allowed, bool autoCheck);

} // namespace qv::update

Q_DECLARE_METATYPE(qv::update::UpdateInfo)
Q_DECLARE_METATYPE(qv::update::UpdateState)

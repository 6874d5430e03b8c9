/*
 * Maps channels to names and feed addresses, and picks the feed and the schedule for checks.
 * `defaultFeed` prefers the environment's address and otherwise builds the Stable one through
 * `feedForChannel` and `channelFeedUrl`. The functions hold no state, but the environment is read
 * anew on each `defaultFeed` call.
 */
#include "ui/update/UpdateTypes.h"

namespace qv::update {

namespace {

/// The first background check waits a minute after start-up, then one runs every day.
constexpr int kFirstCheckDelayMs = 60 * 1000;
// 86,400,000 ms, which fits a 32-bit int.
constexpr int kCheckIntervalMs = 24 * 60 * 60 * 1000;

} // namespace

QString channelId(UpdateChannel channel)
{
    switch (channel) {
    case UpdateChannel::Beta:
        return QStringLiteral("beta");
    case UpdateChannel::Dev:
        return QStringLiteral("dev");
    // Also catches integers cast to the enum that match no channel.
    default:
        return QStringLiteral("stable");
    }
}

QString channelDisplayName(UpdateChannel channel)
{
    switch (channel) {
    case UpdateChannel::Beta:
        return QStringLiteral("Beta");
    case UpdateChannel::Dev:
        return QStringLiteral("Dev");
    default:
        return QStringLiteral("Stable");
    }
}

QString builtInFeedBase()
{
    return QStringLiteral(QV_UPDATE_FEED_BASE);
}

QUrl channelFeedUrl(UpdateChannel channel, const QString& base)
{
    QString trimmed = base.trimmed();
    // Drops all trailing slashes, so a base ending in "feeds//" gives "feeds/beta/latest.json" for
    // Beta. A base of slashes alone ends up empty.
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return {};
    return QUrl(trimmed + QLatin1Char('/') + channelId(channel) + QStringLiteral("/latest.json"));
}

UpdateFeed feedForChannel(UpdateChannel channel, const QString& base)
{
    return { channelDisplayName(channel), channelFeedUrl(channel, base) };
}

UpdateFeed defaultFeed(const QString& base)
{
    const QString address = qEnvironmentVariable(kUpdateFeedVariable).trimmed();
    // A variable holding only blanks counts as unset.
    if (!address.isEmpty())
        return { QStringLiteral("Custom"), QUrl(address, QUrl::TolerantMode) };
    return feedForChannel(UpdateChannel::Stable, base);
}

UpdateSchedule makeSchedule(bool allowed, bool autoCheck)
{
    if (allowed && autoCheck)
        return { true, kFirstCheckDelayMs, kCheckIntervalMs };
    return {};
}

} // namespace qv::update

#pragma once

// Reading an update feed: the address rule, the feed document and the order of versions.

#include "ui/update/UpdateTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace qv::update {

/// The largest feed document read; a longer one fails the check.
inline constexpr qsizetype kMaxFeedBytes = 64 * 1024;

/// Why `url` may not be fetched (it is invalid, has no host, or is not https); empty when it may.
QString checkUpdateAddress(const QUrl& url);

/// The offer of a feed document: a JSON object with "version" (required), "date", "url", "notes",
/// "size", "sha256" and "mandatory"; keys of another type read as their defaults. `ok` is false
/// (and the result empty) for a document that is not an object, lacks a version or is longer
/// than kMaxFeedBytes.
UpdateInfo parseUpdateFeed(const QByteArray& json, bool* ok);

/// A version split at its first "-": the "."-separated numeric parts and the pre-release label.
struct VersionParts
{
    QStringList numbers;
    QString label;
};

/// `version` split into its numeric parts and pre-release label.
VersionParts splitVersion(const QString& version);
/// The order of pre-release labels: "alpha…" 0, "beta…" 1, "rc…" 2, none 3, anything else -1.
int prereleaseRank(const QString& label);
/// -1, 0 or 1 as `a` is older than, as new as or newer than `b`: numeric parts first (a missing
/// or unreadable part counts 0), then the pre-release rank.
int compareVersions(const QString& a, const QString& b);
/// `version` is newer than `current`.
bool isNewerVersion(const QString& version, const QString& current);

} // namespace qv::update

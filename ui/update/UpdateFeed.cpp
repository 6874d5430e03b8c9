/*
 * Turns the bytes of a feed document into an `UpdateInfo` and decides which of two versions is
 * newer. `parseUpdateFeed` gives up on an oversized document, broken JSON or a missing version,
 * and reads the other keys leniently. Ordering runs through `splitVersion`: numeric parts are
 * compared from left to right, and `prereleaseRank` only breaks a tie. `checkUpdateAddress` stands
 * apart, since parsing does not call it. None of these functions keeps state between calls.
 */
#include "ui/update/UpdateFeed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

namespace qv::update {

namespace {

/// The ranks of `prereleaseRank`.
constexpr int kRankUnknownLabel = -1;
constexpr int kRankAlpha = 0;
constexpr int kRankBeta = 1;
constexpr int kRankCandidate = 2;
constexpr int kRankRelease = 3;

/// A numeric part of a version as a number; 0 when it is missing or not a decimal number.
qint64 versionPiece(const QStringList& pieces, qsizetype index)
{
    // Versions of different length stay comparable: "1.2" against "1.2.0" reads its third part as
    // 0, so the two are equal.
    if (index >= pieces.size())
        return 0;
    bool ok = false;
    const qint64 value = pieces.at(index).toLongLong(&ok, 10);
    return ok ? value : 0;
}

int sign(qint64 difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

/// The string under `key`, or empty when it is missing or of another type.
QString stringOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

} // namespace

QString checkUpdateAddress(const QUrl& url)
{
    const QString shown = url.toString();
    // A relative address such as "latest.json" is a valid QUrl without a host, so validity alone
    // is not enough.
    if (!url.isValid() || url.host(QUrl::FullyDecoded).isEmpty())
        return QStringLiteral("The update address is not a valid URL: %1").arg(shown);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {};
    if (scheme == QLatin1String("http"))
        return QStringLiteral("Refusing an insecure (http://) update address: %1. Updates are only fetched over HTTPS.")
            .arg(shown);
    return QStringLiteral("Unsupported update address (only https:// is allowed): %1").arg(shown);
}

UpdateInfo parseUpdateFeed(const QByteArray& json, bool* ok)
{
    // Cleared first, so each early return below reports failure without setting it again.
    if (ok)
        *ok = false;
    if (json.size() > kMaxFeedBytes)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject object = document.object();
    UpdateInfo info;
    info.version = stringOf(object, "version");
    if (info.version.isEmpty())
        return {};
    info.date = QDateTime::fromString(stringOf(object, "date"), Qt::ISODate);
    info.url = QUrl(stringOf(object, "url"), QUrl::TolerantMode);
    info.notes = stringOf(object, "notes");
    // A negative size says as little as none.
    info.size = std::max<qint64>(0, object.value(QLatin1String("size")).toInteger(0));
    info.sha256 = stringOf(object, "sha256");
    info.mandatory = object.value(QLatin1String("mandatory")).toBool(false);
    if (ok)
        *ok = true;
    return info;
}

VersionParts splitVersion(const QString& version)
{
    // Only the first dash splits: "1.2.0-beta-2" gives the numbers 1, 2, 0 and the label "beta-2".
    const qsizetype dash = version.indexOf(QLatin1Char('-'));
    const QString numeric = dash < 0 ? version : version.left(dash);
    return { numeric.split(QLatin1Char('.')), dash < 0 ? QString() : version.mid(dash + 1) };
}

int prereleaseRank(const QString& label)
{
    if (label.isEmpty())
        return kRankRelease;
    // Only the beginning of the label counts, and its letter case matters: "beta.1" and "beta.2"
    // both rank 1.
    if (label.startsWith(QLatin1String("alpha")))
        return kRankAlpha;
    if (label.startsWith(QLatin1String("beta")))
        return kRankBeta;
    if (label.startsWith(QLatin1String("rc")))
        return kRankCandidate;
    // Ranks below alpha, so "1.2.0-nightly" is older than "1.2.0-alpha".
    return kRankUnknownLabel;
}

int compareVersions(const QString& a, const QString& b)
{
    const VersionParts left = splitVersion(a);
    const VersionParts right = splitVersion(b);
    const qsizetype pieces = std::max(left.numbers.size(), right.numbers.size());
    for (qsizetype i = 0; i < pieces; ++i) {
        // Compared as numbers, not text: for "1.10.0" and "1.9.0" the second parts are 10 and 9,
        // so the first version is newer.
        const qint64 x = versionPiece(left.numbers, i);
        const qint64 y = versionPiece(right.numbers, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // Reached only when the numeric parts are equal: "1.2.0-rc.1" against "1.2.0" gives 2 - 3,
    // hence -1.
    return sign(qint64(prereleaseRank(left.label)) - prereleaseRank(right.label));
}

bool isNewerVersion(const QString& version, const QString& current)
{
    return compareVersions(version, current) > 0;
}

} // namespace qv::update

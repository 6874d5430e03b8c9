// The update feed's document, the address rule and the order of versions.

#include "ui/update/UpdateFeed.h"
#include "ui/update/UpdatePackage.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using namespace qv::update;

// Each pair is compared in both directions, so the order must be antisymmetric, and the result
// must be exactly -1, 0 or 1 and not just carry the right sign.
TEST(UpdateVersions, CompareAsReleasesDo)
{
    struct Case
    {
        const char* a;
        const char* b;
        int order;
    };
    // The rules pinned here: missing parts count as zero (1.2 equals 1.2.0), parts compare as
    // numbers (1.10 is above 1.9), and a release is above its own pre-releases, which rank rc,
    // beta, alpha, dev from high to low. The number after the pre-release word does not count, so
    // beta.1 equals beta.2. "v2" sorts below "1".
    for (const Case& c : std::initializer_list<Case> { { "2", "1.99.99", 1 }, { "1.0", "1", 0 },
             { "1.0.0-rc", "1.0.0-beta.9", 1 }, { "1.0.0-beta.9", "1.0.0-alpha", 1 }, { "1.0.0-alpha", "1.0.0-dev", 1 },
             { "1.0.0", "1.0.0-rc.5", 1 }, { "1.10", "1.9", 1 }, { "1.2.0-beta.1", "1.2.0-beta.2", 0 },
             { "v2", "1", -1 }, { "1.2", "1.2.0", 0 } }) {
        EXPECT_EQ(compareVersions(QLatin1String(c.a), QLatin1String(c.b)), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(compareVersions(QLatin1String(c.b), QLatin1String(c.a)), -c.order) << c.b << " vs " << c.a;
    }
    // Strictly newer: an equal version does not count as an update.
    EXPECT_TRUE(isNewerVersion(QStringLiteral("1.0.1"), QStringLiteral("1.0.0")));
    EXPECT_FALSE(isNewerVersion(QStringLiteral("1.0.0"), QStringLiteral("1.0.0")));
}

TEST(UpdateFeedDocument, ReadsItsKeysAndNeedsAVersionInAnObject)
{
    bool ok = false;
    // The unknown key "x" must not make the feed fail, and the checksum keeps its upper case as
    // written.
    const UpdateInfo info = parseUpdateFeed(R"({"version":"1.2.0","date":"2026-05-01T10:00:00Z",
        "url":"https://example.invalid/a.pkg","notes":"Fixes","size":1234,"sha256":"AB","mandatory":true,"x":1})",
        &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(info.version, QStringLiteral("1.2.0"));
    EXPECT_EQ(info.date, QDateTime(QDate(2026, 5, 1), QTime(10, 0), QTimeZone::UTC));
    EXPECT_EQ(info.url, QUrl(QStringLiteral("https://example.invalid/a.pkg")));
    EXPECT_EQ(info.notes, QStringLiteral("Fixes"));
    EXPECT_EQ(info.size, 1234);
    EXPECT_EQ(info.sha256, QStringLiteral("AB"));
    EXPECT_TRUE(info.mandatory);

    // Optional values of the wrong type or form do not reject the feed; they fall back to a
    // default. The string "12" is not taken as a number, so the size is 0, and "yes" is not taken
    // as true.
    const UpdateInfo loose = parseUpdateFeed(R"({"version":"1","size":"12","mandatory":"yes","date":"soon"})", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(loose.size, 0);
    EXPECT_FALSE(loose.mandatory);
    EXPECT_FALSE(loose.date.isValid());

    // In turn: an empty version, no version, an array at the top, broken JSON and empty input.
    for (const char* bad : { R"({"version":""})", R"({"notes":"x"})", R"([{"version":"1"}])", "{", "" }) {
        parseUpdateFeed(bad, &ok);
        EXPECT_FALSE(ok) << bad;
    }
    // Well-formed JSON with a version, so only its length can be the reason to refuse it: the
    // notes alone fill kMaxFeedBytes, and the text around them goes past it.
    QByteArray huge = R"({"version":"9","notes":")" + QByteArray(kMaxFeedBytes, 'x') + R"("})";
    parseUpdateFeed(huge, &ok);
    EXPECT_FALSE(ok);
}

// An empty result means the address is accepted; otherwise it is the message. Only the start of
// each message is compared, so the rest may change freely.
TEST(UpdateAddress, OnlyHttpsWithAHostIsFetched)
{
    EXPECT_TRUE(checkUpdateAddress(QUrl(QStringLiteral("https://example.invalid/f.json"))).isEmpty());
    // QUrl lowers the scheme when it parses, so upper case makes no difference.
    EXPECT_TRUE(checkUpdateAddress(QUrl(QStringLiteral("HTTPS://example.invalid/f.json"))).isEmpty());
    EXPECT_TRUE(checkUpdateAddress(QUrl(QStringLiteral("http://example.invalid/f.json")))
                    .startsWith(QStringLiteral("Refusing an insecure (http://) update address")));
    EXPECT_TRUE(checkUpdateAddress(QUrl(QStringLiteral("ftp://example.invalid/f.json")))
                    .startsWith(QStringLiteral("Unsupported update address")));
    // The scheme is right but the host is empty, which gets its own message.
    EXPECT_TRUE(checkUpdateAddress(QUrl(QStringLiteral("https:///f.json")))
                    .startsWith(QStringLiteral("The update address is not a valid URL")));
}

TEST(UpdateChannels, FeedsLieUnderTheBaseByChannel)
{
    const QString base = QStringLiteral("https://feed.invalid/sellevon");
    EXPECT_EQ(feedForChannel(UpdateChannel::Beta, base).url, QUrl(base + QStringLiteral("/beta/latest.json")));
    EXPECT_EQ(feedForChannel(UpdateChannel::Beta, base).name, QStringLiteral("Beta"));
    // A value outside the expected channels falls back to the stable feed.
    EXPECT_EQ(feedForChannel(static_cast<UpdateChannel>(7), base).url, QUrl(base + QStringLiteral("/stable/latest.json")));
    // Without a base there is no feed address at all, not a relative "/stable/latest.json".
    EXPECT_TRUE(feedForChannel(UpdateChannel::Stable, QString()).url.isEmpty());
    const UpdateSchedule on = makeSchedule(true, true);
    EXPECT_TRUE(on.enabled);
    EXPECT_EQ(on.firstDelay, 60000);
    EXPECT_EQ(on.interval, 86400000);
    // Either flag being false is enough to turn the schedule off.
    EXPECT_FALSE(makeSchedule(true, false).enabled);
    EXPECT_FALSE(makeSchedule(false, true).enabled);
}

// The last part of the address is used as the file name only if it is a plain name once its
// percent codes are decoded; otherwise the name is built from the version.
TEST(UpdatePackageName, KeepsABareNameElseTheVersionCut)
{
    struct Case
    {
        const char* url;
        const char* version;
        const char* name;
    };
    // %20 becomes a space and is kept. Refused are an empty last part, "..", a leading dot, and
    // names where decoding yields a slash (%2F), a backslash (%5C) or a line break (%0A). The
    // version is filtered too: "../../3;rm -rf" loses its slashes, semicolon and space and becomes
    // "....3rm-rf", while dots, hyphens, letters and digits stay.
    for (const Case& c : std::initializer_list<Case> {
             { "https://h.invalid/d/Sellevon-2.0.deb", "2.0", "Sellevon-2.0.deb" },
             { "https://h.invalid/d/Sellevon%202.0.deb", "2.0", "Sellevon 2.0.deb" },
             { "https://h.invalid/d/", "2.0-beta.1", "quorvane-update-2.0-beta.1.exe" },
             { "https://h.invalid/d/..%2F..%2Fx", "2.0", "quorvane-update-2.0.exe" },
             { "https://h.invalid/d/..", "2.0", "quorvane-update-2.0.exe" },
             { "https://h.invalid/d/.hidden", "2.0", "quorvane-update-2.0.exe" },
             { "https://h.invalid/d/a%5Cb", "2.0", "quorvane-update-2.0.exe" },
             { "https://h.invalid/d/a%0Ab", "2.0", "quorvane-update-2.0.exe" },
             { "https://h.invalid/d/", "../../3;rm -rf", "quorvane-update-....3rm-rf.exe" } }) {
        UpdateInfo info;
        info.url = QUrl(QLatin1String(c.url));
        info.version = QLatin1String(c.version);
        EXPECT_EQ(packageFileName(info), QLatin1String(c.name)) << c.url;
    }
}

} // namespace

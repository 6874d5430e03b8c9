/*
 * Runs the static profile operations of PreflightService against real files in a settings folder
 * that each test sets up for itself. Profiles go out through saveProfile or exportProfile and come
 * back through findProfile, profiles or importProfile. Where the content on disk matters, the
 * tests read or write the files directly, past the service. Messages are mostly compared in full,
 * so rewording one breaks the test that quotes it.
 */
#include "PreflightTestSupport.h"
#include "ServicesFixture.h"

#include "services/preflight/PreflightProfileFile.h"
#include "services/preflight/PreflightService.h"
#include "services/settings/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace qv::services;
using qv::test::namedProfile;
using qv::test::textsOf;

// ASSERT_TRUE returns from this helper only, which is why it must return void; after a failed open
// the calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString userProfilePath(const QString& name)
{
    return QDir(AppPaths::preflightDir()).filePath(preflightProfileFileName(name));
}

TEST(PreflightProfileOperations, SaveListFindAndDelete)
{
    const qv::test::SettingsFolder folder;
    PreflightProfile mine = strictPreflightProfile();
    mine.name = "  My Profile ";
    // This flag and the spaces around the name must both be gone after saving: the file has no
    // builtIn key, and findProfile gives back false.
    mine.builtIn = true;
    ASSERT_EQ(PreflightService::saveProfile(mine).message, QString());

    // Saved under the trimmed name, in the file of the trimmed name, with the format's keys.
    QFile file(userProfilePath("My Profile"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(saved.value("name"), "My Profile");
    EXPECT_EQ(saved.value("format"), "qvlay-preflight");
    EXPECT_FALSE(saved.contains("builtIn"));
    EXPECT_EQ(saved.value("rules").toObject().size(), kPreflightRuleCount);

    for (const char* name : { "beta", "Alpha", "gamma" })
        EXPECT_TRUE(PreflightService::saveProfile(namedProfile(name)).ok);
    // Built-in profiles come first, then the user's, sorted without regard to case: by character
    // code "My Profile" would precede "beta".
    EXPECT_EQ(textsOf(PreflightService::profiles(), &PreflightProfile::name),
        (QStringList { "[Basic]", "Print (strict)", "Alpha", "beta", "gamma", "My Profile" }));

    PreflightProfile found;
    // The lookup ignores case but hands back the name as it was stored.
    ASSERT_TRUE(PreflightService::findProfile("my PROFILE", &found));
    EXPECT_EQ(found.name, "My Profile");
    EXPECT_FALSE(found.builtIn);
    EXPECT_EQ(found.minBleed, mine.minBleed);
    ASSERT_TRUE(PreflightService::findProfile("print (STRICT)", &found));
    EXPECT_TRUE(found.builtIn);
    EXPECT_FALSE(PreflightService::findProfile("nobody", nullptr));

    // Saving again replaces the file of that name.
    PreflightProfile changed = namedProfile("beta");
    changed.description = "Second";
    EXPECT_TRUE(PreflightService::saveProfile(changed).ok);
    ASSERT_TRUE(PreflightService::findProfile("beta", &found));
    EXPECT_EQ(found.description, "Second");

    // Deleting goes by the exact letters of the trimmed name.
    EXPECT_EQ(
        PreflightService::deleteProfile("my profile").message, "There is no profile named \"my profile\".");
    EXPECT_EQ(PreflightService::deleteProfile(" nobody ").message, "There is no profile named \" nobody \".");
    // Built-in names match in any case, so this is refused as built in, while "my profile" above
    // was reported as unknown.
    EXPECT_EQ(PreflightService::deleteProfile("[BASIC]").message, "Built-in profiles cannot be deleted.");
    EXPECT_TRUE(PreflightService::deleteProfile(" My Profile").ok);
    EXPECT_FALSE(QFile::exists(userProfilePath("My Profile")));
    EXPECT_FALSE(PreflightService::findProfile("My Profile", nullptr));
}

TEST(PreflightProfileOperations, SavingRefusesNamesWithoutAFile)
{
    const qv::test::SettingsFolder folder;
    struct Case
    {
        QString name;
        QString message;
    };
    // Names are judged after trimming: the blank one counts as empty, and " [basic] " is quoted
    // without its spaces. Each 'n' takes one byte in UTF-8, so 116 of them are one more than the
    // 115 that fit.
    const Case cases[] = {
        { "   ", "The profile needs a name." },
        { " [basic] ", "\"[basic]\" is a built-in profile. Save it under another name." },
        { "PRINT (STRICT)", "\"PRINT (STRICT)\" is a built-in profile. Save it under another name." },
        { QString(116, u'n'),
            "The profile name is too long: a name of at most 115 bytes in UTF-8 fits a file name." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const OpResult result = PreflightService::saveProfile(namedProfile(c.name));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
    }
    // No refused name may leave a file behind. This has to come before the save below, which does
    // write one.
    EXPECT_TRUE(QDir(AppPaths::preflightDir()).isEmpty());
    // The longest name that has a file is saved and listed.
    EXPECT_EQ(PreflightService::saveProfile(namedProfile(QString(115, u'n'))).message, QString());
    EXPECT_TRUE(PreflightService::findProfile(QString(115, u'n'), nullptr));
}

TEST(PreflightProfileOperations, TheListingSkipsWhatIsNoReadableProfile)
{
    const qv::test::SettingsFolder folder;
    const QDir dir(AppPaths::preflightDir());
    EXPECT_TRUE(PreflightService::saveProfile(namedProfile("Kept")).ok);
    writeBytes(dir.filePath("damaged.json"), "{\"format\": \"qvlay-preflight\", \"name\": \"Dam");
    // This file and the next two parse as JSON and are still skipped: an array instead of an
    // object, another format, and a built-in's name in other letters, which must not appear beside
    // the real one.
    writeBytes(dir.filePath("array.json"), "[1, 2]");
    writeBytes(dir.filePath("other.json"), R"({"format": "qvlay-presets", "name": "Other"})");
    writeBytes(dir.filePath("builtin.json"), R"({"format": "qvlay-preflight", "name": "[BASIC]"})");
    writeBytes(dir.filePath("wrong-suffix.txt"), R"({"format": "qvlay-preflight", "name": "Text"})");
    // A leading dot does not hide a profile: this one is expected in the listing.
    writeBytes(dir.filePath(".hidden.json"), R"({"format": "qvlay-preflight", "name": "Hidden"})");
    // Over the cap, though valid: a profile file is never read whole past it.
    QByteArray large = R"({"format": "qvlay-preflight", "name": "Large", "description": ")";
    // The filler alone is as long as the cap, so the keys and quotes around it push the file over.
    large += QByteArray(kMaxPreflightProfileFileBytes, 'x') + "\"}";
    writeBytes(dir.filePath("large.json"), large);
    ASSERT_TRUE(dir.mkdir("folder.json"));
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does, so a listing that tried would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.json")).constData(), 0600), 0);
    EXPECT_EQ(textsOf(PreflightService::profiles(), &PreflightProfile::name),
        (QStringList { "[Basic]", "Print (strict)", "Hidden", "Kept" }));
    EXPECT_FALSE(PreflightService::findProfile("Large", nullptr));
}

TEST(PreflightProfileOperations, ImportAndExport)
{
    const qv::test::SettingsFolder folder;
    const QString path = folder.scratch("strict.json");
    EXPECT_TRUE(PreflightService::exportProfile(strictPreflightProfile(), path).ok);
    PreflightProfile imported;
    ASSERT_TRUE(PreflightService::importProfile(path, &imported).ok);
    PreflightProfile expected = strictPreflightProfile();
    // An imported profile belongs to the user even if a built-in one was exported; everything else
    // has to survive the round trip.
    expected.builtIn = false;
    EXPECT_EQ(imported, expected);
    // Imported, not stored.
    EXPECT_TRUE(QDir(AppPaths::preflightDir()).isEmpty());

    // Exported unchanged: the name is not trimmed.
    EXPECT_TRUE(PreflightService::exportProfile(namedProfile(" Spaced "), path).ok);
    ASSERT_TRUE(PreflightService::importProfile(path, &imported).ok);
    EXPECT_EQ(imported.name, " Spaced ");

    struct Case
    {
        const char* file;
        QByteArray bytes;
        QString message;
    };
    // Size is judged before content: the last file holds only spaces, one byte over the cap, and
    // is refused as too large, not as bad JSON.
    const Case refused[] = {
        { "damaged.json", "{\"format\": ", "The profile could not be read: unterminated object" },
        { "array.json", "[]", "The profile could not be read: The file holds no JSON object." },
        { "nameless.json", R"({"format": "qvlay-preflight"})",
            "The profile could not be read: The preflight profile has no name." },
        { "large.json", QByteArray(kMaxPreflightProfileFileBytes + 1, ' '),
            "The profile could not be read: The file is too large." },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.file);
        const QString source = folder.scratch(c.file);
        writeBytes(source, c.bytes);
        // A recognisable name in the target shows that a failed import leaves it as it was.
        PreflightProfile out = namedProfile("untouched");
        const OpResult result = PreflightService::importProfile(source, &out);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(out.name, "untouched");
    }
    // The first 30 characters are exactly the fixed prefix; the reason that follows is left open.
    EXPECT_EQ(PreflightService::importProfile(folder.scratch("missing.json"), &imported).message.left(30),
        "The profile could not be read:");
    // A folder cannot be opened as a file for writing, so this export has to fail.
    const OpResult intoFolder = PreflightService::exportProfile(strictPreflightProfile(), folder.path());
    EXPECT_FALSE(intoFolder.ok);
    EXPECT_TRUE(intoFolder.message.startsWith("The profile could not be written: "))
        << intoFolder.message.toStdString();
}

} // namespace

/*
 * Checks how a user name and an optional folder become the key of a running instance, and how that
 * key becomes socket addresses and a lock path. The key is hashed into a short name, which is
 * placed in the folder from XDG_RUNTIME_DIR or, when that one won't do, in a folder under the data
 * folder. The tests steer this through environment variables and the permissions of temporary
 * folders, so the order of the changes within a test matters.
 */
#include "ShellEnvironment.h"

#include "services/settings/AppPaths.h"
#include "ui/shell/startup/InstanceKey.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qv::test::ScopedVariable;

TEST(InstanceKey, HermeticRunsShareAKeyOnlyOverOneFolder)
{
    // Without a folder, the key is built from the user name alone and has no hermetic part.
    EXPECT_EQ(qv::ui::singleInstanceKey(QStringLiteral("ada"), {}), QStringLiteral("QuorvaneSellevon-ada"));

    // The test creates neither a nor b below this root, so the keys have to come from the paths'
    // text.
    const QTemporaryDir root;
    const QString a = root.filePath(QStringLiteral("a"));
    const QString key = qv::ui::singleInstanceKey(QStringLiteral("ada"), a);
    // The first 16 hex digits are 8 bytes of the hash, taken over the path's UTF-8 form.
    const QByteArray digest = QCryptographicHash::hash(a.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    EXPECT_EQ(key, QStringLiteral("QuorvaneSellevon-ada-hermetic-") + QString::fromLatin1(digest));
    // The same folder written another way is the same instance; another folder is another.
    EXPECT_EQ(qv::ui::singleInstanceKey(QStringLiteral("ada"), root.filePath(QStringLiteral("b/../a/"))), key);
    EXPECT_NE(qv::ui::singleInstanceKey(QStringLiteral("ada"), root.filePath(QStringLiteral("b"))), key);
}

TEST(InstanceKey, TheUserNameComesFromUserThenTheAccountAndStaysOneFileName)
{
    const ScopedVariable user("USER", "grace");
    EXPECT_EQ(qv::ui::instanceUserName(), QStringLiteral("grace"));
    // Slashes and the space each become an underscore while dots stay, so the result can't lead
    // into another folder.
    user.set("../../tmp/x y");
    EXPECT_EQ(qv::ui::instanceUserName(), QStringLiteral(".._.._tmp_x_y"));
    // Nothing in this name would be replaced, yet as a file name it means the parent folder, so a
    // fixed word takes its place.
    user.set("..");
    EXPECT_EQ(qv::ui::instanceUserName(), QStringLiteral("user"));
    // With USER empty the name depends on the machine's account, so only its form can be checked.
    user.set({});
    const QString account = qv::ui::instanceUserName();
    EXPECT_FALSE(account.isEmpty());
    EXPECT_FALSE(account.contains(QLatin1Char('/')));
}

TEST(InstanceKey, SocketsLiveOnlyInAFolderNobodyElseMayEnter)
{
    const QTemporaryDir root;
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    qv::test::makeFolder(runtime, qv::test::kOwnerOnly);
    const ScopedVariable variable("XDG_RUNTIME_DIR", runtime.toUtf8());
    EXPECT_EQ(qv::ui::instanceSocketFolder(), runtime);

    // A runtime folder others may enter is passed over for one in the data folder, made private.
    const QString fallback = qv::services::AppPaths::dataDir() + QStringLiteral("/Instance");
    ASSERT_TRUE(QFile::setPermissions(runtime, qv::test::kOwnerOnly | QFile::ReadOther | QFile::ExeOther));
    EXPECT_EQ(qv::ui::instanceSocketFolder(), fallback);
    // A relative path would depend on the working directory, so it is passed over too.
    variable.set("relative/runtime");
    EXPECT_EQ(qv::ui::instanceSocketFolder(), fallback);
    variable.set({});
    // The fallback folder exists by now. It is opened to the group to show that the next call
    // takes that access away again.
    ASSERT_TRUE(QFile::setPermissions(fallback, qv::test::kOwnerOnly | QFile::ReadGroup | QFile::ExeGroup));
    EXPECT_EQ(qv::ui::instanceSocketFolder(), fallback);
    EXPECT_EQ(QFileInfo(fallback).permissions() & (QFile::ReadGroup | QFile::ExeGroup), QFile::Permissions());
}

TEST(InstanceKey, TheSocketsNameIsShortWhateverTheKeyAndAnAbstractNameServesAFolderTooDeep)
{
    const QTemporaryDir root(qv::test::kSocketFolderTemplate);
    const QString runtime = root.filePath(QStringLiteral("run"));
    qv::test::makeFolder(runtime, qv::test::kOwnerOnly);
    const ScopedVariable variable("XDG_RUNTIME_DIR", runtime.toUtf8());
    // A 64-letter user name makes the key long, while the socket's name takes only 16 hex digits
    // from its hash.
    const QString key = qv::ui::singleInstanceKey(QString(64, QLatin1Char('u')), root.filePath(QStringLiteral("cfg")));
    const QList<qv::ui::InstanceAddress> addresses = qv::ui::instanceAddresses(key);
    ASSERT_EQ(addresses.size(), 2);
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    EXPECT_EQ(addresses.at(0).name, runtime + QStringLiteral("/QuorvaneSellevon-") + QString::fromLatin1(digest));
    EXPECT_FALSE(addresses.at(0).abstract);
    EXPECT_EQ(qv::ui::instanceLockPath(key), addresses.at(0).name + QStringLiteral(".lock"));
    EXPECT_TRUE(addresses.at(1).abstract);
    EXPECT_NE(qv::ui::instanceAddresses(QStringLiteral("other")).at(1).name, addresses.at(1).name);

    // Deeper than a socket's path may be: only the abstract name, of the same bounded length.
    const QString deep = runtime + QLatin1Char('/') + QString(100, QLatin1Char('d'));
    qv::test::makeFolder(deep, qv::test::kOwnerOnly);
    variable.set(deep.toUtf8());
    const QList<qv::ui::InstanceAddress> deepAddresses = qv::ui::instanceAddresses(key);
    // The 100-letter folder alone nearly fills the 108 bytes Linux gives a socket path, so the
    // file address drops out.
    ASSERT_EQ(deepAddresses.size(), 1);
    EXPECT_TRUE(deepAddresses.at(0).abstract);
    EXPECT_EQ(deepAddresses.at(0).name.size(), addresses.at(1).name.size());
    // The key is the same but the folder differs, so the abstract name depends on both.
    EXPECT_NE(deepAddresses.at(0).name, addresses.at(1).name);
}

} // namespace

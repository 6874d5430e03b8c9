#include "ServicesFixture.h"

#include "services/settings/AppPaths.h"
#include "services/settings/SettingsFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace qv::services;

/// The permission bits of a path, as the system reports them.
mode_t modeOf(const QString& path)
{
    struct stat status
    {
    };
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

/// Collects the warnings Qt's message handler receives while it lives.
class WarningCatcher
{
public:
    WarningCatcher()
    {
        s_lines.clear();
        m_previous
            = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                  if (type == QtWarningMsg)
                      s_lines.append(text);
              });
    }
    ~WarningCatcher() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

TEST(AppPaths, TheVariableNamesTheDataFolderAndTheSettingsFile)
{
    const qv::test::SettingsFolder folder;
    const QString base = folder.scratch(QStringLiteral("base"));
    // Relative values resolve against the folder current at the first call, which no test changes.
    const QString relative = QDir(QDir::currentPath()).relativeFilePath(base);
    struct Case
    {
        QString value;
        QString dataDir;
    };
    const Case cases[] = {
        { base + u"/cfg/", base + u"/cfg" },
        { base + u"//cfg/./a/../b", base + u"/cfg/b" },
        { relative + u"/cfg/./a/../b", base + u"/cfg/b" },
        // "\" is part of a name, not a separator.
        { base + u"/Work\\cfg\\", base + u"/Work\\cfg\\" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        qv::test::SettingsFolder::setVariable(c.value.toUtf8());
        EXPECT_EQ(AppPaths::dataDir(), c.dataDir);
        EXPECT_TRUE(QFileInfo(c.dataDir).isDir());
        const auto settings = AppPaths::settings();
        EXPECT_EQ(settings->format(), qv::services::settingsFileFormat());
        EXPECT_EQ(settings->fileName(), c.dataDir + u"/settings.ini");
    }
}

TEST(AppPaths, AnEmptyValueOrOneNamingAFileCountsAsUnset)
{
    const qv::test::SettingsFolder folder;
    qv::test::SettingsFolder::setVariable({});
    const QString platform = AppPaths::dataDir();
    ASSERT_TRUE(platform.startsWith(folder.scratch(QStringLiteral("xdg-data"))));
    // The file of the platform's native settings, read and written in the program's own format.
    const QString platformSettings = QSettings(QSettings::NativeFormat, QSettings::UserScope,
        QCoreApplication::organizationName(), QCoreApplication::applicationName())
                                         .fileName();
    EXPECT_EQ(AppPaths::settings()->format(), qv::services::settingsFileFormat());
    EXPECT_EQ(AppPaths::settings()->fileName(), platformSettings);

    const QString file = folder.scratch(QStringLiteral("plain-file"));
    QFile(file).open(QIODevice::WriteOnly);
    for (const QByteArray& value : { QByteArray(""), QFile::encodeName(file) }) {
        SCOPED_TRACE(value.toStdString());
        const WarningCatcher warnings;
        qv::test::SettingsFolder::setVariable(value);
        EXPECT_EQ(AppPaths::dataDir(), platform);
        EXPECT_EQ(AppPaths::preflightDir(), platform + u"/Preflight");
        EXPECT_EQ(AppPaths::settings()->fileName(), platformSettings);
        // A file is reported, once however often it is met; an empty value is not.
        EXPECT_EQ(WarningCatcher::lines().size(), value.isEmpty() ? 0 : 1)
            << WarningCatcher::lines().join(u'\n').toStdString();
    }
    EXPECT_TRUE(QFileInfo(file).isFile());
}

TEST(AppPaths, ARelativeValueKeepsItsFolderWhenTheCurrentFolderChanges)
{
    const qv::test::SettingsFolder folder;
    AppPaths::dataDir(); // the first call: the folder current now counts from here on
    const QString start = QDir::currentPath();
    const QString base = folder.scratch(QStringLiteral("relative"));
    qv::test::SettingsFolder::setVariable(QDir(start).relativeFilePath(base).toUtf8());
    const QString elsewhere = folder.scratch(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    const QString dataDir = AppPaths::dataDir();
    const QString settingsFile = AppPaths::settings()->fileName();
    QDir::setCurrent(start);
    EXPECT_EQ(dataDir, base);
    EXPECT_EQ(settingsFile, base + u"/settings.ini");
}

TEST(AppPaths, FoldersAreMadeOnFirstUseTheDataAndRecoveryFoldersForTheUserAlone)
{
    const qv::test::SettingsFolder folder;
    const QString data = folder.scratch(QStringLiteral("new/data"));
    qv::test::SettingsFolder::setVariable(data.toUtf8());
    // Asking for the store makes the folder, whether or not a key is ever written.
    AppPaths::settings();
    ASSERT_TRUE(QFileInfo(data).isDir());
    EXPECT_EQ(modeOf(data), 0700u);

    EXPECT_EQ(AppPaths::preflightDir(), data + u"/Preflight");
    EXPECT_EQ(AppPaths::spellingDir(), data + u"/Spelling");
    EXPECT_EQ(AppPaths::recoveryDir(), data + u"/Recovery");
    EXPECT_EQ(AppPaths::recoveryDir(), data + u"/Recovery");
    for (const char* name : { "Preflight", "Spelling", "Recovery" })
        EXPECT_TRUE(QFileInfo(data + u'/' + QLatin1String(name)).isDir()) << name;
    EXPECT_EQ(modeOf(data + u"/Recovery"), 0700u);
    // PDF presets are made by their writers.
    EXPECT_EQ(AppPaths::pdfPresetsDir(), data + u"/PdfPresets");
    EXPECT_FALSE(QFileInfo::exists(data + u"/PdfPresets"));

    // A Recovery folder that an earlier run left open to others is closed again.
    ::chmod(QFile::encodeName(data + u"/Recovery").constData(), 0755);
    AppPaths::recoveryDir();
    EXPECT_EQ(modeOf(data + u"/Recovery"), 0700u);
}

TEST(AppPaths, AFolderThatCannotBeMadeStillYieldsItsPaths)
{
    const qv::test::SettingsFolder folder;
    const QString blocker = folder.scratch(QStringLiteral("blocker"));
    QFile(blocker).open(QIODevice::WriteOnly);
    const QString data = blocker + u"/data";
    qv::test::SettingsFolder::setVariable(data.toUtf8());
    EXPECT_EQ(AppPaths::dataDir(), data);
    EXPECT_EQ(AppPaths::preflightDir(), data + u"/Preflight");
    EXPECT_EQ(AppPaths::recoveryDir(), data + u"/Recovery");
    EXPECT_EQ(AppPaths::ensureDir(data + u"/x"), data + u"/x");
    EXPECT_FALSE(QFileInfo::exists(data));
}

} // namespace

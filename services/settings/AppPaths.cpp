#include "services/settings/AppPaths.h"

#include "services/settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

namespace qv::services::AppPaths {

namespace {

/// Folders that hold the user's documents (the data folder, the autosave copies): the user alone.
constexpr QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
/// What anyone but the owner may do with a file.
constexpr QFile::Permissions kOthersRights = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

/// The folder that was current when the settings folder was first asked for: a relative value
/// keeps naming the same folder when the program changes its current folder later.
const QString& startFolder()
{
    static const QString folder = QDir::currentPath();
    return folder;
}

/// Warns once per value that the variable names something that is not a folder.
void warnNotAFolder(const QString& value)
{
    static QMutex mutex;
    static QString warned;
    const QMutexLocker lock(&mutex);
    if (warned == value)
        return;
    warned = value;
    qWarning("%s names \"%s\", which is not a folder; the default data folder is used instead.",
        kSettingsDirVariable, qUtf8Printable(value));
}

/// The settings folder the environment names, absolute and cleaned; empty when the variable is
/// unset, empty, or names something that is not a folder.
QString settingsFolderFromEnvironment()
{
    const QString& base = startFolder();
    const QString value = qEnvironmentVariable(kSettingsDirVariable);
    if (value.isEmpty())
        return {};
    // A backslash is a file-name character here: only "/" separates folders.
    const QString folder = QDir::cleanPath(QDir(base).absoluteFilePath(value));
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        warnNotAFolder(folder);
        return {};
    }
    return folder;
}

/// Creates a folder (its missing parents as usual) that only the user may enter.
void makePrivateFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return;
    QDir().mkpath(info.absolutePath());
    QDir().mkdir(path, kPrivateFolder);
}

} // namespace

QString ensureDir(const QString& path)
{
    if (!path.isEmpty())
        QDir().mkpath(path);
    return path;
}

QString dataDir()
{
    QString folder = settingsFolderFromEnvironment();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!folder.isEmpty())
        makePrivateFolder(folder);
    return folder;
}

std::unique_ptr<QSettings> settings()
{
    // Never Qt's own INI reader: it rebuilds serialized values of any type from the file's bytes.
    const QSettings::Format format = settingsFileFormat();
    if (settingsFolderFromEnvironment().isEmpty()) {
        return std::make_unique<QSettings>(
            format, QSettings::UserScope, QCoreApplication::organizationName(), QCoreApplication::applicationName());
    }
    return std::make_unique<QSettings>(dataDir() + QStringLiteral("/settings.ini"), format);
}

QString preflightDir()
{
    return ensureDir(dataDir() + QStringLiteral("/Preflight"));
}

QString recoveryDir()
{
    const QString folder = dataDir() + QStringLiteral("/Recovery");
    makePrivateFolder(folder);
    // A folder left by an earlier run with wider rights is narrowed: it holds copies of documents.
    const QFileInfo info(folder);
    if (info.isDir() && !info.isSymLink() && (info.permissions() & kOthersRights))
        QFile::setPermissions(folder, kPrivateFolder);
    return folder;
}

QString spellingDir()
{
    return ensureDir(dataDir() + QStringLiteral("/Spelling"));
}

QString pdfPresetsDir()
{
    return dataDir() + QStringLiteral("/PdfPresets");
}

QString documentsDir()
{
    if (qEnvironmentVariable(kSettingsDirVariable).isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return ensureDir(dataDir() + QStringLiteral("/Documents"));
}

} // namespace qv::services::AppPaths

#include "ui/shell/startup/InstanceKey.h"

#include "services/settings/AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace qv::ui {

namespace {

/// Longest user name kept in the key; a socket path must stay within 107 bytes.
constexpr qsizetype kMaxUserNameLength = 64;
/// Hexadecimal digits of the settings folder's digest in a hermetic key.
constexpr qsizetype kHermeticDigestDigits = 16;
/// The folder of the data folder that holds the sockets when XDG_RUNTIME_DIR is not usable.
constexpr char kInstanceFolderName[] = "Instance";
/// Buffer for the account record when the system does not say how large it must be.
constexpr long kDefaultPasswdBuffer = 16384;

/// The account name of the effective user; empty when the system does not know it.
QString accountName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = kDefaultPasswdBuffer;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd record {};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &record, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}

/// The name with every character outside letters, digits, '.', '_' and '-' replaced by '_'.
QString fileNameSafe(const QString& name)
{
    QString safe = name.left(kMaxUserNameLength);
    for (QChar& c : safe) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_')
            || c == QLatin1Char('-');
        if (!plain)
            c = QLatin1Char('_');
    }
    // "." and ".." would name folders.
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe = QStringLiteral("user");
    return safe;
}

/// True when `path` is a folder (not a link to one) of this user that nobody else may enter.
bool isPrivateFolder(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

/// The data folder's socket folder, made for the user alone; empty when it cannot be made so.
QString dataSocketFolder()
{
    const QString data = services::AppPaths::dataDir();
    if (data.isEmpty())
        return {};
    const QString folder = data + QLatin1Char('/') + QLatin1String(kInstanceFolderName);
    const QByteArray encoded = QFile::encodeName(folder);
    ::mkdir(encoded.constData(), S_IRWXU);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid())
        ::chmod(encoded.constData(), S_IRWXU);
    return isPrivateFolder(folder) ? folder : QString();
}

} // namespace

QString instanceUserName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = accountName();
    if (user.isEmpty())
        user = QDir::home().dirName();
    return fileNameSafe(user);
}

QString singleInstanceKey(const QString& user, const QString& hermeticFolder)
{
    QString key = QStringLiteral("QuorvaneSellevon-") + user;
    if (!hermeticFolder.isEmpty()) {
        const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(hermeticFolder));
        const QByteArray digest = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha256).toHex();
        key += QStringLiteral("-hermetic-") + QString::fromLatin1(digest.left(kHermeticDigestDigits));
    }
    return key;
}

QString instanceSocketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime))
        return QDir::cleanPath(runtime);
    return dataSocketFolder();
}

QString instanceServerName(const QString& key)
{
    const QString folder = instanceSocketFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + key;
}

} // namespace qv::ui

#include "ui/shell/startup/InstanceKey.h"

#include "services/settings/AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

namespace qv::ui {

namespace {

/// Longest user name kept in the key.
constexpr qsizetype kMaxUserNameLength = 64;
/// Hexadecimal digits of the settings folder's digest in a hermetic key.
constexpr qsizetype kHermeticDigestDigits = 16;
/// The socket file's name: this, then hexadecimal digits of the key's digest.
constexpr char kSocketNamePrefix[] = "QuorvaneSellevon-";
constexpr qsizetype kSocketDigestDigits = 16;
/// Hexadecimal digits of the folder and key's digest in an abstract name.
constexpr qsizetype kAbstractDigestDigits = 32;
/// The longest socket path: a socket address holds 108 bytes, of which Qt keeps two for the
/// leading and trailing NUL of an abstract name whatever the address.
constexpr qsizetype kMaxSocketPathBytes = qsizetype(sizeof(sockaddr_un::sun_path)) - 2;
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

/// The socket file of `key` in `folder`: a digest of the key names it, short whatever the key.
QString socketPath(const QString& folder, const QString& key)
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder + QLatin1Char('/') + QLatin1String(kSocketNamePrefix) + QString::fromLatin1(digest.left(kSocketDigestDigits));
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

QList<InstanceAddress> instanceAddresses(const QString& key)
{
    const QString folder = instanceSocketFolder();
    QList<InstanceAddress> addresses;
    const QString socket = socketPath(folder, key);
    if (!folder.isEmpty() && QFile::encodeName(socket).size() <= kMaxSocketPathBytes)
        addresses.append({ socket, false });
    const QByteArray digest
        = QCryptographicHash::hash((folder + QChar(QChar::Null) + key).toUtf8(), QCryptographicHash::Sha256).toHex();
    addresses.append({ QLatin1String(kSocketNamePrefix) + QString::number(::geteuid()) + QLatin1Char('-')
                           + QString::fromLatin1(digest.left(kAbstractDigestDigits)),
        true });
    return addresses;
}

QString instanceLockPath(const QString& key)
{
    const QString folder = instanceSocketFolder();
    return folder.isEmpty() ? QString() : socketPath(folder, key) + QStringLiteral(".lock");
}

void useInstanceAddress(QLocalSocket& socket, const InstanceAddress& address)
{
    socket.setSocketOptions(address.abstract ? QLocalSocket::AbstractNamespaceOption : QLocalSocket::NoOptions);
    socket.setServerName(address.name);
}

bool isPeerThisUser(qintptr descriptor)
{
    ucred peer {};
    socklen_t length = sizeof(peer);
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof(peer))
        return false;
    return peer.uid == ::geteuid();
}

} // namespace qv::ui

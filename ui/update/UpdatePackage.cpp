#include "ui/update/UpdatePackage.h"

#include "services/settings/AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace qv::update {

namespace {

/// The package folder is the user's alone: it holds a program the user is about to run.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
/// What anyone but the owner may do with the folder.
constexpr QFile::Permissions kOthersRights = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
/// The longest file name the folder takes, in UTF-8 bytes (the common file-system limit).
constexpr qsizetype kMaxFileNameBytes = 255;

/// True for a name that stays inside the folder and shows as what it is.
bool isBareFileName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.toUtf8().size() > kMaxFileNameBytes)
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

/// `version` with every character but letters, digits, "." and "-" left out.
QString fileNameVersion(const QString& version)
{
    QString kept;
    for (const QChar c : version) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'.'
            || u == u'-')
            kept += c;
    }
    return kept;
}

} // namespace

QString preparePackageFolder(QString* error)
{
    const QString data = services::AppPaths::dataDir();
    const QString folder = data + QLatin1Char('/') + QLatin1String(kPackageFolderName);
    QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink() && !data.isEmpty())
        QDir().mkdir(folder, kOwnerOnly);
    info = QFileInfo(folder);
    if (data.isEmpty() || info.isSymLink() || !info.isDir() || info.ownerId() != ::getuid()) {
        if (error)
            *error = QStringLiteral("The update folder %1 is not a folder of this user's own.").arg(folder);
        return {};
    }
    if (info.permissions() & kOthersRights)
        QFile::setPermissions(folder, kOwnerOnly);
    return folder;
}

QString packageFileName(const UpdateInfo& info)
{
    // The last segment as sent, decoded after: QUrl::fileName would decode first and split at an
    // encoded "/", taking a part of "..%2F..%2Fname" as a name of its own.
    const QByteArray encodedPath = info.url.path(QUrl::FullyEncoded).toLatin1();
    const QString segment = QUrl::fromPercentEncoding(encodedPath.mid(encodedPath.lastIndexOf('/') + 1));
    if (isBareFileName(segment))
        return segment;
    return QStringLiteral("quorvane-update-%1.exe").arg(fileNameVersion(info.version));
}

QString fileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

bool fileMatchesDigest(const QString& path, const QString& digest)
{
    if (digest.isEmpty())
        return false;
    const QString actual = fileSha256(path);
    return !actual.isEmpty() && actual.compare(digest, Qt::CaseInsensitive) == 0;
}

} // namespace qv::update

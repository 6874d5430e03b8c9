#include "services/session/RecoveryFiles.h"

#include "io/files/AtomicWrite.h"
#include "io/files/RegularFile.h"
#include "services/files/DocumentFiles.h"
#include "services/session/ProcessStart.h"
#include "services/settings/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QUuid>

#include <cmath>
#include <cstdlib>

namespace qv::services {

namespace {

/// A lock holds four short members; anything much larger is not a lock.
constexpr qint64 kMaxLockFileBytes = 64 * 1024;
/// A lock that does not parse is taken for one being written, or written by another version,
/// while it is younger than this.
constexpr qint64 kUnparsedLockGraceMs = 5000;
/// Start times of one process as two readers compute them differ by less than this (the boot
/// time the system reports moves by up to a second).
constexpr qint64 kStartTimeToleranceMs = 2000;
/// Characters of a recovery id: 8-4-4-4-12 digits with hyphens.
constexpr qsizetype kRecoveryIdLength = 36;

/// The ids of the documents open in this process, in every session.
struct RecoveryIdRegistry
{
    QMutex mutex;
    QSet<QString> ids;
};

RecoveryIdRegistry& recoveryIdRegistry()
{
    static RecoveryIdRegistry registry;
    return registry;
}

/// This process's start time, read once.
qint64 ownStartTime()
{
    static const qint64 started = processStartTime(currentProcessId());
    return started;
}

/// A JSON number as a 64-bit integer, truncated; 0 for anything else or out of range.
qint64 lockNumber(const QJsonValue& value)
{
    const double number = value.toDouble(0);
    // 2^63: the first value a qint64 cannot hold.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(number) || number >= kLimit || number < -kLimit)
        return 0;
    return qint64(std::trunc(number));
}

/// The lock's path when it names a file by an absolute path; a relative one would be taken
/// against whatever folder is current, so it names no file.
QString lockDocumentPath(const QString& path)
{
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

bool isLowerHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

} // namespace

bool isRecoveryId(const QString& id)
{
    if (id.size() != kRecoveryIdLength)
        return false;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? id.at(i) != u'-' : !isLowerHexDigit(id.at(i)))
            return false;
    }
    return true;
}

QString newRecoveryId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString lockFilePath(const QString& id)
{
    return QDir(AppPaths::recoveryDir()).filePath(id + QStringLiteral(".lock"));
}

QString recoveryFilePath(const QString& id)
{
    return QDir(AppPaths::recoveryDir()).filePath(id + u'.' + documentSuffix());
}

void writeLockFile(const QString& id, const QString& path, const QString& name)
{
    if (!isRecoveryId(id))
        return;
    const QJsonObject lock {
        { QStringLiteral("name"), name },
        { QStringLiteral("path"), path },
        { QStringLiteral("pid"), double(currentProcessId()) },
        { QStringLiteral("started"), double(ownStartTime()) },
    };
    // The data folder's files are replaced, never written through a link someone put there.
    io::writeFileAtomically(lockFilePath(id), QJsonDocument(lock).toJson(QJsonDocument::Compact), nullptr,
        io::LinkAtName::replace);
}

bool readLockFile(const QString& lockPath, LockRecord* record)
{
    *record = {};
    QByteArray bytes;
    if (io::readRegularFile(lockPath, kMaxLockFileBytes, &bytes, nullptr) != io::FileReadStatus::ok)
        return false;
    record->ageMs = QFileInfo(lockPath).lastModified().msecsTo(QDateTime::currentDateTime());
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    if (!json.isObject())
        return true;
    const QJsonObject lock = json.object();
    record->parsed = true;
    record->pid = lockNumber(lock.value(QStringLiteral("pid")));
    record->started = lockNumber(lock.value(QStringLiteral("started")));
    record->path = lockDocumentPath(lock.value(QStringLiteral("path")).toString());
    record->name = lock.value(QStringLiteral("name")).toString();
    return true;
}

bool isLockOwnerLive(const LockRecord& record)
{
    if (!record.parsed)
        return record.ageMs < kUnparsedLockGraceMs;
    if (record.pid == currentProcessId())
        return false;
    const ProcessProbe owner = probeProcess(record.pid);
    if (owner.state != ProcessState::running)
        return owner.state == ProcessState::unknown;
    if (record.started < 1 || owner.startedMs == 0)
        return true;
    return std::abs(owner.startedMs - record.started) <= kStartTimeToleranceMs;
}

void registerRecoveryId(const QString& id)
{
    RecoveryIdRegistry& registry = recoveryIdRegistry();
    const QMutexLocker lock(&registry.mutex);
    registry.ids.insert(id);
}

void unregisterRecoveryId(const QString& id)
{
    RecoveryIdRegistry& registry = recoveryIdRegistry();
    const QMutexLocker lock(&registry.mutex);
    registry.ids.remove(id);
}

bool isRecoveryIdInUse(const QString& id)
{
    RecoveryIdRegistry& registry = recoveryIdRegistry();
    const QMutexLocker lock(&registry.mutex);
    return registry.ids.contains(id);
}

QList<RecoveryEntry> listRecoverableDocuments()
{
    // The new files of autosaves and lock writes that a killed run left half written.
    io::removeAbandonedTemporaries(AppPaths::recoveryDir());
    QList<RecoveryEntry> entries;
    const QDir folder(AppPaths::recoveryDir());
    const QFileInfoList locks = folder.entryInfoList(
        { QStringLiteral("*.lock") }, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Time);
    for (const QFileInfo& lockInfo : locks) {
        const QString id = lockInfo.completeBaseName();
        if (!isRecoveryId(id) || isRecoveryIdInUse(id))
            continue;
        LockRecord lock;
        if (!readLockFile(lockInfo.filePath(), &lock) || isLockOwnerLive(lock))
            continue;
        const QFileInfo copy(recoveryFilePath(id));
        if (copy.isFile() && !copy.isSymLink())
            entries.append({ id, lock.path, lock.name, copy.absoluteFilePath(), copy.lastModified() });
        else if (!copy.exists() && !copy.isSymLink())
            QFile::remove(lockInfo.filePath()); // a dead lock without a copy has nothing to recover
    }
    return entries;
}

bool canTakeOverRecovery(const QString& id)
{
    if (!isRecoveryId(id) || isRecoveryIdInUse(id))
        return false;
    const QString path = lockFilePath(id);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    LockRecord lock;
    return readLockFile(path, &lock) && !isLockOwnerLive(lock);
}

void removeRecoveryFile(const QString& id)
{
    if (isRecoveryId(id))
        QFile::remove(recoveryFilePath(id));
}

void removeLockFile(const QString& id)
{
    if (isRecoveryId(id))
        QFile::remove(lockFilePath(id));
}

} // namespace qv::services

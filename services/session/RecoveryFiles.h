#pragma once

// The files that keep unsaved work through a crash: per open document a lock file naming the
// process that holds it and, once auto-saved, a recovery copy, both in the recovery folder and
// named by the document's recovery id.

#include <QDateTime>
#include <QList>
#include <QString>

namespace qv::services {

/// One document a crashed run left behind: its lock belongs to no running process and its copy
/// is there.
struct RecoveryEntry
{
    QString recoveryId; ///< the id, the lock file's base name
    QString originalPath; ///< the document's file when the lock was written; empty without one
    QString name; ///< the document's display name when the lock was written
    QString recoveryFile; ///< absolute path of the recovery copy
    QDateTime autosavedAt; ///< when the copy was written (its modification time)
};

/// True for a recovery id: a UUID in text form without braces, lower-case (8-4-4-4-12 digits).
/// Ids come from file names and callers, so every file operation checks them first.
bool isRecoveryId(const QString& id);
/// A new random recovery id.
QString newRecoveryId();

/// The lock file of a recovery id in the recovery folder: id + ".lock".
QString lockFilePath(const QString& id);
/// The recovery copy of a recovery id in the recovery folder: id + "." + the document suffix.
QString recoveryFilePath(const QString& id);

/// Writes the lock file of `id` for this process, naming the document's `path` and display
/// `name`, through an atomic save file (another process reads the old lock or the new one, never
/// half of one). A lock that cannot be written is left out: the document works without it.
void writeLockFile(const QString& id, const QString& path, const QString& name);

/// What a lock file says, as far as it can be read.
struct LockRecord
{
    bool parsed = false; ///< the file held a JSON object
    qint64 pid = 0; ///< "pid"; 0 when missing
    qint64 started = 0; ///< "started" in ms since 1970; 0 when missing or unknown to its writer
    QString path; ///< "path", cleaned, when it is an absolute path; empty otherwise
    QString name; ///< "name"
    qint64 ageMs = 0; ///< how long ago the file was last written
};
/// Reads the lock file at `lockPath` (a regular file of at most a few kilobytes); false when it
/// cannot be read at all.
bool readLockFile(const QString& lockPath, LockRecord* record);

/// Whether a lock's owner may still hold its document. Only a lock proven dead may be taken over
/// or deleted: the owner's id is free, names an exited process, or names a process that started
/// at another time (the id was given again). An answer the system cannot give, a lock without a
/// start time, and a lock that does not parse but was written moments ago count as live. A lock
/// of this process counts as dead: the process's own documents are found in the registry first.
bool isLockOwnerLive(const LockRecord& record);

/// Adds a recovery id to the process-wide registry of ids held by open documents.
void registerRecoveryId(const QString& id);
/// Removes a recovery id from the registry.
void unregisterRecoveryId(const QString& id);
/// True when an open document of this process, in any session, holds the id.
bool isRecoveryIdInUse(const QString& id);

/// The documents left by crashed runs, newest lock first: locks whose ids are valid and free in
/// this process, whose owners are proven dead and whose copies exist. A dead lock without a copy
/// is deleted, and so is every half-written new file whose writer is gone
/// (io::removeAbandonedTemporaries); every other file is left as it is.
QList<RecoveryEntry> listRecoverableDocuments();

/// True when the lock of `id`, if any, may be taken over: the id is valid and free in this
/// process, and the lock is missing or its owner is proven dead.
bool canTakeOverRecovery(const QString& id);

/// Deletes the recovery copy of `id` (checked as a recovery id first).
void removeRecoveryFile(const QString& id);
/// Deletes the lock file of `id` (checked as a recovery id first).
void removeLockFile(const QString& id);

} // namespace qv::services

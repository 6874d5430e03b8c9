#pragma once

// Reading a whole file named from outside (a listing, a document, a dialog, a tool argument): only
// regular files, never more than a limit.

#include <QByteArray>
#include <QString>

namespace qv::io {

/// How reading a whole file ended.
enum class FileReadStatus { ok, cannotOpen, tooLarge };

/// Reads the whole file at `path` into `bytes` when it is a regular file of at most `maxBytes`
/// bytes (a link to one counts). Its type is checked before it is opened and again on the open
/// file, and opening never waits, so a FIFO, a device, a socket or a folder is refused at once
/// instead of hanging the reader. At most `maxBytes` + 1 bytes are read, so a file that grows
/// meanwhile cannot exhaust memory. On failure `bytes` is empty and `reason` (when given) says
/// why: the system's reason, "It is not a regular file." (`cannotOpen`) or "The file is too
/// large." (`tooLarge`).
FileReadStatus readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* reason);

/// The first `maxBytes` bytes of the regular file at `path` (all of a shorter one), with the
/// checks of `readRegularFile`; never `tooLarge`. For a look at a file's signature.
FileReadStatus readRegularFileHead(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* reason);

/// What is at `path` when something is there but not a regular file: "a folder", "a named pipe",
/// "a socket" or "a device"; empty for a regular file (a link to one counts) and for nothing at all.
QString notARegularFile(const QString& path);

/// The message of a file that cannot be read: "Cannot open PATH: REASON".
QString cannotOpenMessage(const QString& path, const QString& reason);

} // namespace qv::io

#pragma once

// Reading a whole file named from outside: only regular files, never more than a limit.

#include <QByteArray>
#include <QString>

namespace qv::io {

/// How reading a whole file ended.
enum class FileReadStatus { ok, cannotOpen, tooLarge };

/// Reads the whole regular file at `path` into `bytes`. A path that names no readable regular
/// file (a FIFO, a device or a folder is refused before anything is read) gives `cannotOpen` with
/// "Cannot open %1: %2" in `error` (when given); a file of more than `maxBytes` gives `tooLarge`
/// and leaves the message to the caller. At most `maxBytes` + 1 bytes are ever read, so a file
/// that grows while it is read cannot exhaust memory. `bytes` is empty on every failure.
FileReadStatus readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error);

} // namespace qv::io

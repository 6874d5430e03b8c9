#pragma once

// Reading a file that is to be placed as text: only regular files, never more than the limit.

#include <QByteArray>
#include <QString>

namespace qv::io {

/// Largest file placed as text (512 MiB); a file of exactly this size is still read.
inline constexpr qint64 kMaxTextImportBytes = 536870912;

/// Reads the whole file into `bytes`. Fails with "Cannot open %1: %2" when the path names no
/// readable regular file (a FIFO, a device or a folder is refused before anything is read), and
/// with "The file is too large to import as text" past `maxBytes`; at most `maxBytes` + 1 bytes
/// are ever read, so a file that grows while it is read cannot exhaust memory.
bool readTextImportFile(
    const QString& path, QByteArray* bytes, QString* error, qint64 maxBytes = kMaxTextImportBytes);

} // namespace qv::io

#pragma once

// Reading a file found in a listing: only regular files, never more than a limit.

#include <QByteArray>
#include <QString>

namespace qv::services {

/// Reads the whole file at `path` into `bytes` when it is a regular file of at most `maxBytes`
/// bytes (a link to one counts). Its type is checked before it is opened and again on the open
/// file, and opening never waits, so a FIFO, a device, a socket or a folder under a listed name
/// is refused at once instead of hanging the listing. At most `maxBytes` + 1 bytes are read, so a
/// file that grows meanwhile cannot exhaust memory. False with the reason in `error` (when given).
bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error);

} // namespace qv::services

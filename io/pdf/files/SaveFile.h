#pragma once

// Whole files the PDF code writes (exports, presets), each through an atomic save file.

#include <QByteArray>
#include <QString>

namespace qv::io {

/// Writes the bytes to `path` through an atomic save file: the file there is replaced only once the
/// system took every byte and stays as it was otherwise. False with the system's reason in `reason`
/// (when given), such as "No space left on device".
bool saveBytes(const QString& path, const QByteArray& bytes, QString* reason);

} // namespace qv::io

#pragma once

// The one rule every whole-file read and write of this layer keeps about the name it is given.

#include <QString>

namespace qv::io {

/// Whether `path` holds a NUL character: the system takes a name only up to its first NUL, so such
/// a name would read or write another file ("a.txt\0.pdf" is "a.txt").
inline bool holdsNulCharacter(const QString& path)
{
    return path.contains(QChar(u'\0'));
}

/// The reason a name holding a NUL character is refused.
QString nulInNameReason();

/// A file name (no folder, no suffix) made from a name the user gave: the trimmed name with
/// control characters and the characters paths or file systems treat specially (<>:"/\|?*)
/// replaced by "_", trailing dots and blanks removed and a leading dot replaced (it would hide the
/// file); `fallback` when nothing is left.
QString safeFileBaseName(const QString& name, const QString& fallback);

} // namespace qv::io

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

} // namespace qv::io

#pragma once

// Paths that come from outside (tool arguments, image sources in object specs, command-line
// arguments): refused when they hold a character no file name taken from outside may hold, before
// anything else looks at them.

#include <QJsonObject>
#include <QString>

namespace qv::vocabulary {

/// Whether `path` holds a NUL character, at which the system would cut the name and write or read
/// another file, or a line break (LF, VT, FF, CR, NEL, LS, PS), which no message, list or log that
/// shows the name survives.
bool holdsForbiddenPathCharacter(const QString& path);

/// Empty when `path` may be used; otherwise the refusal naming `label` (a quoted key such as
/// "\"path\"", an option such as "--pdf" or a description such as "The script path"):
/// "<label> must not hold a NUL character or a line break.".
QString pathRefusal(const QString& label, const QString& path);

/// Whether a tool argument of this name is a file or folder path ("path", "folder", "src",
/// "output_path").
bool isPathArgument(const QString& name);

/// The refusal of the first path argument of `args` (in the object's key order) that holds a
/// forbidden character, naming its key; empty when there is none.
QString pathArgumentsRefusal(const QJsonObject& args);

} // namespace qv::vocabulary

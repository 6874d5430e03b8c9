#pragma once

// The program's settings files: the INI layout Qt reads and writes, read here by a reader of the
// program's own that keeps every value a plain string, a list of strings or bytes. Qt's own INI
// reader rebuilds "@Variant(...)" values through QDataStream, which reserves what a damaged count
// announces (64 GiB for a two-line file) before it reads a byte of it.

#include <QSettings>

class QIODevice;

namespace qv::services {

/// The largest settings file read: far beyond any the program writes (hundreds of saved
/// workspaces take a few MiB), so that a damaged file is refused before it fills the memory.
inline constexpr qint64 kMaxSettingsFileBytes = 16 * 1024 * 1024;

/// The format of every settings store the program opens: Qt's INI layout (files with the suffix
/// "conf", as Qt's native format has them on Linux) with the reader and writer below. Registered
/// at the first call; any thread.
QSettings::Format settingsFileFormat();

/// Reads the INI text of `device` into `map`, as Qt's INI reader splits it into sections, keys
/// and values, each key as the store looks keys up (without empty group names). Every value is a string, a list of strings, bytes ("@ByteArray(...)") or invalid
/// ("@Invalid()", an empty list); a value Qt would rebuild as another type ("@Variant(...)",
/// "@DateTime(...)", "@Rect(...)", "@Size(...)", "@Point(...)") is left out, as if unset. Lines
/// that hold no setting are passed over. False, with nothing read, for a file larger than
/// kMaxSettingsFileBytes.
bool readSettingsFile(QIODevice& device, QSettings::SettingsMap& map);
/// Writes `map` as INI text that Qt's INI reader and `readSettingsFile` read back alike: the first
/// part of each key as its section, keys and values escaped as Qt escapes them. Strings, numbers,
/// booleans, bytes and lists of them keep their forms; any other value is written as its text.
bool writeSettingsFile(QIODevice& device, const QSettings::SettingsMap& map);

} // namespace qv::services

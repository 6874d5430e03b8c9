#pragma once

// Preflight profiles as JSON ("format" "qvlay-preflight") and as files: the reader, the writer,
// the file names of the Preflight folder and the reading of a file from outside.

#include "io/files/AtomicWrite.h"
#include "services/preflight/PreflightProfile.h"

#include <QJsonObject>
#include <QString>

namespace qv::services {

/// The "format" value of a profile file.
inline constexpr char kPreflightProfileFormat[] = "qvlay-preflight";
/// The largest profile file read. A profile is a few kilobytes; the cap keeps a stray large file
/// (or one that grows while read) from being taken into memory.
inline constexpr qint64 kMaxPreflightProfileFileBytes = 1024 * 1024;
/// The longest file name the system takes, in bytes.
inline constexpr int kMaxFileNameBytes = 255;
/// The longest profile name in UTF-8 bytes that has a file: its hexadecimal form (two characters
/// a byte) with ".json", and the atomic write's new file beside it, must fit a file name.
inline constexpr int kMaxPreflightProfileNameBytes
    = (kMaxFileNameBytes - int(sizeof(".json") - 1) - io::kAtomicWriteNameOverhead) / 2;

/// Reads a profile from its JSON object, starting from a default profile so that every missing
/// or mistyped value takes its default. False, `out` untouched and the reason in `error` (when
/// given) for an object that is no preflight profile or has no name.
bool readPreflightProfile(const QJsonObject& object, PreflightProfile* out, QString* error);
/// The JSON object of a profile (its keys in the JSON library's sorted order; `builtIn` is not
/// written).
QJsonObject writePreflightProfile(const PreflightProfile& profile);

/// The file name of a profile in the Preflight folder: the name's UTF-8 bytes in lowercase
/// hexadecimal, then ".json".
QString preflightProfileFileName(const QString& name);
/// True when `name` has a file name in the Preflight folder (not longer than
/// kMaxPreflightProfileNameBytes in UTF-8).
bool preflightProfileNameFits(const QString& name);

/// Writes the profile, indented, through an atomic save file; an earlier file stays as it was on
/// failure, with the reason in `error` (when given).
bool writePreflightProfileFile(const QString& path, const PreflightProfile& profile, QString* error,
    io::LinkAtName links = io::LinkAtName::follow);
/// Reads a profile from the bytes of a profile file: a JSON object that reads as a profile. False,
/// `out` untouched and the reason in `reason` (when given) otherwise.
bool readPreflightProfileBytes(const QByteArray& bytes, PreflightProfile* out, QString* reason);
/// Reads a profile from a file: a regular file of at most kMaxPreflightProfileFileBytes holding a
/// JSON object that reads as a profile. False, `out` untouched and the reason in `reason` (when
/// given) otherwise.
bool readPreflightProfileFile(const QString& path, PreflightProfile* out, QString* reason);

} // namespace qv::services

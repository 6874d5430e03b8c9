#pragma once

// Where a downloaded update package is kept, under what name, and its digest.

#include "ui/update/UpdateTypes.h"

#include <QString>

namespace qv::update {

/// The name of the folder that holds downloaded packages, inside the user's data folder.
inline constexpr char kPackageFolderName[] = "Updates";

/// The folder for downloaded packages: "Updates" in the user's data folder, made for the user
/// alone. Empty, with `error` set, when it cannot be made or is not a plain folder of the user's
/// own (a link, say): the package is then never written.
QString preparePackageFolder(QString* error);

/// The package's file name: the last segment of its address's path when that is a bare name (no
/// separator, not "." or "..", no control character, not hidden), else
/// "quorvane-update-<version>.exe" with the version cut to letters, digits, "." and "-".
QString packageFileName(const UpdateInfo& info);

/// The SHA-256 digest of the file at `path` in lower-case hexadecimal; empty when it cannot be read.
QString fileSha256(const QString& path);

/// `digest` is a non-empty SHA-256 digest that equals the file's, letter case aside.
bool fileMatchesDigest(const QString& path, const QString& digest);

} // namespace qv::update

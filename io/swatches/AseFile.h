#pragma once

// Adobe Swatch Exchange files ("ase"), the swatch libraries other programs exchange: read into a
// list of colour entries and written from one. Nothing here knows documents; swatch import
// (AseImport.h) turns entries into swatches. Stateless: any thread may call these functions.

#include "core/ColorValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::io {

/// Largest swatch file read: 256 MiB, far beyond any real library.
inline constexpr qint64 kMaxAseFileBytes = 268435456;
/// Most colour entries kept from one file; later entries are read and dropped.
inline constexpr int kMaxAseColors = 200000;
/// Most UTF-16 code units of a name written; a longer name is cut (the count field has 16 bits).
inline constexpr int kMaxAseNameUnits = 65000;

/// Colour type of an entry: a global colour.
inline constexpr int kAseGlobal = 0;
/// Colour type of an entry: a spot colour, named by the entry's name.
inline constexpr int kAseSpot = 1;
/// Colour type of an entry: a normal (process) colour.
inline constexpr int kAseNormal = 2;

/// One colour entry of a swatch file.
struct AseColor
{
    /// As stored, trailing NULs removed; not trimmed.
    QString name;
    /// RGB, CMYK, Lab or gray in the document's ranges; the spot name is `name` for a spot entry.
    qv::core::ColorValue color;
    /// kAseGlobal, kAseSpot or kAseNormal.
    int type = kAseNormal;
    /// The group the entry stands in; empty outside groups.
    QString group;
};

/// What reading a swatch file gave.
struct AseReadResult
{
    bool ok = false; ///< the file was read, possibly with warnings
    QString error; ///< the reason when `ok` is false
    QList<AseColor> colors; ///< in file order
    QStringList warnings; ///< one line per entry left out and per damage found
};

/// Parses the bytes of a swatch file; never reads outside them.
AseReadResult readAse(const QByteArray& bytes);
/// Reads the regular file at `path` (at most kMaxAseFileBytes) and parses it.
AseReadResult readAse(const QString& path);

/// The whole swatch file of `colors`; entries without a colour space or of the registration
/// colour are left out.
QByteArray writeAse(const QList<AseColor>& colors);
/// Writes `writeAse(colors)` to `path` atomically (a new file renamed over the old one); on failure
/// the old file stays, and `error` (when given) receives "Cannot write %1: %2".
bool writeAseFile(const QString& path, const QList<AseColor>& colors, QString* error);

} // namespace qv::io

#pragma once

// User PDF presets kept as JSON files, one per preset, in one folder.

#include "io/pdf/options/PdfExportOptions.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::io {

/// The name of the subfolder of the data folder that holds the user presets.
inline constexpr const char* kPdfPresetFolderName = "PdfPresets";
/// The suffix of preset files.
inline constexpr const char* kPdfPresetSuffix = ".pdfpreset.json";
/// The "format" value of a preset file.
inline constexpr const char* kPdfPresetFormat = "qvlay-pdf-preset";
/// Largest preset file read; a preset with every key takes a few kilobytes.
inline constexpr qint64 kMaxPdfPresetFileSize = 1 << 20;

/// The file name a preset is saved under: the trimmed name with characters that paths or the
/// file system treat specially replaced by "_", trailing dots and blanks removed and a leading dot
/// replaced (it would hide the file), "preset" when nothing is left, then ".pdfpreset.json".
QString pdfPresetFileName(const QString& name);

/// The options a preset object describes; whatever is missing or unusable keeps its default, numbers
/// are clamped to their ranges.
PdfExportOptions readPdfPreset(const QJsonObject& object);
/// The same read onto `base`: whatever is missing or unusable keeps the value `base` has.
PdfExportOptions readPdfPreset(const QJsonObject& object, const PdfExportOptions& base);

/// The options as a preset object: "format", "version" and every stored key (no "description").
QJsonObject writePdfPreset(const PdfExportOptions& options);

/// The presets of a folder (never the built-in ones), sorted by name ignoring case, each with the
/// file it was read from. Files that cannot be read or are no presets are skipped with a line in
/// `problems` (when given), as are entries that are no regular files, nor links to one, which are not
/// opened; a missing folder gives an empty list.
QList<PdfPreset> loadPdfPresets(const QString& folder, QStringList* problems);

/// Saves a preset as a file of the folder: into the file of the preset listed under that name, else
/// into pdfPresetFileName(name), replacing what is there; a link there is replaced, never written
/// through. The folder is made when missing. False with a message in `error` (when given) when the
/// name is empty or reserved or the file cannot be written, which leaves any old file as it was.
bool savePdfPreset(const QString& folder, const PdfPreset& preset, QString* error);

/// Removes the file of the preset listed under that name, else the file pdfPresetFileName(name);
/// whether a file was removed.
bool deletePdfPreset(const QString& folder, const QString& name);

} // namespace qv::io

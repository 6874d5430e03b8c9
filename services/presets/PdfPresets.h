#pragma once

// The PDF presets of this computer as both programs name them: the built-in presets and the user's
// preset files in the data folder, found by a forgiving name, and the rules a preset file from
// anywhere is read by.

#include "io/pdf/options/PdfExportOptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv::services {

/// The user PDF preset folder: the data folder's "PdfPresets" (not created here).
QString pdfPresetFolder();

/// The name key a preset or profile name is compared by: its letters and digits, lower-cased
/// ("[PDF/X-4]" gives "pdfx4").
QString presetNameKey(const QString& name);

/// The built-in presets in their fixed order, then the user presets sorted by name; read afresh.
QList<qv::io::PdfPreset> pdfPresetList();

/// Finds a preset by its exact name anywhere in the list, else by its name key anywhere in the
/// list, else by the one preset whose key begins with the given key. `names` (when given) receives
/// every preset name in list order. False when none, or several by prefix, match.
bool findPdfPreset(const QString& name, qv::io::PdfPreset* out, QStringList* names);

/// True for a name a user preset may not have: one in the built-ins' square brackets or a built-in's
/// name in any letter case.
bool isReservedPdfPresetName(const QString& name);
/// The user preset a preset file from anywhere holds, read from its bytes (at most
/// kMaxPdfPresetFileSize) and its file name: either a flat object of option keys or one whose
/// "options" member holds them, beside "name" and "description". Its name is the trimmed "name",
/// else the options' name, else (when that is empty or bracketed) the file name without
/// ".pdfpreset.json" or ".json"; its page range is empty. False when the bytes are no JSON object,
/// hold no options, or the name is empty or reserved.
bool readPdfPresetFile(const QByteArray& bytes, const QString& fileName, qv::io::PdfPreset* preset);

} // namespace qv::services

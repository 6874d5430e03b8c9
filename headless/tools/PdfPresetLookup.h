#pragma once

// PDF presets as the output tools name them: the built-in presets and the user's preset files,
// found by a forgiving name, and the "options" object that overrides a preset's settings in the
// preset file's own vocabulary.

#include "headless/session/HeadlessSession.h"
#include "io/pdf/options/PdfExportOptions.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace qv::headless {

/// The user PDF preset folder: the data folder's "PdfPresets" (not created here).
QString pdfPresetFolder();

/// The name key a preset or profile name is compared by: its letters and digits, lower-cased.
QString presetNameKey(const QString& name);

/// The built-in presets in their fixed order, then the user presets sorted by name; read afresh.
QList<qv::io::PdfPreset> pdfPresetList();

/// Finds a preset by its exact name anywhere in the list, else by its name key anywhere in the
/// list, else by the one preset whose key begins with the given key. `names` (when given) receives
/// every preset name in list order. False when none, or several by prefix, match.
bool findPdfPreset(const QString& name, qv::io::PdfPreset* out, QStringList* names);

/// Applies an "options" value onto `options`: keys of the preset file, objects merged member by
/// member; the options' name is kept. False with the message in `error` (when given).
bool applyPdfOptions(const QJsonValue& value, qv::io::PdfExportOptions& options, QString* error);

/// The presets tool's listing of every PDF preset and preflight profile, with `extra` added.
HeadlessSession::Result presetListing(const QJsonObject& extra);

} // namespace qv::headless

#pragma once

// What the output dialogs share: the user's PDF presets (listed, saved, deleted), and the checks
// they run while the user types (page ranges, the warnings and the output profile of a PDF export,
// the sheets a print makes, image export settings).

#include "io/output/print/Printing.h"
#include "io/output/raster/ImageExport.h"
#include "io/pdf/options/PdfExportOptions.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::ui::output {

/// The folder of the user's presets: the data folder's "PdfPresets" (not created here).
QString presetFolder();
/// The built-in presets in their fixed order.
QList<io::PdfPreset> builtinPresets();
/// The user's presets read afresh from the preset folder, sorted by name ignoring case.
QList<io::PdfPreset> userPresets();
/// Saves a user preset into the preset folder (made when missing); false with the reason in
/// `error` (when given): no name, a name in square brackets, or the write's own reason.
bool saveUserPreset(const io::PdfPreset& preset, QString* error);
/// Removes the user preset of that name; whether a file was removed.
bool deleteUserPreset(const QString& name);

/// Empty when `range` names pages of the document, with their number in `*count` (when given);
/// else the reason.
QString checkPageRange(const model::DocumentData& data, const QString& range, int* count);
/// The warnings the PDF export gives for these options, shown before exporting; empty without a
/// document. It does not wait for the colour profiles: before they arrive the document's colour
/// engine is the one the warnings speak of.
QStringList exportWarnings(services::OpenDocument* document, const io::PdfExportOptions& options);
/// Why an export under the options' PDF/X standard would fail: no usable CMYK output profile for
/// its output intent; empty without a standard, without a document, or when there is one.
QString outputProfileProblem(services::OpenDocument* document, const io::PdfExportOptions& options);
/// The number of sheets the options print, or -1 with the reason in `error` (when given).
int sheetCount(const model::DocumentData& data, const io::PrintOptions& options, QString* error);
/// Empty when the image export settings can be exported, else the reason.
QString rasterOptionsProblem(const io::RasterExportOptions& options);

} // namespace qv::ui::output

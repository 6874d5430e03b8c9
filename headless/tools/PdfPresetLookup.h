#pragma once

// The "options" object that overrides a PDF preset's settings in the preset file's own vocabulary,
// and the presets tool's listing; the presets themselves are found through services/presets.

#include "headless/session/HeadlessSession.h"
#include "io/pdf/options/PdfExportOptions.h"
#include "services/presets/PdfPresets.h"

#include <QJsonValue>
#include <QString>

namespace qv::headless {

/// Applies an "options" value onto `options`: keys of the preset file, objects merged member by
/// member; the options' name is kept. False with the message in `error` (when given).
bool applyPdfOptions(const QJsonValue& value, qv::io::PdfExportOptions& options, QString* error);

/// The presets tool's listing of every PDF preset and preflight profile, with `extra` added.
HeadlessSession::Result presetListing(const QJsonObject& extra);

} // namespace qv::headless

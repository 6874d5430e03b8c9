#pragma once

// What is settled before a PDF export runs: its CMYK output profile, the warnings shown to the
// user beforehand, and the producer text every exported file carries.

#include "color/ColorEngine.h"
#include "color/Profile.h"
#include "io/pdf/options/PdfExportOptions.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qv::model {
class DocumentData;
}

namespace qv::io {

/// The CMYK profile an export converts to and embeds as output intent: the options' own profile, else
/// the destination named by absolute path or by description or file name (the engine's CMYK profile,
/// then the system's colour folders), else the engine's CMYK profile. A null profile, with the reason
/// in `error` (when given), when none is usable; PDF/X-1a refuses ICC version 4 profiles.
color::Profile resolveOutputProfile(
    const PdfExportOptions& options, const color::ColorEngine& engine, QString* error);

/// The warnings to show before an export, in display order; empty when there is nothing to say.
QStringList pdfExportWarnings(const std::shared_ptr<const model::DocumentData>& document,
    const color::ColorEngine& engine, const PdfExportOptions& options);

/// The warning of an export under a PDF/X standard whose hyperlinks were left out.
QString hyperlinksLeftOutWarning(int standard);
/// The application's name and version as written into exported files.
QString pdfProducer();

} // namespace qv::io

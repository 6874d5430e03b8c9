#pragma once

// The colour engine of one open document, built from its colour settings and the installed
// profiles.

#include "color/ColorEngine.h"
#include "color/ProfileCatalog.h"
#include "model/DocumentSettings.h"

#include <QString>

namespace qv::services {

/// The engine for a document's colour settings: the named RGB and CMYK profiles where the
/// catalogue has them, else sRGB and the catalogue's CMYK choice (none when the computer has no
/// CMYK profile). A CMYK name left at the model's default, or empty, takes the catalogue's choice
/// without a word, as that name is only a suggestion; any other name the computer lacks gives a
/// warning. `warnings` (when given) receives them joined by spaces, empty when there are none.
qv::color::ColorEngine makeColorEngine(
    const qv::color::ProfileCatalog& catalog, const qv::model::ColorSettings& settings, QString* warnings);

} // namespace qv::services

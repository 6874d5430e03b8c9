#pragma once

// The colour engine of one open document, built from its colour settings and the installed
// profiles.

#include "color/ColorEngine.h"
#include "color/ProfileCatalog.h"
#include "model/DocumentSettings.h"

#include <QString>

#include <future>

namespace qv::services {

/// What a warm-up made: the installed profiles it scanned and the engine it made over them.
struct WarmedColor
{
    qv::color::ProfileCatalog catalog;
    qv::color::ColorEngine engine;
};

/// An engine made ahead on a thread of its own while a document is still being read. Held until
/// the document's own engine is made, it keeps the colour transforms its settings need, which
/// that engine then shares (see qv::color::detail::sharedTransform) rather than makes again: a
/// CMYK engine's transforms take as long as reading a book of two hundred pages, and the read
/// keeps only one core busy. The session takes its catalogue of profiles from the first one
/// rather than read every profile file again.
using ColorWarmUp = std::shared_future<WarmedColor>;

/// Starts scanning the installed profiles and making the engine of `settings` over them (see
/// ColorWarmUp).
ColorWarmUp warmUpColorEngine(const qv::model::ColorSettings& settings);

/// The engine for a document's colour settings: the named RGB and CMYK profiles where the
/// catalogue has them, else sRGB and the catalogue's CMYK choice (none when the computer has no
/// CMYK profile). A CMYK name left at the model's default, or empty, takes the catalogue's choice
/// without a word, as that name is only a suggestion; any other name the computer lacks gives a
/// warning. `warnings` (when given) receives them joined by spaces, empty when there are none.
qv::color::ColorEngine makeColorEngine(
    const qv::color::ProfileCatalog& catalog, const qv::model::ColorSettings& settings, QString* warnings);

} // namespace qv::services

#pragma once

#include "core/Id.h"
#include "model/DocumentSettings.h"
#include "model/PageRecords.h"
#include "model/PropertyValues.h"

namespace qv::model {

/// Built-in swatch "[Paper]".
inline constexpr qv::core::Id kPaperSwatch = 2;
/// Built-in swatch "[Registration]".
inline constexpr qv::core::Id kRegistrationSwatch = 4;
/// How many built-in swatches there are; they lead every document's swatch list.
inline constexpr int kBuiltInSwatchCount = 4;
/// True for the four built-in swatches, which are never changed, deleted or moved.
inline bool isBuiltInSwatch(qv::core::Id id)
{
    return id >= kNoneSwatch && id <= kRegistrationSwatch;
}
/// Built-in object style "[Basic Graphics Frame]".
inline constexpr qv::core::Id kBasicGraphicsFrameStyle = 6;
/// Built-in object style "[Basic Text Frame]".
inline constexpr qv::core::Id kBasicTextFrameStyle = 7;

/// A page with the settings' margins and columns and no size, section or spread link of its own.
Page pageWithDefaults(qv::core::Id id, qv::core::Id master, const DocumentSettings& settings);

/// What a new document is built from (see `DocumentData(const NewDocumentOptions&)`).
struct NewDocumentOptions
{
    /// Copied into the new snapshot as they are.
    DocumentSettings settings;
    /// Number of document pages; values below 1 make one page.
    int pages = 1;
    /// Carried for the callers; the builder does not read it.
    bool primaryTextFrame = false;
};

} // namespace qv::model

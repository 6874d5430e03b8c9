#pragma once

// Checks of an open document that the command-line tools run on the calling thread: a preflight
// with a chosen profile, and whether a table of contents still says what it would say now.

#include "core/Id.h"
#include "services/preflight/PreflightProfile.h"
#include "services/preflight/PreflightResult.h"

namespace qv::services {
class OpenDocument;
} // namespace qv::services

namespace qv::headless {

/// Runs every rule `profile` turns on over the document's current snapshot, its layout view and
/// its link list, at once on the calling thread. The document's preflight service (its profile,
/// its results and its countdown) is left as it is.
qv::services::PreflightResult runPreflightNow(
    const qv::services::OpenDocument& document, const qv::services::PreflightProfile& profile);

/// True when the generated text of the table of contents `toc` differs from the text it would be
/// generated with now; false for an unknown definition or when its story is gone.
bool isTableOfContentsOutOfDate(const qv::services::OpenDocument& document, qv::core::Id toc);

} // namespace qv::headless

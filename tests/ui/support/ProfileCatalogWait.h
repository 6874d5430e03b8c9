#pragma once

// Waiting in the desktop tests for the installed colour profiles before showing converted colours.

#include "services/EventWait.h"
#include "services/session/Session.h"

namespace qv::ui::test {

/// How long the scan of the installed profiles may take before a test gives up on it: far above
/// what it takes, for a loaded machine.
inline constexpr int kProfileCatalogWaitMs = 20000;

/// Runs the event loop until `session` has taken over the installed colour profiles, for at most
/// `waitMs`; true once it has. The session scans them in the background after its first document
/// opens and then rebuilds every document's colour engine, so a CMYK or Lab colour shown before
/// that converts without them: a test that paints or reads converted colours waits first.
inline bool waitForProfileCatalog(const services::Session& session, int waitMs = kProfileCatalogWaitMs)
{
    return services::waitProcessingEvents(waitMs, [&session] { return session.isProfileCatalogReady(); });
}

} // namespace qv::ui::test

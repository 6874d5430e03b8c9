#pragma once

// Waiting on the GUI thread without blocking it: the job queue and the layout service wait for
// their background results this way, and so do the command-line tools.

#include <functional>

namespace qv::services {

/// Longest sleep between two looks at a wait's condition, in milliseconds: a condition another
/// thread changes without posting the waiting thread anything is seen this late at most.
inline constexpr int kWaitNudgeMs = 10;
/// Sleep between two looks on a thread without an event loop, which nothing can wake sooner.
inline constexpr int kWaitWithoutEventsMs = 1;

/// Processes the calling thread's events as they arrive, sleeping in between, until `done()`
/// answers true or `msecs` have passed (below 0: no deadline). True when done; `done` is asked
/// before the deadline, so a wait of 0 on a condition that already holds succeeds, and after
/// each event processed, so that a background result posted back ends the wait at once.
bool waitProcessingEvents(int msecs, const std::function<bool()>& done);

} // namespace qv::services

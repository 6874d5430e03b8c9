#pragma once

// Waiting on the GUI thread without blocking it: the job queue and the layout service wait for
// their background results this way, and so do the command-line tools.

#include <functional>

namespace qv::services {

/// Longest stretch of event processing in one round of a wait, in milliseconds.
inline constexpr int kWaitEventSliceMs = 10;
/// Pause after each round, in milliseconds, so that a wait does not spin a core.
inline constexpr int kWaitSleepMs = 1;

/// Processes the calling thread's pending events in rounds of at most kWaitEventSliceMs, each
/// followed by a kWaitSleepMs pause, until `done()` answers true or `msecs` have passed (below
/// 0: no deadline). True when done; `done` is asked before the deadline, so a wait of 0 on a
/// condition that already holds succeeds, and after each round's events, before its pause.
bool waitProcessingEvents(int msecs, const std::function<bool()>& done);

} // namespace qv::services

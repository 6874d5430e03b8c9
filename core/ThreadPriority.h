#pragma once

// The priority of one thread alone, for background threads that must not hold up the GUI thread.

namespace qv::core {

/// Niceness the program's background threads (tile renders, releases) add to their own: they
/// fill in what the view already shows stale or free what nobody holds, while a move or a
/// keystroke on the GUI thread (and the layout it waits for) should neither share a core with
/// them evenly nor be preempted each time one wakes.
inline constexpr int kBackgroundNiceness = 10;

/// The largest niceness Linux knows: a thread lowered that far can be lowered no further.
inline constexpr int kLowestNiceness = 19;

/// Lowers the calling thread, and no other, `niceness` steps below the priority it started with
/// (on Linux its own niceness, up to kLowestNiceness; elsewhere Qt's low priority). Never raises it.
void lowerThisThreadPriority(int niceness);

/// The calling thread's own niceness on Linux; 0 elsewhere.
int thisThreadNiceness();

/// Whether the calling thread runs below the program's normal priority: on Linux, whether its
/// niceness is above the main thread's; elsewhere, whether its Qt priority was set below normal.
/// A thread it creates would inherit that lowered priority.
bool isThisThreadLowered();

} // namespace qv::core

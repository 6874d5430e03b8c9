#pragma once

// The priority of one thread alone, for background threads that must not hold up the GUI thread.

namespace qv::core {

/// Lowers the calling thread, and no other, `niceness` steps below the priority it started with
/// (on Linux its own niceness, up to the lowest, 19; elsewhere Qt's low priority). Never raises it.
void lowerThisThreadPriority(int niceness);

/// The calling thread's own niceness on Linux; 0 elsewhere.
int thisThreadNiceness();

} // namespace qv::core

#pragma once

// Work spread over the global thread pool with the calling thread taking part.

#include <cstddef>
#include <functional>

namespace qv::core {

/// The number of threads runOnPool works on at most: the pool's and the caller's.
size_t poolWorkers();

/// Calls `work(i)` for every i below `count`, on the global thread pool's threads and the calling
/// one, and returns when every call has returned. Each thread takes the next index nobody took, so
/// the caller never waits for a helper still queued behind other work: it does what is left itself.
/// A call that throws ends the work: indices not yet taken are skipped, and the first exception
/// is thrown again on the calling thread once the calls running have returned.
void runOnPool(size_t count, const std::function<void(size_t)>& work);

} // namespace qv::core

#pragma once

// Shared immutable data whose last release does not hold up the GUI thread.

#include <memory>
#include <utility>

namespace qv::core {

/// Calls `release(object)` on the global thread pool when called on the application's main
/// thread, and at once otherwise (on another thread, without an application, or while it closes).
void runAwayFromMainThread(void (*release)(const void*), const void* object);

/// A shared pointer to `args` made into a T that, when its last holder lets go on the GUI thread,
/// is deleted on a pool thread instead: a superseded snapshot of a large document takes
/// milliseconds to free, which the frame that happened to drop it must not pay. Only for data
/// that no thread changes once it is shared, as every snapshot.
template<typename T, typename... Args> std::shared_ptr<T> makeSharedReleasedAway(Args&&... args)
{
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T* object) {
        runAwayFromMainThread([](const void* held) { delete static_cast<const T*>(held); }, object);
    });
}

} // namespace qv::core

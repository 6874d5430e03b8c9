#pragma once

// Shared immutable data whose last release does not hold up the GUI thread.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace qv::core {

/// Releases waiting for the release thread or being freed by it, past which the main thread
/// releases at once itself.
inline constexpr std::size_t kMaxPendingReleases = 64;

/// Calls `release(object)` on a release thread of low priority when called on the application's
/// main thread, and at once otherwise (on another thread, without an application, while it
/// closes, or with kMaxPendingReleases already waiting or being freed). The main thread never
/// waits on a lock the release thread holds while it frees. What is handed over is freed in the
/// order handed; those freed at once past the bound go ahead of what still waits.
void runAwayFromMainThread(void (*release)(const void*), const void* object);

/// From now on what the main thread would hand to the release thread is kept instead, for the
/// system to reclaim when the process exits: for a program that exits after its one job, whose
/// last releases (a long document and its layout) took tens of milliseconds to free before the
/// exit. Those already handed over are still freed. For good: nothing turns it off.
void leaveReleasesToExit();

/// Waits until everything handed to the release thread so far is freed. Never to be called from
/// the release thread itself (from a release), which would wait for itself.
void waitForReleases();

/// Hands `value` to the release thread to be freed there, as runAwayFromMainThread: for a large
/// structure the main thread replaces and no one else holds. Never throws: when there is no
/// memory to hand it over in, it is freed here, by the caller's copy going out of scope.
template<typename T> void releaseAway(T value)
{
    static_assert(std::is_nothrow_move_constructible_v<T>, "handed over by a move that cannot fail");
    T* held = new (std::nothrow) T(std::move(value));
    if (held)
        runAwayFromMainThread([](const void* object) { delete static_cast<const T*>(object); }, held);
}
/// A shared pointer to `args` made into a T that, when its last holder lets go on the GUI thread,
/// is deleted on the release thread instead: a superseded snapshot of a large document takes
/// milliseconds to free, which the frame that happened to drop it must not pay. Only for data
/// that no thread changes once it is shared, as every snapshot.
template<typename T, typename... Args> std::shared_ptr<T> makeSharedReleasedAway(Args&&... args)
{
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T* object) {
        runAwayFromMainThread([](const void* held) { delete static_cast<const T*>(held); }, object);
    });
}

} // namespace qv::core

#pragma once

// Whether a block behind a shared pointer may be written in place, its other holders on other
// threads included.

#include "core/HandOver.h"

#include <atomic>
#include <memory>

namespace qv::core {

/// Whether `block` is held by this pointer alone, so that it may be written in place. A holder
/// that let it go on another thread dropped the count with a release; the acquire fence orders
/// that holder's last reads before the writes that follow. ThreadSanitizer models no fences (and
/// GCC refuses one under -Werror): there the order comes from a copy of the pointer, whose count
/// the library raises with an acquire-release exchange, which the checker follows.
template<typename T> bool heldAlone(const std::shared_ptr<T>& block)
{
    if (!block || block.use_count() != 1)
        return false;
#ifdef QV_THREAD_SANITIZER
    [[maybe_unused]] const std::shared_ptr<T> ordered = block;
#else
    std::atomic_thread_fence(std::memory_order_acquire);
#endif
    return true;
}

} // namespace qv::core

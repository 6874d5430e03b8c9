#pragma once

// Address space set aside for the moment memory runs out. Much of Qt cannot take a failed
// allocation: a hash that grows inside a noexcept insert ends the process, a list built from a
// range writes through the null it was given. The program's allocator (core/memory/
// AllocationFallback.cpp, linked into the programs alone) hands the reserve back when an
// allocation fails and tries once more, so the code that asked goes on; long work then stops at
// its next checkpoint with std::bad_alloc, which the layers above already take back cleanly, and
// the reserve is set aside again once that work has let go of its memory.

#include <cstddef>

namespace qv::core {

/// The reserve and whether it was spent; the state is the process's, shared by every thread.
class MemoryReserve
{
public:
    /// Address space set aside: more than a hash's growth or a page's answer needs to finish,
    /// little beside the address space of a document that fills memory. It is never written, so
    /// it costs no resident memory.
    static constexpr std::size_t kReserveBytes = std::size_t(64) << 20;

    /// Sets the reserve aside, and from then on rearm() sets it aside again once spent; whether
    /// one is held. A program calls it once, early.
    static bool arm() noexcept;
    /// Sets the reserve aside again when it was spent and arm() was called before; whether one
    /// is held. Cheap when held; called where the work that spent it has ended.
    static bool rearm() noexcept;
    /// Whether an allocation failed and was given the reserve since it was last set aside (or,
    /// having armed it once, it could not be set aside again).
    static bool isSpent() noexcept;
    /// Throws std::bad_alloc when the reserve is spent: a checkpoint of long work, where stopping
    /// lets the work's memory go before the code that cannot fail runs out again.
    static void throwIfSpent();
    /// Hands the reserve back to the system for an allocation that failed; whether there was one
    /// to hand back. Called by the allocator, from any thread.
    static bool giveBack() noexcept;
    /// Lets go of the reserve for good, without counting it spent (for a test).
    static void disarm() noexcept;
};

} // namespace qv::core

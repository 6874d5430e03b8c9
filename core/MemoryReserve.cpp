#include "core/MemoryReserve.h"

#include <sys/mman.h>

#include <atomic>
#include <new>

namespace qv::core {

namespace {

/// The reserve in blocks, each handed back for one failed allocation: work that got one and did
/// not stop in time before it ran out again leaves the others to the threads that cannot fail.
constexpr int kReserveBlocks = 4;
constexpr std::size_t kBlockBytes = MemoryReserve::kReserveBytes / kReserveBlocks;
/// The reserve's blocks; null where one was handed back.
std::atomic<void*> g_reserve[kReserveBlocks] {};
/// Set when an allocation was given the reserve, cleared when it is set aside again.
std::atomic<bool> g_spent { false };
/// Whether the program holds a reserve at all: rearm() does nothing for one that does not.
std::atomic<bool> g_wanted { false };

/// A block of address space, never touched, so it costs no resident memory; mapped on its own
/// (not from the heap, which could keep it), so that unmapping it hands all of it back.
void* mapBlock() noexcept
{
    void* const block = mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

/// Hands `block` back to the system; nothing for null.
void unmapBlock(void* block) noexcept
{
    if (block)
        munmap(block, kBlockBytes);
}

/// Sets aside each block not held; whether all are held.
bool setAside() noexcept
{
    for (std::atomic<void*>& slot : g_reserve) {
        if (slot.load(std::memory_order_acquire))
            continue;
        void* const block = mapBlock();
        if (!block)
            return false;
        void* expected = nullptr;
        if (!slot.compare_exchange_strong(expected, block, std::memory_order_acq_rel))
            unmapBlock(block); // another thread set it aside meanwhile
    }
    g_spent.store(false, std::memory_order_release);
    return true;
}

} // namespace

bool MemoryReserve::arm() noexcept
{
    g_wanted.store(true, std::memory_order_release);
    return setAside();
}

bool MemoryReserve::rearm() noexcept
{
    return g_wanted.load(std::memory_order_acquire) && setAside();
}

bool MemoryReserve::isSpent() noexcept
{
    return g_spent.load(std::memory_order_acquire);
}

void MemoryReserve::throwIfSpent()
{
    if (isSpent())
        throw std::bad_alloc();
}

bool MemoryReserve::giveBack() noexcept
{
    for (std::atomic<void*>& slot : g_reserve) {
        if (void* const block = slot.exchange(nullptr, std::memory_order_acq_rel)) {
            g_spent.store(true, std::memory_order_release);
            unmapBlock(block);
            return true;
        }
    }
    return false;
}

void MemoryReserve::disarm() noexcept
{
    g_wanted.store(false, std::memory_order_release);
    for (std::atomic<void*>& slot : g_reserve)
        unmapBlock(slot.exchange(nullptr, std::memory_order_acq_rel));
    g_spent.store(false, std::memory_order_release);
}

} // namespace qv::core

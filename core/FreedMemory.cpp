#include "core/FreedMemory.h"

#include "core/KeptBlocks_p.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace qv::core {

namespace detail {

constinit thread_local KeptBlocks tKeptBlocks;

void* takeKeptBlock(std::size_t size) noexcept
{
    KeptBlocks& kept = tKeptBlocks;
    int best = -1;
    for (int i = 0; i < kKeptBlocks; ++i) {
        if (kept.blocks[i] && kept.sizes[i] >= size && (best < 0 || kept.sizes[i] < kept.sizes[best]))
            best = i;
    }
    if (best < 0)
        return nullptr;
    void* const block = kept.blocks[best];
    kept.blocks[best] = nullptr;
    return block;
}

bool keepFreedBlock(void* block) noexcept
{
#if defined(__GLIBC__)
    KeptBlocks& kept = tKeptBlocks;
    if (!block || kept.scopes <= 0)
        return false;
    const std::size_t size = malloc_usable_size(block);
    if (size < kLeastKeptBlock || size > kMostKeptBlock)
        return false;
    for (int i = 0; i < kKeptBlocks; ++i) {
        if (!kept.blocks[i]) {
            kept.blocks[i] = block;
            kept.sizes[i] = size;
            return true;
        }
    }
#else
    (void)block;
#endif
    return false;
}

} // namespace detail

LargeBlocksKept::LargeBlocksKept() noexcept
{
    ++detail::tKeptBlocks.scopes;
}

LargeBlocksKept::~LargeBlocksKept()
{
    detail::KeptBlocks& kept = detail::tKeptBlocks;
    if (--kept.scopes > 0)
        return;
    // No scope is left, so the allocator frees them.
    for (void*& block : kept.blocks) {
        std::free(block);
        block = nullptr;
    }
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace {

/// Pages of the process's /proc/self/statm field `field` (0: mapped, 1: resident); 0 when it
/// cannot be read.
unsigned long statmPages(int field)
{
    FILE* const statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long pages[2] = {};
    const bool read = std::fscanf(statm, "%lu %lu", &pages[0], &pages[1]) == 2;
    std::fclose(statm);
    return read ? pages[field] : 0;
}

/// What statmPages gives in bytes.
long long statmBytes(int field)
{
    return static_cast<long long>(statmPages(field)) * sysconf(_SC_PAGESIZE);
}

/// The least resident bytes returnFreedMemoryOnGrowth saw since it last handed memory back, which
/// the growth is counted from: what a later painting piles up after memory went by other ways (a
/// document closed) counts from there, not from the higher mark of the last return.
std::atomic<long long> residentBase { 0 };

} // namespace

void returnFreedMemoryOnGrowth(long long growth)
{
    const long long resident = statmBytes(1);
    if (resident <= 0)
        return;
    const long long base = residentBase.load(std::memory_order_relaxed);
    if (resident < base) {
        residentBase.store(resident, std::memory_order_relaxed);
        return;
    }
    if (resident - base < growth)
        return;
    returnFreedMemory();
    residentBase.store(statmBytes(1), std::memory_order_relaxed);
}

namespace {

/// Free bytes a heap keeps at its end: enough that a thread allocating and freeing a page's buffers
/// does not return and fault them in again each time, little beside a long export.
constexpr int kFreedMemoryKept = 1 << 20;

} // namespace

void boundFreedMemoryKept()
{
#if defined(__GLIBC__)
    static const bool bounded = mallopt(M_TRIM_THRESHOLD, kFreedMemoryKept) != 0;
    (void)bounded;
#endif
}

namespace {

/// The address space a heap of the C library reserves beside the first (64 MiB on 64-bit glibc).
constexpr rlim_t kHeapAddressSpace = rlim_t(64) << 20;
/// The share of a limit the heaps may reserve: the rest is for what they hold and the threads' stacks.
constexpr rlim_t kHeapShareOfLimit = 4;

/// The address space the process maps now; 0 when it cannot be read.
rlim_t mappedAddressSpace()
{
    return rlim_t(statmBytes(0));
}

} // namespace

void fitHeapsToAddressSpace()
{
#if defined(__GLIBC__)
    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    const rlim_t mapped = mappedAddressSpace();
    const rlim_t room = limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
    const rlim_t fitting = room / kHeapShareOfLimit / kHeapAddressSpace;
    // The C library's own bound (eight a core) stands where it is the lower.
    const rlim_t ownBound = rlim_t(8) * std::max(1U, std::thread::hardware_concurrency());
    mallopt(M_ARENA_MAX, int(std::clamp<rlim_t>(fitting, 1, ownBound)));
#endif
}

} // namespace qv::core

#include "core/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace qv::core {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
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
    FILE* const statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long pages = 0;
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    return read ? rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) : 0;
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

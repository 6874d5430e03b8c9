#include "core/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

} // namespace qv::core

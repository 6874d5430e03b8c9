// The C allocator's entry points, taking the reserve (core/MemoryReserve.h) when the C library's
// own allocation fails, and keeping large blocks freed on a thread that asks for it
// (core/FreedMemory.h). Defined in an executable, they take the place of the C library's for
// every library the program loads, Qt's included; operator new allocates through malloc.
//
// Left out where a sanitizer brings an allocator of its own, and off glibc, whose __libc_*
// entry points are what a replacement calls.

#include "core/KeptBlocks_p.h"
#include "core/MemoryReserve.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QV_NO_ALLOCATION_FALLBACK
#endif
#endif
#else
#define QV_NO_ALLOCATION_FALLBACK
#endif

#if !defined(QV_NO_ALLOCATION_FALLBACK)

#include <cstddef>

extern "C" {
void __libc_free(void* block);
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
}

namespace {

/// Runs `allocate` once more with the reserve handed back, when it failed and a reserve was held.
template <typename Allocate>
void* withReserve(Allocate allocate) noexcept
{
    void* const block = allocate();
    if (block || !qv::core::MemoryReserve::giveBack())
        return block;
    return allocate();
}

} // namespace

extern "C" {

void* malloc(std::size_t size)
{
    if (size >= qv::core::detail::kLeastKeptBlock && qv::core::detail::tKeptBlocks.scopes > 0) {
        if (void* const kept = qv::core::detail::takeKeptBlock(size))
            return kept;
    }
    return withReserve([size] { return __libc_malloc(size); });
}

void free(void* block)
{
    if (qv::core::detail::tKeptBlocks.scopes > 0 && qv::core::detail::keepFreedBlock(block))
        return;
    __libc_free(block);
}

void* calloc(std::size_t count, std::size_t size)
{
    return withReserve([count, size] { return __libc_calloc(count, size); });
}

void* realloc(void* block, std::size_t size)
{
    // A zero size frees the block: its null is no failure, and the block is gone. A failed
    // realloc leaves the block as it was, so it can be tried again.
    if (size == 0)
        return __libc_realloc(block, size);
    return withReserve([block, size] { return __libc_realloc(block, size); });
}

} // extern "C"

#endif

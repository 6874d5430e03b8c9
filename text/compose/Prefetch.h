#pragma once

// Asking the processor for memory ahead of reading it.

#include <cstddef>

namespace qv::text::detail {

/// Bytes of one cache line.
inline constexpr std::size_t kCacheLine = 64;

/// Asks for the cache lines that `bytes` bytes from `address` on cover, at most `kMaxLines`:
/// records read one after the other in a long table wait for memory each once the table is
/// larger than the cache, unless they were asked for a few records earlier.
inline void prefetch(const void* address, std::size_t bytes = 1)
{
    constexpr std::size_t kMaxLines = 4;
    const char* at = static_cast<const char*>(address);
    for (std::size_t line = 0; line < kMaxLines && line * kCacheLine < bytes; ++line)
        __builtin_prefetch(at + line * kCacheLine);
}

} // namespace qv::text::detail

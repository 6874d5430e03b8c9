#pragma once

// The large blocks a thread keeps while a LargeBlocksKept lives on it (core/FreedMemory.h), as the
// programs' allocator takes them and hands them out.

#include <cstddef>

namespace qv::core::detail {

/// Blocks a thread keeps at once: Qt's PDF writer holds two while it writes a page.
inline constexpr int kKeptBlocks = 2;
/// The least block kept: the writer's buffers are of 10 MB, and what is smaller costs little to map.
inline constexpr std::size_t kLeastKeptBlock = std::size_t(8) << 20;
/// The largest block kept: the writer's larger buffer (16 MiB as Qt rounds it up) with the C
/// library's header, and no more, so that a raster written whole is never held past its use.
inline constexpr std::size_t kMostKeptBlock = (std::size_t(16) << 20) + (std::size_t(64) << 10);

/// A thread's kept blocks and the scopes that keep them.
struct KeptBlocks
{
    int scopes = 0; ///< LargeBlocksKept living on the thread
    void* blocks[kKeptBlocks] = {};
    std::size_t sizes[kKeptBlocks] = {}; ///< what each block holds, as the C library tells
};

/// The calling thread's, read by the allocator on every call: constant-initialised, so that it
/// reads it directly.
extern constinit thread_local KeptBlocks tKeptBlocks;

/// The smallest kept block of at least `size` bytes, taken from the calling thread's; null when
/// none fits.
void* takeKeptBlock(std::size_t size) noexcept;
/// Keeps `block`, which is being freed, when the calling thread keeps blocks, has room for one
/// more and keeps blocks of its size; whether it was kept.
bool keepFreedBlock(void* block) noexcept;

} // namespace qv::core::detail

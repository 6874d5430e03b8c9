#pragma once

// Freed heap memory handed back to the system between the phases of a long job (reading a
// document, exporting it). glibc keeps freed memory resident until the free space at the top of a
// heap passes its trim threshold, and the 16 MiB buffers Qt's PDF writer allocates for every page
// raise that threshold to 32 MiB for the rest of the process: what one phase frees, scattered between
// what lives on, would otherwise stay resident under the next phase's peak, and the threads that do
// the next phase allocate from heaps of their own, where they cannot reuse it.

namespace qv::core {

/// While one lives on a thread, the large blocks freed on that thread are kept, a few at most, and
/// handed to its next allocations of no more than their size, rather than unmapped and mapped
/// again: for work that allocates and frees the same large buffers over and over, as Qt's PDF
/// writer does for every page it writes (two buffers of 10 MB, of which it writes a few pages),
/// where each unmapping stops the process's other threads while their processors drop the mapping.
/// A kept block holds resident only what was written into it; the blocks go back once the
/// outermost one on the thread ends. Only the programs' allocator keeps blocks
/// (core/memory/AllocationFallback.cpp); elsewhere it does nothing.
class LargeBlocksKept
{
public:
    LargeBlocksKept() noexcept;
    ~LargeBlocksKept();
    LargeBlocksKept(const LargeBlocksKept&) = delete;
    LargeBlocksKept& operator=(const LargeBlocksKept&) = delete;
};

/// Hands the whole free pages of every heap back to the system; nothing where the C library offers
/// no way to. It takes up to a few milliseconds, most of them the system's unmapping.
void returnFreedMemory();

/// Hands freed memory back as returnFreedMemory does, once the process's resident memory has grown
/// by `growth` bytes since this call last did: for a loop whose every round frees memory (painting
/// an export's windows), where a return each round costs more than it gives back while the heaps
/// hand back what they free by themselves (see boundFreedMemoryKept).
void returnFreedMemoryOnGrowth(long long growth);

/// Bounds the free memory at the end of each heap that freeing keeps resident rather than hands back,
/// for work whose pool threads free large buffers again and again (painting a long export): glibc
/// raises that bound with the largest buffer freed, up to 32 MiB, and returnFreedMemory cannot trim
/// the end of the heaps of threads other than the main one, so each pool thread would keep the peak
/// of its painting resident to the end. The bound holds for the rest of the process once set, and
/// glibc then maps each large buffer anew (those the PDF writer allocates for every page are kept
/// by the painting: LargeBlocksKept): for a program that exits after its one job.
void boundFreedMemoryKept();

/// Bounds the number of the C library's heaps to what the process's address-space limit leaves
/// room for, when it has one: each heap a thread allocates from reserves 64 MiB of address space,
/// so that under a limit of a few hundred MiB the heaps of a dozen threads take it all and the
/// next thread cannot be made (Qt's thread pool then loses the task it was made for). Nothing
/// without a limit. A program calls it once, before it starts threads.
void fitHeapsToAddressSpace();

} // namespace qv::core

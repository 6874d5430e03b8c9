#include "core/FreedMemory.h"

#include "ChildProcess.h"
#include "MappedBytes.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

/// Threads a child makes, each allocating and holding its heap until the heaps are counted.
constexpr int kThreads = 8;
/// Room a child gets beyond what it maps: two heaps' address space fit in its quarter.
constexpr qint64 kRoom = 512LL * 1024 * 1024;
/// The heaps that room fits.
constexpr int kFittingHeaps = 2;
/// Exit codes of the child.
enum HeapsChildExit { kHeapsFit = 0, kTooManyHeaps = 1, kNoLimit = 100, kNoThread = 101 };

pthread_barrier_t g_allocated; ///< every thread has allocated
pthread_barrier_t g_counted; ///< the child has counted the heaps

/// The C library's heaps, as its report lists them.
int heapCount()
{
    char* report = nullptr;
    size_t size = 0;
    FILE* const stream = open_memstream(&report, &size);
    if (!stream || malloc_info(0, stream) != 0) {
        if (stream)
            std::fclose(stream);
        std::free(report);
        return -1;
    }
    std::fclose(stream);
    int count = 0;
    for (const char* at = report; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at)
        ++count;
    std::free(report);
    return count;
}

/// A thread that allocates (taking a heap of its own, as the C library gives each new thread
/// while it may) and holds on until the heaps were counted.
void* allocateAndWait(void*)
{
    // Blocks too large for the thread's cache, many times: the threads meet in the heaps.
    constexpr int kRounds = 20000;
    constexpr size_t kBlockBytes = 4096;
    void* block = nullptr;
    for (int i = 0; i < kRounds; ++i) {
        std::free(block);
        block = std::malloc(kBlockBytes);
    }
    pthread_barrier_wait(&g_allocated);
    pthread_barrier_wait(&g_counted);
    std::free(block);
    return nullptr;
}

/// Makes the threads under an address-space limit, the heaps fitted to it first, and exits
/// with whether they made no more heaps than the limit leaves room for.
[[maybe_unused]] [[noreturn]] void makeThreadsUnderALimit()
{
    if (!qv::test::limitAddressSpaceTo(kRoom))
        _exit(kNoLimit);
    qv::core::fitHeapsToAddressSpace();
    const int heapsBefore = heapCount();
    pthread_barrier_init(&g_allocated, nullptr, kThreads + 1);
    pthread_barrier_init(&g_counted, nullptr, kThreads + 1);
    pthread_t threads[kThreads];
    for (pthread_t& thread : threads) {
        if (pthread_create(&thread, nullptr, allocateAndWait, nullptr) != 0)
            _exit(kNoThread);
    }
    pthread_barrier_wait(&g_allocated);
    const int heapsAfter = heapCount();
    pthread_barrier_wait(&g_counted);
    for (pthread_t& thread : threads)
        pthread_join(thread, nullptr);
    _exit(heapsAfter <= std::max(heapsBefore, kFittingHeaps) ? kHeapsFit : kTooManyHeaps);
}

} // namespace

// Under an address-space limit, the C library makes no more heaps than the limit leaves room
// for: each heap a thread allocates from reserves 64 MiB of address space, and under a limit
// of a few hundred MiB the threads' heaps took it all, so that an export under such a limit
// found no room for a thread's stack and waited for good for the task Qt's pool had no thread for.
TEST(FreedMemory, HeapsFitAnAddressSpaceLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer has an allocator of its own";
#else
    EXPECT_EQ(qv::test::exitCodeOfChild(makeThreadsUnderALimit), kHeapsFit)
        << "1: more heaps than fit; 100: no limit; 101: no thread";
#endif
}

namespace {

/// Blocks a child frees between blocks it keeps, so that only a return hands their pages back.
constexpr int kFreedBlocks = 1024;
/// Each freed block's size: below the size the C library maps on its own, which freeing unmaps.
constexpr size_t kFreedBlockBytes = 32 * 1024;
/// What the freed blocks hold together (32 MiB).
constexpr long long kFreedBytes = static_cast<long long>(kFreedBlocks) * kFreedBlockBytes;
/// Exit codes of the child.
enum GrowthChildExit {
    kReturnedAsAsked = 0,
    kReturnedTooSoon = 1,
    kNotReturned = 2,
    kReturnedAgain = 3,
    kNotReturnedAfterADrop = 4,
    kNoMapping = 5
};

/// Touches kFreedBytes in blocks between small blocks it adds to `kept`, and frees them: only a
/// return hands their pages back.
void freeBetweenKept(std::vector<void*>& kept)
{
    std::vector<void*> freed(kFreedBlocks);
    for (void*& block : freed) {
        block = std::malloc(kFreedBlockBytes);
        std::memset(block, 1, kFreedBlockBytes);
        kept.push_back(std::malloc(16));
    }
    for (void* block : freed)
        std::free(block);
}

/// Frees blocks touched between blocks kept, then returns them on growth as asked, and exits with
/// whether the returns came exactly when the resident memory had grown by as much as asked.
[[maybe_unused]] [[noreturn]] void freeAndReturnOnGrowth()
{
    // Memory that goes by other ways later (as a closed document's would).
    void* const gone = mmap(nullptr, kFreedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (gone == MAP_FAILED)
        _exit(kNoMapping);
    std::memset(gone, 1, kFreedBytes);
    std::vector<void*> kept;
    freeBetweenKept(kept);
    const long long before = qv::test::residentBytes();
    qv::core::returnFreedMemoryOnGrowth(before + kFreedBytes);
    if (qv::test::residentBytes() < before - kFreedBytes / 2)
        _exit(kReturnedTooSoon);
    qv::core::returnFreedMemoryOnGrowth(kFreedBytes / 2);
    const long long after = qv::test::residentBytes();
    if (after > before - kFreedBytes / 2)
        _exit(kNotReturned);
    // Nothing grew since: a second call returns nothing, which it shows by not trimming what a
    // block freed now leaves.
    void* again = std::malloc(kFreedBlockBytes);
    std::memset(again, 1, kFreedBlockBytes);
    std::free(again);
    qv::core::returnFreedMemoryOnGrowth(kFreedBytes / 2);
    if (qv::test::residentBytes() < after)
        _exit(kReturnedAgain);
    // Below where the last return left it, then grown back by as much again: the growth counts
    // from the low point, not from the last return.
    munmap(gone, kFreedBytes);
    qv::core::returnFreedMemoryOnGrowth(kFreedBytes / 2);
    freeBetweenKept(kept);
    const long long grown = qv::test::residentBytes();
    qv::core::returnFreedMemoryOnGrowth(kFreedBytes / 2);
    const bool returned = qv::test::residentBytes() <= grown - kFreedBytes / 2;
    for (void* block : kept)
        std::free(block);
    _exit(returned ? kReturnedAsAsked : kNotReturnedAfterADrop);
}

} // namespace

// A loop that frees memory every round (painting an export's windows) hands it back once what it
// piled up is worth a return, not every round, where each return cost a fifth of the painting.
TEST(FreedMemory, ReturnedOnGrowthOnlyOnceTheResidentMemoryGrewByAsMuch)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer has an allocator of its own";
#else
    EXPECT_EQ(qv::test::exitCodeOfChild(freeAndReturnOnGrowth), kReturnedAsAsked)
        << "1: returned before the growth; 2: not returned after it; 3: returned again without growth; "
           "4: not returned after a drop and a growth; 5: no mapping";
#endif
}

namespace {

/// Exit codes of the child that keeps large blocks.
enum KeptBlocksExit {
    kKeptAsAsked = 0,
    kNotKept = 1,
    kNotTheFittingBlock = 2,
    kKeptBeyondRoom = 3,
    kKeptOutOfRange = 4,
    kKeptPastTheScope = 5
};

/// The two sizes Qt's PDF writer allocates for every page it writes, and sizes the threads keep no
/// block of.
constexpr size_t kWriterInput = 10000000;
constexpr size_t kWriterOutput = size_t(16) << 20;
constexpr size_t kTooLargeToKeep = size_t(24) << 20;
constexpr size_t kTooSmallToKeep = size_t(1) << 20;

/// Allocates through a pointer the compiler cannot see through, so that no pair of an allocation
/// and its free is left out.
void* (*volatile g_allocate)(size_t) = std::malloc;
void (*volatile g_free)(void*) = std::free;

/// The blocks the C library has mapped: with every large block mapped, each one it frees is one fewer.
size_t mappedBlocks()
{
    return mallinfo2().hblks;
}

/// Keeps blocks as the writer frees them, hands each back to an allocation it fits, and exits with
/// whether blocks were kept, handed out and let go as asked.
[[maybe_unused]] [[noreturn]] void keepWriterBuffers()
{
    // Every large block mapped, as the command-line program has them: a block the C library frees
    // is unmapped at once.
    mallopt(M_MMAP_THRESHOLD, int(kTooSmallToKeep / 2));
    const size_t before = mappedBlocks();
    {
        const qv::core::LargeBlocksKept kept;
        void* const input = g_allocate(kWriterInput);
        void* const output = g_allocate(kWriterOutput);
        g_free(input);
        g_free(output);
        if (mappedBlocks() != before + 2)
            _exit(kNotKept);
        // The smallest block that fits each: the output's first would leave the input none.
        void* const output2 = g_allocate(kWriterOutput);
        void* const input2 = g_allocate(kWriterInput);
        if (output2 != output || input2 != input)
            _exit(kNotTheFittingBlock);
        // A third block, and blocks too large or too small, go back at once.
        void* const third = g_allocate(kWriterInput);
        void* const large = g_allocate(kTooLargeToKeep);
        void* const small = g_allocate(kTooSmallToKeep);
        g_free(input2);
        g_free(output2);
        g_free(third);
        if (mappedBlocks() != before + 4)
            _exit(kKeptBeyondRoom);
        g_free(large);
        g_free(small);
        if (mappedBlocks() != before + 2)
            _exit(kKeptOutOfRange);
        {
            const qv::core::LargeBlocksKept inner;
        }
        if (mappedBlocks() != before + 2)
            _exit(kKeptPastTheScope);
    }
    _exit(mappedBlocks() == before ? kKeptAsAsked : kKeptPastTheScope);
}

} // namespace

// Qt's PDF writer allocates and frees two buffers of 10 MB for every page it writes: a painting
// thread keeps them for its next page rather than having them unmapped (which stops every other
// thread) and mapped again, the smallest that fits for each, no more than two and none of other
// sizes, and lets them go once its outermost scope ends.
TEST(FreedMemory, LargeBlocksKeptForTheNextAllocationUntilTheScopeEnds)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer has an allocator of its own";
#else
    EXPECT_EQ(qv::test::exitCodeOfChild(keepWriterBuffers), kKeptAsAsked)
        << "1: not kept; 2: not the block that fits; 3: more than two kept; 4: kept out of range; "
           "5: kept past the scope";
#endif
}

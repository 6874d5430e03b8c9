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

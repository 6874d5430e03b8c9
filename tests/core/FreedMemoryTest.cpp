#include "core/FreedMemory.h"

#include "ChildProcess.h"
#include "MappedBytes.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    const qint64 before = qv::test::mappedBytes();
    const rlimit limit { rlim_t(before + kRoom), rlim_t(before + kRoom) };
    if (before <= 0 || setrlimit(RLIMIT_AS, &limit) != 0)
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

#include "io/pdf/pool/PagePool.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

TEST(PagePoolTest, EveryIndexIsDoneOnceEvenFromInsideABusyPool)
{
    std::vector<std::atomic<int>> calls(1000);
    qv::io::pdf::runOnPool(calls.size(), [&](size_t i) { ++calls[i]; });
    for (const std::atomic<int>& count : calls)
        EXPECT_EQ(count.load(), 1);

    // Every pool thread runs a job of its own at once: their helpers find no free thread, and each
    // caller does its whole job itself instead of waiting.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    std::atomic<int> done = 0;
    for (int t = 0; t < threads; ++t) {
        pool->start([&done] {
            std::atomic<int> sum = 0;
            qv::io::pdf::runOnPool(64, [&sum](size_t i) { sum += int(i); });
            if (sum == 64 * 63 / 2)
                ++done;
        });
    }
    pool->waitForDone();
    EXPECT_EQ(done.load(), threads);
}

} // namespace

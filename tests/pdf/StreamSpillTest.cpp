/*
 * Checks that a StreamSpill returns exactly the bytes it was given, whether they are still pending
 * in memory or already written to its file. Each store yields a SpilledStream handle with an
 * offset and a size, and read takes that handle back. The tests keep every handle beside a copy of
 * its bytes and compare them after all stores are done, in one thread, from several threads, and
 * on a device where writing fails.
 */
#include "io/pdf/objects/StreamSpill.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <thread>
#include <vector>

namespace {

using qv::io::pdf::SpilledStream;
using qv::io::pdf::StreamSpill;

/// Bytes of a size that tell apart where they came from.
QByteArray patterned(int seed, qsizetype size)
{
    QByteArray bytes(size, '\0');
    // Neighbouring bytes differ by 7, and the seed shifts the start: seed 1 begins 131, 138, 145.
    // A read that is off by a byte, or that returns another store's data, therefore shows up as a
    // mismatch.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((seed * 131 + i * 7) & 0xff);
    return bytes;
}

TEST(StreamSpill, GivesBackWhatItTookWhetherPendingWrittenOrReadAround)
{
    const std::shared_ptr<StreamSpill> spill = StreamSpill::create();
    ASSERT_TRUE(spill);
    // Small stores that gather and are written in blocks, one larger than a block written at once,
    // one empty, and reads of small and large stores from the file and from memory.
    const std::vector<qsizetype> sizes { 100, 0, 3000, StreamSpill::kWriteBlockBytes + 5, 7, 60000, 20000 };
    std::vector<std::pair<SpilledStream, QByteArray>> stored;
    // Twelve rounds of seven sizes give 84 stores, with seeds that differ from store to store, so
    // equal sizes still hold different bytes.
    for (int round = 0; round < 12; ++round) {
        for (size_t i = 0; i < sizes.size(); ++i) {
            const QByteArray bytes = patterned(round * 10 + int(i), sizes[i]);
            const std::optional<SpilledStream> where = spill->store(bytes);
            // This holds for the empty store too: it must yield a handle, and reading that handle
            // must succeed with no bytes.
            ASSERT_TRUE(where);
            stored.emplace_back(*where, bytes);
        }
    }
    // Backwards, then forwards: reads that miss the block read around the last, and hit it.
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
        QByteArray back;
        ASSERT_TRUE(spill->read(it->first, &back));
        EXPECT_EQ(back, it->second) << it->first.offset;
    }
    for (const auto& [where, bytes] : stored) {
        QByteArray back;
        ASSERT_TRUE(spill->read(where, &back));
        EXPECT_EQ(back, bytes) << where.offset;
    }
    // Moving the last handle by one byte makes its range end one byte past everything stored. Such
    // a read must fail as a whole instead of returning a shortened result.
    SpilledStream beyond = stored.back().first;
    beyond.offset += 1;
    QByteArray none;
    EXPECT_FALSE(spill->read(beyond, &none));
    SpilledStream negative = stored.front().first;
    negative.size = -1;
    EXPECT_FALSE(spill->read(negative, &none));
}

TEST(StreamSpill, StoresFromSeveralThreadsKeepTheirOwnBytes)
{
    const std::shared_ptr<StreamSpill> spill = StreamSpill::create();
    ASSERT_TRUE(spill);
    static constexpr int kThreads = 4;
    static constexpr int kStoresEach = 200;
    // Each thread appends to its own inner vector, so the bookkeeping needs no lock. The outer
    // vector gets its full size before the threads start, because growing it later would move the
    // elements they use.
    std::vector<std::vector<std::pair<SpilledStream, QByteArray>>> stored(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // threads run. The rest is captured by reference and outlives them, as they are joined
        // below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kStoresEach; ++i) {
                // Sizes run from 500 to 7863 bytes, so the threads' stores interleave at uneven
                // offsets.
                const QByteArray bytes = patterned(t * 1000 + i, 500 + (i * 37 % 9000));
                if (const std::optional<SpilledStream> where = spill->store(bytes))
                    stored[size_t(t)].emplace_back(*where, bytes);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& each : stored) {
        // A store that failed inside a thread merely leaves its vector short; it is noticed here,
        // after the join.
        ASSERT_EQ(each.size(), size_t(kStoresEach));
        for (const auto& [where, bytes] : each) {
            QByteArray back;
            ASSERT_TRUE(spill->read(where, &back));
            EXPECT_EQ(back, bytes);
        }
    }
}

TEST(StreamSpill, BytesTakenStayReadableWhenWritingThemFails)
{
    // Writing to this device always finds the disk full.
    const int fd = ::open("/dev/full", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        GTEST_SKIP() << "no /dev/full here";
    const std::shared_ptr<StreamSpill> spill = StreamSpill::onFile(fd);
    std::vector<std::pair<SpilledStream, QByteArray>> taken;
    bool refused = false;
    // The first stores succeed because they are only gathered in memory. The failure appears once
    // enough is pending to be written, which has to happen within 40 stores of 10000 bytes, or
    // 400000 in all.
    for (int i = 0; i < 40 && !refused; ++i) {
        const QByteArray bytes = patterned(i, 10000);
        if (const std::optional<SpilledStream> where = spill->store(bytes))
            taken.emplace_back(*where, bytes);
        else
            refused = true;
    }
    ASSERT_TRUE(refused) << "the pending bytes were never written";
    ASSERT_FALSE(taken.empty());
    // After the failure even ten bytes are refused, although they would otherwise just be
    // gathered. The next line tries the same with a store too large for one block.
    EXPECT_FALSE(spill->store(patterned(99, 10)));
    EXPECT_FALSE(spill->store(patterned(98, StreamSpill::kWriteBlockBytes * 2)));
    // The accepted bytes must come from memory: reading this device yields zeros, which would not
    // match the pattern.
    for (const auto& [where, bytes] : taken) {
        QByteArray back;
        ASSERT_TRUE(spill->read(where, &back));
        EXPECT_EQ(back, bytes);
    }
}

} // namespace

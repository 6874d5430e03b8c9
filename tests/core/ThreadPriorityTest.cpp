// A thread knows whether it runs below the program's normal priority, and so does a thread it
// makes, which inherits its priority.

#include "core/ThreadPriority.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv::core {
namespace {

/// Whether a thread made by the calling one counts as lowered.
bool madeThreadIsLowered()
{
    bool lowered = false;
    std::thread([&lowered] { lowered = isThisThreadLowered(); }).join();
    return lowered;
}

TEST(ThreadPriority, ALoweredThreadAndTheThreadsItMakesKnowTheyAreLowered)
{
#ifdef Q_OS_LINUX
    if (thisThreadNiceness() >= kLowestNiceness)
        GTEST_SKIP() << "the tests run at the lowest priority already";
#endif
    EXPECT_FALSE(isThisThreadLowered()) << "the main thread";
    EXPECT_FALSE(madeThreadIsLowered()) << "made by the main thread";
    std::thread([] {
        lowerThisThreadPriority(kBackgroundNiceness);
        EXPECT_TRUE(isThisThreadLowered()) << "lowered itself";
#ifdef Q_OS_LINUX
        EXPECT_TRUE(madeThreadIsLowered()) << "made by a lowered thread, whose niceness it inherits";
#endif
    }).join();
    EXPECT_FALSE(isThisThreadLowered()) << "the main thread is untouched";
}

} // namespace
} // namespace qv::core

#include "core/MemoryReserve.h"

#include "ChildProcess.h"
#include "MappedBytes.h"

#include <QHash>

#include <gtest/gtest.h>

#include <unistd.h>

using qv::core::MemoryReserve;

namespace {

/// Room a child process gets beyond what it maps: a hash outgrows it in a few doublings.
constexpr qint64 kChildRoom = 8LL * 1024 * 1024;

/// Exit codes of the child: how far it got.
enum ChildExit { kGotTheReserve = 0, kArmFailed = 2, kLimitFailed = 3 };

/// Grows a hash under an address-space limit until an insert was given the reserve: Qt's insert
/// is noexcept, so without the reserve the process ends there.
[[maybe_unused]] [[noreturn]] void growUntilTheReserveIsSpent()
{
    if (!MemoryReserve::arm())
        _exit(kArmFailed);
    if (!qv::test::limitAddressSpaceTo(kChildRoom))
        _exit(kLimitFailed);
    QHash<qint64, qint64> grown;
    for (qint64 i = 0; !MemoryReserve::isSpent(); ++i)
        grown.insert(i, i);
    _exit(kGotTheReserve);
}

} // namespace

// An allocation that fails where the code cannot take the failure (a hash growing inside Qt's
// noexcept insert) is given the reserve and goes on, and the reserve then says it was spent, so
// that long work stops at its next checkpoint.
TEST(MemoryReserve, AFailedAllocationInsideQtGetsTheReserveAndTheReserveSaysSo)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator takes the place of the program's";
#else
    EXPECT_EQ(qv::test::exitCodeOfChild(growUntilTheReserveIsSpent), kGotTheReserve)
        << "a negative code is the signal that ended the child";
#endif
}

// The reserve's state as the layers above read it: spent only once given back, set aside again
// by rearm() once armed, and a checkpoint throws only while it is spent.
TEST(MemoryReserve, IsSpentOnceGivenBackUntilItIsSetAsideAgain)
{
    MemoryReserve::disarm();
    EXPECT_FALSE(MemoryReserve::rearm()) << "a program that never armed it holds none";
    ASSERT_TRUE(MemoryReserve::arm());
    EXPECT_FALSE(MemoryReserve::isSpent());
    EXPECT_NO_THROW(MemoryReserve::throwIfSpent());

    ASSERT_TRUE(MemoryReserve::giveBack());
    EXPECT_TRUE(MemoryReserve::isSpent());
    EXPECT_THROW(MemoryReserve::throwIfSpent(), std::bad_alloc);

    ASSERT_TRUE(MemoryReserve::rearm());
    EXPECT_FALSE(MemoryReserve::isSpent());
    MemoryReserve::disarm();
    EXPECT_FALSE(MemoryReserve::giveBack());
}

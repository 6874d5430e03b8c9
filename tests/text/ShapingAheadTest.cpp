// The composer and the helpers that shape paragraphs ahead of it: while a helper makes the
// paragraph the composer asks for, the composer makes the ones after it rather than wait.

#include "text/compose/ShapedTextCache.h"
#include "text/compose/ShapingAhead_p.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using qv::text::detail::AheadParagraph;
using qv::text::detail::ShapedEntry;
using qv::text::detail::ShapingAhead;

/// How long a blocked shaper waits for what the test expects before it gives up: only a broken
/// build waits it out, and it then fails rather than hangs.
constexpr auto kGiveUpAfter = std::chrono::seconds(10);

/// Paragraphs of the test's story.
constexpr int kParagraphs = 8;

/// Which thread made each paragraph, and a way to hold paragraph 0's helper until paragraph 1 is made.
struct MadeBy
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::thread::id> threads = std::vector<std::thread::id>(kParagraphs);
    bool firstStarted = false;

    /// Makes paragraph `index` on the calling thread; paragraph 0 only once paragraph 1 is made.
    AheadParagraph make(int index)
    {
        std::unique_lock lock(mutex);
        if (index == 0) {
            firstStarted = true;
            changed.notify_all();
            changed.wait_for(lock, kGiveUpAfter, [this] { return threads[1] != std::thread::id(); });
        }
        threads[std::size_t(index)] = std::this_thread::get_id();
        changed.notify_all();
        AheadParagraph made;
        made.entry = std::make_shared<ShapedEntry>();
        return made;
    }
};

/// The global pool's thread count for the scope of a test (it bounds the helpers).
class PoolThreads
{
public:
    explicit PoolThreads(int threads) : m_before(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
    }
    ~PoolThreads() { QThreadPool::globalInstance()->setMaxThreadCount(m_before); }
    PoolThreads(const PoolThreads&) = delete;
    PoolThreads& operator=(const PoolThreads&) = delete;

private:
    int m_before;
};

TEST(ShapingAhead, TheComposerMakesLaterParagraphsWhileAHelperMakesTheOneItAsksFor)
{
    const PoolThreads oneHelper(1);
    MadeBy madeBy;
    ShapingAhead ahead(0, kParagraphs, [&madeBy](int index) { return madeBy.make(index); });
    {
        std::unique_lock lock(madeBy.mutex);
        ASSERT_TRUE(madeBy.changed.wait_for(lock, kGiveUpAfter, [&] { return madeBy.firstStarted; }));
    }
    const std::thread::id composer = std::this_thread::get_id();
    EXPECT_NE(ahead.take(0).entry, nullptr);
    EXPECT_NE(ahead.take(1).entry, nullptr) << "taken as the composer made it";
    for (int i = 2; i < kParagraphs; ++i)
        ahead.take(i);
    EXPECT_NE(madeBy.threads[0], composer) << "the helper made the first";
    EXPECT_EQ(madeBy.threads[1], composer)
        << "the composer made the second while the helper was at the first";
}

} // namespace

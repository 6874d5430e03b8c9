/*
 * Exercises the image cache against a fake source that counts loads and can stall them, so a test
 * can act while a load is in flight and then tell from the count whether requests shared it. The
 * usual order is hold, request, optionally wait for the load to start, act, release, and then
 * check the status, the signals and the count. Further tests cover eviction, shutdown, a full
 * thread pool, thread priority and many threads at once. The last two run the backend source,
 * first over a recording backend and then over the real one.
 */
#include "render/BackendImageSource.h"
#include "render/ImageCache.h"

#include "core/ThreadPriority.h"
#include "model/ImageLink.h"
#include "model/snapshot/DocumentData.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using qv::render::ImageCache;
using qv::render::ImageConversion;
using qv::render::ImageData;
using qv::render::ImageRef;

constexpr int kFullSide = 256; // width of a fake image without a size hint
constexpr int kSignalWaitMs = 5000; // long enough for a loaded machine; a pass returns far sooner

/// A source of one-pixel-high images that counts its loads and can hold them until released.
class FakeSource : public qv::render::ImageSource
{
public:
    // Runs on whichever thread the cache loads on. The counter goes up before the hold, so a
    // stalled load is already counted.
    ImageData load(const ImageRef& ref, int sizeClass) override
    {
        ++loads;
        {
            std::unique_lock lock(m_mutex);
            ++m_started;
            m_changed.notify_all();
            // Waiting gives up the lock, so other loads can begin and be counted while this one is
            // held. With nothing held it passes straight through.
            m_changed.wait(lock, [this] { return !m_held; });
        }
        ImageData d;
        // Checked after the hold, so failing loads can be stalled as well.
        if (ref.absolutePath.endsWith(u".broken")) {
            d.error = QStringLiteral("broken file");
            return d;
        }
        // The file size doubles as the pretend width: a reference with size 5000 acts as an image
        // 5000 pixels wide, and size 0 gives 256.
        const int full = ref.fileSize > 0 ? int(ref.fileSize) : kFullSide;
        // Class 0 asks for the full image. Any other class caps the width and never enlarges:
        // class 128 of 5000 gives 128, class 512 of 256 gives 256.
        const int width = sizeClass > 0 ? std::min(sizeClass, full) : full;
        d.ok = true;
        d.image = QImage(width, 1, QImage::Format_RGB32);
        d.image.fill(Qt::white);
        // Reports the full size even when the image was reduced, so tests can tell the two apart.
        d.sourceSize = QSize(full, 1);
        return d;
    }

    void hold() { m_held = true; }

    // Stalled loads and waitForStarts share one condition variable, so everyone has to be woken;
    // waking a single waiter could pick the wrong one and leave a load asleep.
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }

    /// Waits until `count` loads have begun.
    void waitForStarts(int count)
    {
        // The count of started loads is never reset, so `count` is a total since the source was
        // made. There is no timeout: a load that never starts hangs the test.
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_started >= count; });
    }

    // Atomic because loads count on their own threads while the test thread reads it.
    std::atomic<int> loads = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    int m_started = 0;
};

// No file is created; the fake source looks at the name and the size alone.
ImageRef fileRef(const QString& path, qint64 size = 0)
{
    ImageRef ref;
    ref.absolutePath = path;
    ref.fileSize = size;
    return ref;
}

// Every test gets a fresh source and cache. The source is shared with the cache, so tests can
// steer it and read its counter after handing it over.
class ImageCacheTest : public ::testing::Test
{
protected:
    ImageCache::Result get(const ImageRef& r, ImageCache::Mode mode, int requested = 0, const ImageConversion& c = {})
    {
        // The 0 is the full width, here unknown. A requested width of 0 asks for the full image.
        return cache->get(r, requested, 0, c, mode);
    }

    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    std::unique_ptr<ImageCache> cache = std::make_unique<ImageCache>(source);
    const ImageRef ref = fileRef(QStringLiteral("/images/a.png"));
};

TEST(ImageSizeClassTest, PowersOfTwoUpToTheFullImage)
{
    // The width is rounded up to a power of two, at least 64: 65 gives 128. Class 0 stands for the
    // full image and is the answer for nothing requested, for anything above 32768, and when the
    // class would reach the known full width: 1500 rounds to 2048, past 1800, so 0. With a full
    // width of 513, class 512 is still smaller and is kept.
    const struct
    {
        int requested;
        int full;
        int sizeClass;
    } cases[] = {
        {0, 0, 0}, {-5, 0, 0}, {1, 0, 64}, {64, 0, 64}, {65, 0, 128}, {300, 0, 512}, {1500, 0, 2048},
        {32768, 0, 32768}, {32769, 0, 0}, {100000, 0, 0}, {1500, 1800, 0}, {300, 200, 0}, {300, 513, 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.requested << " of " << c.full);
        EXPECT_EQ(ImageCache::sizeClassFor(c.requested, c.full), c.sizeClass);
    }
}

TEST(ImageRefTest, IdentityStampAndName)
{
    ImageRef linked = fileRef(QStringLiteral("/Images/Photo.JPG"), 3);
    linked.modifiedMs = 5;
    EXPECT_EQ(linked.cacheKey(), QStringLiteral("/Images/Photo.JPG")); // paths compare exactly
    // Size and time are folded into one number: 3 shifted by 20 bits is 3145728, and with 5 mixed
    // in 3145733.
    EXPECT_EQ(linked.fileStamp(), (quint64(3) << 20) ^ 5u);
    EXPECT_EQ(linked.displayName(), QStringLiteral("Photo.JPG"));

    ImageRef relative;
    relative.relativePath = QStringLiteral("links/b.png");
    EXPECT_EQ(relative.cacheKey(), QStringLiteral("links/b.png"));
    EXPECT_EQ(relative.displayName(), QStringLiteral("b.png"));

    qv::model::DocumentData data;
    data.embedded.insert(42, qv::model::EmbeddedFile {QStringLiteral("logo.svg"), QByteArray("<svg/>")});
    qv::model::ImageLink link;
    link.embedded = true;
    link.embeddedId = 42;
    // An embedded image keeps its old path, but the key comes from the embedded id.
    link.relativePath = QStringLiteral("old/logo.svg");
    const ImageRef embedded = qv::render::imageRefFor(data, link);
    EXPECT_EQ(embedded.cacheKey(), QStringLiteral("embedded:42"));
    EXPECT_EQ(embedded.data, QByteArray("<svg/>"));
    EXPECT_EQ(embedded.name, QStringLiteral("logo.svg"));
    // The stamp equals the length of the embedded bytes, six for this text.
    EXPECT_EQ(embedded.fileStamp(), 6u);
    EXPECT_EQ(embedded.displayName(), QStringLiteral("logo.svg"));
    // An id the document does not hold gives a reference with empty data.
    link.embeddedId = 43;
    EXPECT_TRUE(qv::render::imageRefFor(data, link).data.isEmpty());
}

TEST_F(ImageCacheTest, PathsDifferingInCaseAreDifferentFiles)
{
    EXPECT_EQ(get(ref, ImageCache::Blocking).status, ImageCache::Ready);
    EXPECT_EQ(get(fileRef(QStringLiteral("/IMAGES/A.PNG")), ImageCache::Blocking).status, ImageCache::Ready);
    EXPECT_EQ(source->loads, 2);
}

TEST_F(ImageCacheTest, NothingToLoadAnswersNoImage)
{
    EXPECT_EQ(get(ImageRef(), ImageCache::Blocking).message, QStringLiteral("No image"));
    // With no source even an asynchronous request fails at once; it does not answer Loading for
    // something that can never arrive.
    ImageCache sourceless(nullptr);
    const ImageCache::Result r = sourceless.get(ref, 0, 0, {}, ImageCache::Async);
    EXPECT_EQ(r.status, ImageCache::Failed);
    EXPECT_EQ(r.message, QStringLiteral("No image"));
    EXPECT_EQ(source->loads, 0);
}

TEST_F(ImageCacheTest, ConcurrentAsyncRequestsShareOneLoadAndOneSignal)
{
    QSignalSpy ready(cache.get(), &ImageCache::imageReady);
    // Held before the first request, so the second is sure to arrive while the first load is
    // unfinished.
    source->hold();
    EXPECT_EQ(get(ref, ImageCache::Async).status, ImageCache::Loading);
    EXPECT_EQ(get(ref, ImageCache::Async).status, ImageCache::Loading);
    source->release();
    // Waiting runs the event loop, through which the announcement arrives. The second wait gives a
    // surplus signal 100 ms to show up.
    ASSERT_TRUE(ready.wait(kSignalWaitMs));
    EXPECT_FALSE(ready.wait(100));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(ready.at(0).at(0).toString(), ref.cacheKey());
    EXPECT_EQ(source->loads, 1);
    const ImageCache::Result r = get(ref, ImageCache::Async);
    EXPECT_EQ(r.status, ImageCache::Ready);
    EXPECT_EQ(r.image.width(), kFullSide);
    EXPECT_EQ(r.sourceSize, QSize(kFullSide, 1));
}

TEST_F(ImageCacheTest, BlockingRequestJoinsTheLoadInFlight)
{
    source->hold();
    EXPECT_EQ(get(ref, ImageCache::Async).status, ImageCache::Loading);
    // The load must have begun on another thread. Otherwise the blocking request could find it
    // still queued, and joining a running load would not be tested.
    source->waitForStarts(1);
    ImageCache::Result joined;
    std::thread waiter([&] { joined = get(ref, ImageCache::Blocking); });
    // Nothing below depends on this pause being long enough: a late waiter finds the finished
    // image, with the same status and the same single load.
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let the waiter reach the entry
    // Has to come before the join, since the waiter cannot return while the load is held.
    source->release();
    waiter.join();
    EXPECT_EQ(joined.status, ImageCache::Ready);
    EXPECT_EQ(source->loads, 1);
}

TEST_F(ImageCacheTest, BlockingLoadAnnouncesItsImageToo)
{
    QSignalSpy ready(cache.get(), &ImageCache::imageReady);
    EXPECT_EQ(get(ref, ImageCache::Blocking).status, ImageCache::Ready);
    // The signal comes through the event loop after get has returned, so there is something left
    // to wait for even though the image is already there.
    EXPECT_TRUE(ready.wait(kSignalWaitMs));
}

TEST_F(ImageCacheTest, InvalidateDuringALoadDropsItsResult)
{
    QSignalSpy ready(cache.get(), &ImageCache::imageReady);
    source->hold();
    EXPECT_EQ(get(ref, ImageCache::Async).status, ImageCache::Loading);
    source->waitForStarts(1);
    // The load is already running and cannot be taken back, so its result has to be thrown away
    // when it arrives.
    cache->invalidate(ref.cacheKey());
    source->release();
    ASSERT_TRUE(ready.wait(kSignalWaitMs)); // announced although dropped
    EXPECT_EQ(cache->bytesInUse(), 0);
    // Held again to show that a new request starts a second load and does not pick up the dropped
    // result. The release must come before the blocking request, which would otherwise wait on
    // this very thread for ever.
    source->hold();
    EXPECT_EQ(get(ref, ImageCache::Async).status, ImageCache::Loading);
    source->release();
    EXPECT_EQ(get(ref, ImageCache::Blocking).status, ImageCache::Ready);
    EXPECT_EQ(source->loads, 2);
}

TEST_F(ImageCacheTest, FailuresStickUntilInvalidated)
{
    const ImageRef broken = fileRef(QStringLiteral("/images/x.broken"));
    // The second round must return the stored failure with its message and not try the file again,
    // so the count stays at one until the key is invalidated.
    for (int i = 0; i < 2; ++i) {
        const ImageCache::Result r = get(broken, ImageCache::Blocking);
        EXPECT_EQ(r.status, ImageCache::Failed);
        EXPECT_EQ(r.message, QStringLiteral("broken file"));
        EXPECT_TRUE(r.image.isNull());
    }
    EXPECT_EQ(source->loads, 1);
    cache->invalidate(broken.cacheKey());
    EXPECT_EQ(get(broken, ImageCache::Blocking).status, ImageCache::Failed);
    EXPECT_EQ(source->loads, 2);
}

TEST_F(ImageCacheTest, LargestReadyVariantStandsInWhileASmallerOneLoads)
{
    // The 5000-pixel image gets two ready variants first: 100 rounds up to class 128 and 2000 to
    // class 2048.
    const ImageRef big = fileRef(QStringLiteral("/images/big.png"), 5000);
    EXPECT_EQ(get(big, ImageCache::Blocking, 100).image.width(), 128);
    EXPECT_EQ(get(big, ImageCache::Blocking, 2000).image.width(), 2048);
    source->hold();
    // Width 300 needs class 512, which is not loaded. The answer is Loading together with the 2048
    // image, not the 128 one, so there is something sharp to paint meanwhile, and the source size
    // is known too.
    const ImageCache::Result r = get(big, ImageCache::Async, 300);
    EXPECT_EQ(r.status, ImageCache::Loading);
    EXPECT_EQ(r.image.width(), 2048);
    EXPECT_EQ(r.sourceSize, QSize(5000, 1));
    // Another conversion has no stand-in.
    ImageConversion c;
    c.key = 9;
    c.convert = [](const QImage& image, const qv::color::Profile&) { return image; };
    EXPECT_TRUE(get(big, ImageCache::Async, 300, c).image.isNull());
    // Lets the pending loads finish; left held, they would keep their pool threads blocked.
    source->release();
}

// Counts decoding and converting separately: a converted image is stored under its own key, and
// several conversions can draw on one decoded image.
TEST_F(ImageCacheTest, ConversionsRunOnceAndPlatesDecodeOnce)
{
    std::atomic<int> converts = 0;
    // Builds conversions that differ in key and perPlate alone. They count into a local of this
    // test, which has to outlive any conversion still running.
    const auto conversion = [&](quint64 key, bool perPlate) {
        ImageConversion c;
        c.key = key;
        c.perPlate = perPlate;
        c.convert = [&converts](const QImage& image, const qv::color::Profile&) {
            ++converts;
            // The copy shares its pixels until fill detaches it, so the cached original stays
            // white, as a plain request below confirms.
            QImage out = image;
            out.fill(Qt::black);
            return out;
        };
        return c;
    };
    const ImageCache::Result first = get(ref, ImageCache::Blocking, 0, conversion(7, true));
    EXPECT_EQ(first.image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(get(ref, ImageCache::Blocking, 0, conversion(7, true)).image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(get(ref, ImageCache::Blocking, 0, conversion(8, true)).status, ImageCache::Ready);
    // Three requests but two keys: 7 converted once and was then found, 8 converted once.
    EXPECT_EQ(converts, 2);
    EXPECT_EQ(source->loads, 1); // the second plate found the decoded image
    EXPECT_EQ(get(ref, ImageCache::Blocking).image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(source->loads, 1);

    // An asynchronous conversion of a decoded image at hand runs in the background.
    QCoreApplication::processEvents(); // the announcements of the loads above
    QSignalSpy ready(cache.get(), &ImageCache::imageReady);
    const ImageCache::Result pending = get(ref, ImageCache::Async, 0, conversion(9, false));
    // The background conversion may already be done when get looks, so both answers are accepted,
    // and the test waits for the signal just when it is still to come.
    if (pending.status == ImageCache::Loading) {
        ASSERT_TRUE(ready.wait(kSignalWaitMs));
    }
    EXPECT_EQ(get(ref, ImageCache::Async, 0, conversion(9, false)).image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(converts, 3);
    EXPECT_EQ(source->loads, 1);

    // A failed source is stored failed under the converted key.
    const ImageCache::Result failed = get(fileRef(QStringLiteral("/x.broken")), ImageCache::Blocking, 0, conversion(7, true));
    EXPECT_EQ(failed.message, QStringLiteral("broken file"));
    EXPECT_EQ(converts, 3);
}

TEST(ImageCacheBudgetTest, LeastRecentlyUsedReadyImagesLeaveFirst)
{
    // 256 pixels of 4 bytes are 1024 bytes, so the budget of three images is 3072.
    constexpr qint64 kImageBytes = kFullSide * 4; // one row of RGB32
    auto source = std::make_shared<FakeSource>();
    ImageCache cache(source, 3 * kImageBytes, nullptr);
    const auto get = [&](const QString& path, qint64 size = 0) {
        return cache.get(fileRef(path, size), 0, 0, {}, ImageCache::Blocking);
    };
    for (const char* path : {"/a", "/b", "/c"})
        get(QString::fromLatin1(path));
    EXPECT_EQ(cache.bytesInUse(), 3 * kImageBytes);
    get(QStringLiteral("/a")); // a hit makes /a recent
    get(QStringLiteral("/d"));
    // Loading /d pushed out /b, the oldest after /a was touched, so the total stays at three
    // images while the count rises to four.
    EXPECT_EQ(cache.bytesInUse(), 3 * kImageBytes);
    EXPECT_EQ(source->loads, 4);
    get(QStringLiteral("/a"));
    get(QStringLiteral("/c"));
    EXPECT_EQ(source->loads, 4);
    get(QStringLiteral("/b")); // evicted: loads again
    // By now /d is the least recently used, so it makes way for /b.
    EXPECT_EQ(source->loads, 5);

    // An image larger than the whole budget is kept alone.
    const ImageCache::Result huge = get(QStringLiteral("/huge"), 4 * kFullSide);
    EXPECT_EQ(huge.status, ImageCache::Ready);
    // 1024 pixels take 4096 bytes, more than the budget of 3072. The smaller images leave, and the
    // big one stays so that asking again does not load it again.
    EXPECT_EQ(cache.bytesInUse(), 4 * kImageBytes);
    EXPECT_EQ(get(QStringLiteral("/huge"), 4 * kFullSide).status, ImageCache::Ready);
    EXPECT_EQ(source->loads, 6);
    get(QStringLiteral("/a"));
    // The oversized image leaves as soon as another arrives, which brings the total down to the
    // one small image.
    EXPECT_EQ(cache.bytesInUse(), kImageBytes);
}

TEST(ImageCacheLifetimeTest, DestroyingTheCacheDuringALoadIsQuiet)
{
    auto source = std::make_shared<FakeSource>();
    // Watches the source without keeping it alive, to show at the end that nothing still holds it.
    const std::weak_ptr<FakeSource> watch = source;
    auto cache = std::make_unique<ImageCache>(source);
    QSignalSpy ready(cache.get(), &ImageCache::imageReady);
    source->hold();
    EXPECT_EQ(cache->get(fileRef(QStringLiteral("/a")), 0, 0, {}, ImageCache::Async).status, ImageCache::Loading);
    source->waitForStarts(1);
    // Must return while the load is still held. If the destructor waited for it, the test would
    // hang here, because the release comes afterwards.
    cache.reset();
    source->release();
    // Waits for loads in general, without a cache, which makes it usable after the cache has gone.
    ASSERT_TRUE(qv::render::waitForImageLoads(kSignalWaitMs));
    EXPECT_FALSE(ready.wait(100));
    EXPECT_EQ(source->loads, 1);
    source.reset();
    EXPECT_TRUE(watch.expired()); // the shared state went with the last load
}

// A blocking request on a pool thread must not wait for its own load queued behind it on the
// same saturated pool.
TEST(ImageCachePoolTest, BlockingRequestsOnASaturatedPoolFinish)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    // Two threads for four tasks. Both can be busy with tasks while the loads those tasks queued
    // wait behind them, so a blocking request has to get its load done without a free pool thread.
    pool->setMaxThreadCount(2);
    auto source = std::make_shared<FakeSource>();
    ImageCache cache(source);
    std::atomic<int> ready = 0;
    for (int i = 0; i < 4; ++i) {
        pool->start([&cache, &ready, i] {
            // The four tasks share two paths, so each image is asked for twice and must still load
            // once.
            const ImageRef ref = fileRef(QStringLiteral("/pool/%1").arg(i % 2));
            cache.get(ref, 0, 0, {}, ImageCache::Async);
            if (cache.get(ref, 0, 0, {}, ImageCache::Blocking).status == ImageCache::Ready)
                ++ready;
        });
    }
    // The time limit turns a deadlock into a failed expectation.
    EXPECT_TRUE(pool->waitForDone(30000));
    // The pool belongs to the whole process, so its old size is put back for the tests that
    // follow.
    pool->setMaxThreadCount(threads);
    EXPECT_EQ(ready, 4);
    EXPECT_EQ(source->loads, 2);
}

#ifdef Q_OS_LINUX
/// A FakeSource that notes the niceness of the thread its last load ran on.
class NicenessSource : public FakeSource
{
public:
    ImageData load(const ImageRef& ref, int sizeClass) override
    {
        // Read on the loading thread itself, because on Linux niceness belongs to the thread.
        niceness = qv::core::thisThreadNiceness();
        return FakeSource::load(ref, sizeClass);
    }

    // -100 is outside the range of Linux niceness, so it cannot pass for a measured value when no
    // load has run.
    std::atomic<int> niceness = -100;
};

// A pool thread made by a lowered thread would keep its priority for good, and every later load,
// the GUI's and the export's too, would run lowered: each load, decode or conversion, runs at
// normal priority whichever thread asked it, with no pool thread left over to reuse.
TEST(ImageLoadPriorityTest, LoadsRunAtNormalPriorityWhicheverThreadAsks)
{
    // Measured and not assumed to be 0, since the test process may have been started with another
    // niceness.
    const int normal = qv::core::thisThreadNiceness();
    if (normal >= qv::core::kLowestNiceness)
        GTEST_SKIP() << "the tests run at the lowest priority already";
    auto source = std::make_shared<NicenessSource>();
    ImageCache cache(source);
    std::atomic<int> convertedAt = -100;
    ImageConversion conversion;
    conversion.key = 5;
    conversion.convert = [&convertedAt](const QImage& image, const qv::color::Profile&) {
        convertedAt = qv::core::thisThreadNiceness();
        return image;
    };
    // Each round has its own path, so each has to decode; a shared path would leave the second
    // round nothing to load.
    for (const bool lowered : {true, false}) {
        SCOPED_TRACE(lowered ? "asked on a lowered thread" : "asked on a normal thread");
        const ImageRef ref = fileRef(lowered ? QStringLiteral("/priority/lowered") : QStringLiteral("/priority/normal"));
        const auto askOnce = [&](const ImageConversion& asked) {
            // The pool is left without threads, so the one that runs the load is made for it now.
            ASSERT_TRUE(qv::render::waitForImageLoads(kSignalWaitMs));
            // A short-lived thread does the asking, so the lowered priority ends with it and does
            // not stick to the test thread. A new Linux thread inherits the niceness of the thread
            // that creates it, which is the case under test.
            std::thread([&] {
                if (lowered)
                    qv::core::lowerThisThreadPriority(qv::core::kBackgroundNiceness);
                EXPECT_EQ(qv::core::isThisThreadLowered(), lowered);
                cache.get(ref, 0, 0, asked, ImageCache::Async); // loading, or done already
            }).join();
            // The wait covers a load still on its way to the pool.
            ASSERT_TRUE(qv::render::waitForImageLoads(kSignalWaitMs));
            // An asynchronous request answers Ready only when the result is stored, so this also
            // proves that the load above finished.
            EXPECT_EQ(cache.get(ref, 0, 0, asked, ImageCache::Async).status, ImageCache::Ready);
        };
        askOnce({});
        EXPECT_EQ(source->niceness, normal) << "decoded";
        askOnce(conversion); // the decoded image is at hand: only the conversion goes to the pool
        EXPECT_EQ(convertedAt, normal) << "converted";
    }
    // One decode per path: the conversions reused the decoded images.
    EXPECT_EQ(source->loads, 2);
}
#endif

TEST(ImageCacheStressTest, ManyThreadsStayWithinTheBudget)
{
    // Room for six full images of the twelve paths in use, so images are evicted throughout. No
    // single image exceeds the budget, so the rule that keeps an oversized image alone does not
    // come into play.
    constexpr qint64 kBudget = 6 * kFullSide * 4;
    auto source = std::make_shared<FakeSource>();
    ImageCache cache(source, kBudget, nullptr);
    std::atomic<bool> overBudget = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            // A fixed seed per thread repeats the same requests on every run, though the threads
            // interleave differently.
            QRandomGenerator random(quint32(t + 1));
            for (int i = 0; i < 400; ++i) {
                const ImageRef ref = fileRef(QStringLiteral("/s/%1").arg(random.bounded(12)));
                // Of ten values, 0 invalidates, 1 to 4 request asynchronously and 5 to 9 block.
                // The requested width from 0 to 299 mixes the full image with several smaller
                // classes of the same file.
                const int action = random.bounded(10);
                if (action == 0)
                    cache.invalidate(ref.cacheKey());
                else
                    cache.get(ref, random.bounded(300), 0, {}, action < 5 ? ImageCache::Async : ImageCache::Blocking);
                // Checked after every action, since a short excess would be gone by the end.
                if (cache.bytesInUse() > kBudget)
                    overBudget = true;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // The threads have ended, but loads they asked for without waiting may still be running and
    // changing the total.
    qv::render::waitForImageLoads();
    EXPECT_FALSE(overBudget);
    // A total below zero would mean that some image was subtracted twice.
    EXPECT_GE(cache.bytesInUse(), 0);
}

/// A backend whose members record what they were asked.
struct RecordingBackend
{
    // The functions set in the constructor write to this very object, so it has to stay in place
    // and outlive any source that uses them.
    qv::services::ImageBackend backend;
    QString path;
    QString name;
    // -1 means that nothing has been asked yet; 0 would look like a request for the full image.
    int maxSize = -1;

    RecordingBackend()
    {
        // An empty error means success. The image is 4 × 2 but claims a source of 40 × 20, so a
        // test notices if the two sizes are mixed up. Both functions below take their own copy,
        // because this local ends with the constructor.
        const auto pixels = [](const QString& error) {
            qv::services::DecodedPixels p;
            p.error = error;
            if (error.isEmpty()) {
                p.image = QImage(4, 2, QImage::Format_RGB32);
                p.sourceSize = QSize(40, 20);
                p.profile = qv::color::Profile::sRGB().data();
            }
            return p;
        };
        backend.decodeFile = [this, pixels](const QString& p, int size) {
            path = p;
            maxSize = size;
            // The ending of the path decides the outcome, so one backend serves both the good and
            // the damaged file.
            return pixels(p.endsWith(u".bad") ? QStringLiteral("damaged") : QString());
        };
        backend.decodeData = [this, pixels](const QByteArray&, const QString& n, int size) {
            name = n;
            maxSize = size;
            return pixels({});
        };
    }
};

TEST(BackendImageSourceTest, DecodesLinkedAndEmbeddedImagesThroughTheBackend)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.png"));
    const QString bad = dir.filePath(QStringLiteral("b.bad"));
    // Empty files are enough: the recording backend never reads them, but the source reports a
    // missing file unless one exists at the path.
    for (const QString& path : {file, bad}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    RecordingBackend recording;
    qv::render::BackendImageSource source(recording.backend);

    ImageData d = source.load(fileRef(file), 512);
    EXPECT_TRUE(d.ok);
    // The size class reaches the backend unchanged as its size limit.
    EXPECT_EQ(recording.maxSize, 512);
    EXPECT_EQ(d.sourceSize, QSize(40, 20));
    EXPECT_EQ(d.profile, qv::color::Profile::sRGB());

    d = source.load(fileRef(bad), 0);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.error, QStringLiteral("damaged"));

    // A path with no file, a directory and an empty path all give the same message. The relative
    // path set below names a file that was created, yet it does not rescue the load.
    for (const QString& missing : {dir.filePath(QStringLiteral("gone.png")), dir.path(), QString()}) {
        SCOPED_TRACE(missing.toStdString());
        ImageRef ref = fileRef(missing);
        ref.relativePath = QStringLiteral("a.png");
        d = source.load(ref, 0);
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.error, QStringLiteral("The linked file is missing."));
    }

    ImageRef embedded;
    embedded.embedded = true;
    embedded.embeddedId = 7;
    // The old path is not used to find the image, but its file name is what the backend receives
    // as the name, as the check for logo.png shows.
    embedded.absolutePath = QStringLiteral("/old/place/logo.png");
    // Embedded without bytes is an error of its own and does not fall back to the path.
    EXPECT_EQ(source.load(embedded, 0).error, QStringLiteral("The embedded image has no data."));
    embedded.data = "bytes";
    d = source.load(embedded, 128);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(recording.name, QStringLiteral("logo.png"));
    EXPECT_EQ(recording.maxSize, 128);
}

TEST(BackendImageSourceTest, RealBackendFeedsTheCache)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("blue.png"));
    QImage blue(300, 200, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(file));
    ImageCache cache(std::make_shared<qv::render::BackendImageSource>(qv::services::makeImageBackend()));
    // A width of 100 out of a known 300 rounds up to class 128, which is below the full width, so
    // the real decoder delivers 128 pixels while the source size stays 300 × 200.
    const ImageCache::Result r = cache.get(fileRef(file), 100, 300, {}, ImageCache::Blocking);
    ASSERT_EQ(r.status, ImageCache::Ready) << r.message.toStdString();
    EXPECT_EQ(r.image.width(), 128);
    EXPECT_EQ(r.sourceSize, QSize(300, 200));
    EXPECT_EQ(r.image.pixelColor(10, 10), QColor(Qt::blue));
}

} // namespace

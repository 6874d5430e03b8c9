/*
 * Tests the page thumbnail service from outside: a request returns the kept image or a null one at
 * once, and a render that ends later is reported by thumbnailReady. The tests hand over a document
 * with setDocument, ask with thumbnail, run the event loop through a QSignalSpy until the signal
 * arrives, then ask again. After an edit they hand the document over again before asking. Content
 * keys, the bounded queue and destruction during renders are covered too.
 */
#include "RenderTestSupport.h"

#include "render/thumbnails/Thumbnails.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

using namespace qv;
using core::Id;
using render::Thumbnails;

/// Long enough for any thumbnail of these small pages, even on a loaded machine.
constexpr int kReadyTimeoutMs = 20000;

/// Two pages of 200 × 100 points, a red box on each.
struct ThumbnailDocument
{
    ThumbnailDocument()
    {
        doc = test::makeDocument(QSizeF(200, 100), 2);
        const Id red = test::addColorSwatch(*doc, QStringLiteral("Red"), test::rgbValue(1, 0, 0));
        // The box covers 20 to 80 points both ways. Fitted to 100 pixels (scale 0.5) that is
        // pixels 10 to 40, fitted to 40 pixels (scale 0.2) pixels 4 to 16, so the probes at (25,
        // 25) and (10, 10) hit its centre.
        first = test::addStyled(*doc, model::makeRectObject(model::ObjectKind::shape, QRectF(20, 20, 60, 60)),
            test::paintProps(red), 0);
        second = test::addStyled(*doc, model::makeRectObject(model::ObjectKind::shape, QRectF(20, 20, 60, 60)),
            test::paintProps(red), 1);
    }
    Id page(int index) const { return doc->data()->pages.at(index).id; }
    quint64 key(int index) const { return render::thumbnailContentKey(*doc->data(), nullptr, page(index)); }
    void moveBy(Id object, double dx)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The translation is
        // multiplied on last, so dx counts along the outer axes whatever the object's own
        // transform is.
        ASSERT_TRUE(doc->editObject(object, QStringLiteral("Move"), [dx](model::PageObject& o) {
            o.transform *= QTransform::fromTranslate(dx, 0);
            return true;
        }));
    }
    std::unique_ptr<model::Document> doc;
    Id first = 0;
    Id second = 0;
};

/// Waits for the next thumbnailReady and lets any further ones arrive; the pages signalled.
QList<Id> waitForReady(QSignalSpy& spy)
{
    // Signals already recorded are left out of the result. wait() counts only an emission made
    // while it runs, so call this before anything else has processed the events that bring the
    // signal, or it sits out the whole timeout.
    const qsizetype before = spy.size();
    EXPECT_TRUE(spy.wait(kReadyTimeoutMs));
    QCoreApplication::processEvents();
    QList<Id> pages;
    for (qsizetype i = before; i < spy.size(); ++i)
        pages.append(spy.at(i).at(0).value<Id>());
    return pages;
}

TEST(PageThumbnailsTest, APageRendersOnceAndServesItsImageUntilItChanges)
{
    ThumbnailDocument f;
    Thumbnails thumbnails;
    QSignalSpy ready(&thumbnails, &Thumbnails::thumbnailReady);
    const auto resolver = std::make_shared<render::DisplayColorResolver>();
    thumbnails.setDocument(f.doc->data(), text::LayoutSnapshot(), resolver, nullptr);

    EXPECT_TRUE(thumbnails.thumbnail(f.page(0), QSize(100, 100)).isNull());
    EXPECT_TRUE(thumbnails.thumbnail(f.page(0), QSize(100, 100)).isNull()) << "no second render while pending";
    EXPECT_EQ(waitForReady(ready), QList<Id> { f.page(0) });

    const QImage image = thumbnails.thumbnail(f.page(0), QSize(100, 100));
    ASSERT_EQ(image.size(), QSize(100, 50)) << "fitted with the page's aspect ratio";
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::red));
    image.save(test::paintedOutputPath(QStringLiteral("thumbnail.png")));
    QCoreApplication::processEvents();
    EXPECT_EQ(ready.size(), 1) << "a current thumbnail starts no render";

    // At scale 0.2 the page becomes 40 x 20. Until that render is in, the returned size can differ
    // from the one asked for.
    EXPECT_EQ(thumbnails.thumbnail(f.page(0), QSize(40, 40)).size(), QSize(100, 50))
        << "another size renders anew and serves the old image meanwhile";
    waitForReady(ready);
    EXPECT_EQ(thumbnails.thumbnail(f.page(0), QSize(40, 40)).size(), QSize(40, 20));

    // An edit on page 2 leaves page 1 current; page 2's image is served while it renders again.
    thumbnails.thumbnail(f.page(1), QSize(40, 40));
    waitForReady(ready);
    const QImage before = thumbnails.thumbnail(f.page(1), QSize(40, 40));
    // The box goes from 20..80 to 120..180 points, at scale 0.2 from pixels 4..16 to 24..36. Pixel
    // (10, 10) therefore loses its red, which tells the stale image from the new one.
    f.moveBy(f.second, 100);
    thumbnails.setDocument(f.doc->data(), text::LayoutSnapshot(), resolver, nullptr);
    const qsizetype signalled = ready.size();
    EXPECT_EQ(thumbnails.thumbnail(f.page(0), QSize(40, 40)).size(), QSize(40, 20));
    EXPECT_EQ(thumbnails.thumbnail(f.page(1), QSize(40, 40)).pixel(10, 10), before.pixel(10, 10))
        << "the stale image is served while the new one renders";
    EXPECT_EQ(waitForReady(ready), QList<Id> { f.page(1) }) << "only the edited page renders again";
    EXPECT_EQ(ready.size(), signalled + 1);
    EXPECT_NE(thumbnails.thumbnail(f.page(1), QSize(40, 40)).pixel(10, 10), before.pixel(10, 10));
}

TEST(PageThumbnailsTest, ContentKeysFollowWhatIsPaintedOnThePage)
{
    ThumbnailDocument f;
    const quint64 first = f.key(0);
    const quint64 second = f.key(1);
    // 0 is the answer for a page that isn't in the document, so a real page must not get it.
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(render::thumbnailContentKey(*f.doc->data(), nullptr, 999999), 0u) << "unknown page";

    f.moveBy(f.second, 10);
    EXPECT_EQ(f.key(0), first) << "an edit on another page";
    EXPECT_NE(f.key(1), second);

    // Pages side by side on a facing spread: an item reaching across the fold changes both keys.
    auto facing = test::makeDocument(QSizeF(200, 100), 3, true);
    const Id left = facing->data()->pages.at(1).id;
    const Id right = facing->data()->pages.at(2).id;
    const Id box = addRect(*facing, QRectF(20, 20, 40, 40), 1);
    const quint64 rightKey = render::thumbnailContentKey(*facing->data(), nullptr, right);
    const quint64 leftKey = render::thumbnailContentKey(*facing->data(), nullptr, left);
    // The box moves from 20..60 to 180..220 on a page 200 points wide, so 20 points lie on either
    // side of the fold. Both keys were taken after it was added, which leaves the move as the only
    // difference.
    ASSERT_TRUE(facing->editObject(box, QStringLiteral("Move"), [](model::PageObject& o) {
        o.transform *= QTransform::fromTranslate(160, 0);
        return true;
    }));
    EXPECT_NE(render::thumbnailContentKey(*facing->data(), nullptr, left), leftKey);
    EXPECT_NE(render::thumbnailContentKey(*facing->data(), nullptr, right), rightKey)
        << "its painted bounds reach into the right page";

    model::Layer hidden = f.doc->data()->layers.first();
    hidden.visible = false;
    ASSERT_TRUE(f.doc->setLayerOptions(hidden));
    EXPECT_NE(f.key(0), first) << "a layer's visibility";
}

TEST(PageThumbnailsTest, ANewResolverRendersAgainAndDeletedPagesGo)
{
    ThumbnailDocument f;
    Thumbnails thumbnails;
    QSignalSpy ready(&thumbnails, &Thumbnails::thumbnailReady);
    thumbnails.setDocument(f.doc->data(), {}, std::make_shared<render::DisplayColorResolver>(), nullptr);
    thumbnails.thumbnail(f.page(0), QSize(40, 40));
    thumbnails.thumbnail(f.page(1), QSize(40, 40));
    // One wait may bring both signals or just one, so the total is tested instead of waiting
    // twice.
    while (ready.size() < 2)
        ASSERT_TRUE(ready.wait(kReadyTimeoutMs));

    thumbnails.setDocument(f.doc->data(), {}, std::make_shared<render::DisplayColorResolver>(), nullptr);
    EXPECT_FALSE(thumbnails.thumbnail(f.page(0), QSize(40, 40)).isNull()) << "stale, still served";
    EXPECT_EQ(waitForReady(ready), QList<Id> { f.page(0) }) << "a new resolver renders again";

    // Kept before the deletion, since index 1 no longer exists afterwards.
    const Id deleted = f.page(1);
    ASSERT_TRUE(f.doc->deletePages({ deleted }));
    thumbnails.setDocument(f.doc->data(), {}, std::make_shared<render::DisplayColorResolver>(), nullptr);
    EXPECT_TRUE(thumbnails.thumbnail(deleted, QSize(40, 40)).isNull());
    EXPECT_TRUE(thumbnails.thumbnail(f.page(0), QSize()).isNull()) << "an empty size";
    QCoreApplication::processEvents();
    EXPECT_FALSE(ready.wait(50)) << "neither starts a render";
}

/// Waits until the service runs and queues nothing; the pages signalled meanwhile, in order.
QList<Id> waitUntilIdle(Thumbnails& thumbnails, QSignalSpy& spy)
{
    // Looks only at running, so it counts on the next waiting request having been started by the
    // time a finished render's signal gets back here. A timeout breaks out, and the caller then
    // sees pages missing.
    while (thumbnails.statistics().running > 0) {
        if (!spy.wait(kReadyTimeoutMs))
            break;
    }
    QCoreApplication::processEvents();
    QList<Id> pages;
    // Takes the whole spy, unlike waitForReady, so clear it first to see one batch alone.
    for (const QList<QVariant>& signal : std::as_const(spy))
        pages.append(signal.at(0).value<Id>());
    return pages;
}

TEST(PageThumbnailsTest, RequestsWaitInABoundedQueueRenderedNewestFirst)
{
    auto doc = test::makeDocument(QSizeF(200, 100), 12);
    const auto data = doc->data();
    const auto page = [&](int index) { return data->pages.at(index).id; };
    // With a single thread the renders end in the order they start, which makes the lists below
    // exact.
    Thumbnails thumbnails(nullptr, 1);
    thumbnails.setQueueLimit(4);
    QSignalSpy ready(&thumbnails, &Thumbnails::thumbnailReady);
    thumbnails.setDocument(data, {}, std::make_shared<render::DisplayColorResolver>(), nullptr);

    // A view scrolled across twelve pages: the first takes the one thread, the newest four wait.
    for (int i = 0; i < 12; ++i)
        thumbnails.thumbnail(page(i), QSize(40, 40));
    // Index 0 runs; 1 to 11 pass through a queue of four, so 1 to 7 are pushed out and 8 to 11
    // stay: 1 + 4 + 7 = 12 requests.
    render::ThumbnailStatistics figures = thumbnails.statistics();
    EXPECT_EQ(figures.running, 1);
    EXPECT_EQ(figures.queued, 4);
    EXPECT_EQ(figures.requestsDropped, 7);
    // Asked again while it waits, a page moves to the newest end instead of queueing twice.
    thumbnails.thumbnail(page(8), QSize(40, 40));
    EXPECT_EQ(thumbnails.statistics().queued, 4);

    // Oldest to newest the queue was 8, 9, 10, 11 and became 9, 10, 11, 8 when 8 was asked for
    // again. Taken from the newest end that is 8, 11, 10, 9, after the running 0.
    EXPECT_EQ(waitUntilIdle(thumbnails, ready), (QList<Id> { page(0), page(8), page(11), page(10), page(9) }));
    figures = thumbnails.statistics();
    EXPECT_EQ(figures.rendersStarted, 5);
    EXPECT_EQ(figures.queued, 0);
    EXPECT_EQ(figures.keptBytes, 5 * 40 * 20 * 4) << "five 40 x 20 images of four bytes a pixel";
    EXPECT_TRUE(thumbnails.thumbnail(page(5), QSize(40, 40)).isNull()) << "a dropped request is made again";
    EXPECT_EQ(thumbnails.statistics().running, 1);

    // A smaller limit drops the oldest waiting requests at once.
    for (int i = 1; i < 5; ++i)
        thumbnails.thumbnail(page(i), QSize(40, 40));
    thumbnails.setQueueLimit(2);
    EXPECT_EQ(thumbnails.statistics().queued, 2);
    ready.clear();
    EXPECT_EQ(waitUntilIdle(thumbnails, ready), (QList<Id> { page(5), page(4), page(3) }));
}

TEST(PageThumbnailsTest, DestroyingWaitsForRendersAndSignalsNothingAfterwards)
{
    auto doc = test::makeDocument(QSizeF(600, 600), 8);
    const Id red = test::addColorSwatch(*doc, QStringLiteral("Red"), test::rgbValue(1, 0, 0));
    for (int page = 0; page < 8; ++page)
        for (int i = 0; i < 40; ++i)
            test::addStyled(*doc,
                model::makeRectObject(model::ObjectKind::shape, QRectF(10 + i * 13, 10 + i * 13, 200, 200)),
                test::paintProps(red, red, 3), page);
    const auto resolver = std::make_shared<render::DisplayColorResolver>();
    int signalled = 0;
    // The receiver and the counter outlive the service, so a call still posted to them would be
    // run by processEvents and counted.
    QObject receiver;
    {
        Thumbnails thumbnails;
        QObject::connect(&thumbnails, &Thumbnails::thumbnailReady, &receiver, [&signalled] { ++signalled; });
        thumbnails.setDocument(doc->data(), {}, resolver, nullptr);
        for (const model::Page& page : doc->data()->pages)
            thumbnails.thumbnail(page.id, QSize(1200, 1200));
    }
    // Only the local pointer may be left: the service's own and those held by renders must be gone
    // once the destructor returns.
    EXPECT_EQ(resolver.use_count(), 1) << "every render finished and let go of the resolver";
    QCoreApplication::processEvents();
    EXPECT_EQ(signalled, 0);
}

} // namespace

/*
 * Paints small in-memory documents and checks the result by single pixels, by the counters in
 * PaintResult and by what recording helpers saw. PageDocument builds the document and paints its
 * first page. Its image links carry the pixel width in their file size, which SolidSource reads
 * back to invent an image of that width once an ImageCache asks for it. Without a cache in the
 * options, image frames show placeholders or stay empty. Further tests cover the page boxes, the
 * shared SVG drawings and the raster memory budget, whose count of bytes in use must return to
 * zero after painting.
 */
#include "RenderTestSupport.h"

#include "model/document/OperationTypes.h"
#include "render/ImageCache.h"
#include "render/page/SvgDrawingCache.h"
#include "render/paint/PaintContext.h"
#include "render/paint/RasterBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace qv;
using core::Id;
using model::ObjectKind;
using render::PaintOptions;
using render::PaintResult;
using test::rgbValue;

// Opaque white in the form QImage::pixel() returns, so it stands for paper that nothing was
// painted on. A pixel outside the paper of a cleared image has alpha 0 and does not equal it.
constexpr QRgb kWhite = 0xffffffff;

/// A one-page document of 200 × 100 points with a red and a blue swatch.
struct PageDocument
{
    // The swatches are added after the document exists, and their ids are kept for the paint
    // properties of later objects. With the defaults there is one page and no facing spread.
    explicit PageDocument(int pages = 1, bool facing = false)
    {
        doc = test::makeDocument(QSizeF(200, 100), pages, facing);
        red = test::addColorSwatch(*doc, QStringLiteral("Red"), rgbValue(1, 0, 0));
        blue = test::addColorSwatch(*doc, QStringLiteral("Blue"), rgbValue(0, 0, 1));
    }

    /// A red rectangle on the page at `pageIndex`.
    Id addBox(const QRectF& rect, int pageIndex = 0, Id swatch = 0)
    {
        // A swatch id of 0 means none was given and falls back to red, so callers pass an id only
        // when they need another colour.
        return test::addStyled(*doc, model::makeRectObject(ObjectKind::shape, rect),
            test::paintProps(swatch ? swatch : red), pageIndex);
    }

    /// A graphic frame placed with a linked image of `pixels` at 72 ppi, named `file`.
    Id addImageFrame(const QRectF& rect, const QString& file, QSize pixels = QSize(100, 50))
    {
        const Id frame = test::addStyled(*doc, model::makeRectObject(ObjectKind::graphicFrame, rect),
            test::paintProps(model::kNoneSwatch));
        model::ImageLink link;
        link.absolutePath = QStringLiteral("/images/") + file;
        // Not a real file size: SolidSource::load() takes this number as the full width in pixels.
        // A link for 1000 × 500 pixels therefore records 1000 and loads as an image 1000 wide.
        link.fileSize = pixels.width();
        doc->placeImage(frame, link, QSizeF(pixels), pixels);
        return frame;
    }

    // Paints page 0 whatever the number of pages. At scale 1 a point is one pixel, so the pixel
    // positions in the tests can be read as page coordinates; at scale 2 they have to be doubled.
    // An image cache reaches the painter only through the options.
    QImage paint(const PaintOptions& options = {}, PaintResult* result = nullptr, double scale = 1) const
    {
        return test::pageImage(*doc, 0, scale, options, nullptr, result);
    }

    render::SpreadRef firstSpread() const
    {
        // The spread is looked up from the id of the first page, so the document must have at
        // least one page.
        return render::spreadRefForPage(*doc->data(), doc->data()->pages.first().id);
    }

    std::unique_ptr<model::Document> doc;
    Id red = 0;
    Id blue = 0;
};

/// Images of a solid colour, as wide as the ref's recorded file size says; files named "*.broken"
/// fail, "*.svg" carry a drawing. Loads can be held until released, and the size classes are recorded.
class SolidSource : public render::ImageSource
{
public:
    // Works from the ref alone and opens no file. The cache may call it from another thread while
    // a test calls hold(), release() or sizeClasses(), hence the mutex around the shared members.
    render::ImageData load(const render::ImageRef& ref, int sizeClass) override
    {
        {
            std::unique_lock lock(m_mutex);
            // Recorded before the wait, so a load that is being held already shows up in
            // sizeClasses().
            classes.append(sizeClass);
            // The wait gives up the mutex, which lets release() get in to clear the flag. The
            // predicate lets loads pass at once when nothing is held and sends a spurious wake-up
            // back to waiting.
            m_released.wait(lock, [this] { return !m_held; });
        }
        render::ImageData data;
        // A failure carries an error text and neither image nor size. It comes after the wait, so
        // a held broken file counts as loading until it is released.
        if (ref.absolutePath.endsWith(u".broken")) {
            data.error = QStringLiteral("broken");
            return data;
        }
        const int full = int(ref.fileSize);
        // A size class of 0 asks for full resolution, and a positive one only ever shrinks. For a
        // full width of 1000, class 128 gives 128 × 64 pixels; for a full width of 100, class 512
        // still gives 100 × 50.
        const int width = sizeClass > 0 ? std::min(sizeClass, full) : full;
        data.ok = true;
        data.image = QImage(width, std::max(1, width / 2), QImage::Format_RGB32);
        data.image.fill(QColor(0, 0, 255));
        // The size of the source stays the full one even when a smaller variant is returned.
        data.sourceSize = QSize(full, full / 2);
        // The drawing is green while the raster image is blue, so a single pixel tells which of
        // the two was painted.
        if (ref.absolutePath.endsWith(u".svg"))
            data.vectorData = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
                              "<rect width='100' height='50' fill='#00ff00'/></svg>";
        return data;
    }
    void hold()
    {
        const std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held = false;
        }
        // Wakes every held load, as more than one may be waiting. The mutex is already free here,
        // so a woken load can take it at once.
        m_released.notify_all();
    }
    // Hands out a copy made under the lock, so the caller can compare it while loads go on
    // appending.
    QList<int> sizeClasses()
    {
        const std::lock_guard lock(m_mutex);
        return classes;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
    QList<int> classes;
};

TEST(PagePaintingTest, NothingToPaintLeavesThePainterAlone)
{
    const PageDocument fixture;
    QImage image = test::clearImage(20, 20);
    QPainter painter(&image);
    // Neither ref matches a spread of the one-page document. Such a call counts as complete with
    // no items, not as a failure or a cancellation.
    for (const render::SpreadRef spread : { render::SpreadRef { 99, 0 }, render::SpreadRef { -1, 12345 } }) {
        const PaintResult result = render::paintPage(painter, fixture.doc->data(), nullptr, spread, {});
        EXPECT_TRUE(result.complete);
        EXPECT_EQ(result.itemsPainted, 0);
    }
    EXPECT_FALSE(render::paintPage(painter, nullptr, nullptr, fixture.firstSpread(), {}).cancelled);
    painter.end();
    EXPECT_TRUE(test::alphaBounds(image).isNull()) << "not even paper";
}

TEST(PagePaintingTest, ProgressRunsItemByItemAndCancellingStopsBeforeTheNext)
{
    PageDocument fixture;
    for (int i = 0; i < 3; ++i)
        fixture.addBox(QRectF(10 + 40 * i, 10, 30, 30));
    QList<std::pair<int, int>> calls;
    PaintOptions options;
    // Called once before the first item with 0 done and then after each item, so three boxes give
    // four calls.
    options.progress = [&](int done, int total) { calls.append({ done, total }); };
    PaintResult result;
    fixture.paint(options, &result);
    EXPECT_EQ(calls, (QList<std::pair<int, int>> { { 0, 3 }, { 1, 3 }, { 2, 3 }, { 3, 3 } }));
    EXPECT_EQ(result.itemsPainted, 3);

    calls.clear();
    // The flag is already set when painting starts, so the first check stops before item one. The
    // options hold only its address, so it has to outlive the paint call. The progress callback
    // stays in place and shows how far painting got.
    std::atomic<bool> cancel { true };
    options.cancel = &cancel;
    const QImage image = fixture.paint(options, &result);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.itemsPainted, 0);
    EXPECT_EQ(calls, (QList<std::pair<int, int>> { { 0, 3 } })) << "no final progress";
    EXPECT_EQ(image.pixel(25, 25), kWhite) << "the paper is there, no item";
}

TEST(PagePaintingTest, OutputLeavesOutWhatDoesNotPrint)
{
    PageDocument fixture;
    const Id shown = fixture.addBox(QRectF(10, 10, 30, 30));
    const Id frame = fixture.addImageFrame(QRectF(130, 10, 60, 30), QStringLiteral("missing.png"));
    const Id nonPrinting = fixture.addBox(QRectF(50, 10, 30, 30));
    model::ObjectFlags flags;
    flags.nonPrinting = true;
    fixture.doc->setObjectFlags({ nonPrinting }, flags);
    const Id layer = fixture.doc->addLayer(QStringLiteral("Notes"), 1);
    const Id onNotes = fixture.addBox(QRectF(90, 10, 30, 30));
    fixture.doc->moveToLayer({ onNotes }, layer);
    // Layer options are changed by copying the layer, editing the copy and handing it back whole,
    // which keeps its other settings as they are.
    model::Layer notes = *fixture.doc->data()->layer(layer);
    notes.printable = false;
    fixture.doc->setLayerOptions(notes);
    ASSERT_NE(shown, 0);

    PaintResult screen;
    const QImage onScreen = fixture.paint({}, &screen);
    // The two plain boxes, the box on the Notes layer and the image frame. They lie side by side,
    // from x = 10, 50, 90 and 130, so each probed pixel belongs to one object.
    EXPECT_EQ(screen.itemsPainted, 4);
    EXPECT_NE(onScreen.pixel(65, 25), kWhite);
    EXPECT_NE(onScreen.pixel(105, 25), kWhite);
    EXPECT_NE(onScreen.pixel(145, 15), kWhite) << "the placeholder";

    PaintOptions output;
    output.output = true;
    PaintResult printed;
    const QImage forOutput = fixture.paint(output, &printed);
    // The shown box and the image frame. The frame counts as painted although its image is missing
    // and nothing of it shows; it is reported through incompleteObjects instead.
    EXPECT_EQ(printed.itemsPainted, 2);
    EXPECT_NE(forOutput.pixel(25, 25), kWhite);
    EXPECT_EQ(forOutput.pixel(65, 25), kWhite);
    EXPECT_EQ(forOutput.pixel(105, 25), kWhite);
    EXPECT_EQ(forOutput.pixel(145, 15), kWhite) << "a missing image leaves the frame empty";
    EXPECT_EQ(printed.incompleteObjects, QList<Id> { frame });

    PaintOptions preview;
    // Hides the same two boxes as output does, but remains a screen paint, which is why the
    // placeholder survives.
    preview.hideNonPrinting = true;
    PaintResult previewed;
    const QImage inPreview = fixture.paint(preview, &previewed);
    EXPECT_EQ(previewed.itemsPainted, 2);
    EXPECT_EQ(inPreview.pixel(65, 25), kWhite);
    EXPECT_EQ(inPreview.pixel(105, 25), kWhite);
    EXPECT_NE(inPreview.pixel(145, 15), kWhite) << "a screen preview keeps the placeholder";
}

TEST(PagePaintingTest, TheUnderlayLiesBetweenThePaperAndTheItems)
{
    PageDocument fixture;
    fixture.addBox(QRectF(10, 10, 30, 30));
    // The page's own position in the document, so the underlay is placed correctly wherever the
    // test document lays its page.
    const QPointF page = fixture.doc->data()->pageRect(fixture.doc->data()->pages.first().id).topLeft();
    int calls = 0;
    PaintOptions options;
    options.underlay = [&](QPainter& painter) {
        ++calls;
        // Green covers the left half of the page, x = 0 to 100. The pixel at (20, 20) lies in the
        // box above it, (60, 60) on the green alone and (150, 50) on bare paper.
        painter.fillRect(QRectF(page, QSizeF(100, 100)), QColor(0, 255, 0));
        painter.translate(500, 500); // its painter state does not reach the items
        painter.setOpacity(0.1);
    };
    const QImage image = fixture.paint(options);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(60, 60), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(150, 50), kWhite);
}

TEST(PagePaintingTest, CullingSkipsItemsOutsideTheAreaButNotTheirShadows)
{
    PageDocument fixture;
    fixture.addBox(QRectF(10, 10, 20, 20));
    fixture.addBox(QRectF(150, 10, 20, 20));
    const Id shadowed = fixture.addBox(QRectF(10, 60, 20, 20));
    model::ObjectProps props;
    model::DropShadow shadow;
    shadow.on = true;
    // Moves the shadow of the box at x = 10 to 30 over to x = 50 to 70, which reaches into the
    // visible strip from 60 to 100 while the box itself stays outside.
    shadow.offset = QPointF(40, 0);
    props.shadow = shadow;
    fixture.doc->applyObjectProps({ shadowed }, props);

    PaintOptions options;
    options.visibleRect = QRectF(60, 0, 40, 100);
    PaintResult result;
    fixture.paint(options, &result);
    EXPECT_EQ(result.itemsPainted, 1) << "only the item whose shadow reaches in";
    // This strip holds the box at x = 150 and is out of reach of the shadow, so the count is again
    // one, for a different item.
    options.visibleRect = QRectF(140, 0, 60, 100);
    fixture.paint(options, &result);
    EXPECT_EQ(result.itemsPainted, 1);
}

TEST(PagePaintingTest, AMastersItemsLieAboveThoseOfTheMasterItIsBasedOn)
{
    PageDocument fixture;
    const Id base = fixture.doc->data()->masters.constFirst().id;
    const Id derived = fixture.doc->createMaster(QStringLiteral("B"), QStringLiteral("Derived"), base);
    ASSERT_NE(derived, 0) << fixture.doc->lastError().toStdString();
    const Id under
        = test::addStyledOn(*fixture.doc, model::makeRectObject(ObjectKind::shape, QRectF(10, 10, 60, 60)),
            test::paintProps(fixture.red), fixture.doc->data()->master(base)->pages.constFirst().id);
    const Id over
        = test::addStyledOn(*fixture.doc, model::makeRectObject(ObjectKind::shape, QRectF(40, 40, 60, 40)),
            test::paintProps(fixture.blue), fixture.doc->data()->master(derived)->pages.constFirst().id);
    const Id page = fixture.doc->data()->pages.constFirst().id;
    // Only the derived master is applied to the page; the item of the base master has to arrive
    // through the chain of masters.
    ASSERT_TRUE(fixture.doc->applyMaster({ page }, derived));

    // Records the objects in the order their fill colours are asked for, which shows the paint
    // order directly. The pixel at (50, 50) confirms it, as both boxes cover x and y from 40 to
    // 70.
    test::RecordingResolver resolver;
    PaintOptions options;
    options.resolver = &resolver;
    const QImage image = fixture.paint(options);
    EXPECT_EQ(resolver.objectsAskedFor(render::ColorUse::fill), (QList<Id> { under, over }))
        << "the root master first";
    EXPECT_EQ(image.pixel(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0));
}

TEST(PagePaintingTest, ExclusionAppliesToTopLevelItemsOnly)
{
    PageDocument fixture;
    const Id a = fixture.addBox(QRectF(10, 10, 20, 20));
    const Id b = fixture.addBox(QRectF(40, 10, 20, 20));
    const Id alone = fixture.addBox(QRectF(80, 10, 20, 20));
    const Id group = fixture.doc->groupObjects({ a, b });
    ASSERT_NE(group, 0);
    test::RecordingResolver resolver;
    PaintOptions options;
    options.resolver = &resolver;
    // One excluded id is a group member and the other stands alone on the page. Exclusion is
    // matched against top-level items, so the member is painted with its group.
    options.excludedObjects = { a, alone };
    PaintResult result;
    fixture.paint(options, &result);
    EXPECT_EQ(resolver.objectsAskedFor(render::ColorUse::fill), (QList<Id> { a, b }));
    // A group counts as one item however many members it has, so two filled boxes give a count of
    // 1.
    EXPECT_EQ(result.itemsPainted, 1);
}

TEST(PagePaintingTest, GroupsArePaintedDownToTheDeepestNestingEditsMake)
{
    PageDocument fixture;
    // Groups, each of the one before and a box of its own, until grouping refuses to nest deeper:
    // every box is painted, down to the deepest level an edit (or a file) can make.
    Id outer = fixture.addBox(QRectF(10, 10, 20, 20));
    QList<Id> boxes { outer };
    for (int level = 0; level < 70; ++level) {
        const Id box = fixture.addBox(QRectF(40 + level, 10, 1, 20));
        const Id group = fixture.doc->groupObjects({ outer, box });
        // Added before the check for refusal: a box that could not be grouped stays on the page by
        // itself and must be painted too.
        boxes.append(box);
        if (group == 0)
            break;
        outer = group;
    }
    // Refusal after n groups leaves n + 2 boxes: the first one, one per group and the one refused.
    // The two limits thus accept 58 to 67 groups; without a refusal the loop would end with 71
    // boxes.
    ASSERT_GE(boxes.size(), 60);
    ASSERT_LT(boxes.size(), 70) << "grouping must refuse to nest without bound";
    test::RecordingResolver resolver;
    PaintOptions options;
    options.resolver = &resolver;
    fixture.paint(options);
    const QList<Id> filled = resolver.objectsAskedFor(render::ColorUse::fill);
    for (const Id box : boxes)
        EXPECT_TRUE(filled.contains(box)) << box;
}

TEST(PagePaintingTest, ImagesComeFromTheCacheAtTheSizeTheyAreDrawn)
{
    PageDocument fixture;
    const Id frame
        = fixture.addImageFrame(QRectF(0, 0, 200, 100), QStringLiteral("photo.png"), QSize(1000, 500));
    auto source = std::make_shared<SolidSource>();
    render::ImageCache cache(source);
    PaintOptions options;
    options.imageCache = &cache;
    // Makes each paint wait for its image, so the loads are finished and recorded in order before
    // the next paint begins.
    options.waitForImages = true;
    options.proxySize = 10; // counts as 64
    fixture.paint(options);
    options.proxySize = 100;
    const QImage typical = fixture.paint(options);
    EXPECT_EQ(typical.pixel(100, 50), qRgb(0, 0, 255));
    options.displayPerformance = 2;
    // The frame is 200 points wide and drawn at 2 pixels per point, which needs 400 pixels and is
    // loaded as class 512. The proxy size of 100 still set in the options no longer limits it.
    fixture.paint(options, nullptr, 2);
    options.vectorOutput = true;
    fixture.paint(options);
    // Typical quality at most the proxy size; high quality at the drawn size (200 points at 2 px);
    // vector output at full resolution.
    EXPECT_EQ(source->sizeClasses(), (QList<int> { 64, 128, 512, 0 }));
    ASSERT_NE(frame, 0);

    // Clears the waiting and vector settings of the paints above. Fast quality shows the
    // placeholder although the cache already holds this image, and still counts as complete
    // because no image is wanted.
    options = {};
    options.imageCache = &cache;
    options.displayPerformance = 0;
    PaintResult fast;
    EXPECT_NE(fixture.paint(options, &fast).pixel(100, 50), qRgb(0, 0, 255)) << "fast: the placeholder";
    EXPECT_TRUE(fast.complete);
}

TEST(PagePaintingTest, ImagesStillLoadingOrFailedAreCounted)
{
    PageDocument fixture;
    const Id loading
        = fixture.addImageFrame(QRectF(0, 0, 100, 50), QStringLiteral("big.png"), QSize(1000, 500));
    const Id broken = fixture.addImageFrame(QRectF(100, 0, 100, 50), QStringLiteral("bad.broken"));
    auto source = std::make_shared<SolidSource>();
    render::ImageCache cache(source);
    // A small variant is in the cache; the one the page needs is held back.
    cache.get(render::imageRefFor(*fixture.doc->data(), fixture.doc->data()->object(loading)->image.link), 64,
        1000, render::defaultResolver()->imageConversion(), render::ImageCache::Blocking);
    // Must follow the blocking request above: with loads held, that request would wait for a
    // release this same thread only makes later.
    source->hold();

    PaintOptions options;
    options.imageCache = &cache;
    options.displayPerformance = 2;
    PaintResult result;
    // At scale 2 the first frame covers 200 × 100 pixels, more than the cached 64-pixel variant
    // offers, so a larger one is requested. The pixel at (100, 50) is the middle of that frame.
    const QImage image = fixture.paint(options, &result, 2);
    // Has to come before the next paint, which waits for its images and would never return while
    // they are held.
    source->release();
    EXPECT_EQ(result.imagesLoading, 2);
    EXPECT_EQ(result.imagesFailed, 0) << "the broken file has not failed yet";
    EXPECT_EQ(image.pixel(100, 50), qRgb(0, 0, 255)) << "the smaller variant stands in";
    EXPECT_FALSE(result.complete);
    EXPECT_TRUE(result.incompleteObjects.contains(loading));

    options.waitForImages = true;
    fixture.paint(options, &result, 2);
    EXPECT_EQ(result.imagesFailed, 1);
    EXPECT_EQ(result.imagesLoading, 0);
    EXPECT_TRUE(result.complete) << "a failed image is not incomplete";
    ASSERT_NE(broken, 0);

    PaintResult uncached;
    fixture.paint({}, &uncached);
    EXPECT_EQ(uncached.imagesLoading, 2) << "without a cache nothing is asked for";
}

TEST(PagePaintingTest, PlaceholderLabelsAreLeftOutWhereTheyWouldBeIllegible)
{
    // The label is the image's file name, on a box of its own; fast quality draws no label at all.
    const QString name = QStringLiteral("a-long-name-of-a-picture-1.png");
    // Fixes the length the two widths are chosen for: 30 characters fit legibly across 180 points
    // but not across 12.
    ASSERT_EQ(name.size(), 30);
    for (const auto& [rect, labelled] :
        { std::pair { QRectF(10, 10, 180, 80), true }, std::pair { QRectF(10, 10, 12, 80), false } }) {
        PageDocument fixture;
        fixture.addImageFrame(rect, name);
        PaintOptions fast;
        fast.displayPerformance = 0;
        fast.preserveObjectLevel = false;
        // Compares whole images. Fast quality draws no label, so the two paints differ exactly
        // when the default quality drew one.
        EXPECT_EQ(fixture.paint({}) != fixture.paint(fast), labelled) << rect.width();
    }
}

TEST(PagePaintingTest, SvgDrawingsArePaintedAsVectorsUnlessTheResolverRasterises)
{
    PageDocument fixture;
    fixture.addImageFrame(QRectF(0, 0, 200, 100), QStringLiteral("logo.svg"), QSize(100, 50));
    auto source = std::make_shared<SolidSource>();
    render::ImageCache cache(source);
    test::RecordingResolver resolver;
    PaintOptions options;
    options.imageCache = &cache;
    options.waitForImages = true;
    options.resolver = &resolver;
    // The same loaded image serves both paints; only the resolver's answer changes between them
    // and moves the pixel from the green drawing to the blue raster.
    EXPECT_EQ(fixture.paint(options).pixel(100, 50), qRgb(0, 255, 0));
    resolver.rasterizes = true;
    EXPECT_EQ(fixture.paint(options).pixel(100, 50), qRgb(0, 0, 255));
}

TEST(PagePaintingTest, AnSvgDrawingIsParsedOnce)
{
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>";
    const io::SvgImage first = render::cachedSvgDrawing(svg);
    // A deep copy of the bytes in a buffer of its own, so the drawing can only be found again by
    // content. The equal data pointers below then show that both results share one document.
    const io::SvgImage again = render::cachedSvgDrawing(QByteArray(svg.constData(), svg.size()));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.documentBytes().constData(), again.documentBytes().constData()) << "one parsed drawing";
    EXPECT_TRUE(render::cachedSvgDrawing("<svg").isNull());
}

TEST(PagePaintingTest, PageBoxesGrowOnTheOuterEdgesOfTheSpread)
{
    PageDocument fixture(3, true);
    model::DocumentSettings settings = fixture.doc->data()->settings;
    // A page that stands alone has no neighbour at the spine, so its inside edge grows by 3 as
    // well. In a pair the spine edges stay at 0 and only the outer edges grow, by 6.
    settings.bleed = { 9, 8, 3, 6 }; // top, bottom, inside, outside
    settings.slug = { 20, 1, 1, 10 };
    fixture.doc->setDocumentSettings(settings);
    const auto& data = *fixture.doc->data();
    const Id first = data.pages.at(0).id; // a right page alone
    const Id left = data.pages.at(1).id;
    const Id right = data.pages.at(2).id;
    const QRectF r0 = data.pageRect(first);
    const QRectF r1 = data.pageRect(left);
    const QRectF r2 = data.pageRect(right);
    EXPECT_EQ(render::bleedBox(data, first), r0.adjusted(-3, -9, 6, 8));
    EXPECT_EQ(render::bleedBox(data, left), r1.adjusted(-6, -9, 0, 8)) << "outside on the left, spine open";
    EXPECT_EQ(render::bleedBox(data, right), r2.adjusted(0, -9, 6, 8));
    // Each edge takes the larger value: 10 over 6 outside and 20 over 9 at the top, but 8 over 1
    // at the bottom, where the bleed wins. The spine edge stays at 0.
    EXPECT_EQ(render::slugBox(data, left), r1.adjusted(-10, -20, 0, 8)) << "the larger of bleed and slug";
    EXPECT_EQ(render::pageBox(data, right, render::PageClip::page), r2);
    // An id that names no page gives a null rectangle.
    EXPECT_TRUE(render::bleedBox(data, 424242).isNull());
}

TEST(PagePaintingTest, ClippingKeepsItemsToThePageBoxes)
{
    PageDocument fixture;
    fixture.addBox(QRectF(-30, 40, 60, 20)); // half on the pasteboard
    QImage image = test::clearImage(300, 100);
    {
        QPainter painter(&image);
        // Leaves 50 pixels of pasteboard on either side of the 200-point page. Pixel x = 30 is
        // then page x = -20, on the pasteboard part of the box, and x = 60 is page x = 10. The
        // enclosing scope ends the painter before the image is read or refilled.
        painter.translate(50, 0);
        render::paintPage(painter, fixture.doc->data(), nullptr, fixture.firstSpread(), {});
    }
    EXPECT_NE(qAlpha(image.pixel(30, 50)), 0) << "no clip: the pasteboard part shows";
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.translate(50, 0);
        PaintOptions options;
        options.clip = render::PageClip::page;
        render::paintPage(painter, fixture.doc->data(), nullptr, fixture.firstSpread(), options);
    }
    EXPECT_EQ(qAlpha(image.pixel(30, 50)), 0);
    EXPECT_EQ(image.pixel(60, 50), qRgb(255, 0, 0));
}

TEST(PagePaintingTest, ValuesAFileCanHoldPaintInBoundedTime)
{
    // Extreme weights, blurs, offsets and lengths: each page paints, in bounded time and memory.
    const double extremes[] = { 1e300, 1e-300, -1e300 };
    for (const double value : extremes) {
        SCOPED_TRACE(value);
        PageDocument fixture;
        const Id gradient
            = test::addGradientSwatch(*fixture.doc, QStringLiteral("G"), model::GradientType::radial,
                { { 0, value, rgbValue(1, 0, 0) }, { value, 50, rgbValue(0, 0, 1) } });
        for (const model::StrokeType type : { model::StrokeType::solid, model::StrokeType::dashed,
                 model::StrokeType::dotted, model::StrokeType::doubleLine }) {
            model::ObjectProps props = test::paintProps(gradient, fixture.red, value);
            // The fill can be dereferenced because paintProps() was given a swatch for it.
            props.fill->gradientLength = value;
            props.fill->gradientAngle = value;
            props.strokeType = type;
            props.strokeAlign = model::StrokeAlign::inside;
            props.dash = QList<double> { value, value };
            props.miterLimit = value;
            props.endArrow = model::ArrowHead::triangle;
            props.endArrowScale = value;
            props.opacity = 50;
            props.blendMode = model::BlendMode::hue;
            model::DropShadow shadow;
            shadow.on = true;
            shadow.blur = value;
            shadow.spread = value;
            shadow.offset = QPointF(value, value);
            props.shadow = shadow;
            test::addStyled(*fixture.doc,
                model::makePolygonObject(ObjectKind::shape, QRectF(20, 20, 160, 60), 6, 30), props);
            test::addStyled(*fixture.doc, model::makeLineObject(QPointF(10, 90), QPointF(190, 95)), props);
        }
        for (const bool vector : { false, true }) {
            PaintOptions options;
            options.vectorOutput = vector;
            options.effectsResolution = value;
            PaintResult result;
            EXPECT_FALSE(fixture.paint(options, &result).isNull());
            // Four stroke types with a polygon and a line each make eight items. All are painted
            // even where the extreme value leaves little or nothing to see.
            EXPECT_EQ(result.itemsPainted, 8);
        }
    }
    EXPECT_EQ(render::RasterReservation::bytesInUse(), 0);
}

TEST(RasterBudgetTest, NestedSharesNeverWaitAndFirstSharesWaitTheirTurn)
{
    constexpr qint64 kMost = render::kPaintRasterBudget;
    std::atomic<bool> granted { false };
    // Declared after the flag, so it is destroyed, and thereby joined, before the flag its thread
    // writes to goes away.
    std::jthread other; // joined last, after the big share is given back
    {
        const render::RasterReservation big(kMost - 100);
        ASSERT_TRUE(big.granted());
        {
            // Only 100 bytes are left, so 200 cannot be granted. Waiting here would never end,
            // since the share to wait for belongs to this very thread. The refusal takes nothing,
            // so the next request for exactly 100 still fits.
            const render::RasterReservation nested(200);
            EXPECT_FALSE(nested.granted()) << "a thread holding a share is refused, not kept waiting";
            const render::RasterReservation small(100);
            EXPECT_TRUE(small.granted());
        }
        other = std::jthread([&] {
            // The first share of its own thread, so it waits instead of being refused: 1000 bytes
            // do not fit into the 100 left.
            const render::RasterReservation first(1000);
            granted = first.granted();
        });
        // Gives the other thread time to start and reach its wait. If it starts later, the flag is
        // still false and the check holds all the same.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(granted) << "waits for the big share";
    }
    // The other thread's share is granted once the big one is given back.
    for (int i = 0; i < 500 && !granted; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop before this polls for up to about five seconds, 500 rounds of 10 ms, and leaves as
    // soon as the share is granted.
    EXPECT_TRUE(granted);
    // This thread holds no share by now, yet the request is refused at once, because no amount of
    // waiting could free more than the whole budget.
    EXPECT_FALSE(render::RasterReservation(kMost + 1).granted()) << "more than the whole budget";
}

TEST(PagePaintingTest, PageImagesOverTheLimitFailWithAMessage)
{
    const PageDocument fixture;
    const Id page = fixture.doc->data()->pages.first().id;
    PaintResult result;
    // A scale of 0, an unknown page id and a huge scale each give a null image. At 1e6 the
    // 200-point page would be 200 million pixels wide.
    EXPECT_TRUE(render::renderPageImage(fixture.doc->data(), nullptr, page, 0, {}, &result).isNull());
    EXPECT_TRUE(render::renderPageImage(fixture.doc->data(), nullptr, 999, 1, {}, &result).isNull());
    EXPECT_TRUE(render::renderPageImage(fixture.doc->data(), nullptr, page, 1e6, {}, &result).isNull());
    EXPECT_TRUE(result.error.contains(QStringLiteral("larger than the limit"))) << result.error.toStdString();
    EXPECT_EQ(render::RasterReservation::bytesInUse(), 0);

    // Reuses the result that still holds the message from above, so the empty error shows that a
    // successful render clears it. Half scale turns 200 × 100 points into 100 × 50 pixels.
    const QImage image = render::renderPageImage(fixture.doc->data(), nullptr, page, 0.5, {}, &result);
    EXPECT_EQ(image.size(), QSize(100, 50));
    EXPECT_TRUE(result.error.isEmpty());
}

} // namespace

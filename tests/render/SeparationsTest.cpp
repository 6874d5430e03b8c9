/*
 * Renders a small page into one grayscale plate per ink and checks ink amounts, previews, size
 * limits and behaviour under load. PlateDocument builds the page and its render() produces a
 * Separations, which the tests sample at the box centres. On a plate 255 means no ink and 0 full
 * ink, so a tint t reads as (1 - t) × 255 rounded. PlateResolver is also tested directly, for the
 * colour or image a single plate receives. The last two tests cover concurrency: plates sharing a
 * limited painting budget, and renders started from the very pool that runs their plate tasks.
 */
#include "RenderTestSupport.h"

#include "../color/ColorTestSupport.h"
#include "render/paint/RasterBudget.h"
#include "render/separations/Separations.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <mutex>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace qv;
using core::Id;
using render::PlateKey;
using render::Separations;

// Process keys leave the name empty, while a spot key finds its plate by ink name.
const PlateKey kCyan { PlateKey::cyan, {} };
const PlateKey kMagenta { PlateKey::magenta, {} };
const PlateKey kYellow { PlateKey::yellow, {} };
const PlateKey kBlack { PlateKey::black, {} };
// Has to stay above kGoldPlate, which copies it: globals in one source file are initialised from
// top to bottom.
const QString kGold = QStringLiteral("Gold");
const PlateKey kGoldPlate { PlateKey::spot, kGold };

/// One page of 100 × 60 points with boxes of 20 points: a spot ink at 40 %, registration at 50 %,
/// a CMYK colour, and 100 % black.
struct PlateDocument
{
    PlateDocument()
    {
        doc = test::makeDocument(QSizeF(100, 60));
        const Id gold = doc->addSwatch(model::makeSpotSwatch(kGold, test::cmykValue(0, 0.2, 1, 0)));
        const Id cmyk = test::addColorSwatch(*doc, QStringLiteral("Mix"), test::cmykValue(0.2, 0.4, 0.6, 0.1));
        const Id black = test::addColorSwatch(*doc, QStringLiteral("Black100"), test::cmykValue(0, 0, 0, 1));
        Id registration = 0;
        // The registration swatch is already part of the new document, so it is found by kind
        // instead of being added. An id of 0 means none was found.
        for (const model::Swatch& swatch : doc->data()->swatches)
            if (swatch.kind == model::SwatchKind::registration)
                registration = swatch.id;
        // EXPECT is used because ASSERT returns from the enclosing function, which a constructor
        // does not allow.
        EXPECT_NE(registration, 0u);
        box(QRectF(0, 0, 20, 20), gold, 40);
        box(QRectF(20, 0, 20, 20), registration, 50);
        box(QRectF(40, 0, 20, 20), cmyk, 100);
        box(QRectF(60, 0, 20, 20), black, 100);
    }
    // The tint is a percentage from 0 to 100. The stroke is set to none so that only the fill puts
    // ink on the plates.
    void box(const QRectF& rect, Id swatch, double tint)
    {
        model::ObjectProps props;
        props.fill = test::paintOf(swatch, tint);
        props.stroke = test::paintOf(model::kNoneSwatch);
        test::addStyled(*doc, model::makeRectObject(model::ObjectKind::shape, rect), props);
    }
    Separations render(render::SeparationOptions options = {}, const color::ColorEngine& engine = {}) const
    {
        // Overrides whatever the caller passed. Without antialiasing, box edges do not blend with
        // the paper. The options are a copy, so the caller's stay unchanged.
        options.paint.antialiasing = false;
        return Separations::render(doc->data(), nullptr, { 0, 0 }, engine, options);
    }
    std::unique_ptr<model::Document> doc;
};

/// Centres of the boxes in spread points.
const QPointF kSpotAt(10, 10);
const QPointF kRegistrationAt(30, 10);
const QPointF kCmykAt(50, 10);
const QPointF kBlackAt(70, 10);
const QPointF kPaperAt(50, 50);

// Converts spread points to plate pixels by removing the area's origin and multiplying by the
// scale: at scale 4, (70, 10) reads pixel (280, 40). The point must lie inside the rendered area
// and the plate must exist, or the pixel read has no meaning.
int grayAt(const Separations& s, const PlateKey& key, QPointF point)
{
    const QImage plate = s.plate(key);
    return qGray(plate.pixel(int((point.x() - s.bounds.left()) * s.scale), int((point.y() - s.bounds.top()) * s.scale)));
}

TEST(SeparationsTest, PlatesCarryEachInkAmount)
{
    PlateDocument f;
    const Separations s = f.render();
    ASSERT_EQ(s.spotNames, QStringList { kGold });
    ASSERT_EQ(s.process[0].format(), QImage::Format_Grayscale8);
    EXPECT_EQ(s.process[0].size(), QSize(100, 60));
    for (int c = 0; c < 4; ++c)
        s.process[std::size_t(c)].save(test::paintedOutputPath(QStringLiteral("plate-%1.png").arg(c)));
    s.spotPlates.first().save(test::paintedOutputPath(QStringLiteral("plate-gold.png")));

    EXPECT_EQ(grayAt(s, kGoldPlate, kSpotAt), 153) << "lround(0.6 × 255)";
    for (const PlateKey& process : { kCyan, kMagenta, kYellow, kBlack })
        EXPECT_EQ(grayAt(s, process, kSpotAt), 255) << "a spot ink stays off the process plates";
    for (const PlateKey& every : { kCyan, kMagenta, kYellow, kBlack, kGoldPlate })
        EXPECT_EQ(grayAt(s, every, kRegistrationAt), 128) << "registration prints on every plate";
    EXPECT_EQ(grayAt(s, kBlack, kBlackAt), 0);
    EXPECT_EQ(grayAt(s, kCyan, kBlackAt), 255);
    EXPECT_EQ(grayAt(s, kGoldPlate, kPaperAt), 255);

    // Coverage sums the plates: 2.5 under registration at 50 % on five plates.
    EXPECT_NEAR(s.coverageAt(kRegistrationAt).total(), 2.5, 0.02);
    const render::InkCoverage mix = s.coverageAt(kCmykAt);
    // Plates store 8 bits, so an ink amount can be off by half a level, about 0.002. Black at 0.1
    // is stored as 230 and reads back as 0.098.
    EXPECT_NEAR(mix.c, 0.2, 0.003);
    EXPECT_NEAR(mix.m, 0.4, 0.003);
    EXPECT_NEAR(mix.y, 0.6, 0.003);
    EXPECT_NEAR(mix.k, 0.1, 0.003);
    EXPECT_NEAR(mix.total(), 1.3, 0.01);
    EXPECT_DOUBLE_EQ(s.inkAt(kBlack, QPointF(-1, 10)), 0) << "outside the rendered area";

    // With spots converted, gold at 40 % adds 0.4 of its CMYK value to the process plates. Magenta
    // gets 0.2 × 0.4 = 0.08 and reads lround(0.92 × 255) = 235.
    render::SeparationOptions process;
    process.spotsToProcess = true;
    const Separations merged = f.render(process);
    EXPECT_TRUE(merged.spotPlates.isEmpty());
    EXPECT_EQ(grayAt(merged, kMagenta, kSpotAt), int(std::lround((1 - 0.2 * 0.4) * 255)))
        << "the spot's CMYK equivalent at its tint";
}

TEST(SeparationsTest, TheCompositeMatchesTheEngineDisplayColour)
{
    PlateDocument f;
    const color::ColorEngine engine = test::engineWithCmyk(test::testCmykProfile());
    const Separations s = f.render({}, engine);
    const QImage all = s.composite({ kCyan, kMagenta, kYellow, kBlack, kGoldPlate });
    all.save(test::paintedOutputPath(QStringLiteral("plates-composite.png")));
    ASSERT_EQ(all.format(), QImage::Format_RGB32);
    // The same CMYK value as the Mix box, converted directly by the engine. The preview may differ
    // by a few levels because it starts from plates rounded to 8 bits.
    const QColor expected = engine.displayColor(test::cmykValue(0.2, 0.4, 0.6, 0.1));
    EXPECT_TRUE(test::near(all.pixel(50, 10), expected.rgb(), 3))
        << qPrintable(QColor(all.pixel(50, 10)).name()) << " against " << qPrintable(expected.name());

    const QImage none = s.composite({});
    EXPECT_EQ(QColor(none.pixel(70, 10)), QColor(none.pixel(50, 50))) << "nothing visible is paper";
    const QImage blackOnly = s.composite({ kBlack });
    // Only required to be dark, since black ink shown through a profile need not come out as pure
    // black.
    EXPECT_LT(qGray(blackOnly.pixel(70, 10)), 64);
    EXPECT_EQ(blackOnly.pixel(50, 50), none.pixel(50, 50)) << "without gold the spot box is paper";
    EXPECT_NE(all.pixel(10, 10), none.pixel(10, 10)) << "the gold plate multiplies onto the preview";
}

TEST(SeparationsTest, AreasAreCutToWholePixelsAndLimited)
{
    PlateDocument f;
    render::SeparationOptions tiny;
    // A fifth of a point at scale 1 still gets a whole pixel, and bounds grows to the 1 × 1 point
    // that pixel covers. Sampling relies on bounds matching the pixels.
    tiny.area = QRectF(5, 5, 0.2, 0.2);
    const Separations one = f.render(tiny);
    EXPECT_EQ(one.process[0].size(), QSize(1, 1));
    EXPECT_EQ(one.bounds, QRectF(5, 5, 1, 1));

    render::SeparationOptions huge;
    // The page would need 100,000 × 60,000 pixels a plate. The render is refused with null plates
    // and an error text, and composite has to cope with those null plates.
    huge.scale = 1000;
    const Separations refused = f.render(huge);
    EXPECT_TRUE(refused.process[0].isNull());
    EXPECT_TRUE(refused.composite({ kBlack }).isNull());
    EXPECT_TRUE(refused.result.error.contains(QStringLiteral("larger than the limit")))
        << qPrintable(refused.result.error);

    render::SeparationOptions unknownInk;
    // The list decides which spot plates are made: the document's gold gets none here, and the
    // unknown ink gets an empty plate.
    unknownInk.spots = { QStringLiteral("Nowhere") };
    const Separations extra = f.render(unknownInk);
    ASSERT_EQ(extra.spotPlates.size(), 1);
    EXPECT_EQ(grayAt(extra, { PlateKey::spot, QStringLiteral("Nowhere") }, kSpotAt), 255);
    EXPECT_EQ(extra.spotColors.first().c[3], 1) << "previewed in black";
    render::SeparationOptions flat;
    flat.scale = 0;
    EXPECT_TRUE(f.render(flat).process[0].isNull());
}

TEST(SeparationsTest, PlateResolverAnswersByUseAndConvertsImagesToItsInk)
{
    const color::ColorEngine engine;
    const render::PlateResolver cyan(engine, kCyan, false);
    const core::ColorValue full = test::cmykValue(1, 0, 0, 0);
    const core::ColorValue noCyan = test::cmykValue(0, 1, 0, 0);
    // Transparent and white are different answers. Opaque white erases what lies beneath on the
    // plate, while a colour with alpha 0 leaves it as it was, which is what overprint and
    // placeholders need.
    const struct
    {
        core::ColorValue value;
        render::ColorUse use;
        QColor expected;
        const char* why;
    } cases[] = {
        { full, { render::ColorUse::fill, false, 0 }, QColor(0, 0, 0), "full ink is black" },
        { noCyan, { render::ColorUse::fill, false, 0 }, QColor(255, 255, 255), "no ink knocks out to white" },
        { noCyan, { render::ColorUse::fill, true, 0 }, QColor(0, 0, 0, 0), "overprint leaves the plate alone" },
        { full, { render::ColorUse::paper, false, 0 }, QColor(255, 255, 255), "paper is white" },
        { full, { render::ColorUse::placeholderDark, false, 0 }, QColor(0, 0, 0, 0), "placeholders leave no mark" },
        { core::ColorValue(), { render::ColorUse::fill, false, 0 }, QColor(0, 0, 0, 0), "no colour" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(cyan.color(c.value, c.use), c.expected) << c.why;

    const render::PlateResolver gold(engine, kGoldPlate, false);
    // The same image turns into different pixels on each plate, so the conversion keys must differ
    // between inks, also between two process inks.
    EXPECT_NE(cyan.imageConversion().key, gold.imageConversion().key);
    EXPECT_NE(cyan.imageConversion().key, render::PlateResolver(engine, kMagenta, false).imageConversion().key);
    EXPECT_TRUE(cyan.imageConversion().perPlate);

    // A half-transparent pure cyan pixel: the cyan plate carries its ink, a spot plate none.
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 255, 255, 128));
    // The pixels read back are premultiplied: at alpha 128, full ink stays near 0 and white is
    // 128, not 255.
    const QRgb onCyan = cyan.imageConversion().convert(image, color::Profile()).pixel(0, 0);
    EXPECT_EQ(qAlpha(onCyan), 128);
    EXPECT_LE(qRed(onCyan), 2) << "full cyan ink, premultiplied by its alpha";
    const QRgb onGold = gold.imageConversion().convert(image, color::Profile()).pixel(0, 0);
    EXPECT_EQ(qAlpha(onGold), 128);
    EXPECT_EQ(qRed(onGold), 128) << "placed images never print on spot plates: white at the image's alpha";
}

/// Holds a share of the painting budget on a thread of its own until released.
class BudgetHolder
{
public:
    explicit BudgetHolder(qint64 bytes)
        : m_thread([this, bytes] {
            // The share is held for as long as this object lives, so the thread has to stay inside
            // the lambda until it is released.
            const render::RasterReservation share(bytes);
            m_granted.set_value(share.granted());
            m_release.get_future().wait();
        })
    {
        // Blocks until the thread has made its reservation, so the budget is already reduced when
        // the constructor returns.
        EXPECT_TRUE(m_granted.get_future().get());
    }
    ~BudgetHolder()
    {
        // The release must come before the join, as the thread waits for it and the join would
        // otherwise never end. Destroying a thread that is still joinable would end the program.
        m_release.set_value();
        m_thread.join();
    }

private:
    std::promise<bool> m_granted;
    std::promise<void> m_release;
    // Declared last on purpose: members are constructed in order of declaration, and the thread
    // uses both promises as soon as it starts.
    std::thread m_thread;
};

TEST(SeparationsTest, PlatesWaitForRoomInThePaintingBudget)
{
    PlateDocument f;
    render::SeparationOptions options;
    options.scale = 4; // 400 × 240 pixels a plate
    // 480,000 bytes. The holder below leaves one and a half times that, 720,000, so a second
    // plate, which would bring the need to 960,000, has to wait.
    const qint64 plateBytes = 400 * 240 * 5;
    std::mutex mutex;
    int painting = 0;
    int most = 0;
    qint64 mostBytes = 0;
    // Plates may report from several threads, so the lock guards the counters. A call with done at
    // 0 marks a plate's start and one with done equal to total its end; painting is the number in
    // between.
    options.paint.progress = [&](int done, int total) {
        {
            const std::lock_guard lock(mutex);
            if (done == 0) {
                most = std::max(most, ++painting);
                mostBytes = std::max(mostBytes, render::RasterReservation::bytesInUse());
            }
            if (done == total)
                --painting;
        }
        // Plates free to run together would now overlap.
        if (done == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
    };
    // Declared outside the block so that the plates outlive the holder, which gives its share back
    // at the closing brace.
    Separations s;
    {
        // Room for one plate and a half: the plates must take turns.
        const BudgetHolder others(render::kPaintRasterBudget - plateBytes * 3 / 2);
        s = f.render(options);
    }
    EXPECT_FALSE(s.process[3].isNull());
    EXPECT_EQ(grayAt(s, kBlack, kBlackAt), 0);
    EXPECT_EQ(most, 1) << "one plate painted at a time";
    EXPECT_LE(mostBytes, render::kPaintRasterBudget);
}

TEST(SeparationsTest, RendersFromASaturatedPoolFinish)
{
    PlateDocument f;
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    // The global pool is shared by the whole process, so the old limit is put back at the end.
    pool->setMaxThreadCount(2); // as on a small CI machine
    // Every pool thread renders plates, whose tasks queue behind them on the same pool.
    std::vector<std::shared_ptr<std::promise<bool>>> done;
    // Two tasks occupy both pool threads. If a render merely waited for its queued plate tasks, no
    // thread would be left to run them and neither render would finish.
    for (int i = 0; i < 2; ++i) {
        // A promise cannot be copied, so the task and the list share one. It stays alive until
        // both are done with it.
        auto finished = std::make_shared<std::promise<bool>>();
        done.push_back(finished);
        (void)QtConcurrent::run(pool, [&f, finished] {
            const Separations s = f.render();
            finished->set_value(!s.process[3].isNull() && s.spotPlates.size() == 1);
        });
    }
    for (const auto& finished : done) {
        std::future<bool> result = finished->get_future();
        // A wait with a time limit turns a deadlock into a test failure, where a plain get() would
        // block for good.
        ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "a render waits forever";
        EXPECT_TRUE(result.get());
    }
    // A promise is fulfilled before its task has fully returned. Waiting here lets the tasks end
    // while the document they refer to still exists.
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
}

} // namespace

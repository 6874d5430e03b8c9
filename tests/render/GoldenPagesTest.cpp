// Small real documents, built through the model's operations, painted at 72 and 300 ppi: every page
// is pinned by a hash of its pixels, and written into the build folder for a person to look at.

#include "GoldenDocuments.h"
#include "ThreadedRenders.h"

#include "render/BackendImageSource.h"
#include "render/ImageCache.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

using namespace qv;
using test::GoldenDocuments;

// The pinned pages are drawn on Qt's baseline (SSE2) drawing paths, so that every x86-64 machine
// paints the same pixels; set before main creates the application.
const bool kBaselineDrawing = qputenv("QT_NO_CPU_FEATURE",
    "sse3 ssse3 sse4.1 sse4.2 avx f16c fma avx2 avx512f avx512bw avx512cd avx512dq avx512vl avx512ifma "
    "avx512vbmi avx512vbmi2 avx512bitalg avx512vpopcntdq avx512fp16 vaes");

constexpr double kPpi[] = { 72, 300 };

/// A short hash of an image's pixels.
QString pixelHash(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < pixels.height(); ++y)
        hash.addData(
            QByteArrayView(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4));
    return QString::fromLatin1(hash.result().toHex().left(16));
}

/// Everything painting one document needs: its layout and an image cache over the real backend.
struct PaintSetup
{
    explicit PaintSetup(const model::Document& document)
        : doc(&document)
        , layout(test::composedLayout(document))
        , cache(std::make_shared<render::BackendImageSource>(services::makeImageBackend()))
    {
        options.imageCache = &cache;
        options.waitForImages = true;
        options.clip = render::PageClip::bleed;
    }

    QImage page(int index, double ppi, render::PaintResult* result = nullptr) const
    {
        return test::pageImage(*doc, index, ppi / 72, options, &layout, result);
    }

    const model::Document* doc;
    text::LayoutSnapshot layout;
    render::ImageCache cache;
    render::PaintOptions options;
};

struct Golden
{
    const char* name;
    std::unique_ptr<model::Document> (*build)();
    QStringList hashes; ///< per page: 72 ppi, then 300 ppi
};

TEST(GoldenPagesTest, DocumentsPaintTheirPinnedPages)
{
    const Golden goldens[] = {
        { "shapes", &GoldenDocuments::shapes,
            { QStringLiteral("6e9def95c7f648fc"), QStringLiteral("01e18e4194eca77f") } },
        { "text", &GoldenDocuments::textAndPictures,
            { QStringLiteral("0bc4e6919a84ad8a"), QStringLiteral("bad0d1598c02197e"),
                QStringLiteral("97a3901c0a7e645c"), QStringLiteral("eecf2a15e7b48d0a"),
                QStringLiteral("0727bb7f10db1bdc"), QStringLiteral("0b611a9d1f30dd5d") } },
        { "effects", &GoldenDocuments::effects,
            { QStringLiteral("b3eabf4e3c0e2501"), QStringLiteral("26cc419e6f4dd536") } },
        { "table", &GoldenDocuments::table,
            { QStringLiteral("39c471c4f736d3ce"), QStringLiteral("b6d27a9fb746cd21"),
                QStringLiteral("579fe4befc2518d4"), QStringLiteral("a96bff7e8bb87b38") } },
    };
    for (const Golden& golden : goldens) {
        SCOPED_TRACE(golden.name);
        const std::unique_ptr<model::Document> doc = golden.build();
        const PaintSetup setup(*doc);
        QStringList hashes;
        for (int page = 0; page < doc->data()->pages.size(); ++page) {
            for (const double ppi : kPpi) {
                render::PaintResult result;
                const QImage image = setup.page(page, ppi, &result);
                EXPECT_TRUE(result.complete) << "page " << page;
                image.save(test::paintedOutputPath(QStringLiteral("%1-page%2-%3ppi.png")
                                                       .arg(QLatin1String(golden.name))
                                                       .arg(page + 1)
                                                       .arg(ppi)));
                hashes.append(pixelHash(image));
            }
        }
        EXPECT_EQ(hashes, golden.hashes) << hashes.join(u' ').toStdString();
    }
}

TEST(GoldenPagesTest, PaintingFromSeveralThreadsGivesTheSamePixels)
{
    const std::unique_ptr<model::Document> doc = GoldenDocuments::effects();
    const PaintSetup setup(*doc);
    const QImage alone = setup.page(0, 150);
    constexpr int kThreads = 4;
    for (const QImage& image : test::renderOnThreads(kThreads, [&setup] { return setup.page(0, 150); }))
        EXPECT_TRUE(image == alone);

    const std::unique_ptr<model::Document> text = GoldenDocuments::textAndPictures();
    const PaintSetup textSetup(*text);
    const QImage page = textSetup.page(1, 150);
    for (const QImage& image : test::renderOnThreads(kThreads, [&textSetup] { return textSetup.page(1, 150); }))
        EXPECT_TRUE(image == page);
}

} // namespace

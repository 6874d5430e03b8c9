// Image cache hit latency: the cost a painter pays per placed image once the image is decoded,
// alone and with threads asking at once.

#include "render/ImageCache.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <memory>

namespace {

constexpr int kImageSide = 256; // an on-screen size class; 200 files hold 50 MiB
constexpr int kFiles = 200; // placed images of a large document

/// Hands out the same small image for every file.
class StaticSource : public qv::render::ImageSource
{
public:
    qv::render::ImageData load(const qv::render::ImageRef&, int) override
    {
        qv::render::ImageData d;
        d.ok = true;
        d.image = QImage(kImageSide, kImageSide, QImage::Format_RGB32);
        d.image.fill(Qt::gray);
        d.sourceSize = d.image.size();
        return d;
    }
};

qv::render::ImageRef refFor(int file)
{
    qv::render::ImageRef ref;
    ref.absolutePath = QStringLiteral("/Volumes/Jobs/Catalogue 2026/Links/product-%1.tif").arg(file);
    ref.fileSize = 24'000'000;
    ref.modifiedMs = 1'700'000'000'000;
    return ref;
}

/// A cache with every file decoded at the size class of `requested`.
struct WarmCache
{
    explicit WarmCache(int requested)
    {
        for (int i = 0; i < kFiles; ++i)
            cache.get(refFor(i), requested, 0, {}, qv::render::ImageCache::Blocking);
    }

    qv::render::ImageCache cache { std::make_shared<StaticSource>() };
};

WarmCache& warmCache()
{
    static WarmCache warm(kImageSide);
    return warm;
}

void BM_ImageCacheHit(benchmark::State& state)
{
    WarmCache& warm = warmCache();
    const auto mode = qv::render::ImageCache::Mode(state.range(0));
    int file = state.thread_index();
    for (auto _ : state) {
        benchmark::DoNotOptimize(warm.cache.get(refFor(file), kImageSide, 0, {}, mode));
        file = (file + 1) % kFiles;
    }
}
BENCHMARK(BM_ImageCacheHit)->Arg(qv::render::ImageCache::Async)->Arg(qv::render::ImageCache::Blocking);
BENCHMARK(BM_ImageCacheHit)->Arg(qv::render::ImageCache::Async)->Threads(4)->UseRealTime();

// The same hit without building the ref each time, as a painter that keeps its refs does.
void BM_ImageCacheHitKeptRef(benchmark::State& state)
{
    WarmCache& warm = warmCache();
    const qv::render::ImageRef ref = refFor(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(warm.cache.get(ref, kImageSide, 0, {}, qv::render::ImageCache::Async));
}
BENCHMARK(BM_ImageCacheHitKeptRef);

} // namespace

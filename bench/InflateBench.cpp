// Inflate throughput against zlib on the same 50 MB of mixed data, at two compression levels.

#include "io/Inflate.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <zlib.h>

#include <random>

namespace {

// Both decoders read the same stream: the data is generated once from a fixed seed, compressed
// once per level and kept, all before a timed loop starts. This size is also the decoded length
// that the own decoder's result is checked against and that both rates are computed from.
constexpr qsizetype kDataSize = 50 * 1000 * 1000;

/// Text, noise, runs and far repeats, like the mix placed files carry.
const QByteArray& mixedData()
{
    static const QByteArray data = [] {
        std::mt19937 rng(42);
        QByteArray out;
        out.reserve(kDataSize);
        const QByteArray words("layout frames flow story text through threaded columns and pages ");
        while (out.size() < kDataSize) {
            switch (rng() % 5) {
            case 0:
                // The phrase has 65 bytes and mid() stops at its end: start 29 with length 69
                // gives 36 bytes.
                out += words.mid(rng() % 30, 10 + rng() % 60);
                break;
            case 1:
                for (int i = 0, n = int(rng() % 200); i < n; ++i)
                    out += char(rng());
                break;
            case 2:
                out += QByteArray(int(3 + rng() % 300), char(rng()));
                break;
            case 3:
                // The guard keeps the start, 1 to 30000 bytes before the end, inside the data and
                // the repeat within deflate's 32 KiB window. Until then this case adds nothing and
                // the loop draws again.
                if (out.size() > 100000)
                    out += out.mid(out.size() - 1 - rng() % 30000, 20 + rng() % 200);
                break;
            default:
                for (int i = 0, n = int(rng() % 300); i < n; ++i)
                    out += char('a' + rng() % 10);
                break;
            }
        }
        // The last piece may run past the target.
        out.truncate(kDataSize);
        return out;
    }();
    return data;
}

const QByteArray& compressed(int level)
{
    // Indexed by level, so only 0 to 9 fit; an empty entry means not compressed yet.
    static QByteArray byLevel[10];
    QByteArray& out = byLevel[level];
    if (out.isEmpty()) {
        const QByteArray& data = mixedData();
        uLongf size = compressBound(uLong(data.size()));
        out.resize(qsizetype(size));
        compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), level);
        // compress2 replaced the capacity in size with the length written.
        out.truncate(qsizetype(size));
    }
    return out;
}

void BM_OwnZlibDecompress(benchmark::State& state)
{
    const QByteArray& stream = compressed(int(state.range(0)));
    for (auto _ : state) {
        // The result is created and released inside the timing, whereas the zlib benchmark reuses
        // one buffer.
        const qv::io::InflateResult r = qv::io::zlibDecompress(stream, kDataSize);
        if (!r.ok || r.data.size() != kDataSize)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(r.data.constData());
    }
    state.SetBytesProcessed(state.iterations() * kDataSize);
}

void BM_ZlibUncompress(benchmark::State& state)
{
    const QByteArray& stream = compressed(int(state.range(0)));
    QByteArray out(kDataSize, Qt::Uninitialized);
    for (auto _ : state) {
        // Reset on each pass, because uncompress overwrites it with the decoded length.
        uLongf size = uLongf(out.size());
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size()))
            != Z_OK)
            state.SkipWithError("zlib failed");
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * kDataSize);
}

} // namespace

BENCHMARK(BM_OwnZlibDecompress)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

// Decoding placed images: a 6000 × 4000 JPEG and CMYK TIFF files (8-bit through the platform
// reader, 16-bit through the system's own reader), whole and reduced to 1000 pixels. The peak
// resident memory of each run is reported as a counter (the kernel's high-water mark, reset first).

#include "EncodedImage.h"
#include "PeakMemory.h"

#include "io/image/ImageBackend.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <cstring>
#include <random>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kReduced = 1000;

// Smooth gradients with some noise, so that the JPEG compresses like a photograph.
QImage photograph()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::mt19937 rng(7);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int n = int(rng() % 16);
            row[x] = qRgb((x * 255 / kWidth + n) & 255, (y * 255 / kHeight + n) & 255, ((x + y) / 40 + n) & 255);
        }
    }
    return image;
}

const QByteArray& jpegFile()
{
    static const QByteArray data = qv::test::encodedImage(photograph(), "JPEG", 85);
    return data;
}

// An uncompressed, chunky, one-strip CMYK TIFF at 8 or 16 bits per sample, little-endian.
QByteArray cmykTiff(int bits)
{
    const qint64 bytesPerSample = bits / 8;
    const qint64 pixelBytes = qint64(kWidth) * kHeight * 4 * bytesPerSample;
    struct Entry
    {
        quint16 tag;
        quint16 type;
        quint32 count;
        quint32 value;
    };
    constexpr quint16 kShort = 3;
    constexpr quint16 kLong = 4;
    constexpr quint32 kHeader = 8;
    const quint32 bitsOffset = kHeader; // four SHORT bits-per-sample values
    const quint32 pixelsOffset = bitsOffset + 8;
    const Entry entries[] = {
        {256, kLong, 1, kWidth}, {257, kLong, 1, kHeight}, {258, kShort, 4, bitsOffset}, {259, kShort, 1, 1},
        {262, kShort, 1, 5}, {273, kLong, 1, pixelsOffset}, {277, kShort, 1, 4}, {278, kLong, 1, kHeight},
        {279, kLong, 1, quint32(pixelBytes)}, {284, kShort, 1, 1}};
    QByteArray out(qsizetype(pixelsOffset + pixelBytes), '\0');
    char* p = out.data();
    std::memcpy(p, "II", 2);
    qToLittleEndian<quint16>(42, p + 2);
    qToLittleEndian<quint32>(quint32(pixelsOffset + pixelBytes), p + 4);
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<quint16>(quint16(bits), p + bitsOffset + 2 * i);
    std::mt19937 rng(11);
    uchar* pixels = reinterpret_cast<uchar*>(p + pixelsOffset);
    for (qint64 i = 0; i < pixelBytes; ++i)
        pixels[i] = uchar((i / 97 + rng() % 8) & 255);
    QByteArray directory;
    directory.resize(2 + 12 * qsizetype(std::size(entries)) + 4);
    char* d = directory.data();
    qToLittleEndian<quint16>(quint16(std::size(entries)), d);
    for (size_t i = 0; i < std::size(entries); ++i) {
        char* e = d + 2 + 12 * i;
        qToLittleEndian<quint16>(entries[i].tag, e);
        qToLittleEndian<quint16>(entries[i].type, e + 2);
        qToLittleEndian<quint32>(entries[i].count, e + 4);
        if (entries[i].type == kShort && entries[i].count == 1)
            qToLittleEndian<quint16>(quint16(entries[i].value), e + 8);
        else
            qToLittleEndian<quint32>(entries[i].value, e + 8);
    }
    qToLittleEndian<quint32>(0, d + directory.size() - 4);
    return out + directory;
}

const QByteArray& tiffFile(int bits)
{
    static const QByteArray eight = cmykTiff(8);
    static const QByteArray sixteen = cmykTiff(16);
    return bits == 8 ? eight : sixteen;
}

void decode(benchmark::State& state, const QByteArray& file)
{
    const auto backend = qv::services::makeImageBackend();
    const int maxSize = int(state.range(0));
    const double baseline = qv::bench::resetPeakMemory();
    for (auto _ : state) {
        const qv::services::DecodedPixels pixels = backend.decodeData(file, QString(), maxSize);
        if (pixels.image.isNull())
            state.SkipWithError(pixels.error.toStdString());
        benchmark::DoNotOptimize(pixels.image.constBits());
    }
    // Memory the decodes added above what was resident before (the input files among it).
    state.counters["peak_MiB"] = qv::bench::peakAddedMiB(baseline);
    state.counters["file_MiB"] = double(file.size()) / (1 << 20);
}

void jpeg(benchmark::State& state) { decode(state, jpegFile()); }

// The platform reader alone on the same JPEG: the floor the backend's decode stands on.
void jpegPlatformReader(benchmark::State& state)
{
    QByteArray file = jpegFile();
    for (auto _ : state) {
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (state.range(0) > 0)
            reader.setScaledSize(QSize(kReduced, kReduced * kHeight / kWidth));
        const QImage image = reader.read();
        benchmark::DoNotOptimize(image.constBits());
    }
}
void cmykTiff8(benchmark::State& state) { decode(state, tiffFile(8)); }
void cmykTiff16(benchmark::State& state) { decode(state, tiffFile(16)); }

} // namespace

BENCHMARK(jpegPlatformReader)->Arg(0)->Arg(kReduced)->Unit(benchmark::kMillisecond);
BENCHMARK(jpeg)->Arg(0)->Arg(kReduced)->Unit(benchmark::kMillisecond);
BENCHMARK(cmykTiff8)->Arg(0)->Arg(kReduced)->Unit(benchmark::kMillisecond);
BENCHMARK(cmykTiff16)->Arg(0)->Arg(kReduced)->Unit(benchmark::kMillisecond);

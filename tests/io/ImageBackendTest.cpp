#include "io/image/ImageBackend.h"
#include "io/image/ImageBudget.h"

#include "ImageTestSupport.h"
#include "IoTestSupport.h"

#include <QBuffer>
#include <QImageReader>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

using namespace qv::io;
using namespace qv::test;
using qv::services::DecodedPixels;

namespace {

// A picture with every channel changing across it, so that a shifted, mirrored or mis-channelled
// decode shows.
QImage testPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 255) / width, (y * 255) / height, ((x + 2 * y) * 37) % 256));
    return image;
}

// The rows of an image as tightly packed bytes.
QByteArray packedPixels(const QImage& image)
{
    QByteArray out;
    const qsizetype rowBytes = qsizetype(image.width()) * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y)
        out.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
    return out;
}

int largestDifference(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(uchar(a[i])) - int(uchar(b[i]))));
    return worst;
}

QByteArray inverted(QByteArray bytes)
{
    for (char& c : bytes)
        c = char(255 - uchar(c));
    return bytes;
}

// The platform reader's own pixels, without the backend's corrections.
QImage platformRead(const QByteArray& data, bool autoTransform = false)
{
    DecodedImage scratch;
    if (!autoTransform)
        return readWithImageReader(data, nullptr, scratch);
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

// Removes every APP14 segment from a JPEG file.
QByteArray withoutAdobeSegment(QByteArray jpeg)
{
    const qsizetype at = jpeg.indexOf(QByteArray("\xFF\xEE", 2));
    if (at < 0)
        return jpeg;
    const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
    return jpeg.remove(at, 2 + length);
}

class ImageDecode : public ToolFolderTest
{
protected:
    void SetUp() override { ASSERT_TRUE(testPicture(40, 20).save(dir.filePath(QStringLiteral("src.png")))); }

    // Makes a file with ImageMagick: `args` between the source and the output name.
    bool make(const QString& source, const QString& args, const QString& output)
    {
        return run(QStringLiteral("convert"), QString(source + u' ' + args + u' ' + output).simplified());
    }

    // ImageMagick's 8-bit samples of a file in a raw layout ("rgb", "gray", "cmyk").
    QByteArray oracle(const QString& file, const QString& layout)
    {
        const QString raw = file + QStringLiteral(".raw");
        if (!run(QStringLiteral("convert"), file + QStringLiteral("[0] -depth 8 ") + layout + u':' + raw))
            return {};
        return read(raw);
    }

    DecodedPixels decode(const QString& file, int maxSize = 0)
    {
        return qv::services::makeImageBackend().decodeFile(dir.filePath(file), maxSize);
    }
};

// A baseline gray JPEG of one flat mid-gray, written by hand so that a huge one costs little to
// make: one-code Huffman tables give each 8 × 8 block two zero bits (no DC change, end of block).
QByteArray flatGrayJpeg(int width, int height)
{
    constexpr int kBlock = 8;
    constexpr int kBlocksPerByte = 4;
    QByteArray oneCodeTable(16, '\0');
    oneCodeTable[0] = 1; // one code of one bit, for symbol 0
    const QByteArray frame = QByteArray(1, char(8)) + be16(quint32(height)) + be16(quint32(width)) + bytesOf({1, 1, 0x11, 0});
    const qint64 blocks = qint64(width / kBlock) * (height / kBlock);
    return QByteArray("\xFF\xD8", 2) + jpegSegment(0xDB, QByteArray(1, '\0') + QByteArray(64, char(1)))
        + jpegSegment(0xC0, frame) + jpegSegment(0xC4, QByteArray(1, char(0x00)) + oneCodeTable + '\0')
        + jpegSegment(0xC4, QByteArray(1, char(0x10)) + oneCodeTable + '\0')
        + jpegSegment(0xDA, bytesOf({1, 1, 0x00, 0, 63, 0})) + QByteArray(qsizetype(blocks / kBlocksPerByte), '\0')
        + QByteArray("\xFF\xD9", 2);
}

} // namespace

TEST_F(ImageDecode, PixelsMatchImageMagick)
{
    struct Case
    {
        const char* file;
        const char* args;
        const char* layout;
        int tolerance;
    } cases[] = {
        {"a.png", "", "rgb", 0},
        {"a16.png", "-depth 16", "rgb", 1},
        {"gray.png", "-colorspace Gray", "gray", 0},
        {"a.jpg", "-quality 90", "rgb", 1},
        {"gray.jpg", "-colorspace Gray -quality 90", "gray", 1},
        {"cmyk.jpg", "-colorspace CMYK -quality 90", "cmyk", 1},
        {"a.tif", "-compress lzw", "rgb", 0},
        {"cmyk8.tif", "-colorspace CMYK -depth 8", "cmyk", 0},
        {"cmyk16.tif", "-colorspace CMYK -depth 16", "cmyk", 1},
        {"cmyk.psd", "-colorspace CMYK -depth 8", "cmyk", 0},
        {"a.bmp", "", "rgb", 0},
        {"a.gif", "", "rgb", 0},
        {"a.webp", "-quality 80", "rgb", 1},
        {"lossless.webp", "-define webp:lossless=true", "rgb", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = QLatin1String(c.file);
        ASSERT_TRUE(make(QStringLiteral("src.png"), QLatin1String(c.args), file));
        const QString layout = QLatin1String(c.layout);
        const QByteArray expected = oracle(file, layout);
        ASSERT_FALSE(expected.isEmpty());
        const DecodedPixels pixels = decode(file);
        ASSERT_FALSE(pixels.image.isNull()) << pixels.error.toStdString();
        EXPECT_EQ(pixels.sourceSize, QSize(40, 20));
        QImage image = pixels.image;
        if (layout == u"cmyk")
            ASSERT_EQ(image.format(), QImage::Format_CMYK8888);
        else if (layout == u"gray")
            image = image.convertToFormat(QImage::Format_Grayscale8);
        else
            image = image.convertToFormat(QImage::Format_RGB888);
        EXPECT_LE(largestDifference(packedPixels(image), expected), c.tolerance);
    }
}

TEST_F(ImageDecode, SixteenBitFormatsAreKept)
{
    // A gradient made at 16 bits has samples that 8 bits cannot hold, so the files stay 16-bit.
    const QString gradient = QStringLiteral("-size 40x20 gradient:red-blue");
    ASSERT_TRUE(make(gradient, QStringLiteral("-depth 16"), QStringLiteral("rgb16.png")));
    ASSERT_TRUE(make(gradient, QStringLiteral("-alpha set -channel A -evaluate set 50% +channel -depth 16"),
        QStringLiteral("rgba16.png")));
    ASSERT_TRUE(make(gradient, QStringLiteral("-colorspace Gray -depth 16"), QStringLiteral("gray16.png")));
    EXPECT_EQ(decode(QStringLiteral("rgb16.png")).image.format(), QImage::Format_RGBX64);
    const QImage::Format rgba = decode(QStringLiteral("rgba16.png")).image.format();
    EXPECT_TRUE(rgba == QImage::Format_RGBA64 || rgba == QImage::Format_RGBA64_Premultiplied) << rgba;
    EXPECT_EQ(decode(QStringLiteral("gray16.png")).image.format(), QImage::Format_Grayscale16);
}

TEST_F(ImageDecode, CmykStaysCmykThroughADownscale)
{
    // Flat ink amounts survive averaging exactly; the physical size stays, so the resolution halves.
    const QString flat = QStringLiteral("-size 40x20 xc:cmyk(10%,20%,30%,40%) -density 300 -units PixelsPerInch");
    const QString flatAlpha = QStringLiteral("-size 40x20 xc:cmyka(10%,20%,30%,40%,0.5) -density 300 -units PixelsPerInch");
    struct Case
    {
        const char* file;
        QString source;
        const char* args;
        bool alpha;
    } cases[] = {
        {"c8.tif", flat, "-depth 8", false},
        {"c16.tif", flat, "-depth 16", false},
        {"ca16.tif", flatAlpha, "-depth 16", true},
        {"c.psd", flat, "-depth 8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = QLatin1String(c.file);
        ASSERT_TRUE(make(c.source, QLatin1String(c.args), file));
        const DecodedPixels full = decode(file);
        ASSERT_EQ(full.image.format(), QImage::Format_CMYK8888) << full.error.toStdString();
        EXPECT_EQ(full.alpha.isNull(), !c.alpha);

        const DecodedPixels half = decode(file, 20);
        ASSERT_EQ(half.image.format(), QImage::Format_CMYK8888);
        EXPECT_EQ(half.image.size(), QSize(20, 10));
        EXPECT_EQ(half.sourceSize, QSize(40, 20));
        EXPECT_EQ(half.image.dotsPerMeterX(), std::lround(full.image.dotsPerMeterX() / 2.0));
        EXPECT_EQ(half.image.dotsPerMeterY(), std::lround(full.image.dotsPerMeterY() / 2.0));
        EXPECT_EQ(packedPixels(half.image), packedPixels(full.image.copy(0, 0, 20, 10)));
        const QStringList warnings = decodeImage(dir.filePath(file), DecodeOptions()).warnings;
        EXPECT_EQ(warnings.contains(QStringLiteral("16-bit CMYK was reduced to 8 bits per channel.")),
            QByteArray(c.args) == "-depth 16" && file.endsWith(u".tif"));
        if (c.alpha) {
            ASSERT_EQ(half.alpha.format(), QImage::Format_Alpha8);
            EXPECT_EQ(half.alpha.size(), QSize(20, 10));
        }
    }
}

TEST_F(ImageDecode, PlatformJpegReaderInvertsEveryCmykFile)
{
    // ImageMagick writes an Adobe (YCCK) file: its inks are what ImageMagick reads back, and the
    // platform reader agrees only because it inverts what it decodes.
    ASSERT_TRUE(make(QStringLiteral("-size 8x4 xc:cmyk(10%,20%,30%,40%)"), QStringLiteral("-quality 100"),
        QStringLiteral("adobe.jpg")));
    const QByteArray adobe = read(QStringLiteral("adobe.jpg"));
    const DecodedImage adobeDecoded = decodeImage(adobe, DecodeOptions());
    EXPECT_TRUE(adobeDecoded.meta.adobeCmyk);
    EXPECT_EQ(packedPixels(platformRead(adobe)), oracle(QStringLiteral("adobe.jpg"), QStringLiteral("cmyk")));
    EXPECT_EQ(packedPixels(adobeDecoded.image), packedPixels(platformRead(adobe)));

    // A plain (untransformed) CMYK file, with and without its Adobe segment: the platform reader
    // gives the same pixels for both, so it inverts files that store plain ink amounts too; the
    // backend undoes that for the file without the segment.
    QImage inks(8, 4, QImage::Format_CMYK8888);
    inks.fill(0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            std::memcpy(inks.scanLine(y) + 4 * x, "\x19\x33\x4C\x66", 4);
    QByteArray plain;
    QBuffer buffer(&plain);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && inks.save(&buffer, "JPEG", 100));
    const QByteArray stripped = withoutAdobeSegment(plain);
    ASSERT_NE(stripped.size(), plain.size());
    const QImage withSegment = platformRead(plain);
    const QImage withoutSegment = platformRead(stripped);
    ASSERT_EQ(withoutSegment.format(), QImage::Format_CMYK8888);
    EXPECT_EQ(packedPixels(withSegment), packedPixels(withoutSegment));

    const DecodedImage decoded = decodeImage(stripped, DecodeOptions());
    EXPECT_FALSE(decoded.meta.adobeCmyk);
    EXPECT_EQ(packedPixels(decoded.image), inverted(packedPixels(withoutSegment)));
    EXPECT_EQ(packedPixels(decodeImage(plain, DecodeOptions()).image), packedPixels(withSegment));
}

TEST_F(ImageDecode, ExifOrientationMatchesThePlatformAndFitsTheMaximum)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && testPicture(6, 4).save(&buffer, "JPEG", 95));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QByteArray file = withJpegSegments(jpeg, {exifSegment({shortEntry(274, quint32(orientation))})});
        const DecodedPixels pixels = qv::services::makeImageBackend().decodeData(file, QString(), 0);
        const QImage expected = platformRead(file, true).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(pixels.sourceSize, expected.size());
        EXPECT_EQ(pixels.image.convertToFormat(QImage::Format_RGB32), expected);
    }

    // 1000 × 750 stored, turned by orientation 6 and limited to 1000 pixels: 750 × 1000.
    QByteArray big;
    QBuffer bigBuffer(&big);
    ASSERT_TRUE(bigBuffer.open(QIODevice::WriteOnly) && testPicture(1000, 750).save(&bigBuffer, "JPEG", 80));
    const QByteArray turned = withJpegSegments(big, {exifSegment({shortEntry(274, 6)})});
    const DecodedPixels pixels = qv::services::makeImageBackend().decodeData(turned, QString(), 1000);
    EXPECT_EQ(pixels.image.size(), QSize(750, 1000));
    EXPECT_EQ(pixels.sourceSize, QSize(750, 1000));
    // A reduced JPEG read keeps the aspect: 1000 × 750 limited to 500 gives 500 × 375.
    EXPECT_EQ(qv::services::makeImageBackend().decodeData(big, QString(), 500).image.size(), QSize(500, 375));
}

TEST_F(ImageDecode, SizesAndVectorData)
{
    const auto backend = qv::services::makeImageBackend();
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && testPicture(80, 60).save(&buffer, "PNG"));
    const DecodedPixels notEnlarged = backend.decodeData(png, QStringLiteral("a.png"), 1000);
    EXPECT_EQ(notEnlarged.image.size(), QSize(80, 60));
    EXPECT_TRUE(notEnlarged.vectorData.isEmpty());
    EXPECT_EQ(backend.decodeData(png, QString(), 8).image.size(), QSize(8, 6));

    // The vector data painters draw is the filtered document: the outside image is gone.
    const QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100\" height=\"50\">"
                         "<rect width=\"100\" height=\"50\" fill=\"red\"/>"
                         "<image xlink:href=\"file:///etc/hostname\" width=\"10\" height=\"10\"/></svg>");
    const DecodedPixels drawing = backend.decodeData(svg, QStringLiteral("a.svg"), 1000);
    EXPECT_EQ(drawing.image.size(), QSize(1000, 500));
    EXPECT_TRUE(drawing.vectorData.contains("<rect"));
    EXPECT_FALSE(drawing.vectorData.contains("hostname"));
    EXPECT_EQ(drawing.sourceSize, QSize(100, 50));

    // Rasters above 400 million pixels are refused; below that, those beyond the memory budget
    // (4 bytes a pixel) are refused before anything is allocated.
    const auto sized = [](int w, int h) {
        return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\"/>")
            .arg(w)
            .arg(h)
            .toUtf8();
    };
    EXPECT_EQ(backend.decodeData(sized(30000, 20000), QString(), 0).error,
        QStringLiteral("The SVG drawing is too large to rasterize at this size"));
    EXPECT_EQ(backend.decodeData(sized(20000, 20000), QString(), 0).error,
        QStringLiteral("Not enough memory to rasterize the SVG drawing"));
}

// The budget counts what the decode holds: a reduced JPEG read and one byte per gray pixel.
TEST_F(ImageDecode, AHugeGrayJpegDecodesReducedAndWhole)
{
    const QByteArray jpeg = flatGrayJpeg(20000, 16000);
    const DecodedPixels preview = qv::services::makeImageBackend().decodeData(jpeg, QString(), 1000);
    ASSERT_FALSE(preview.image.isNull()) << preview.error.toStdString();
    EXPECT_EQ(preview.image.size(), QSize(1000, 800));
    EXPECT_EQ(preview.image.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(preview.sourceSize, QSize(20000, 16000));
    EXPECT_NEAR(qGray(preview.image.pixel(500, 400)), 128, 1);

    // Whole, it takes 320 MB of the budget's 1 GiB: the platform reader must let it through too.
    const DecodedPixels whole = qv::services::makeImageBackend().decodeData(jpeg, QString(), 0);
    ASSERT_FALSE(whole.image.isNull()) << whole.error.toStdString();
    EXPECT_EQ(whole.image.size(), QSize(20000, 16000));
    EXPECT_EQ(whole.image.format(), QImage::Format_Grayscale8);
    EXPECT_NEAR(qGray(whole.image.pixel(10000, 8000)), 128, 1);
}

TEST_F(ImageDecode, ProbeAndDecodeErrorsReachTheCaller)
{
    const auto backend = qv::services::makeImageBackend();
    EXPECT_EQ(backend.decodeFile(dir.filePath(QStringLiteral("missing.png")), 0).error,
        QStringLiteral("The file does not exist"));
    const qv::services::ImageMeta meta = backend.probeData(QByteArray("plain text"), QString());
    EXPECT_FALSE(meta.ok);
    EXPECT_EQ(meta.error, QStringLiteral("Not an image format that can be placed"));
    // A header that promises more pixels than the budget is refused before anything is allocated,
    // with what it needs beside what the budget gives: 60000 x 60000 x 4 bytes.
    const DecodedPixels huge = backend.decodeData(pngFile(60000, 60000, 6, 8, {}), QString(), 0);
    EXPECT_TRUE(huge.image.isNull());
    EXPECT_EQ(huge.error,
        QStringLiteral("Not enough memory for the image: decoding it needs 13733 MB, more than the 1024 MB one "
                       "image may use"));
    EXPECT_EQ(huge.sourceSize, QSize(60000, 60000));
    // The platform reader's own allocation guard stays on.
    backend.decodeData(pngFile(4, 4, 2, 8, {}), QString(), 0);
    EXPECT_GT(QImageReader::allocationLimit(), 0);
}

TEST(ImageOrientation, EightTurnsTheTopRightToTheTopLeft)
{
    QImage source(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source.setPixel(x, y, qRgb(x * 50, y * 50, 0));
    source.setDotsPerMeterX(1000);
    source.setDotsPerMeterY(2000);
    const QImage turned = applyExifOrientation(source, 8);
    EXPECT_EQ(turned.size(), QSize(2, 3));
    EXPECT_EQ(turned.pixel(0, 0), source.pixel(2, 0));
    EXPECT_EQ(turned.dotsPerMeterX(), 2000);
    EXPECT_EQ(turned.dotsPerMeterY(), 1000);
    // One-bit images are widened first and keep their colours.
    QImage mono(3, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    EXPECT_EQ(applyExifOrientation(mono, 6).pixel(1, 2), qRgb(255, 255, 255));
}

TEST(ImageScaling, CmykChannelsAreAveragedOneByOne)
{
    // Ink amounts above the black channel would be clipped if black were treated as alpha.
    QImage cmyk(4, 2, QImage::Format_CMYK8888);
    for (int x = 0; x < 4; ++x) {
        std::memcpy(cmyk.scanLine(0) + 4 * x, x % 2 ? "\xC8\x0A\x64\x00" : "\x64\x14\xC8\x00", 4);
        std::memcpy(cmyk.scanLine(1) + 4 * x, x % 2 ? "\xC8\x0A\x64\x00" : "\x64\x14\xC8\x00", 4);
    }
    const QImage half = scaleImageTo(cmyk, QSize(2, 1));
    ASSERT_EQ(half.format(), QImage::Format_CMYK8888);
    for (int x = 0; x < 2; ++x) {
        SCOPED_TRACE(x);
        const uchar* p = half.constScanLine(0) + 4 * x;
        EXPECT_NEAR(p[0], 150, 1);
        EXPECT_NEAR(p[1], 15, 1);
        EXPECT_NEAR(p[2], 150, 1);
        EXPECT_EQ(p[3], 0);
    }
}

TEST(DecodeBudget, SharesWaitUntilTheyFit)
{
    EXPECT_FALSE(DecodeReservation(kMaxDecodedImageBytes + 1).granted());
    const qint64 before = DecodeReservation::bytesInUse();
    auto first = std::make_unique<DecodeReservation>(kMaxDecodedImageBytes);
    const DecodeReservation second(kMaxConcurrentDecodeBytes - kMaxDecodedImageBytes - before);
    ASSERT_TRUE(first->granted() && second.granted());

    std::atomic<bool> admitted = false;
    std::thread third([&] {
        const DecodeReservation share(1);
        admitted = share.granted();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(admitted); // nothing was given back yet, so it cannot have run
    first.reset();
    third.join();
    EXPECT_TRUE(admitted);
}

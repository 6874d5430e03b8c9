/*
 * Checks that image data is recognised by its leading bytes, and that probing turns such data, or
 * a file, into either facts about the picture or a readable error. The byte-level tests build
 * their input in memory, while those that need real files work in the folder supplied by
 * ToolFolderTest. Probes filled in by hand then show how orientation, resolution and size limits
 * carry over into the `ImageMeta` that `imageMetaFrom` derives.
 */
#include "io/image/ImageFormat.h"

#include "ImageTestSupport.h"
#include "IoTestSupport.h"

#include <QImage>

#include <sys/stat.h>

using namespace qv::io;
using namespace qv::test;

TEST(ImageFormat, SignatureTest)
{
    // Fourteen bytes, the length of a BMP file header, so the `le32` appended in the cases below
    // lands where the info header states its own size. The accepted cases come to 14 + 4 + 8 = 26
    // bytes; the short one stops at 14 + 4 + 2 = 20.
    const QByteArray bmpHead = QByteArray("BM") + QByteArray(12, '\0');
    struct Case
    {
        const char* name;
        // Signatures with zero bytes inside need an explicit length, because `QByteArray` built
        // from a bare literal ends at the first zero.
        QByteArray data;
        ImageFormat format;
    } cases[] = {
        {"png", QByteArray("\x89PNG\r\n\x1a\n", 8), ImageFormat::Png},
        {"png cut short", QByteArray("\x89PNG\r\n\x1a", 7), ImageFormat::None},
        {"jpeg", QByteArray("\xFF\xD8\xFF", 3), ImageFormat::Jpeg},
        {"tiff le", QByteArray("II*\0\0\0\0\0", 8), ImageFormat::Tiff},
        {"tiff be", QByteArray("MM\0*\0\0\0\0", 8), ImageFormat::Tiff},
        {"big tiff", QByteArray("II+\0\0\0\0\0", 8), ImageFormat::Tiff},
        {"gif87a", QByteArray("GIF87a"), ImageFormat::Gif},
        {"gif89a", QByteArray("GIF89a"), ImageFormat::Gif},
        {"webp", QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16), ImageFormat::WebP},
        {"riff wave", QByteArray("RIFF\0\0\0\0WAVEfmt ", 16), ImageFormat::None},
        {"psd", QByteArray("8BPS") + QByteArray(22, '\0'), ImageFormat::Psd},
        {"bmp info 40", bmpHead + le32(40) + QByteArray(8, '\0'), ImageFormat::Bmp},
        {"bmp core 12", bmpHead + le32(12) + QByteArray(8, '\0'), ImageFormat::Bmp},
        {"bmp header 256", bmpHead + le32(256) + QByteArray(8, '\0'), ImageFormat::None},
        {"bmp of 20 bytes", bmpHead + le32(40) + QByteArray(2, '\0'), ImageFormat::None},
        {"svg", QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), ImageFormat::Svg},
        {"text", QByteArray("hello, world"), ImageFormat::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sniffImageFormat(c.data.constData(), c.data.size()), c.format);
    }
}

TEST(ImageFormat, ProbeFailuresSayWhy)
{
    ImageProbe p = probeImage(QByteArray());
    EXPECT_EQ(p.error, QStringLiteral("The image data is empty"));
    // Empty data has a known size of 0, whereas a missing file reports -1, so the two can be told
    // apart.
    EXPECT_EQ(p.fileSize, 0);

    p = probeImage(QStringLiteral("/nonexistent/folder/image.png"));
    EXPECT_EQ(p.error, QStringLiteral("The file does not exist"));
    EXPECT_EQ(p.fileSize, -1);

    EXPECT_EQ(probeImage(QByteArray("hello, world")).error, QStringLiteral("Not an image format that can be placed"));

    // A damaged PSD header gives the PSD reader's message; the platform reader never sees it.
    p = probeImage(QByteArray("8BPS") + be16(7) + QByteArray(20, '\0'));
    // At 4 + 2 + 20 = 26 bytes the header has its full length, so the refusal rests on its
    // contents: the version field holds 7, and the format defines only 1 and 2.
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, QStringLiteral("Damaged Photoshop file (bad header)"));
}

// Adds only a suite name to ToolFolderTest, whose `dir`, `read`, `write` and `run` the tests below
// use.
class ImageFileProbe : public ToolFolderTest
{
};

TEST_F(ImageFileProbe, SpecialFilesAreRefusedWithoutBlocking)
{
    // A FIFO with no writer would block a plain open; /dev/zero never ends.
    const QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        const ImageProbe p = probeImage(path);
        EXPECT_FALSE(p.ok);
        // Both paths exist, yet they get the same message as a missing one. If a plain open came
        // back for the FIFO, this test would hang instead of failing.
        EXPECT_EQ(p.error, QStringLiteral("The file does not exist"));
        FileBytes bytes;
        QString error;
        // `FileBytes` is tried directly as well, since a refusal by the probe alone would not show
        // that opening the bytes is guarded.
        EXPECT_FALSE(bytes.open(path, &error));
    }
}

TEST_F(ImageFileProbe, FileFactsAndEmptyFiles)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("a.png"))));
    ASSERT_TRUE(write(QStringLiteral("empty.png"), QByteArray()));

    const ImageProbe p = probeImage(dir.filePath(QStringLiteral("a.png")));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.path, dir.filePath(QStringLiteral("a.png")));
    EXPECT_EQ(p.storedSize, QSize(6, 4));
    // Compared with the file on disk, not with a constant, because the PNG encoder decides the
    // length.
    EXPECT_EQ(p.fileSize, read(QStringLiteral("a.png")).size());
    EXPECT_EQ(p.modified.timeSpec(), Qt::UTC);

    // An empty file is worded differently from an empty byte array, which gives "The image data is
    // empty".
    EXPECT_EQ(probeImage(dir.filePath(QStringLiteral("empty.png"))).error, QStringLiteral("The file is empty"));
}

TEST_F(ImageFileProbe, BigTiffFallsBackToThePlatformReader)
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("in.png"))));
    ASSERT_TRUE(run(QStringLiteral("convert"), QStringLiteral("in.png TIFF64:big.tif")));
    const QByteArray big = read(QStringLiteral("big.tif"));
    // Proves that the tool really wrote a BigTIFF header; a classic `II*` file would let the rest
    // pass without testing the fallback.
    ASSERT_EQ(big.left(4), QByteArray("II+\0", 4));

    const ImageProbe p = probeImage(big);
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    EXPECT_EQ(p.format, ImageFormat::Tiff);
    EXPECT_EQ(p.storedSize, QSize(7, 5));
    EXPECT_EQ(qv::services::imageMetaFrom(p).colorSpace, QStringLiteral("Unknown"));
}

TEST(ImageFormat, OrientationSwapsSizeAndResolution)
{
    ImageProbe p;
    p.ok = true;
    p.storedSize = QSize(4000, 3000);
    p.orientation = 6;
    p.setResolution(300, 150);
    const qv::services::ImageMeta meta = qv::services::imageMetaFrom(p);
    EXPECT_EQ(meta.pixelSize, QSize(3000, 4000));
    EXPECT_DOUBLE_EQ(meta.dpiX, 150);
    EXPECT_DOUBLE_EQ(meta.dpiY, 300);
    // Each side is divided by its own swapped resolution: 3000 / 150 × 72 = 1440 and 4000 / 300 ×
    // 72 = 960. The probe's own `pointSize()` must already include the turn, or the two would
    // disagree.
    EXPECT_EQ(meta.pointSize(), QSizeF(1440, 960));
    EXPECT_EQ(p.pointSize(), QSizeF(1440, 960));

    // A damaged orientation swaps neither the size nor the resolution.
    p.orientation = 9;
    const qv::services::ImageMeta damaged = qv::services::imageMetaFrom(p);
    EXPECT_EQ(damaged.pixelSize, QSize(4000, 3000));
    EXPECT_DOUBLE_EQ(damaged.dpiX, 300);
    // Orientation values run from 1 to 8, so 9 counts as unturned and both sizes come to 960 ×
    // 1440 points.
    EXPECT_EQ(damaged.pointSize(), p.pointSize());
}

TEST(ImageFormat, SettersKeepTheirBounds)
{
    ImageProbe p;
    // One bad value rejects the whole pair, even beside a usable 100 or 10, and NaN must not slip
    // through the range comparisons.
    for (const auto& [x, y] : {std::pair {0.5, 100.0}, {100.0, 100000.0}, {std::nan(""), 10.0}}) {
        SCOPED_TRACE(x);
        p.setResolution(x, y);
        EXPECT_FALSE(p.hasResolution);
        EXPECT_DOUBLE_EQ(p.dpiX, 72);
    }
    EXPECT_FALSE(p.setPixelSize(0, 10));
    EXPECT_FALSE(p.setPixelSize(-5, 10));
    EXPECT_FALSE(p.setPixelSize(10, 1000001));
    // The limit is inclusive and applies to each side: 1000000 passes as a width, 1000001 fails as
    // a height.
    EXPECT_TRUE(p.setPixelSize(1000000, 1));

    // One byte short of the 128-byte ICC header.
    p.setProfileData(QByteArray(127, 'x'));
    EXPECT_TRUE(p.profile.isEmpty());
    p.setProfileData(QByteArray(200, 'x')); // no ICC signature
    EXPECT_TRUE(p.profile.isEmpty());
    const QByteArray icc = iccProfileBytes(150, 'x');
    p.setProfileData(icc + QByteArray(20, 'y')); // trailing bytes beyond the declared size are dropped
    EXPECT_EQ(p.profile, icc);
}

TEST(ImageFormat, SvgSizeRoundsUpAboveAMillionth)
{
    const QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100.0000001 0.3\"/>");
    const ImageProbe p = probeImage(svg);
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    // The width exceeds 100 by a ten-millionth, below the tolerance, so it stays 100 instead of
    // becoming 101. The height of 0.3 rounds up to 1, which keeps the side from vanishing.
    EXPECT_EQ(p.storedSize, QSize(100, 1));
    EXPECT_DOUBLE_EQ(p.dpiX, 96);
    // The 96 is the CSS pixel density used as a default, not a resolution stated by the drawing.
    EXPECT_FALSE(p.hasResolution);
    EXPECT_TRUE(p.isVector);
    EXPECT_TRUE(p.hasAlpha);
}

TEST(ImageFormat, FilePatterns)
{
    const QStringList patterns = imageFilePatterns();
    ASSERT_GE(patterns.size(), 6);
    // Order counts for these six; the patterns after them are checked only for presence.
    EXPECT_EQ(patterns.mid(0, 6),
        QStringList({"*.png", "*.bmp", "*.psd", "*.psb", "*.svg", "*.svgz"}));
    // The build root carries the TIFF and WebP plug-ins the programs need.
    for (const char* pattern : {"*.jpg", "*.tif", "*.gif", "*.webp"})
        EXPECT_TRUE(patterns.contains(QLatin1String(pattern))) << pattern;
}

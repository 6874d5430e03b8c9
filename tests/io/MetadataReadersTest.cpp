/*
 * Checks what can be learnt about an image from its header bytes alone, with files assembled in
 * memory, many of them without any pixel data. Helpers wrap payloads in JPEG segments, the shared
 * support code adds the container, and the result goes through probe(). The TIFF directory tests
 * also call readTiffDirectory directly, because the same directory format is what EXIF segments
 * and PNG eXIf chunks carry. Two tests pass the probe on to imageMetaFrom to see what callers get
 * in the end. The tests share no state and can run in any order.
 */
#include "io/image/ImageFormat.h"
#include "io/image/MetadataReaders.h"

#include "color/Profile.h"

#include "ImageTestSupport.h"
#include "IoTestSupport.h"


using namespace qv::io;
using namespace qv::test;

namespace {

ImageProbe probe(const QByteArray& data) { return probeImage(data); }

// The explicit length 5 keeps the NUL that belongs to the identifier; a plain C string would stop
// before it. Units are 0 for an aspect ratio only, 1 for dots per inch and 2 for dots per
// centimetre. The last two bytes declare a thumbnail of 0 × 0.
QByteArray jfif(int units, int x, int y)
{
    return jpegSegment(0xE0, QByteArray("JFIF\0", 5) + be16(0x0102) + char(units) + be16(x) + be16(y) + be16(0));
}

// Sequence numbers start at 1, and each chunk repeats the total count, so a reader can tell
// whether the set is complete.
QByteArray iccChunk(int sequence, int count, const QByteArray& data)
{
    return jpegSegment(0xE2, QByteArray("ICC_PROFILE\0", 12) + char(sequence) + char(count) + data);
}

// The 12 bytes are the name, five bytes of version and flags as they fall after its NUL, and last
// the colour transform, here 0. The length must be given because of the embedded NULs.
QByteArray adobe() { return jpegSegment(0xEE, QByteArray("Adobe\0d\0\0\0\0\0", 12)); }

} // namespace

TEST(JpegProbe, ResolutionPrecedenceJfifThenExif)
{
    // Tags 282 and 283 are the X and Y resolution as fractions, and 296 is their unit: 2 for
    // inches, 3 for centimetres.
    const QByteArray exif300 = exifSegment({rationalEntry(282, 300, 1), rationalEntry(283, 300, 1), shortEntry(296, 2)});
    struct Case
    {
        const char* name;
        QList<QByteArray> segments;
        double dpiX;
        // Centimetre values are multiplied by 2.54, so 100 and 50 become 254 and 127. Where
        // neither source gives a usable resolution, 72 is expected.
        double dpiY;
    } cases[] = {
        {"JFIF aspect only: EXIF counts", {jfif(0, 1, 1), exif300}, 300, 300},
        {"JFIF in inches wins", {jfif(1, 72, 72), exif300}, 72, 72},
        {"JFIF in centimetres", {jfif(2, 100, 50)}, 254, 127},
        {"EXIF in centimetres, Y falls back to X",
            {exifSegment({rationalEntry(282, 100, 1), shortEntry(296, 3)})}, 254, 254},
        {"EXIF with an unknown unit is ignored", {exifSegment({rationalEntry(282, 300, 1), shortEntry(296, 1)})}, 72, 72},
        {"EXIF with a zero denominator is ignored", {exifSegment({rationalEntry(282, 300, 0)})}, 72, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageProbe p = probe(jpegHeader(c.segments, 40, 30, 3));
        ASSERT_TRUE(p.ok);
        EXPECT_DOUBLE_EQ(p.dpiX, c.dpiX);
        EXPECT_DOUBLE_EQ(p.dpiY, c.dpiY);
    }
}

TEST(JpegProbe, ExifOrientationAndFrame)
{
    const ImageProbe p = probe(jpegHeader({exifSegment({shortEntry(274, 6)})}, 4000, 3000, 3));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.format, ImageFormat::Jpeg);
    EXPECT_EQ(p.storedSize, QSize(4000, 3000));
    EXPECT_EQ(p.orientation, 6);
    EXPECT_EQ(p.colorModel, ColorModel::Rgb);
    EXPECT_EQ(p.channels, 3);

    // Orientation 6 is a quarter turn. The probe keeps the size as stored, and only imageMetaFrom
    // swaps the sides, from 4000 × 3000 to 3000 × 4000.
    const qv::services::ImageMeta meta = qv::services::imageMetaFrom(p);
    EXPECT_EQ(meta.pixelSize, QSize(3000, 4000));
    EXPECT_EQ(meta.colorSpace, QStringLiteral("RGB"));
}

TEST(JpegProbe, IccChunksJoinInSequenceOrderAndOnlyWhenComplete)
{
    const QByteArray icc = iccProfileBytes(300, 'p');
    const QByteArray a = icc.left(100);
    const QByteArray b = icc.mid(100, 100);
    const QByteArray c = icc.mid(200);

    // The chunks arrive as 2, 1, 3, so joining them in file order would give b + a + c instead of
    // the profile.
    EXPECT_EQ(probe(jpegHeader({iccChunk(2, 3, b), iccChunk(1, 3, a), iccChunk(3, 3, c)}, 8, 8, 3)).profile, icc);
    // With chunk 2 of 3 missing, no profile is reported rather than one with a hole in it.
    EXPECT_TRUE(probe(jpegHeader({iccChunk(1, 3, a), iccChunk(3, 3, c)}, 8, 8, 3)).profile.isEmpty());
    // A chunk past the count of a later chunk makes the set incomplete, though the count of chunks matches.
    EXPECT_TRUE(probe(jpegHeader({iccChunk(5, 5, c), iccChunk(1, 2, a)}, 8, 8, 3)).profile.isEmpty());
}

TEST(JpegProbe, AdobeSegmentMarksOnlyCmyk)
{
    // Both conditions are needed: the Adobe segment and four components. Without the segment the
    // image is still CMYK, as the component count alone decides the colour model.
    EXPECT_TRUE(probe(jpegHeader({adobe()}, 8, 8, 4)).adobeCmyk);
    EXPECT_FALSE(probe(jpegHeader({adobe()}, 8, 8, 3)).adobeCmyk);
    EXPECT_FALSE(probe(jpegHeader({}, 8, 8, 4)).adobeCmyk);
    EXPECT_EQ(probe(jpegHeader({}, 8, 8, 4)).colorModel, ColorModel::Cmyk);
}

TEST(JpegProbe, DamagedFramesFallBackWithTheFormatMessage)
{
    // A frame of height 0 (defined later by a DNL marker) is not for the header reader; the
    // platform reader cannot read a header-only file either.
    const ImageProbe p = probe(jpegHeader({}, 40, 0, 3));
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, QStringLiteral("The JPEG file is damaged or of an unsupported kind"));
    // A segment whose length runs past the data ends the walk without a frame.
    EXPECT_FALSE(probe(QByteArray("\xFF\xD8\xFF\xE0\x7F\xFF", 6)).ok);
}

TEST(TiffDirectory, FieldsAndBounds)
{
    TiffSummary s;
    // Width comes as a LONG and height as a SHORT, and both types must be read. The last entry,
    // tag 338, holds two SHORTs, 2 and 0, which just fill the four-byte value field; its count and
    // its first value are what the summary keeps.
    const QByteArray file = tiffDirectory({longEntry(256, 640), shortEntry(257, 480), shortEntry(274, 9),
        rationalEntry(282, 0, 1), shortEntry(277, 5), {338, 3, 2, be16(2) + be16(0), false}});
    ASSERT_TRUE(readTiffDirectory(file.constData(), file.size(), s, true));
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.orientation, 1); // 9 is no orientation
    EXPECT_EQ(s.extraSampleCount, 2);
    EXPECT_EQ(s.extraSampleType, 2);

    // The same bytes as a whole file: a resolution of 0 counts as none, so the probe falls back to
    // 72.
    const ImageProbe p = probe(file);
    EXPECT_TRUE(p.ok);
    EXPECT_FALSE(p.hasResolution); // an X resolution of 0
    EXPECT_DOUBLE_EQ(p.dpiX, 72);
}

TEST(TiffDirectory, CountTimesSizeIsCheckedIn64Bits)
{
    // 0x20000000 rationals are 4 GiB; a 32-bit product wraps to 0 and would read the offset field
    // as an inline value.
    const TiffEntry wrapped {282, 5, 0x20000000, be32(300) , true};
    // One byte per element, so the length is 0xFFFFFFFF. Added to 8 in 32 bits it would wrap to 7
    // and seem to lie within the file.
    const TiffEntry hugeIcc {34675, 7, 0xFFFFFFFF, be32(8), true};
    const QByteArray file =
        tiffDirectory({longEntry(256, 10), longEntry(257, 10), wrapped, hugeIcc, shortEntry(296, 2)});
    TiffSummary s;
    // Entries with impossible extents are passed over one by one; the directory as a whole still
    // reads.
    ASSERT_TRUE(readTiffDirectory(file.constData(), file.size(), s, true));
    EXPECT_DOUBLE_EQ(s.xResolution, 0);
    EXPECT_TRUE(s.iccProfile.isEmpty());
}

TEST(TiffDirectory, RefusesBrokenHeaders)
{
    const QByteArray good = tiffDirectory({longEntry(256, 1)});
    struct Case
    {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"too short", good.left(7)},
        {"bad byte order", QByteArray("XX") + good.mid(2)},
        {"not 42", QByteArray("MM") + be16(43) + good.mid(4)},
        {"directory past the end", QByteArray("MM") + be16(42) + be32(1000)},
        {"entries past the end", good.left(good.size() - 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffSummary s;
        EXPECT_FALSE(readTiffDirectory(c.data.constData(), c.data.size(), s, false));
    }
}

TEST(PngProbe, ChunksGiveResolutionProfileAlphaAndOrientation)
{
    const QByteArray icc = iccProfileBytes(200, 'i');
    // An iCCP chunk is a NUL-terminated name, a compression method byte of 0 and then the zlib
    // stream.
    const QByteArray iccp = pngChunk("iCCP", QByteArray("name\0\0", 6) + zlibCompress(icc, 9, 0));
    const QByteArray srgb = pngChunk("sRGB", QByteArray(1, '\0'));
    const QByteArray badIccp = pngChunk("iCCP", QByteArray("name\0\0garbage", 13));
    const QByteArray exif = pngChunk("eXIf", tiffDirectory({shortEntry(274, 8)}));
    const QByteArray srgbBytes = qv::color::Profile::sRGB().data();
    // An empty built-in profile would equal the result of a probe that found nothing, so its size
    // is checked first.
    ASSERT_GE(srgbBytes.size(), kMinProfileBytes);

    // An embedded profile beats the sRGB chunk in either order, but a damaged one does not hide
    // it.
    EXPECT_EQ(probe(pngFile(4, 4, 2, 8, {iccp, srgb})).profile, icc);
    EXPECT_EQ(probe(pngFile(4, 4, 2, 8, {srgb, iccp})).profile, icc);
    EXPECT_EQ(probe(pngFile(4, 4, 2, 8, {srgb})).profile, srgbBytes);
    EXPECT_EQ(qv::services::imageMetaFrom(probe(pngFile(4, 4, 2, 8, {srgb}))).profileDescription,
        QString::fromLatin1(qv::color::Profile::kSrgbDescription));
    EXPECT_TRUE(probe(pngFile(4, 4, 2, 8, {badIccp})).profile.isEmpty());
    EXPECT_EQ(probe(pngFile(4, 4, 2, 8, {srgb, badIccp})).profile, srgbBytes);

    EXPECT_DOUBLE_EQ(probe(pngFile(4, 4, 2, 8, {pngChunk("pHYs", be32(11811) + be32(11811) + char(0))})).dpiX, 72);
    // 11811 pixels a metre × 0.0254 is 299.9994 dpi and 5906 gives 150.012, hence the wider
    // tolerance for Y.
    const ImageProbe metres = probe(pngFile(4, 4, 2, 8, {pngChunk("pHYs", be32(11811) + be32(5906) + char(1))}));
    EXPECT_NEAR(metres.dpiX, 300, 0.01);
    EXPECT_NEAR(metres.dpiY, 150, 0.02);

    EXPECT_EQ(probe(pngFile(4, 4, 2, 8, {exif})).orientation, 8);
    EXPECT_EQ(probe(pngFile(4, 4, 2, 8, {}, {exif})).orientation, 1); // after the image data
    EXPECT_TRUE(probe(pngFile(4, 4, 2, 8, {pngChunk("tRNS", be16(0))})).hasAlpha);
}

TEST(PngProbe, HeaderKinds)
{
    struct Case
    {
        int colorType;
        int depth;
        ColorModel model;
        int channels;
        bool alpha;
        int bits;
    } cases[] = {
        {0, 16, ColorModel::Gray, 1, false, 16},
        {2, 8, ColorModel::Rgb, 3, false, 8},
        {3, 4, ColorModel::Rgb, 1, false, 8},
        {4, 8, ColorModel::Gray, 2, true, 8},
        {6, 16, ColorModel::Rgb, 4, true, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colorType);
        const ImageProbe p = probe(pngFile(3, 2, c.colorType, c.depth, {}));
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.colorModel, c.model);
        EXPECT_EQ(p.channels, c.channels);
        EXPECT_EQ(p.hasAlpha, c.alpha);
        EXPECT_EQ(p.bitsPerChannel, c.bits);
        EXPECT_EQ(p.indexed, c.colorType == 3);
    }
    // Colour type 5 and a side above the bound fail the header reader; these stubs fail the platform too.
    EXPECT_EQ(probe(pngFile(3, 2, 5, 8, {})).error, QStringLiteral("The PNG file is damaged or of an unsupported kind"));
    EXPECT_FALSE(probe(pngFile(1000001, 2, 2, 8, {})).ok);
}

TEST(BmpGifWebpProbe, HeaderFacts)
{
    // BMP with an info header: negative height (top-down), 16 bits a pixel, 2835 pixels a metre.
    QByteArray bmp = QByteArray("BM") + le32(70) + le32(0) + le32(54) + le32(40) + le32(5) + le32(quint32(-7))
        + le16(1) + le16(16) + le32(0) + le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
    ImageProbe p = probe(bmp);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.storedSize, QSize(5, 7));
    // Uncompressed 16-bit BMP pixels hold five bits for each of three colours, with one bit
    // unused.
    EXPECT_EQ(p.bitsPerChannel, 5);
    EXPECT_EQ(p.channels, 3);
    EXPECT_NEAR(p.dpiX, 72, 0.01);
    EXPECT_FALSE(probe(bmp.left(20)).ok); // too short for the signature

    // GIF89a whose graphic control extension sets the transparency flag.
    const QByteArray gif = QByteArray("GIF89a") + le16(9) + le16(4) + char(0x80) + char(0) + char(0) + QByteArray(6, '\0')
        + QByteArray("\x21\xF9\x04\x01\x00\x00\x00\x00", 8) + char(0x2C);
    p = probe(gif);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.storedSize, QSize(9, 4));
    EXPECT_TRUE(p.hasAlpha);
    EXPECT_TRUE(p.indexed);

    // WebP: the VP8X canvas wins over a later lossy frame header.
    const QByteArray vp8x = QByteArray("VP8X") + le32(10) + char(0x10) + QByteArray(3, '\0')
        + le32(4999).left(3) + le32(2999).left(3);
    const QByteArray vp8 = QByteArray("VP8 ") + le32(10) + QByteArray(3, '\0') + QByteArray("\x9D\x01\x2A", 3)
        + le16(64) + le16(64);
    const QByteArray body = QByteArray("WEBP") + vp8x + vp8;
    p = probe(QByteArray("RIFF") + le32(quint32(body.size())) + body);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.storedSize, QSize(5000, 3000));
    EXPECT_TRUE(p.hasAlpha);
    EXPECT_EQ(p.channels, 4);
}

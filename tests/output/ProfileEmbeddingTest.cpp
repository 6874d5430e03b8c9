// ICC profiles put into encoded PNG, JPEG and TIFF files: the structure checked by walking the
// bytes, and the files read back by pngcheck, exiftool and tiffdump.

#include "io/output/raster/ProfileEmbedding.h"

#include "io/Crc32.h"

#include "OutputTestSupport.h"

#include <QtEndian>

#include <gtest/gtest.h>

using qv::io::embedIccInJpeg;
using qv::io::embedIccInPng;
using qv::io::embedIccInTiff;
using qv::io::embedIccProfile;

namespace {

/// A profile-sized block of bytes: the routines copy or compress it and never read it.
QByteArray fakeProfile(qsizetype size)
{
    // The pattern runs 3, 10, 17 and so on and repeats after 251 bytes. Its highest value is 250,
    // so a profile holds no 0xFF byte that could pass for a JPEG marker.
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + 3) % 251);
    return bytes;
}

// RGB888 has no alpha channel, so PNG, JPEG and TIFF can all take the image as it is. `format` is
// the name handed on to the encoder.
QByteArray smallImageFile(const char* format)
{
    QImage image(8, 4, QImage::Format_RGB888);
    image.fill(QColor(200, 40, 30));
    return qv::test::encodedImage(image, format);
}

// Builds a PNG chunk: big-endian data length, type, data, CRC. The length counts the data alone,
// while the CRC covers type and data but not the length. One data byte therefore gives a chunk of
// 13 bytes.
QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    out += type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(qv::io::crc32(type + data), crc.data());
    return out + crc;
}

// Walks the chunks by their length fields, without checking any CRC, and stops when fewer than 12
// bytes, the size of an empty chunk, remain.
QList<QByteArray> chunkTypes(const QByteArray& png)
{
    QList<QByteArray> types;
    // The PNG signature takes the first 8 bytes. IHDR has 13 data bytes, so the second chunk
    // starts at 8 + 13 + 12 = 33, the offset used in the tests below.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        types.append(png.mid(at + 4, 4));
        at += length + 12;
    }
    return types;
}

/// The leading segments of a JPEG: marker and the first bytes after the length.
QList<std::pair<int, QByteArray>> jpegSegments(const QByteArray& jpeg, QList<int>* lengths = nullptr)
{
    QList<std::pair<int, QByteArray>> segments;
    // Starts behind the two-byte start-of-image marker, and ends as soon as the position does not
    // hold 0xFF, the first byte of a marker.
    for (qsizetype at = 2; at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF;) {
        const int marker = uchar(jpeg[at + 1]);
        const int length = qFromBigEndian<quint16>(jpeg.constData() + at + 2);
        // Fourteen bytes are enough for an ICC segment's header: "ICC_PROFILE" with its NUL is 12
        // bytes, then come the sequence number and the segment count.
        segments.append({ marker, jpeg.mid(at + 4, 14) });
        if (lengths)
            lengths->append(length);
        // Start of scan is followed by compressed image data, which has no length to step over, so
        // the walk ends here with this segment as the last in the list.
        if (marker == 0xDA)
            break;
        // The length includes its own two bytes but not the two marker bytes.
        at += 2 + length;
    }
    return segments;
}

// Builds a JPEG segment. The length field is 16 bits wide and counts itself, so `body` may have at
// most 65533 bytes; an 8-byte body gets the length 10.
QByteArray app(int marker, const QByteArray& body)
{
    QByteArray out;
    out.append(char(0xFF)).append(char(marker));
    QByteArray length(2, '\0');
    qToBigEndian<quint16>(quint16(body.size() + 2), length.data());
    return out + length + body;
}

/// One IFD entry as read back.
struct Entry
{
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    // The raw four bytes as one number: an offset for data that does not fit, otherwise the value
    // itself. A big-endian SHORT of 8 fills the first two bytes and so reads as 0x00080000.
    quint32 value = 0;
};

// Reads with no bounds checks, so it must be given a complete TIFF whose directory lies inside the
// data. Anything that does not start with "MM" is read as little-endian.
QList<Entry> firstIfd(const QByteArray& tiff)
{
    const bool big = tiff.startsWith("MM");
    const auto* p = reinterpret_cast<const uchar*>(tiff.constData());
    const auto u16 = [&](qsizetype at) {
        return big ? qFromBigEndian<quint16>(p + at) : qFromLittleEndian<quint16>(p + at);
    };
    const auto u32 = [&](qsizetype at) {
        return big ? qFromBigEndian<quint32>(p + at) : qFromLittleEndian<quint32>(p + at);
    };
    // Bytes 4 to 7 of the header hold the offset of the first directory.
    const quint32 ifd = u32(4);
    QList<Entry> entries;
    for (int i = 0; i < u16(ifd); ++i) {
        // A directory is a two-byte entry count followed by 12-byte entries: with the directory at
        // offset 8, entry 1 is at 8 + 2 + 12 = 22.
        const qsizetype at = ifd + 2 + 12 * i;
        entries.append({ u16(at), u16(at + 2), u32(at + 4), u32(at + 8) });
    }
    return entries;
}

/// A minimal big-endian TIFF: one IFD at offset 8 with the given (tag, short value) entries.
QByteArray bigEndianTiff(const QList<std::pair<quint16, quint16>>& tags, qsizetype padding = 0)
{
    // The explicit size is needed because the literal has a NUL in the middle, where a plain C
    // string would end.
    QByteArray out("MM\0*", 4);
    QByteArray number(4, '\0');
    qToBigEndian<quint32>(8, number.data());
    out += number;
    QByteArray count(2, '\0');
    qToBigEndian<quint16>(quint16(tags.size()), count.data());
    out += count;
    // The entries are written in the order given, so the caller must pass the tags in ascending
    // order, as TIFF requires.
    for (const auto& [tag, value] : tags) {
        QByteArray entry(12, '\0');
        qToBigEndian<quint16>(tag, entry.data());
        qToBigEndian<quint16>(3, entry.data() + 2); // SHORT
        qToBigEndian<quint32>(1, entry.data() + 4);
        // A SHORT sits at the start of the four-byte value field, and the two bytes behind it stay
        // zero.
        qToBigEndian<quint16>(value, entry.data() + 8);
        out += entry;
    }
    out += QByteArray(4, '\0'); // no next IFD
    // The padding lies outside the directory and only moves the end of the file, which lets a test
    // choose an odd length.
    return out + QByteArray(padding, 'x');
}

} // namespace

TEST(ProfileEmbeddingTest, AnEmptyProfileChangesNoFormatAndAnUnknownFormatIsRefused)
{
    for (const char* format : { "PNG", "JPEG", "TIFF" }) {
        QByteArray file = smallImageFile(format);
        const QByteArray before = file;
        // Each file is tried with all three format values, so for two of them the bytes do not
        // match the format. An empty profile must still succeed without touching the file.
        for (int value = 0; value < 3; ++value) {
            EXPECT_TRUE(embedIccProfile(file, value, {})) << format;
            EXPECT_EQ(file, before) << format;
        }
        // With a real profile, the first value past the known formats must fail and leave the
        // bytes alone.
        EXPECT_FALSE(embedIccProfile(file, 3, fakeProfile(200)));
        EXPECT_EQ(file, before);
    }
}

TEST(ProfileEmbeddingTest, PngKeepsOneProfileRightAfterItsHeaderAndDropsWhatTheProfileReplaces)
{
    // The first 33 bytes are the signature and IHDR, so the extra chunks go in where the new iCCP
    // chunk is expected.
    const QByteArray plain = smallImageFile("PNG");
    // Every chunk a profile replaces, as another writer might have left them.
    QByteArray png = plain.left(33) + chunk("sRGB", QByteArray(1, '\0')) + chunk("gAMA", QByteArray(4, 'g'))
        + chunk("cHRM", QByteArray(32, 'c')) + chunk("iCCP", QByteArray("old\0\0x", 6)) + plain.mid(33);
    const QByteArray profile = fakeProfile(3000);
    ASSERT_TRUE(embedIccInPng(png, profile));
    const QList<QByteArray> types = chunkTypes(png);
    ASSERT_GE(types.size(), 3);
    EXPECT_EQ(types.at(0), "IHDR");
    EXPECT_EQ(types.at(1), "iCCP");
    EXPECT_EQ(types.count("iCCP"), 1);
    for (const char* gone : { "sRGB", "gAMA", "cHRM" })
        EXPECT_FALSE(types.contains(gone)) << gone;
    EXPECT_EQ(types.constLast(), "IEND");

    // The chunk holds the name, method 0 and the profile as one zlib stream.
    const qsizetype length = qFromBigEndian<quint32>(png.constData() + 33);
    // Skips the length and type of the chunk at offset 33 to reach its data.
    const QByteArray data = png.mid(33 + 8, length);
    ASSERT_TRUE(data.startsWith(QByteArray("ICC profile\0\0", 13)));
    // qUncompress expects the uncompressed size as four big-endian bytes in front of the zlib
    // stream. PNG does not store that, so the test adds it.
    QByteArray sized(4, '\0');
    qToBigEndian<quint32>(quint32(profile.size()), sized.data());
    EXPECT_EQ(qUncompress(sized + data.mid(13)), profile);

    qv::test::PdfToolFolder tools;
    ASSERT_TRUE(tools.write(QStringLiteral("p.png"), png));
    QByteArray report;
    // pngcheck also verifies the CRCs, which chunkTypes() does not look at.
    EXPECT_EQ(
        tools.run(QStringLiteral("pngcheck"), { QStringLiteral("-v"), QStringLiteral("p.png") }, &report), 0)
        << report.constData();
    EXPECT_TRUE(report.contains("chunk iCCP")) << report.constData();
}

TEST(ProfileEmbeddingTest, PngAndTiffWithDamagedStructureAreRefusedUnchanged)
{
    QByteArray png = smallImageFile("PNG");
    // IEND has no data, so it is the last 12 bytes of the file and its length field is the first
    // four of them.
    qToBigEndian<quint32>(100, png.data() + png.size() - 12); // IEND claims more bytes than remain
    QByteArray before = png;
    EXPECT_FALSE(embedIccInPng(png, fakeProfile(100)));
    EXPECT_EQ(png, before);

    // Five broken files: one ending before the directory offset, one with 43 in place of the magic
    // number 42, one with directory offset 0, one whose offset 240 lies past its 8 bytes, and one
    // cut after 10 of the 12 bytes of its entry.
    const QByteArray notTiff[]
        = { QByteArray("II*\0", 4), QByteArray("II+\0\x08\0\0\0", 8), QByteArray("II*\0\0\0\0\0", 8),
              QByteArray("II*\0\xF0\0\0\0", 8), bigEndianTiff({ { 256, 1 } }).left(20) };
    // The loop variable is a copy, so `before` can be compared with what the call left in it.
    for (QByteArray tiff : notTiff) {
        before = tiff;
        EXPECT_FALSE(embedIccInTiff(tiff, fakeProfile(100))) << tiff.toHex().constData();
        EXPECT_EQ(tiff, before);
    }
    QByteArray jpeg = smallImageFile("JPEG");
    // What remains is the start marker, the APP0 marker, its length and two bytes of the body.
    jpeg.truncate(8); // the JFIF segment runs past the end
    before = jpeg;
    EXPECT_FALSE(embedIccInJpeg(jpeg, fakeProfile(100)));
    EXPECT_EQ(jpeg, before);
}

TEST(ProfileEmbeddingTest, JpegProfileSegmentsFollowTheJfifHeaderAndReplaceOldOnes)
{
    const QByteArray plain = smallImageFile("JPEG");
    const auto first = jpegSegments(plain);
    ASSERT_EQ(first.at(0).first, 0xE0);
    // The length follows the start marker and the APP0 marker, two bytes each. The whole segment
    // is therefore 2 + app0Length bytes long.
    const int app0Length = qFromBigEndian<quint16>(plain.constData() + 4);
    const QByteArray app0 = plain.mid(2, 2 + app0Length);
    const QByteArray rest = plain.mid(2 + 2 + app0Length);
    const QByteArray exif = app(0xE1, QByteArray("Exif\0\0MM", 8));
    const QByteArray oldProfile = app(0xE2, QByteArray("ICC_PROFILE\0\x01\x01", 14) + "old");
    // The old profile stands in front of the JFIF header, so the call has to remove it there and
    // insert the new one behind the header, ahead of Exif.
    QByteArray jpeg = plain.left(2) + oldProfile + app0 + exif + rest;

    ASSERT_TRUE(embedIccInJpeg(jpeg, fakeProfile(500)));
    const auto segments = jpegSegments(jpeg);
    ASSERT_GE(segments.size(), 3);
    EXPECT_EQ(segments.at(0).first, 0xE0);
    EXPECT_EQ(segments.at(1).first, 0xE2);
    EXPECT_EQ(segments.at(1).second, QByteArray("ICC_PROFILE\0\x01\x01", 14));
    EXPECT_EQ(segments.at(2).first, 0xE1);
    // Everything from the segment after the original header to the end of the image must come
    // through unchanged.
    EXPECT_TRUE(jpeg.endsWith(rest));
    EXPECT_EQ(jpeg.count("ICC_PROFILE"), 1);
    // Neighbouring bytes of the fake profile differ by 7, or by 244 where the pattern wraps, so
    // the letters "old" can come from the old segment but not from the new profile.
    EXPECT_FALSE(jpeg.contains("old"));
}

TEST(ProfileEmbeddingTest, JpegProfilesAreCutInto65519ByteChunksOfAtMost255Segments)
{
    struct Case
    {
        qsizetype size;
        QList<int> lengths; ///< of the APP2 segments
    };
    // A segment length is at most 65535, and 2 length bytes plus 14 header bytes leave 65519 for
    // the profile. One byte more needs a second segment of length 1 + 16 = 17.
    const Case cases[] = {
        { 65519, { 65535 } }, { 65520, { 65535, 17 } },
        { 187484, { 65535, 65535, 56446 + 16 } }, // the size of ghostscript's CMYK profile
    };
    for (const Case& c : cases) {
        QByteArray jpeg = smallImageFile("JPEG");
        ASSERT_TRUE(embedIccInJpeg(jpeg, fakeProfile(c.size)));
        QList<int> lengths;
        const auto segments = jpegSegments(jpeg, &lengths);
        QList<int> app2;
        for (qsizetype i = 0; i < segments.size(); ++i) {
            if (segments.at(i).first != 0xE2)
                continue;
            app2.append(lengths.at(i));
            // The length is appended first, so the list size is the number of this segment counted
            // from 1, as ICC segments are.
            EXPECT_EQ(int(uchar(segments.at(i).second.at(12))), app2.size()) << c.size; // sequence number
            EXPECT_EQ(int(uchar(segments.at(i).second.at(13))), c.lengths.size()) << c.size; // count
        }
        EXPECT_EQ(app2, c.lengths) << c.size;
    }
    QByteArray jpeg = smallImageFile("JPEG");
    const QByteArray before = jpeg;
    // The segment count is a single byte, so 255 full segments are the most a JPEG can carry. One
    // more byte must be refused rather than wrap the count.
    EXPECT_TRUE(embedIccInJpeg(jpeg, fakeProfile(255 * 65519)));
    // The successful call has changed the file, so the refusal is tested on a fresh copy.
    jpeg = before;
    EXPECT_FALSE(embedIccInJpeg(jpeg, fakeProfile(255 * 65519 + 1)));
    EXPECT_EQ(jpeg, before);
}

TEST(ProfileEmbeddingTest, TiffGetsTheProfileTagInItsOwnByteOrderInPlaceOfAnOldOne)
{
    qv::test::PdfToolFolder tools;
    // The odd size differs from the 50 bytes embedded first, so the count shows which profile the
    // tag describes.
    const QByteArray profile = fakeProfile(301);

    // Little-endian, from Qt's writer, twice: the second profile replaces the first.
    QByteArray little = smallImageFile("TIFF");
    ASSERT_TRUE(little.startsWith("II"));
    ASSERT_TRUE(embedIccInTiff(little, fakeProfile(50)));
    ASSERT_TRUE(embedIccInTiff(little, profile));
    QList<Entry> entries = firstIfd(little);
    int tagged = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // TIFF requires ascending tags, so the new entry has to be inserted at its place and not
        // appended.
        if (i > 0) {
            EXPECT_LT(entries.at(i - 1).tag, entries.at(i).tag); // still sorted
        }
        if (entries.at(i).tag != 34675)
            continue;
        ++tagged;
        // Type 7 is UNDEFINED, plain bytes, so the count is the profile size in bytes.
        EXPECT_EQ(entries.at(i).type, 7);
        EXPECT_EQ(entries.at(i).count, 301u);
        // TIFF wants values to start on a word boundary, that is at an even offset.
        EXPECT_EQ(entries.at(i).value % 2, 0u);
        EXPECT_EQ(little.mid(entries.at(i).value, 301), profile);
    }
    EXPECT_EQ(tagged, 1);
    ASSERT_TRUE(tools.write(QStringLiteral("little.tif"), little));
    QByteArray dump;
    EXPECT_EQ(tools.run(QStringLiteral("tiffdump"), { QStringLiteral("little.tif") }, &dump), 0)
        << dump.constData();
    EXPECT_TRUE(dump.contains("ICC Profile (34675) UNDEFINED (7) 301<")) << dump.constData();

    // Big-endian and of odd length: one pad byte, the entry before the higher tag.
    QByteArray big = bigEndianTiff({ { 256, 8 }, { 257, 4 }, { 40961, 1 } }, 1);
    // 8 header bytes, 2 for the count, 3 × 12 for the entries, 4 for the end of the list and 1 of
    // padding make 51.
    const qsizetype oddLength = big.size();
    ASSERT_EQ(oddLength % 2, 1);
    ASSERT_TRUE(embedIccInTiff(big, profile));
    entries = firstIfd(big);
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.at(2).tag, 34675);
    EXPECT_EQ(entries.at(3).tag, 40961);
    // One pad byte brings 51 to 52, so the profile starts at an even offset.
    EXPECT_EQ(entries.at(2).value, quint32(oddLength + 1));
    EXPECT_EQ(big.mid(oddLength + 1, 301), profile);
    ASSERT_TRUE(tools.write(QStringLiteral("big.tif"), big));
    EXPECT_EQ(tools.run(QStringLiteral("tiffdump"), { QStringLiteral("big.tif") }, &dump), 0)
        << dump.constData();
    EXPECT_TRUE(dump.contains("Magic: 0x4d4d <big-endian>")) << dump.constData();
    EXPECT_TRUE(dump.contains("ICC Profile (34675) UNDEFINED (7) 301<")) << dump.constData();
}

TEST(ProfileEmbeddingTest, AJpegWithoutJfifHeaderGetsOneWithItsDensity)
{
    QImage cmyk(6, 4, QImage::Format_CMYK8888);
    // A new QImage has uninitialised pixels; filling it makes the encoded bytes the same on every
    // run.
    cmyk.fill(0);
    QByteArray jpeg = qv::test::encodedImage(cmyk, "JPEG");
    ASSERT_EQ(jpegSegments(jpeg).at(0).first, 0xEE); // Qt writes only the Adobe header
    ASSERT_TRUE(qv::io::ensureJfifDensity(jpeg, 299.6));
    const auto segments = jpegSegments(jpeg);
    EXPECT_EQ(segments.at(0).first, 0xE0);
    EXPECT_EQ(segments.at(1).first, 0xEE);
    // Offset 6 skips the start marker, the APP0 marker and the length. The density 299.6 is
    // rounded to 300, which is 0x012c, and stored for both axes.
    EXPECT_EQ(jpeg.mid(6, 12).toHex(), "4a46494600010101012c012c"); // JFIF 1.01, per inch, 300 x 300

    // A file that has the header keeps it as it is.
    QByteArray plain = smallImageFile("JPEG");
    const QByteArray before = plain;
    // The 600 asked for here is not written, yet the call reports success because the header is
    // there.
    EXPECT_TRUE(qv::io::ensureJfifDensity(plain, 600));
    EXPECT_EQ(plain, before);
    QByteArray notJpeg("not a jpeg");
    EXPECT_FALSE(qv::io::ensureJfifDensity(notJpeg, 300));
}

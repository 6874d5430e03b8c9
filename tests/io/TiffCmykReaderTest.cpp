/*
 * Checks the CMYK TIFF decoder and its LZW codec against files built in memory and, where they are
 * installed, against libtiff and ImageMagick. TiffFile writes a file from plain fields; a test
 * changes a few of them, passes bytes() to decodeTiff and compares pixels or the exact error text.
 * The fields may contradict each other, and the message then tells whether a file was refused for
 * its kind, as damaged or for lack of memory. packCodes builds LZW streams in the same spirit, and
 * TiffOracle runs the tools in a temporary folder to compare sample by sample.
 */
#include "io/image/TiffCmykReader.h"
#include "io/image/TiffLzw.h"

#include "IoTestSupport.h"

#include <QStandardPaths>

#include <functional>
#include <map>

using namespace qv::io;
using qv::test::bytesOf;

namespace {

// TIFF field type codes; bytes() also uses them to choose between two and four bytes for a value.
constexpr quint16 kShort = 3;
constexpr quint16 kLong = 4;

// A baseline TIFF built field by field: header, the strips, out-of-line values, one directory.
struct TiffFile
{
    bool bigEndian = false;
    // The defaults describe a valid uncompressed file of 2 by 1 pixels with four 8-bit samples
    // each, so a strip of 8 bytes is all a test has to add.
    quint32 width = 2;
    quint32 height = 1;
    // One depth for each sample, kept apart from `samples`: a test that changes one must change
    // the other too, unless it wants the mismatch.
    QList<quint32> bits { 8, 8, 8, 8 };
    quint32 samples = 4;
    quint32 photometric = 5;
    quint32 compression = 1;
    // Zero is a value that RefusedFiles writes on purpose, so the mark for leaving the tag out has
    // to be negative.
    qint64 rowsPerStrip = -1; // −1 leaves the tag out
    quint32 predictor = 0; // 0 leaves the tag out
    quint32 planar = 0; // 0 leaves the tag out
    bool tiled = false;
    QList<quint32> extra;
    QList<QByteArray> strips;
    QList<quint32> offsets; // replaces the real strip offsets when not empty
    QList<quint32> byteCounts; // replaces the real strip byte counts when not empty

    // Lays out the header, the strips, the directory and then the lists too long for its entries.
    // The directory's place is known only after the strips, so its offset in the header is filled
    // in last. Nothing is checked: contradictory fields are written as they stand.
    QByteArray bytes() const
    {
        QByteArray b;
        auto put16 = [&](QByteArray& to, quint32 v) {
            const char hi = char(v >> 8), lo = char(v);
            to.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
        };
        // Writes the two halves in file order and lets put16 order the bytes in each: 0x01020304
        // becomes 01 02 03 04 big-endian and 04 03 02 01 little-endian.
        auto put32 = [&](QByteArray& to, quint32 v) {
            put16(to, bigEndian ? v >> 16 : v & 0xffff);
            put16(to, bigEndian ? v & 0xffff : v >> 16);
        };
        b.append(bigEndian ? "MM" : "II");
        put16(b, 42);
        // These four bytes end the 8-byte header, so the first strip starts at offset 8; tests
        // that set their own `offsets` rely on that.
        put32(b, 0); // directory offset, patched below
        QList<quint32> stripOffsets;
        QList<quint32> counts;
        for (const QByteArray& s : strips) {
            stripOffsets.append(b.size());
            counts.append(s.size());
            b.append(s);
            // TIFF wants strips at even offsets: one of 7 bytes at 8 ends at 15, and a zero moves
            // the next to 16. The byte count leaves the padding out.
            if (b.size() % 2)
                b.append('\0');
        }
        // The replacement may differ in length from the other list, which is how the case of
        // unequal strip lists arises.
        if (!offsets.isEmpty())
            stripOffsets = offsets;
        if (!byteCounts.isEmpty())
            counts = byteCounts;

        // A TIFF directory must list its tags in ascending order. The map sorts them, so the
        // optional ones can be added in any order below.
        std::map<quint16, std::pair<quint16, QList<quint32>>> tags;
        tags[256] = {kLong, {width}};
        tags[257] = {kLong, {height}};
        tags[258] = {kShort, bits};
        tags[259] = {kShort, {compression}};
        tags[262] = {kShort, {photometric}};
        tags[273] = {kLong, stripOffsets};
        tags[277] = {kShort, {samples}};
        tags[279] = {kLong, counts};
        if (rowsPerStrip >= 0)
            tags[278] = {kLong, {quint32(rowsPerStrip)}};
        if (planar)
            tags[284] = {kShort, {planar}};
        if (predictor)
            tags[317] = {kShort, {predictor}};
        if (tiled)
            tags[322] = {kShort, {16}};
        if (!extra.isEmpty())
            tags[338] = {kShort, extra};

        QByteArray directory;
        QByteArray outOfLine;
        const qint64 directoryStart = b.size();
        // Two bytes of entry count, 12 for each entry and 4 for the next directory's offset. A
        // default file with 8 strip bytes has its directory at 16 and 8 tags, so the lists start
        // at 16 + 2 + 96 + 4 = 118.
        const qint64 outOfLineStart = directoryStart + 2 + 12 * qint64(tags.size()) + 4;
        put16(directory, quint32(tags.size()));
        for (const auto& [tag, entry] : tags) {
            const auto& [type, values] = entry;
            put16(directory, tag);
            put16(directory, type);
            put32(directory, quint32(values.size()));
            QByteArray encoded;
            for (quint32 v : values)
                type == kShort ? put16(encoded, v) : put32(encoded, v);
            // Up to four bytes sit in the entry itself, at the start of the field; a longer list
            // is replaced by its offset. One 16-bit depth fits, four take 8 bytes and go outside.
            if (encoded.size() <= 4) {
                directory.append(encoded.leftJustified(4, '\0'));
            } else {
                // The values will go at the present end of the list area, so the offset must be
                // written before they are appended.
                put32(directory, quint32(outOfLineStart + outOfLine.size()));
                outOfLine.append(encoded);
            }
        }
        put32(directory, 0); // no next directory
        QByteArray at;
        put32(at, quint32(directoryStart));
        // Overwrites the placeholder at byte 4 with as many bytes, so no offset moves.
        b.replace(4, 4, at);
        return b + directory + outOfLine;
    }
};

CmykTiffImage decodeTiff(const QByteArray& file) { return decodeCmykTiff(file.constData(), file.size()); }

QByteArray pixelBytes(const QImage& image, int x, int y)
{
    // Four bytes a pixel holds for Format_CMYK8888, not for the alpha image; the caller keeps x
    // and y inside the picture.
    return QByteArray(reinterpret_cast<const char*>(image.constScanLine(y)) + 4 * x, 4);
}

TEST(TiffCmykReader, SixteenBitSamplesKeepTheirHighByteInEitherByteOrder)
{
    for (const bool big : {true, false}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        TiffFile f;
        f.bigEndian = big;
        f.width = 1;
        f.bits = {16, 16, 16, 16};
        // Both orders hold the samples 0x8000, 0x01FF, 0xFF01 and 0x007F. The low byte is cut, not
        // rounded: 0x01FF gives 0x01 although it is nearly 0x02.
        f.strips = {big ? bytesOf({0x80, 0x00, 0x01, 0xFF, 0xFF, 0x01, 0x00, 0x7F})
                        : bytesOf({0x00, 0x80, 0xFF, 0x01, 0x01, 0xFF, 0x7F, 0x00})};
        const CmykTiffImage d = decodeTiff(f.bytes());
        ASSERT_FALSE(d.cmyk.isNull()) << d.error.toStdString();
        EXPECT_EQ(d.cmyk.format(), QImage::Format_CMYK8888);
        EXPECT_EQ(pixelBytes(d.cmyk, 0, 0), bytesOf({0x80, 0x01, 0xFF, 0x00}));
        EXPECT_TRUE(d.reducedFrom16);
        EXPECT_TRUE(d.alpha.isNull());
        EXPECT_EQ(d.extraChannels, 0);
    }
}

TEST(TiffCmykReader, AlphaComesFromTheFirstExtraSampleOnlyWhenMarkedAsAlpha)
{
    struct Case
    {
        quint32 samples;
        QList<quint32> extra;
        bool alpha;
    };
    // In the list of extra samples 1 and 2 both mean alpha, premultiplied or not, and 0 leaves the
    // meaning open. The first entry decides, so 0, 2, 2 gives no alpha, and neither does a fifth
    // sample without the tag.
    const Case cases[] = {
        {5, {0}, false},
        {5, {2}, true},
        {5, {}, false},
        {7, {1, 0, 0}, true},
        {7, {0, 2, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.samples << " samples, " << c.extra.size() << " extra");
        TiffFile f;
        f.width = 1;
        f.samples = c.samples;
        f.bits = QList<quint32>(c.samples, 8);
        f.extra = c.extra;
        // The fifth byte, 200, is the first extra sample and must come back unchanged as alpha;
        // left() drops the bytes that a five-sample pixel does not have.
        f.strips = {bytesOf({1, 2, 3, 4, 200, 6, 7}).left(c.samples)};
        const CmykTiffImage d = decodeTiff(f.bytes());
        ASSERT_FALSE(d.cmyk.isNull()) << d.error.toStdString();
        EXPECT_EQ(pixelBytes(d.cmyk, 0, 0), bytesOf({1, 2, 3, 4}));
        // Counts the samples beyond CMYK, including the one used as alpha.
        EXPECT_EQ(d.extraChannels, int(c.samples) - 4);
        ASSERT_EQ(!d.alpha.isNull(), c.alpha) << c.samples;
        if (c.alpha) {
            EXPECT_EQ(d.alpha.format(), QImage::Format_Alpha8);
            EXPECT_EQ(d.alpha.constScanLine(0)[0], 200);
        }
    }
}

TEST(TiffCmykReader, RefusedFiles)
{
    struct Case
    {
        const char* name;
        std::function<void(TiffFile&)> change;
        const char* error;
    };
    const char* const kind = "A kind of CMYK TIFF this reader does not decode";
    // Layouts the reader does not take share one message. A width of 300001 is among them, while
    // 300000 gets past that check in HugeClaimsFailBeforeAllocating. In the last case, three rows
    // in strips of one row need three strips and only one is there.
    const Case cases[] = {
        {"mixed depths", [](TiffFile& f) { f.bits = {8, 8, 8, 16}; }, "Samples of different depths"},
        {"tiled", [](TiffFile& f) { f.tiled = true; }, kind},
        {"planar", [](TiffFile& f) { f.planar = 2; }, kind},
        {"rgb", [](TiffFile& f) { f.photometric = 2; }, kind},
        {"three samples", [](TiffFile& f) { f.samples = 3; }, kind},
        {"four-bit", [](TiffFile& f) { f.bits = {4, 4, 4, 4}; }, kind},
        {"jpeg", [](TiffFile& f) { f.compression = 7; }, kind},
        {"float predictor", [](TiffFile& f) { f.predictor = 3; }, kind},
        {"too wide", [](TiffFile& f) { f.width = 300001; }, kind},
        {"no strips", [](TiffFile& f) { f.strips.clear(); }, kind},
        {"unequal strip lists", [](TiffFile& f) { f.offsets = {8, 8}; }, kind},
        {"zero rows per strip", [](TiffFile& f) { f.rowsPerStrip = 0; }, "Damaged TIFF file"},
        {"strip beyond the end", [](TiffFile& f) { f.offsets = {0xFFFFFFF0u}; },
            "Damaged TIFF file (image data outside the file)"},
        {"strip too short", [](TiffFile& f) { f.strips[0].chop(1); },
            "Damaged TIFF file (a strip could not be decoded)"},
        {"rows missing", [](TiffFile& f) { f.height = 3; f.rowsPerStrip = 1; },
            "Damaged TIFF file (rows are missing)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffFile f;
        // Set before the change runs, since some changes clear the list or shorten its first
        // strip. Eight bytes fill the default image exactly.
        f.strips = {QByteArray(8, 'x')};
        c.change(f);
        const CmykTiffImage d = decodeTiff(f.bytes());
        EXPECT_EQ(d.error, QLatin1String(c.error)) << c.name;
        // A refusal leaves no partial picture behind: both images stay null.
        EXPECT_TRUE(d.cmyk.isNull()) << c.name;
        EXPECT_TRUE(d.alpha.isNull()) << c.name;
    }
    const QString notTiff = QStringLiteral("Not a TIFF file this reader understands");
    // The size is passed by hand because the literal has zero bytes in it.
    EXPECT_EQ(decodeCmykTiff("II*\0\xff\0\0\0", 8).error, notTiff); // directory beyond the end
    EXPECT_EQ(decodeCmykTiff(nullptr, 0).error, notTiff);
}

// A little-endian TIFF whose directory holds `entries` copies of a strip offset list of `count`
// byte values, all pointing at the same bytes after the header.
QByteArray repeatedListTiff(quint16 entries, quint32 count)
{
    auto le32 = [](quint32 v) {
        return bytesOf({int(v & 0xff), int(v >> 8 & 0xff), int(v >> 16 & 0xff), int(v >> 24)});
    };
    // The header takes 8 bytes and the list follows it, so the directory lies at 8 + count.
    QByteArray b = bytesOf({'I', 'I', 42, 0}) + le32(8 + count) + QByteArray(qsizetype(count), '\x08');
    b.append(bytesOf({entries & 0xff, entries >> 8}));
    // Each entry is 12 bytes and points at the same list. A thousand of them claim 4,096,000
    // values from a file of about 16 KB.
    const QByteArray entry = bytesOf({0x11, 0x01, 1, 0}) + le32(count) + le32(8); // tag 273, bytes
    for (int e = 0; e < entries; ++e)
        b.append(entry);
    return b + le32(0);
}

TEST(TiffCmykReader, ADirectoryRepeatingALongListIsRefused)
{
    // One such list is read like any other; a thousand copies would have the reader go over the same
    // bytes millions of times.
    EXPECT_EQ(decodeTiff(repeatedListTiff(1, 4096)).error,
              QStringLiteral("A kind of CMYK TIFF this reader does not decode"));
    // The single list above stays under the limit on values and is refused later, as the file has
    // no width or other tags. Here the total over all entries is what counts.
    EXPECT_EQ(decodeTiff(repeatedListTiff(1000, 4096)).error,
              QStringLiteral("Damaged TIFF file (too many directory values)"));
}

TEST(TiffCmykReader, StripsBeyondTheHeightAreIgnoredAndOneStripMayHoldAll)
{
    TiffFile f;
    f.width = 1;
    f.height = 2;
    f.rowsPerStrip = 100; // larger than the height: one strip of the whole image
    f.strips = {bytesOf({1, 2, 3, 4, 5, 6, 7, 8})};
    EXPECT_EQ(pixelBytes(decodeTiff(f.bytes()).cmyk, 0, 1), bytesOf({5, 6, 7, 8}));

    f.rowsPerStrip = 1;
    f.strips = {bytesOf({1, 2, 3, 4}), bytesOf({5, 6, 7, 8}), bytesOf({9, 9, 9, 9})};
    // The first two strips lie right after the header, at 8 and 12. Two rows in strips of one row
    // need no more than these.
    QList<quint32> offsets = {8, 12, 0xFFFFFFF0u}; // the third strip is not needed and not checked
    f.offsets = offsets;
    const CmykTiffImage d = decodeTiff(f.bytes());
    ASSERT_FALSE(d.cmyk.isNull()) << d.error.toStdString();
    EXPECT_EQ(pixelBytes(d.cmyk, 0, 1), bytesOf({5, 6, 7, 8}));
}

TEST(TiffCmykReader, PackBitsStripsMustReachTheirSize)
{
    TiffFile f;
    f.compression = 32773;
    // A PackBits byte above 128 repeats the next one 257 minus its value times: 0xF9 is 249, so 8
    // times. The 0, 1 after it would be one literal byte, a ninth that the image does not need.
    f.strips = {bytesOf({0xF9, 7, /* extra bytes after the strip's rows */ 0, 1})}; // 8 × 7
    const CmykTiffImage ok = decodeTiff(f.bytes());
    ASSERT_FALSE(ok.cmyk.isNull()) << ok.error.toStdString();
    EXPECT_EQ(pixelBytes(ok.cmyk, 1, 0), bytesOf({7, 7, 7, 7}));

    // 0xFA is 250 and repeats 7 times; 0x80 is a no-op and adds nothing.
    f.strips = {bytesOf({0xFA, 7, 0x80})}; // 7 bytes, one short
    EXPECT_EQ(decodeTiff(f.bytes()).error, QStringLiteral("Damaged TIFF file (a strip could not be decoded)"));
}

TEST(TiffCmykReader, HorizontalPredictorWrapsInTheFilesByteOrder)
{
    TiffFile f;
    f.width = 4;
    f.bits = {16, 16, 16, 16};
    f.predictor = 2;
    QByteArray strip;
    // The running sums are 0x0001, 0x0101, 0x0201 and, modulo 65536, 0x0101, so the high bytes are
    // 0, 1, 2, 1.
    const quint16 cyan[] = {1, 0x0100, 0x0100, 0xFF00}; // 1, then +256 twice, then −256
    // The running sums are 0x0100, 0x0101, 0x0102 and 0x0101. The last step needs the carry from
    // the low byte: adding byte by byte would give a high byte of 0 instead of 1.
    const quint16 black[] = {0x0100, 1, 1, 65535}; // stored 65535 after 0x0102 wraps to 0x0101
    // Pixels are interleaved, low byte first. The predictor adds each sample to the same channel
    // of the pixel on its left, so cyan and black do not mix and the two zero channels stay 0.
    for (int x = 0; x < 4; ++x) {
        for (quint16 v : {cyan[x], quint16(0), quint16(0), black[x]})
            strip.append(char(v & 0xff)).append(char(v >> 8));
    }
    f.strips = {strip};
    const CmykTiffImage d = decodeTiff(f.bytes());
    ASSERT_FALSE(d.cmyk.isNull()) << d.error.toStdString();
    EXPECT_EQ(pixelBytes(d.cmyk, 0, 0), bytesOf({0, 0, 0, 1}));
    EXPECT_EQ(pixelBytes(d.cmyk, 1, 0), bytesOf({1, 0, 0, 1}));
    EXPECT_EQ(pixelBytes(d.cmyk, 2, 0), bytesOf({2, 0, 0, 1}));
    EXPECT_EQ(pixelBytes(d.cmyk, 3, 0), bytesOf({1, 0, 0, 1}));
}

TEST(TiffCmykReader, DeflateStripsNeedOnlyTheirBytes)
{
    const QByteArray pixels = bytesOf({10, 20, 30, 40, 50, 60, 70, 80});
    QByteArray zlib(64, '\0');
    // compress() takes this as the room available and writes back the length used, so the buffer
    // is cut to it afterwards.
    uLongf size = zlib.size();
    const auto* source = reinterpret_cast<const Bytef*>(pixels.data());
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(zlib.data()), &size, source, pixels.size()), Z_OK);
    zlib.resize(size);
    // A zlib stream ends in a four-byte Adler-32 checksum.
    const QByteArray noChecksum = zlib.chopped(4);
    // replace() changes its object, so it works on a copy. The true last byte is 0x69, as the
    // pixel bytes add up to 360 and one more makes 361, or 0x169; the exclamation mark is 0x21.
    const QByteArray badChecksum = QByteArray(zlib).replace(zlib.size() - 1, 1, "!");
    // All three must decode: a strip is good once its 8 bytes are out, whatever the checksum says.
    for (const QByteArray& strip : {zlib, noChecksum, badChecksum}) {
        SCOPED_TRACE(::testing::Message() << "strip of " << strip.size() << " bytes");
        TiffFile f;
        f.compression = 8;
        f.strips = {strip};
        const CmykTiffImage d = decodeTiff(f.bytes());
        ASSERT_FALSE(d.cmyk.isNull()) << d.error.toStdString();
        EXPECT_EQ(pixelBytes(d.cmyk, 1, 0), bytesOf({50, 60, 70, 80}));
    }
    TiffFile cut;
    cut.compression = 32946;
    // Two bytes of zlib header and two of data end before the 8 bytes are out. 32946 is another
    // code for deflate in TIFF files.
    cut.strips = {zlib.left(4)};
    EXPECT_EQ(decodeTiff(cut.bytes()).error, QStringLiteral("Damaged TIFF file (a strip could not be decoded)"));
}

TEST(TiffCmykReader, HugeClaimsFailBeforeAllocating)
{
    TiffFile f;
    // At four bytes a pixel this claims 360 GB, so the file has to be turned down on its numbers,
    // before any buffer is made.
    f.width = 300000;
    f.height = 300000;
    f.compression = 5;
    f.strips = {bytesOf({0x80, 0x00})};
    EXPECT_EQ(decodeTiff(f.bytes()).error, QStringLiteral("Not enough memory for the image"));

    // 400 MB of pixels promised by a few compressed bytes: no codec can expand that far.
    for (const quint32 compression : {1u, 5u, 8u, 32773u}) {
        SCOPED_TRACE(::testing::Message() << "compression " << compression);
        // This size passes the memory check, so the refusal now comes from the strip, which is
        // still the same two bytes.
        f.width = 10000;
        f.height = 10000;
        f.compression = compression;
        EXPECT_EQ(decodeTiff(f.bytes()).error, QStringLiteral("Damaged TIFF file (a strip could not be decoded)"))
            << compression;
    }
}

TEST(TiffCmykReader, TheImagesAndOneStripMustFitTheMemoryBudget)
{
    // Within a pixel budget, yet each would hold more than a gigabyte while it decodes; the budget
    // is checked first, so the few strip bytes are never looked at.
    struct Case
    {
        const char* name;
        quint32 side;
        quint32 bits;
        quint32 samples;
        quint32 compression;
        qint64 rowsPerStrip;
        const char* error;
    };
    // 14700 squared at 5 bytes, CMYK and alpha cut to 8 bits, is 1.08 GB. At 10000 squared the
    // image takes 400 MB, and one strip of all rows in 16 bits adds 800 MB. Strips of 100 rows add
    // just 8 MB, so that file passes the budget and fails at its strip data.
    const QList<Case> cases = {
        {"16-bit CMYK with alpha: the images alone", 14700, 16, 5, 5, 1, "Not enough memory for the image"},
        {"16-bit CMYK: the images and one strip", 10000, 16, 4, 8, -1, "Not enough memory for the image"},
        {"the same in strips of 100 rows fits", 10000, 16, 4, 8, 100,
            "Damaged TIFF file (a strip could not be decoded)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffFile f;
        f.width = c.side;
        f.height = c.side;
        f.bits = QList<quint32>(c.samples, c.bits);
        f.samples = c.samples;
        f.extra = QList<quint32>(c.samples - 4, 2);
        f.compression = c.compression;
        f.rowsPerStrip = c.rowsPerStrip;
        // Every strip is the same two bytes.
        const qint64 strips = c.rowsPerStrip < 0 ? 1 : (c.side + c.rowsPerStrip - 1) / c.rowsPerStrip;
        // The number of strips is rounded up, or 1 when the tag is left out: 10000 rows in strips
        // of 100 make 100. All entries point at offset 8, so even 14700 strips need only their
        // lists in the file.
        f.strips = {bytesOf({0x80, 0x00})};
        f.offsets = QList<quint32>(strips, 8);
        f.byteCounts = QList<quint32>(strips, 2);
        EXPECT_EQ(decodeTiff(f.bytes()).error, QString::fromLatin1(c.error));
    }
}

// Packs codes most significant bit first at the given widths.
QByteArray packCodes(const QList<std::pair<int, int>>& codes)
{
    // New codes enter `bits` from the right and whole bytes leave from the top, so fewer than 8
    // bits stay behind. The 9-bit codes 256 and a, 100000000 001100001, give 80 18 40, the last
    // byte filled up with zeros. A code must fit its width, as nothing is masked off.
    QByteArray out;
    quint32 bits = 0;
    int count = 0;
    for (const auto& [code, width] : codes) {
        bits = (bits << width) | quint32(code);
        count += width;
        while (count >= 8) {
            count -= 8;
            out.append(char(bits >> count));
        }
    }
    if (count > 0)
        out.append(char(bits << (8 - count)));
    return out;
}

TEST(TiffLzw, DecodesStringsAndTheCodeNotYetInTheTable)
{
    // clear, a, b, "ab", then 260 before it exists: "ab" + "a".
    const QByteArray stream = packCodes({{256, 9}, {'a', 9}, {'b', 9}, {258, 9}, {260, 9}, {257, 9}});
    // From the second code on, each adds an entry: b adds 258 = ab, code 258 adds 259 = ba, and
    // 260 is aba. The output a, b, ab, aba makes 7 bytes.
    QByteArray out;
    EXPECT_TRUE(decodeTiffLzw(stream.constData(), stream.size(), out, 7));
    EXPECT_EQ(out, QByteArray("abababa"));

    // No end code: fine once the expected bytes are there, not before.
    const QByteArray open = packCodes({{'a', 9}, {'b', 9}});
    // The stream also begins without a clear code, so decoding has to start from a fresh table.
    EXPECT_TRUE(decodeTiffLzw(open.constData(), open.size(), out, 2));
    EXPECT_FALSE(decodeTiffLzw(open.constData(), open.size(), out, 3));

    struct Bad
    {
        const char* name;
        QByteArray stream;
    };
    // Right after a clear code there are no strings yet, so 300 means nothing. After a single a
    // the next free entry is 258, which may be used before it exists; 259 skips one.
    const Bad bad[] = {
        {"first code not a byte", packCodes({{256, 9}, {300, 9}})},
        {"code beyond the table", packCodes({{'a', 9}, {259, 9}})},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_FALSE(decodeTiffLzw(b.stream.constData(), b.stream.size(), out, 1)) << b.name;
    }

    // 'z', then each next code before it exists: strings of 2, 3, … 102 bytes, 5253 bytes in all.
    // Output may pass the expected size by at most 4096 bytes.
    QList<std::pair<int, int>> growing { { 'z', 9 } };
    // These 101 codes and the z make 1 + 2 + … + 102 = 5253 bytes. Entries up to 358 stay well
    // below 511, so every code is still 9 bits wide.
    for (int code = 258; code <= 358; ++code)
        growing.append({code, 9});
    const QByteArray longer = packCodes(growing);
    // With 1156 bytes expected the output would run over by 4097; with 1157 it runs over by
    // exactly 4096.
    EXPECT_FALSE(decodeTiffLzw(longer.constData(), longer.size(), out, 5253 - 4096 - 1));
    EXPECT_TRUE(decodeTiffLzw(longer.constData(), longer.size(), out, 5253 - 4096));
    // The same array went through the calls above, so the exact size also shows that a decode
    // replaces what `out` held.
    EXPECT_EQ(out.size(), 5253);
}

// libtiff and ImageMagick as oracles: tiffcp recompresses a file built here, ImageMagick decodes it.
class TiffOracle : public qv::test::ToolFolderTest
{
protected:
    // GTEST_SKIP leaves SetUp and keeps the test body from running, so a machine without the tools
    // reports a skip, not a failure.
    void SetUp() override
    {
        for (const char* tool : {"tiffcp", "magick"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
        ASSERT_TRUE(dir.isValid());
    }
};

// Counts the samples where the decoded image differs from the little-endian source samples and, when
// given, from ImageMagick's big-endian CMYK samples of the same file.
int countDifferences(const CmykTiffImage& d, const QByteArray& source, const QByteArray& oracle, int samples,
    int depth)
{
    // `samples` must be 4 or 5, and 5 needs a non-null alpha image. The oracle has four samples a
    // pixel but is indexed by `samples`, so it may be given only when that is 4.
    const int sampleBytes = depth / 8;
    const int high = sampleBytes - 1; // the high byte of a little-endian sample is its last
    int differences = 0;
    for (int y = 0; y < d.cmyk.height(); ++y) {
        for (int x = 0; x < d.cmyk.width(); ++x) {
            const qsizetype pixel = (qsizetype(y) * d.cmyk.width() + x) * samples;
            for (int s = 0; s < samples; ++s) {
                const uchar got = s < 4 ? d.cmyk.constScanLine(y)[4 * x + s] : d.alpha.constScanLine(y)[x];
                // Each comparison adds 0 or 1. A sample that differs from both source and oracle
                // counts twice, which does not matter to a test for zero.
                differences += uchar(source[(pixel + s) * sampleBytes + high]) != got;
                // A big-endian sample has its high byte first, so `high` is not added here.
                if (s < 4 && !oracle.isEmpty())
                    differences += uchar(oracle[(pixel + s) * sampleBytes]) != got;
            }
        }
    }
    return differences;
}

TEST_F(TiffOracle, EveryCompressionPredictorAndByteOrderMatches)
{
    // With four rows to a strip, as tiffcp is told below, nine rows become strips of 4, 4 and 1,
    // so a short last strip is covered too.
    constexpr int kWidth = 64;
    constexpr int kHeight = 9;
    for (const int depth : {8, 16}) {
        for (const int samples : {4, 5}) {
            // Pseudo-random samples so that LZW strips pass every code width.
            QByteArray source;
            // A fixed start that differs for each pair of depth and sample count, so a failure can
            // be repeated.
            quint32 seed = 12345u + depth + samples;
            for (int i = 0; i < kWidth * kHeight * samples * depth / 8; ++i) {
                seed = seed * 1103515245u + 12345u;
                // Takes bits 16 to 23, because the low bits of such a generator repeat after a
                // short cycle.
                source.append(char(seed >> 16));
            }
            TiffFile f;
            f.width = kWidth;
            f.height = kHeight;
            f.samples = samples;
            f.bits = QList<quint32>(samples, depth);
            if (samples == 5)
                f.extra = {2};
            f.strips = {source};
            ASSERT_TRUE(write(QStringLiteral("in.tif"), f.bytes()));

            // The forms ending in :2 turn on the horizontal predictor; -B and -L choose the byte
            // order of the output. `source` stays little-endian throughout, as the order inside
            // the file must not show in the decoded bytes.
            for (const char* codec : {"none", "lzw", "lzw:2", "zip", "zip:2", "packbits"}) {
                for (const char* order : {"-B", "-L"}) {
                    const QString options = QLatin1String(codec) % u' ' % QLatin1String(order);
                    const QString trace = options % u" depth " % QString::number(depth) % u" samples "
                        % QString::number(samples);
                    SCOPED_TRACE(trace.toStdString());
                    // out.tif is overwritten in each round, so a failed run must stop the test
                    // here, or the file of the round before would be compared.
                    ASSERT_TRUE(run(QStringLiteral("tiffcp"), u"-c " % options % u" -r 4 in.tif out.tif"));
                    const CmykTiffImage d = decodeTiff(read(QStringLiteral("out.tif")));
                    ASSERT_FALSE(d.cmyk.isNull()) << d.error.toStdString();
                    // Must hold before countDifferences, which reads the alpha image for a fifth
                    // sample.
                    ASSERT_EQ(d.alpha.isNull(), samples == 4);

                    QByteArray oracle; // ImageMagick leaves the alpha out of raw CMYK: compared for 4 only
                    if (samples == 4) {
                        const QString depthText = QString::number(depth);
                        ASSERT_TRUE(run(QStringLiteral("magick"),
                            u"out.tif -depth " % depthText % u" -endian MSB cmyk:out.raw"));
                        oracle = read(QStringLiteral("out.raw"));
                        // Checked before the array is indexed: 64 * 9 * 4 samples take 2304 bytes
                        // at depth 8 and 4608 at 16.
                        ASSERT_EQ(oracle.size(), kWidth * kHeight * 4 * depth / 8);
                    }
                    EXPECT_EQ(countDifferences(d, source, oracle, samples, depth), 0);
                }
            }
        }
    }
}

TEST_F(TiffOracle, GrayAndRgbFilesAreLeftToThePlatformReader)
{
    for (const char* space : {"Gray", "sRGB"}) {
        for (const char* depth : {"8", "16"}) {
            SCOPED_TRACE(::testing::Message() << space << ", depth " << depth);
            const QString options
                = u"-colorspace " % QLatin1String(space) % u" -depth " % QLatin1String(depth);
            ASSERT_TRUE(run(QStringLiteral("magick"), u"-size 5x3 gradient: " % options % u" t.tif"));
            // The exact message matters: a valid file in another colour space must be reported as
            // a kind not decoded here, not as damaged.
            EXPECT_EQ(decodeTiff(read(QStringLiteral("t.tif"))).error,
                QStringLiteral("A kind of CMYK TIFF this reader does not decode"))
                << space << depth;
        }
    }
}

} // namespace

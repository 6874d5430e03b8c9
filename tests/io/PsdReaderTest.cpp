/*
 * Checks the Photoshop reader on files composed byte by byte, and then against ImageMagick as an
 * independent decoder. PsdFile lays out the sections in file order, while raw() and packed()
 * produce the two supported kinds of image data. Decoding takes two steps: readPsdHeader walks the
 * sections up to the image data, and decodePsd takes that header together with the same bytes. The
 * decode() helper runs both and gathers the image, the separate alpha, the error and the warning.
 * Tests usually change one field of a PsdFile and decode again, so the fields set earlier in a
 * test still hold in its later steps.
 */
#include "io/image/PsdReader.h"

#include "IoTestSupport.h"

#include <QColor>
#include <QStandardPaths>

using namespace qv::io;
using qv::test::bytesOf;

namespace {

// Photoshop files are big-endian: the high byte goes first. Bits above the lower 16 are dropped by
// the conversion to char.
void put16(QByteArray& b, quint32 v)
{
    b.append(char(v >> 8));
    b.append(char(v));
}

void put32(QByteArray& b, quint32 v)
{
    put16(b, v >> 16);
    put16(b, v & 0xffff);
}

// A Photoshop file built field by field; the image data section is given whole.
struct PsdFile
{
    // Version 1 is PSD and 2 is PSB, which widens some lengths to eight bytes. The defaults
    // describe a 2 × 1 RGB image with 8 bits a sample, which needs 2 × 1 × 3 = 6 bytes of raw
    // data.
    int version = 1;
    int channels = 3;
    quint32 width = 2;
    quint32 height = 1;
    int depth = 8;
    // The modes used here are 1 for grayscale, 3 for RGB, 4 for CMYK and 8 for duotone.
    int mode = 3;
    QByteArray resources;
    int layerCount = 0; // 0 leaves the layer section empty
    QByteArray alphaNamesSection; // extra layer section bytes, none by default
    QByteArray imageData; // compression code and channel data; empty for a file without composite

    // The fixed header is 26 bytes, followed by three sections that each start with their length,
    // and the image data, which has none and runs to the end. With empty resources the colour mode
    // length ends at byte 30 and the resource length at byte 34; HeaderAndSectionErrors cuts at
    // these offsets.
    QByteArray bytes() const
    {
        QByteArray b("8BPS");
        put16(b, version);
        b.append(6, '\0');
        put16(b, channels);
        // Height comes before width in the file.
        put32(b, height);
        put32(b, width);
        put16(b, depth);
        put16(b, mode);
        put32(b, 0); // no colour mode data
        put32(b, resources.size());
        b.append(resources);
        QByteArray layers;
        // In PSB both the layer section length and the layer info length take eight bytes. The
        // sizes here are tiny, so the upper half is a zero written first.
        if (layerCount != 0) {
            if (version == 2)
                put32(layers, 0);
            put32(layers, 2); // layer info length
            // A negative count says that the first extra channel of the composite is its
            // transparency. −1 is stored as the bytes FF FF.
            put16(layers, quint16(qint16(layerCount)));
        }
        if (version == 2)
            put32(b, 0);
        put32(b, layers.size());
        b.append(layers);
        b.append(imageData);
        return b;
    }
};

QByteArray resource(quint16 id, const QByteArray& body)
{
    QByteArray b("8BIM");
    put16(b, id);
    put16(b, 0); // empty name, padded
    // The stored size leaves out the padding byte. A 13-byte body is written with size 13 but
    // takes 14 bytes, so that the next resource starts at an even offset.
    put32(b, body.size());
    b.append(body);
    if (body.size() % 2)
        b.append('\0');
    return b;
}

// Resolutions are 16.16 fixed-point numbers, so callers pass 300 << 16 for 300. Each is followed
// by two unit fields, which here get the same value.
QByteArray resolutionResource(quint32 x, quint32 y, quint16 unit)
{
    QByteArray body;
    put32(body, x);
    put16(body, unit);
    put16(body, unit);
    put32(body, y);
    put16(body, unit);
    put16(body, unit);
    return resource(1005, body);
}

// Channel names are Pascal strings: one length byte and then the characters, with no terminator.
QByteArray transparencyNameResource(const QByteArray& name)
{
    QByteArray body;
    body.append(char(name.size()));
    body.append(name);
    return resource(1006, body);
}

// Compression code 0. The samples are planar, with the whole first channel before the second, not
// interleaved by pixel.
QByteArray raw(const QByteArray& planes)
{
    QByteArray b;
    put16(b, 0);
    return b + planes;
}

// PackBits data: the row table (2-byte entries, 4 in PSB) and then the given encoded rows.
QByteArray packed(const QList<QByteArray>& rows, bool psb = false)
{
    QByteArray b;
    put16(b, 1);
    // The table lists the encoded size of every row of every channel before the first row begins,
    // so the rows must be given channel by channel.
    for (const QByteArray& row : rows)
        psb ? put32(b, row.size()) : put16(b, row.size());
    for (const QByteArray& row : rows)
        b.append(row);
    return b;
}

// A literal PackBits run.
QByteArray literal(const QByteArray& bytes) { return char(bytes.size() - 1) + bytes; }

struct Decoded
{
    QImage image;
    QImage alpha;
    QString error;
    QString warning;
};

PsdHeader headerOf(const QByteArray& file) { return readPsdHeader(file.constData(), file.size()); }

// Without an alpha target decodePsd gets a null pointer, which changes how CMYK transparency is
// reported. The header is passed on even if it failed, so that its error comes back through
// decodePsd as well.
Decoded decode(const QByteArray& file, bool withAlpha = false)
{
    Decoded d;
    const PsdHeader header = headerOf(file);
    QImage* alpha = withAlpha ? &d.alpha : nullptr;
    d.image = decodePsd(file.constData(), file.size(), header, &d.error, &d.warning, alpha);
    return d;
}

TEST(PsdReader, RgbTransparencyFromNegativeLayerCountRemovesTheWhiteMatte)
{
    PsdFile f;
    f.channels = 4;
    f.width = 1;
    f.layerCount = -1;
    f.imageData = raw(bytesOf({255, 127, 127, 128}));
    const Decoded d = decode(f.bytes());
    ASSERT_FALSE(d.image.isNull()) << d.error.toStdString();
    EXPECT_EQ(d.image.format(), QImage::Format_RGBA8888);
    // The composite is blended with white, and that is undone: 255 − (255 − 127) · 255 / 128 = 0
    // for green and blue, while 255 stays 255 for red.
    EXPECT_EQ(d.image.pixelColor(0, 0), QColor(255, 0, 0, 128));

    f.layerCount = 1; // positive count and no "Transparency" name: the fourth channel is not alpha
    const Decoded opaque = decode(f.bytes());
    EXPECT_EQ(opaque.image.format(), QImage::Format_RGB888);
    EXPECT_EQ(opaque.image.pixelColor(0, 0), QColor(255, 127, 127));

    // The layer count is still positive here, so the channel name alone has to mark the
    // transparency.
    f.resources = transparencyNameResource("Transparency");
    EXPECT_TRUE(headerOf(f.bytes()).hasTransparency);
    f.resources = transparencyNameResource("transparency"); // case matters
    EXPECT_FALSE(headerOf(f.bytes()).hasTransparency);
}

TEST(PsdReader, GrayscaleWithAlphaSpreadsGrayAndZeroAlphaBecomesWhite)
{
    PsdFile f;
    f.mode = 1;
    f.channels = 2;
    f.width = 2;
    f.layerCount = -3;
    // Where alpha is 0 the matte cannot be divided out. The stored gray of 90 is dropped and the
    // pixel becomes transparent white.
    f.imageData = raw(bytesOf({40, 90, /* alpha */ 255, 0}));
    const Decoded d = decode(f.bytes());
    ASSERT_EQ(d.image.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(d.image.pixelColor(0, 0), QColor(40, 40, 40, 255));
    EXPECT_EQ(d.image.pixelColor(1, 0), QColor(255, 255, 255, 0));
}

TEST(PsdReader, SixteenBitFormatsAreBigEndianSamples)
{
    PsdFile gray;
    gray.mode = 8; // duotone decodes as its gray composite
    gray.channels = 1;
    gray.depth = 16;
    gray.imageData = raw(bytesOf({0x12, 0x34, 0xAB, 0xCD}));
    const Decoded g = decode(gray.bytes());
    ASSERT_EQ(g.image.format(), QImage::Format_Grayscale16);
    const auto* samples = reinterpret_cast<const quint16*>(g.image.constScanLine(0));
    // The bytes 12 34 have to arrive as the native number 0x1234; a plain copy on a little-endian
    // machine would give 0x3412.
    EXPECT_EQ(samples[0], 0x1234);
    EXPECT_EQ(samples[1], 0xABCD);

    PsdFile rgb;
    rgb.width = 1;
    rgb.depth = 16;
    rgb.imageData = raw(bytesOf({0x01, 0x02, 0x03, 0x04, 0x05, 0x06}));
    const Decoded c = decode(rgb.bytes());
    ASSERT_EQ(c.image.format(), QImage::Format_RGBX64);
    const auto* p = reinterpret_cast<const quint16*>(c.image.constScanLine(0));
    EXPECT_EQ(p[0], 0x0102);
    EXPECT_EQ(p[1], 0x0304);
    EXPECT_EQ(p[2], 0x0506);
    // The file has no fourth channel. The unused sample of this format must be filled with full
    // opacity.
    EXPECT_EQ(p[3], 0xFFFF);
}

TEST(PsdReader, CmykIsInvertedAndTransparencyGoesToTheSeparateAlpha)
{
    PsdFile f;
    f.mode = 4;
    f.channels = 5;
    f.width = 3;
    f.layerCount = -1;
    // Pixel 0 no ink and opaque, pixel 1 full ink and opaque, pixel 2 half covered, pixel 3 absent.
    f.imageData = raw(bytesOf({255, 0, 200, /* M */ 255, 0, 200, /* Y */ 255, 0, 200, /* K */ 255, 0, 255,
        /* alpha */ 255, 255, 128}));
    const Decoded d = decode(f.bytes(), true);
    ASSERT_EQ(d.image.format(), QImage::Format_CMYK8888);
    ASSERT_EQ(d.alpha.format(), QImage::Format_Alpha8);
    EXPECT_TRUE(d.warning.isEmpty());
    const uchar* px = d.image.constScanLine(0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(px), 8), bytesOf({0, 0, 0, 0, 255, 255, 255, 255}));
    // Ink 55 at alpha 128: 255 − (128 − 55)·255/128 = 255 − 145 = 110; no-ink K stays 0.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(px + 8), 4), bytesOf({110, 110, 110, 0}));
    EXPECT_EQ(d.alpha.constScanLine(0)[2], 128);

    // Without an alpha target the transparency is dropped and said so, also for 16-bit files.
    f.depth = 16;
    QByteArray wide;
    // Skips the two bytes of the compression code and widens each sample to 16 bits, with the old
    // value as the high byte. Only that byte should matter in the result.
    for (char c : raw(bytesOf({255, 0, 200, 255, 0, 200, 255, 0, 200, 255, 0, 255, 255, 255, 128})).mid(2))
        wide.append(c).append('\x7f');
    f.imageData = raw(wide);
    const Decoded dropped = decode(f.bytes());
    ASSERT_EQ(dropped.image.format(), QImage::Format_CMYK8888);
    // This file is also reduced from 16 bits, but a single warning is given, and the lost
    // transparency takes precedence.
    EXPECT_EQ(dropped.warning, QStringLiteral("The transparency of the CMYK Photoshop file was ignored."));
    EXPECT_EQ(dropped.image.constScanLine(0)[4], 255); // high byte 0 inverted

    // With a positive count the fifth channel is no transparency. The alpha image stays null
    // though it was asked for, and the depth warning now appears.
    f.layerCount = 1;
    const Decoded reduced = decode(f.bytes(), true);
    EXPECT_TRUE(reduced.alpha.isNull());
    EXPECT_EQ(reduced.warning, QStringLiteral("16-bit CMYK was reduced to 8 bits per channel."));
}

TEST(PsdReader, UndecodableModesProbeButDoNotDecode)
{
    // The header still gives size and resolution for modes that cannot be decoded, so such a file
    // can be described to the user. Only decoding it fails, with a message that names the mode.
    for (const int mode : {2, 9}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        PsdFile f;
        f.mode = mode;
        f.channels = 3;
        f.resources = resolutionResource(150 << 16, 150 << 16, 2);
        f.imageData = raw(QByteArray(6, '\0'));
        const PsdHeader h = headerOf(f.bytes());
        EXPECT_TRUE(h.ok);
        EXPECT_FALSE(h.decodable);
        EXPECT_EQ(h.size, QSize(2, 1));
        EXPECT_EQ(h.dpiX, 150);
        EXPECT_EQ(decode(f.bytes()).error,
            QStringLiteral("This Photoshop file cannot be placed (color mode %1, 8 bits per channel). "
                           "Convert it to RGB, Grayscale or CMYK with 8 or 16 bits.")
                .arg(mode));
    }
}

TEST(PsdReader, HeaderAndSectionErrors)
{
    PsdFile good;
    good.imageData = raw(QByteArray(6, 'x'));
    const QByteArray bytes = good.bytes();
    EXPECT_TRUE(headerOf(bytes).ok);

    struct Case
    {
        const char* name;
        QByteArray file;
        const char* error;
    };
    PsdFile wide = good;
    // One more than the largest side the header accepts; HugeSizesFailBeforeAllocating uses
    // 300000, which passes this check.
    wide.width = 300001;
    PsdFile badVersion = good;
    badVersion.version = 3;
    PsdFile noChannels = good;
    noChannels.channels = 0;
    // Keeps the header and the colour mode length, 26 + 4 bytes, and adds a resource length that
    // far exceeds the file.
    QByteArray hugeResources = bytes.left(30);
    put32(hugeResources, 0xFFFFFFF0u);
    const Case cases[] = {
        {"short", bytes.left(25), "Not a Photoshop file"},
        {"signature", "8BPX" + bytes.mid(4), "Not a Photoshop file"},
        {"width", wide.bytes(), "Damaged Photoshop file (bad header)"},
        {"version", badVersion.bytes(), "Damaged Photoshop file (bad header)"},
        {"channels", noChannels.bytes(), "Damaged Photoshop file (bad header)"},
        {"resources beyond the end", hugeResources, "Damaged Photoshop file (truncated)"},
        {"no layer section", bytes.left(34), "Damaged Photoshop file (truncated)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PsdHeader h = headerOf(c.file);
        EXPECT_FALSE(h.ok) << c.name;
        EXPECT_EQ(h.error, QLatin1String(c.error)) << c.name;
        // A header that failed must give the same message from the decoder, and no image.
        EXPECT_EQ(decode(c.file).error, QLatin1String(c.error)) << c.name;
        EXPECT_TRUE(decode(c.file).image.isNull()) << c.name;
    }
}

TEST(PsdReader, ImageDataErrors)
{
    struct Case
    {
        const char* name;
        QByteArray imageData;
        const char* error;
    };
    const char* const badRow = "Damaged Photoshop file (bad compressed row)";
    const char* const truncated = "Damaged Photoshop file (truncated image data)";
    // Encoded as 02 'a' 'b' 'c': the first byte is the run length minus one.
    const QByteArray row3 = literal("abc"); // a full row of the 3 × 1 image
    const Case cases[] = {
        {"no composite", {},
            "The Photoshop file has no flattened image. Save it with \"Maximize Compatibility\" turned on."},
        {"zip", bytesOf({0, 2, 1, 2, 3}),
            "The flattened image of the Photoshop file uses an unsupported compression."},
        {"raw short by one byte", raw(QByteArray(8, 'x')), truncated},
        {"row table cut", packed({row3, row3, row3}).left(7), truncated},
        {"row one byte short", packed({row3, literal("ab"), row3}), badRow},
        {"last run too long", packed({row3, literal("abcd"), row3}), badRow},
        {"repeat too long", packed({row3, bytesOf({0xFD, 'x'}), row3}), badRow},
        {"row beyond the data", packed({row3, row3, row3}).chopped(1), badRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        PsdFile f;
        f.width = 3;
        f.imageData = c.imageData;
        const Decoded d = decode(f.bytes());
        EXPECT_TRUE(d.image.isNull()) << c.name;
        EXPECT_EQ(d.error, QLatin1String(c.error)) << c.name;
    }
}

TEST(PsdReader, PackBitsRowsIncludingPsbTables)
{
    // Runs of every kind: a repeat, the no-op −128, a literal, and bytes left over after the row.
    const QByteArray red = bytesOf({0xFE, 10, 0x80, 0, 20, 99, 99});
    const QByteArray green = literal("\x01\x02\x03\x04");
    const QByteArray blue = bytesOf({0xFD, 7});
    for (const bool psb : {false, true}) {
        SCOPED_TRACE(psb ? "PSB" : "PSD");
        PsdFile f;
        f.version = psb ? 2 : 1;
        f.width = 4;
        // A layer section that is not empty makes the reader step over the length fields that
        // differ between PSD and PSB.
        f.layerCount = 1;
        f.imageData = packed({red, green, blue}, psb);
        const Decoded d = decode(f.bytes());
        ASSERT_FALSE(d.image.isNull()) << d.error.toStdString();
        EXPECT_EQ(d.image.pixelColor(0, 0), QColor(10, 1, 7));
        EXPECT_EQ(d.image.pixelColor(3, 0), QColor(20, 4, 7));
    }
}

TEST(PsdReader, ResolutionIsAlwaysPixelsPerInch)
{
    PsdFile f;
    // The unrelated resource in front has to be skipped by its size to reach the resolution.
    f.resources = resource(1000, "junk") + resolutionResource(300 << 16, 300 << 16, 2);
    f.imageData = raw(QByteArray(6, '\0'));
    const Decoded d = decode(f.bytes());
    EXPECT_EQ(d.image.dotsPerMeterX(), qRound(300 / 0.0254));
    EXPECT_EQ(d.image.dotsPerMeterY(), qRound(300 / 0.0254));

    bool has = false;
    double x = 0;
    const QByteArray outOfRange = resolutionResource(0, 72 << 16, 1);
    const char* bytes = outOfRange.constData();
    // A resolution of 0 is not usable, but the resources themselves are well formed, so the walk
    // succeeds and only the flag stays false. Outputs that are not wanted may be null.
    EXPECT_TRUE(readPhotoshopResources(bytes, outOfRange.size(), &has, &x, nullptr, nullptr, nullptr));
    EXPECT_FALSE(has);
    // A signature with nothing after it is a broken resource, and this does make the walk fail.
    EXPECT_FALSE(readPhotoshopResources("8BIM", 4, &has, nullptr, nullptr, nullptr, nullptr));
}

TEST(PsdReader, HugeSizesFailBeforeAllocating)
{
    // 300,000 × 300,000 pixels from a file of a few bytes: refused, not attempted.
    PsdFile f;
    f.width = 300000;
    f.height = 300000;
    f.imageData = raw(QByteArray(16, '\0'));
    EXPECT_EQ(decode(f.bytes()).error,
        QStringLiteral("Not enough memory for the Photoshop image (300000 x 300000 pixels)"));

    // Within the budget but without the data: the data are checked before the image is made.
    f.width = 15000;
    f.height = 15000;
    EXPECT_EQ(decode(f.bytes()).error, QStringLiteral("Damaged Photoshop file (truncated image data)"));

    // 16-bit samples at the same size would take 1.8 GB, over the memory budget.
    f.depth = 16;
    EXPECT_EQ(decode(f.bytes()).error,
        QStringLiteral("Not enough memory for the Photoshop image (15000 x 15000 pixels)"));
    f.depth = 8;

    // A row table of one-byte rows cannot fill 15,000-byte rows.
    QList<QByteArray> tiny(15000 * 3, bytesOf({0x80}));
    f.imageData = packed(tiny);
    EXPECT_EQ(decode(f.bytes()).error, QStringLiteral("Damaged Photoshop file (bad compressed row)"));
}

// ImageMagick as the oracle: it writes the PSD and decodes its composite to raw samples.
class PsdOracle : public qv::test::ToolFolderTest
{
protected:
    // A skip or a failed assertion in SetUp keeps the test body from running, so a machine without
    // the tool reports a skip and not a failure.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("magick")).isEmpty())
            GTEST_SKIP() << "ImageMagick is not installed";
        ASSERT_TRUE(dir.isValid());
    }

    bool magick(const QString& args) { return run(QStringLiteral("magick"), args); }
};

TEST_F(PsdOracle, RgbGrayAndCmykMatchImageMagick)
{
    struct Case
    {
        const char* colorspace;
        const char* depth;
        const char* rawFormat;
        QImage::Format format;
    };
    const Case cases[] = {
        {"sRGB", "8", "rgb", QImage::Format_RGB888},
        {"sRGB", "16", "rgb", QImage::Format_RGBX64},
        {"Gray", "8", "gray", QImage::Format_Grayscale8},
        {"Gray", "16", "gray", QImage::Format_Grayscale16},
        {"CMYK", "8", "cmyk", QImage::Format_CMYK8888},
        {"CMYK", "16", "cmyk", QImage::Format_CMYK8888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.colorspace) + " " + c.depth);
        const QString cs = QLatin1String(c.colorspace);
        const QString depth = QLatin1String(c.depth);
        // The fixed seed makes the picture repeatable. A width of 37 gives RGB rows of 111 bytes,
        // which QImage pads to 112, so mistakes with the row stride show up. RLE selects PackBits
        // rows.
        ASSERT_TRUE(magick(u"-seed 7 -size 37x11 plasma:fractal -colorspace " % cs % u" -depth " % depth
            % u" -compress RLE t.psd"));
        const QString rawFormat = QLatin1String(c.rawFormat);
        // Index [0] picks the flattened composite, and MSB fixes the byte order that the
        // comparison below relies on.
        ASSERT_TRUE(magick(u"t.psd[0] -depth " % depth % u" -endian MSB " % rawFormat % u":t.raw"));
        const QByteArray file = read(QStringLiteral("t.psd"));
        const QByteArray expected = read(QStringLiteral("t.raw"));
        const Decoded d = decode(file);
        ASSERT_FALSE(d.image.isNull()) << d.error.toStdString();
        ASSERT_EQ(d.image.format(), c.format);
        ASSERT_EQ(d.image.size(), QSize(37, 11));
        const int samples = cs == QLatin1String("Gray") ? 1 : cs == QLatin1String("CMYK") ? 4 : 3;
        const bool wide = QLatin1String(c.depth) == QLatin1String("16");
        ASSERT_EQ(expected.size(), 37 * 11 * samples * (wide ? 2 : 1));
        int differences = 0;
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 37; ++x) {
                for (int s = 0; s < samples; ++s) {
                    // The raw file is interleaved and has no row padding, so one running index
                    // serves it, while the image is read through constScanLine.
                    const qsizetype i = (qsizetype(y) * 37 + x) * samples + s;
                    int want;
                    int got;
                    if (c.format == QImage::Format_CMYK8888) {
                        want = uchar(expected[wide ? 2 * i : i]); // 16-bit keeps the high byte
                        got = d.image.constScanLine(y)[4 * x + s];
                    } else if (wide) {
                        want = (uchar(expected[2 * i]) << 8) | uchar(expected[2 * i + 1]);
                        const auto* line = reinterpret_cast<const quint16*>(d.image.constScanLine(y));
                        // Grayscale16 has one sample a pixel. RGBX64 has four, of which the last
                        // is filler and is not compared.
                        got = line[samples == 1 ? x : 4 * x + s];
                    } else {
                        want = uchar(expected[i]);
                        got = d.image.constScanLine(y)[samples * x + s];
                    }
                    // Counted rather than checked one by one, so that a wrong decoder gives one
                    // failure for each format instead of hundreds.
                    differences += want != got;
                }
            }
        }
        EXPECT_EQ(differences, 0);
    }
}

} // namespace

/*
 * Builds image entries through ExportState and encodeImage, then compares their size, compression,
 * colour kind and bytes with values worked out by hand. Images are mostly one flat colour, so
 * resampling or conversion leaves a value that can be predicted at every pixel. Entries refer to
 * each other and to their profiles by index or key, so the tests use the number addImage returns
 * to look into the state's lists. Data stored without JPEG is inflated and read byte by byte. The
 * CMYK JPEG is instead wrapped in a small PDF and rendered with pdftoppm, because its inversion
 * only shows in what a reader draws.
 */
#include "io/pdf/objects/Document.h"
#include "io/pdf/state/ExportResolver.h"
#include "io/pdf/state/ExportState.h"

#include "../color/ColorTestSupport.h"
#include "PdfTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace qv::io;
using namespace qv::io::pdf;
using qv::color::ColorEngine;
using qv::color::Profile;

using qv::test::engineWithCmyk;

namespace {

// One engine fills both engine parameters, so a test's results depend on its options and not on a
// difference between two sets of profiles.
ExportState makeState(PdfExportOptions options = {})
{
    const ColorEngine engine = engineWithCmyk(qv::test::testCmykProfile());
    return ExportState(options, engine, engine);
}

// QImage allocates its pixels without clearing them; the fill gives every one of them a defined
// value.
QImage filled(int width, int height, QImage::Format format, const QColor& color)
{
    QImage image(width, height, format);
    image.fill(color);
    return image;
}

// Undoes zlib compression. Failure gives an empty array, which callers notice because they check
// the size or the exact bytes before relying on the content. JPEG data is no zlib stream, so this
// is of use only for entries whose dct is false.
QByteArray inflated(const QByteArray& data)
{
    QByteArray out(1 << 20, Qt::Uninitialized); // larger than any image of these tests
    // uncompress reads this as the room available and overwrites it with the length written, which
    // the resize below then uses. The largest result here is 300 x 200 x 4 = 240000 bytes, well
    // within the 1048576 reserved.
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()))
        != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

/// An RGB profile other than sRGB: wide primaries, gamma 1.8.
Profile wideRgbProfile()
{
    const cmsCIExyY white = { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries = { { 0.64, 0.33, 1 }, { 0.21, 0.71, 1 }, { 0.15, 0.06, 1 } };
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    // Red, green and blue share a single curve, so it is freed once, and only after the profile
    // has been built from it.
    cmsToneCurve* curves[3] = { gamma, gamma, gamma };
    cmsHPROFILE h = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    qv::color::detail::setProfileDescription(h, "Wide RGB");
    // The profile is serialised while its handle is still open; the Profile returned is made from
    // these bytes and does not need the handle.
    const QByteArray bytes = qv::color::detail::profileBytes(h);
    cmsCloseProfile(h);
    return Profile::fromData(bytes);
}

/// A one-page PDF showing an image XObject of the entry over the whole page, DeviceCMYK.
QByteArray pdfShowingCmykJpeg(const ImageEntry& entry)
{
    Document doc;
    Value image = Value::dictionary();
    image.set("Type", Value::name("XObject"));
    image.set("Subtype", Value::name("Image"));
    image.set("Width", Value::integer(entry.width));
    image.set("Height", Value::integer(entry.height));
    image.set("ColorSpace", Value::name("DeviceCMYK"));
    image.set("BitsPerComponent", Value::integer(8));
    image.set("Filter", Value::name("DCTDecode"));
    // Writes [1 0 1 0 1 0 1 0], one reversed pair for each of the four inks: a stored 0 is read as
    // full ink and a stored 255 as none.
    if (entry.invertDecode) {
        std::vector<Value> decode;
        for (int i = 0; i < 4; ++i) {
            decode.push_back(Value::integer(1));
            decode.push_back(Value::integer(0));
        }
        image.set("Decode", Value::array(std::move(decode)));
    }
    const int imageNumber = doc.add(image, entry.data, true);
    // An image XObject is drawn into the unit square. The matrix scales that square to 64 x 64,
    // exactly the MediaBox below, whatever the pixel size of the entry.
    const int contents = doc.add(Value::dictionary(), "q 64 0 0 64 0 0 cm /Im0 Do Q", true);
    Value xobjects = Value::dictionary();
    xobjects.set("Im0", Value::reference(imageNumber));
    Value resources = Value::dictionary();
    resources.set("XObject", xobjects);
    Value page = Value::dictionary();
    page.set("Type", Value::name("Page"));
    page.set("MediaBox",
        Value::array({ Value::integer(0), Value::integer(0), Value::integer(64), Value::integer(64) }));
    page.set("Resources", resources);
    page.set("Contents", Value::reference(contents));
    const int pageNumber = doc.add(page);
    Value pages = Value::dictionary();
    pages.set("Type", Value::name("Pages"));
    pages.set("Kids", Value::array({ Value::reference(pageNumber) }));
    pages.set("Count", Value::integer(1));
    const int pagesNumber = doc.add(pages);
    // Page and page tree refer to each other. The tree's number is known only once it has been
    // added, so the page gets its Parent afterwards.
    doc.object(pageNumber)->value.set("Parent", Value::reference(pagesNumber));
    Value catalog = Value::dictionary();
    catalog.set("Type", Value::name("Catalog"));
    catalog.set("Pages", Value::reference(pagesNumber));
    doc.trailer = Value::dictionary();
    doc.trailer.set("Root", Value::reference(doc.add(catalog)));
    return doc.write("1.4", 0, QByteArray(16, 'a'), QByteArray(16, 'b'));
}

} // namespace

TEST(ExportImagesTest, ImagesAreDownsampledOnlyWellAboveTheThreshold)
{
    ExportState state = makeState();
    const QImage big = filled(3000, 2000, QImage::Format_RGB32, QColor(40, 90, 160));
    // 600 is halved to 300 pixels per inch, so 3000 x 2000 becomes 1500 x 1000.
    const int reduced = state.addImage(big, 600, {});
    ASSERT_GE(reduced, 0);
    EXPECT_EQ(state.images[size_t(reduced)].width, 1500);
    EXPECT_EQ(state.images[size_t(reduced)].height, 1000);
    EXPECT_TRUE(state.images[size_t(reduced)].dct);
    EXPECT_EQ(state.images[size_t(reduced)].colorKind, ImageEntry::TaggedRgb);

    // The limit works out at 450.225, so an image at exactly 450 keeps all its pixels and needs an
    // entry separate from the reduced one.
    const int kept = state.addImage(big, 450, {}); // 450 is not above 450 x 1.0005
    EXPECT_NE(kept, reduced);
    EXPECT_EQ(state.images[size_t(kept)].width, 3000);
    EXPECT_EQ(state.addImage(big, 600, {}), reduced);
    // The reduced image and the kept one took two consecutive numbers, and repeating the first
    // call added nothing. The next new entry is therefore reduced + 2, even though the pixels are
    // the same: the content key is part of an image's identity.
    EXPECT_EQ(state.addImage(big, 600, "part"), reduced + 2); // another content key
    EXPECT_EQ(state.addImage(QImage(), 600, {}), -1);

    PdfExportOptions noDownsampling;
    noDownsampling.colorImages.downsample = false;
    ExportState off = makeState(noDownsampling);
    EXPECT_EQ(off.images[size_t(off.addImage(big, 600, {}))].width, 3000);
}

// The limit is inclusive: 64 x 64 is exactly 4096 pixels and becomes JPEG, while 60 x 60 = 3600 is
// stored as compressed rows.
TEST(ExportImagesTest, JpegOnlyForImagesOfAtLeast4096Pixels)
{
    PdfImageSettings settings;
    settings.compression = ImageCompression::JpegHigh;
    const QImage rgb64 = filled(64, 64, QImage::Format_RGB888, QColor(200, 30, 60));
    const ImageEntry jpeg = encodeImage(rgb64, settings, ImageEntry::Rgb);
    EXPECT_TRUE(jpeg.dct);
    EXPECT_FALSE(jpeg.invertDecode);
    // Quality 80, and no ICC profile inside.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    ASSERT_TRUE(writer.write(rgb64));
    // Comparing whole files pins the quality as well: another setting, or an embedded profile,
    // would change the bytes.
    EXPECT_EQ(jpeg.data, buffer.data());
    EXPECT_FALSE(jpeg.data.contains("ICC_PROFILE"));

    const QImage rgb60 = filled(60, 60, QImage::Format_RGB888, QColor(200, 30, 60));
    const ImageEntry rows = encodeImage(rgb60, settings, ImageEntry::Rgb);
    EXPECT_FALSE(rows.dct);
    // Three bytes per pixel in the order red, green, blue, with no padding between rows: 10800
    // bytes in all.
    const QByteArray raw = inflated(rows.data);
    ASSERT_EQ(raw.size(), 60 * 60 * 3);
    EXPECT_EQ(uchar(raw[0]), 200);
    EXPECT_EQ(uchar(raw[2]), 60);

    settings.compression = ImageCompression::Zip;
    EXPECT_FALSE(encodeImage(rgb64, settings, ImageEntry::Rgb).dct);
}

TEST(ExportImagesTest, CmykJpegsAreStoredInvertedAsAdobeApplicationsStoreThem)
{
    // Pure cyan: read back without the inverting Decode array it would print black.
    QImage cyan(64, 64, QImage::Format_CMYK8888);
    // Four bytes per pixel in the order C, M, Y, K, where 255 is full ink.
    for (int y = 0; y < cyan.height(); ++y) {
        uchar* line = cyan.scanLine(y);
        for (int x = 0; x < cyan.width(); ++x) {
            line[4 * x] = 255;
            line[4 * x + 1] = line[4 * x + 2] = line[4 * x + 3] = 0;
        }
    }
    PdfImageSettings settings;
    const ImageEntry entry = encodeImage(cyan, settings, ImageEntry::Cmyk);
    ASSERT_TRUE(entry.dct);
    EXPECT_TRUE(entry.invertDecode);
    EXPECT_TRUE(entry.data.contains("Adobe")); // the APP14 marker that announces the inversion

    qv::test::PdfToolFolder tools;
    const QByteArray pdf = pdfShowingCmykJpeg(entry);
    QByteArray report;
    EXPECT_TRUE(tools.qpdfAccepts(pdf, &report)) << report.constData();
    ASSERT_TRUE(tools.write(QStringLiteral("cyan.pdf"), pdf));
    QDir().mkpath(qv::test::outputFolder());
    // QFile::copy does not overwrite, so a file left by an earlier run has to go first.
    QFile::remove(qv::test::outputFolder() + QStringLiteral("/cmyk-jpeg-cyan.pdf"));
    QFile::copy(tools.path(QStringLiteral("cyan.pdf")),
        qv::test::outputFolder() + QStringLiteral("/cmyk-jpeg-cyan.pdf"));
    // At 72 dots per inch one point is one pixel, so the 64-point page gives a 64 x 64 image and
    // (32, 32) lies in its middle.
    ASSERT_EQ(tools.run(QStringLiteral("pdftoppm"),
                  { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), QStringLiteral("cyan.pdf"), QStringLiteral("cyan") }),
        0);
    const QImage rendered(tools.path(QStringLiteral("cyan.png")));
    ASSERT_FALSE(rendered.isNull());
    const QColor middle = rendered.pixelColor(32, 32);
    // The bounds are wide because the renderer's own CMYK conversion decides the exact shade.
    // Black would fail on green and blue, and white on red.
    EXPECT_LT(middle.red(), 80) << middle.name().toStdString();
    EXPECT_GT(middle.green(), 140) << middle.name().toStdString();
    EXPECT_GT(middle.blue(), 180) << middle.name().toStdString();
}

// An alpha of 254 still counts as opaque; a single pixel at 253 is enough to call for a mask.
TEST(ExportImagesTest, AlphaBecomesASoftMaskOnlyWhenSomethingShowsThrough)
{
    ExportState state = makeState();
    QImage nearlyOpaque = filled(20, 10, QImage::Format_ARGB32, QColor(10, 20, 30, 255));
    nearlyOpaque.setPixelColor(3, 3, QColor(10, 20, 30, 254));
    const int opaque = state.addImage(nearlyOpaque, 72, {});
    EXPECT_EQ(state.images[size_t(opaque)].smaskId, -1);

    QImage seeThrough = nearlyOpaque;
    seeThrough.setPixelColor(4, 4, QColor(10, 20, 30, 253));
    const int masked = state.addImage(seeThrough, 72, {});
    const int smask = state.images[size_t(masked)].smaskId;
    ASSERT_GE(smask, 0);
    EXPECT_LT(smask, masked); // the mask is appended first
    EXPECT_EQ(state.images[size_t(smask)].colorKind, ImageEntry::Gray);
    const QByteArray alpha = inflated(state.images[size_t(smask)].data);
    ASSERT_EQ(alpha.size(), 200);
    // Row 4, column 4 of an image 20 wide is byte 84 of the mask. In the three-byte colour data
    // below, the same pixel starts at 252.
    EXPECT_EQ(uchar(alpha[4 * 20 + 4]), 253);
    // The colour values stay as they are; alpha is dropped from the image itself.
    const QByteArray rgb = inflated(state.images[size_t(masked)].data);
    ASSERT_EQ(rgb.size(), 600);
    EXPECT_EQ(uchar(rgb[3 * (4 * 20 + 4)]), 10);
}

// Pixels are shared but placements are not: each draw gets its own placement, with its own blend
// value, even when the image number is the same.
TEST(ExportImagesTest, OneImageDrawnTwiceIsOneEntryWithTwoPlacements)
{
    ExportState state = makeState();
    const QImage image = filled(80, 80, QImage::Format_RGB32, Qt::green);
    const int first = state.addImage(image, 300, {});
    const int second = state.addImage(image, 300, {});
    EXPECT_EQ(first, second);
    EXPECT_EQ(state.images.size(), 1u);
    EXPECT_EQ(state.addPlacement(first, 0), 0);
    EXPECT_EQ(state.addPlacement(second, 2), 1);
    EXPECT_EQ(state.placements[1].blend, 2);
}

TEST(ExportImagesTest, ImagesTakeTheColourSpaceOfTheSettings)
{
    const Profile wide = wideRgbProfile();
    ASSERT_FALSE(wide.isNull());
    const QImage rgb = filled(70, 70, QImage::Format_RGB32, QColor(255, 0, 0));

    // Tagged with the resolver's conversion, an image keeps its own profile; else the document's.
    ExportState tagging = makeState();
    const QImage own = ExportResolver(tagging).imageConversion().convert(rgb, wide);
    // The reference points into the state's list of images, so its checks are done before the next
    // addImage adds to that list.
    const ImageEntry& ownEntry = tagging.images[size_t(tagging.addImage(own, 300, {}))];
    EXPECT_EQ(ownEntry.colorKind, ImageEntry::TaggedRgb);
    EXPECT_EQ(ownEntry.profileKey, wide.id());
    EXPECT_EQ(tagging.iccProfiles.at(wide.id()), wide.data());
    const ImageEntry& plainEntry = tagging.images[size_t(tagging.addImage(rgb, 300, {}))];
    EXPECT_EQ(plainEntry.profileKey, tagging.documentEngine.settings().rgb.id());
    EXPECT_TRUE(tagging.iccProfiles.count(plainEntry.profileKey));

    PdfExportOptions untagged;
    untagged.profiles = ProfileInclusion::None;
    ExportState bare = makeState(untagged);
    EXPECT_EQ(bare.images[size_t(bare.addImage(rgb, 300, {}))].colorKind, ImageEntry::Rgb);

    PdfExportOptions converting;
    converting.conversion = ColorConversion::ToDestination;
    ExportState cmyk = makeState(converting);
    const ImageEntry& converted = cmyk.images[size_t(cmyk.addImage(rgb, 300, {}))];
    EXPECT_EQ(converted.colorKind, ImageEntry::Cmyk);
    // With 70 x 70 = 4900 pixels the converted image is large enough for JPEG, and a CMYK JPEG is
    // stored inverted.
    EXPECT_TRUE(converted.invertDecode);
    // Gray stays gray, even when converting.
    const QImage gray = filled(70, 70, QImage::Format_Grayscale8, QColor(128, 128, 128));
    EXPECT_EQ(cmyk.images[size_t(cmyk.addImage(gray, 300, {}))].colorKind, ImageEntry::Gray);
}

TEST(ExportImagesTest, CmykAndMonochromeImagesKeepTheirPixelsWhenReduced)
{
    PdfExportOptions options;
    // Lossless compression, so that the ink values can be compared exactly; JPEG could shift them.
    options.colorImages.compression = ImageCompression::Zip;
    ExportState state = makeState(options);
    QImage cmyk(600, 400, QImage::Format_CMYK8888);
    for (int y = 0; y < cmyk.height(); ++y) {
        uchar* line = cmyk.scanLine(y);
        for (int x = 0; x < cmyk.width(); ++x) {
            line[4 * x] = 10;
            line[4 * x + 1] = 20;
            line[4 * x + 2] = 30;
            line[4 * x + 3] = 40;
        }
    }
    const ImageEntry& reduced = state.images[size_t(state.addImage(cmyk, 600, {}))];
    EXPECT_EQ(reduced.width, 300);
    EXPECT_EQ(reduced.colorKind, ImageEntry::Cmyk);
    const QByteArray pixels = inflated(reduced.data);
    ASSERT_EQ(pixels.size(), 300 * 200 * 4);
    EXPECT_EQ(pixels.left(4), QByteArray("\x0a\x14\x1e\x28"));
    EXPECT_EQ(pixels.right(4), QByteArray("\x0a\x14\x1e\x28"));

    // Monochrome: 1 bits are white, from gray 128 up; never JPEG.
    QImage mono(3000, 16, QImage::Format_Mono);
    // All pixels start as 1, then the left 1500 columns are set to 0, which puts the edge at
    // column 750 once the width is halved.
    mono.fill(1);
    for (int y = 0; y < mono.height(); ++y) {
        for (int x = 0; x < 1500; ++x)
            mono.setPixel(x, y, 0);
    }
    const QImage::Format before = mono.format();
    const ImageEntry& bits = state.images[size_t(state.addImage(mono, 2400, {}))];
    EXPECT_EQ(before, QImage::Format_Mono);
    EXPECT_EQ(bits.width, 1500);
    EXPECT_EQ(bits.bitsPerComponent, 1);
    EXPECT_FALSE(bits.dct);
    const QByteArray rows = inflated(bits.data);
    // A row of 1500 bits takes 188 bytes, and 16 rows become 8. The last byte holds only 4 pixels,
    // since 187 x 8 = 1496; four white bits and four of padding make 0xF0.
    ASSERT_EQ(rows.size(), ((1500 + 7) / 8) * 8);
    EXPECT_EQ(uchar(rows[0]), 0x00); // black on the left
    EXPECT_EQ(uchar(rows[(1500 + 7) / 8 - 1]), 0xF0); // white on the right, the row padded with 0
}

// The colour goes into a single pixel and the shape into the soft mask, whose first byte must be
// the mask's alpha of 100.
TEST(ExportImagesTest, MasksBecomeOnePixelOfTheirColour)
{
    ExportState state = makeState();
    QImage mask(5, 5, QImage::Format_ARGB32);
    mask.fill(QColor(0, 0, 0, 100));
    const auto color = [](qv::core::ColorSpace space, std::array<double, 4> c, const QString& spot = {}) {
        qv::core::ColorValue v;
        v.space = space;
        v.c = c;
        v.spot = spot;
        // Half tint makes the direction of tinting visible. Gray and RGB move towards white, so a
        // 0 becomes 0.5 and is stored as 0x80 while a 1 stays 0xff. CMYK inks are halved, and a
        // spot stores the tint itself.
        v.tint = 0.5;
        return v;
    };
    struct Case
    {
        qv::core::ColorValue color;
        quint8 kind;
        QByteArray pixel;
    };
    const Case cases[] = {
        { color(qv::core::ColorSpace::gray, { 0, 0, 0, 0 }), ImageEntry::Gray, QByteArray("\x80", 1) },
        { color(qv::core::ColorSpace::rgb, { 1, 0, 0, 0 }), ImageEntry::TaggedRgb,
            QByteArray("\xff\x80\x80", 3) },
        { color(qv::core::ColorSpace::cmyk, { 1, 0, 0, 1 }), ImageEntry::Cmyk,
            QByteArray("\x80\x00\x00\x80", 4) },
        { color(qv::core::ColorSpace::cmyk, { 0, 1, 0, 0 }, QStringLiteral("Rubine")), ImageEntry::Spot,
            QByteArray("\x80", 1) },
    };
    for (const Case& c : cases) {
        const int id = state.addMaskImage(mask, state.colorIndexOf(c.color, false));
        ASSERT_GE(id, 0);
        const ImageEntry& entry = state.images[size_t(id)];
        EXPECT_EQ(entry.colorKind, c.kind);
        EXPECT_EQ(inflated(entry.data), c.pixel);
        EXPECT_EQ(entry.width, 1);
        ASSERT_GE(entry.smaskId, 0);
        EXPECT_EQ(uchar(inflated(state.images[size_t(entry.smaskId)].data)[0]), 100);
    }
    // The spot colour was the last case, so its pixel is expected at the end of the list, pointing
    // to the first spot.
    EXPECT_EQ(state.images.back().spotIndex, 0);

    // Lab has no image kind of its own here: its pixel takes the CMYK values already worked out
    // for the colour, which are scaled to bytes for the comparison.
    const int lab = state.colorIndexOf(color(qv::core::ColorSpace::lab, { 60, 40, 20, 0 }), false);
    const ImageEntry& labEntry = state.images[size_t(state.addMaskImage(mask, lab))];
    EXPECT_EQ(labEntry.colorKind, ImageEntry::Cmyk);
    const QByteArray labPixel = inflated(labEntry.data);
    ASSERT_EQ(labPixel.size(), 4);
    EXPECT_EQ(uchar(labPixel[1]), uchar(std::lround(state.colors[size_t(lab)].processCmyk[1] * 255)));

    // Valid colour numbers run from 0 to size - 1. Both neighbours of that range, and a null mask,
    // give -1.
    EXPECT_EQ(state.addMaskImage(mask, -1), -1);
    EXPECT_EQ(state.addMaskImage(mask, int(state.colors.size())), -1);
    EXPECT_EQ(state.addMaskImage(QImage(), 0), -1);
}

TEST(ExportImagesTest, OutputImagesAreCmykWithTheirAlphaApart)
{
    PdfExportOptions options;
    options.conversion = ColorConversion::ToDestinationPreserveNumbers;
    ExportState state = makeState(options);
    QImage alpha;
    QImage rgba = filled(6, 6, QImage::Format_ARGB32, QColor(255, 0, 0, 255));
    // A fully opaque image leaves alpha null, although its format has an alpha channel. One
    // transparent pixel is enough to get it filled below.
    const QImage opaque = state.toOutputImage(rgba, &alpha);
    EXPECT_EQ(opaque.format(), QImage::Format_CMYK8888);
    EXPECT_TRUE(alpha.isNull());
    rgba.setPixelColor(0, 0, QColor(255, 0, 0, 0));
    state.toOutputImage(rgba, &alpha);
    ASSERT_FALSE(alpha.isNull());
    EXPECT_EQ(alpha.pixelColor(0, 0).alpha(), 0);

    QImage cmyk(2, 2, QImage::Format_CMYK8888);
    // Without the fill the pixels would be undefined. An image already in CMYK must come back
    // unchanged, and with no alpha wanted the pointer may be null.
    cmyk.fill(0);
    EXPECT_EQ(state.toOutputImage(cmyk, nullptr), cmyk);
    EXPECT_TRUE(state.toOutputImage(QImage(), &alpha).isNull());

    // Two pixels of four inks are 8 bytes. They must come back in the same order and not inverted.
    const int flattened = state.addCmykImage(2, 1, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    EXPECT_EQ(flattened, int(state.images.size()) - 1);
    EXPECT_EQ(inflated(state.images.back().data), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    EXPECT_EQ(state.images.back().colorKind, ImageEntry::Cmyk);
}

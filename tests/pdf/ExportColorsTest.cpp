/*
 * Checks how document colours become the entries of a PDF export and how the resolver hands them
 * to the painter. ExportState turns a colour value into an output colour, following the conversion
 * and standard, and gives equal entries one index. ExportResolver packs that index into a marker
 * QColor, which decodeMarker() reads back. Images get the id of their profile attached, and masks
 * and groups are taken over when the painter draws on the PDF paint device. Many tests therefore
 * call the resolver or the state first and then inspect the state's lists.
 */
#include "io/pdf/paint/Markers.h"
#include "io/pdf/paint/PaintDevice.h"
#include "io/pdf/state/ExportResolver.h"
#include "io/pdf/state/ExportState.h"

#include "../color/ColorTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace qv::io;
using namespace qv::io::pdf;
using qv::color::ColorEngine;
using qv::color::Profile;
using qv::core::ColorSpace;
using qv::core::ColorValue;

using qv::test::engineWithCmyk;

namespace {

// Built once and kept for the whole run, so the returned reference stays valid. The different name
// is enough to make it a different profile from the test's own.
const Profile& otherCmykProfile()
{
    static const Profile profile = Profile::fromData(qv::test::testCmykProfileBytes("Other CMYK"));
    return profile;
}

/// A state over the test CMYK profile, converting to `output` (the same profile by default).
ExportState makeState(ColorConversion conversion, PdfStandard standard = PdfStandard::None,
    const Profile& output = qv::test::testCmykProfile())
{
    PdfExportOptions options;
    options.conversion = conversion;
    options.standard = standard;
    // The first engine stands for the document and the second for the output. With the default
    // argument both have the same CMYK profile.
    return ExportState(options, engineWithCmyk(qv::test::testCmykProfile()), engineWithCmyk(output));
}

ColorValue value(ColorSpace space, std::array<double, 4> c, double tint = 1, const QString& spot = {})
{
    ColorValue v;
    v.space = space;
    v.c = c;
    v.tint = tint;
    v.spot = spot;
    return v;
}

using Values = std::array<double, 4>;

// With a tolerance of 0 the numbers must be exactly equal, which is how the tests state that no
// conversion took place.
void expectNear(const Values& actual, const Values& expected, double tolerance = 1e-9)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << i;
}

// True for multiples of 1/255: 0.2 × 255 = 51 passes, while 0.1 × 255 = 25.5 does not.
bool onByteGrid(double v)
{
    return std::abs(v * 255 - std::round(v * 255)) < 1e-9;
}

} // namespace

TEST(ExportColorsTest, ProcessColoursFollowTheConversionAndStandard)
{
    const ColorValue rgb = value(ColorSpace::rgb, { 0.2, 0.4, 0.6, 0 });
    // All three components are out of range, so the result must be clamped to 100, 127 and -128.
    const ColorValue lab = value(ColorSpace::lab, { 150, 200, -300, 0 });
    const ColorValue gray = value(ColorSpace::gray, { 0.25, 0, 0, 0 });

    ExportState plain = makeState(ColorConversion::None);
    const OutputColor plainRgb = plain.outputColor(rgb);
    EXPECT_EQ(plainRgb.kind, OutputColor::Rgb);
    expectNear(plainRgb.values, { 0.2, 0.4, 0.6, 0 });
    // Kept as the reference for the converting states below, which must arrive at the same CMYK
    // numbers.
    const Values rgbCmyk = plainRgb.processCmyk;
    EXPECT_GT(rgbCmyk[0], 0.3); // a blue: mostly cyan
    const OutputColor plainLab = plain.outputColor(lab);
    EXPECT_EQ(plainLab.kind, OutputColor::Lab);
    expectNear(plainLab.values, { 100, 127, -128, 0 });
    const OutputColor plainGray = plain.outputColor(gray);
    EXPECT_EQ(plainGray.kind, OutputColor::Gray);
    expectNear(plainGray.values, { 0.25, 0, 0, 0 });
    // Gray counts light and black counts ink, so 0.25 gray is 1 - 0.25 = 0.75 black.
    expectNear(plainGray.processCmyk, { 0, 0, 0, 0.75 });
    // Tints lighten process colours before anything else.
    expectNear(plain.outputColor(value(ColorSpace::rgb, { 0, 0, 0, 0 }, 0.5)).values, { 0.5, 0.5, 0.5, 0 });

    // Converting, and PDF/X-1a without a conversion: everything becomes CMYK; gray as black alone.
    for (ExportState state :
        { makeState(ColorConversion::ToDestination), makeState(ColorConversion::ToDestinationPreserveNumbers),
            makeState(ColorConversion::None, PdfStandard::PdfX1a2001) }) {
        const OutputColor r = state.outputColor(rgb);
        EXPECT_EQ(r.kind, OutputColor::Cmyk);
        expectNear(r.values, rgbCmyk);
        EXPECT_EQ(state.outputColor(lab).kind, OutputColor::Cmyk);
        const OutputColor g = state.outputColor(gray);
        EXPECT_EQ(g.kind, OutputColor::Cmyk);
        // Gray must not be run through the profile, which could spread it over all four inks.
        expectNear(g.values, { 0, 0, 0, 0.75 });
    }

    ExportState nothing = makeState(ColorConversion::None);
    // A default colour value stands for no colour and comes out as CMYK without ink.
    const OutputColor none = nothing.outputColor(ColorValue());
    EXPECT_EQ(none.kind, OutputColor::Cmyk);
    expectNear(none.values, { 0, 0, 0, 0 });
}

TEST(ExportColorsTest, CmykNumbersChangeOnlyBetweenDifferentProfiles)
{
    const Values numbers { 0.1, 0.2, 0.3, 0.4 };
    const ColorValue cmyk = value(ColorSpace::cmyk, numbers);
    // Preserving keeps CMYK numbers even though the two profiles differ here.
    ExportState preserving
        = makeState(ColorConversion::ToDestinationPreserveNumbers, PdfStandard::None, otherCmykProfile());
    const OutputColor kept = preserving.outputColor(cmyk);
    expectNear(kept.values, numbers, 0);
    expectNear(kept.processCmyk, numbers, 0);
    // With the same profile on both sides, a plain conversion has nothing to change either.
    expectNear(makeState(ColorConversion::ToDestination).outputColor(cmyk).values, numbers, 0);

    ExportState converting = makeState(ColorConversion::ToDestination, PdfStandard::None, otherCmykProfile());
    EXPECT_TRUE(converting.cmykProfilesDiffer);
    const OutputColor converted = converting.outputColor(cmyk);
    // The converted values are multiples of 1/255, since the conversion works with 8 bits per ink.
    // 0.1 is not on that grid, so it cannot have been passed through.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(onByteGrid(converted.values[i])) << converted.values[i];
    // The test profiles separate with full black generation: the numbers do change.
    EXPECT_NE(converted.values, numbers);
    expectNear(converted.processCmyk, converted.values, 0);
}

TEST(ExportColorsTest, SpotsKeepTheirFirstAlternateAndRegistrationPrintsEverywhere)
{
    ExportState state = makeState(ColorConversion::None);
    // The tint 1.5 is out of range and is clamped to 1.
    const OutputColor first
        = state.outputColor(value(ColorSpace::cmyk, { 0, 0.5, 1, 0 }, 1.5, QStringLiteral("Gold")));
    // The name is already known, so neither a second spot nor the new alternate is stored.
    state.outputColor(value(ColorSpace::cmyk, { 1, 0, 0, 0 }, 0.5, QStringLiteral("Gold")));
    const OutputColor rgbSpot
        = state.outputColor(value(ColorSpace::rgb, { 1, 0, 0, 0 }, 0.5, QStringLiteral("Red")));
    ASSERT_EQ(state.spots.size(), 2u);
    EXPECT_EQ(state.spots[0].name, QStringLiteral("Gold"));
    expectNear(state.spots[0].alternate, { 0, 0.5, 1, 0 });
    EXPECT_FALSE(state.spots[0].rgbAlternate);
    EXPECT_EQ(first.kind, OutputColor::Spot);
    // A spot's values hold the tint in the first place; its ink numbers are in the alternate of
    // the spot entry.
    expectNear(first.values, { 1, 0, 0, 0 }); // the tint, clamped
    EXPECT_EQ(rgbSpot.spotIndex, 1);
    EXPECT_TRUE(state.spots[1].rgbAlternate);
    expectNear(state.spots[1].alternate, { 1, 0, 0, 0 });
    // The alternate is stored at full strength, but the process CMYK has the tint applied: it
    // equals the conversion of the red at tint 0.5.
    expectNear(rgbSpot.processCmyk, state.outputEngine.toCmyk(value(ColorSpace::rgb, { 1, 0, 0, 0 }, 0.5)));

    // Under a standard an RGB alternate becomes CMYK; spots can be made process colours.
    ExportState x4 = makeState(ColorConversion::None, PdfStandard::PdfX4);
    x4.outputColor(value(ColorSpace::rgb, { 1, 0, 0, 0 }, 1, QStringLiteral("Red")));
    EXPECT_FALSE(x4.spots[0].rgbAlternate);
    PdfExportOptions toProcess;
    toProcess.spotsToProcess = true;
    ExportState process(toProcess, ColorEngine(), ColorEngine());
    // As a process colour the spot loses its name and takes the tint like any other: black at 0.5
    // becomes mid gray. No spot entry may be left behind.
    const OutputColor tinted
        = process.outputColor(value(ColorSpace::rgb, { 0, 0, 0, 0 }, 0.5, QStringLiteral("Red")));
    EXPECT_EQ(tinted.kind, OutputColor::Rgb);
    expectNear(tinted.values, { 0.5, 0.5, 0.5, 0 });
    EXPECT_TRUE(process.spots.empty());

    // Registration has no numbers of its own; its tint goes on all four process inks alike.
    ColorValue registration;
    registration.space = ColorSpace::registration;
    registration.tint = 0.5;
    const OutputColor all = state.outputColor(registration);
    EXPECT_EQ(all.kind, OutputColor::Registration);
    expectNear(all.values, { 0.5, 0, 0, 0 });
    expectNear(all.processCmyk, { 0.5, 0.5, 0.5, 0.5 });
}

TEST(ExportColorsTest, EqualEntriesShareOneIndex)
{
    ExportState state = makeState(ColorConversion::None);
    const ColorValue cmyk = value(ColorSpace::cmyk, { 0.1, 0.2, 0.3, 0.4 });
    const int a = state.colorIndexOf(cmyk, false);
    EXPECT_EQ(state.colorIndexOf(cmyk, false), a);
    // Overprint is part of an entry's identity, so the same numbers with and without it need two
    // indexes.
    const int overprinting = state.colorIndexOf(cmyk, true);
    EXPECT_NE(overprinting, a);
    // No colour has no entry, and -1 says so.
    EXPECT_EQ(state.colorIndexOf(ColorValue(), false), -1);
    // The exact text of the key is pinned, so a change in the number format or in the order of its
    // parts shows up here.
    EXPECT_EQ(colorKey(state.colors[size_t(a)]), QByteArray("c0a-1 0.1 0.2 0.3 0.4 0.1 0.2 0.3 0.4"));

    // The blend goes into an entry of its own, as index `a` may already be in use without one.
    // Asking again, or asking for the blend an entry already has, returns the existing index.
    const int multiply = state.withBlend(a, 1);
    EXPECT_NE(multiply, a);
    EXPECT_EQ(state.colors[size_t(multiply)].blend, 1);
    EXPECT_EQ(state.withBlend(a, 1), multiply);
    EXPECT_EQ(state.withBlend(multiply, 1), multiply);
    // An index that has no entry, too high or negative, is returned as it came.
    EXPECT_EQ(state.withBlend(99, 1), 99);
    EXPECT_EQ(state.withBlend(-1, 1), -1);

    // Device colours: CMYK as it is, anything else as RGB.
    const int device = state.colorIndexOfQColor(QColor::fromCmykF(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(state.colors[size_t(device)].kind, OutputColor::Cmyk);
    // QColor stores components in 16 bits, so the values come back slightly rounded and need the
    // wider tolerance.
    expectNear(state.colors[size_t(device)].values, { 0.1, 0.2, 0.3, 0.4 }, 1e-4);
    const int rgb = state.colorIndexOfQColor(QColor(255, 0, 0));
    EXPECT_EQ(state.colors[size_t(rgb)].kind, OutputColor::Rgb);
    // An invalid QColor counts as no colour.
    EXPECT_EQ(state.colorIndexOfQColor(QColor()), -1);

    // What the paint device sees of an entry.
    const int spot
        = state.colorIndexOf(value(ColorSpace::cmyk, { 0, 0, 1, 0 }, 0.5, QStringLiteral("Yellow")), true);
    const ExportColor entry = state.colorEntry(spot);
    EXPECT_EQ(entry.spotName, QStringLiteral("Yellow"));
    EXPECT_TRUE(entry.overprint);
    expectNear(entry.cmyk, state.colors[size_t(spot)].processCmyk, 0);
}

TEST(ExportColorsTest, ResolverPaintsMarkerColours)
{
    ExportState state = makeState(ColorConversion::None);
    const ExportResolver resolver(state);
    qv::render::ColorUse use;
    use.kind = qv::render::ColorUse::fill;
    use.overprint = true;
    const ColorValue red = value(ColorSpace::rgb, { 1, 0, 0, 0 });
    int index = -1;
    EXPECT_EQ(decodeMarker(resolver.color(red, use), &index), colorMarker);
    // Asking the state for the same colour with overprint finds the entry the resolver made, which
    // shows that the resolver passed on the overprint flag of `use`.
    EXPECT_EQ(index, state.colorIndexOf(red, true));
    EXPECT_EQ(resolver.color(red, use).alphaF(), 1.0f);

    // No colour gives a valid but fully transparent QColor, in contrast to the invalid one that
    // the placeholder kinds below return.
    const QColor none = resolver.color(ColorValue(), use);
    EXPECT_TRUE(none.isValid());
    EXPECT_EQ(none.alpha(), 0);
    for (const quint8 kind :
        { qv::render::ColorUse::placeholderLight, qv::render::ColorUse::placeholderDark }) {
        use.kind = kind;
        EXPECT_FALSE(resolver.color(red, use).isValid());
    }

    // Indexes past 16 bits travel in magenta.
    const QColor far = markerColor(colorMarker, 70000, 1);
    // Cyan holds the low 16 bits and magenta the rest: 70000 = 1 × 65536 + 4464.
    EXPECT_EQ(std::lround(far.cyanF() * 65535), 4464);
    EXPECT_EQ(std::lround(far.magentaF() * 65535), 1);
    EXPECT_EQ(decodeMarker(far, &index), colorMarker);
    EXPECT_EQ(index, 70000);
    // An ordinary CMYK colour must not be taken for a marker; the type 0 means that it is none.
    EXPECT_EQ(decodeMarker(QColor::fromCmykF(0.1f, 0.2f, 0.3f, 0.4f), &index), 0);
}

TEST(ExportColorsTest, ResolverTagsImagesWithTheirProfile)
{
    ExportState state = makeState(ColorConversion::None);
    const ExportResolver resolver(state);
    const qv::render::ImageConversion conversion = resolver.imageConversion();
    EXPECT_EQ(conversion.key, 0x5156504446ULL); // "QVPDF"
    EXPECT_FALSE(conversion.perPlate);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The convert function attaches the id of the source profile as a text entry and registers the
    // profile under that id, so the profile can be found again from the image alone.
    const QImage tagged = conversion.convert(image, Profile::sRGB());
    EXPECT_EQ(tagged.text(QLatin1String(kImageProfileKey)), Profile::sRGB().id());
    EXPECT_EQ(state.registry->find(Profile::sRGB().id()), Profile::sRGB());
    // Without a profile the image gets no tag, and the registry has nothing under the empty id.
    EXPECT_TRUE(conversion.convert(image, Profile()).text(QLatin1String(kImageProfileKey)).isEmpty());
    EXPECT_TRUE(state.registry->find(QString()).isNull());
}

TEST(ExportColorsTest, MasksAndGroupsGoToThePdfDeviceOnly)
{
    ExportState state = makeState(ColorConversion::None);
    ExportResolver resolver(state);
    QImage mask(8, 8, QImage::Format_Alpha8);
    mask.fill(128);
    const ColorValue lab = value(ColorSpace::lab, { 50, 10, 10, 0 });

    // A plain image is not the PDF device, so mask and group are both refused and nothing is added
    // to the state.
    QImage screen(16, 16, QImage::Format_ARGB32);
    {
        QPainter painter(&screen);
        EXPECT_FALSE(
            resolver.drawMask(&painter, mask, QRectF(0, 0, 8, 8), lab, qv::model::BlendMode::normal, 0));
        qv::render::GroupRequest group;
        group.opacity = 0.5;
        EXPECT_FALSE(resolver.beginGroup(&painter, group));
    }
    EXPECT_TRUE(state.images.empty());

    QImage target(200, 200, QImage::Format_ARGB32);
    // The device works on this painter and image, so they are declared first and destroyed after
    // it.
    QPainter targetPainter(&target);
    PaintDevice::Settings settings;
    settings.size = QSizeF(200, 200);
    PaintDevice device(&targetPainter, &state, settings);
    {
        QPainter painter(&device);
        // True means that the mask was dealt with, even though a missing colour adds no placement.
        EXPECT_TRUE(resolver.drawMask(
            &painter, mask, QRectF(10, 10, 8, 8), ColorValue(), qv::model::BlendMode::normal, 0));
        EXPECT_TRUE(state.placements.empty()); // no colour: nothing drawn
        EXPECT_TRUE(
            resolver.drawMask(&painter, mask, QRectF(10, 10, 8, 8), lab, qv::model::BlendMode::multiply, 0));
    }
    ASSERT_EQ(state.placements.size(), 1u);
    EXPECT_EQ(state.placements[0].blend, 1);
    // A coloured mask becomes an image of one pixel in the mask's colour, whose soft mask is the 8
    // × 8 mask itself. The placement leads to the pixel through its image id, and the pixel to the
    // mask through `smaskId`.
    const ImageEntry& pixel = state.images.at(size_t(state.placements[0].imageId));
    EXPECT_EQ(pixel.width, 1);
    EXPECT_EQ(pixel.colorKind, ImageEntry::Cmyk); // Lab stands in with its process CMYK
    // A negative id would mean no soft mask, and the index in the next check relies on there being
    // one.
    ASSERT_GE(pixel.smaskId, 0);
    EXPECT_EQ(state.images.at(size_t(pixel.smaskId)).width, 8);
}

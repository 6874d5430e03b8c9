/*
 * Tests the colour engine's conversions of single values and of whole images, with and without a
 * CMYK profile. Without one, results are compared with numbers worked out by hand from simple
 * formulas; with one, they are compared with direct Little CMS calls made by lcmsConvert and
 * lcmsImage, and with the transicc tool where it is installed. Those references hold only while
 * their intent and black point compensation match the defaults of cmykEngine, so the two must
 * change together. The later tests cover what surrounds the arithmetic: replaced settings, the
 * settings key, splitting rows over threads, and transforms shared between engines.
 */
#include "ColorTestSupport.h"

#include "color/ColorEngine.h"
#include "color/ColorEngine_p.h"

#include <QColorSpace>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace qv::color {
namespace {

using namespace Qt::StringLiterals;

using core::ColorSpace;
using core::ColorValue;

/// One 8-bit step: the tolerance of every comparison with Little CMS.
constexpr double kStep = 1.0 / 255;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Infinite input is expected to end as 0 like NaN, not at the upper limit as an ordinary clamp
// would leave it.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Stores the arguments without clamping, so out-of-range and NaN input reaches the engine as
// written. A registration value has all four components at 1 and carries its strength in the tint.
ColorValue color(ColorSpace space, double c0, double c1 = 0, double c2 = 0, double c3 = 0, double tint = 1)
{
    ColorValue v;
    v.space = space;
    v.c = {c0, c1, c2, c3};
    v.tint = tint;
    return v;
}

// Compares all four slots whatever the colour space, so expected RGB, Lab and gray values must
// have 0 in the slots they do not use. EXPECT rather than ASSERT lets one run report each wrong
// component.
void expectNear(const ColorComponents& actual, const ColorComponents& expected, double tolerance = 1e-9)
{
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// The profiles go in the order RGB, CMYK, gray, display. The default arguments are the ones the
// Little CMS references in this file use, relative colorimetric with black point compensation; a
// test that passes others cannot be compared with those references.
ColorEngine cmykEngine(model::RenderingIntent intent = model::RenderingIntent::relativeColorimetric, bool bpc = true)
{
    return ColorEngine({Profile::sRGB(), test::testCmykProfile(), Profile::gray(), Profile::sRGB(), intent, bpc});
}

/// A direct Little CMS conversion of one colour between two profiles in double formats.
std::array<double, 4> lcmsConvert(const Profile& from, cmsUInt32Number fromFormat, const Profile& to,
    cmsUInt32Number toFormat, std::array<double, 4> in, int intent = INTENT_RELATIVE_COLORIMETRIC)
{
    const detail::ProfileHandle a = detail::openProfile(from.data());
    const detail::ProfileHandle b = detail::openProfile(to.data());
    cmsHTRANSFORM t = cmsCreateTransform(a.get(), fromFormat, b.get(), toFormat, cmsUInt32Number(intent),
        cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE);
    // Little CMS writes as many values as the target format has channels, so after a conversion to
    // RGB or gray the remaining slots keep this 0.
    std::array<double, 4> out{0, 0, 0, 0};
    cmsDoTransform(t, in.data(), out.data(), 1);
    cmsDeleteTransform(t);
    return out;
}

TEST(ColorEngine, DefaultEngineUsesSimpleFormulas)
{
    // Having no CMYK profile is a normal state and not an error, so the message stays empty.
    const ColorEngine engine;
    EXPECT_FALSE(engine.hasCmykProfile());
    EXPECT_TRUE(engine.cmykMessage().isEmpty());
    EXPECT_EQ(engine.settings().rgb, Profile::sRGB());
    EXPECT_EQ(engine.settings().gray, Profile::gray());
    struct Case
    {
        const char* label;
        ColorValue value;
        ColorComponents cmyk;
    };
    // Black generation takes out all the common ink. For dark teal (0, 0.5, 0.25), k = 1 - 0.5 =
    // 0.5, then c = (1 - 0 - 0.5) / 0.5 = 1, m = 0 and y = (1 - 0.25 - 0.5) / 0.5 = 0.5. Tint is
    // worked in as well: black at a NaN tint counts as tint 0, which is white, so no ink is left.
    const Case cases[] = {
        {"red", color(ColorSpace::rgb, 1, 0, 0), {0, 1, 1, 0}},
        {"black", color(ColorSpace::rgb, 0, 0, 0), {0, 0, 0, 1}},
        {"white", color(ColorSpace::rgb, 1, 1, 1), {0, 0, 0, 0}},
        {"dark teal", color(ColorSpace::rgb, 0, 0.5, 0.25), {1, 0, 0.5, 0.5}},
        {"gray 0.25", color(ColorSpace::gray, 0.25), {0, 0, 0, 0.75}},
        {"cmyk kept", color(ColorSpace::cmyk, 0.1, 0.2, 0.3, 0.4), {0.1, 0.2, 0.3, 0.4}},
        {"cmyk at tint 0.5", color(ColorSpace::cmyk, 0.2, 0.4, 0.6, 1, 0.5), {0.1, 0.2, 0.3, 0.5}},
        {"none", ColorValue(), {0, 0, 0, 0}},
        {"registration 0.3", color(ColorSpace::registration, 1, 1, 1, 1, 0.3), {0.3, 0.3, 0.3, 0.3}},
        {"tint NaN counts as 0", color(ColorSpace::rgb, 0, 0, 0, 0, kNaN), {0, 0, 0, 0}},
        {"infinite component clamps to 0", color(ColorSpace::cmyk, kInf, 0, 0, 0.5), {0, 0, 0, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expectNear(engine.toCmyk(c.value), c.cmyk);
    }
    // CMYK black shows as RGB black: the simple formula, then sRGB to sRGB unchanged.
    EXPECT_EQ(engine.displayColor(color(ColorSpace::cmyk, 0, 0, 0, 1)), QColor::fromRgbF(0, 0, 0, 1));
    expectNear(engine.toRgb(color(ColorSpace::cmyk, 0, 1, 1, 0)), {1, 0, 0, 0});
}

TEST(ColorEngine, ValuesWithoutColorAndRegistration)
{
    // Both engines must give the same numbers here, which shows that a CMYK profile has no say in
    // values without colour, registration or gray to CMYK.
    for (const ColorEngine& engine : {ColorEngine(), cmykEngine()}) {
        SCOPED_TRACE(engine.hasCmykProfile() ? "with CMYK profile" : "default");
        const ColorValue none;
        EXPECT_EQ(engine.displayColor(none), QColor(0, 0, 0, 0));
        expectNear(engine.toCmyk(none), {0, 0, 0, 0});
        // No colour counts as white where a number is needed, while displayColor above returns
        // full transparency, so whatever lies beneath stays visible.
        expectNear(engine.toRgb(none), {1, 1, 1, 0});
        EXPECT_EQ(engine.grayValue(none), 1);

        // Strength 0.3 puts 0.3 on each ink and shows as gray 1 - 0.3 = 0.7.
        const ColorValue reg = color(ColorSpace::registration, 1, 1, 1, 1, 0.3);
        expectNear(engine.toCmyk(reg), {0.3, 0.3, 0.3, 0.3});
        EXPECT_NEAR(engine.grayValue(reg), 0.7, 1e-12);
        EXPECT_EQ(engine.displayColor(reg), QColor::fromRgbF(0.7f, 0.7f, 0.7f, 1));
        // Gray to CMYK never goes through the profile.
        expectNear(engine.toCmyk(color(ColorSpace::gray, 0.25)), {0, 0, 0, 0.75});
    }
}

TEST(ColorEngine, TintsAndNormalising)
{
    struct Case
    {
        const char* label;
        ColorValue in;
        ColorValue out;
    };
    // A tint mixes towards white, and where white lies depends on the space. RGB and gray move
    // towards 1: gray 0.2 at 0.5 gives 1 - 0.8 * 0.5 = 0.6. Lab moves L towards 100 and a, b
    // towards 0: 50 gives 100 - 50 * 0.5 = 75. CMYK is simply scaled. In the clamping case the 7
    // sits in a slot RGB does not use and becomes 0.
    const Case cases[] = {
        {"rgb", color(ColorSpace::rgb, 0, 0, 1, 0, 0.5), color(ColorSpace::rgb, 0.5, 0.5, 1)},
        {"lab", color(ColorSpace::lab, 50, 20, -40, 0, 0.5), color(ColorSpace::lab, 75, 10, -20)},
        {"cmyk", color(ColorSpace::cmyk, 0.2, 0.4, 0.6, 1, 0.5), color(ColorSpace::cmyk, 0.1, 0.2, 0.3, 0.5)},
        {"gray", color(ColorSpace::gray, 0.2, 0, 0, 0, 0.5), color(ColorSpace::gray, 0.6)},
        {"tint above 1 clamps", color(ColorSpace::rgb, 2, -1, 0.5, 7, 3), color(ColorSpace::rgb, 1, 0, 0.5)},
        {"tint NaN is 0", color(ColorSpace::gray, 0, 0, 0, 0, kNaN), color(ColorSpace::gray, 1)},
        {"registration unchanged", color(ColorSpace::registration, 1, 1, 1, 1, 0.3),
            color(ColorSpace::registration, 1, 1, 1, 1, 0.3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ColorValue tinted = applyTint(c.in);
        EXPECT_EQ(tinted.space, c.out.space);
        expectNear(tinted.c, c.out.c);
        // The strength now sits in the components, so the tint is back at 1 and cannot be counted
        // twice. Registration is the exception: its components stay as they are and so does its
        // tint of 0.3.
        EXPECT_EQ(tinted.tint, c.out.tint);
    }
    // Lab has its own limits: L stops at 100, a and b at -128 on the low side. NaN becomes 0, the
    // unused fourth slot is cleared and the tint is clamped up to 0.
    const ColorValue n = normalized(color(ColorSpace::lab, 120, -300, kNaN, 5, -2));
    expectNear(n.c, {100, -128, 0, 0});
    EXPECT_EQ(n.tint, 0);
    // Registration components are left alone even when out of range; only the tint is clamped,
    // here from 2 to 1.
    const ColorValue reg = normalized(color(ColorSpace::registration, 3, 3, 3, 3, 2));
    expectNear(reg.c, {3, 3, 3, 3});
    EXPECT_EQ(reg.tint, 1);
}

TEST(ColorEngine, ConvertKeepsSpotNameAndTint)
{
    const ColorEngine engine;
    ColorValue spot = color(ColorSpace::cmyk, 0, 0.5, 1, 0, 0.4);
    spot.spot = u"Orange"_s;
    const ColorValue rgb = engine.convert(spot, ColorSpace::rgb);
    EXPECT_EQ(rgb.space, ColorSpace::rgb);
    EXPECT_EQ(rgb.spot, u"Orange");
    EXPECT_EQ(rgb.tint, 0.4);
    // Cyan 0, magenta 0.5, yellow 1 become 1 - 0, 1 - 0.5 and 1 - 1. Working in the tint of 0.4 as
    // well, while also keeping it in the result, would lighten the colour twice.
    expectNear(rgb.c, {1, 0.5, 0, 0}); // full strength, tint not worked in
    // Same space, none and registration come back unchanged.
    EXPECT_EQ(engine.convert(spot, ColorSpace::cmyk), spot);
    EXPECT_EQ(engine.convert(ColorValue(), ColorSpace::rgb), ColorValue());
    EXPECT_EQ(engine.convert(spot, ColorSpace::registration), spot);
}

TEST(ColorEngine, ConversionsMatchLittleCms)
{
    const ColorEngine engine = cmykEngine();
    // Without a usable profile the engine falls back to the simple formulas, and the comparisons
    // below would fail for a misleading reason, so the test stops here.
    ASSERT_TRUE(engine.hasCmykProfile());
    const Profile cmyk = test::testCmykProfile();
    // The fourth number only fills the array; RGB formats read three.
    const std::array<double, 4> rgbs[] = {{1, 0, 0, 0}, {0.2, 0.6, 0.9, 0}, {0.5, 0.5, 0.5, 0}, {0, 0, 0, 0}};
    for (const auto& rgb : rgbs) {
        SCOPED_TRACE(testing::PrintToString(rgb));
        // Little CMS counts CMYK doubles from 0 to 100 and RGB and gray from 0 to 1, while the
        // engine uses 0 to 1 throughout. Hence the division by 100 here and the multiplication by
        // 100 for CMYK input further down.
        const auto expected = lcmsConvert(Profile::sRGB(), TYPE_RGB_DBL, cmyk, TYPE_CMYK_DBL, rgb);
        expectNear(engine.toCmyk(color(ColorSpace::rgb, rgb[0], rgb[1], rgb[2])),
            {expected[0] / 100, expected[1] / 100, expected[2] / 100, expected[3] / 100}, kStep);
    }
    const std::array<double, 4> cmyks[] = {{0, 1, 1, 0}, {0.3, 0.1, 0.7, 0.2}, {0, 0, 0, 1}};
    for (const auto& c : cmyks) {
        SCOPED_TRACE(testing::PrintToString(c));
        const auto expected = lcmsConvert(cmyk, TYPE_CMYK_DBL, Profile::sRGB(), TYPE_RGB_DBL,
            {c[0] * 100, c[1] * 100, c[2] * 100, c[3] * 100});
        expectNear(engine.toRgb(color(ColorSpace::cmyk, c[0], c[1], c[2], c[3])),
            {expected[0], expected[1], expected[2], 0}, kStep);
        const auto gray = lcmsConvert(cmyk, TYPE_CMYK_DBL, Profile::gray(), TYPE_GRAY_DBL,
            {c[0] * 100, c[1] * 100, c[2] * 100, c[3] * 100});
        EXPECT_NEAR(engine.grayValue(color(ColorSpace::cmyk, c[0], c[1], c[2], c[3])), gray[0], kStep);
    }
    // Lab goes through Little CMS's own Lab profile.
    const ColorValue lab = engine.convert(color(ColorSpace::rgb, 1, 0, 0), ColorSpace::lab);
    // These are the D50 values of sRGB red, the white point of the ICC connection space. The often
    // quoted D65 values, about 53.2, 80.1 and 67.2, would not pass.
    EXPECT_NEAR(lab.c[0], 54.29, 0.1);
    EXPECT_NEAR(lab.c[1], 80.8, 0.3);
    EXPECT_NEAR(lab.c[2], 69.9, 0.3);
}

TEST(ColorEngine, ConversionsMatchTransicc)
{
    const QString transicc = QStandardPaths::findExecutable(u"transicc"_s);
    if (transicc.isEmpty())
        GTEST_SKIP() << "Little CMS's transicc is not installed";
    QTemporaryDir dir;
    // The tool runs as another process and takes its profile by path, so the test profile has to
    // be written out. It must be closed before the start, or buffered bytes could be missing from
    // what the tool reads.
    const QString path = dir.filePath(u"cmyk.icc"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::testCmykProfile().data());
    file.close();
    const int rgbs[][3] = {{255, 0, 0}, {51, 153, 230}, {128, 128, 128}, {10, 200, 40}};
    QByteArray input;
    for (const auto& rgb : rgbs)
        input += QByteArray::number(rgb[0]) + ' ' + QByteArray::number(rgb[1]) + ' ' + QByteArray::number(rgb[2]) + '\n';
    QProcess p;
    // The options ask for terse numbers, relative colorimetric intent (1) and black point
    // compensation, the same set-up as cmykEngine's defaults.
    p.start(transicc, {u"-n"_s, u"-t1"_s, u"-b"_s, u"-i"_s, u"*sRGB"_s, u"-o"_s, path});
    p.write(input);
    // The tool reads colours until its input ends. Without this it would go on waiting and the
    // test would run into the time limit below.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    QList<QByteArray> lines;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        // Drops the banner and blank lines. Collapsing runs of white space lets the split on
        // single blanks below yield exactly one entry per channel.
        if (!line.trimmed().isEmpty() && !line.startsWith("LittleCMS") && !line.startsWith("Copyright"))
            lines.append(line.simplified());
    }
    // The lines are matched to the inputs by position, so a missing or extra line must stop the
    // test before anything is indexed.
    ASSERT_EQ(lines.size(), qsizetype(std::size(rgbs)));
    const ColorEngine engine = cmykEngine();
    for (std::size_t i = 0; i < std::size(rgbs); ++i) {
        SCOPED_TRACE(lines[qsizetype(i)].toStdString());
        const QList<QByteArray> numbers = lines[qsizetype(i)].split(' ');
        ASSERT_EQ(numbers.size(), 4);
        const ColorComponents got = engine.toCmyk(
            color(ColorSpace::rgb, rgbs[i][0] / 255.0, rgbs[i][1] / 255.0, rgbs[i][2] / 255.0));
        // The tool prints ink in percent, so 40 stands for 0.4 in the engine.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[std::size_t(k)], numbers[k].toDouble() / 100, kStep) << "channel " << k;
    }
}

TEST(ColorEngine, SettingsAreValidated)
{
    // A CMYK profile without conversion tables: Little CMS cannot make its transforms.
    cmsHPROFILE bare = cmsCreateProfilePlaceholder(nullptr);
    // Only header fields and a description are set. That is enough to be recognised as CMYK, but
    // there is no table to convert with. The description is needed because the engine's message
    // quotes it.
    cmsSetDeviceClass(bare, cmsSigOutputClass);
    cmsSetColorSpace(bare, cmsSigCmykData);
    cmsSetPCS(bare, cmsSigLabData);
    detail::setProfileDescription(bare, "Bare CMYK");
    const Profile bareCmyk = Profile::fromData(detail::profileBytes(bare));
    cmsCloseProfile(bare);
    // The profile must pass as CMYK by kind; otherwise the second case below would be refused for
    // the same reason as the first and would not reach the failing transform.
    ASSERT_EQ(bareCmyk.colorSpace(), Profile::Space::cmyk);

    struct Case
    {
        const char* label;
        Profile cmyk;
        QString message;
    };
    const Case cases[] = {
        {"rgb given as cmyk", Profile::sRGB(), u"\"sRGB IEC61966-2.1\" is not a CMYK profile."_s},
        {"unusable cmyk", bareCmyk, u"\"Bare CMYK\" cannot be used to convert colors to and from CMYK."_s},
        {"usable", test::testCmykProfile(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Wrong kinds of RGB, gray and display profiles are replaced silently.
        const ColorEngine engine({test::testCmykProfile(), c.cmyk, Profile::sRGB(), Profile(),
            model::RenderingIntent::perceptual, false});
        EXPECT_EQ(engine.cmykMessage(), c.message);
        EXPECT_EQ(engine.hasCmykProfile(), c.message.isEmpty());
        // A refused profile is replaced by an empty one, so settings() tells what the conversions
        // really use and not what was asked for.
        EXPECT_EQ(engine.settings().cmyk, c.message.isEmpty() ? c.cmyk : Profile());
        EXPECT_EQ(engine.settings().rgb, Profile::sRGB());
        EXPECT_EQ(engine.settings().gray, Profile::gray());
        EXPECT_EQ(engine.settings().display, Profile::sRGB());
        EXPECT_EQ(engine.settings().intent, model::RenderingIntent::perceptual);
    }
}

TEST(ColorEngine, SettingsKeyFollowsEffectiveSettings)
{
    const ColorEngine base;
    EXPECT_NE(base.settingsKey(), 0u);
    // Two engines built separately agree, so the key depends on the settings and not on the
    // object.
    EXPECT_EQ(base.settingsKey(), ColorEngine().settingsKey());
    // A wrong profile is replaced before the key is made, so the key equals the default's.
    EXPECT_EQ(ColorEngine({Profile(), Profile::sRGB(), Profile(), Profile(),
                  model::RenderingIntent::relativeColorimetric, true})
                  .settingsKey(),
        base.settingsKey());
    // Changing only the CMYK profile, only the intent or only black point compensation must each
    // give another key, since each can change the converted numbers.
    EXPECT_NE(cmykEngine().settingsKey(), base.settingsKey());
    EXPECT_NE(cmykEngine(model::RenderingIntent::perceptual).settingsKey(), cmykEngine().settingsKey());
    EXPECT_NE(cmykEngine(model::RenderingIntent::relativeColorimetric, false).settingsKey(),
        cmykEngine().settingsKey());
}

TEST(ColorEngine, GamutTest)
{
    const ColorEngine engine = cmykEngine();
    // The test profile's inks stay inside 5 %..95 % of sRGB, so pure blue is out of gamut.
    EXPECT_TRUE(engine.isOutOfGamut(color(ColorSpace::rgb, 0, 0, 1), 5));
    // The tint is worked in before the test: blue at 0.1 becomes (0.9, 0.9, 1), close enough to
    // what the inks reach for a limit of 5.
    EXPECT_FALSE(engine.isOutOfGamut(color(ColorSpace::rgb, 0, 0, 1, 0, 0.1), 5));
    EXPECT_FALSE(engine.isOutOfGamut(color(ColorSpace::rgb, 0.5, 0.5, 0.5), 5));
    EXPECT_FALSE(engine.isOutOfGamut(color(ColorSpace::lab, 50, 0, 0), 5));
    EXPECT_TRUE(engine.isOutOfGamut(color(ColorSpace::lab, 30, 70, -100), 5));
    // CMYK, gray, registration and empty values do not count as out of gamut even at a limit of 0;
    // they reach ink values without a conversion through the profile that could lose colour.
    const ColorValue others[] = {color(ColorSpace::cmyk, 1, 1, 0, 0), color(ColorSpace::gray, 0),
        color(ColorSpace::registration, 1, 1, 1, 1), ColorValue()};
    for (const ColorValue& v : others) {
        SCOPED_TRACE(int(v.space));
        EXPECT_FALSE(engine.isOutOfGamut(v, 0));
    }
    // Without a CMYK profile there is no gamut to leave, so even pure blue at limit 0 passes.
    EXPECT_FALSE(ColorEngine().isOutOfGamut(color(ColorSpace::rgb, 0, 0, 1), 0));
}

TEST(ColorEngine, InksAndInkColors)
{
    const ColorEngine engine;
    ColorValue spot = color(ColorSpace::cmyk, 0, 0.5, 1, 0, 0.4);
    spot.spot = u"Orange"_s;

    // With false the spot ink stays a plate of its own: its tint becomes the amount and the four
    // process inks stay empty.
    const ColorEngine::Inks kept = engine.inks(spot, false);
    EXPECT_EQ(kept.spot, u"Orange");
    EXPECT_DOUBLE_EQ(kept.spotTint, 0.4);
    EXPECT_EQ(kept.c + kept.m + kept.y + kept.k, 0);
    EXPECT_DOUBLE_EQ(kept.spotAmount(u"Orange"_s), 0.4);
    // Ink names are compared with case, so another spelling is another ink.
    EXPECT_EQ(kept.spotAmount(u"orange"_s), 0);

    // With true the spot is broken down into process inks at its tint: magenta 0.5 * 0.4 = 0.2 and
    // yellow 1 * 0.4 = 0.4. Channels are numbered 0 to 3, and a number beyond them gives 0 rather
    // than failing.
    const ColorEngine::Inks process = engine.inks(spot, true);
    EXPECT_TRUE(process.spot.isEmpty());
    EXPECT_DOUBLE_EQ(process.channel(1), 0.2);
    EXPECT_DOUBLE_EQ(process.channel(2), 0.4);
    EXPECT_EQ(process.channel(4), 0);
    // An empty name asks for no ink, so it must not match the empty spot name of a pure process
    // colour.
    EXPECT_EQ(process.spotAmount(QString()), 0);

    const ColorEngine::Inks reg = engine.inks(color(ColorSpace::registration, 1, 1, 1, 1, 0.3), false);
    EXPECT_TRUE(reg.registration);
    EXPECT_DOUBLE_EQ(reg.k, 0.3);
    // Registration marks print on all plates, so whatever spot name is asked for gets the same
    // 0.3.
    EXPECT_DOUBLE_EQ(reg.spotAmount(u"Anything"_s), 0.3);

    const ColorEngine::Inks none = engine.inks(ColorValue(), true);
    EXPECT_FALSE(none.registration);
    EXPECT_EQ(none.c + none.m + none.y + none.k, 0);

    // The last argument chooses between the ink's own colour and a gray picture of the plate. Full
    // cyan shows as (0, 1, 1); black at 0.25 in gray is 1 - 0.25 = 0.75. Amounts above 1 are
    // clamped, so 2 gives solid black.
    EXPECT_EQ(engine.inkColor(0, 1, true), QColor::fromRgbF(0, 1, 1, 1));
    EXPECT_EQ(engine.inkColor(3, 0.25, false), QColor::fromRgbF(0.75f, 0.75f, 0.75f, 1));
    EXPECT_EQ(engine.inkColor(1, 2, false), QColor::fromRgbF(0, 0, 0, 1));
}

TEST(ColorEngine, FirstUsesFromManyThreadsAgree)
{
    const ColorValue blue = color(ColorSpace::rgb, 0.1, 0.3, 0.8);
    // Taken from a separate engine, because converting with the one under test would make its
    // transform before the threads start.
    const ColorComponents expected = cmykEngine().toCmyk(blue);
    const ColorEngine engine = cmykEngine(); // fresh: no transform made yet
    // Sized before the threads start and written one slot per thread, so the results need no lock
    // and are read only after all joins.
    std::vector<ColorComponents> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = engine.toCmyk(blue); });
    for (std::thread& t : threads)
        t.join();
    for (const ColorComponents& r : results)
        expectNear(r, expected);
}

// ---- images -------------------------------------------------------------------------------

QImage rgbSample(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    // The factors make neighbouring pixels differ in each channel, and the mask wraps the values:
    // at x = 7, y = 0, red is 259 & 0xFF = 3. The alpha term matters only for formats that have
    // alpha.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 37 + y) & 0xFF, (x * 11 + y * 7) & 0xFF, (y * 29) & 0xFF, (x * 5) & 0xFF));
    }
    return image;
}

/// The image converted row by row with a direct Little CMS transform.
QImage lcmsImage(const QImage& in, const Profile& from, cmsUInt32Number fromFormat, const Profile& to,
    cmsUInt32Number toFormat, QImage::Format outFormat)
{
    const detail::ProfileHandle a = detail::openProfile(from.data());
    const detail::ProfileHandle b = detail::openProfile(to.data());
    cmsHTRANSFORM t = cmsCreateTransform(a.get(), fromFormat, b.get(), toFormat, INTENT_RELATIVE_COLORIMETRIC,
        cmsFLAGS_BLACKPOINTCOMPENSATION);
    QImage out(in.size(), outFormat);
    // Little CMS does not write the extra byte of a BGRA target here, so it keeps this 255 and
    // matches the opaque byte of an RGB32 image.
    out.fill(0xFFFFFFFFu);
    // Going row by row respects the padding QImage may put at the end of a scan line.
    for (int y = 0; y < in.height(); ++y)
        cmsDoTransform(t, in.constScanLine(y), out.scanLine(y), cmsUInt32Number(in.width()));
    cmsDeleteTransform(t);
    return out;
}

/// Largest difference of two images' bytes.
int maxByteDifference(const QImage& a, const QImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    EXPECT_EQ(a.format(), b.format());
    int worst = 0;
    // The smaller size bounds the loops, so images that already failed the checks above are not
    // read past their end. Whole rows are compared, padding included, which suits the four-byte
    // formats used here because their rows have none.
    for (int y = 0; y < qMin(a.height(), b.height()); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (qsizetype i = 0; i < qMin(a.bytesPerLine(), b.bytesPerLine()); ++i)
            worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    }
    return worst;
}

TEST(ColorEngineImages, ThreadCountFollowsPixelCount)
{
    struct Case
    {
        int width, rows, hardware, threads;
    };
    // Pixels, rows, hardware and a ceiling all limit the count, and the smallest wins. 1024 x 1024
    // pixels get 4 threads although 16 are available, 262 144 pixels each; 4000 x 4000 stops at 16
    // of 64. No rows, or hardware reported as 0, still gives 1, the calling thread.
    const Case cases[] = {
        {1000, 200, 64, 1},  // 200 000 pixels stay on the calling thread
        {4000, 4000, 16, 16},
        {4000, 4000, 64, 16},
        {4000, 3000, 4, 4},
        {1024, 1024, 16, 4},
        {1000000, 3, 16, 3}, // never more threads than rows
        {10, 0, 8, 1},
        {4000, 4000, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.rows << " on " << c.hardware);
        EXPECT_EQ(detail::imageThreadCount(c.width, c.rows, c.hardware), c.threads);
    }
    // Every row is handed out exactly once.
    std::vector<std::atomic<int>> seen(3001);
    // The ranges are half open. 3001 rows cannot be split evenly among 2 to 16 threads, so a
    // remainder that is lost or handed out twice would show in the counters, which are atomic
    // because several threads may run this.
    detail::convertImageRows(4000, 3001, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            seen[std::size_t(y)]++;
    });
    for (const auto& count : seen)
        ASSERT_EQ(count.load(), 1);
}

TEST(ColorEngineImages, RgbToCmykMatchesLittleCmsOnEveryThread)
{
    const ColorEngine engine = cmykEngine();
    // Large enough to be split over several threads.
    const QImage image = rgbSample(1024, 600);
    // Starts as a real image, so the null check below proves that the engine clears it when the
    // source has no alpha, instead of leaving an old mask behind.
    QImage alpha(1, 1, QImage::Format_Alpha8);
    const QImage cmyk = engine.imageToCmyk(image, nullptr, &alpha, false);
    ASSERT_EQ(cmyk.format(), QImage::Format_CMYK8888);
    EXPECT_TRUE(alpha.isNull());
    // With no source profile given and none in the image, the reference has to assume the engine's
    // RGB profile, here sRGB. BGRA is the byte order of RGB32 on a little-endian machine.
    const QImage expected = lcmsImage(
        image, Profile::sRGB(), TYPE_BGRA_8, test::testCmykProfile(), TYPE_CMYK_8, QImage::Format_CMYK8888);
    EXPECT_LE(maxByteDifference(cmyk, expected), 1);
}

TEST(ColorEngineImages, ImageToCmykWithoutProfile)
{
    const ColorEngine engine;
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 128));
    image.setPixel(2, 0, qRgba(255, 255, 255, 0));
    image.setPixel(3, 0, qRgba(0, 128, 64, 255));
    image.setDotsPerMeterX(5000);
    QImage alpha;
    const QImage cmyk = engine.imageToCmyk(image, nullptr, &alpha, true);
    ASSERT_EQ(cmyk.format(), QImage::Format_CMYK8888);
    EXPECT_EQ(cmyk.dotsPerMeterX(), 5000);
    const uchar* p = cmyk.constScanLine(0);
    // Four bytes per pixel in the order C, M, Y, K. The last pixel (0, 128, 64) has k = 255 - 128
    // = 127 = 7f and y = (128 - 64) / 128 = 0.5 = 80. The colour does not depend on alpha:
    // half-transparent black is still full black ink, and its 128 goes into the separate mask.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p), 16),
        QByteArray::fromHex("00ffff00" "000000ff" "00000000" "ff00807f"));
    ASSERT_EQ(alpha.format(), QImage::Format_Alpha8);
    EXPECT_EQ(alpha.pixelColor(1, 0).alpha(), 128);
    EXPECT_EQ(alpha.pixelColor(2, 0).alpha(), 0);

    QImage gray(2, 1, QImage::Format_Grayscale8);
    gray.scanLine(0)[0] = 0;
    gray.scanLine(0)[1] = 200;
    // Gray goes to the black channel alone: 200 gives 255 - 200 = 55 = 37 in hex. The mask filled
    // by the previous call must be cleared again.
    const QImage grayCmyk = engine.imageToCmyk(gray, nullptr, &alpha, false);
    EXPECT_TRUE(alpha.isNull());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(grayCmyk.constScanLine(0)), 8),
        QByteArray::fromHex("000000ff" "00000037"));

    EXPECT_TRUE(engine.imageToCmyk(QImage(), nullptr, &alpha, true).isNull());
}

TEST(ColorEngineImages, CmykImagesKeptOrConverted)
{
    QImage image(3, 2, QImage::Format_CMYK8888);
    for (int y = 0; y < 2; ++y) {
        uchar* p = image.scanLine(y);
        // The largest value is 11 * 20 + 7 = 227, so no byte wraps round.
        for (int i = 0; i < 12; ++i)
            p[i] = uchar(i * 20 + y * 7);
    }
    // The image carries its own CMYK profile (Ghostscript-like in role: any CMYK profile not the engine's).
    const Profile own = Profile::fromData(test::testCmykProfileBytes("Own CMYK"));
    image.setColorSpace(QColorSpace::fromIccProfile(own.data()));
    const ColorEngine engine = cmykEngine();
    for (const bool convert : {false, true}) {
        SCOPED_TRACE(convert);
        const QImage kept = engine.imageToCmyk(image, &own, nullptr, convert);
        ASSERT_EQ(kept.format(), QImage::Format_CMYK8888);
        // The attached colour space is dropped even when the numbers are kept; a result still
        // carrying it could be converted a second time by a later reader.
        EXPECT_FALSE(kept.colorSpace().isValid());
        const QImage expected = convert
            ? lcmsImage(image, own, TYPE_CMYK_8, test::testCmykProfile(), TYPE_CMYK_8, QImage::Format_CMYK8888)
            : image;
        // Kept numbers must be identical byte for byte; only a real conversion is allowed a
        // rounding step.
        EXPECT_LE(maxByteDifference(kept, expected), convert ? 1 : 0);
    }
    // Without a CMYK profile in the engine the numbers stay, whatever is asked.
    EXPECT_EQ(maxByteDifference(ColorEngine().imageToCmyk(image, &own, nullptr, true), image), 0);
}

TEST(ColorEngineImages, ImageToDisplay)
{
    const ColorEngine engine;
    QImage rgb = rgbSample(8, 8, QImage::Format_ARGB32);
    rgb.setColorSpace(QColorSpace::SRgb);
    // Qt's sRGB is not byte-identical with the built-in one, so it goes through Little CMS.
    const QImage shown = engine.imageToDisplay(rgb, nullptr);
    EXPECT_EQ(shown.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(shown.colorSpace().isValid());
    EXPECT_LE(maxByteDifference(shown, rgb.convertToFormat(QImage::Format_ARGB32_Premultiplied)), 1);

    const Profile srgb = Profile::sRGB();
    // When source and display profile are the same, the pixels must come back exactly, with no
    // rounding from a needless transform.
    const QImage same = engine.imageToDisplay(rgbSample(8, 8), &srgb);
    EXPECT_EQ(same, rgbSample(8, 8));

    QImage gray(16, 1, QImage::Format_Grayscale8);
    // Steps of 17 run from 0 to 15 * 17 = 255, so both ends of the gray scale are covered.
    for (int x = 0; x < 16; ++x)
        gray.scanLine(0)[x] = uchar(x * 17);
    const QImage grayShown = engine.imageToDisplay(gray, nullptr);
    ASSERT_EQ(grayShown.format(), QImage::Format_RGB32);
    EXPECT_LE(maxByteDifference(grayShown,
                  lcmsImage(gray, Profile::gray(), TYPE_GRAY_8, srgb, TYPE_BGRA_8, QImage::Format_RGB32)),
        1);

    QImage cmyk(2, 1, QImage::Format_CMYK8888);
    // Two C, M, Y, K pixels: full magenta with yellow, which is red, and black ink at 128, which
    // the simple formula shows as 255 - 128 = 127.
    const uchar pixels[8] = {0, 255, 255, 0, 0, 0, 0, 128};
    std::memcpy(cmyk.scanLine(0), pixels, 8);
    const QImage cmykShown = engine.imageToDisplay(cmyk, nullptr);
    EXPECT_EQ(cmykShown.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(cmykShown.pixel(1, 0), qRgb(127, 127, 127));

    EXPECT_TRUE(engine.imageToDisplay(QImage(), nullptr).isNull());
}

TEST(ColorEngine, EnginesShareTheTransformsOfTheSameProfilesWhileOneHoldsThem)
{
    const Profile cmyk = test::testCmykProfile();
    const Profile rgb = Profile::sRGB();
    const auto transform = [&](const Profile& to, cmsUInt32Number intent) {
        return detail::sharedTransform({ &rgb, TYPE_RGB_DBL }, { &to, TYPE_CMYK_DBL }, intent, cmsFLAGS_NOCACHE);
    };
    // Apart from the lookup itself, this is the only holder of the perceptual transform, which the
    // release check at the end relies on.
    std::shared_ptr<detail::Transform> first = transform(cmyk, INTENT_PERCEPTUAL);
    ASSERT_TRUE(first && first->handle());
    // The same bytes read again are the same profile.
    EXPECT_EQ(transform(Profile::fromData(cmyk.data()), INTENT_PERCEPTUAL), first);
    const std::shared_ptr<detail::Transform> other = transform(cmyk, INTENT_RELATIVE_COLORIMETRIC);
    // Checked for null first, because a failed transform would also differ from the first one and
    // the next comparison would prove nothing.
    ASSERT_TRUE(other);
    EXPECT_NE(other, first);
    // A null profile together with the Lab format stands for Little CMS's own Lab profile.
    const std::shared_ptr<detail::Transform> lab
        = detail::sharedTransform({ &cmyk, TYPE_CMYK_DBL }, { nullptr, TYPE_Lab_DBL }, INTENT_PERCEPTUAL, 0);
    ASSERT_TRUE(lab);
    EXPECT_NE(lab, first);

    // Two engines of one set-up convert alike through the transforms they share.
    const ColorEngine a = cmykEngine();
    const ColorEngine b = cmykEngine();
    const ColorValue red = color(ColorSpace::rgb, 1, 0, 0);
    expectNear(a.toCmyk(red), b.toCmyk(red));

    // Once nobody holds it, the next one asked for is made afresh.
    const std::weak_ptr<detail::Transform> released = first;
    first.reset();
    EXPECT_TRUE(released.expired());
    EXPECT_TRUE(transform(cmyk, INTENT_PERCEPTUAL));
}

} // namespace
} // namespace qv::color

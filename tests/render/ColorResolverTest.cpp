/*
 * These tests hold the display resolver to the colour engine it was built on: colours and
 * converted images must equal what the engine itself returns, so no colour numbers are pinned
 * here. They also check that the resolver's group and mask hooks decline the work and leave the
 * target's pixels alone, and that the two overprint rules turn overprinting on by themselves for
 * pure black at full strength. The overprint functions are free functions and need no resolver.
 */
#include "render/ColorResolver.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

using qv::core::ColorSpace;
using qv::core::ColorValue;
using qv::render::ColorUse;
using qv::render::DisplayColorResolver;

// The tint is a fraction here, 1 for full strength, while the swatch rule tested at the end takes
// its tint in percent. A spot name that is not empty marks the ink as a spot even when its numbers
// are those of process black.
ColorValue cmyk(double c, double m, double y, double k, double tint = 1, const QString& spot = {})
{
    ColorValue v;
    v.space = ColorSpace::cmyk;
    v.c = {c, m, y, k};
    v.tint = tint;
    v.spot = spot;
    return v;
}

TEST(DisplayColorResolverTest, ColoursComeFromTheEngineWhateverTheUse)
{
    const qv::color::ColorEngine engine;
    const DisplayColorResolver resolver(engine);
    ColorValue red;
    red.space = ColorSpace::rgb;
    red.c = {1, 0, 0, 0};
    // Walks the enum by its integer values, so the uses between paper and placeholderDark have to
    // stay contiguous. The second field alternates with the kind, so both of its values are
    // covered.
    for (int kind = ColorUse::paper; kind <= ColorUse::placeholderDark; ++kind) {
        SCOPED_TRACE(kind);
        const ColorUse use {quint8(kind), kind % 2 == 0, 7};
        // A default ColorValue means no colour: it must come out with alpha 0, not as opaque
        // black.
        EXPECT_EQ(resolver.color(ColorValue(), use), QColor(0, 0, 0, 0));
        EXPECT_EQ(resolver.color(red, use), engine.displayColor(red));
        EXPECT_EQ(resolver.color(cmyk(0.2, 0.4, 0, 0.1, 0.5), use), engine.displayColor(cmyk(0.2, 0.4, 0, 0.1, 0.5)));
    }
}

// Image conversions are told apart by their key, so equal settings must give equal keys across
// separate resolvers, and one changed setting must give another key.
TEST(DisplayColorResolverTest, ConversionKeyFollowsTheEffectiveSettings)
{
    const qv::color::ColorEngine defaults;
    qv::color::ColorEngine::Settings settings = defaults.settings();
    // The engine is a temporary that is gone by the time the key is read below.
    const DisplayColorResolver a(qv::color::ColorEngine {settings});
    const DisplayColorResolver b(qv::color::ColorEngine {settings});
    // Flips one setting and leaves the rest, so a differing key can come from nothing else.
    settings.blackPointCompensation = !settings.blackPointCompensation;
    const DisplayColorResolver other(qv::color::ColorEngine {settings});

    EXPECT_NE(a.imageConversion().key, 0u);
    EXPECT_EQ(a.imageConversion().key, b.imageConversion().key);
    EXPECT_EQ(a.imageConversion().key, DisplayColorResolver().imageConversion().key);
    EXPECT_NE(a.imageConversion().key, other.imageConversion().key);
    EXPECT_FALSE(a.imageConversion().perPlate);
}

TEST(DisplayColorResolverTest, ConversionOutlivesItsResolver)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 90));
    const qv::color::ColorEngine engine;
    // Declared outside the inner scope so that it survives the resolver: the function it carries
    // must own or share whatever it needs to convert.
    qv::render::ImageConversion conversion;
    {
        const auto resolver = std::make_unique<DisplayColorResolver>(engine);
        conversion = resolver->imageConversion();
    }
    ASSERT_TRUE(conversion.convert);
    // An empty profile stands for an image without one, and must give the same pixels as a null
    // profile passed to the engine.
    const QImage converted = conversion.convert(image, qv::color::Profile());
    EXPECT_EQ(converted, engine.imageToDisplay(image, nullptr));
    const qv::color::Profile srgb = qv::color::Profile::sRGB();
    EXPECT_EQ(conversion.convert(image, srgb), engine.imageToDisplay(image, &srgb));
}

/// Records what the base class hands its hooks.
class RecordingResolver : public DisplayColorResolver
{
public:
    // The sign tells the two hooks apart in one list: object 42 is recorded as 42 when opened and
    // as -42 when closed, which keeps their order as well.
    void groupOpened(QPainter*, qv::core::Id object) override { calls.push_back(+qint64(object)); }
    void groupClosed(QPainter*, qv::core::Id object) override { calls.push_back(-qint64(object)); }

    std::vector<qint64> calls;
};

TEST(DisplayColorResolverTest, GroupsAndMasksAreLeftToThePainter)
{
    QImage target(8, 8, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    // Shares its pixels with target until the painter first writes, when target detaches and this
    // copy keeps the old ones.
    const QImage before = target;
    QPainter painter(&target);
    qv::render::GroupRequest group;
    group.object = 42;
    group.opacity = 0.5;
    group.blendMode = qv::model::BlendMode::multiply;

    DisplayColorResolver plain;
    EXPECT_FALSE(plain.rasterizesVectors());
    EXPECT_FALSE(plain.beginGroup(&painter, group));
    plain.endGroup(&painter, group);
    plain.groupOpened(&painter, 42);
    QImage mask(8, 8, QImage::Format_Alpha8);
    mask.fill(255);
    EXPECT_FALSE(plain.drawMask(&painter, mask, QRectF(0, 0, 8, 8), cmyk(0, 0, 0, 1), group.blendMode, 42));
    // The painter has to finish before the image is compared. A black mask at full coverage was
    // offered above, so a hook that painted it would show here.
    painter.end();
    EXPECT_EQ(target, before);

    RecordingResolver recording;
    // A null painter will do, since the recording hooks never touch it. Both hooks are still
    // called although beginGroup returns false.
    EXPECT_FALSE(recording.beginGroup(nullptr, group));
    recording.endGroup(nullptr, group);
    EXPECT_EQ(recording.calls, (std::vector<qint64> {42, -42}));
}

TEST(OverprintRuleTest, OnlyFullProcessBlackOverprintsByItself)
{
    const struct
    {
        const char* label;
        ColorValue color;
        bool overprints;
    } cases[] = {
        {"process black", cmyk(0, 0, 0, 1), true},
        {"rich black", cmyk(0.6, 0, 0, 1), false},
        {"a trace of yellow", cmyk(0, 0, 0.0001, 1), false},
        {"black below full", cmyk(0, 0, 0, 0.99), false},
        {"tint below full", cmyk(0, 0, 0, 1, 0.99), false},
        {"spot ink with black numbers", cmyk(0, 0, 0, 1, 1, QStringLiteral("Ink")), false},
        {"gray black", ColorValue {ColorSpace::gray, {0, 0, 0, 0}, {}, 1}, false},
        {"no colour", ColorValue(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // With the first flag alone the colour decides. With both flags off nothing overprints,
        // and the second flag alone is enough for any of these colours, even no colour.
        EXPECT_EQ(qv::render::effectiveOverprint(true, false, c.color), c.overprints);
        EXPECT_FALSE(qv::render::effectiveOverprint(false, false, c.color));
        EXPECT_TRUE(qv::render::effectiveOverprint(false, true, c.color));
    }
}

// This rule looks at the swatch's id and tint, not at colour numbers: swatch 4 fails even at 100,
// and the black swatch fails at 99.9. The second flag overrides both conditions, as it does for
// colours.
TEST(OverprintRuleTest, OnlyTheBlackSwatchAtFullTintOverprintsByItself)
{
    using qv::render::effectiveOverprintOfSwatch;
    EXPECT_TRUE(effectiveOverprintOfSwatch(true, false, qv::model::kBlackSwatch, 100));
    EXPECT_FALSE(effectiveOverprintOfSwatch(false, false, qv::model::kBlackSwatch, 100));
    EXPECT_FALSE(effectiveOverprintOfSwatch(true, false, qv::model::kBlackSwatch, 99.9));
    EXPECT_FALSE(effectiveOverprintOfSwatch(true, false, 4, 100));
    EXPECT_TRUE(effectiveOverprintOfSwatch(false, true, 4, 10));
}

} // namespace

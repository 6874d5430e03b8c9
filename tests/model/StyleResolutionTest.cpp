/*
 * Checks how DocumentData turns swatches, style chains and text attributes into finished colours,
 * gradients, formats and object appearances. The fixture fills `data` with swatches, and the tests
 * add the styles, attribute records or stories they need and compare what the lookups return.
 * Colours come out of tint chains. Properties come out of layers: defaults, then the style chain
 * from its root down, then the overrides. Formats are those layers with colours resolved and
 * numbers held in range. Character and paragraph formats are kept in `data.styleCache`, which
 * later tests inspect under its mutex, so styles are put in place before the first query.
 */
#include "model/snapshot/DocumentData.h"
#include "model/ObjectAppearance.h"
#include "model/PropertyRanges.h"
#include "model/snapshot/ResolvedGradient.h"
#include "model/snapshot/SnapshotCaches.h"
#include "model/story/Story.h"
#include "model/story/TextAttributes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace qv::model;
using qv::core::CharFormat;
using qv::core::ColorSpace;
using qv::core::ColorValue;
using qv::core::Id;
using qv::core::ParaFormat;

namespace {

// Leaves colour, base, tint and gradient at their defaults, so the caller fills in just what the
// kind uses.
Swatch makeSwatch(Id id, SwatchKind kind, const QString& name = QString())
{
    Swatch s;
    s.id = id;
    s.kind = kind;
    s.name = name;
    return s;
}

// The tint here is a fraction, 1 being full strength, while swatches, stops and lookups take
// percent. A swatch asked for at 60 is therefore compared with a value of tint 0.6.
ColorValue cmykValue(double c, double m, double y, double k, double tint = 1)
{
    ColorValue v;
    v.space = ColorSpace::cmyk;
    v.c = {c, m, y, k};
    v.tint = tint;
    return v;
}

Swatch processSwatch(Id id, const ColorValue& color)
{
    Swatch s = makeSwatch(id, SwatchKind::process, QStringLiteral("Process %1").arg(id));
    s.color = color;
    return s;
}

// The tint is a percentage of the base, and the base may be a tint swatch itself, in which case
// the percentages multiply.
Swatch tintSwatch(Id id, Id base, double tint)
{
    Swatch s = makeSwatch(id, SwatchKind::tint);
    s.base = base;
    s.tint = tint;
    return s;
}

// A swatch id of 0 makes the stop use its own colour. The midpoint is a fixed 40 so that a test
// can see it carried through to the resolved gradient.
GradientStop stop(Id swatch, double tint, double position, const ColorValue& color = ColorValue())
{
    GradientStop g;
    g.swatch = swatch;
    g.tint = tint;
    g.position = position;
    g.midpoint = 40;
    g.color = color;
    return g;
}

/// A snapshot with the four built-in swatches and a few colours of its own.
class StyleResolutionTest : public ::testing::Test
{
protected:
    // These ids start at 100, clear of the built-in swatches 1 to 4 that SetUp adds.
    static constexpr Id kCyan = 100;
    static constexpr Id kSpot = 101;
    static constexpr Id kCyan40 = 102;
    static constexpr Id kCyan40Half = 103;
    static constexpr Id kSpotTint = 104;
    static constexpr Id kGradient = 105;
    static constexpr Id kOwnColorGradient = 106;
    static constexpr Id kEmptyGradient = 107;

    // Runs before each test on a new fixture object, so swatches and cache entries that one test
    // adds do not reach the next.
    void SetUp() override
    {
        data.swatches = {makeSwatch(1, SwatchKind::none, QStringLiteral("[None]")),
            makeSwatch(2, SwatchKind::paper, QStringLiteral("[Paper]")),
            makeSwatch(3, SwatchKind::black, QStringLiteral("[Black]")),
            makeSwatch(4, SwatchKind::registration, QStringLiteral("[Registration]"))};
        // The stored tint of 0.3 is there to be ignored: a lookup at 60 percent must give 0.6, not
        // 0.18.
        data.swatches.append(processSwatch(kCyan, cmykValue(1, 0, 0, 0, 0.3)));
        Swatch spot = makeSwatch(kSpot, SwatchKind::spot, QStringLiteral("Brand Red"));
        spot.color = cmykValue(0, 1, 1, 0);
        // Differs from the swatch name on purpose. A resolved spot colour must carry "Brand Red",
        // so a lookup that merely copied the stored colour would fail.
        spot.color.spot = QStringLiteral("stale ink name");
        data.swatches.append(spot);
        data.swatches.append(tintSwatch(kCyan40, kCyan, 40));
        // Half of a 40 percent tint of cyan, so at 100 percent it resolves to 0.5 x 0.4 = 0.2.
        data.swatches.append(tintSwatch(kCyan40Half, kCyan40, 50));
        data.swatches.append(tintSwatch(kSpotTint, kSpot, 25));

        Swatch gradient = makeSwatch(kGradient, SwatchKind::gradient);
        gradient.gradient.type = GradientType::radial;
        // The first stop goes through a tint swatch, giving 0.5 x 0.4 = 0.2 of cyan. The second
        // names no swatch and uses its own yellow at 80 percent.
        gradient.gradient.stops = {stop(kCyan40, 50, 0), stop(0, 80, 100, cmykValue(0, 0, 1, 0))};
        data.swatches.append(gradient);
        Swatch own = makeSwatch(kOwnColorGradient, SwatchKind::gradient);
        ColorValue ownColor = cmykValue(0, 0.5, 0, 0);
        ownColor.spot = QStringLiteral("Ink");
        // The second stop names a gradient swatch, which cannot serve as a flat colour, so its own
        // black is what should show.
        own.gradient.stops = {stop(0, 50, 0, ownColor), stop(kGradient, 100, 100, cmykValue(0, 0, 0, 1))};
        data.swatches.append(own);
        data.swatches.append(makeSwatch(kEmptyGradient, SwatchKind::gradient));
    }

    DocumentData data;
};

// ---- swatch colours ----

TEST_F(StyleResolutionTest, SwatchColorByKind)
{
    // `tint` is the percentage passed to the lookup, and `expected` holds the resulting fraction.
    struct Case
    {
        const char* what;
        Id swatch;
        double tint;
        ColorValue expected;
    };
    ColorValue spot = cmykValue(0, 1, 1, 0, 0.5);
    spot.spot = QStringLiteral("Brand Red");
    ColorValue spotTint = cmykValue(0, 1, 1, 0, 0.25);
    spotTint.spot = QStringLiteral("Brand Red");
    // Registration has a colour space of its own with all four components full, and the requested
    // 70 percent ends up in the tint, not in the components.
    ColorValue registration;
    registration.space = ColorSpace::registration;
    registration.c = {1, 1, 1, 1};
    registration.tint = 0.7;
    // The requested 50 percent and the stop's own 50 percent multiply to 0.25. No swatch is named,
    // so the ink name stored in the stop's colour stays.
    ColorValue ownStop = cmykValue(0, 0.5, 0, 0, 0.25);
    ownStop.spot = QStringLiteral("Ink");

    // Covers each swatch kind, both ends of the tint range and the ids that lead nowhere. Those
    // give a default ColorValue, the same answer as [None].
    const Case cases[] = {
        {"process keeps components, not the stored tint", kCyan, 60, cmykValue(1, 0, 0, 0, 0.6)},
        {"spot takes the swatch name", kSpot, 50, spot},
        {"tint of a tint multiplies", kCyan40Half, 100, cmykValue(1, 0, 0, 0, 0.2)},
        {"tint of a spot keeps the base name", kSpotTint, 100, spotTint},
        {"paper ignores the tint", 2, 50, cmykValue(0, 0, 0, 0, 1)},
        {"black is clamped to full tint", 3, 150, cmykValue(0, 0, 0, 1, 1)},
        {"negative tint is clamped to zero", 3, -20, cmykValue(0, 0, 0, 1, 0)},
        {"registration", 4, 70, registration},
        {"none", 1, 100, ColorValue()},
        {"missing swatch", 999, 100, ColorValue()},
        {"gradient follows its first stop's swatch", kGradient, 100, cmykValue(1, 0, 0, 0, 0.2)},
        {"gradient first stop's own colour", kOwnColorGradient, 50, ownStop},
        {"gradient without stops", kEmptyGradient, 100, ColorValue()},
    };
    for (const Case& c : cases) {
        // Adds the case's description to a failure, which would otherwise point at the same line
        // for all cases.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(data.swatchColor(c.swatch, c.tint), c.expected);
    }
}

TEST_F(StyleResolutionTest, TintChainCyclesAndOverlongChainsGiveNoColour)
{
    // 200 -> 201 -> 200: a cycle.
    data.swatches.append(tintSwatch(200, 201, 50));
    // The first swatch may name a base that is not in the list yet, since the chain is followed
    // only when a colour is asked for.
    data.swatches.append(tintSwatch(201, 200, 50));
    EXPECT_EQ(data.swatchColor(200, 100), ColorValue());

    // A gradient whose first stop names itself.
    Swatch self = makeSwatch(202, SwatchKind::gradient);
    self.gradient.stops = {stop(202, 100, 0)};
    data.swatches.append(self);
    EXPECT_EQ(data.swatchColor(202, 100), ColorValue());

    // 63 hops of full tints down to cyan still resolve; one more does not.
    Id previous = kCyan;
    // Swatch 300 is one hop from cyan, so swatch 300 + n is n + 1 hops away: 362 makes 63 hops and
    // 363 makes 64. Tints of 100 keep the colour unchanged along the way, so just the length
    // matters.
    for (Id id = 300; id < 364; ++id) {
        data.swatches.append(tintSwatch(id, previous, 100));
        previous = id;
    }
    EXPECT_EQ(data.swatchColor(362, 100), cmykValue(1, 0, 0, 0, 1)); // 63 hops
    EXPECT_EQ(data.swatchColor(363, 100), ColorValue()); // 64 hops
}

TEST_F(StyleResolutionTest, ResolvedGradientStops)
{
    // The 50 percent asked for scales the tint of both stops, while positions and midpoints pass
    // through unchanged.
    const ResolvedGradient radial = data.resolvedGradient(kGradient, 50);
    EXPECT_EQ(radial.type, GradientType::radial);
    // Must be an ASSERT: the lines below index the list, and with too few stops the test has to
    // end here.
    ASSERT_EQ(radial.stops.size(), 2);
    EXPECT_EQ(radial.stops[0].position, 0);
    EXPECT_EQ(radial.stops[0].midpoint, 40);
    // 50 % of a 50 % stop of a 40 % tint.
    EXPECT_EQ(radial.stops[0].color, cmykValue(1, 0, 0, 0, 0.1));
    EXPECT_EQ(radial.stops[1].position, 100);
    // The stop's own yellow: 0.5 asked for x 0.8 of the stop = 0.4.
    EXPECT_EQ(radial.stops[1].color, cmykValue(0, 0, 1, 0, 0.4));

    // A stop naming a gradient swatch falls back to its own colour.
    const ResolvedGradient own = data.resolvedGradient(kOwnColorGradient, 100);
    ASSERT_EQ(own.stops.size(), 2);
    EXPECT_EQ(own.stops[1].color, cmykValue(0, 0, 0, 1, 1));

    // A process swatch and an unknown id get the same answer, an empty linear gradient. The Id
    // cast gives both list elements one type, which the braced list needs to be deduced.
    for (Id notGradient : {kCyan, Id(999)}) {
        SCOPED_TRACE(::testing::Message() << "swatch " << notGradient);
        const ResolvedGradient none = data.resolvedGradient(notGradient, 100);
        EXPECT_EQ(none.type, GradientType::linear);
        EXPECT_TRUE(none.stops.isEmpty());
    }
}

// ---- style chains ----

ParagraphStyle paragraphStyle(Id id, Id basedOn)
{
    // A `basedOn` of 0 makes a root style. Properties stay unset until the test sets them, and an
    // unset property lets the parent's value through.
    ParagraphStyle s;
    s.id = id;
    s.basedOn = basedOn;
    return s;
}

CharacterStyle characterStyle(Id id, Id basedOn)
{
    CharacterStyle s;
    s.id = id;
    s.basedOn = basedOn;
    return s;
}

// Starting from 500 the walk goes to 501 and stops when it meets 500 again. Merging then runs from
// the far end back, 501 first and 500 last, so 500 wins wherever both set a field.
TEST_F(StyleResolutionTest, ParagraphStyleCycleMergesEachStyleOnceWithTheRequestedLast)
{
    ParagraphStyle a = paragraphStyle(500, 501);
    a.chars.size = 10;
    a.para.spaceBefore = 1;
    ParagraphStyle b = paragraphStyle(501, 500);
    b.chars.size = 20;
    b.chars.tracking = 5;
    b.para.spaceBefore = 2;
    data.paragraphStyles = {a, b};

    EXPECT_EQ(data.paragraphStyleCharProps(500).size, 10);
    // Only 501 sets tracking, so this value shows that the other style in the cycle is still
    // merged.
    EXPECT_EQ(data.paragraphStyleCharProps(500).tracking, 5);
    EXPECT_EQ(data.paragraphStyleParaProps(500).spaceBefore, 1);
    // Asked from the other end, the order turns round: 500 is merged first and 501 overrides its
    // 10 with 20.
    EXPECT_EQ(data.paragraphStyleCharProps(501).size, 20);
    EXPECT_EQ(data.paragraphStyleParaProps(501).spaceBefore, 2);
    // Cached answers are the same.
    EXPECT_EQ(data.paragraphStyleCharProps(500).size, 10);
    // No style and an unknown style give an empty set, not the defaults. Defaults come in with the
    // effective lookups.
    EXPECT_TRUE(data.paragraphStyleCharProps(0).isEmpty());
    EXPECT_TRUE(data.paragraphStyleParaProps(777).isEmpty());
}

TEST_F(StyleResolutionTest, LongChainsAreCutAtSixtyFourStyles)
{
    // Style 1000 + i is based on 1000 + i - 1; each sets leftIndent to its depth,
    // and only the root sets rightIndent.
    for (int i = 0; i < 70; ++i) {
        // The root gets a parent of 0, which ends the chain without relying on the limit.
        ParagraphStyle s = paragraphStyle(1000 + i, i == 0 ? 0 : 1000 + i - 1);
        if (i == 0)
            s.para.rightIndent = 9;
        // Styles 1000 to 1009 set the indent. A chain cut at 1006 still takes in 1006 to 1009, and
        // the last of these to be merged gives 9.
        if (i < 10)
            s.para.leftIndent = i;
        data.paragraphStyles.append(s);
    }
    // Styles 1000 to 1063 are exactly 64, so the root is the last one let in.
    EXPECT_EQ(data.paragraphStyleParaProps(1063).rightIndent, 9); // 64 styles reach the root
    const ParaProps cut = data.paragraphStyleParaProps(1069);
    EXPECT_FALSE(cut.rightIndent.has_value()); // the root is the 70th ancestor
    EXPECT_EQ(cut.leftIndent, 9); // styles 1006..1069 are merged
}

// Each layer sets some fields and leaves others open, so every expected value can be traced to one
// layer. Size, for example, goes from 9 in the root to 11 in the child to 13 in the character
// style.
TEST_F(StyleResolutionTest, EffectivePropsOverlayDefaultsStyleChainsAndOverrides)
{
    ParagraphStyle root = paragraphStyle(500, 0);
    root.chars.fontFamily = QStringLiteral("Root Sans");
    root.chars.size = 9;
    root.para.alignment = qv::core::Alignment::center;
    root.para.leftIndent = 5;
    ParagraphStyle child = paragraphStyle(501, 500);
    child.chars.size = 11;
    child.para.leftIndent = 7;
    data.paragraphStyles = {root, child};

    // A missing parent ends the chain quietly, and the style's own properties still apply.
    CharacterStyle emphasis = characterStyle(600, 999); // parent was deleted
    emphasis.props.fontStyle = QStringLiteral("Italic");
    emphasis.props.size = 13;
    data.characterStyles = {emphasis};

    ParaAttr para;
    para.style = 501;
    para.props.leftIndent = 8;
    const auto paraAttr = std::make_shared<const ParaAttr>(para);
    CharAttr run;
    run.style = 600;
    run.props.tracking = 25;
    const auto runAttr = std::make_shared<const CharAttr>(run);

    const CharProps chars = data.effectiveCharProps(paraAttr, runAttr);
    EXPECT_EQ(chars.fontFamily, QStringLiteral("Root Sans")); // paragraph style chain root
    EXPECT_EQ(chars.fontStyle, QStringLiteral("Italic")); // character style
    EXPECT_EQ(chars.size, 13); // character style over paragraph style
    EXPECT_EQ(chars.tracking, 25); // run override
    EXPECT_EQ(chars.language, QStringLiteral("en-US")); // default
    // Without a run attribute the character style drops out, and the size falls back to the child
    // paragraph style's 11.
    EXPECT_EQ(data.effectiveCharProps(paraAttr, nullptr).size, 11);
    // Null stands for no attributes at all and is valid for both arguments.
    EXPECT_EQ(data.effectiveCharProps(nullptr, nullptr), defaultCharProps());

    const ParaProps props = data.effectiveParaProps(paraAttr);
    EXPECT_EQ(props.alignment, qv::core::Alignment::center);
    // The root's 5 is replaced by the child's 7, and that by the paragraph's own 8.
    EXPECT_EQ(props.leftIndent, 8);
    // No style or override sets this, so the default shows through.
    EXPECT_EQ(props.autoLeadingPercent, 120);
    EXPECT_EQ(data.effectiveParaProps(nullptr), defaultParaProps());
}

// ---- formats ----

TEST_F(StyleResolutionTest, PlainTextGetsTheDefaultFormats)
{
    // Null attributes are how unstyled text is stored, so this must equal a default-constructed
    // CharFormat.
    const CharFormat plain = data.charFormat(nullptr, nullptr);
    EXPECT_EQ(plain, CharFormat());
    EXPECT_EQ(plain.fillColor, cmykValue(0, 0, 0, 1));
    EXPECT_EQ(plain.underlineColor.space, ColorSpace::none); // painters use the text colour
    EXPECT_EQ(data.paraFormat(nullptr), ParaFormat());
}

TEST_F(StyleResolutionTest, CharFormatResolvesColoursAndStyle)
{
    CharAttr run;
    // This test adds no style 600. The format reports the id all the same, and the style adds no
    // properties.
    run.style = 600;
    run.props.size = 18;
    run.props.fillSwatch = kCyan40;
    run.props.fillTint = 50;
    run.props.strokeSwatch = kSpot;
    run.props.strikethroughSwatch = 3;
    run.props.strikethroughTint = 30;
    const CharFormat format = data.charFormat(nullptr, std::make_shared<const CharAttr>(run));
    EXPECT_EQ(format.size, 18);
    // 50 percent of a 40 percent tint swatch: 0.5 x 0.4 = 0.2.
    EXPECT_EQ(format.fillColor, cmykValue(1, 0, 0, 0, 0.2));
    EXPECT_EQ(format.strokeColor.spot, QStringLiteral("Brand Red"));
    // Swatch 3 is [Black], here at 30 percent.
    EXPECT_EQ(format.strikethroughColor, cmykValue(0, 0, 0, 1, 0.3));
    // No underline swatch is set, so the colour stays empty and does not take on the fill colour.
    EXPECT_EQ(format.underlineColor, ColorValue());
    EXPECT_EQ(format.characterStyle, 600u);
}

TEST_F(StyleResolutionTest, ParaFormatResolvesRulesAndStyle)
{
    ParagraphStyle heading = paragraphStyle(500, 0);
    ParaRule rule;
    rule.on = true;
    // The numbers differ from field to field, so a value copied into the wrong field of the format
    // would be noticed.
    rule.weight = 2;
    rule.swatch = kCyan;
    rule.tint = 40;
    rule.offset = 3;
    rule.leftIndent = 4;
    rule.rightIndent = 5;
    rule.widthOfText = true;
    heading.para.ruleBelow = rule;
    heading.para.spaceAfter = 6;
    data.paragraphStyles = {heading};

    ParaAttr para;
    para.style = 500;
    const ParaFormat format = data.paraFormat(std::make_shared<const ParaAttr>(para));
    EXPECT_EQ(format.paragraphStyle, 500u);
    EXPECT_EQ(format.spaceAfter, 6);
    EXPECT_TRUE(format.ruleBelow.on);
    EXPECT_EQ(format.ruleBelow.weight, 2);
    EXPECT_EQ(format.ruleBelow.color, cmykValue(1, 0, 0, 0, 0.4));
    EXPECT_EQ(format.ruleBelow.offset, 3);
    EXPECT_EQ(format.ruleBelow.leftIndent, 4);
    EXPECT_EQ(format.ruleBelow.rightIndent, 5);
    EXPECT_TRUE(format.ruleBelow.widthOfText);
    EXPECT_EQ(format.ruleAbove, qv::core::RuleFormat()); // default rule: off, process black
    // Even a rule that is off names a swatch and a tint: [Black] at 100 percent.
    EXPECT_EQ(format.ruleAbove.swatch, 3u);
    EXPECT_EQ(format.ruleAbove.tint, 100);

    // The rule keeps the swatch and tint it names, not the base that a tint swatch resolves to.
    EXPECT_EQ(format.ruleBelow.swatch, kCyan);
    EXPECT_EQ(format.ruleBelow.tint, 40);
    ParaAttr tinted;
    tinted.props.ruleAbove = rule;
    // The rule is copied first, so `heading` and the format checked above are not affected by
    // these changes.
    tinted.props.ruleAbove->swatch = kCyan40;
    tinted.props.ruleAbove->tint = 50;
    const ParaFormat own = data.paraFormat(std::make_shared<const ParaAttr>(tinted));
    EXPECT_EQ(own.ruleAbove.swatch, kCyan40);
    EXPECT_EQ(own.ruleAbove.tint, 50);
    // The colour is resolved through the tint swatch to 0.5 x 0.4 = 0.2, while the swatch and tint
    // above stay as they were given.
    EXPECT_EQ(own.ruleAbove.color, cmykValue(1, 0, 0, 0, 0.2));
}

TEST_F(StyleResolutionTest, NumbersBeyondWhatLayoutHoldsResolveToTheEndsOfTheirRanges)
{
    // A file or an import can hold any number; what text is laid out with stays within range.
    CharAttr run;
    run.props.leading = 1e308;
    run.props.baselineShift = -1e308;
    // Zero is brought up to the smallest scale allowed, 1, so text never gets a width of nothing.
    run.props.horizontalScale = 0;
    run.props.verticalScale = 1e12;
    run.props.tracking = 1e300;
    run.props.skew = -90;
    run.props.size = 1e9;
    run.props.underlineWeight = 1e6;
    // A large negative offset is not cut to the end of a range. It means automatic and becomes the
    // one marker value kFontMetricDefault.
    run.props.strikethroughOffset = -5000; // automatic
    const CharFormat chars = data.charFormat(nullptr, std::make_shared<const CharAttr>(run));
    EXPECT_EQ(chars.leading, 5000);
    EXPECT_EQ(chars.baselineShift, -5000);
    EXPECT_EQ(chars.horizontalScale, 1);
    EXPECT_EQ(chars.verticalScale, 1000);
    EXPECT_EQ(chars.tracking, 10000);
    EXPECT_EQ(chars.skew, -85);
    EXPECT_EQ(chars.size, 1296);
    EXPECT_EQ(chars.underlineWeight, 800);
    EXPECT_EQ(chars.strikethroughOffset, qv::core::kFontMetricDefault);

    // Clears the earlier values so that leading is the only property set. The record used above is
    // a copy and does not change.
    run.props = CharProps();
    run.props.leading = -1e308; // any negative leading is automatic
    // Every negative leading becomes -1, unlike baselineShift, where a negative number is a real
    // distance and is cut at -5000.
    EXPECT_EQ(data.charFormat(nullptr, std::make_shared<const CharAttr>(run)).leading, -1);

    ParaAttr para;
    para.props.spaceBefore = -1e308;
    para.props.leftIndent = 1e300;
    para.props.autoLeadingPercent = 1e9;
    para.props.glyphScaleMax = 1e12;
    para.props.wordSpaceMin = -5;
    // One tab within range and one beyond it, to show that tabs are limited one by one: 36 stays
    // and 1e9 becomes kMaxTextDistance.
    qv::core::TabStop near;
    near.position = 36;
    qv::core::TabStop far;
    far.position = 1e9;
    para.props.tabs = qv::core::TabStops { near, far };
    ParaRule rule;
    rule.weight = 1e9;
    rule.offset = -1e300;
    para.props.ruleAbove = rule;
    const ParaFormat format = data.paraFormat(std::make_shared<const ParaAttr>(para));
    EXPECT_EQ(format.spaceBefore, -kMaxTextDistance);
    EXPECT_EQ(format.leftIndent, kMaxTextDistance);
    EXPECT_EQ(format.autoLeadingPercent, 500);
    EXPECT_EQ(format.glyphScaleMax, 200);
    // This minimum may not be negative, so -5 becomes 0.
    EXPECT_EQ(format.wordSpaceMin, 0);
    ASSERT_EQ(format.tabs.size(), 2);
    EXPECT_EQ(format.tabs.at(0).position, 36);
    EXPECT_EQ(format.tabs.at(1).position, kMaxTextDistance);
    EXPECT_EQ(format.ruleAbove.weight, 800);
    // Rule offsets may point either way, so the limit applies to both signs.
    EXPECT_EQ(format.ruleAbove.offset, -kMaxTextDistance);
    // The properties themselves keep what they hold.
    EXPECT_EQ(*para.props.spaceBefore, -1e308);
}

TEST_F(StyleResolutionTest, OverlayCharPropsAppliesOnlyTheSetFields)
{
    // Each field compared below starts with a value that can be told from the overlay's, so a
    // field that was wrongly touched shows up.
    CharFormat base;
    base.fontFamily = QStringLiteral("Serif");
    base.size = 10;
    base.underline = true;
    base.fillColor = cmykValue(1, 0, 0, 0);
    base.strokeColor = cmykValue(0, 1, 0, 0);
    base.underlineColor = cmykValue(0, 0, 1, 0);

    // The overlay changes its second argument in place, so a fresh copy of `base` is taken before
    // each independent check.
    CharFormat format = base;
    data.overlayCharProps(CharProps(), format);
    EXPECT_EQ(format, base) << "an empty set changes nothing";

    CharProps props;
    props.size = 14;
    // Set to false, which is not the same as unset: it has to switch off the underline of the
    // base.
    props.underline = false;
    props.hyperlink = QStringLiteral("https://example.org");
    props.fillTint = 50; // no swatch: [Black] at that tint
    props.underlineSwatch = kCyan; // underline colours are left alone
    format = base;
    data.overlayCharProps(props, format);
    EXPECT_EQ(format.fontFamily, QStringLiteral("Serif"));
    EXPECT_EQ(format.size, 14);
    EXPECT_FALSE(format.underline);
    EXPECT_EQ(format.hyperlink, QStringLiteral("https://example.org"));
    // Setting one fill field replaces the whole fill. The base's cyan is not scaled to 50 percent
    // but gives way to black at 0.5.
    EXPECT_EQ(format.fillColor, cmykValue(0, 0, 0, 1, 0.5));
    EXPECT_EQ(format.strokeColor, base.strokeColor) << "no stroke field set";
    EXPECT_EQ(format.underlineColor, base.underlineColor);

    CharProps stroke;
    stroke.strokeSwatch = kCyan40;
    format = base;
    data.overlayCharProps(stroke, format);
    EXPECT_EQ(format.strokeColor, cmykValue(1, 0, 0, 0, 0.4)) << "tint unset: 100 percent of the swatch";
    EXPECT_EQ(format.fillColor, base.fillColor);
    stroke = CharProps();
    stroke.strokeTint = 30; // no swatch: [None]
    // `format` is not reset here and still has the cyan stroke from above. A tint without a swatch
    // replaces it with no colour at all.
    data.overlayCharProps(stroke, format);
    EXPECT_EQ(format.strokeColor, ColorValue());
}

TEST_F(StyleResolutionTest, FormatCacheKeepsItsRecordsAliveAndIsDroppedPastTheBound)
{
    auto record = std::make_shared<const CharAttr>(CharAttr{600, {}});
    // A weak pointer observes the record without keeping it alive, so once `record` is reset only
    // the cache can be holding it.
    std::weak_ptr<const CharAttr> watch = record;
    EXPECT_EQ(data.charFormat(nullptr, record).characterStyle, 600u);
    record.reset();
    // The entry holds the record, so its address cannot be handed to a new record.
    EXPECT_FALSE(watch.expired());

    auto paraRecord = std::make_shared<const ParaAttr>(ParaAttr{500, {}});
    std::weak_ptr<const ParaAttr> paraWatch = paraRecord;
    // Called for its effect on the cache; the returned format is not needed.
    data.paraFormat(paraRecord);
    paraRecord.reset();
    EXPECT_FALSE(paraWatch.expired());

    const auto limit = DocumentData::StyleCache::kFormatLimit;
    // Keeps limit + 1 separate records alive at once, so each has its own address and needs its
    // own entry. The last is held back to trigger the drop.
    std::vector<std::shared_ptr<const CharAttr>> records;
    for (qsizetype i = 0; i < limit + 1; ++i) {
        CharAttr attr;
        attr.props.fontFamily = QString::number(i); // a mark of each record
        records.push_back(std::make_shared<const CharAttr>(attr));
    }
    // The first entry plus limit more: one past the bound, then the table is dropped once.
    for (qsizetype i = 0; i < limit; ++i)
        data.charFormat(nullptr, records[size_t(i)]);
    // Reads the table under the mutex and lets go of it on return, so no later charFormat call
    // runs with the lock still held.
    auto formatCount = [this] {
        std::lock_guard lock(data.styleCache->mutex);
        return data.styleCache->styles->charFormats.size();
    };
    // The first record plus `limit` others. The table may go one past the limit before anything is
    // dropped.
    EXPECT_EQ(formatCount(), limit + 1);
    // One more new record finds the table past its bound. The whole table is thrown away, not just
    // one entry, and the new format is the only one left.
    data.charFormat(nullptr, records.back());
    EXPECT_EQ(formatCount(), 1);
    EXPECT_TRUE(watch.expired()); // dropping the table frees the records it held
    // A hit still answers correctly after the drop.
    EXPECT_EQ(data.charFormat(nullptr, records.back()).fontFamily, QString::number(limit));
}

TEST_F(StyleResolutionTest, RecordsOfAStyleAloneAreSharedSoTheirFormatIsResolvedOnce)
{
    // No style with this id is needed, since the test is about which records are shared and not
    // about what they resolve to.
    constexpr Id kStyle = 700;
    ParaProps spaced;
    spaced.spaceBefore = 6;
    CharProps large;
    large.size = 30;
    // Comparing shared pointers compares addresses, so this says that both calls return the very
    // same record.
    EXPECT_EQ(makeParaAttr(kStyle, {}), makeParaAttr(kStyle, {}));
    EXPECT_NE(makeParaAttr(kStyle, {}), makeParaAttr(kStyle + 1, {}));
    EXPECT_NE(makeParaAttr(kStyle, spaced), makeParaAttr(kStyle, spaced)) << "overrides get their own record";
    // Without a style or overrides there is nothing to record, and the result is null, as for
    // plain text.
    EXPECT_EQ(makeParaAttr(qv::core::kNoId, {}), nullptr);
    EXPECT_EQ(makeCharAttr(CharAttr{kStyle, {}}), makeCharAttr(CharAttr{kStyle, {}}));
    EXPECT_NE(makeCharAttr(CharAttr{kStyle, large}), makeCharAttr(CharAttr{kStyle, large}));
    EXPECT_EQ(makeCharAttr(CharAttr{}), nullptr);

    // Paragraphs past the cache's bound, every one given the style anew as a table's cells
    // are: one entry answers them all, where one record each dropped the cache over and over.
    const auto limit = DocumentData::StyleCache::kFormatLimit;
    // Makes limit + 1 lookups, enough to pass the bound if each call brought a new record.
    for (qsizetype i = 0; i <= limit; ++i)
        data.paraFormat(makeParaAttr(kStyle, {}));
    // The lock is held to the end of the test, so nothing after this line may ask `data` for a
    // format.
    std::lock_guard lock(data.styleCache->mutex);
    EXPECT_EQ(data.styleCache->styles->paraFormats.size(), 1);
}

TEST_F(StyleResolutionTest, FormatsAtStoryPositions)
{
    CharAttr bold;
    bold.props.fontStyle = QStringLiteral("Bold");
    const CharAttrPtr boldAttr = makeCharAttr(bold);
    CharAttr big;
    big.props.size = 30;
    const CharAttrPtr bigAttr = makeCharAttr(big);
    // The lambda is called on the spot to fill in the properties within the const declaration.
    // Style 0 leaves the overrides as the record's only content.
    const ParaAttrPtr first = makeParaAttr(0, [] {
        ParaProps p;
        p.spaceBefore = 11;
        return p;
    }());
    const ParaAttrPtr last = makeParaAttr(0, [] {
        ParaProps p;
        p.spaceBefore = 22;
        return p;
    }());

    // "ab\u2029cd": "a" plain, "b" and the separator bold, "cd" big.
    auto story = std::make_shared<Story>();
    story->id = 700;
    // Set while the story is empty, so it belongs to the only paragraph. The text inserted below
    // brings a separator with `first`, and `last` stays with the paragraph after it.
    story->setParaAttr(0, last);
    StoryText text;
    text.text = QStringLiteral("ab") + QChar(0x2029) + QStringLiteral("cd");
    // Run lengths must add up to the text length: 1 + 2 + 2 = 5, with the paragraph separator
    // counted as a character.
    text.runs = {CharRun{1, nullptr}, CharRun{2, boldAttr}, CharRun{2, bigAttr}};
    text.paraAttrs = {first};
    story->insert(0, text);
    data.stories.insert(700, story);

    EXPECT_EQ(data.charFormatAt(700, 0).fontStyle, QStringLiteral("Regular"));
    EXPECT_EQ(data.charFormatAt(700, 1).fontStyle, QStringLiteral("Bold"));
    EXPECT_EQ(data.charFormatAt(700, 4).size, 30);
    // At the end: what typed text would take, the attribute of the last character.
    EXPECT_EQ(data.charFormatAt(700, 5).size, 30);
    // A position past the end is treated as the end and does not fall back to the defaults.
    EXPECT_EQ(data.charFormatAt(700, 99).size, 30);
    EXPECT_EQ(data.charFormatAt(700, 5).fontStyle, QStringLiteral("Regular"));
    // A negative position gives the same as position 0, the plain "a".
    EXPECT_EQ(data.charFormatAt(700, -3).fontStyle, QStringLiteral("Regular"));
    // An unknown story gives the default format.
    EXPECT_EQ(data.charFormatAt(999, 0), CharFormat());

    EXPECT_EQ(data.paraFormatAt(700, 0).spaceBefore, 11);
    // The second argument counts paragraphs, not characters: character 1 is the "b" of the first
    // paragraph, but index 1 gives the second paragraph's 22.
    EXPECT_EQ(data.paraFormatAt(700, 1).spaceBefore, 22);
    EXPECT_EQ(data.paraFormatAt(700, 7).spaceBefore, 22); // outside: the last paragraph
    EXPECT_EQ(data.paraFormatAt(999, 0), ParaFormat());
}

TEST_F(StyleResolutionTest, ThreadsShareOneSnapshotsCache)
{
    ParagraphStyle body = paragraphStyle(500, 0);
    body.chars.size = 10;
    data.paragraphStyles = {body};
    const auto paraAttr = std::make_shared<const ParaAttr>(ParaAttr{500, {}});
    std::vector<CharAttrPtr> runs;
    for (int i = 0; i < 64; ++i) {
        CharAttr attr;
        // Each run has its own tracking, so a format handed out for the wrong run can be
        // recognised by its number.
        attr.props.tracking = double(i);
        attr.props.fillSwatch = kCyan40Half;
        runs.push_back(makeCharAttr(attr));
    }
    // The threads read through one const snapshot, with the styles already in place, and so fill
    // and use its cache at the same time.
    const std::shared_ptr<const DocumentData> snapshot = std::make_shared<const DocumentData>(data);

    constexpr int kThreads = 4;
    // Threads only count mismatches, and the expectation is checked once on the main thread.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&snapshot, &runs, &paraAttr, &wrong] {
            // Every thread asks for the same 64 formats 20 times, so first lookups of a run can
            // coincide in several threads and later ones ask again for known runs.
            for (int round = 0; round < 20; ++round) {
                for (size_t i = 0; i < runs.size(); ++i) {
                    const CharFormat format = snapshot->charFormat(paraAttr, runs[i]);
                    // The size comes from the paragraph style and the fill from two tint swatches,
                    // 0.5 x 0.4 = 0.2, so the whole resolution is checked and not just the run's
                    // own value.
                    if (format.tracking != double(i) || format.size != 10
                        || format.fillColor != cmykValue(1, 0, 0, 0, 0.2))
                        ++wrong;
                }
            }
        });
    }
    // Joining comes first because the threads hold references to locals of this test, and because
    // the count is final only when all have ended.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// ---- objects ----

ObjectStyle objectStyle(Id id, Id basedOn)
{
    ObjectStyle s;
    s.id = id;
    s.basedOn = basedOn;
    return s;
}

TEST_F(StyleResolutionTest, ObjectAppearanceThroughStyleChainAndOverrides)
{
    ObjectStyle root = objectStyle(800, 802); // 802 based on 801 based on 800: a cycle
    root.props.strokeWeight = 3;
    root.props.opacity = 50;
    ObjectStyle middle = objectStyle(801, 800);
    middle.props.strokeWeight = 4;
    ObjectStyle leaf = objectStyle(802, 801);
    Paint fill;
    fill.swatch = kCyan;
    fill.tint = 60;
    leaf.props.fill = fill;
    data.objectStyles = {root, middle, leaf};

    const ObjectAppearance fromStyle = data.objectStyleAppearance(802);
    // The weight is 3 in 800 and 4 in 801, and 802 sets none, so the nearer parent wins. Opacity
    // is set by 800 alone and passes down both levels.
    EXPECT_EQ(fromStyle.strokeWeight, 4);
    EXPECT_EQ(fromStyle.opacity, 50);
    EXPECT_EQ(fromStyle.fill, fill);
    EXPECT_EQ(fromStyle.miterLimit, 4); // default
    // In the cycle, 800 is requested last and wins.
    EXPECT_EQ(data.objectStyleAppearance(800).strokeWeight, 3);
    // No style and an unknown style both give the default appearance.
    EXPECT_EQ(data.objectStyleAppearance(0), ObjectAppearance());
    EXPECT_EQ(data.objectStyleAppearance(999), ObjectAppearance());

    auto object = std::make_shared<PageObject>();
    object->id = 900;
    object->style = 802;
    object->props.opacity = 80;
    data.objects.insert(900, object);
    const ObjectAppearance own = data.appearance(*object);
    // The object's own 80 overrides the 50 inherited from style 800, while the stroke weight still
    // comes from the chain.
    EXPECT_EQ(own.opacity, 80);
    EXPECT_EQ(own.strokeWeight, 4);
    // Lookup by id must agree with lookup by object, and an id without an object gives the
    // defaults.
    EXPECT_EQ(data.appearanceOf(900), own);
    EXPECT_EQ(data.appearanceOf(901), ObjectAppearance());
}

} // namespace

// The compound object properties in tool JSON: corners, shadow, text wrap and text frame options
// merge onto what the set holds, refuse with their members' messages, write their full forms, and
// read every member the vocabulary lists for them.

#include "HeadlessTestSupport.h"

#include "headless/codec/ObjectPropsJson.h"
#include "headless/codec/ShadowCornersJson.h"
#include "headless/codec/TextFrameJson.h"
#include "headless/codec/TextWrapJson.h"
#include "vocabulary/KeyVocabulary.h"

#include <gtest/gtest.h>

using namespace qv::headless;
using namespace qv::vocabulary;
using qv::model::CornerOptions;
using qv::model::CornerType;
using qv::model::ObjectProps;

namespace {

CornerOptions fourCorners(CornerType type, double radius)
{
    CornerOptions corners;
    // Gives all four corners the same type and radius, the state in which the writer uses its
    // single-object form.
    corners.corners.fill({ type, radius });
    return corners;
}

/// One member of a structured value with a value unlike its default.
struct MemberSample
{
    const char* key;
    // JSON text rather than a plain value, so a string sample carries its own quotes, as in
    // "\"bevel\"".
    const char* json;
};

// Keeps the samples in the order given, because the result is compared with the vocabulary's list
// entry by entry.
QStringList sampleKeys(std::initializer_list<MemberSample> samples)
{
    QStringList keys;
    for (const MemberSample& sample : samples)
        keys.append(QString::fromLatin1(sample.key));
    return keys;
}

} // namespace

TEST(ObjectCorners, OneCornerForAllOrAListOfFour)
{
    const auto document = makeCodecDocument();
    CornerOptions mixed;
    // Only the top-right corner, index 1, departs from the defaults, so the list case below can
    // show that each entry merges onto the corner at its own index.
    mixed.corners[1] = { CornerType::bevel, 3 };
    // Onto an unset field the missing half comes from a rounded corner of 12 points: radius 4
    // alone gives rounded 4, and type inset alone gives inset 12. Onto existing corners the half
    // that is not named stays, so bevel 12 with radius 4 becomes bevel 4. "3mm" is 3 * 72 / 25.4,
    // about 8.504 points.
    const struct
    {
        std::optional<CornerOptions> before;
        const char* json;
        CornerOptions after;
    } cases[] = {
        { std::nullopt, R"({"corners": {"radius": 4}})", fourCorners(CornerType::rounded, 4) },
        { fourCorners(CornerType::bevel, 12), R"({"corners": {"radius": 4}})",
            fourCorners(CornerType::bevel, 4) },
        { std::nullopt, R"({"corners": {"type": "inset"}})", fourCorners(CornerType::inset, 12) },
        { std::nullopt, R"({"corners": {"type": "none", "radius": "3mm"}})",
            fourCorners(CornerType::none, 3 * 72 / 25.4) },
        { mixed, R"({"corners": [{"radius": 5}, {"radius": 5}, {"radius": 5}, {"radius": 5}]})",
            [] {
                // After a list of four radii of 5, corner 1 goes from bevel 3 to bevel 5 while the
                // others stay rounded.
                CornerOptions c = fourCorners(CornerType::rounded, 5);
                c.corners[1].type = CornerType::bevel;
                return c;
            }() },
    };
    for (const auto& c : cases) {
        ObjectProps props;
        props.corners = c.before;
        ASSERT_EQ(readAppearance(*document, c.json, props), "") << c.json;
        EXPECT_EQ(props.corners, c.after) << c.json;
    }

    // List indexes in messages count from zero, so the number in third place is reported as
    // "corners[2]". A list must have exactly four entries, and a shortened type name such as
    // "round" is not accepted.
    const struct
    {
        const char* json;
        const char* error;
    } refused[] = {
        { R"({"corners": [{}, {}, {}]})",
            "\"corners\" as a list has four entries: top-left, top-right, bottom-right, bottom-left." },
        { R"({"corners": [{}, {}, 4, {}]})",
            "\"corners[2]\" must be { type , radius } or a list of four of them." },
        { R"({"corners": "rounded"})", "\"corners\" must be { type , radius } or a list of four of them." },
        { R"({"corners": [{}, {"type": "round"}, {}, {}]})",
            "\"corners[1].type\" must be one of: none, rounded, inverseRounded, bevel, inset." },
        { R"({"corners": {"radius": 2, "size": 3}})",
            "Unknown key \"size\" in \"corners\". Accepted keys: type, radius." },
    };
    for (const auto& c : refused) {
        ObjectProps props;
        props.corners = fourCorners(CornerType::bevel, 1);
        EXPECT_EQ(readAppearance(*document, c.json, props), QString::fromUtf8(c.error)) << c.json;
    }

    EXPECT_EQ(
        cornersToJson(fourCorners(CornerType::rounded, 6)), jsonValue(R"({"type": "rounded", "radius": 6})"));
    CornerOptions almost = fourCorners(CornerType::rounded, 6);
    // The choice between one object and a list is made on the stored radii, not the rounded ones.
    // 6.00001 differs from 6, so the list is used, although all four entries then read 6.
    almost.corners[2].radius = 6.00001;
    EXPECT_EQ(cornersToJson(almost),
        jsonValue(R"([{"type": "rounded", "radius": 6}, {"type": "rounded", "radius": 6},
        {"type": "rounded", "radius": 6}, {"type": "rounded", "radius": 6}])"));
}

TEST(ObjectShadow, TrueAndFalseShowAndHideKeepingTheSettings)
{
    const auto document = makeCodecDocument();
    ObjectProps props;
    // True onto an unset field gives the default shadow, switched on. The write below spells out
    // those defaults, so changing one in the model changes this row.
    ASSERT_EQ(readAppearance(*document, R"({"shadow": true})", props), "");
    qv::model::DropShadow expected;
    expected.on = true;
    EXPECT_EQ(props.shadow, expected);
    EXPECT_EQ(shadowToJson(*document->data(), *props.shadow),
        jsonValue(R"({"on": true, "color": "[Black]", "tint": 100, "opacity": 75, "x": 7, "y": 7, "blur": 5,
            "spread": 0, "blend_mode": "multiply"})"));

    // The next reads build on the same set, so their order matters: opacity goes to 40, false
    // hides the shadow, and true shows it again with the 40 still there.
    ASSERT_EQ(readAppearance(*document, R"({"shadow": {"opacity": 40}})", props), "");
    ASSERT_EQ(readAppearance(*document, R"({"shadow": false})", props), "");
    EXPECT_FALSE(props.shadow->on);
    // A hidden shadow is written as a bare false. The opacity of 40 survives in the set but not in
    // the JSON.
    EXPECT_EQ(objectPropsToJson(*document->data(), props).value("shadow"), QJsonValue(false));
    ASSERT_EQ(readAppearance(*document, R"({"shadow": true})", props), "");
    EXPECT_TRUE(props.shadow->on);
    EXPECT_EQ(props.shadow->opacity, 40);

    ObjectProps hidden;
    // "on" can be given with other members, which are still stored while the shadow is hidden.
    // Only x was given, so y keeps its default of 7.
    ASSERT_EQ(readAppearance(*document, R"({"shadow": {"on": false, "x": 2}})", hidden), "");
    EXPECT_FALSE(hidden.shadow->on);
    EXPECT_EQ(hidden.shadow->offset, QPointF(2, 7));

    ObjectProps empty;
    // An empty object onto an unset field is enough to show the default shadow, the same as true.
    ASSERT_EQ(readAppearance(*document, R"({"shadow": {}})", empty), "");
    EXPECT_EQ(empty.shadow, expected);
}

TEST(ObjectShadow, MembersAreReadInTheirRangesBlurUpTo1000Points)
{
    const auto document = makeCodecDocument();
    // Unknown keys are refused before values are read: with blur 1001 and "angle" together,
    // "angle" is reported. Among the members y is read before blur, so "far" is reported ahead of
    // the 1001. The blur limit is inclusive, so the "1000pt" row expects an empty message, which
    // means success. Null is refused and does not stand for false.
    const struct
    {
        const char* json;
        const char* error;
    } cases[] = {
        { R"({"shadow": {"opacity": 150}})", "\"shadow.opacity\" must be a number from 0 to 100." },
        { R"({"shadow": {"spread": 101}})", "\"shadow.spread\" must be a number from 0 to 100." },
        { R"({"shadow": {"blur": 1001}})", "\"shadow.blur\" must be between 0 and 1000 points." },
        { R"({"shadow": {"blur": -1}})", "\"shadow.blur\" must be between 0 and 1000 points." },
        { R"({"shadow": {"blur": "1000pt"}})", "" },
        { R"({"shadow": {"blur": 1001, "y": "far"}})",
            "\"shadow.y\" must be a length: a number (points) or a string with a unit such as \"210mm\", "
            "\"1in\", "
            "\"3p6\"." },
        { R"({"shadow": null})",
            "\"shadow\" must be { color , tint , opacity , x , y , blur , spread , blend_mode } or false." },
        { R"({"shadow": 1})",
            "\"shadow\" must be { color , tint , opacity , x , y , blur , spread , blend_mode } or false." },
        { R"({"shadow": {"blur": 1001, "angle": 3}})",
            "Unknown key \"angle\" in \"shadow\". Accepted keys: on, color, tint, opacity, x, y, blur, "
            "spread, blend_mode." },
        { R"({"shadow": {"blend_mode": "burn"}})",
            "\"shadow.blend_mode\" must be one of: normal, multiply, screen, overlay, softLight, hardLight, "
            "colorDodge, colorBurn, darken, lighten, difference, exclusion, hue, saturation, color, "
            "luminosity." },
    };
    for (const auto& c : cases) {
        ObjectProps props;
        EXPECT_EQ(readAppearance(*document, c.json, props), QString::fromUtf8(c.error)) << c.json;
    }
    // The spread is a percentage of the blur, as the painter reads it.
    ObjectProps props;
    ASSERT_EQ(readAppearance(*document, R"({"shadow": {"spread": 50, "blur": 10}})", props), "");
    // The percentage is stored as given: 50 stays 50 and is not turned into the 5 points that half
    // of a blur of 10 would be.
    EXPECT_EQ(props.shadow->spread, 50);
}

TEST(ObjectTextWrap, AModeAloneOrAnObjectMergedOntoTheWrap)
{
    const auto document = makeCodecDocument();
    using qv::model::TextWrap;
    using qv::model::WrapMode;
    using qv::model::WrapSide;
    // All members differ from the defaults, so in the merging cases it is plain which ones were
    // kept and which were replaced.
    const TextWrap nine { WrapMode::boundingBox, { 9, 9, 9, 9 }, WrapSide::left, true };
    // A mode name alone replaces only the mode and leaves offsets, side and invert as they were.
    // "offset" sets all four sides and has to be applied before the single sides: offset 6 with
    // left 0 gives 6, 6, 0, 6 in the order top, bottom, left, right. Applied the other way round,
    // the 0 would be lost. An object without a mode leaves the mode at none, and negative offsets
    // such as -2 are accepted.
    const struct
    {
        std::optional<TextWrap> before;
        const char* json;
        TextWrap after;
    } cases[] = {
        { std::nullopt, R"({"text_wrap": "contour"})",
            TextWrap { WrapMode::contour, {}, WrapSide::both, false } },
        { nine, R"({"text_wrap": "contour"})",
            TextWrap { WrapMode::contour, { 9, 9, 9, 9 }, WrapSide::left, true } },
        { std::nullopt, R"({"text_wrap": "jump object"})",
            TextWrap { WrapMode::jumpObject, {}, WrapSide::both, false } },
        { std::nullopt, R"({"text_wrap": {"offset": 6, "left": 0}})",
            TextWrap { WrapMode::none, { 6, 6, 0, 6 }, WrapSide::both, false } },
        { std::nullopt, R"({"text_wrap": {"offset": "1in"}})",
            TextWrap { WrapMode::none, { 72, 72, 72, 72 }, WrapSide::both, false } },
        { nine, R"({"text_wrap": {"top": -2, "side": "largest", "invert": false}})",
            TextWrap { WrapMode::boundingBox, { -2, 9, 9, 9 }, WrapSide::largest, false } },
        { std::nullopt, R"({"text_wrap": {}})", TextWrap {} },
    };
    for (const auto& c : cases) {
        ObjectProps props;
        props.textWrap = c.before;
        ASSERT_EQ(readAppearance(*document, c.json, props), "") << c.json;
        EXPECT_EQ(props.textWrap, c.after) << c.json;
    }

    const char* const wrapMessage = "\"text_wrap\" must be a mode name or { mode , offset , top , bottom , "
                                    "left , right , side , invert }.";
    // A value that is neither a string nor an object gets the general message, while an
    // unrecognised name gets the list of modes. The last row has a bad mode as well as an unknown
    // key, and the unknown key is the one reported.
    const struct
    {
        const char* json;
        const char* error;
    } refused[] = {
        { R"({"text_wrap": null})", wrapMessage },
        { R"({"text_wrap": true})", wrapMessage },
        { R"({"text_wrap": "around"})",
            "\"text_wrap\" must be one of: none, boundingBox, contour, jumpObject, jumpToNextColumn." },
        { R"({"text_wrap": {"mode": "around"}})",
            "\"text_wrap.mode\" must be one of: none, boundingBox, contour, jumpObject, jumpToNextColumn." },
        { R"({"text_wrap": {"left": "wide"}})",
            "\"text_wrap.left\" must be a length: a number (points) or a string with a unit such as "
            "\"210mm\", "
            "\"1in\", \"3p6\"." },
        { R"({"text_wrap": {"mode": "around", "gap": 1}})",
            "Unknown key \"gap\" in \"text_wrap\". Accepted keys: mode, offset, side, invert, top, bottom, "
            "left, right." },
    };
    for (const auto& c : refused) {
        ObjectProps props;
        EXPECT_EQ(readAppearance(*document, c.json, props), QString::fromUtf8(c.error)) << c.json;
        // The set started without a wrap, and a refused read must not leave a half-read one
        // behind.
        EXPECT_FALSE(props.textWrap.has_value()) << c.json;
    }

    // The writer gives the four sides separately, even when they are equal. "offset" is accepted
    // on reading but never appears in this output.
    EXPECT_EQ(textWrapToJson(
                  TextWrap { WrapMode::boundingBox, { 4.25, 4.25, 4.25, 4.25 }, WrapSide::largest, false }),
        jsonObject(R"({"mode": "boundingBox", "top": 4.25, "bottom": 4.25, "left": 4.25, "right": 4.25,
            "side": "largest", "invert": false})"));
}

TEST(ObjectTextFrameOptions, MembersMergeOntoTheOptionsInTheirOrder)
{
    const auto document = makeCodecDocument();
    // The same set goes through the next three reads, so each result also shows what the earlier
    // ones left.
    ObjectProps props;
    ASSERT_EQ(readAppearance(*document, R"({"text_frame_options": {"columns": 3}})", props), "");
    qv::model::TextFrameOptions three;
    three.columns = 3;
    EXPECT_EQ(props.textFrame, three);

    // Insets given as an object merge side by side: only left becomes 3, and the columns from the
    // first read stay 3. A negative gutter is accepted.
    ASSERT_EQ(readAppearance(*document,
                  R"({"text_frame_options": {"insets": {"left": 3}, "gutter": -4, "auto_size": "height",
                      "auto_size_anchor": "bottom"}})",
                  props),
        "");
    EXPECT_EQ(props.textFrame->columns, 3);
    EXPECT_EQ(props.textFrame->insets, (qv::core::Sides { 0, 0, 3, 0 }));
    EXPECT_EQ(props.textFrame->gutter, -4);
    EXPECT_EQ(props.textFrame->autoSize, qv::model::AutoSize::height);
    EXPECT_EQ(props.textFrame->autoSizeAnchor, qv::model::ReferencePoint::bottom);
    // A single length sets all four insets, overwriting the left inset of 3 from the read before.
    ASSERT_EQ(readAppearance(*document, R"({"text_frame_options": {"insets": 6}})", props), "");
    EXPECT_EQ(props.textFrame->insets, (qv::core::Sides { 6, 6, 6, 6 }));

    ObjectProps empty;
    // An empty object still sets the field, to default options, so it is not the same as leaving
    // the key out.
    ASSERT_EQ(readAppearance(*document, R"({"text_frame_options": {}})", empty), "");
    EXPECT_EQ(empty.textFrame, qv::model::TextFrameOptions {});

    const char* const objectMessage = "\"text_frame_options\" must be an object. Keys: columns, gutter, "
                                      "fixed_column_width, column_width, "
                                      "balance_columns, insets, vertical_justify, paragraph_spacing_limit, "
                                      "first_baseline, first_baseline_min, "
                                      "auto_size, auto_size_anchor, ignore_text_wrap.";
    const char* const columnsMessage = "\"text_frame_options.columns\" must be a whole number from 1 to 40.";
    // Columns must be a whole number, so 2.5 is refused rather than rounded, and 0 and 41 lie just
    // outside the range. The rows with two bad members fix the reading order: columns before
    // gutter, and gutter before insets.
    const struct
    {
        const char* json;
        const char* error;
    } refused[] = {
        { R"({"text_frame_options": {"columns": 0}})", columnsMessage },
        { R"({"text_frame_options": {"columns": 41}})", columnsMessage },
        { R"({"text_frame_options": {"columns": 2.5}})", columnsMessage },
        { R"({"text_frame_options": {"columns": 0, "gutter": true}})", columnsMessage },
        { R"({"text_frame_options": {"gutter": true, "insets": "wide"}})",
            "\"text_frame_options.gutter\" must be a length: a number (points) or a string with a unit such "
            "as "
            "\"210mm\", \"1in\", \"3p6\"." },
        { R"({"text_frame_options": {"insets": true}})",
            "\"text_frame_options.insets\" must be a length or { top , bottom , left , right }." },
        { R"({"text_frame_options": 3})", objectMessage },
        { R"({"text_frame_options": "two columns"})", objectMessage },
        { R"({"text_frame_options": [3]})", objectMessage },
        { R"({"text_frame_options": null})", objectMessage },
    };
    for (const auto& c : refused) {
        ObjectProps before;
        EXPECT_EQ(readAppearance(*document, c.json, before), QString::fromUtf8(c.error)) << c.json;
    }

    // Pins the defaults as well as the form: insets are always written as four sides, though a
    // single length is accepted on reading.
    EXPECT_EQ(textFrameOptionsToJson(qv::model::TextFrameOptions {}),
        jsonObject(R"({"columns": 1, "gutter": 12, "fixed_column_width": false, "column_width": 180,
            "balance_columns": false, "insets": {"top": 0, "bottom": 0, "left": 0, "right": 0},
            "vertical_justify": "top", "paragraph_spacing_limit": 0, "first_baseline": "ascent",
            "first_baseline_min": 0, "auto_size": "off", "auto_size_anchor": "top", "ignore_text_wrap": false})"));
}

TEST(ObjectValues, EveryMemberTheVocabularyListsIsRead)
{
    const auto document = makeCodecDocument();
    // Each sample alone must change the value read onto a default set: a listed member the codec
    // ignored, or a read member the vocabulary did not list, fails here.
    const struct
    {
        // The key is the property in the JSON, while the entry is the name its member list has in
        // the vocabulary. The two can differ: "fill" is looked up as "paint" and "corners" as
        // "corner".
        const char* key;
        const char* entry;
        // A list only refers to its elements. The arrays behind it live as long as `values`
        // because they are written in place in its initializer; a list copied out to something
        // longer-lived would dangle.
        std::initializer_list<MemberSample> samples;
    } values[] = {
        { "fill", "paint",
            { { "color", "\"black\"" }, { "tint", "50" }, { "angle", "30" }, { "length", "10" },
                { "center", "[0, 1]" } } },
        { "corners", "corner", { { "type", "\"bevel\"" }, { "radius", "3" } } },
        { "shadow", "shadow",
            { { "on", "false" }, { "color", "\"paper\"" }, { "tint", "50" }, { "opacity", "50" },
                { "x", "1" }, { "y", "1" }, { "blur", "1" }, { "spread", "50" },
                { "blend_mode", "\"screen\"" } } },
        { "text_wrap", "text_wrap",
            { { "mode", "\"contour\"" }, { "offset", "2" }, { "side", "\"left\"" }, { "invert", "true" },
                { "top", "1" }, { "bottom", "1" }, { "left", "1" }, { "right", "1" } } },
        { "text_frame_options", "text_frame_options",
            { { "columns", "2" }, { "gutter", "6" }, { "fixed_column_width", "true" },
                { "column_width", "90" }, { "balance_columns", "true" }, { "insets", "4" },
                { "vertical_justify", "\"center\"" }, { "paragraph_spacing_limit", "8" },
                { "first_baseline", "\"leading\"" }, { "first_baseline_min", "3" },
                { "auto_size", "\"width\"" }, { "auto_size_anchor", "\"left\"" },
                { "ignore_text_wrap", "true" } } },
    };
    for (const auto& value : values) {
        // Both sides are ordered lists, so a new member needs its sample at the same position as
        // in the vocabulary.
        EXPECT_EQ(sampleKeys(value.samples), acceptedKeys(QString::fromLatin1(value.entry))) << value.entry;
        ObjectProps base;
        QString error;
        // The base comes from reading an empty object, not from an unset field, so it holds
        // whatever the reader fills in by itself. For the shadow that includes being on, which is
        // why its sample for "on" is false.
        ASSERT_TRUE(readObjectProps(*document, QJsonObject { { value.key, QJsonObject {} } }, base, error));
        for (const MemberSample& sample : value.samples) {
            // A new set for each sample keeps an earlier member from causing the difference that
            // is checked below.
            ObjectProps props;
            const QJsonObject member { { QString::fromLatin1(sample.key), jsonValue(sample.json) } };
            ASSERT_TRUE(readObjectProps(*document, QJsonObject { { value.key, member } }, props, error))
                << value.key << "." << sample.key << ": " << error.toStdString();
            // A sample equal to the default would fail here even if the codec read it: a corner
            // radius of 12 would change nothing, while 3 does.
            EXPECT_FALSE(props == base) << value.key << "." << sample.key;
        }
    }
}

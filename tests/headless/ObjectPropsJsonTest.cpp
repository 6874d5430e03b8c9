// Object properties between tool JSON and the document: paints that merge onto what the object has,
// the ranges and messages of the scalar keys, the first bad key in the fixed order, the writer's
// forms, unsetting by key, the keys agents are told about, and the round trip of a full set.

#include "HeadlessTestSupport.h"

#include "headless/codec/ObjectPropsJson.h"
#include "model/geometry/SwatchFactory.h"
#include "vocabulary/KeyVocabulary.h"

#include <QSet>

#include <cmath>

#include <gtest/gtest.h>

using namespace qv::headless;
using namespace qv::vocabulary;
using qv::model::ObjectProps;
using qv::model::Paint;

namespace {

// Builds a paint in the member order swatch, tint, angle, length, center. The defaults match what
// the reader falls back on, so makePaint(1, 40) is the expected result of reading only a tint of
// 40 onto an unset field.
Paint makePaint(qv::core::Id swatch, double tint = 100, double angle = 0, double length = 0,
    QPointF center = QPointF(0.5, 0.5))
{
    return Paint { swatch, tint, angle, length, center };
}

/// A two-stop gradient swatch named "Dusk", added to `document`.
qv::core::Id addGradientSwatch(qv::model::Document& document)
{
    qv::model::Gradient gradient;
    gradient.stops = { qv::model::GradientStop {}, qv::model::GradientStop {} };
    gradient.stops[1].position = 1;
    gradient.stops[1].color.c = { 0, 1, 1, 0 };
    return document.addSwatch(qv::model::makeGradientSwatch(QStringLiteral("Dusk"), gradient));
}

} // namespace

TEST(ObjectProps, PaintsMergeOntoTheFieldOrTheDefaultPaint)
{
    const auto document = makeCodecDocument();
    // An object changes only the members it names: tint 40 onto swatch 3 keeps swatch 3, while
    // onto an unset field it lands on swatch 1. A bare name replaces the whole paint, so "black"
    // onto tint 30, angle 90 and length 20 gives tint 100, angle 0 and length 0. Lengths become
    // points, "1in" being 72, and a center outside the box, such as [2, -1], is accepted.
    const struct
    {
        std::optional<Paint> before;
        const char* json;
        Paint after;
    } cases[] = {
        { std::nullopt, R"({"fill": "none"})", makePaint(1) },
        { std::nullopt, R"({"fill": {"tint": 40}})", makePaint(1, 40) },
        { makePaint(3), R"({"fill": {"tint": 40}})", makePaint(3, 40) },
        { std::nullopt, R"({"fill": {}})", makePaint(1) },
        { makePaint(3, 30, 90, 20, QPointF(0, 1)), R"({"fill": "black"})", makePaint(3) },
        { std::nullopt, R"({"fill": {"color": "paper", "angle": -90, "length": "1in", "center": [2, -1]}})",
            makePaint(2, 100, -90, 72, QPointF(2, -1)) },
        { std::nullopt, R"({"fill": 3})", makePaint(3) },
    };
    for (const auto& c : cases) {
        ObjectProps props;
        props.fill = c.before;
        EXPECT_EQ(readAppearance(*document, c.json, props), "") << c.json;
        // Asserted because the next line dereferences the optional, which is undefined when it is
        // empty.
        ASSERT_TRUE(props.fill.has_value()) << c.json;
        EXPECT_EQ(*props.fill, c.after) << c.json;
    }

    ObjectProps props;
    // The two paints are read independently: gap_color takes its swatch from the default paint,
    // not from the black stroke.
    ASSERT_EQ(readAppearance(*document, R"({"stroke": "black", "gap_color": {"tint": 10}})", props), "");
    EXPECT_EQ(props.stroke, makePaint(3));
    EXPECT_EQ(props.gapColor, makePaint(1, 10));
    EXPECT_FALSE(props.fill.has_value());
}

TEST(ObjectProps, RefusalsNameTheFirstBadKeyOfTheFixedOrder)
{
    const auto document = makeCodecDocument();
    // Messages are compared whole, so rewording one means changing its row. Nested members are
    // named by path, as in "fill.tint", but a bad entry in a dash list is reported under "dash"
    // without its index. The row with join and stroke_align expects stroke_align, which comes
    // second both in the text and in the alphabet, so neither of those decides the order.
    const struct
    {
        const char* json;
        const char* error;
    } cases[] = {
        { R"({"fill": {"center": [1]}})", "\"fill.center\" must be [x, y] as fractions of the box." },
        { R"({"stroke": {"center": [1, "a"]}})",
            "\"stroke.center\" must be [x, y] as fractions of the box." },
        { R"({"fill": {"tint": 40, "hue": 3}})",
            "Unknown key \"hue\" in \"fill\". Accepted keys: color, tint, angle, length, center." },
        { R"({"fill": {"tint": 101}})", "\"fill.tint\" must be a number from 0 to 100." },
        { R"({"fill": {"angle": 400000}})", "\"fill.angle\" must be a number from -360000 to 360000." },
        { R"({"stroke_weight": 800.5})", "\"stroke_weight\" must be between 0 and 800 points." },
        { R"({"stroke_weight": -1})", "\"stroke_weight\" must be between 0 and 800 points." },
        { R"({"stroke_weight": null})",
            "\"stroke_weight\" must be a length: a number (points) or a string with a unit such as "
            "\"210mm\", "
            "\"1in\", \"3p6\"." },
        { R"({"miter_limit": 0.5})", "\"miter_limit\" must be a number from 1 to 500." },
        { R"({"opacity": 101})", "\"opacity\" must be a number from 0 to 100." },
        { R"({"start_arrow_scale": 0})", "\"start_arrow_scale\" must be a number from 1 to 1000." },
        { R"({"dash": 3})", "\"dash\" must be a list of lengths [dash, gap, ...]." },
        { R"({"dash": [3, "wide"]})",
            "\"dash\" must be a length: a number (points) or a string with a unit such as \"210mm\", "
            "\"1in\", "
            "\"3p6\"." },
        // The fill is read first, whatever the order of the JSON text.
        { R"({"miter_limit": 0, "fill": 5})", "\"fill\": there is no swatch with id 5." },
        { R"({"join": "sharp", "stroke_align": "middle"})",
            "\"stroke_align\" must be one of: center, inside, outside." },
        { R"({"overprint_fill": 1})", "\"overprint_fill\" must be true or false." },
        { R"({"default_paragraph_style": "Body"})",
            "\"default_paragraph_style\": there is no paragraph style \"Body\". Styles: [Basic Paragraph]." },
    };
    for (const auto& c : cases) {
        ObjectProps props;
        EXPECT_EQ(readAppearance(*document, c.json, props), QString::fromUtf8(c.error)) << c.json;
    }
}

TEST(ObjectProps, ScalarKeysStoreWhatTheyRead)
{
    const auto document = makeCodecDocument();
    ObjectProps props;
    // Enum names match without regard to case, spaces or underscores: "circle solid" and
    // "Circle_Solid" both give circleSolid. The unknown top-level key "unrelated" is passed over,
    // whereas an unknown key inside a paint is refused.
    ASSERT_EQ(readAppearance(*document,
                  R"({"stroke_weight": "2mm", "start_arrow": "circle solid", "end_arrow": "Circle_Solid",
                      "stroke_type": "double", "blend_mode": "soft light", "dash": [], "miter_limit": 500,
                      "opacity": 0, "default_paragraph_style": null, "unrelated": true})",
                  props),
        "");
    // 2 mm is 2 * 72 / 25.4 = 5.66929 points, so the four-decimal figure needs a tolerance.
    EXPECT_NEAR(*props.strokeWeight, 5.6693, 1e-4);
    EXPECT_EQ(props.startArrow, qv::model::ArrowHead::circleSolid);
    EXPECT_EQ(props.endArrow, qv::model::ArrowHead::circleSolid);
    EXPECT_EQ(props.strokeType, qv::model::StrokeType::doubleLine);
    EXPECT_EQ(props.blendMode, qv::model::BlendMode::softLight);
    // An empty dash list is a set value, distinct from an unset dash, and is written back as [].
    ASSERT_TRUE(props.dash.has_value());
    EXPECT_TRUE(props.dash->isEmpty());
    EXPECT_EQ(props.paragraphStyle, qv::core::kNoId);

    const QJsonObject written = objectPropsToJson(*document->data(), props);
    EXPECT_EQ(written.value("start_arrow"), "circleSolid");
    EXPECT_EQ(written.value("stroke_type"), "double");
    EXPECT_EQ(written.value("blend_mode"), "softLight");
    EXPECT_EQ(written.value("dash"), QJsonArray());
    // An absent key would give an undefined value, not a null one, so this also proves that the
    // key was written.
    EXPECT_TRUE(written.value("default_paragraph_style").isNull());
    EXPECT_FALSE(written.contains("fill"));

    ObjectProps none;
    ASSERT_EQ(readAppearance(*document, R"({"default_paragraph_style": "NONE"})", none), "");
    EXPECT_EQ(none.paragraphStyle, qv::core::kNoId);
}

TEST(ObjectProps, TheWriterRoundsAndWritesAPlainPaintAsItsLabel)
{
    const auto document = makeCodecDocument();
    const qv::core::Id dusk = addGradientSwatch(*document);
    const qv::model::DocumentData& data = *document->data();
    // The label alone is written for full tint and default placement. Otherwise a gradient gets
    // all five members and a flat swatch only color and tint, even if the tint is still 100, as in
    // the row with angle 30. Ids 0 and 1 both give [None], and an id without a swatch becomes #
    // and its number. Numbers keep four decimals.
    const struct
    {
        Paint paint;
        const char* json;
    } cases[] = {
        { makePaint(1), R"("[None]")" },
        { makePaint(0), R"("[None]")" },
        { makePaint(99999), R"("#99999")" },
        { makePaint(dusk), R"("Dusk")" },
        { makePaint(dusk, 100, 30),
            R"({"color": "Dusk", "tint": 100, "angle": 30, "length": 0, "center": [0.5, 0.5]})" },
        { makePaint(3, 50), R"({"color": "[Black]", "tint": 50})" },
        // A flat swatch has no gradient placement to show.
        { makePaint(3, 100, 30), R"({"color": "[Black]", "tint": 100})" },
        { makePaint(3, 0.123456), R"({"color": "[Black]", "tint": 0.1235})" },
        { makePaint(3, -0.00001), R"({"color": "[Black]", "tint": 0})" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(paintToJson(data, c.paint), jsonValue(c.json)) << c.json;

    ObjectProps props;
    props.opacity = -0.00001;
    props.strokeWeight = 0.123456;
    const QJsonObject written = objectPropsToJson(data, props);
    EXPECT_EQ(written, jsonObject(R"({"opacity": 0, "stroke_weight": 0.1235})"));
    // Rounding -0.00001 can leave a negative zero, which compares equal to 0. The comparison above
    // would let it pass; only the sign bit shows it.
    EXPECT_FALSE(std::signbit(written.value("opacity").toDouble()));
}

TEST(ObjectProps, UnsettingByKeyTakesOnlyTheAppearanceKeys)
{
    ObjectProps props;
    props.textFrame = qv::model::TextFrameOptions {};
    props.dash = QList<double> { 3, 2 };
    props.fill = makePaint(3);
    EXPECT_TRUE(unsetObjectProp(props, "text_frame_options"));
    EXPECT_FALSE(props.textFrame.has_value());
    EXPECT_TRUE(unsetObjectProp(props, "dash"));
    EXPECT_FALSE(props.dash.has_value());
    // Opacity was never set here: a known key is accepted even when there is nothing to clear.
    EXPECT_TRUE(unsetObjectProp(props, "opacity"));
    const ObjectProps before = props;
    EXPECT_FALSE(unsetObjectProp(props, "name"));
    // Property keys must match in case, unlike enum values. The fill is still set, so the
    // comparison below would notice if "Fill" had cleared it.
    EXPECT_FALSE(unsetObjectProp(props, "Fill"));
    EXPECT_EQ(props, before);
    for (const QString& key : objectPropertyKeys())
        EXPECT_TRUE(unsetObjectProp(props, key)) << key.toStdString();
    EXPECT_TRUE(props.isEmpty());
}

TEST(ObjectProps, TheCodecReadsExactlyTheKeysTheVocabularyLists)
{
    const QStringList accepted = acceptedKeys("appearance");
    // Sets ignore order but also hide duplicates, which the size of the plain list below would
    // reveal.
    EXPECT_EQ(QSet<QString>(objectPropertyKeys().cbegin(), objectPropertyKeys().cend()),
        QSet<QString>(accepted.cbegin(), accepted.cend()));
    EXPECT_EQ(objectPropertyKeys().size(), 23);
}

TEST(ObjectProps, AFullSetWrittenReadsBackToTheSameSet)
{
    const auto document = makeCodecDocument();
    const qv::core::Id dusk = addGradientSwatch(*document);
    ObjectProps full;
    // The fill needs a gradient swatch: on a flat one the angle, length and center are not
    // written, and the set read back would differ.
    full.fill = makePaint(dusk, 80, 45, 120, QPointF(0.25, 0.75));
    full.stroke = makePaint(document->data()->swatchByName("C=0 M=100 Y=0 K=0")->id, 40);
    full.strokeWeight = 2.5;
    full.strokeAlign = qv::model::StrokeAlign::inside;
    full.join = qv::model::JoinStyle::bevel;
    full.cap = qv::model::CapStyle::projecting;
    full.miterLimit = 8;
    full.strokeType = qv::model::StrokeType::dashed;
    full.dash = QList<double> { 6, 3, 1.5, 3 };
    full.gapColor = makePaint(2);
    full.startArrow = qv::model::ArrowHead::barbed;
    full.endArrow = qv::model::ArrowHead::squareSolid;
    qv::model::CornerOptions corners;
    // Unequal corners force the writer's list of four, since a single object can only describe
    // corners that are all alike.
    corners.corners[1] = { qv::model::CornerType::bevel, 4 };
    corners.corners[3] = { qv::model::CornerType::inset, 6.5 };
    full.corners = corners;
    full.opacity = 70;
    full.blendMode = qv::model::BlendMode::luminosity;
    qv::model::DropShadow shadow;
    // The shadow has to be on: a hidden one is written as a bare false, which carries none of the
    // settings below.
    shadow.on = true;
    shadow.swatch = 2;
    shadow.tint = 60;
    shadow.opacity = 40;
    shadow.offset = QPointF(-3, 4.25);
    shadow.blur = 12;
    shadow.spread = 25;
    shadow.mode = qv::model::BlendMode::darken;
    full.shadow = shadow;
    full.overprintFill = true;
    // A set false must stay distinct from an unset field, or the written object would be one key
    // short.
    full.overprintStroke = false;
    full.textWrap = qv::model::TextWrap { qv::model::WrapMode::contour, { 1, 2, 3, 4 },
        qv::model::WrapSide::largest, true };
    qv::model::TextFrameOptions frame;
    // Each option differs from its default, for example 3 columns against 1 and gutter 9 against
    // 12. A member lost in writing or reading would come back as its default and fail the
    // comparison.
    frame.columns = 3;
    frame.gutter = 9;
    frame.fixedColumnWidth = true;
    frame.columnWidth = 150;
    frame.balanceColumns = true;
    frame.insets = { 4, 5, 6, 7 };
    frame.verticalJustify = qv::model::VerticalJustification::justify;
    frame.paragraphSpacingLimit = 18;
    frame.firstBaseline = qv::model::FirstBaseline::fixed;
    frame.firstBaselineMin = 12;
    frame.autoSize = qv::model::AutoSize::both;
    frame.autoSizeAnchor = qv::model::ReferencePoint::bottomRight;
    frame.ignoreTextWrap = true;
    full.textFrame = frame;
    full.paragraphStyle = qv::model::kBasicParagraphStyle;
    full.startArrowScale = 150;
    full.endArrowScale = 75;

    const QJsonObject written = objectPropsToJson(*document->data(), full);
    // The set above fills one field for each of the 23 keys. A new property has to be added there
    // and counted both here and in the vocabulary test.
    EXPECT_EQ(written.size(), 23);
    ObjectProps back;
    QString error;
    ASSERT_TRUE(readObjectProps(*document, written, back, error)) << error.toStdString();
    EXPECT_EQ(back, full);
    EXPECT_EQ(objectPropsToJson(*document->data(), back), written);
}

// Colour literals both ways, the display labels of swatches made from them, the colour reader's
// order of tries and the swatch label of answers.

#include "HeadlessTestSupport.h"

#include "headless/codec/Colors.h"

#include <gtest/gtest.h>

using namespace qv::headless;
using qv::core::ColorSpace;
using qv::core::ColorValue;

namespace {

// Channels left out stay 0, so an equality test against a three-channel colour also demands that
// its fourth channel is 0. The spot name is left as ColorValue itself sets it; tests that need one
// assign it afterwards.
ColorValue colorOf(ColorSpace space, double c0, double c1 = 0, double c2 = 0, double c3 = 0)
{
    ColorValue color;
    color.space = space;
    color.c = { c0, c1, c2, c3 };
    return color;
}

} // namespace

TEST(ColorLiterals, ParseTheirThreeForms)
{
    // Each row gives a text, the colour in stored units and the spot name. RGB numbers are divided
    // by 255 and CMYK numbers by 100, so 12.5 becomes 0.125, while Lab numbers stay as written. A
    // short hex digit is doubled: the 8 of "#f80" is read as 88 hex, which is 136. A percent sign
    // does not change the scale, so "50%" in rgb() is 50 / 255 and not one half.
    const struct
    {
        const char* text;
        ColorValue color;
        const char* spot;
    } cases[] = {
        { "#ff0000", colorOf(ColorSpace::rgb, 1), "" },
        { "#F00", colorOf(ColorSpace::rgb, 1), "" },
        { "#f80", colorOf(ColorSpace::rgb, 1, 136 / 255.0), "" },
        { "  CMYK( 0 , 100 , 0 , 0 ) ", colorOf(ColorSpace::cmyk, 0, 1), "" },
        { "cmyk(0% 100% 0% 0%)", colorOf(ColorSpace::cmyk, 0, 1), "" },
        { "cmyk(12.5,0,0,100)", colorOf(ColorSpace::cmyk, 0.125, 0, 0, 1), "" },
        { "rgb(255,50%,0)", colorOf(ColorSpace::rgb, 1, 50 / 255.0), "" },
        { "lab(50,10,-3)", colorOf(ColorSpace::lab, 50, 10, -3), "" },
        { "lab(100,-128,127)", colorOf(ColorSpace::lab, 100, -128, 127), "" },
        { "spot:Gold Metallic 871 cmyk(0,20,80,10)", colorOf(ColorSpace::cmyk, 0, 0.2, 0.8, 0.1),
            "Gold Metallic 871" },
        { "SPOT:  Pantone  rgb (1,2,3)", colorOf(ColorSpace::rgb, 1 / 255.0, 2 / 255.0, 3 / 255.0),
            "Pantone" },
    };
    for (const auto& c : cases) {
        ColorValue color;
        // Starts with text so that a parse which leaves the name untouched is noticed: a literal
        // without a spot part has to empty it.
        QString spot = "stale";
        ASSERT_TRUE(parseColorLiteral(c.text, color, &spot)) << c.text;
        ColorValue expected = c.color;
        // The name is expected in two places, inside the colour and in the separate output
        // argument.
        expected.spot = c.spot;
        EXPECT_EQ(color, expected) << c.text;
        EXPECT_EQ(spot, c.spot) << c.text;
    }
}

TEST(ColorLiterals, RefuseWhatIsNoLiteral)
{
    // Grouped by reason: wrong digit counts or digits after "#", too few or too many channels,
    // values outside their range (Lab a and b end at -128 and 127), words in place of numbers
    // including nan and inf, text after the closing parenthesis, and an unknown function. A spot
    // literal needs a name, and its colour may not be given in hex.
    for (const char* text : { "#ff000000", "#ff00", "#red", "#", "cmyk(0,100,0)", "cmyk(0,100,0,0,0)",
             "cmyk(0,101,0,0)", "rgb(256,0,0)", "rgb(-1,0,0)", "lab(50,10,-130)", "lab(101,0,0)",
             "cmyk(0,x,0,0)", "cmyk(0,nan,0,0)", "cmyk(0,inf,0,0)", "cmyk(0,100,0,0)x", "hsl(0,0,0)",
             "spot:cmyk(0,20,80,10)", "spot:Gold #ff0000", "spot: cmyk(0,0,0,0)", "red", "" }) {
        // A value that none of these texts describes, so the comparison after the call shows that
        // a refused text leaves the caller's colour as it was.
        ColorValue color = colorOf(ColorSpace::gray, 0.5);
        EXPECT_FALSE(parseColorLiteral(text, color)) << text;
        EXPECT_EQ(color, colorOf(ColorSpace::gray, 0.5)) << text;
    }
    // A long text is not tried as a literal at all.
    ColorValue color;
    // Apart from its length of 5019 characters this is a well-formed spot literal, so its size is
    // what gets it refused.
    EXPECT_FALSE(parseColorLiteral("spot:" + QString(5000, u'a') + " cmyk(0,0,0,0)", color));
}

TEST(ColorLiterals, WrittenLiteralsAndLabels)
{
    ColorValue gold = colorOf(ColorSpace::cmyk, 0, 0.2, 0.8, 0);
    gold.spot = "Gold";
    ColorValue spotGray = colorOf(ColorSpace::gray, 0.25);
    spotGray.spot = "Ink";
    // Registration is written as its word even when the colour carries a spot name, so "All"
    // appears in neither text.
    ColorValue spotRegistration = colorOf(ColorSpace::registration, 1, 1, 1, 1);
    spotRegistration.spot = "All";
    // Numbers are rounded to two decimals and trailing zeros dropped: 1/3 gives 33.33 and 0.5 *
    // 255 gives 127.5. A tiny negative such as -0.00001 must come out as 0 and not as -0. Gray has
    // no literal form of its own and is written as black ink, so 0.25 becomes K = (1 - 0.25) * 100
    // = 75, while its label keeps Gray=25. Labels leave the spot name out.
    const struct
    {
        ColorValue color;
        const char* literal;
        const char* label;
    } cases[] = {
        { colorOf(ColorSpace::cmyk, 0, 1, 0, 0), "cmyk(0,100,0,0)", "C=0 M=100 Y=0 K=0" },
        { colorOf(ColorSpace::cmyk, 1 / 3.0, 0, 0, -0.00001), "cmyk(33.33,0,0,0)", "C=33.33 M=0 Y=0 K=0" },
        { colorOf(ColorSpace::rgb, 1, 0.5, 0), "rgb(255,127.5,0)", "R=255 G=127.5 B=0" },
        { colorOf(ColorSpace::lab, 50, 10, -3), "lab(50,10,-3)", "L=50 a=10 b=-3" },
        { colorOf(ColorSpace::gray, 0.25), "cmyk(0,0,0,75)", "Gray=25" },
        { gold, "spot:Gold cmyk(0,20,80,0)", "C=0 M=20 Y=80 K=0" },
        { spotGray, "spot:Ink cmyk(0,0,0,75)", "Gray=25" },
        { colorOf(ColorSpace::registration, 1, 1, 1, 1), "registration", "[Registration]" },
        { spotRegistration, "registration", "[Registration]" },
        { ColorValue(), "none", "[None]" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colorLiteral(c.color), c.literal);
        EXPECT_EQ(colorLabel(c.color), c.label);
    }
}

TEST(ColorLiterals, WrittenLiteralsReadBack)
{
    // These channels have at most two decimals once scaled, for example 0.2 * 255 = 51, so the
    // rounding in colorLiteral loses nothing. A value like 1/3 would come back as 0.3333 and fail
    // the tolerance below.
    for (const ColorValue& color : { colorOf(ColorSpace::cmyk, 0.1, 0.2, 0.3, 0.4),
             colorOf(ColorSpace::rgb, 1, 0.2, 0), colorOf(ColorSpace::lab, 50.25, -12.5, 100) }) {
        ColorValue back;
        ASSERT_TRUE(parseColorLiteral(colorLiteral(color), back)) << qPrintable(colorLiteral(color));
        EXPECT_EQ(back.space, color.space);
        // Scaling up for the text and down again can change the last bits of a double, hence a
        // tolerance and not equality.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(back.c[i], color.c[i], 1e-12);
    }
    ColorValue gray;
    // Gray is kept out of the loop because its space does not survive: it comes back as CMYK with
    // K = 1 - 0.25.
    ASSERT_TRUE(parseColorLiteral(colorLiteral(colorOf(ColorSpace::gray, 0.25)), gray));
    EXPECT_EQ(gray, colorOf(ColorSpace::cmyk, 0, 0, 0, 0.75));
}

TEST(ColorReader, FindsSwatchesByIdNameAndReservedWord)
{
    const auto document = makeCodecDocument();
    const qsizetype swatches = swatchCount(*document);
    // A number is taken as an id and loses its fraction, so 3.9 finds swatch 3. Names match
    // without regard to case, outer spaces or the square brackets of the reserved swatches.
    const struct
    {
        const char* json;
        qv::core::Id id;
    } cases[] = {
        { "3", 3 },
        { "3.9", 3 },
        { "\"Black\"", 3 },
        { "\"[Black]\"", 3 },
        { "\" BLACK \"", 3 },
        { "\"[None]\"", 1 },
        { "\"none\"", 1 },
        { "\"[paper]\"", 2 },
        { "\"Registration\"", 4 },
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a message left by one case cannot show up in the next.
        QString error;
        EXPECT_EQ(readColor(*document, jsonValue(c.json), "color", error), c.id) << c.json;
        EXPECT_TRUE(error.isEmpty()) << c.json << qPrintable(error);
    }
    // Finding an existing swatch must not add one, whichever way it was named.
    EXPECT_EQ(swatchCount(*document), swatches);
}

TEST(ColorReader, ALiteralAddsOneSwatchAndFindsItAgain)
{
    const auto document = makeCodecDocument();
    const qsizetype swatches = swatchCount(*document);
    QString error;
    // New documents hold "C=0 M=100 Y=0 K=0": the literal finds it by its label.
    const qv::core::Id magenta = document->data()->swatchByName("C=0 M=100 Y=0 K=0")->id;
    EXPECT_EQ(readColor(*document, jsonValue("\"cmyk(0,100,0,0)\""), "color", error), magenta);
    EXPECT_EQ(swatchCount(*document), swatches);

    const qv::core::Id added = readColor(*document, jsonValue("\"cmyk(10,20,30,40)\""), "color", error);
    EXPECT_NE(added, qv::core::kNoId);
    // Other case and separators, but the same colour: the swatch added just before is found again,
    // so the count grows by one for both reads.
    EXPECT_EQ(readColor(*document, jsonValue("\"CMYK(10 20 30 40)\""), "color", error), added);
    EXPECT_EQ(swatchCount(*document), swatches + 1);
    const qv::model::Swatch* swatch = document->data()->swatch(added);
    ASSERT_TRUE(swatch);
    // A process swatch made from a literal is named by its colour label, and that name is what
    // lets a later literal find it.
    EXPECT_EQ(swatch->name, "C=10 M=20 Y=30 K=40");
    EXPECT_EQ(swatch->kind, qv::model::SwatchKind::process);
    EXPECT_TRUE(swatch->color.spot.isEmpty());

    // A spot literal names its swatch after the ink, not after the channel values.
    const qv::core::Id gold
        = readColor(*document, jsonValue("\"spot:Gold Metallic 871 cmyk(0,20,80,10)\""), "c", error);
    const qv::model::Swatch* spot = document->data()->swatch(gold);
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->name, "Gold Metallic 871");
    EXPECT_EQ(spot->kind, qv::model::SwatchKind::spot);
    EXPECT_EQ(spot->color.spot, "Gold Metallic 871");
    // The spot name then names the swatch: its colour is not compared.
    EXPECT_EQ(readColor(*document, jsonValue("\"spot:Gold Metallic 871 rgb(1,2,3)\""), "c", error), gold);
    // One process and one spot swatch were added; the rgb(1,2,3) text with the known spot name
    // added nothing.
    EXPECT_EQ(swatchCount(*document), swatches + 2);
}

TEST(ColorReader, RefusalsAndTheirMessages)
{
    const auto document = makeCodecDocument();
    const qsizetype swatches = swatchCount(*document);
    // The message for values that cannot name a colour at all: wrong JSON types, and a string that
    // is blank once trimmed.
    const QString mustBe
        = "\"fill\" must be a color: a swatch name, \"none\", \"paper\", \"black\", or a literal "
          "such as \"cmyk(0,100,0,0)\", \"rgb(255,0,0)\", \"#ff0000\", \"spot:NAME cmyk(...)\".";
    // The message shows the id after its fraction is cut off, so 12.9 is reported as 12. A number
    // far beyond the integer range, like 1e300, has to be refused and printed as it is, without
    // being squeezed into an id first.
    const struct
    {
        const char* json;
        QString message;
    } cases[] = {
        { "99999", "\"fill\": there is no swatch with id 99999." },
        { "0", "\"fill\": there is no swatch with id 0." },
        { "12.9", "\"fill\": there is no swatch with id 12." },
        { "-1", "\"fill\": there is no swatch with id -1." },
        { "1e300", "\"fill\": there is no swatch with id 1e+300." },
        { "true", mustBe },
        { "\"   \"", mustBe },
        { "null", mustBe },
        { "{}", mustBe },
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(readColor(*document, jsonValue(c.json), "fill", error), qv::core::kNoId) << c.json;
        EXPECT_EQ(error, c.message) << c.json;
    }

    QString error;
    // Three channels make this neither a swatch name nor a literal. The message quotes the text
    // without its outer spaces.
    EXPECT_EQ(readColor(*document, jsonValue("\" cmyk(0,100,0) \""), "fill", error), qv::core::kNoId);
    // Only the beginning is compared, up to the four reserved swatches; the names after them
    // depend on what the test document holds.
    EXPECT_TRUE(
        error.startsWith("\"fill\": \"cmyk(0,100,0)\" is neither a swatch of this document nor a color "
                         "literal (\"cmyk(0,100,0,0)\", \"rgb(255,0,0)\", \"#ff0000\", \"lab(50,10,-3)\", "
                         "\"spot:NAME cmyk(...)\"). Swatches: [None], [Paper], [Black], [Registration], "))
        << qPrintable(error);
    EXPECT_TRUE(error.endsWith('.'));
    EXPECT_EQ(swatchCount(*document), swatches);

    // "#123456" is a valid literal for which no swatch exists yet, so the read has to add one, and
    // that is the step a read-only document refuses. The error string still holds the previous
    // message here and must be replaced.
    document->setReadOnly(true);
    EXPECT_EQ(readColor(*document, jsonValue("\"#123456\""), "fill", error), qv::core::kNoId);
    EXPECT_EQ(error, "\"fill\": The document is read-only.");
    EXPECT_EQ(swatchCount(*document), swatches);
}

TEST(ColorReader, ASwatchAddedInsideAFailedEditGoesWithIt)
{
    const auto document = makeCodecDocument();
    const qsizetype swatches = swatchCount(*document);
    document->beginMacro("Format Text", 1);
    QString error;
    // The swatch is added while the macro is open and so belongs to it; cancelling the macro has
    // to take the swatch away with the rest of the edit.
    EXPECT_NE(readColor(*document, jsonValue("\"#123456\""), "color", error), qv::core::kNoId);
    EXPECT_EQ(swatchCount(*document), swatches + 1);
    document->cancelMacro();
    EXPECT_EQ(swatchCount(*document), swatches);
}

TEST(ColorReader, SwatchLabelsOfAnswers)
{
    const auto document = makeCodecDocument();
    const qv::model::DocumentData& snapshot = *document->data();
    // Id 0 stands for no swatch and gets the same label as the real [None] swatch with id 1. An id
    // that the document does not hold is shown as "#" and its number, so an answer still has a
    // label.
    EXPECT_EQ(swatchLabel(snapshot, 0), "[None]");
    EXPECT_EQ(swatchLabel(snapshot, 1), "[None]");
    EXPECT_EQ(swatchLabel(snapshot, 3), "[Black]");
    EXPECT_EQ(swatchLabel(snapshot, 987654), "#987654");
}

// The character keys: what each kind of key accepts and stores, the messages in reading order, the
// null rule and the "auto" sentinels both ways.

#include "HeadlessTestSupport.h"

#include "headless/codec/CharPropsJson.h"

#include <gtest/gtest.h>

using namespace qv::headless;
using qv::model::CharProps;

// Runs tables of JSON objects through readCharProps and tables of properties through
// charPropsToJson. Reading sets the fields whose keys are given, so comparing whole CharProps
// values also catches fields set by mistake. A null goes into a second set of properties when the
// caller passes one and is an error otherwise. Automatic values are stored as negative sentinels,
// which the writer turns back into "auto".
TEST(CharacterProperties, AcceptedValuesAndWhatIsStored)
{
    const auto document = makeCodecDocument();
    // The rows show what is normalized and what is kept. "auto" ignores case and surrounding
    // spaces, and a negative leading is stored as given. Keys that are not character properties,
    // such as "text" or "alignment", are passed over without an error, so one object can carry
    // several kinds of keys.
    const struct
    {
        const char* json;
        CharProps expected;
    } cases[] = {
        { R"({"leading": " AUTO "})", propsFrom<CharProps>([](CharProps& p) { p.leading = -1; }) },
        { R"({"leading": -4})", propsFrom<CharProps>([](CharProps& p) { p.leading = -4; }) },
        { R"({"underline_offset": "auto", "strikethrough_weight": "Auto"})",
            propsFrom<CharProps>([](CharProps& p) {
                // -1 cannot stand for automatic here as it does for leading, because small
                // negative offsets such as -2 are real values; the sentinel lies far outside the
                // accepted range.
                p.underlineOffset = -1000;
                p.strikethroughWeight = -1000;
            }) },
        { R"({"underline_offset": -2})", propsFrom<CharProps>([](CharProps& p) { p.underlineOffset = -2; }) },
        { R"({"size": 1296, "baseline_shift": "-3pt"})", propsFrom<CharProps>([](CharProps& p) {
             p.size = 1296;
             p.baselineShift = -3;
         }) },
        { R"({"size": "12pt", "stroke_weight": "1in"})", propsFrom<CharProps>([](CharProps& p) {
             p.size = 12;
             // One inch is stored as 72 points.
             p.strokeWeight = 72;
         }) },
        { R"({"caps": "small-caps", "kerning": "Optical", "position": "SUPER_SCRIPT"})",
            propsFrom<CharProps>([](CharProps& p) {
                // Case, hyphens and underscores are ignored when a name is matched, so
                // "small-caps" and "SUPER_SCRIPT" both find their value.
                p.caps = qv::core::CapsMode::smallCaps;
                p.kerning = qv::core::KerningMode::optical;
                p.position = qv::core::PositionMode::superscript;
            }) },
        { R"({"font_family": " Noto Sans ", "font_style": "", "language": "en-GB", "hyperlink": "https://x.org"})",
            propsFrom<CharProps>([](CharProps& p) {
                // Text is stored as written, spaces included, and an empty style is a value that
                // is set, not one that is missing.
                p.fontFamily = " Noto Sans ";
                p.fontStyle = "";
                p.language = "en-GB";
                p.hyperlink = "https://x.org";
            }) },
        { R"({"tracking": -25.5, "skew": 12, "horizontal_scale": 0, "manual_kerning": 1e11})",
            propsFrom<CharProps>([](CharProps& p) {
                // Unlike lengths and tints, these plain numbers are accepted without a range, even
                // 0 for the scale and 1e11 for the kerning.
                p.tracking = -25.5;
                p.skew = 12;
                p.horizontalScale = 0;
                p.manualKerning = 1e11;
            }) },
        { R"({"color": "[Black]", "tint": 100, "underline_color": "none", "strikethrough_tint": 0})",
            propsFrom<CharProps>([](CharProps& p) {
                p.fillSwatch = 3;
                p.fillTint = 100;
                p.underlineSwatch = 1;
                p.strikethroughTint = 0;
            }) },
        { R"({"text": "ignored", "style": "ignored", "alignment": "left"})", CharProps() },
    };
    for (const auto& c : cases) {
        // New for each row, since reading adds to the set it is given and values from an earlier
        // row would stay in it.
        CharProps set;
        QString error;
        EXPECT_TRUE(readCharProps(*document, jsonObject(c.json), set, nullptr, error))
            << c.json << qPrintable(error);
        EXPECT_EQ(set, c.expected) << c.json;
    }
}

TEST(CharacterProperties, RefusedValuesNameTheFirstBadKeyInReadingOrder)
{
    const auto document = makeCodecDocument();
    const QString lengthMessage
        = "\"size\" must be a length: a number (points) or a string with a unit such as "
          "\"210mm\", \"1in\", \"3p6\".";
    // The limits are checked in points after conversion: "-80in" is -5760 and falls below -5000.
    // An underline offset of -900 lies between the range and the sentinel -1000 and is refused. In
    // the rows with two bad keys the message follows the reader's order, not the order in the JSON
    // text.
    const struct
    {
        const char* json;
        QString message;
    } cases[] = {
        { R"({"size": 0.05})", "\"size\" must be between 0.1 and 1296 points." },
        { R"({"size": 1297})", "\"size\" must be between 0.1 and 1296 points." },
        { R"({"size": "auto"})", lengthMessage },
        // Lengths stay within what layout can hold; automatic values lie outside the ranges.
        { R"({"leading": 1e308})", "\"leading\" must be between 0 and 5000 points." },
        { R"({"baseline_shift": "-80in"})", "\"baseline_shift\" must be between -5000 and 5000 points." },
        { R"({"stroke_weight": 801})", "\"stroke_weight\" must be between 0 and 800 points." },
        { R"({"underline_offset": -900})", "\"underline_offset\" must be between -800 and 800 points." },
        { R"({"tracking": "20"})", "\"tracking\" must be a number." },
        { R"({"skew": "auto"})", "\"skew\" must be a number." },
        { R"({"caps": "tiny"})", "\"caps\" must be one of: normal, allCaps, smallCaps." },
        { R"({"kerning": 1})", "\"kerning\" must be one of: metrics, optical, manual." },
        { R"({"tint": 101})", "\"tint\" must be a number from 0 to 100." },
        { R"({"stroke_tint": "50"})", "\"stroke_tint\" must be a number from 0 to 100." },
        { R"({"underline": "true"})", "\"underline\" must be true or false." },
        { R"({"no_break": 1})", "\"no_break\" must be true or false." },
        { R"({"font_family": 5, "size": "huge"})", "\"font_family\" must be text." },
        { R"({"strikethrough_tint": -1, "color": "nothing"})",
            "\"color\": \"nothing\" is neither a swatch of this document nor a color literal" },
        { R"({"hyperlink": null})",
            "\"hyperlink\" must have a value (null removes an override only in format_text and when "
            "modifying a "
            "style)." },
    };
    for (const auto& c : cases) {
        CharProps set;
        QString error;
        EXPECT_FALSE(readCharProps(*document, jsonObject(c.json), set, nullptr, error)) << c.json;
        // Only the beginning is compared, because some messages, such as the one for an unknown
        // color, go on after the part given here.
        EXPECT_TRUE(error.startsWith(c.message)) << c.json << "\n" << qPrintable(error);
    }
}

TEST(CharacterProperties, NullGoesIntoTheClearSetWhereOneIsGiven)
{
    const auto document = makeCodecDocument();
    CharProps set;
    CharProps clear;
    QString error;
    // Passing the clear set makes null legal: the five null keys go there, and "tracking" goes
    // into the normal set in the same call.
    ASSERT_TRUE(readCharProps(*document, jsonObject(R"({"size": null, "color": null, "hyperlink": null,
        "underline": null, "caps": null, "tracking": 5})"),
        set, &clear, error))
        << qPrintable(error);
    EXPECT_EQ(set, propsFrom<CharProps>([](CharProps& p) { p.tracking = 5; }));
    // What counts in the clear set is that a field is present. The values are mere defaults; a
    // size of 0, for instance, would be refused as a real size.
    EXPECT_EQ(clear, propsFrom<CharProps>([](CharProps& p) {
        p.size = 0;
        p.fillSwatch = 0;
        p.hyperlink = QString();
        p.underline = false;
        p.caps = qv::core::CapsMode::normal;
    }));
}

TEST(CharacterProperties, WrittenForms)
{
    const auto document = makeCodecDocument();
    // Keys come out in alphabetical order because QJsonObject sorts them, so the expected strings
    // must be written that way. Any new row has to follow it too.
    const struct
    {
        CharProps props;
        const char* json;
    } cases[] = {
        { CharProps(), "{}" },
        { propsFrom<CharProps>([](CharProps& p) { p.leading = -4; }), R"({"leading":"auto"})" },
        { propsFrom<CharProps>([](CharProps& p) { p.leading = 14.123456; }), R"({"leading":14.1235})" },
        { propsFrom<CharProps>([](CharProps& p) {
             p.underlineOffset = -2;
             // Not exactly the sentinel, yet written as "auto", while the offset of -2 above stays
             // a number.
             p.underlineWeight = -999;
             p.strikethroughOffset = -1000;
             // Rounds to 0 at four decimals and is written without a minus sign.
             p.strikethroughWeight = -0.00001;
         }),
            R"({"strikethrough_offset":"auto","strikethrough_weight":0,"underline_offset":-2,"underline_weight":"auto"})" },
        { propsFrom<CharProps>([](CharProps& p) {
             p.caps = qv::core::CapsMode::allCaps;
             // A value outside the enum has no name, so its number is written as text.
             p.kerning = static_cast<qv::core::KerningMode>(7);
             // A false that is set is written; only fields that are not set are left out.
             p.noBreak = false;
         }),
            R"({"caps":"allCaps","kerning":"7","no_break":false})" },
        { propsFrom<CharProps>([](CharProps& p) {
             p.fillSwatch = 3;
             // Swatch 0 is written as "[None]", while an id the document does not have, like the
             // one below, becomes "#" and its number.
             p.strokeSwatch = 0;
             p.underlineSwatch = 424242;
             p.fillTint = 33.33333;
         }),
            R"({"color":"[Black]","stroke_color":"[None]","tint":33.3333,"underline_color":"#424242"})" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(compactJson(charPropsToJson(*document->data(), c.props)), c.json);
}

TEST(CharacterProperties, KeyGroupHelpers)
{
    EXPECT_FALSE(hasAnyKey(QJsonObject(), { "size", "color" }));
    // Keys are matched with their exact case, so "Size" is not "size".
    EXPECT_FALSE(hasAnyKey(jsonObject(R"({"Size": 1, "text": "x"})"), { "size", "color" }));
    // The null value does not matter; the key being there is enough.
    EXPECT_TRUE(hasAnyKey(jsonObject(R"({"text": "x", "color": null})"), { "size", "color" }));

    int lengths = 0;
    // Each true adds 1. A new character key that is a length changes this total, so the number
    // must be changed with it.
    for (const QString& key : characterPropertyKeys())
        lengths += isLengthKey(key);
    EXPECT_EQ(lengths, 8);
    // The same test for lengths also knows keys that belong to paragraphs.
    for (const char* key : { "left_indent", "hyphenation_zone", "space_after" })
        EXPECT_TRUE(isLengthKey(key)) << key;
    // Numbers without a unit, such as tracking, tints and percentages, are not lengths, and a
    // capital letter makes a key unknown.
    for (const char* key : { "Size", "tracking", "tint", "auto_leading_percent", "" })
        EXPECT_FALSE(isLengthKey(key)) << key;
}

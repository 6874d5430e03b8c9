// The paragraph keys with their tab stops and rules: what each kind accepts and stores, the
// messages in reading order, the null rule and the written forms.

#include "HeadlessTestSupport.h"

#include "headless/codec/ParaPropsJson.h"
#include "headless/codec/ParaRuleJson.h"
#include "headless/codec/TabStopsJson.h"

#include <gtest/gtest.h>

using namespace qv::headless;
using qv::core::TabAlignment;
using qv::core::TabStop;
using qv::model::ParaProps;
using qv::model::ParaRule;

namespace {

/// Reads `json` as paragraph keys without a clear set; the error, empty on success.
QString readParagraph(qv::model::Document& document, const char* json, ParaProps& set)
{
    QString error;
    // The null pointer means there is no clear set, so a null value in the JSON is refused instead
    // of being taken as "remove this override".
    if (readParaProps(document, jsonObject(json), set, nullptr, error))
        return {};
    // An empty string stands for success here, so a failure that brings no message needs a text of
    // its own or it would pass as accepted.
    return error.isEmpty() ? QStringLiteral("(failed without a message)") : error;
}

} // namespace

TEST(ParagraphProperties, AcceptedValuesAndWhatIsStored)
{
    const auto document = makeCodecDocument();
    qv::model::CharacterStyle drop;
    drop.name = "Drop";
    const qv::core::Id dropStyle = document->addCharacterStyle(drop);
    // Each case compares the whole set of properties, so a key that also touched a field it does
    // not name would fail as well.
    const struct
    {
        const char* json;
        ParaProps expected;
    } cases[] = {
        { R"({"left_indent": "1in", "first_line_indent": -12, "space_after": "3p"})",
            propsFrom<ParaProps>([](ParaProps& p) {
                // Lengths are stored in points: 1 inch is 72, 3 picas are 36, and a bare number is
                // already in points.
                p.leftIndent = 72;
                p.firstLineIndent = -12;
                p.spaceAfter = 36;
            }) },
        { R"({"auto_leading_percent": 0, "word_space_min": -5, "glyph_scale_max": 1e12})",
            propsFrom<ParaProps>([](ParaProps& p) {
                // Percentages have no range here: zero, negative and huge numbers are stored as
                // given, unlike the lengths and counts that are refused in the next test.
                p.autoLeadingPercent = 0;
                p.wordSpaceMin = -5;
                p.glyphScaleMax = 1e12;
            }) },
        { R"({"drop_cap_lines": 100000, "keep_last_lines": 0, "list_start_at": 3.0})",
            propsFrom<ParaProps>([](ParaProps& p) {
                // Both ends of the range for counts, 0 and 100000, are accepted, and 3.0 passes as
                // a whole number.
                p.dropCapLines = 100000;
                p.keepLastLines = 0;
                p.listStartAt = 3;
            }) },
        { R"({"alignment": "justify_left", "list_marker_alignment": "Justify All", "start": "next-odd-page",
              "composer": "single line", "list_type": "Bullets", "number_style": "upperRoman"})",
            propsFrom<ParaProps>([](ParaProps& p) {
                // Names are matched without regard to case, spaces, hyphens or underscores:
                // "justify_left", "Justify All" and "next-odd-page" all find their value.
                p.alignment = qv::core::Alignment::justifyLeft;
                p.listMarkerAlignment = qv::core::Alignment::justifyAll;
                p.start = qv::core::ParagraphStart::nextOddPage;
                p.composer = qv::core::Composer::singleLine;
                p.listType = qv::core::ListType::bullets;
                p.numberStyle = qv::core::NumberStyle::upperRoman;
            }) },
        { R"({"bullet_char": "", "bullet_text_after": "^t", "number_format": "^#.^t", "bullet_font_family": "abc"})",
            propsFrom<ParaProps>([](ParaProps& p) {
                // An empty text is a value to store, and codes such as "^t" are kept as written,
                // not turned into a tab.
                p.bulletChar = "";
                p.bulletTextAfter = "^t";
                p.numberFormat = "^#.^t";
                p.bulletFontFamily = "abc";
            }) },
        { R"({"drop_cap_char_style": "[None]", "list_char_style": 0, "first_line_char_style": "none"})",
            propsFrom<ParaProps>([](ParaProps& p) {
                // "[None]", "none" and the number 0 all store id 0, which is a set value meaning
                // no character style and not the same as leaving the key out.
                p.dropCapCharStyle = 0;
                p.listCharStyle = 0;
                p.firstLineCharStyle = 0;
            }) },
        { R"({"hyphenate": false, "right_to_left": true})", propsFrom<ParaProps>([](ParaProps& p) {
             p.hyphenate = false;
             p.rightToLeft = true;
         }) },
        { R"({"text": "One", "style": "Body", "runs": [], "size": 9})", ParaProps() },
    };
    // The last case holds keys that are not paragraph properties. The reader passes over them
    // without an error and stores nothing, so one object can carry text, style and paragraph keys
    // together.
    for (const auto& c : cases) {
        ParaProps set;
        EXPECT_EQ(readParagraph(*document, c.json, set), QString()) << c.json;
        EXPECT_EQ(set, c.expected) << c.json;
    }
    ParaProps set;
    EXPECT_EQ(readParagraph(*document, R"({"drop_cap_char_style": "Drop"})", set), QString());
    // A style given by name is stored as its id.
    EXPECT_EQ(set.dropCapCharStyle, dropStyle);
}

TEST(ParagraphProperties, RefusedValuesNameTheFirstBadKeyInReadingOrder)
{
    const auto document = makeCodecDocument();
    const QString alignments = "left, center, right, justifyLeft, justifyCenter, justifyRight, justifyAll, "
                               "towardsSpine, awayFromSpine";
    // 14400 points are 200 inches, so "201in", which is 14472, is just too long. Three cases have
    // two bad keys, and the reader's own order decides which is named, not the order in the text:
    // alignment comes before space_after, and tabs before both list_type and rule_above.
    const struct
    {
        const char* json;
        QString message;
    } cases[] = {
        { R"({"auto_leading_percent": "120"})", "\"auto_leading_percent\" must be a number." },
        { R"({"space_before": -1e308})", "\"space_before\" must be between -14400 and 14400 points." },
        { R"({"first_line_indent": "201in"})", "\"first_line_indent\" must be between -14400 and 14400 points." },
        { R"({"hyphenation_zone": -1})", "\"hyphenation_zone\" must be between 0 and 14400 points." },
        { R"({"tabs": [{"position": 1e9}]})", "\"tabs.position\" must be between -14400 and 14400 points." },
        { R"({"rule_below": {"weight": 1e9}})", "\"rule_below.weight\" must be between 0 and 800 points." },
        { R"({"rule_below": {"offset": "-300in"}})", "\"rule_below.offset\" must be between -14400 and 14400 points." },
        { R"({"drop_cap_lines": 2.5})", "\"drop_cap_lines\" must be a whole number from 0 to 100000." },
        { R"({"drop_cap_lines": -1})", "\"drop_cap_lines\" must be a whole number from 0 to 100000." },
        { R"({"drop_cap_lines": 100001})", "\"drop_cap_lines\" must be a whole number from 0 to 100000." },
        { R"({"list_level": "2"})", "\"list_level\" must be a whole number from 0 to 100000." },
        { R"({"alignment": "middle"})", "\"alignment\" must be one of: " + alignments + "." },
        { R"({"hyphenate": 1})", "\"hyphenate\" must be true or false." },
        { R"({"space_after": "far", "alignment": "middle"})", "\"alignment\" must be one of: " },
        { R"({"list_type": "stars", "tabs": {}})", "\"tabs\" must be a list of" },
        { R"({"rule_above": 3, "tabs": [{"position": "x"}]})", "\"tabs.position\" must be a length" },
        { R"({"drop_cap_char_style": "Missing"})",
            "\"drop_cap_char_style\": there is no character style \"Missing\". Styles: none yet (create one "
            "with "
            "the styles tool)." },
        { R"({"space_before": null})",
            "\"space_before\" must have a value (null removes an override only in format_text and when "
            "modifying "
            "a style)." },
        { R"({"rule_above": null})", "\"rule_above\" must have a value" },
    };
    for (const auto& c : cases) {
        ParaProps set;
        const QString error = readParagraph(*document, c.json, set);
        // Only the beginning is compared, because some cases leave out the tail of a longer
        // message.
        EXPECT_TRUE(error.startsWith(c.message)) << c.json << "\n" << qPrintable(error);
    }
}

TEST(ParagraphProperties, NullGoesIntoTheClearSetWhereOneIsGiven)
{
    const auto document = makeCodecDocument();
    ParaProps set;
    ParaProps clear;
    QString error;
    ASSERT_TRUE(
        readParaProps(*document, jsonObject(R"({"space_before": null, "tabs": null, "rule_above": null,
        "alignment": null, "list_char_style": null, "hyphenate": true})"),
            set, &clear, error))
        << qPrintable(error);
    // A call may mix both kinds: the key with a value lands here, and the null ones must leave no
    // trace in this set.
    EXPECT_EQ(set, propsFrom<ParaProps>([](ParaProps& p) { p.hyphenate = true; }));
    // A key to be cleared is marked by its field holding a value in this second set: 0 for
    // space_before, an empty list for tabs, a default rule for rule_above. It is the presence of
    // the field that tells the keys apart from those not mentioned.
    EXPECT_EQ(clear, propsFrom<ParaProps>([](ParaProps& p) {
        p.spaceBefore = 0;
        p.tabs = qv::core::TabStops();
        p.ruleAbove = ParaRule();
        p.alignment = qv::core::Alignment::left;
        p.listCharStyle = 0;
    }));
}

TEST(ParagraphProperties, WrittenForms)
{
    const auto document = makeCodecDocument();
    qv::model::CharacterStyle gone;
    gone.name = "Gone";
    const qv::core::Id goneStyle = document->addCharacterStyle(gone);
    // Deleting the style right after adding it leaves an id that no longer leads to a style.
    ASSERT_TRUE(document->deleteCharacterStyle(goneStyle, 0, false));
    ParaProps props;
    // Fields without a value are not written, so empty properties give an empty object.
    EXPECT_EQ(compactJson(paraPropsToJson(*document->data(), props)), "{}");
    props.leftIndent = 1.0 / 3.0;
    props.dropCapLines = 3;
    props.dropCapCharStyle = goneStyle;
    // No alignment has the number 42. The writer falls back to the number as text, so the value
    // still shows in the answer.
    props.alignment = static_cast<qv::core::Alignment>(42);
    // An empty tab list is still a set value and is written as [], not left out.
    props.tabs = qv::core::TabStops();
    props.ruleBelow = ParaRule();
    // The keys come out in alphabetical order because QJsonObject sorts them. 1/3 is rounded to
    // four decimals, and the deleted style is written as null.
    EXPECT_EQ(compactJson(paraPropsToJson(*document->data(), props)),
        R"({"alignment":"42","drop_cap_char_style":null,"drop_cap_lines":3,"left_indent":0.3333,)"
        R"("rule_below":{"color":"[Black]","left_indent":0,"offset":0,"on":false,"right_indent":0,"tint":100,)"
        R"("weight":1,"width_of_text":false},"tabs":[]})");
}

TEST(TabStops, ReadInPositionOrderKeepingEqualPositionsAsGiven)
{
    qv::core::TabStops stops;
    QString error;
    ASSERT_TRUE(readTabStops(jsonValue(R"([{"position": 200, "leader": ". "}, {"position": 100},
        {"position": "100", "align": "Decimal", "align_on": ","}, {"position": -10, "align": "right"},
        {"position": 100, "align": "center"}])"),
        "tabs", stops, error))
        << qPrintable(error);
    ASSERT_EQ(stops.size(), 5);
    // The given positions 200, 100, "100", -10, 100 come out as -10, 100, 100, 100, 200, with the
    // three equal ones still in the order left, decimal, center. A stop with only a position gets
    // left alignment, a full stop as its align_on character and no leader.
    EXPECT_EQ(stops[0], (TabStop { -10, TabAlignment::right, u'.', "" }));
    EXPECT_EQ(stops[1], (TabStop { 100, TabAlignment::left, u'.', "" }));
    EXPECT_EQ(stops[2], (TabStop { 100, TabAlignment::decimal, u',', "" }));
    EXPECT_EQ(stops[3], (TabStop { 100, TabAlignment::center, u'.', "" }));
    EXPECT_EQ(stops[4], (TabStop { 200, TabAlignment::left, u'.', ". " }));

    // The equal positions keep the given order whatever else the list holds.
    QJsonArray many;
    // i * 37 % 5 runs through 0, 2, 4, 1, 3 again and again, so each position occurs 12 or 13
    // times. The leader carries the place in the given order. A short list could keep that order
    // by chance even with a sort that is not stable.
    for (int i = 0; i < 64; ++i)
        many.append(QJsonObject { { "position", (i * 37) % 5 }, { "leader", QString::number(i) } });
    ASSERT_TRUE(readTabStops(many, "tabs", stops, error));
    for (qsizetype i = 1; i < stops.size(); ++i) {
        ASSERT_LE(stops[i - 1].position, stops[i].position);
        if (stops[i - 1].position == stops[i].position) {
            // Compared as numbers, since as text "10" would come before "9".
            EXPECT_LT(stops[i - 1].leader.toInt(), stops[i].leader.toInt());
        }
    }

    // stops still holds the 64 entries from above, so an empty result shows that reading replaces
    // the list and does not add to it.
    ASSERT_TRUE(readTabStops(jsonValue("[]"), "tabs", stops, error));
    EXPECT_TRUE(stops.isEmpty());
}

TEST(TabStops, RefusedStopsAndTheirMessages)
{
    const QString everyTab
        = "\"tabs\": every tab is { position , align , align_on , leader } with a position.";
    // One character means one UTF-16 unit. The emoji in the table looks like one character but is
    // a surrogate pair, two units, and is refused like ".,".
    const QString oneCharacter = "\"tabs.align_on\" must be one character.";
    // A missing position and a null one differ: the first gets the message about every tab, the
    // second fails as a length. In the last case the first stop is good and the second has two bad
    // keys, of which the position is named.
    const struct
    {
        const char* json;
        QString message;
    } cases[] = {
        { R"({"position": 5})", "\"tabs\" must be a list of { position , align , align_on , leader }." },
        { "[5]", everyTab },
        { R"([{"align": "left"}])", everyTab },
        { R"([{"position": 1, "width": 3}])",
            "Unknown key \"width\" in a tab stop. Accepted keys: position, align, align_on, leader." },
        { R"([{"position": null}])", "\"tabs.position\" must be a length" },
        { R"([{"position": 1, "align": "middle"}])",
            "\"tabs.align\" must be one of: left, center, right, decimal." },
        { R"([{"position": 1, "align": null}])",
            "\"tabs.align\" must be one of: left, center, right, decimal." },
        { R"([{"position": 1, "align_on": ".,"}])", oneCharacter },
        { R"([{"position": 1, "align_on": ""}])", oneCharacter },
        { R"([{"position": 1, "align_on": 4}])", oneCharacter },
        { "[{\"position\": 1, \"align_on\": \"\\ud83d\\ude00\"}]", oneCharacter },
        { R"([{"position": 1, "leader": 0}])", "\"tabs.leader\" must be text." },
        { R"([{"position": 1}, {"position": "x", "align": "middle"}])",
            "\"tabs.position\" must be a length" },
    };
    for (const auto& c : cases) {
        qv::core::TabStops stops;
        QString error;
        EXPECT_FALSE(readTabStops(jsonValue(c.json), "tabs", stops, error)) << c.json;
        EXPECT_TRUE(error.startsWith(c.message)) << c.json << "\n" << qPrintable(error);
    }
}

TEST(TabStops, WrittenWithAlignOnOnlyForDecimalStops)
{
    // The right-aligned stop also holds a comma, which must not be written because align_on
    // matters only for decimal stops. An empty leader is left out, and 100.123456 is rounded to
    // 100.1235.
    const qv::core::TabStops stops {
        { 72, TabAlignment::left, u'.', "" },
        { 100.123456, TabAlignment::decimal, u',', ".." },
        { 200, TabAlignment::right, u',', "" },
    };
    EXPECT_EQ(compactJson(tabStopsToJson(stops)),
        R"([{"align":"left","position":72},{"align":"decimal","align_on":",","leader":"..","position":100.1235},)"
        R"({"align":"right","position":200}])");
    EXPECT_EQ(compactJson(tabStopsToJson({})), "[]");
}

TEST(ParagraphRules, ReadWholeOverTheStartingRule)
{
    const auto document = makeCodecDocument();
    // Puts the rule back to its defaults before each read, so no case sees values left by the one
    // before. The result is the error text, empty on success.
    const auto readRule = [&document](const char* json, ParaRule& rule) {
        QString error;
        rule = ParaRule();
        return readParaRule(*document, jsonValue(json), rule, "rule_above", error) ? QString() : error;
    };
    ParaRule rule;
    EXPECT_EQ(readRule("true", rule), QString());
    // The values in braces are on, weight, color, tint, offset, left indent, right indent and
    // width of text. A plain true gives the default rule switched on.
    EXPECT_EQ(rule, (ParaRule { true, 1, 3, 100, 0, 0, 0, false }));
    EXPECT_EQ(readRule("false", rule), QString());
    EXPECT_EQ(rule, ParaRule());
    EXPECT_EQ(readRule("{}", rule), QString());
    // An object counts as on unless it says otherwise, so even an empty one equals true.
    EXPECT_EQ(rule, (ParaRule { true, 1, 3, 100, 0, 0, 0, false }));
    EXPECT_EQ(
        readRule(R"({"on": false, "weight": "2pt", "offset": -3, "width_of_text": true})", rule), QString());
    // Only the four given keys differ from the defaults, and an explicit "on": false is respected
    // although other keys are set.
    EXPECT_EQ(rule, (ParaRule { false, 2, 3, 100, -3, 0, 0, true }));
    EXPECT_EQ(readRule(R"({"color": "[Paper]", "left_indent": "1in"})", rule), QString());
    EXPECT_EQ(rule, (ParaRule { true, 1, 2, 100, 0, 72, 0, false }));

    const QString mustBe = "\"rule_above\" must be { on , weight , color , tint , offset , left_indent , "
                           "right_indent , width_of_text }.";
    EXPECT_EQ(readRule("3", rule), mustBe);
    EXPECT_EQ(readRule("\"on\"", rule), mustBe);
    EXPECT_EQ(readRule(R"({"tint": 150})", rule), "\"rule_above.tint\" must be a number from 0 to 100.");
    EXPECT_EQ(readRule(R"({"style": 1})", rule),
        "Unknown key \"style\" in \"rule_above\". Accepted keys: on, weight, color, tint, offset, "
        "left_indent, "
        "right_indent, width_of_text.");
    // The tint is out of range too and stands first in the text, but the color is checked before
    // it. In the same way "on" is named before "weight" below.
    EXPECT_TRUE(
        readRule(R"({"tint": 150, "color": 5.5})", rule).startsWith("\"rule_above.color\": there is no"));
    EXPECT_EQ(readRule(R"({"weight": "x", "on": 1})", rule), "\"rule_above.on\" must be true or false.");
    // Null has no clearing meaning inside a rule; it fails as a length, even though a whole rule
    // can be cleared with null where a clear set is given.
    EXPECT_TRUE(readRule(R"({"right_indent": null})", rule)
                    .startsWith("\"rule_above.right_indent\" must be a length"));
}

TEST(ParagraphRules, AValueReplacesTheRuleWholeInsideParagraphKeys)
{
    const auto document = makeCodecDocument();
    ParaProps set;
    // Every field but the switch differs from the defaults, so any value surviving the read would
    // show.
    set.ruleAbove = ParaRule { true, 4, 2, 50, 1, 1, 1, true };
    EXPECT_EQ(readParagraph(*document, R"({"rule_above": {"color": "black"}, "rule_below": false})", set),
        QString());
    // The color was the only key given, yet the weight is 1 and not the earlier 4, and the tint
    // 100 and not 50: a rule is read over the defaults, not over the rule already in the set.
    EXPECT_EQ(set.ruleAbove, (ParaRule { true, 1, 3, 100, 0, 0, 0, false }));
    // False stores a rule that is switched off. The field then has a value, which is different
    // from not mentioning the rule at all.
    EXPECT_EQ(set.ruleBelow, ParaRule());
    EXPECT_EQ(compactJson(paraRuleToJson(*document->data(), *set.ruleAbove)),
        R"({"color":"[Black]","left_indent":0,"offset":0,"on":true,"right_indent":0,"tint":100,"weight":1,)"
        R"("width_of_text":false})");
}

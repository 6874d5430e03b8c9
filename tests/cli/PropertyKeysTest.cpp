// Character and paragraph keys with their descriptions, and the snake-case rule behind them.

#include "vocabulary/PropertyKeys.h"
#include "vocabulary/VocabularyHelpers.h"

#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

using namespace qv::headless;
using namespace qv::vocabulary;

// Both lists are pinned by total size plus a few positions, so a key added, dropped or moved ahead
// of a checked index fails here. The indices 25/26 and 35/51/52 fix where certain neighbours
// stand, and the last character key is checked through last().
TEST(PropertyKeys, CharacterAndParagraphListsInOrder)
{
    const KeyList character = characterKeys();
    ASSERT_EQ(character.size(), 34);
    EXPECT_EQ(character.first().key, "font_family");
    EXPECT_EQ(character[25].key, "hyperlink");
    EXPECT_EQ(character[26].key, "color");
    EXPECT_EQ(character.last().key, "strikethrough_tint");

    const KeyList paragraph = paragraphKeys();
    ASSERT_EQ(paragraph.size(), 53);
    EXPECT_EQ(paragraph.first().key, "alignment");
    EXPECT_EQ(paragraph[35].key, "tabs");
    EXPECT_EQ(paragraph[35].description, "[{ position , align , align_on , leader }]");
    EXPECT_EQ(paragraph[51].key, "rule_above");
    EXPECT_EQ(paragraph[52].key, "rule_below");
    EXPECT_EQ(paragraph[52].description, "as rule_above");

    // The pattern admits lower-case letters and underscores only, so a listed key with a digit or
    // a capital fails, even though snakeCase() itself lets digits through.
    static const QRegularExpression snake(QStringLiteral("^[a-z][a-z_]*$"));
    for (const KeyPair& pair : character + paragraph)
        EXPECT_TRUE(snake.match(pair.key).hasMatch()) << qPrintable(pair.key);
}

// The two sources of descriptions are told apart here. keyDescription() knows only the table and
// gives an empty string for anything else, including "tabs", which does carry a description in
// paragraphKeys(), and keys in the wrong case.
TEST(PropertyKeys, DescriptionsComeFromTheTableOrTheFixedPairs)
{
    EXPECT_EQ(keyDescription("font_family"), "\"Arial\"");
    // Seven characters are the five letters of Arial and the two quotation marks, which belong to
    // the text.
    EXPECT_EQ(keyDescription("font_family").size(), 7);
    for (const char* key : { "fontFamily", "Font_family", "tabs", "rule_above", "color", "underline", "" })
        EXPECT_EQ(keyDescription(key), QString()) << key;

    // The 41 keys of the description table are exactly the listed keys whose text it gives.
    int described = 0;
    for (const KeyPair& pair : characterKeys() + paragraphKeys()) {
        if (!keyDescription(pair.key).isEmpty()) {
            ++described;
            EXPECT_EQ(pair.description, keyDescription(pair.key)) << qPrintable(pair.key);
        }
    }
    // The lists hold 34 + 53 = 87 keys, so the other 46 either bring their own text or have none.
    // A new table entry whose key is listed raises this number.
    EXPECT_EQ(described, 41);

    // Keys without a description are listed all the same.
    const KeyList character = characterKeys();
    // The search goes by key, so this check survives a reordering of the list; index 30 below does
    // not.
    const auto underline = std::find_if(
        character.begin(), character.end(), [](const KeyPair& p) { return p.key == u"underline"; });
    // This has to be an ASSERT, because the next line dereferences the iterator.
    ASSERT_NE(underline, character.end());
    EXPECT_TRUE(underline->description.isEmpty());
    EXPECT_EQ(character[30].description, "\"none\" = the text's color");
}

// A capital at the very start gets no underscore: "Leading" becomes "leading", while "ABC" becomes
// "a_b_c". Digits and existing underscores pass through unchanged, so "glyph2Scale" gives
// "glyph2_scale".
TEST(SnakeCase, LowersCapitalsWithAnUnderscoreBeforeEach)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        { "", "" },
        { "size", "size" },
        { "fontFamily", "font_family" },
        { "firstLineIndent", "first_line_indent" },
        { "spaceBefore", "space_before" },
        { "Leading", "leading" },
        { "ABC", "a_b_c" },
        { "glyph2Scale", "glyph2_scale" },
        { "already_snake", "already_snake" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(snakeCase(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // Upper case beyond A to Z counts too.
    EXPECT_EQ(snakeCase(QStringLiteral("caféÉclair")), QStringLiteral("café_éclair"));
}

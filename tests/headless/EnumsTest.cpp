// Enum words: the loose normal form, the reader of a tool's own word list, and the readers and
// writer of document enums through the file format's name tables.

#include "HeadlessTestSupport.h"

#include "headless/codec/Enums.h"

#include <gtest/gtest.h>

using namespace qv::headless;
using qv::model::BlendMode;

// Pins how words for enum values are compared, read and written. Comparison goes through a normal
// form in lower case without separators, so spellings such as "SOFT-LIGHT" and "softlight" meet.
// The readers set their target only when a word matches and otherwise fill in an error that lists
// the accepted names; the writer takes names from the tables and falls back to digits.
TEST(EnumNames, TheNormalFormDropsUnderscoresHyphensAndBlanks)
{
    EXPECT_EQ(enumKey("Soft_Light"), "softlight");
    EXPECT_EQ(enumKey(" Justify-Left\t"), "justifyleft");
    // The slash stays, since only separators and blanks are dropped; other punctuation still tells
    // words apart.
    EXPECT_EQ(enumKey("PDF/X-4"), "pdf/x4");
    // A no-break space and an em space count as blanks too, not just the ASCII ones.
    EXPECT_EQ(enumKey(QString::fromUtf8("\u00a0A\u2003b")), "ab");
    EXPECT_EQ(enumKey("_- "), "");
}

TEST(EnumNames, DocumentEnumsReadLooselyAndRefuseNumbers)
{
    for (const char* word : { "\"Soft Light\"", "\"soft_light\"", "\"SOFT-LIGHT\"", "\"softlight\"" }) {
        BlendMode mode = BlendMode::normal;
        QString error;
        EXPECT_TRUE(readEnumValue(jsonValue(word), mode, "blend_mode", error)) << word;
        EXPECT_EQ(mode, BlendMode::softLight) << word;
    }
    const QString message = "\"blend_mode\" must be one of: normal, multiply, screen, overlay, softLight, "
                            "hardLight, colorDodge, colorBurn, darken, lighten, difference, exclusion, hue, "
                            "saturation, color, luminosity.";
    // "4" would be the place of softLight in the list counted from 0, yet neither the number nor
    // its text is taken. Blank words, whose normal form is empty, get the same message.
    for (const char* refused : { "4", "\"4\"", "\"soft light!\"", "\"\"", "\"  \"", "null" }) {
        // Starts at a value other than the default, so that a reader which reset its target on
        // failure would be caught.
        BlendMode mode = BlendMode::screen;
        QString error;
        EXPECT_FALSE(readEnumValue(jsonValue(refused), mode, "blend_mode", error)) << refused;
        EXPECT_EQ(mode, BlendMode::screen) << refused;
        EXPECT_EQ(error, message) << refused;
    }

    qv::core::Alignment alignment {};
    QString error;
    EXPECT_TRUE(readEnumValue(jsonValue("\"Justify-Left\""), alignment, "alignment", error));
    EXPECT_EQ(int(alignment), 3);
    EXPECT_TRUE(readEnumValue(jsonValue("\"away from spine\""), alignment, "alignment", error));
    EXPECT_EQ(int(alignment), 8);
}

TEST(EnumNames, EnumsWithAnEmptyNameListOnlyTheOthers)
{
    // Value 0 of the orientation has the empty name: it is neither listed nor matched.
    EXPECT_EQ(enumNames<qv::model::Orientation>(), (QStringList { "horizontal", "vertical" }));
    qv::model::Orientation orientation {};
    QString error;
    EXPECT_TRUE(readEnumValue(jsonValue("\"Vertical\""), orientation, "orientation", error));
    EXPECT_EQ(int(orientation), 2);
    // The empty text equals the name of value 0 and must still be refused.
    EXPECT_FALSE(readEnumValue(jsonValue("\"\""), orientation, "orientation", error));
    EXPECT_EQ(error, "\"orientation\" must be one of: horizontal, vertical.");
}

TEST(EnumNames, OwnWordListsAnswerTheIndexAndListTheNamesAsGiven)
{
    int index = -1;
    QString error;
    EXPECT_TRUE(readEnum(jsonValue("\" RGB \""), { "cmyk", "rgb" }, index, "space", error));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(readEnum(jsonValue("\"lab\""), { "CMYK", "Rgb_Color" }, index, "space", error));
    // The index of the earlier success remains, so a caller has to look at the return value and
    // not at the index.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(error, "\"space\" must be one of: CMYK, Rgb_Color.");
}

TEST(EnumNames, ValuesAreWrittenWithTheTableNamesOrAsNumbers)
{
    EXPECT_EQ(enumValueName(BlendMode::softLight), "softLight");
    // The table names 16 modes, 0 to 15, so 16 is the first value without a name. Its digits are
    // not accepted by the reader.
    EXPECT_EQ(enumValueName(static_cast<BlendMode>(16)), "16");
    // The written word comes from the table, not from the C++ enumerator, which is doubleLine.
    EXPECT_EQ(enumValueName(qv::model::StrokeType::doubleLine), "double");
    EXPECT_EQ(enumValueName(qv::core::Alignment::justifyLeft), "justifyLeft");
}

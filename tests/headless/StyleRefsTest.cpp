// Style references: the lookup rule the three kinds share, their no-style words, the message that
// lists what an agent could have meant, and the names answers write.

#include "HeadlessTestSupport.h"

#include "headless/codec/StyleRefs.h"

#include <gtest/gtest.h>

using namespace qv::headless;

namespace {

/// A document with the character styles "Emphasis" and "Strong" and their ids.
struct StyledDocument
{
    // Initialised before the constructor body runs, because that body already adds styles to the
    // document. Both ids start at 0, the value the readers give for no style.
    std::unique_ptr<qv::model::Document> document = makeCodecDocument();
    qv::core::Id emphasis = 0;
    qv::core::Id strong = 0;

    StyledDocument()
    {
        // One local style is added twice with only its name changed. The order of adding matters:
        // the refusals below expect the list "Emphasis, Strong".
        qv::model::CharacterStyle style;
        style.name = "Emphasis";
        emphasis = document->addCharacterStyle(style);
        style.name = "Strong";
        strong = document->addCharacterStyle(style);
    }
};

} // namespace

TEST(StyleReferences, CharacterStylesByNameIdOrNoStyleWord)
{
    const StyledDocument styled;
    const auto snapshot = styled.document->data();
    const struct
    {
        const char* json;
        qv::core::Id id;
    } accepted[] = {
        { "\"Strong\"", styled.strong },
        { "0", 0 },
        { "\"\"", 0 },
        { "null", 0 },
        { "\"none\"", 0 },
        { "\"[None]\"", 0 },
        { "\"NONE\"", 0 },
    };
    for (const auto& c : accepted) {
        // Starts at 99 rather than 0, so that a reader which returned true without writing the id
        // would fail the rows that expect 0.
        qv::core::Id out = 99;
        QString error;
        EXPECT_TRUE(readCharacterStyleRef(*snapshot, jsonValue(c.json), out, "style", error)) << c.json;
        EXPECT_EQ(out, c.id) << c.json;
    }
    qv::core::Id out = 99;
    QString error;
    // A number counts by its whole part: an id of 20 sent as 20.9 would still find style 20.
    EXPECT_TRUE(
        readCharacterStyleRef(*snapshot, QJsonValue(double(styled.emphasis) + 0.9), out, "style", error));
    EXPECT_EQ(out, styled.emphasis);

    // `shown` is how the message repeats the argument: strings keep their quotes, 1e300 prints as
    // 1e+300, and values that are neither string nor number print as 0. The first two rows show
    // that names match exactly, by case and by spaces, although "NONE" above passes as a no-style
    // word.
    const struct
    {
        const char* json;
        const char* shown;
    } refused[] = {
        { "\"strong\"", "\"strong\"" },
        { "\" Strong\"", "\" Strong\"" },
        { "12.9", "12.9" },
        { "-1", "-1" },
        { "1e300", "1e+300" },
        { "5", "5" }, // a paragraph style's id is no character style
        { "true", "0" },
        { "[]", "0" },
    };
    for (const auto& c : refused) {
        // Set again for each row, since a refusal must leave the caller's id untouched.
        out = 99;
        EXPECT_FALSE(readCharacterStyleRef(*snapshot, jsonValue(c.json), out, "style", error)) << c.json;
        EXPECT_EQ(out, 99u) << c.json;
        EXPECT_EQ(error,
            QString("\"style\": there is no character style %1. Styles: Emphasis, Strong.").arg(c.shown))
            << c.json;
    }
}

TEST(StyleReferences, EachKindHasItsOwnWordsAndNamesComeFirst)
{
    const auto document = makeCodecDocument();
    const auto snapshot = document->data();
    qv::core::Id out = 99;
    QString error;
    EXPECT_TRUE(readParagraphStyleRef(*snapshot, jsonValue("\"[No Paragraph Style]\""), out, "style", error));
    EXPECT_EQ(out, 0u);
    EXPECT_TRUE(readParagraphStyleRef(*snapshot, jsonValue("\"[Basic Paragraph]\""), out, "style", error));
    EXPECT_EQ(out, qv::model::kBasicParagraphStyle);
    // The bracketed word that means no style for characters and objects is just an unknown name
    // for paragraphs, so it is refused with the list of names.
    EXPECT_FALSE(readParagraphStyleRef(*snapshot, jsonValue("\"[none]\""), out, "style", error));
    EXPECT_EQ(error, "\"style\": there is no paragraph style \"[none]\". Styles: [Basic Paragraph].");

    // 7 is the id of the object style "[Basic Text Frame]", which the last test here looks up by
    // the same number.
    EXPECT_TRUE(readObjectStyleRef(*snapshot, jsonValue("7"), out, "object_style", error));
    EXPECT_EQ(out, 7u);
    EXPECT_TRUE(readObjectStyleRef(*snapshot, jsonValue("\"[none]\""), out, "object_style", error));
    EXPECT_EQ(out, 0u);

    // A style named "None" is found by its name before the word means no style.
    qv::model::CharacterStyle none;
    none.name = "None";
    // Added after `snapshot` was taken, so the reads below ask the document for its data again.
    const qv::core::Id named = document->addCharacterStyle(none);
    EXPECT_TRUE(readCharacterStyleRef(*document->data(), jsonValue("\"None\""), out, "style", error));
    EXPECT_EQ(out, named);
    // Lower-case "none" does not equal the name "None" exactly, so the lookup goes on to the
    // no-style words, which ignore case, and gives 0.
    EXPECT_TRUE(readCharacterStyleRef(*document->data(), jsonValue("\"none\""), out, "style", error));
    EXPECT_EQ(out, 0u);
}

TEST(StyleReferences, AKindWithoutStylesSaysHowToMakeOne)
{
    // Plain default data, not the codec document, because that one already has an object style and
    // would list its name instead of the hint.
    qv::model::DocumentData empty;
    qv::core::Id out = 0;
    QString error;
    EXPECT_FALSE(readObjectStyleRef(empty, jsonValue("\"Caption Frame\""), out, "object_style", error));
    EXPECT_EQ(error,
        "\"object_style\": there is no object style \"Caption Frame\". Styles: none yet (create one "
        "with the styles tool).");
}

TEST(StyleReferences, AnswersNameTheStyleOrNull)
{
    const StyledDocument styled;
    const auto snapshot = styled.document->data();
    EXPECT_EQ(characterStyleNameJson(*snapshot, styled.strong), QJsonValue("Strong"));
    EXPECT_TRUE(characterStyleNameJson(*snapshot, 0).isNull());
    // Ids are looked up within one kind only: a paragraph style's id gives null among the
    // character styles, and below a character style's id gives null among the paragraph styles.
    EXPECT_TRUE(characterStyleNameJson(*snapshot, qv::model::kBasicParagraphStyle).isNull());
    EXPECT_EQ(
        paragraphStyleNameJson(*snapshot, qv::model::kBasicParagraphStyle), QJsonValue("[Basic Paragraph]"));
    EXPECT_TRUE(paragraphStyleNameJson(*snapshot, 0).isNull());
    EXPECT_TRUE(paragraphStyleNameJson(*snapshot, styled.strong).isNull());
    EXPECT_EQ(objectStyleNameJson(*snapshot, 7), QJsonValue("[Basic Text Frame]"));
}

// The character and paragraph codecs against the vocabulary agents read, and the round trip of every
// key: what a writer writes reads back to the same property set.

#include "HeadlessTestSupport.h"

#include "headless/codec/CharPropsJson.h"
#include "headless/codec/ParaPropsJson.h"
#include "vocabulary/KeyVocabulary.h"
#include "vocabulary/PropertyKeys.h"

#include <gtest/gtest.h>

using namespace qv::headless;
using namespace qv::vocabulary;

namespace {

// Keeps the order of the list, which matters because the vocabulary test compares these lists
// position by position.
QStringList keysOf(const KeyList& list)
{
    QStringList keys;
    for (const KeyPair& pair : list)
        keys.append(pair.key);
    return keys;
}

/// One key with a value in the form its writer writes.
struct KeySample
{
    // The value is JSON source text, so a text value carries its own escaped quotes: "\"auto\"" is
    // a string, while "11.5" is a number.
    const char* key;
    const char* json;
};

// The written JSON is compared with the sample itself, so a value must be spelled the way the
// writer spells it. Another spelling that the reader might accept would not come back equal. A new
// key needs a row at its place in the vocabulary's order.
constexpr KeySample kCharacterSamples[] = {
    { "font_family", "\"Noto Serif\"" },
    { "font_style", "\"Bold Italic\"" },
    { "size", "11.5" },
    { "leading", "\"auto\"" },
    { "kerning", "\"optical\"" },
    { "manual_kerning", "-20" },
    { "tracking", "15" },
    { "horizontal_scale", "90" },
    { "vertical_scale", "110" },
    { "baseline_shift", "-2.25" },
    { "skew", "12" },
    { "caps", "\"smallCaps\"" },
    { "position", "\"subscript\"" },
    { "underline", "true" },
    { "strikethrough", "false" },
    { "ligatures", "false" },
    { "no_break", "true" },
    { "stroke_weight", "0.5" },
    { "overprint_fill", "true" },
    { "overprint_stroke", "false" },
    { "language", "\"en-GB\"" },
    { "underline_weight", "\"auto\"" },
    { "underline_offset", "-2" },
    { "strikethrough_weight", "0.75" },
    { "strikethrough_offset", "\"auto\"" },
    { "hyperlink", "\"https://example.org/a?b=1\"" },
    { "color", "\"C=0 M=100 Y=0 K=0\"" },
    { "tint", "60" },
    { "stroke_color", "\"[Black]\"" },
    { "stroke_tint", "100" },
    { "underline_color", "\"[None]\"" },
    { "underline_tint", "0" },
    { "strikethrough_color", "\"[Paper]\"" },
    { "strikethrough_tint", "33.3333" },
};

// Samples that name the character style "Drop" rely on the document built below. The tabs include
// two stops at 144.5, a decimal one before a centred one, so stops that share a position must keep
// their order and must not be merged. rule_below is switched off and still has to be written with
// all its members.
constexpr KeySample kParagraphSamples[] = {
    { "alignment", "\"justifyCenter\"" },
    { "left_indent", "18" },
    { "right_indent", "9.5" },
    { "first_line_indent", "-12" },
    { "last_line_indent", "4" },
    { "space_before", "6" },
    { "space_after", "3.1416" },
    { "auto_leading_percent", "125" },
    { "drop_cap_lines", "3" },
    { "drop_cap_chars", "2" },
    { "drop_cap_char_style", "\"Drop\"" },
    { "hyphenate", "true" },
    { "hyphen_min_word_length", "6" },
    { "hyphen_min_before", "3" },
    { "hyphen_min_after", "2" },
    { "hyphen_ladder_limit", "0" },
    { "hyphenation_zone", "36" },
    { "hyphenate_capitalized", "false" },
    { "hyphenate_last_word", "true" },
    { "word_space_min", "80" },
    { "word_space_desired", "100" },
    { "word_space_max", "133" },
    { "letter_space_min", "-5" },
    { "letter_space_desired", "0" },
    { "letter_space_max", "5" },
    { "glyph_scale_min", "97" },
    { "glyph_scale_desired", "100" },
    { "glyph_scale_max", "103" },
    { "composer", "\"singleLine\"" },
    { "keep_with_next_lines", "2" },
    { "keep_lines_together", "true" },
    { "keep_first_lines", "2" },
    { "keep_last_lines", "3" },
    { "start", "\"nextPage\"" },
    { "align_to_baseline_grid", "true" },
    { "tabs",
        R"([{"align":"left","position":72},{"align":"decimal","align_on":",","leader":".","position":144.5},)"
        R"({"align":"center","position":144.5}])" },
    { "list_type", "\"numbers\"" },
    { "bullet_char", "\"\\u2022\"" },
    { "bullet_font_family", "\"\"" },
    { "number_style", "\"lowerRoman\"" },
    { "number_format", "\"^#.^t\"" },
    { "list_level", "1" },
    { "list_continue", "true" },
    { "list_start_at", "4" },
    { "list_char_style", "\"Drop\"" },
    { "right_to_left", "false" },
    { "first_line_style_lines", "1" },
    { "first_line_char_style", "\"Drop\"" },
    { "list_marker_alignment", "\"right\"" },
    { "bullet_text_after", "\"^t\"" },
    { "align_lines_with_tabs", "true" },
    { "rule_above",
        R"({"color":"C=100 M=0 Y=0 K=0","left_indent":3,"offset":-2,"on":true,"right_indent":4,)"
        R"("tint":80,"weight":2,"width_of_text":true})" },
    { "rule_below",
        R"({"color":"[Black]","left_indent":0,"offset":0,"on":false,"right_indent":0,"tint":100,)"
        R"("weight":1,"width_of_text":false})" },
};

// Taking the array by reference lets N be deduced, so the table can grow without a length being
// kept beside it.
template<size_t N> QStringList sampleKeys(const KeySample (&samples)[N])
{
    QStringList keys;
    for (const KeySample& sample : samples)
        keys.append(QString::fromLatin1(sample.key));
    return keys;
}

// Inserting a key twice would keep just the later value. The comparison of the sample keys with
// the codec's list rules out such a duplicate.
template<size_t N> QJsonObject allSamples(const KeySample (&samples)[N])
{
    QJsonObject json;
    for (const KeySample& sample : samples)
        json.insert(QString::fromLatin1(sample.key), jsonValue(sample.json));
    return json;
}

/// A document with the character style "Drop" the paragraph samples name.
std::unique_ptr<qv::model::Document> makeRoundTripDocument()
{
    auto document = makeCodecDocument();
    // The style needs no properties, since the samples refer to it by name alone.
    qv::model::CharacterStyle drop;
    drop.name = "Drop";
    document->addCharacterStyle(drop);
    return document;
}

/// Each sample alone, then all of them together: read, written as they were given, and read back
/// to the same set.
template<typename Props, size_t N, typename Read, typename Write>
void checkRoundTrips(qv::model::Document& document, const KeySample (&samples)[N], Read read, Write write)
{
    // A fresh property set per sample keeps one key from hiding a fault in another, and the key is
    // added to each message to show which row failed.
    for (const KeySample& sample : samples) {
        const QJsonObject json { { QString::fromLatin1(sample.key), jsonValue(sample.json) } };
        Props props;
        QString error;
        // A fatal assertion returns from this helper, which is why the helper must return void.
        // The remaining samples and the combined pass are then skipped. The null pointer means no
        // clear set is wanted, as no sample is null.
        ASSERT_TRUE(read(document, json, props, nullptr, error)) << sample.key << qPrintable(error);
        const QJsonObject written = write(*document.data(), props);
        // Equality with the one-key object also shows that reading this key set no other property
        // that the writer would put out.
        EXPECT_EQ(written, json) << sample.key;
        // Reading into a new set, not into the used one, makes sure that every value in it comes
        // from the written JSON.
        Props back;
        ASSERT_TRUE(read(document, written, back, nullptr, error)) << sample.key;
        EXPECT_EQ(back, props) << sample.key;
    }
    // Reading all keys at once catches pairs that disturb each other, such as two keys stored in
    // one field, where the later would overwrite the earlier. That cannot show when keys are read
    // alone. Written JSON equal to the input needs no second reading, since it would be the same
    // input again.
    const QJsonObject all = allSamples(samples);
    Props props;
    QString error;
    ASSERT_TRUE(read(document, all, props, nullptr, error)) << qPrintable(error);
    EXPECT_EQ(write(*document.data(), props), all);
}

} // namespace

TEST(PropertyVocabulary, TheCodecsReadExactlyTheKeysTheVocabularyLists)
{
    // The comparisons are of ordered lists, so a key that is missing, extra or merely moved fails.
    // The codec's list stands on one side each time, which ties the vocabulary and the accepted
    // keys to each other as well.
    EXPECT_EQ(characterPropertyKeys(), keysOf(characterKeys()));
    EXPECT_EQ(characterPropertyKeys(), acceptedKeys("char"));
    EXPECT_EQ(paragraphPropertyKeys(), keysOf(paragraphKeys()));
    EXPECT_EQ(paragraphPropertyKeys(), acceptedKeys("para"));
    // The round-trip tables below cover every key in reading order.
    EXPECT_EQ(sampleKeys(kCharacterSamples), characterPropertyKeys());
    EXPECT_EQ(sampleKeys(kParagraphSamples), paragraphPropertyKeys());
}

TEST(PropertyRoundTrip, EveryCharacterKeyReadsBackWhatItsWriterWrote)
{
    const auto document = makeRoundTripDocument();
    // The property type is named explicitly because it does not appear among the parameters, so
    // the compiler cannot deduce it. The other template arguments follow from the call.
    checkRoundTrips<qv::model::CharProps>(*document, kCharacterSamples, readCharProps, charPropsToJson);
}

TEST(PropertyRoundTrip, EveryParagraphKeyReadsBackWhatItsWriterWrote)
{
    const auto document = makeRoundTripDocument();
    checkRoundTrips<qv::model::ParaProps>(*document, kParagraphSamples, readParaProps, paraPropsToJson);
}

TEST(PropertyRoundTrip, EveryKeyOfAClearSetIsNamedByNull)
{
    const auto document = makeRoundTripDocument();
    QJsonObject nulls;
    // One object holds the keys of both codecs, and each reader is given all of it. Both must
    // therefore pass over the other's keys without an error.
    for (const QString& key : characterPropertyKeys() + paragraphPropertyKeys())
        nulls.insert(key, QJsonValue::Null);
    qv::model::CharProps charSet;
    qv::model::CharProps charClear;
    qv::model::ParaProps paraSet;
    qv::model::ParaProps paraClear;
    QString error;
    // Passing a clear set is what lets null through: the property is then recorded there as one to
    // remove, and not in the set of new values.
    ASSERT_TRUE(readCharProps(*document, nulls, charSet, &charClear, error)) << qPrintable(error);
    ASSERT_TRUE(readParaProps(*document, nulls, paraSet, &paraClear, error)) << qPrintable(error);
    // A null must not count as a value. If it did, the set would hold properties to apply next to
    // the request to clear them.
    EXPECT_TRUE(charSet.isEmpty());
    EXPECT_TRUE(paraSet.isEmpty());
    // Clearing a full set with the clear set leaves nothing: every field was engaged.
    qv::model::CharProps fullChar = qv::model::defaultCharProps();
    // unset drops from the full set the fields that the clear set has engaged. A key whose null
    // was accepted but not recorded would leave its default behind, and the set would not be
    // empty.
    fullChar.unset(charClear);
    EXPECT_TRUE(fullChar.isEmpty());
    qv::model::ParaProps fullPara = qv::model::defaultParaProps();
    fullPara.unset(paraClear);
    EXPECT_TRUE(fullPara.isEmpty());
}

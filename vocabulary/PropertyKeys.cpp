#include "vocabulary/PropertyKeys.h"

#include "vocabulary/VocabularyHelpers.h"

#include <QHash>

#include <array>

namespace qv::vocabulary {

namespace {

/// Model property names of the character keys that come from the model, in list order.
constexpr std::array kCharacterPropertyNames {
    "fontFamily",
    "fontStyle",
    "size",
    "leading",
    "kerning",
    "manualKerning",
    "tracking",
    "horizontalScale",
    "verticalScale",
    "baselineShift",
    "skew",
    "caps",
    "position",
    "underline",
    "strikethrough",
    "ligatures",
    "noBreak",
    "strokeWeight",
    "overprintFill",
    "overprintStroke",
    "language",
    "underlineWeight",
    "underlineOffset",
    "strikethroughWeight",
    "strikethroughOffset",
    "hyperlink",
};

/// Model property names of the paragraph keys that come from the model, in list order.
constexpr std::array kParagraphPropertyNames {
    "alignment",
    "leftIndent",
    "rightIndent",
    "firstLineIndent",
    "lastLineIndent",
    "spaceBefore",
    "spaceAfter",
    "autoLeadingPercent",
    "dropCapLines",
    "dropCapChars",
    "dropCapCharStyle",
    "hyphenate",
    "hyphenMinWordLength",
    "hyphenMinBefore",
    "hyphenMinAfter",
    "hyphenLadderLimit",
    "hyphenationZone",
    "hyphenateCapitalized",
    "hyphenateLastWord",
    "wordSpaceMin",
    "wordSpaceDesired",
    "wordSpaceMax",
    "letterSpaceMin",
    "letterSpaceDesired",
    "letterSpaceMax",
    "glyphScaleMin",
    "glyphScaleDesired",
    "glyphScaleMax",
    "composer",
    "keepWithNextLines",
    "keepLinesTogether",
    "keepFirstLines",
    "keepLastLines",
    "start",
    "alignToBaselineGrid",
    "tabs",
    "listType",
    "bulletChar",
    "bulletFontFamily",
    "numberStyle",
    "numberFormat",
    "listLevel",
    "listContinue",
    "listStartAt",
    "listCharStyle",
    "rightToLeft",
    "firstLineStyleLines",
    "firstLineCharStyle",
    "listMarkerAlignment",
    "bulletTextAfter",
    "alignLinesWithTabs",
};

/// The description table: what agents read about a key wherever that key appears.
struct DescribedKey
{
    const char* key;
    const char* description;
};

constexpr DescribedKey kKeyDescriptions[] = {
    { "font_family", "\"Arial\"" },
    { "font_style", "\"Regular\" | \"Bold\" | \"Italic\" | \"Bold Italic\" ... as the font names it" },
    { "size", "length (points)" },
    { "leading", "length, or \"auto\"" },
    { "kerning", "metrics | optical | manual" },
    { "manual_kerning", "1/1000 em" },
    { "tracking", "1/1000 em" },
    { "horizontal_scale", "percent" },
    { "vertical_scale", "percent" },
    { "baseline_shift", "length, up is positive" },
    { "skew", "degrees" },
    { "caps", "normal | allCaps | smallCaps" },
    { "position", "normal | superscript | subscript" },
    { "stroke_weight", "length" },
    { "language", "\"en-US\", \"en-GB\"; \"\" = no hyphenation / spelling" },
    { "underline_weight", "length, or \"auto\"" },
    { "underline_offset", "length below the baseline, or \"auto\"" },
    { "strikethrough_weight", "length, or \"auto\"" },
    { "strikethrough_offset", "length above the baseline, or \"auto\"" },
    { "hyperlink", "a URL; null removes it" },
    { "alignment",
        "left | center | right | justifyLeft | justifyCenter | justifyRight | justifyAll | towardsSpine | "
        "awayFromSpine" },
    { "left_indent", "length" },
    { "right_indent", "length" },
    { "first_line_indent", "length, may be negative" },
    { "last_line_indent", "length" },
    { "space_before", "length" },
    { "space_after", "length" },
    { "auto_leading_percent", "default 120" },
    { "drop_cap_lines", "0 = none" },
    { "drop_cap_char_style", "character style name" },
    { "hyphenation_zone", "length" },
    { "composer", "paragraph | singleLine" },
    { "start", "anywhere | nextColumn | nextFrame | nextPage | nextOddPage | nextEvenPage" },
    { "list_type", "none | bullets | numbers" },
    { "number_style", "arabic | arabicZeroPadded | lowerAlpha | upperAlpha | lowerRoman | upperRoman" },
    { "number_format", "\"^#.^t\": ^# the number, ^t a tab" },
    { "list_char_style", "character style name" },
    { "first_line_style_lines", "lines that take first_line_char_style; 0 = none" },
    { "first_line_char_style", "character style name" },
    { "list_marker_alignment", "left | center | right" },
    { "bullet_text_after", "text between the bullet and the paragraph, e.g. a tab" },
};

/// Character keys without a model property of their own: the colour and tint of the text, its
/// stroke and its lines.
constexpr DescribedKey kCharacterColorKeys[] = {
    { "color", "text color (COLORS)" },
    { "tint", "percent" },
    { "stroke_color", "" },
    { "stroke_tint", "" },
    { "underline_color", "\"none\" = the text's color" },
    { "underline_tint", "" },
    { "strikethrough_color", "" },
    { "strikethrough_tint", "" },
};

/// The paragraph rules, objects of their own.
constexpr DescribedKey kParagraphRuleKeys[] = {
    { "rule_above", "{ on , weight , color , tint , offset , left_indent , right_indent , width_of_text }" },
    { "rule_below", "as rule_above" },
};

/// The description of "tabs", which the table leaves out: tab stops are a list, not a value.
constexpr char kTabsKey[] = "tabs";
constexpr char kTabsDescription[] = "[{ position , align , align_on , leader }]";

template<std::size_t N> KeyList keysOfProperties(const std::array<const char*, N>& propertyNames)
{
    KeyList keys;
    keys.reserve(qsizetype(N) + 8);
    for (const char* propertyName : propertyNames) {
        const QString key = snakeCase(QString::fromLatin1(propertyName));
        keys.append({ key, keyDescription(key) });
    }
    return keys;
}

template<std::size_t N> void appendFixedKeys(KeyList& keys, const DescribedKey (&fixed)[N])
{
    for (const DescribedKey& pair : fixed)
        keys.append({ QString::fromLatin1(pair.key), QString::fromUtf8(pair.description) });
}

} // namespace

KeyList characterKeys()
{
    KeyList keys = keysOfProperties(kCharacterPropertyNames);
    appendFixedKeys(keys, kCharacterColorKeys);
    return keys;
}

KeyList paragraphKeys()
{
    KeyList keys = keysOfProperties(kParagraphPropertyNames);
    for (KeyPair& pair : keys) {
        if (pair.key == QLatin1String(kTabsKey))
            pair.description = QString::fromUtf8(kTabsDescription);
    }
    appendFixedKeys(keys, kParagraphRuleKeys);
    return keys;
}

QString keyDescription(const QString& key)
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> descriptions;
        for (const DescribedKey& pair : kKeyDescriptions)
            descriptions.insert(QString::fromLatin1(pair.key), QString::fromUtf8(pair.description));
        return descriptions;
    }();
    return table.value(key);
}

} // namespace qv::vocabulary

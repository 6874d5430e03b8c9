/*
 * Maps paragraph properties to and from JSON through one table, in which each row ties a ParaProps
 * member to a name and to the kind that converts its value. The key list is derived from that
 * table, and both directions pass table and keys to shared templates, so a row added here reaches
 * the keys, the reader and the writer together. The two local kinds adapt the tab stop and rule
 * codecs to the form the table expects. Table and key list are function statics, built on first
 * use and unchanged afterwards.
 */
#include "headless/codec/ParaPropsJson.h"

#include "headless/codec/ParaRuleJson.h"
#include "headless/codec/PropertyFields_p.h"
#include "headless/codec/PropertyKinds_p.h"
#include "headless/codec/TabStopsJson.h"

#include <array>

namespace qv::headless {

using qv::model::ParaProps;
using namespace codec_detail;

namespace {

/// A whole tab list.
struct TabStopsKind
{
    // The document is unnamed because readTabStops takes none; the parameter stays so that this
    // read has the same form as the one in ParaRuleKind and both can serve as kinds in the same
    // table.
    static bool read(qv::model::Document&, const QJsonValue& value, const QString& key,
        qv::core::TabStops& out, QString& error)
    {
        return readTabStops(value, key, out, error);
    }
    static QJsonValue write(const qv::model::DocumentData&, const qv::core::TabStops& stops)
    {
        return tabStopsToJson(stops);
    }
};

/// A whole rule, read over the starting rule.
struct ParaRuleKind
{
    // Passes out on without resetting it. Members the JSON leaves out keep the values out arrives
    // with, so it must hold the starting rule and not the one the paragraph already has.
    static bool read(qv::model::Document& document, const QJsonValue& value, const QString& key,
        qv::model::ParaRule& out, QString& error)
    {
        return readParaRule(document, value, out, key, error);
    }
    // The snapshot is needed to turn the rule's swatch id into a label.
    static QJsonValue write(const qv::model::DocumentData& snapshot, const qv::model::ParaRule& rule)
    {
        return paraRuleToJson(snapshot, rule);
    }
};

/// The paragraph fields in reading order, which is also the order of the vocabulary's keys.
const std::array<PropertyField<ParaProps>, 53>& paragraphFields()
{
    // The row count is part of the array type and stands both here and in the return type. A row
    // too many fails to compile, but a row too few may compile and leave a last entry without a
    // field, so change both numbers with the rows. Names are spelt like the members, while the
    // keys are in snake case: the row "leftIndent" serves the key "left_indent". Keep the two
    // rules at the end, since callers are promised that they are read after every other key.
    static const std::array<PropertyField<ParaProps>, 53> fields {
        field<&ParaProps::alignment, EnumKind>("alignment"),
        field<&ParaProps::leftIndent, PropertyNumberKind>("leftIndent"),
        field<&ParaProps::rightIndent, PropertyNumberKind>("rightIndent"),
        field<&ParaProps::firstLineIndent, PropertyNumberKind>("firstLineIndent"),
        field<&ParaProps::lastLineIndent, PropertyNumberKind>("lastLineIndent"),
        field<&ParaProps::spaceBefore, PropertyNumberKind>("spaceBefore"),
        field<&ParaProps::spaceAfter, PropertyNumberKind>("spaceAfter"),
        field<&ParaProps::autoLeadingPercent, PropertyNumberKind>("autoLeadingPercent"),
        field<&ParaProps::dropCapLines, CountKind>("dropCapLines"),
        field<&ParaProps::dropCapChars, CountKind>("dropCapChars"),
        field<&ParaProps::dropCapCharStyle, CharacterStyleKind>("dropCapCharStyle"),
        field<&ParaProps::hyphenate, BoolKind>("hyphenate"),
        field<&ParaProps::hyphenMinWordLength, CountKind>("hyphenMinWordLength"),
        field<&ParaProps::hyphenMinBefore, CountKind>("hyphenMinBefore"),
        field<&ParaProps::hyphenMinAfter, CountKind>("hyphenMinAfter"),
        field<&ParaProps::hyphenLadderLimit, CountKind>("hyphenLadderLimit"),
        field<&ParaProps::hyphenationZone, PropertyNumberKind>("hyphenationZone"),
        field<&ParaProps::hyphenateCapitalized, BoolKind>("hyphenateCapitalized"),
        field<&ParaProps::hyphenateLastWord, BoolKind>("hyphenateLastWord"),
        field<&ParaProps::wordSpaceMin, PropertyNumberKind>("wordSpaceMin"),
        field<&ParaProps::wordSpaceDesired, PropertyNumberKind>("wordSpaceDesired"),
        field<&ParaProps::wordSpaceMax, PropertyNumberKind>("wordSpaceMax"),
        field<&ParaProps::letterSpaceMin, PropertyNumberKind>("letterSpaceMin"),
        field<&ParaProps::letterSpaceDesired, PropertyNumberKind>("letterSpaceDesired"),
        field<&ParaProps::letterSpaceMax, PropertyNumberKind>("letterSpaceMax"),
        field<&ParaProps::glyphScaleMin, PropertyNumberKind>("glyphScaleMin"),
        field<&ParaProps::glyphScaleDesired, PropertyNumberKind>("glyphScaleDesired"),
        field<&ParaProps::glyphScaleMax, PropertyNumberKind>("glyphScaleMax"),
        field<&ParaProps::composer, EnumKind>("composer"),
        field<&ParaProps::keepWithNextLines, CountKind>("keepWithNextLines"),
        field<&ParaProps::keepLinesTogether, BoolKind>("keepLinesTogether"),
        field<&ParaProps::keepFirstLines, CountKind>("keepFirstLines"),
        field<&ParaProps::keepLastLines, CountKind>("keepLastLines"),
        field<&ParaProps::start, EnumKind>("start"),
        field<&ParaProps::alignToBaselineGrid, BoolKind>("alignToBaselineGrid"),
        field<&ParaProps::tabs, TabStopsKind>("tabs"),
        field<&ParaProps::listType, EnumKind>("listType"),
        field<&ParaProps::bulletChar, TextKind>("bulletChar"),
        field<&ParaProps::bulletFontFamily, TextKind>("bulletFontFamily"),
        field<&ParaProps::numberStyle, EnumKind>("numberStyle"),
        field<&ParaProps::numberFormat, TextKind>("numberFormat"),
        field<&ParaProps::listLevel, CountKind>("listLevel"),
        field<&ParaProps::listContinue, BoolKind>("listContinue"),
        field<&ParaProps::listStartAt, CountKind>("listStartAt"),
        field<&ParaProps::listCharStyle, CharacterStyleKind>("listCharStyle"),
        field<&ParaProps::rightToLeft, BoolKind>("rightToLeft"),
        field<&ParaProps::firstLineStyleLines, CountKind>("firstLineStyleLines"),
        field<&ParaProps::firstLineCharStyle, CharacterStyleKind>("firstLineCharStyle"),
        field<&ParaProps::listMarkerAlignment, EnumKind>("listMarkerAlignment"),
        field<&ParaProps::bulletTextAfter, TextKind>("bulletTextAfter"),
        field<&ParaProps::alignLinesWithTabs, BoolKind>("alignLinesWithTabs"),
        field<&ParaProps::ruleAbove, ParaRuleKind>("rule_above", true),
        field<&ParaProps::ruleBelow, ParaRuleKind>("rule_below", true),
    };
    return fields;
}

} // namespace

const QStringList& paragraphPropertyKeys()
{
    // The first call also builds the field table, because the keys are taken from its rows.
    static const QStringList keys = fieldKeys<ParaProps>(paragraphFields());
    return keys;
}

bool readParaProps(
    qv::model::Document& document, const QJsonObject& json, ParaProps& set, ParaProps* clear, QString& error)
{
    // Keys outside the table raise no error here, so a misspelt property is passed over silently;
    // a caller that wants unknown keys refused has to check them itself.
    return readFields<ParaProps>(
        paragraphFields(), paragraphPropertyKeys(), document, json, set, clear, error);
}

QJsonObject paraPropsToJson(const qv::model::DocumentData& snapshot, const ParaProps& props)
{
    // An unset field is left out, not written as null. Props with only spaceBefore and hyphenate
    // set give an object of two members, even when hyphenate is false, and props with nothing set
    // give an empty object.
    return writeFields<ParaProps>(paragraphFields(), paragraphPropertyKeys(), snapshot, props);
}

} // namespace qv::headless

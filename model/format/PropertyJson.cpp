// Character and paragraph property sets: one key per set field, nothing for an
// unset one. A present key always sets its field, to a substitute value when the
// JSON value is wrong, so a damaged override still overrides its style.

#include "model/format/RecordJson.h"

namespace qv::model {

// ---- Writers ----

QJsonValue toJ(const CharProps& p)
{
    QJsonObject o;
    put(o, "fontFamily", p.fontFamily);
    put(o, "fontStyle", p.fontStyle);
    put(o, "size", p.size);
    put(o, "leading", p.leading);
    putWritten(o, "kerning", p.kerning);
    put(o, "manualKerning", p.manualKerning);
    put(o, "tracking", p.tracking);
    put(o, "horizontalScale", p.horizontalScale);
    put(o, "verticalScale", p.verticalScale);
    put(o, "baselineShift", p.baselineShift);
    put(o, "skew", p.skew);
    putWritten(o, "caps", p.caps);
    putWritten(o, "position", p.position);
    put(o, "underline", p.underline);
    put(o, "strikethrough", p.strikethrough);
    put(o, "ligatures", p.ligatures);
    put(o, "noBreak", p.noBreak);
    put(o, "strokeWeight", p.strokeWeight);
    put(o, "overprintFill", p.overprintFill);
    put(o, "overprintStroke", p.overprintStroke);
    put(o, "language", p.language);
    put(o, "underlineWeight", p.underlineWeight);
    put(o, "underlineOffset", p.underlineOffset);
    put(o, "strikethroughWeight", p.strikethroughWeight);
    put(o, "strikethroughOffset", p.strikethroughOffset);
    put(o, "hyperlink", p.hyperlink);
    putId(o, "fillSwatch", p.fillSwatch);
    put(o, "fillTint", p.fillTint);
    putId(o, "strokeSwatch", p.strokeSwatch);
    put(o, "strokeTint", p.strokeTint);
    putId(o, "underlineSwatch", p.underlineSwatch);
    put(o, "underlineTint", p.underlineTint);
    putId(o, "strikethroughSwatch", p.strikethroughSwatch);
    put(o, "strikethroughTint", p.strikethroughTint);
    return o;
}

QJsonValue toJ(const ParaProps& p)
{
    QJsonObject o;
    putWritten(o, "alignment", p.alignment);
    put(o, "leftIndent", p.leftIndent);
    put(o, "rightIndent", p.rightIndent);
    put(o, "firstLineIndent", p.firstLineIndent);
    put(o, "lastLineIndent", p.lastLineIndent);
    put(o, "spaceBefore", p.spaceBefore);
    put(o, "spaceAfter", p.spaceAfter);
    put(o, "autoLeadingPercent", p.autoLeadingPercent);
    put(o, "dropCapLines", p.dropCapLines);
    put(o, "dropCapChars", p.dropCapChars);
    putId(o, "dropCapCharStyle", p.dropCapCharStyle);
    put(o, "hyphenate", p.hyphenate);
    put(o, "hyphenMinWordLength", p.hyphenMinWordLength);
    put(o, "hyphenMinBefore", p.hyphenMinBefore);
    put(o, "hyphenMinAfter", p.hyphenMinAfter);
    put(o, "hyphenLadderLimit", p.hyphenLadderLimit);
    put(o, "hyphenationZone", p.hyphenationZone);
    put(o, "hyphenateCapitalized", p.hyphenateCapitalized);
    put(o, "hyphenateLastWord", p.hyphenateLastWord);
    put(o, "wordSpaceMin", p.wordSpaceMin);
    put(o, "wordSpaceDesired", p.wordSpaceDesired);
    put(o, "wordSpaceMax", p.wordSpaceMax);
    put(o, "letterSpaceMin", p.letterSpaceMin);
    put(o, "letterSpaceDesired", p.letterSpaceDesired);
    put(o, "letterSpaceMax", p.letterSpaceMax);
    put(o, "glyphScaleMin", p.glyphScaleMin);
    put(o, "glyphScaleDesired", p.glyphScaleDesired);
    put(o, "glyphScaleMax", p.glyphScaleMax);
    putWritten(o, "composer", p.composer);
    put(o, "keepWithNextLines", p.keepWithNextLines);
    put(o, "keepLinesTogether", p.keepLinesTogether);
    put(o, "keepFirstLines", p.keepFirstLines);
    put(o, "keepLastLines", p.keepLastLines);
    putWritten(o, "start", p.start);
    put(o, "alignToBaselineGrid", p.alignToBaselineGrid);
    putWritten(o, "tabs", p.tabs);
    putWritten(o, "listType", p.listType);
    put(o, "bulletChar", p.bulletChar);
    put(o, "bulletFontFamily", p.bulletFontFamily);
    putWritten(o, "numberStyle", p.numberStyle);
    put(o, "numberFormat", p.numberFormat);
    put(o, "listLevel", p.listLevel);
    put(o, "listContinue", p.listContinue);
    put(o, "listStartAt", p.listStartAt);
    putId(o, "listCharStyle", p.listCharStyle);
    put(o, "rightToLeft", p.rightToLeft);
    put(o, "firstLineStyleLines", p.firstLineStyleLines);
    putId(o, "firstLineCharStyle", p.firstLineCharStyle);
    putWritten(o, "listMarkerAlignment", p.listMarkerAlignment);
    put(o, "bulletTextAfter", p.bulletTextAfter);
    put(o, "alignLinesWithTabs", p.alignLinesWithTabs);
    putWritten(o, "ruleAbove", p.ruleAbove);
    putWritten(o, "ruleBelow", p.ruleBelow);
    return o;
}

QJsonValue toJ(const ParaRule& rule)
{
    return QJsonObject {
        { QStringLiteral("on"), rule.on },
        { QStringLiteral("weight"), rule.weight },
        { QStringLiteral("swatch"), idToJ(rule.swatch) },
        { QStringLiteral("tint"), rule.tint },
        { QStringLiteral("offset"), rule.offset },
        { QStringLiteral("leftIndent"), rule.leftIndent },
        { QStringLiteral("rightIndent"), rule.rightIndent },
        { QStringLiteral("widthOfText"), rule.widthOfText },
    };
}

QJsonValue toJ(const qv::core::TabStop& stop)
{
    return QJsonObject {
        { QStringLiteral("position"), stop.position },
        { QStringLiteral("align"), toJ(stop.align) },
        { QStringLiteral("alignOn"), QString(stop.alignOn) },
        { QStringLiteral("leader"), stop.leader },
    };
}

// ---- Readers ----

void fromJ(const QJsonValue& value, CharProps& p)
{
    JsonObjectCursor c(value);
    readField(c, "fontFamily", p.fontFamily);
    readField(c, "fontStyle", p.fontStyle);
    readField(c, "size", p.size);
    readField(c, "leading", p.leading);
    readField(c, "kerning", p.kerning);
    readField(c, "manualKerning", p.manualKerning);
    readField(c, "tracking", p.tracking);
    readField(c, "horizontalScale", p.horizontalScale);
    readField(c, "verticalScale", p.verticalScale);
    readField(c, "baselineShift", p.baselineShift);
    readField(c, "skew", p.skew);
    readField(c, "caps", p.caps);
    readField(c, "position", p.position);
    readField(c, "underline", p.underline);
    readField(c, "strikethrough", p.strikethrough);
    readField(c, "ligatures", p.ligatures);
    readField(c, "noBreak", p.noBreak);
    readField(c, "strokeWeight", p.strokeWeight);
    readField(c, "overprintFill", p.overprintFill);
    readField(c, "overprintStroke", p.overprintStroke);
    readField(c, "language", p.language);
    readField(c, "underlineWeight", p.underlineWeight);
    readField(c, "underlineOffset", p.underlineOffset);
    readField(c, "strikethroughWeight", p.strikethroughWeight);
    readField(c, "strikethroughOffset", p.strikethroughOffset);
    readField(c, "hyperlink", p.hyperlink);
    readField(c, "fillSwatch", p.fillSwatch);
    readField(c, "fillTint", p.fillTint);
    readField(c, "strokeSwatch", p.strokeSwatch);
    readField(c, "strokeTint", p.strokeTint);
    readField(c, "underlineSwatch", p.underlineSwatch);
    readField(c, "underlineTint", p.underlineTint);
    readField(c, "strikethroughSwatch", p.strikethroughSwatch);
    readField(c, "strikethroughTint", p.strikethroughTint);
}

void fromJ(const QJsonValue& value, ParaProps& p)
{
    JsonObjectCursor c(value);
    readField(c, "alignment", p.alignment);
    readField(c, "leftIndent", p.leftIndent);
    readField(c, "rightIndent", p.rightIndent);
    readField(c, "firstLineIndent", p.firstLineIndent);
    readField(c, "lastLineIndent", p.lastLineIndent);
    readField(c, "spaceBefore", p.spaceBefore);
    readField(c, "spaceAfter", p.spaceAfter);
    readField(c, "autoLeadingPercent", p.autoLeadingPercent);
    readField(c, "dropCapLines", p.dropCapLines);
    readField(c, "dropCapChars", p.dropCapChars);
    readField(c, "dropCapCharStyle", p.dropCapCharStyle);
    readField(c, "hyphenate", p.hyphenate);
    readField(c, "hyphenMinWordLength", p.hyphenMinWordLength);
    readField(c, "hyphenMinBefore", p.hyphenMinBefore);
    readField(c, "hyphenMinAfter", p.hyphenMinAfter);
    readField(c, "hyphenLadderLimit", p.hyphenLadderLimit);
    readField(c, "hyphenationZone", p.hyphenationZone);
    readField(c, "hyphenateCapitalized", p.hyphenateCapitalized);
    readField(c, "hyphenateLastWord", p.hyphenateLastWord);
    readField(c, "wordSpaceMin", p.wordSpaceMin);
    readField(c, "wordSpaceDesired", p.wordSpaceDesired);
    readField(c, "wordSpaceMax", p.wordSpaceMax);
    readField(c, "letterSpaceMin", p.letterSpaceMin);
    readField(c, "letterSpaceDesired", p.letterSpaceDesired);
    readField(c, "letterSpaceMax", p.letterSpaceMax);
    readField(c, "glyphScaleMin", p.glyphScaleMin);
    readField(c, "glyphScaleDesired", p.glyphScaleDesired);
    readField(c, "glyphScaleMax", p.glyphScaleMax);
    readField(c, "composer", p.composer);
    readField(c, "keepWithNextLines", p.keepWithNextLines);
    readField(c, "keepLinesTogether", p.keepLinesTogether);
    readField(c, "keepFirstLines", p.keepFirstLines);
    readField(c, "keepLastLines", p.keepLastLines);
    readField(c, "start", p.start);
    readField(c, "alignToBaselineGrid", p.alignToBaselineGrid);
    readField(c, "tabs", p.tabs);
    readField(c, "listType", p.listType);
    readField(c, "bulletChar", p.bulletChar);
    readField(c, "bulletFontFamily", p.bulletFontFamily);
    readField(c, "numberStyle", p.numberStyle);
    readField(c, "numberFormat", p.numberFormat);
    readField(c, "listLevel", p.listLevel);
    readField(c, "listContinue", p.listContinue);
    readField(c, "listStartAt", p.listStartAt);
    readField(c, "listCharStyle", p.listCharStyle);
    readField(c, "rightToLeft", p.rightToLeft);
    readField(c, "firstLineStyleLines", p.firstLineStyleLines);
    readField(c, "firstLineCharStyle", p.firstLineCharStyle);
    readField(c, "listMarkerAlignment", p.listMarkerAlignment);
    readField(c, "bulletTextAfter", p.bulletTextAfter);
    readField(c, "alignLinesWithTabs", p.alignLinesWithTabs);
    readField(c, "ruleAbove", p.ruleAbove);
    readField(c, "ruleBelow", p.ruleBelow);
}

void fromJ(const QJsonValue& value, ParaRule& rule)
{
    JsonObjectCursor c(value);
    readField(c, "on", rule.on);
    readField(c, "weight", rule.weight);
    readField(c, "swatch", rule.swatch);
    readField(c, "tint", rule.tint);
    readField(c, "offset", rule.offset);
    readField(c, "leftIndent", rule.leftIndent);
    readField(c, "rightIndent", rule.rightIndent);
    readField(c, "widthOfText", rule.widthOfText);
}

void fromJ(const QJsonValue& value, qv::core::TabStop& stop)
{
    JsonObjectCursor c(value);
    readField(c, "position", stop.position);
    readField(c, "align", stop.align);
    readField(c, "alignOn", stop.alignOn);
    readField(c, "leader", stop.leader);
}

void readField(JsonObjectCursor& cursor, const char* key, std::optional<qv::core::TabStops>& target)
{
    readOptionalWith(cursor, key, target, qv::core::TabStops(),
        [](const QJsonValue& value, qv::core::TabStops& stops) { readList(value, stops); });
}

} // namespace qv::model

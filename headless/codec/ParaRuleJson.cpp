/*
 * Converts one paragraph rule between JSON and ParaRule. Reading takes a bare boolean or an
 * object; members are read in a fixed order, and the first failure ends the reading with its
 * message. Values go straight into the caller's rule, so after a failure it may be partly changed
 * and should be discarded. Writing needs only a snapshot, to label the colour.
 */
#include "headless/codec/ParaRuleJson.h"

#include "headless/codec/Colors.h"
#include "headless/codec/JsonNumbers.h"
#include "headless/codec/Readers.h"
#include "model/PropertyRanges.h"
#include "model/snapshot/DocumentData.h"
#include "vocabulary/KeyVocabulary.h"

namespace qv::headless {

using qv::model::ParaRule;

namespace {

/// The members of a rule object that are read, in order, after the unknown-key check.
bool readRuleMembers(qv::model::Document& document, const QJsonObject& object, ParaRule& rule,
    const QString& key, QString& error)
{
    // Set before "on" is read, so that it acts as the default: { "weight": 2 } gives a rule that
    // is on, while { "on": false, "weight": 2 } gives one that is off but still takes the weight.
    rule.on = true;
    if (const auto on = object.constFind(u"on");
        on != object.constEnd() && !readBool(*on, rule.on, subKeyPath(key, QStringLiteral("on")), error))
        return false;
    if (const auto color = object.constFind(u"color"); color != object.constEnd()) {
        const qv::core::Id swatch
            = readColor(document, *color, subKeyPath(key, QStringLiteral("color")), error);
        // kNoId is how readColor reports failure, so it is tested before the swatch is stored and
        // rule.swatch keeps its earlier value.
        if (swatch == qv::core::kNoId)
            return false;
        rule.swatch = swatch;
    }
    if (const auto tint = object.constFind(u"tint"); tint != object.constEnd()
        && !readNumber(*tint, rule.tint, subKeyPath(key, QStringLiteral("tint")), error, kTintMin, kTintMax))
        return false;
    if (const auto width = object.constFind(u"width_of_text"); width != object.constEnd()
        && !readBool(*width, rule.widthOfText, subKeyPath(key, QStringLiteral("width_of_text")), error))
        return false;
    using qv::model::kRuleDistanceRange;
    using qv::model::kRuleWeightRange;
    // The chain stops at the first bad length: a bad weight leaves the offset and both indents
    // unread. Weight has its own range, while the other three share the distance range.
    return readSubLengthWithin(
               object, key, QStringLiteral("weight"), rule.weight, kRuleWeightRange.min, kRuleWeightRange.max, error)
        && readSubLengthWithin(object, key, QStringLiteral("offset"), rule.offset, kRuleDistanceRange.min,
            kRuleDistanceRange.max, error)
        && readSubLengthWithin(object, key, QStringLiteral("left_indent"), rule.leftIndent, kRuleDistanceRange.min,
            kRuleDistanceRange.max, error)
        && readSubLengthWithin(object, key, QStringLiteral("right_indent"), rule.rightIndent,
            kRuleDistanceRange.min, kRuleDistanceRange.max, error);
}

} // namespace

bool readParaRule(qv::model::Document& document, const QJsonValue& value, ParaRule& rule, const QString& key,
    QString& error)
{
    if (value.isBool()) {
        // Only the switch changes; the other members keep the values the rule came in with.
        rule.on = value.toBool();
        return true;
    }
    if (!value.isObject()) {
        error = QStringLiteral("\"%1\" must be { on , weight , color , tint , offset , left_indent , "
                               "right_indent , width_of_text }.")
                    .arg(key);
        return false;
    }
    const QJsonObject object = value.toObject();
    static const QStringList accepted = vocabulary::acceptedKeys(QStringLiteral("para.rule"));
    // The key check runs first, so an unknown key fails with the rule still untouched.
    return checkKnownKeys(object, accepted, u'"' + key + u'"', error)
        && readRuleMembers(document, object, rule, key, error);
}

QJsonObject paraRuleToJson(const qv::model::DocumentData& snapshot, const ParaRule& rule)
{
    return QJsonObject {
        { QStringLiteral("on"), rule.on },
        { QStringLiteral("weight"), roundForJson(rule.weight) },
        { QStringLiteral("color"), swatchLabel(snapshot, rule.swatch) },
        { QStringLiteral("tint"), roundForJson(rule.tint) },
        { QStringLiteral("offset"), roundForJson(rule.offset) },
        { QStringLiteral("left_indent"), roundForJson(rule.leftIndent) },
        { QStringLiteral("right_indent"), roundForJson(rule.rightIndent) },
        { QStringLiteral("width_of_text"), rule.widthOfText },
    };
}

} // namespace qv::headless

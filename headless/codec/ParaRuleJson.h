#pragma once

// A paragraph rule ("rule_above", "rule_below") in tool JSON. A rule value stands for the whole
// rule: what it leaves out takes the starting values, not those of the rule already held.

#include "headless/codec/DocumentTypes.h"
#include "model/PropertyValues.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace qv::headless {

/// Reads a rule value over `rule`, which holds the starting values: true or false turns it on or
/// off; an object turns it on and sets the members it gives ("on", "color", "tint",
/// "width_of_text", then the lengths "weight", "offset", "left_indent", "right_indent"). `key`
/// names the rule in messages; `document` serves the colour.
bool readParaRule(qv::model::Document& document, const QJsonValue& value, qv::model::ParaRule& rule,
    const QString& key, QString& error);

/// All eight members, whatever the values; the colour by its swatch label.
QJsonObject paraRuleToJson(const qv::model::DocumentData& snapshot, const qv::model::ParaRule& rule);

} // namespace qv::headless

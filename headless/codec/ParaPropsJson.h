#pragma once

// Paragraph properties in tool JSON: the 53 paragraph keys read into a `ParaProps` (with the
// overrides a null removes, where the caller allows it) and written back. Tab stops and rules have
// their own codecs (TabStopsJson.h, ParaRuleJson.h).

#include "headless/codec/DocumentTypes.h"
#include "model/ParaProps.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace qv::headless {

/// The paragraph keys in reading order: the field names in snake case, the two rules last. Built once.
const QStringList& paragraphPropertyKeys();

/// Reads every paragraph key present in `json` into `set`, in the fixed key order, the rules after
/// every other key; a null goes into `clear` when it is given and fails otherwise. Other keys are
/// ignored (story content mixes them with "text", "runs" and "style"). False with the message of the
/// first bad key; `set` and `clear` are then to be discarded. `document` serves the character style
/// keys (its current snapshot) and the rule colours.
bool readParaProps(qv::model::Document& document, const QJsonObject& json, qv::model::ParaProps& set,
    qv::model::ParaProps* clear, QString& error);

/// One member per engaged field; character styles by name (null for none), rules whole.
QJsonObject paraPropsToJson(const qv::model::DocumentData& snapshot, const qv::model::ParaProps& props);

} // namespace qv::headless

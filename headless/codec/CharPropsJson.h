#pragma once

// Character properties in tool JSON: the 34 character keys read into a `CharProps` (with the
// overrides a null removes, where the caller allows it) and written back.

#include "headless/codec/DocumentTypes.h"
#include "model/CharProps.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace qv::headless {

/// Leading stored for "auto": any negative leading is automatic.
inline constexpr double kAutoLeading = -1.0;
/// Underline and strikethrough weight or offset stored for "auto" (the font's own value).
inline constexpr double kAutoLineMeasure = -1000.0;
/// Written underline and strikethrough measures at or below this read back as "auto".
inline constexpr double kAutoLineMeasureLimit = -999.0;

/// The character keys in reading order: the field names in snake case, then the eight colour and
/// tint keys. Built once.
const QStringList& characterPropertyKeys();

/// Reads every character key present in `json` into `set`, in the fixed key order; a null goes into
/// `clear` when it is given and fails otherwise. Other keys are ignored. False with the message of
/// the first bad key; `set` and `clear` are then to be discarded. `document` serves the colours (a
/// literal may add a swatch, inside the caller's undoable edit).
bool readCharProps(qv::model::Document& document, const QJsonObject& json, qv::model::CharProps& set,
    qv::model::CharProps* clear, QString& error);

/// One member per engaged field; leading below 0 and line measures at or below -999 as "auto",
/// swatches by their labels, numbers rounded for JSON.
QJsonObject charPropsToJson(const qv::model::DocumentData& snapshot, const qv::model::CharProps& props);

/// The reader of the numeric character and paragraph keys: "auto" for leading (-1) and for the
/// underline and strikethrough measures (-1000); a length for the keys of isLengthKey, within the
/// range the model gives its field ("size" from 0.1 to 1296 points; automatic values aside); any
/// other key a plain JSON number.
bool readPropertyNumber(const QJsonValue& value, const QString& key, double& out, QString& error);

/// True for the 15 character and paragraph keys whose values are lengths.
bool isLengthKey(const QString& key);

/// True when `json` holds at least one of `keys` (compared with case).
bool hasAnyKey(const QJsonObject& json, const QStringList& keys);

} // namespace qv::headless

#pragma once

// Swatches in tool JSON: the swatch record as the swatches tool answers it, and a swatch named in
// an argument by its id or name.

#include "model/Swatch.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::headless {

/// The swatch's JSON: "name", "id", "kind", then "base" and "tint" (tints), "gradient"
/// (gradients) or "color" (every other kind; a spot colour in the spot form under the swatch's
/// name), and "used".
QJsonObject swatchToJson(const qv::model::DocumentData& snapshot, const qv::model::Swatch& swatch);
/// The same with "used" given: a list reads DocumentData::usedSwatches once for all of them.
QJsonObject swatchToJson(const qv::model::DocumentData& snapshot, const qv::model::Swatch& swatch, bool used);

/// The swatch a value names: a number by id, a text by its exact name, else by "[text]" without
/// regard to case (the last such swatch), so that "black" finds "[Black]". Null with
/// "\"<key>\": there is no swatch <value>." otherwise.
const qv::model::Swatch* findSwatch(
    const qv::model::DocumentData& snapshot, const QJsonValue& value, const QString& key, QString& error);

} // namespace qv::headless

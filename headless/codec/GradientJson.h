#pragma once

// A gradient swatch's gradient in tool JSON: { "type": "linear" | "radial", "stops": [{ "color",
// "position", "midpoint", "tint" }, ...] }, read onto a working swatch and written back.

#include "model/Swatch.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace qv::model {
class Document;
class DocumentData;
} // namespace qv::model

namespace qv::headless {

/// Reads args["gradient"] onto `type` and `stops`: an absent "type" or "stops" keeps what they
/// hold; given stops replace the old ones, in the order given, positions spread evenly by default.
/// A stop's colour literal may add a swatch to `document` (inside the caller's undoable edit).
/// False with the message of the first bad value; the outputs are then to be discarded.
bool readGradient(const QJsonObject& args, qv::model::Document& document, qv::model::GradientType& type,
    QList<qv::model::GradientStop>& stops, QString& error);

/// The JSON form of a gradient: stops with a swatch by its label, others by their colour literal.
QJsonObject gradientToJson(const qv::model::DocumentData& snapshot, const qv::model::Gradient& gradient);

} // namespace qv::headless

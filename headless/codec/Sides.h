#pragma once

// Four edge values (margins, bleed, slug, insets, wrap offsets) in tool JSON: read as one length for
// all four or an object of sides, written as the object.

#include "core/Sides.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace qv::headless {

/// One length for all four sides, or an object of "top", "bottom", "left", "right" lengths (sides
/// it leaves out keep what `sides` held). An object is checked against the vocabulary first. On a
/// failure the sides read before it stay written; callers discard them.
bool readSides(const QJsonValue& value, qv::core::Sides& sides, const QString& key, QString& error);

/// The four sides in points as {"top", "bottom", "left", "right"}, each rounded for JSON.
QJsonObject sidesToJson(const qv::core::Sides& sides);

} // namespace qv::headless

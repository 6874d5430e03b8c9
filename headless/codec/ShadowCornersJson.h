#pragma once

// Two compound object properties in tool JSON: the drop shadow ("shadow") and the corner options
// of shapes and frames ("corners"). Partial values merge onto what the property set already has.

#include "headless/codec/DocumentTypes.h"
#include "model/PropertyValues.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace qv::headless {

/// Widest shadow blur taken, in points: the range of the desktop's shadow controls. The painter's
/// shadow mask grows with the blur, so a larger one would cost memory without bound.
inline constexpr double kMaxShadowBlur = 1000;

/// Reads one corner { type , radius } onto `corner`, `name` naming it in messages. A radius given
/// without a type turns a corner of type none into a rounded one.
bool readCorner(
    const QJsonValue& value, qv::model::CornerOptions::Corner& corner, const QString& name, QString& error);

/// { "type": name, "radius": rounded radius }.
QJsonObject cornerToJson(const qv::model::CornerOptions::Corner& corner);

/// Reads a "corners" value onto `corners` (the current corners, or four default ones): one corner
/// object for all four, or a list of exactly four (top-left, top-right, bottom-right, bottom-left).
bool readCorners(const QJsonValue& value, qv::model::CornerOptions& corners, QString& error);

/// One corner object when the four corners are alike (radii compared exactly), else the list.
QJsonValue cornersToJson(const qv::model::CornerOptions& corners);

/// Reads a "shadow" value onto `shadow` (the current shadow, or the default one): true or false
/// shows or hides it keeping its settings; an object turns it on and changes what it names. The
/// blur is taken from 0 to kMaxShadowBlur points; the spread is percent. `document` serves the
/// colour (a literal may add a swatch).
bool readShadow(
    qv::model::Document& document, const QJsonValue& value, qv::model::DropShadow& shadow, QString& error);

/// A shown shadow with all its settings, colour by its label; a hidden one as false.
QJsonValue shadowToJson(const qv::model::DocumentData& snapshot, const qv::model::DropShadow& shadow);

} // namespace qv::headless

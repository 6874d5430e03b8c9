#pragma once

// Object properties in tool JSON: the 23 appearance keys of objects and object styles read onto an
// `ObjectProps` (fill, stroke and gap colour as paints, corners, shadow, text wrap, text frame
// options, the default paragraph style ...), written back, and unset one by one.

#include "headless/codec/DocumentTypes.h"
#include "model/ObjectProps.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace qv::headless {

/// Heaviest stroke taken, in points.
inline constexpr double kMaxStrokeWeight = 800;

/// The 23 appearance keys in the order they are read (a bad key named first in this order is the
/// one the message names). Built once.
const QStringList& objectPropertyKeys();

/// Reads every appearance key `args` holds onto `props`, in the fixed key order; absent keys leave
/// their fields alone and other keys are not looked at. Paints, corners, shadow, wrap and frame
/// options given as objects merge onto the field's current value (or the default). JSON null is
/// refused like any wrong value, except for "default_paragraph_style", where it means none. False
/// with the message of the first bad key: fields read before it are already changed, so callers
/// read onto a copy. A colour literal may add a swatch to `document` (inside the caller's edit).
bool readObjectProps(
    qv::model::Document& document, const QJsonObject& args, qv::model::ObjectProps& props, QString& error);

/// One member per set field under its key; swatches by their labels, the paragraph style by its
/// name (null when none), enums by their names, numbers rounded for JSON.
QJsonObject objectPropsToJson(const qv::model::DocumentData& snapshot, const qv::model::ObjectProps& props);

/// Unsets the field an appearance key names (true also when it was not set); false for any other
/// key, which changes nothing.
bool unsetObjectProp(qv::model::ObjectProps& props, const QString& key);

/// Reads a paint onto `paint`, `key` ("fill", "stroke", "gap_color") naming it in messages: a
/// colour gives that swatch at tint 100 with the default gradient placement; an object
/// { color , tint , angle , length , center } changes what it names.
bool readPaint(qv::model::Document& document, const QJsonValue& value, qv::model::Paint& paint,
    const QString& key, QString& error);

/// The swatch's label alone for a full-strength paint with the default placement, else
/// { "color", "tint" } with the gradient placement added for a gradient swatch.
QJsonValue paintToJson(const qv::model::DocumentData& snapshot, const qv::model::Paint& paint);

} // namespace qv::headless

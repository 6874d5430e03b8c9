#pragma once

// Small JSON helpers the tools share. The number and id rules (roundForJson, idFromJson, idToJson,
// idsToJson) live with the codec in headless/codec/JsonNumbers.h, which this header brings along.

#include "headless/codec/JsonNumbers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace qv::model {
struct Master;
} // namespace qv::model

namespace qv::headless {

class ArgReader;

/// True when the object holds the key, whatever its value (null included).
bool hasArgument(const QJsonObject& object, const QString& key);

/// True when the reader's object holds the key, whatever its value (null included).
bool hasArgument(const ArgReader& reader, const QString& key);

/// A new object with the members of `object` under those of `keys` it holds (null ones included),
/// for handing a resolver only the keys it is to look at.
QJsonObject presentMembers(const QJsonObject& object, const QStringList& keys);

/// An array as it is; undefined or null as an empty array; any other value as a list of itself
/// (for arguments that take one value or a list).
QJsonArray toArray(const QJsonValue& value);

/// A value as messages quote it: a number in its shortest form, a text as it is, true or false,
/// null as "null", anything else as compact JSON.
QString valueText(const QJsonValue& value);

/// The name of a link status of the link service: "ok", "modified", "missing", "embedded"; any
/// other number "ok".
QString linkStatusName(int status);

/// The absolute form of `path` against the current folder, with "." and ".." segments and repeated
/// separators removed.
QString cleanAbsolutePath(const QString& path);

/// A JSON number in its shortest form, as messages show what was given.
QString shortestNumber(double number);

/// How masters are shown and found: "A-Master", or only the name when the prefix is empty.
QString masterLabel(const qv::model::Master& master);

} // namespace qv::headless

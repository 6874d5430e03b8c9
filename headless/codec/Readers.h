#pragma once

// The readers every tool argument passes through before it reaches the document. Each takes the
// JSON value (an absent key arrives as the undefined value), an output, the key text its message
// names and the caller's error text; it returns true after writing the output, or false after
// writing one message and leaving the output as it was. The messages are part of what agents read.

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace qv::headless {

/// The widest bounds of a whole number, for which the message names no range. The lower one is
/// -2147483647 so that the range is symmetric.
inline constexpr int kWholeNumberMin = -2147483647;
/// See kWholeNumberMin.
inline constexpr int kWholeNumberMax = 2147483647;

/// Bounds at or beyond which a number's message names no range; callers pass them for a number
/// without one.
inline constexpr double kNumberUnbounded = 1e12;

/// Only JSON true and false: "\"%1\" must be true or false."
bool readBool(const QJsonValue& value, bool& out, const QString& key, QString& error);

/// A JSON number that is whole and within [min, max]: "\"%1\" must be a whole number from %2 to %3.",
/// or "\"%1\" must be a whole number." for the widest bounds.
bool readWholeNumber(const QJsonValue& value, int& out, const QString& key, QString& error,
    int min = kWholeNumberMin, int max = kWholeNumberMax);

/// A JSON number within [min, max]: "\"%1\" must be a number from %2 to %3." with the bounds in the
/// general form of six digits, or "\"%1\" must be a number." when the bounds reach ±1e12.
bool readNumber(const QJsonValue& value, double& out, const QString& key, QString& error,
    double min = -kNumberUnbounded, double max = kNumberUnbounded);

/// The message of a number outside [min, max] (no range named for the widest bounds), for callers
/// whose own checks refuse a value the reader took.
QString mustBeNumber(const QString& key, double min, double max);

/// The message of a value that is no length, for callers whose own checks refuse a length the
/// reader took (one whose sum with another overflows, say).
QString mustBeLength(const QString& key);

/// A length in points: a finite JSON number as it is, or a text with a unit ("210mm", "3p6", "1in")
/// parsed by the core's length parser, points by default.
bool readLength(const QJsonValue& value, double& out, const QString& key, QString& error);

/// A length as readLength takes it that lies within [min, max]: "\"%1\" must be between %2 and %3
/// points." beyond.
bool readLengthWithin(
    const QJsonValue& value, double& out, const QString& key, QString& error, double min, double max);

/// The message of a length outside [min, max], for callers that take automatic values beside it.
QString mustLieBetween(const QString& key, double min, double max);

/// Any JSON text, the empty one included, unchanged: "\"%1\" must be text."
bool readText(const QJsonValue& value, QString& out, const QString& key, QString& error);

/// A screen colour (layers, guides, grids; never a document colour): a text Qt's colour parser
/// takes, "#rrggbb", "#rgb" or a colour keyword.
bool readRgbColor(const QJsonValue& value, QColor& out, const QString& key, QString& error);

/// The null rule of the property readers: true when the caller allows null (it then removes the
/// override), else the message naming the two places that do and false.
bool checkNullAllowed(bool allowNull, const QString& key, QString& error);

/// The number under `subKey` of `object`, shown as "parent.sub"; an absent sub-key is skipped.
bool readSubNumber(const QJsonObject& object, const QString& parentKey, const QString& subKey, double& out,
    double min, double max, QString& error);

/// The length under `subKey` of `object`, shown as "parent.sub"; an absent sub-key is skipped.
bool readSubLength(
    const QJsonObject& object, const QString& parentKey, const QString& subKey, double& out, QString& error);

/// readSubLength within [min, max], as readLengthWithin checks it.
bool readSubLengthWithin(const QJsonObject& object, const QString& parentKey, const QString& subKey,
    double& out, double min, double max, QString& error);

/// readSubNumber under the parent key "shadow".
bool readShadowNumber(
    const QJsonObject& object, const QString& subKey, double& out, double min, double max, QString& error);

/// readSubLength under the parent key "shadow".
bool readShadowLength(const QJsonObject& object, const QString& subKey, double& out, QString& error);

/// False with the vocabulary's unknown-key message ("Unknown key ... in `context`. Accepted keys:
/// ...") for the first key of `object`, in its key order, that `accepted` lacks.
bool checkKnownKeys(
    const QJsonObject& object, const QStringList& accepted, const QString& context, QString& error);

/// The key path of a nested key: "parent.sub".
QString subKeyPath(const QString& parentKey, const QString& subKey);

} // namespace qv::headless

/*
 * Checks loosely typed JSON values and turns them into C++ values, or into one message that names
 * the key. The plain readers test first and assign the output last, so a refused value never
 * reaches it. Wrong JSON types become NaN in the number and length readers, and the range checks
 * are written as a negated "in range" because NaN fails every comparison. The readers of nested
 * keys look the key up, count its absence as success and hand a present value to a plain reader
 * under its dotted path.
 */
#include "headless/codec/Readers.h"

#include "core/LengthParser.h"
#include "vocabulary/ToolDefinitions.h"

#include <cmath>

namespace qv::headless {

namespace {

QString mustBeWholeNumber(const QString& key, int min, int max)
{
    // Both bounds have to be the widest; with 0 to 2147483647 the message still names the range.
    if (min == kWholeNumberMin && max == kWholeNumberMax)
        return QStringLiteral("\"%1\" must be a whole number.").arg(key);
    // The several-argument form of arg fills all places in one pass, so a "%2" inside the key
    // would not be replaced by a bound.
    return QStringLiteral("\"%1\" must be a whole number from %2 to %3.").arg(key, QString::number(min), QString::number(max));
}

} // namespace

QString mustBeNumber(const QString& key, double min, double max)
{
    // One open side is not enough to drop the range: 0 to 1e12 gives "from 0 to 1e+12".
    if (min <= -kNumberUnbounded && max >= kNumberUnbounded)
        return QStringLiteral("\"%1\" must be a number.").arg(key);
    return QStringLiteral("\"%1\" must be a number from %2 to %3.")
        .arg(key, QString::number(min, 'g', 6), QString::number(max, 'g', 6));
}

QString mustBeLength(const QString& key)
{
    return QStringLiteral("\"%1\" must be a length: a number (points) or a string with a unit such as "
                          "\"210mm\", \"1in\", \"3p6\".")
        .arg(key);
}

bool readBool(const QJsonValue& value, bool& out, const QString& key, QString& error)
{
    // toBool returns false for any other type, so without this test 0, null or "true" would all be
    // read as false.
    if (!value.isBool()) {
        error = QStringLiteral("\"%1\" must be true or false.").arg(key);
        return false;
    }
    out = value.toBool();
    return true;
}

bool readWholeNumber(const QJsonValue& value, int& out, const QString& key, QString& error, int min, int max)
{
    // The test is made on the double, so that 1e10 is out of range rather than cut to an int.
    const double number = value.isDouble() ? value.toDouble() : std::nan("");
    // NaN fails the first comparison, 2.5 differs from its floor 2, and an infinity equals its
    // floor but fails the bounds.
    if (!(number == std::floor(number) && number >= min && number <= max)) {
        error = mustBeWholeNumber(key, min, max);
        return false;
    }
    // Only whole values within the range of int get here, so the cast loses nothing.
    out = static_cast<int>(number);
    return true;
}

bool readNumber(
    const QJsonValue& value, double& out, const QString& key, QString& error, double min, double max)
{
    const double number = value.isDouble() ? value.toDouble() : std::nan("");
    // The default bounds are enforced too: 2e12 is refused, with the message that names no range.
    if (!(number >= min && number <= max)) {
        error = mustBeNumber(key, min, max);
        return false;
    }
    out = number;
    return true;
}

bool readLength(const QJsonValue& value, double& out, const QString& key, QString& error)
{
    // Stays NaN for a value that is neither number nor text and for text the parser rejects, so
    // the finiteness test below catches both along with infinite results.
    double points = std::nan("");
    if (value.isDouble()) {
        points = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        const double parsed = qv::core::parseLength(value.toString().trimmed(), qv::core::Unit::pt, 0.0, &ok);
        if (ok)
            points = parsed;
    }
    if (!std::isfinite(points)) {
        error = mustBeLength(key);
        return false;
    }
    out = points;
    return true;
}

QString mustLieBetween(const QString& key, double min, double max)
{
    return QStringLiteral("\"%1\" must be between %2 and %3 points.")
        .arg(key, QString::number(min, 'g', 6), QString::number(max, 'g', 6));
}

bool readLengthWithin(
    const QJsonValue& value, double& out, const QString& key, QString& error, double min, double max)
{
    double length = 0;
    // Text that is no length keeps readLength's message; a length outside the bounds gets the one
    // from mustLieBetween.
    if (!readLength(value, length, key, error))
        return false;
    if (!(length >= min && length <= max)) {
        error = mustLieBetween(key, min, max);
        return false;
    }
    out = length;
    return true;
}

bool readText(const QJsonValue& value, QString& out, const QString& key, QString& error)
{
    if (!value.isString()) {
        error = QStringLiteral("\"%1\" must be text.").arg(key);
        return false;
    }
    out = value.toString();
    return true;
}

bool readRgbColor(const QJsonValue& value, QColor& out, const QString& key, QString& error)
{
    // Anything but text yields a default QColor, which is invalid and so shares the error path
    // with text that names no color.
    const QColor color = value.isString() ? QColor::fromString(value.toString().trimmed()) : QColor();
    if (!color.isValid()) {
        error = QStringLiteral("\"%1\" must be a color written \"#rrggbb\".").arg(key);
        return false;
    }
    out = color;
    return true;
}

bool checkNullAllowed(bool allowNull, const QString& key, QString& error)
{
    // readFields dereferences its clear set right after a true result, so true must go only to
    // callers that have somewhere to record the null.
    if (allowNull)
        return true;
    error = QStringLiteral(
        "\"%1\" must have a value (null removes an override only in format_text and when modifying a style).")
                .arg(key);
    return false;
}

bool checkKnownKeys(
    const QJsonObject& object, const QStringList& accepted, const QString& context, QString& error)
{
    const QString unknown = vocabulary::unknownKeyError(object, accepted, context);
    // An empty message means every key is known; only a failure replaces the caller's error text.
    if (unknown.isEmpty())
        return true;
    error = unknown;
    return false;
}

QString subKeyPath(const QString& parentKey, const QString& subKey)
{
    return parentKey + u'.' + subKey;
}

bool readSubNumber(const QJsonObject& object, const QString& parentKey, const QString& subKey, double& out,
    double min, double max, QString& error)
{
    const auto it = object.constFind(subKey);
    // Absence leaves the output at the caller's preset value. An explicit null is present, so it
    // goes on to readNumber and is refused.
    if (it == object.constEnd())
        return true;
    return readNumber(*it, out, subKeyPath(parentKey, subKey), error, min, max);
}

bool readSubLength(
    const QJsonObject& object, const QString& parentKey, const QString& subKey, double& out, QString& error)
{
    const auto it = object.constFind(subKey);
    if (it == object.constEnd())
        return true;
    return readLength(*it, out, subKeyPath(parentKey, subKey), error);
}

bool readSubLengthWithin(const QJsonObject& object, const QString& parentKey, const QString& subKey,
    double& out, double min, double max, QString& error)
{
    const auto it = object.constFind(subKey);
    if (it == object.constEnd())
        return true;
    return readLengthWithin(*it, out, subKeyPath(parentKey, subKey), error, min, max);
}

bool readShadowNumber(
    const QJsonObject& object, const QString& subKey, double& out, double min, double max, QString& error)
{
    return readSubNumber(object, QStringLiteral("shadow"), subKey, out, min, max, error);
}

bool readShadowLength(const QJsonObject& object, const QString& subKey, double& out, QString& error)
{
    return readSubLength(object, QStringLiteral("shadow"), subKey, out, error);
}

} // namespace qv::headless

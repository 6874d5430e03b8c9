/*
 * Looks each argument up in the JSON object, hands its value to the matching codec reader and
 * turns a failure into the default plus a recorded message. Most typed readers are thin wrappers
 * that bind the key and limits and leave lookup, default and failure to one shared template. Sides
 * do their own lookup because a partly read value is kept there. Reading goes on after a failure,
 * so returned values mean nothing until the error has been checked.
 */
#include "headless/args/ArgReader.h"

#include "headless/codec/Enums.h"
#include "headless/codec/Sides.h"

namespace qv::headless {

void ArgReader::fail(const QString& message)
{
    if (error.isEmpty())
        error = message;
}

template<typename T, typename Read>
T ArgReader::readWith(const QString& key, const T& defaultValue, Read read)
{
    const auto it = args->constFind(key);
    if (it == args->constEnd())
        return defaultValue;
    // `read` works on a copy, so whatever a failed read left in it is dropped and the caller gets
    // the untouched default.
    T value = defaultValue;
    QString message;
    if (read(*it, value, message))
        return value;
    // The message passes through `fail` instead of being written to `error` directly, so a later
    // bad argument cannot replace the first one.
    fail(message);
    return defaultValue;
}

bool ArgReader::boolean(const QString& key, bool defaultValue)
{
    return readWith(key, defaultValue,
        [&key](const QJsonValue& v, bool& out, QString& message) { return readBool(v, out, key, message); });
}

int ArgReader::integer(const QString& key, int defaultValue, int min, int max)
{
    return readWith(key, defaultValue, [&](const QJsonValue& v, int& out, QString& message) {
        return readWholeNumber(v, out, key, message, min, max);
    });
}

double ArgReader::number(const QString& key, double defaultValue, double min, double max)
{
    return readWith(key, defaultValue, [&](const QJsonValue& v, double& out, QString& message) {
        return readNumber(v, out, key, message, min, max);
    });
}

double ArgReader::length(const QString& key, double defaultValue)
{
    return readWith(key, defaultValue, [&key](const QJsonValue& v, double& out, QString& message) {
        return readLength(v, out, key, message);
    });
}

qv::core::Sides ArgReader::sides(const QString& key, const qv::core::Sides& defaultValue)
{
    const auto it = args->constFind(key);
    if (it == args->constEnd())
        return defaultValue;
    // Unlike the other readers, a failure keeps the sides read before it (callers stop on `error`).
    qv::core::Sides value = defaultValue;
    QString message;
    if (!readSides(*it, value, key, message))
        fail(message);
    return value;
}

QString ArgReader::text(const QString& key, const QString& defaultValue)
{
    return readWith(key, defaultValue, [&key](const QJsonValue& v, QString& out, QString& message) {
        return readText(v, out, key, message);
    });
}

// The default is returned without being matched against `names`, so it may be a text outside the
// list, such as an empty one that marks an absent key.
QString ArgReader::choice(const QString& key, const QStringList& names, const QString& defaultValue)
{
    return readWith(key, defaultValue, [&](const QJsonValue& v, QString& out, QString& message) {
        int index = 0;
        if (!readEnum(v, names, index, key, message))
            return false;
        // Returning the listed spelling lets callers compare the result exactly, however loosely
        // the argument was written.
        out = names.at(index);
        return true;
    });
}

} // namespace qv::headless

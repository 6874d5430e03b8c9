/*
 * Converts four edge values from a single length or an object of sides, and back to an object with
 * the same four keys. The object form changes only the sides it names, while a single length
 * replaces all four.
 */
#include "headless/codec/Sides.h"

#include "headless/codec/JsonNumbers.h"
#include "headless/codec/Readers.h"
#include "vocabulary/KeyVocabulary.h"

namespace qv::headless {

bool readSides(const QJsonValue& value, qv::core::Sides& sides, const QString& key, QString& error)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        static const QStringList accepted = vocabulary::acceptedKeys(QStringLiteral("sides"));
        // Keys are checked before any side is read, so a misspelled one leaves all sides as they
        // were.
        return checkKnownKeys(object, accepted, u'"' + key + u'"', error)
            && readSubLength(object, key, QStringLiteral("top"), sides.top, error)
            && readSubLength(object, key, QStringLiteral("bottom"), sides.bottom, error)
            && readSubLength(object, key, QStringLiteral("left"), sides.left, error)
            && readSubLength(object, key, QStringLiteral("right"), sides.right, error);
    }
    double all = 0;
    // readLength's own message is dropped because it describes only the length form, while this
    // value could also have been an object.
    QString lengthError;
    if (!readLength(value, all, key, lengthError)) {
        error = QStringLiteral("\"%1\" must be a length or { top , bottom , left , right }.").arg(key);
        return false;
    }
    sides = { all, all, all, all };
    return true;
}

QJsonObject sidesToJson(const qv::core::Sides& sides)
{
    return QJsonObject {
        { QStringLiteral("top"), roundForJson(sides.top) },
        { QStringLiteral("bottom"), roundForJson(sides.bottom) },
        { QStringLiteral("left"), roundForJson(sides.left) },
        { QStringLiteral("right"), roundForJson(sides.right) },
    };
}

} // namespace qv::headless

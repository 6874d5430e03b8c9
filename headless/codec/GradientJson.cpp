/*
 * Reads a gradient from tool JSON into a type and a list of stops, and writes one back.
 * readGradient checks the outer object and passes each element to readStop, which sets defaults,
 * resolves the colour through readColor and then lets the optional numbers override the defaults.
 * Stops are read in order, because resolving a colour can add a swatch that later stops find
 * again.
 */
#include "headless/codec/GradientJson.h"

#include "headless/codec/Colors.h"
#include "headless/codec/Enums.h"
#include "headless/codec/JsonNumbers.h"
#include "headless/codec/Readers.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "vocabulary/KeyVocabulary.h"

#include <QJsonArray>

namespace qv::headless {

namespace {

/// Bounds of a stop's midpoint, in percent of the way to the next stop: a midpoint nearer an end
/// would make the blend a step.
constexpr double kMidpointMin = 13;
// Mirrors the lower bound: both lie 13 percent from their end.
constexpr double kMidpointMax = 87;
constexpr double kDefaultMidpoint = 50;
constexpr double kFullTint = 100;

/// Reads one stop object (the `index`th of `count`) into `stop`.
bool readStop(const QJsonValue& element, int index, qsizetype count, qv::model::Document& document,
    qv::model::GradientStop& stop, QString& error)
{
    // Messages count stops from 1.
    const QString label = QStringLiteral("gradient stop %1").arg(index + 1);
    const QJsonObject object = element.toObject();
    if (!element.isObject() || !object.contains(QStringLiteral("color"))) {
        error = QStringLiteral("%1 must be { color , position , midpoint , tint }.").arg(label);
        return false;
    }
    if (const QString unknown
        = vocabulary::unknownKeyErrorFor(object, QStringLiteral("gradient.stop"), label);
        !unknown.isEmpty()) {
        error = unknown;
        return false;
    }
    stop = qv::model::GradientStop();
    stop.tint = kFullTint;
    stop.midpoint = kDefaultMidpoint;
    // Three stops default to 0, 0.5 and 1. The test on `count` avoids dividing by zero for a
    // single stop.
    stop.position = count > 1 ? double(index) / double(count - 1) : 0;
    const qv::core::Id swatch = readColor(document, object.value(QStringLiteral("color")), QStringLiteral("color"), error);
    if (swatch == qv::core::kNoId)
        return false;
    stop.swatch = swatch;
    // The snapshot is fetched after readColor, since that call may just have added this swatch.
    // The colour is taken at full tint; the stop's own tint is kept separately.
    stop.color = document.data()->swatchColor(swatch, kFullTint);
    // An absent key counts as success and leaves the default in place; a present one must be a
    // number within the bounds.
    const auto readOptional = [&](const char* key, double& out, double min, double max) {
        const QString name = QLatin1String(key);
        return !object.contains(name) || readNumber(object.value(name), out, name, error, min, max);
    };
    // Reading ends at the first bad value, so `error` describes that one. Position is a fraction
    // from 0 to 1, while midpoint and tint are percentages.
    return readOptional("position", stop.position, 0, 1)
        && readOptional("midpoint", stop.midpoint, kMidpointMin, kMidpointMax)
        && readOptional("tint", stop.tint, 0, kFullTint);
}

} // namespace

bool readGradient(const QJsonObject& args, qv::model::Document& document, qv::model::GradientType& type,
    QList<qv::model::GradientStop>& stops, QString& error)
{
    const QJsonValue value = args.value(QStringLiteral("gradient"));
    if (!value.isObject()) {
        error = QStringLiteral("\"gradient\" must be { type , stops :[{ color , position , midpoint , tint }] }.");
        return false;
    }
    const QJsonObject gradient = value.toObject();
    if (const QString unknown = vocabulary::unknownKeyErrorFor(
            gradient, QStringLiteral("gradient"), QStringLiteral("\"gradient\""));
        !unknown.isEmpty()) {
        error = unknown;
        return false;
    }
    // The type is written before the stops are looked at, so it may already have changed when a
    // stop fails.
    if (gradient.contains(QStringLiteral("type"))
        && !readEnumValue(gradient.value(QStringLiteral("type")), type, QStringLiteral("gradient.type"), error))
        return false;
    if (!gradient.contains(QStringLiteral("stops")))
        return true;
    // toArray gives an empty array for a value of another kind, so that case also ends in the
    // message about two stops.
    const QJsonArray elements = gradient.value(QStringLiteral("stops")).toArray();
    if (elements.size() < 2) {
        error = QStringLiteral("A gradient needs at least two stops.");
        return false;
    }
    // The old stops are dropped only after the count has passed.
    stops.clear();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        qv::model::GradientStop stop;
        if (!readStop(elements.at(i), int(i), elements.size(), document, stop, error))
            return false;
        stops.append(stop);
    }
    return true;
}

// A stop without a swatch is written from its stored colour, as a literal that readColor accepts.
QJsonObject gradientToJson(const qv::model::DocumentData& snapshot, const qv::model::Gradient& gradient)
{
    QJsonArray stops;
    for (const qv::model::GradientStop& stop : gradient.stops) {
        stops.append(QJsonObject {
            { QStringLiteral("color"),
                stop.swatch != qv::core::kNoId ? swatchLabel(snapshot, stop.swatch) : colorLiteral(stop.color) },
            { QStringLiteral("position"), roundForJson(stop.position) },
            { QStringLiteral("midpoint"), roundForJson(stop.midpoint) },
            { QStringLiteral("tint"), roundForJson(stop.tint) },
        });
    }
    return QJsonObject { { QStringLiteral("type"), enumValueName(gradient.type) }, { QStringLiteral("stops"), stops } };
}

} // namespace qv::headless

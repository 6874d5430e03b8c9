/*
 * Writes a swatch as a JSON record and finds the swatch that a JSON value names. The record starts
 * with the members common to all kinds, and the swatch's kind then decides which further members
 * follow. Lookups go by id for a number and by name for a text, and a failed one returns null with
 * a message quoting the value.
 */
#include "headless/codec/SwatchJson.h"

#include "headless/codec/Colors.h"
#include "headless/codec/Enums.h"
#include "headless/codec/GradientJson.h"
#include "headless/codec/JsonNumbers.h"
#include "model/snapshot/DocumentData.h"

#include <QLocale>

namespace qv::headless {

namespace {

/// A value as the no-such-swatch message quotes it: a number in its shortest decimal form, a text
/// as it is, true and false as such, anything else as nothing.
QString swatchValueText(const QJsonValue& value)
{
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

} // namespace

QJsonObject swatchToJson(const qv::model::DocumentData& snapshot, const qv::model::Swatch& swatch)
{
    // Works out the use of this one swatch, then hands over to the overload that builds the
    // record.
    return swatchToJson(snapshot, swatch, snapshot.isSwatchUsed(swatch.id));
}

QJsonObject swatchToJson(const qv::model::DocumentData& snapshot, const qv::model::Swatch& swatch, bool used)
{
    QJsonObject json {
        { QStringLiteral("name"), swatch.name },
        { QStringLiteral("id"), idToJson(swatch.id) },
        { QStringLiteral("kind"), enumValueName(swatch.kind) },
    };
    // Tints and gradients have their own members; every other kind, including one added later, is
    // written as a plain colour by the default branch.
    switch (swatch.kind) {
    case qv::model::SwatchKind::tint:
        json.insert(QStringLiteral("base"), swatchLabel(snapshot, swatch.base));
        json.insert(QStringLiteral("tint"), roundForJson(swatch.tint));
        break;
    case qv::model::SwatchKind::gradient:
        json.insert(QStringLiteral("gradient"), gradientToJson(snapshot, swatch.gradient));
        break;
    default: {
        qv::core::ColorValue color = swatch.color;
        // The name is set on a local copy, so the literal carries the swatch's current name and
        // the snapshot's swatch stays unchanged.
        if (swatch.kind == qv::model::SwatchKind::spot)
            color.spot = swatch.name;
        json.insert(QStringLiteral("color"), colorLiteral(color));
        break;
    }
    }
    json.insert(QStringLiteral("used"), used);
    return json;
}

const qv::model::Swatch* findSwatch(
    const qv::model::DocumentData& snapshot, const QJsonValue& value, const QString& key, QString& error)
{
    const qv::model::Swatch* found = nullptr;
    if (value.isDouble()) {
        if (const std::optional<qv::core::Id> id = idFromJson(value))
            found = snapshot.swatch(*id);
    } else if (value.isString()) {
        const QString text = value.toString();
        // The exact name is tried first, so a swatch really named "black" wins over "[Black]".
        // Only when that fails is "black" wrapped to "[black]" and compared without regard to
        // case.
        found = snapshot.swatchByName(text);
        if (!found) {
            const QString bracketed = u'[' + text + u']';
            for (const qv::model::Swatch& swatch : snapshot.swatches) {
                // The loop runs on after a match, so a later match replaces an earlier one.
                if (swatch.name.compare(bracketed, Qt::CaseInsensitive) == 0)
                    found = &swatch;
            }
        }
    }
    if (!found)
        error = QStringLiteral("\"%1\": there is no swatch %2.").arg(key, swatchValueText(value));
    return found;
}

} // namespace qv::headless

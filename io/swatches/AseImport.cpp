/*
 * Turns the colour entries read from a swatch file into named swatches and loads them into a
 * document. The path form reads the file and hands the outcome to addAseColors, which stops on a
 * failed read or an empty conversion, counts the names new to the document and then calls
 * loadSwatches. The conversion itself, in swatchesFromAse, touches no document. The count has to
 * come before the load, because the load changes the list of swatches it is compared with.
 */
#include "io/swatches/AseImport.h"

#include "model/document/Document.h"
#include "model/geometry/SwatchFactory.h"

#include <QSet>

#include <cmath>

namespace qv::io {

namespace {

/// Rounded half away from zero, as the name of an unnamed colour shows it (never "-0").
QString roundedComponent(double value)
{
    // Adding 0.0 turns a negative zero into a plain one: -0.3 rounds to -0.0, which would print
    // with its sign.
    return QString::number(std::round(value) + 0.0, 'f', 0);
}

// Name and group are trimmed first, so one made of blanks counts as absent. With group names on,
// an unnamed RGB colour (1, 0.5, 0) in group "Warm" becomes "Warm / R=255 G=128 B=0" under the
// default separator.
QString swatchNameOf(const AseColor& entry, const AseImportOptions& options)
{
    QString name = entry.name.trimmed();
    if (name.isEmpty())
        name = defaultColorName(entry.color);
    const QString group = entry.group.trimmed();
    if (options.useGroupNames && !group.isEmpty())
        name = group + options.groupSeparator + name;
    return name;
}

} // namespace

QString defaultColorName(const qv::core::ColorValue& color)
{
    using qv::core::ColorSpace;
    // RGB, CMYK and gray components are fractions of 1 and get scaled to 255 or to percent; Lab
    // components are shown as they are.
    const auto& c = color.c;
    switch (color.space) {
    case ColorSpace::rgb:
        return QStringLiteral("R=%1 G=%2 B=%3")
            .arg(roundedComponent(c[0] * 255), roundedComponent(c[1] * 255), roundedComponent(c[2] * 255));
    case ColorSpace::cmyk:
        return QStringLiteral("C=%1 M=%2 Y=%3 K=%4")
            .arg(roundedComponent(c[0] * 100), roundedComponent(c[1] * 100), roundedComponent(c[2] * 100),
                roundedComponent(c[3] * 100));
    case ColorSpace::lab:
        return QStringLiteral("L=%1 a=%2 b=%3")
            .arg(roundedComponent(c[0]), roundedComponent(c[1]), roundedComponent(c[2]));
    case ColorSpace::gray:
        return QStringLiteral("Gray=%1").arg(roundedComponent(c[0] * 100));
    case ColorSpace::none:
    case ColorSpace::registration:
        break;
    }
    return QStringLiteral("Color");
}

QList<qv::model::Swatch> swatchesFromAse(const QList<AseColor>& colors, const AseImportOptions& options)
{
    using qv::core::ColorSpace;
    QList<qv::model::Swatch> swatches;
    // Holds finished names, group prefix included: a "Red" in each of two groups gives two
    // swatches with group names on, but one with them off.
    QSet<QString> used;
    for (const AseColor& entry : colors) {
        if (entry.color.space == ColorSpace::none || entry.color.space == ColorSpace::registration)
            continue;
        const QString name = swatchNameOf(entry, options);
        if (used.contains(name))
            continue; // the first colour of a name wins
        used.insert(name);
        // The swatch starts from the bare colour at full tint; whether it becomes a spot swatch
        // depends on `entry.type` alone.
        qv::core::ColorValue color = entry.color;
        color.spot.clear();
        color.tint = 1;
        swatches.append(entry.type == kAseSpot ? qv::model::makeSpotSwatch(name, color)
                                               : qv::model::makeProcessSwatch(name, color));
    }
    return swatches;
}

AseImportResult addAseColors(
    qv::model::Document& document, const AseReadResult& ase, const AseImportOptions& options)
{
    AseImportResult result;
    result.warnings = ase.warnings;
    if (!ase.ok) {
        result.message = ase.error;
        return result;
    }
    const QList<qv::model::Swatch> swatches = swatchesFromAse(ase.colors, options);
    if (swatches.isEmpty()) {
        result.message = QStringLiteral("The swatch file contains no colors");
        return result;
    }
    // A set rather than a lookup per swatch: a library of many thousand colours meets a document
    // that may already hold as many.
    QSet<QString> existing;
    for (const qv::model::Swatch& swatch : std::as_const(document.data()->swatches))
        existing.insert(swatch.name);
    for (const qv::model::Swatch& swatch : swatches) {
        if (!existing.contains(swatch.name))
            ++result.added;
    }
    result.swatches = document.loadSwatches(swatches);
    // Success means one id came back for each swatch handed in. Anything else is a failure, and
    // the count made above is taken back.
    if (result.swatches.size() == swatches.size()) {
        result.ok = true;
        return result;
    }
    result.added = 0;
    result.message = document.lastError();
    if (result.message.isEmpty())
        result.message = QStringLiteral("The swatches could not be added to the document");
    return result;
}

AseImportResult importAseSwatches(
    qv::model::Document& document, const QString& path, const AseImportOptions& options)
{
    return addAseColors(document, readAse(path), options);
}

} // namespace qv::io

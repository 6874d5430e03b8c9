/*
 * Converts lengths from a unit into points and prints points back in a unit, as pure functions
 * that share only the conversion factors. formatLength divides where toPoints multiplies, then
 * joins the digits from formatNumber with unitSuffix. Picas take a path of their own there, split
 * into whole picas and remaining points around a "p".
 */
#include "core/Units.h"

#include <cmath>

namespace qv::core {

namespace {
constexpr double kPointsPerPica = 12.0;
constexpr double kPointsPerCentimetre = 28.34645669291339;
// Guards the whole-pica count against values a hair below a multiple of 12.
constexpr double kPicaEpsilon = 1e-9;
} // namespace

double toPoints(double value, Unit unit)
{
    switch (unit) {
    case Unit::pt:
    case Unit::px:
        return value;
    case Unit::pica:
        return value * kPointsPerPica;
    case Unit::in:
        return value * kPointsPerInch;
    case Unit::mm:
        return value * kPointsPerMillimetre;
    case Unit::cm:
        // Two steps on purpose: the same rounding as the millimetre path.
        return value * kPointsPerMillimetre * 10.0;
    }
    return value;
}

QString unitSuffix(Unit unit)
{
    switch (unit) {
    case Unit::pt: return QStringLiteral("pt");
    case Unit::pica: return QStringLiteral("p");
    case Unit::in: return QStringLiteral("in");
    case Unit::mm: return QStringLiteral("mm");
    case Unit::cm: return QStringLiteral("cm");
    case Unit::px: return QStringLiteral("px");
    }
    return QString();
}

QString formatNumber(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // Zeros are cut only behind a decimal point: "10.50" becomes "10.5" and "10.00" becomes "10",
    // while "10" printed with no decimals keeps its zero.
    if (text.contains(u'.')) {
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == u'0')
            --end;
        if (end > 0 && text.at(end - 1) == u'.')
            --end;
        text.truncate(end);
    }
    // A small negative value rounds to this: -0.001 with two decimals prints "-0.00", trimmed to
    // "-0".
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

QString formatLength(double points, Unit unit, int decimals)
{
    if (unit == Unit::pica) {
        const double magnitude = std::abs(points);
        double whole = std::floor(magnitude / kPointsPerPica + kPicaEpsilon);
        double rest = magnitude - whole * kPointsPerPica;
        // The epsilon can lift `whole` past the magnitude, which leaves a tiny negative rest.
        if (rest < 0)
            rest = 0;
        QString restText = formatNumber(rest, decimals);
        // Rounding can fill the pica: 23.999 points with two decimals give whole 1 and rest "12",
        // carried over to "2p0".
        if (restText == u"12") {
            restText = QStringLiteral("0");
            whole += 1;
        }
        const QString wholeText = formatNumber(whole, 0);
        // A value that prints as zero carries no sign, as in every other unit.
        const bool printsZero = wholeText == u"0" && restText == u"0";
        const QString sign = (points < 0 && !printsZero) ? QStringLiteral("-") : QString();
        return sign + wholeText + u'p' + restText;
    }
    double value = points;
    switch (unit) {
    case Unit::in: value = points / kPointsPerInch; break;
    case Unit::mm: value = points / kPointsPerMillimetre; break;
    case Unit::cm: value = points / kPointsPerCentimetre; break;
    // Points and pixels print unchanged, one to one as in toPoints.
    default: break;
    }
    return formatNumber(value, decimals) + u' ' + unitSuffix(unit);
}

} // namespace qv::core

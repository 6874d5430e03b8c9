/*
 * Converts plates to and from the names kept in the UI state, with a process plate's kind doubling
 * as its index in the name table, and caps the resolution of separations previews.
 */
#include "ui/canvas/view/SeparationPlates.h"

#include "ui/canvas/layout/CanvasPageLayout.h"

#include <algorithm>
#include <array>

namespace qv::ui {

namespace {

/// The process plates' names in the order of their kinds.
constexpr std::array<QLatin1StringView, 4> kProcessPlateNames { QLatin1StringView("C"), QLatin1StringView("M"),
    QLatin1StringView("Y"), QLatin1StringView("K") };

/// Finer plates show nothing more at screen sizes.
constexpr double kMaxSeparationScale = 3.0;

} // namespace

std::optional<render::PlateKey> plateFromName(const QString& name)
{
    for (std::size_t kind = 0; kind < kProcessPlateNames.size(); ++kind)
        if (name == kProcessPlateNames.at(kind))
            return render::PlateKey { quint8(kind), QString() };
    // The match is case-sensitive and needs at least one character after the prefix: "spot:Gold"
    // gives the ink "Gold", while "spot:" alone gives no plate.
    if (name.startsWith(kSpotPlatePrefix) && name.size() > kSpotPlatePrefix.size())
        return render::PlateKey { render::PlateKey::spot, name.mid(kSpotPlatePrefix.size()) };
    return std::nullopt;
}

QString plateName(const render::PlateKey& plate)
{
    // Any kind past the table's four entries is written as a spot plate.
    if (plate.kind < kProcessPlateNames.size())
        return QString(kProcessPlateNames.at(plate.kind));
    return kSpotPlatePrefix + plate.name;
}

QList<render::PlateKey> platesFromNames(const QStringList& names)
{
    QList<render::PlateKey> plates;
    for (const QString& name : names) {
        const std::optional<render::PlateKey> plate = plateFromName(name);
        // The first occurrence sets the position: "K", "C", "K" gives K, then C.
        if (plate && !plates.contains(*plate))
            plates.append(*plate);
    }
    return plates;
}

double separationScale(double devicePixelRatio, double zoom)
{
    // Once the product passes 3, zooming in further leaves the result unchanged.
    return std::min(devicePixelRatio * zoom * kPixelsPerPoint, kMaxSeparationScale);
}

} // namespace qv::ui

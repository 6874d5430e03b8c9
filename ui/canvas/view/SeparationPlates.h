#pragma once

// The plates the canvas previews and the names they go by in the UI state ("qv.plates" and "qv.cursorCoverage"), shared with the
// Separations panel: the process plates are "C", "M", "Y" and "K", a spot plate is "spot:" and its
// ink, so that no spot ink's name can pass for a process plate or for "total".

#include "render/separations/PlateResolver.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::ui {

/// The prefix of a spot plate's name.
inline constexpr QLatin1StringView kSpotPlatePrefix { "spot:" };
/// The key of the total ink in "qv.cursorCoverage".
inline constexpr QLatin1StringView kTotalCoverageKey { "total" };

/// The plate a name stands for; none for a name that is neither a process plate nor "spot:" and ink.
std::optional<render::PlateKey> plateFromName(const QString& name);
/// The name of a plate: "C", "M", "Y", "K" or "spot:" and the ink.
QString plateName(const render::PlateKey& plate);
/// The plates of a list of names, in order, each once; unknown names are left out.
QList<render::PlateKey> platesFromNames(const QStringList& names);
/// Device pixels per point of a preview at a zoom (1 = 100 %) on a device pixel ratio: the screen's,
/// but never finer than 3, where plates would only cost time and memory.
double separationScale(double devicePixelRatio, double zoom);

} // namespace qv::ui

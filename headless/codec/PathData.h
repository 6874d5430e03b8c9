#pragma once

// Path outlines in tool JSON: the key "d" holds path data in the SVG syntax (one-letter commands
// with numbers). The reader turns lines, quadratic and smooth curves and elliptical arcs into the
// model's cubic Bézier points; the writer gives the outline back as path data.

#include "model/PageObject.h"

#include <QList>
#include <QString>
#include <QTransform>

namespace qv::headless {

/// Reads the whole of `text` into `subpaths` (cleared first). True with at least one subpath of
/// two or more points; false with the message in `error`, `subpaths` then holding what was read
/// before it. Every point made is a corner or curve point with the smooth flag off.
bool readPathData(const QString& text, QList<qv::model::Subpath>& subpaths, QString& error);

/// The path data of `subpaths` with every point mapped through `transform`: "M x y", "L x y" for
/// straight segments (the straight closing segment of a closed subpath left out), "C ..." for
/// curves, "Z" for a closed subpath; coordinates rounded to four decimals.
QString pathDataText(const QList<qv::model::Subpath>& subpaths, const QTransform& transform = QTransform());

} // namespace qv::headless

#pragma once

// A spread rendered once per ink: cyan, magenta, yellow, black and every spot ink get a plate, an
// 8-bit gray image in which black is 100 % ink and white none. Plates are painted in parallel
// through the page painter; the result composites them back into a colour preview and reads the
// ink coverage at a point.

#include "color/ColorEngine.h"
#include "core/ColorValue.h"
#include "render/paint/PaintOptions.h"
#include "render/separations/PlateResolver.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <array>
#include <memory>

namespace qv::model {
class DocumentData;
}

namespace qv::text {
class LayoutSnapshot;
}

namespace qv::render {

/// Most pixels of one plate (its painting buffer is 256 MiB at this size).
inline constexpr qint64 kMaxPlatePixels = 67108864;

/// What to separate and how.
struct SeparationOptions
{
    double scale = 1; ///< device pixels per point
    QRectF area; ///< area to render in spread points; invalid: the pages (boxes as `paint.clip` asks)
    PaintOptions paint; ///< handed to the page painter for every plate, with the plate's resolver
    QStringList spots; ///< spot plates to render, in order; empty: the document's spot inks
    bool spotsToProcess = false; ///< no spot plates; spot colours print on the process plates
};

/// The ink of one spot plate at a point.
struct SpotCoverage
{
    QString name;
    double value = 0; ///< 0 to 1
};

/// The inks at one point, each 0 to 1.
struct InkCoverage
{
    double c = 0;
    double m = 0;
    double y = 0;
    double k = 0;
    QList<SpotCoverage> spots;

    /// Total area coverage: the process inks plus every spot ink.
    double total() const;
};

/// The plates of one spread, produced by `render` and then only read.
struct Separations
{
    /// The empty result: default engine, null plates, scale 1, a fresh paint result.
    Separations();

    /// Paints every plate of the spread in parallel and waits for them. Nothing to render (no
    /// document, a scale of 0 or less, a spread without pages) gives the empty result; a plate over
    /// kMaxPlatePixels gives it with the reason in `result.error`. The layout may be null (no text).
    static Separations render(const std::shared_ptr<const model::DocumentData>& document,
        const text::LayoutSnapshot* layout, const SpreadRef& spread, const color::ColorEngine& engine,
        const SeparationOptions& options);

    /// The spot inks of the document's spot swatches in document order, each name once.
    static QStringList spotInks(const model::DocumentData& document);

    /// The visible plates composited into an RGB32 preview; null when nothing was rendered.
    QImage composite(const QList<PlateKey>& visible) const;
    /// A plate's image; null for a spot name that was not rendered.
    QImage plate(const PlateKey& key) const;
    /// The ink of one plate (0 to 1) at a spread point; 0 outside the rendered area.
    double inkAt(const PlateKey& key, QPointF point) const;
    /// Every plate's ink at a spread point.
    InkCoverage coverageAt(QPointF point) const;

    color::ColorEngine engine; ///< the engine the plates were made with
    std::array<QImage, 4> process; ///< cyan, magenta, yellow and black, Grayscale8
    QList<QImage> spotPlates; ///< in the order of spotNames, Grayscale8
    QStringList spotNames;
    QList<core::ColorValue> spotColors; ///< each spot ink's colour, for the preview
    QRectF bounds; ///< the rendered area in spread points, widened to whole pixels
    double scale = 1; ///< pixels per point
    PaintResult result; ///< what the painter reported, merged over the plates
};

} // namespace qv::render

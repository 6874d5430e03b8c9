#pragma once

// The state every painting routine of one call shares, passed by const reference.

#include "core/ColorValue.h"
#include "core/Id.h"
#include "render/ColorResolver.h"
#include "render/paint/PaintOptions.h"

class QPainter;

namespace qv::text {
class LayoutSnapshot;
}

namespace qv::render {

/// One process-wide screen resolver over the default colour engine, made on first use.
ColorResolver* defaultResolver();

/// The default resolver's engine: converts colours where no document engine is at hand.
const color::ColorEngine& defaultColorEngine();

namespace detail {

/// Built once per painting call.
struct Context
{
    const model::DocumentData* doc = nullptr;
    const text::LayoutSnapshot* layout = nullptr; ///< may be null: no text is painted
    const PaintOptions* options = nullptr;
    ColorResolver* resolver = nullptr; ///< never null
    PaintResult* result = nullptr;
    ImageConversion conversion; ///< the resolver's, taken once
    /// What of `shownOn`'s device shows, in its device coordinates, when painting for the screen
    /// with an area of interest; null otherwise. Another painter
    /// (an effect's layer) paints everything it is given.
    QRectF shownArea;
    const QPainter* shownOn = nullptr;

    /// A context over `options`, with the options' resolver or the default one.
    Context(const model::DocumentData* document, const text::LayoutSnapshot* textLayout,
        const PaintOptions* paintOptions, PaintResult* paintResult);

    /// Whether a colour given as a value (text) overprints under the document's black overprint rule.
    bool overprint(bool asked, const core::ColorValue& color) const;
    /// Whether a paint naming a swatch overprints under the document's black overprint rule.
    bool overprintOfSwatch(bool asked, core::Id swatch, double tintPercent) const;
};

} // namespace detail
} // namespace qv::render

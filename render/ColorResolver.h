#pragma once

#include "color/ColorEngine.h"
#include "color/Profile.h"
#include "core/ColorValue.h"
#include "core/Id.h"
#include "model/PropertyValues.h"
#include "render/GroupRequest.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <functional>

class QPainter;

namespace qv::render {

/// How a colour is used where it is painted; resolvers for some outputs answer by use.
struct ColorUse
{
    /// What the colour paints; the numbers are stable.
    enum Kind : quint8 {
        paper = 0, ///< the page's white, passed as CMYK 0, 0, 0, 0
        fill = 1,
        stroke = 2,
        gap = 3, ///< gap colour of a dashed or striped stroke
        mask = 4, ///< colour laid onto a mask image (drop shadows, coloured images)
        glyphFill = 5,
        glyphOutline = 6,
        textDecoration = 7, ///< underline, strikethrough and any other text piece
        shading = 8, ///< shaded area and paragraph rule
        cellFill = 9,
        cellBorder = 10,
        placeholderLight = 11, ///< light mark of an image placeholder (gray 0.78)
        placeholderDark = 12, ///< dark mark of an image placeholder (gray 0.35)
    };

    quint8 kind = paper; ///< one of Kind
    bool overprint = false; ///< the colour overprints (after the black overprint rule)
    core::Id object = core::kNoId; ///< the page object being painted; 0 when none
};

/// Turns decoded images into output pixels.
struct ImageConversion
{
    /// Converts an image with its embedded profile (possibly null); may run on any thread.
    using Function = std::function<QImage(const QImage& image, const color::Profile& profile)>;

    quint64 key = 0; ///< images converted with equal keys are interchangeable; 0 is no conversion
    Function convert; ///< owns what it needs, so it outlives the resolver that made it
    bool perPlate = false; ///< the image cache keeps the decoded image too (plate resolvers only)
};

/// Maps document colours and images to one output. Immutable once built; shared read-only by
/// painting threads, so every operation is const and may run on any thread at once.
class ColorResolver
{
public:
    /// Releases nothing.
    virtual ~ColorResolver() = default;

    /// The colour for one use; an invalid colour or one with alpha 0 paints nothing.
    virtual QColor color(const core::ColorValue& value, const ColorUse& use) const = 0;

    /// The conversion that turns decoded images into this output's pixels.
    virtual ImageConversion imageConversion() const = 0;

    /// True when placed SVG drawings are painted from their converted raster, not as vectors.
    virtual bool rasterizesVectors() const { return false; }

    /// Told that a group begins whose effects the painter applies itself.
    virtual void groupOpened(QPainter* painter, core::Id object);

    /// Offered a group before its content is painted; true when the output applies the group's
    /// opacity and blend mode itself. Always paired with endGroup.
    virtual bool beginGroup(QPainter* painter, const GroupRequest& group);

    /// Told that a group whose effects the painter applied has ended.
    virtual void groupClosed(QPainter* painter, core::Id object);

    /// Closes the group opened by beginGroup.
    virtual void endGroup(QPainter* painter, const GroupRequest& group);

    /// Offered an alpha mask to draw in a colour; true when the resolver handled it (drawn or left out).
    virtual bool drawMask(QPainter* painter, const QImage& mask, const QRectF& target, const core::ColorValue& color,
        model::BlendMode mode, core::Id object);
};

/// Colours and images for the screen, through a document's colour engine.
class DisplayColorResolver : public ColorResolver
{
public:
    /// A resolver over a copy of the engine.
    explicit DisplayColorResolver(const color::ColorEngine& engine);
    /// A resolver over the default engine.
    DisplayColorResolver();

    /// The engine's display colour; the use does not matter on screen.
    QColor color(const core::ColorValue& value, const ColorUse& use) const override;
    /// Conversion to the display profile, keyed by the engine's settings.
    ImageConversion imageConversion() const override;

    /// The engine the resolver converts with.
    const color::ColorEngine& engine() const { return m_engine; }

private:
    color::ColorEngine m_engine;
    quint64 m_key = 0;
};

/// Whether a colour given as a value (text) overprints: when asked to, or as 100 % process black
/// while the document overprints black.
bool effectiveOverprint(bool blackOverprint, bool overprint, const core::ColorValue& color);

/// Whether a paint naming a swatch overprints: when asked to, or as the built-in Black swatch at
/// 100 % while the document overprints black.
bool effectiveOverprintOfSwatch(bool blackOverprint, bool overprint, core::Id swatch, double tintPercent);

} // namespace qv::render

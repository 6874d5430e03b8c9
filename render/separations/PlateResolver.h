#pragma once

// The colour resolver of one separation plate: every document colour and placed image becomes the
// amount of that plate's ink, as a gray where black is 100 % ink and white none.

#include "color/ColorEngine.h"
#include "render/ColorResolver.h"

#include <QString>

namespace qv::render {

/// Names a plate: a process ink, or a spot ink by its name.
struct PlateKey
{
    /// The plate kinds; the numbers are stable.
    enum Kind : quint8 { cyan = 0, magenta = 1, yellow = 2, black = 3, spot = 4 };

    quint8 kind = cyan; ///< one of Kind
    QString name; ///< the spot ink's name for a spot plate; empty for the process plates

    /// Equal when kind and name are equal (names compared case-sensitively).
    friend bool operator==(const PlateKey&, const PlateKey&) = default;
};

/// Resolves colours and images to one plate's ink amounts.
class PlateResolver : public ColorResolver
{
public:
    /// A resolver for `plate` over a copy of the engine; with `spotsToProcess` spot colours separate
    /// into process inks.
    PlateResolver(const color::ColorEngine& engine, PlateKey plate, bool spotsToProcess);

    /// The plate's gray for the colour's ink amount: white for paper and for no ink (knockout),
    /// transparent for placeholder marks, for no colour and for an overprinting colour without ink
    /// on this plate. Registration prints on every plate at its tint.
    QColor color(const core::ColorValue& value, const ColorUse& use) const override;
    /// Images as this plate's ink (none on a spot plate), keyed per plate and colour settings.
    ImageConversion imageConversion() const override;
    /// Placed drawings are painted from their converted raster, which carries the plate's ink.
    bool rasterizesVectors() const override { return true; }

    const color::ColorEngine& engine() const { return m_engine; }
    const PlateKey& plate() const { return m_plate; }
    bool spotsToProcess() const { return m_spotsToProcess; }

private:
    color::ColorEngine m_engine;
    PlateKey m_plate;
    bool m_spotsToProcess = false;
};

} // namespace qv::render

#pragma once

// The number, resolution, count and swatch texts of the read-only value rows (Info, Links).

#include "core/Id.h"

#include <QString>

namespace qv::model {
class DocumentData;
} // namespace qv::model

namespace qv::ui {

/// `value` with `decimals` fixed decimals, trailing zeros and a trailing point dropped, never "-0";
/// always with "." as the decimal sign, as every length of the panels is written.
QString numberText(double value, int decimals);
/// A resolution pair as one number when the two lie within half a unit ("300"), else
/// "300 × 150"; the em dash unless both are above 0.
QString ppiText(double x, double y);

/// What `textCounts` counts in a plain text.
struct TextCounts
{
    int characters = 0;
    int words = 0;
    int paragraphs = 0;
};
/// Characters (paragraph breaks and line feeds not counted), words (runs starting after a break,
/// a space, an object mark or the start) and paragraphs (1 plus the breaks) of `text`; all 0 for
/// an empty text.
TextCounts textCounts(const QString& text);

/// A swatch at a tint as the Info panel shows it: the name; for a swatch other than [None], its
/// tint below 99.95 % and, unless it is a gradient, two spaces and its colour text. The em dash
/// for an unknown swatch (0 counts as [None]).
QString swatchValueText(const model::DocumentData& data, core::Id swatch, double tint);

} // namespace qv::ui

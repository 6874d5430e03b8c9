/*
 * Builds the short strings and counts that read-only rows show, falling back to the em dash where
 * there is no usable resolution or no such swatch; nothing is kept between calls.
 */
#include "ui/panels/document/InfoTexts.h"

#include "core/Units.h"
#include "model/snapshot/DocumentData.h"
#include "ui/panels/base/PanelChrome.h"
#include "ui/panels/base/SwatchChips.h"

#include <cmath>

namespace qv::ui {

namespace {

/// Two resolutions closer than this are one number.
constexpr double kSamePpi = 0.5;
/// A tint at or above this shows as the full swatch (99.96 rounds to 100 at one decimal).
constexpr double kShownFullTint = 99.95;
constexpr QChar kTimesSign(0x00D7);
constexpr QChar kParagraphSeparator(0x2029);
constexpr QChar kObjectReplacement(0xFFFC);

} // namespace

QString numberText(double value, int decimals)
{
    return core::formatNumber(value, decimals);
}

QString ppiText(double x, double y)
{
    // Testing for both above 0 and negating it also sends a NaN to the dash, since comparisons
    // with NaN are false.
    if (!(x > 0 && y > 0))
        return emDashText();
    if (std::abs(x - y) < kSamePpi)
        return numberText(x, 0);
    return QStringLiteral("%1 %2 %3").arg(numberText(x, 0), kTimesSign, numberText(y, 0));
}

TextCounts textCounts(const QString& text)
{
    TextCounts counts;
    if (text.isEmpty())
        return counts;
    counts.paragraphs = 1;
    // A word counts at its first character after a separator: "ab c", a line feed and "d" give 5
    // characters, 3 words and 2 paragraphs.
    bool afterBreak = true;
    for (const QChar c : text) {
        if (c == kParagraphSeparator || c == u'\n') {
            ++counts.paragraphs;
            afterBreak = true;
            continue;
        }
        ++counts.characters;
        const bool separator = c.isSpace() || c == kObjectReplacement;
        if (!separator && afterBreak)
            ++counts.words;
        afterBreak = separator;
    }
    return counts;
}

QString swatchValueText(const model::DocumentData& data, core::Id swatch, double tint)
{
    const core::Id id = swatch == core::kNoId ? core::Id(1) : swatch;
    const model::Swatch* entry = data.swatch(id);
    if (!entry)
        return emDashText();
    QString text = entry->name;
    // A tint of 99.9 adds " 99.9%"; 99.97 would round to 100 and is left out, though the colour is
    // still computed at the tint passed in.
    if (id > 1) {
        if (tint < kShownFullTint)
            text += QStringLiteral(" %1%").arg(numberText(tint, 1));
        if (!data.isGradientSwatch(id))
            text += QStringLiteral("  ") + ui::colorValueText(data.swatchColor(id, tint));
    }
    return text;
}

} // namespace qv::ui

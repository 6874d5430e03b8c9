#pragma once

#include "core/ColorValue.h"
#include "core/Id.h"
#include "core/TextEnums.h"

#include <QString>

namespace qv::core {

/// Font size metrics of -1000 and below mean "use the font's own value".
inline constexpr double kFontMetricDefault = -1000;

/// Process black (CMYK 0, 0, 0, 1 at full tint): the default text colour.
inline ColorValue processBlack()
{
    ColorValue v;
    v.space = ColorSpace::cmyk;
    v.c = {0, 0, 0, 1};
    return v;
}

/// The resolved character format of a run: every field has a value.
struct CharFormat
{
    QString fontFamily = QStringLiteral("Arial");
    QString fontStyle = QStringLiteral("Regular");
    double size = 12;
    double leading = -1; ///< negative: automatic leading from the paragraph
    KerningMode kerning = KerningMode::metrics;
    double manualKerning = 0; ///< 1/1000 em
    double tracking = 0; ///< 1/1000 em
    double horizontalScale = 100;
    double verticalScale = 100;
    double baselineShift = 0;
    double skew = 0;
    CapsMode caps = CapsMode::normal;
    PositionMode position = PositionMode::normal;
    bool underline = false;
    bool strikethrough = false;
    bool ligatures = true;
    bool noBreak = false;
    ColorValue fillColor = processBlack();
    ColorValue strokeColor;
    double strokeWeight = 1;
    bool overprintFill = false;
    bool overprintStroke = false;
    QString language = QStringLiteral("en-US");
    Id characterStyle = kNoId; ///< the run's character style
    double underlineWeight = kFontMetricDefault;
    double underlineOffset = kFontMetricDefault;
    ColorValue underlineColor; ///< space none: the text colour
    double strikethroughWeight = kFontMetricDefault;
    double strikethroughOffset = kFontMetricDefault;
    ColorValue strikethroughColor; ///< space none: the text colour
    QString hyperlink;

    /// Field-by-field comparison; a NaN never equals.
    friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

} // namespace qv::core

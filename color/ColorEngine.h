#pragma once

#include "color/Profile.h"
#include "core/ColorValue.h"
#include "model/DocumentSettings.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <array>
#include <memory>

namespace qv::color {

/// One colour in an engine model: rgb and display R, G, B 0..1 (4th 0); cmyk C, M, Y, K
/// 0..1; lab L 0..100, a and b -128..127 (4th 0); gray the level 0 black..1 white (rest 0).
using ColorComponents = std::array<double, 4>;

/// The colour set-up of one document as a converter of colours and images. Immutable and
/// cheap to copy (copies share one implementation); every operation is const and may run
/// on any thread. Without a usable CMYK profile CMYK conversions use simple formulas.
class ColorEngine
{
public:
    /// The profiles and options an engine is built from.
    struct Settings
    {
        Profile rgb;     ///< RGB working profile
        Profile cmyk;    ///< CMYK profile; null means none
        Profile gray;    ///< gray profile
        Profile display; ///< profile of the screen
        model::RenderingIntent intent = model::RenderingIntent::relativeColorimetric; ///< of normal conversions
        bool blackPointCompensation = true; ///< black-point compensation on
    };

    /// Ink amounts of one colour on the plates.
    struct Inks
    {
        double c = 0; ///< cyan, 0..1
        double m = 0; ///< magenta, 0..1
        double y = 0; ///< yellow, 0..1
        double k = 0; ///< black, 0..1
        QString spot;          ///< spot ink the colour stays on; empty for process inks
        double spotTint = 0;   ///< amount of the spot ink, 0..1
        bool registration = false; ///< the colour prints on every plate

        /// c, m, y or k for channel 0 to 3; 0 otherwise.
        double channel(int index) const;
        /// The amount this colour puts on the named plate (spot or registration).
        double spotAmount(const QString& plateName) const;
    };

    /// The shared, immutable state behind an engine.
    struct Impl;

    /// The default engine: sRGB for RGB and display, no CMYK, gray gamma 2.2, relative
    /// colorimetric intent, black-point compensation on.
    ColorEngine();
    /// Builds an engine from settings; profiles of the wrong kind are replaced or dropped.
    explicit ColorEngine(const Settings& settings);

    /// The effective settings after validation.
    const Settings& settings() const;
    /// True when a CMYK profile is set and works.
    bool hasCmykProfile() const;
    /// Why the requested CMYK profile was dropped; empty otherwise.
    QString cmykMessage() const;
    /// Identifies the effective settings; never 0.
    quint64 settingsKey() const;

    /// The colour in another colour space; the tint and spot name are kept.
    core::ColorValue convert(const core::ColorValue& value, core::ColorSpace target) const;
    /// The screen colour; transparent black for a value without colour space.
    QColor displayColor(const core::ColorValue& value) const;
    /// C, M, Y, K with the tint applied.
    ColorComponents toCmyk(const core::ColorValue& value) const;
    /// R, G, B in the working RGB profile with the tint applied.
    ColorComponents toRgb(const core::ColorValue& value) const;
    /// Gray level in the gray profile with the tint applied.
    double grayValue(const core::ColorValue& value) const;
    /// True when an RGB or Lab colour lies outside the CMYK gamut by more than `threshold`
    /// (CIE 1976 difference); false without a CMYK profile.
    bool isOutOfGamut(const core::ColorValue& value, double threshold) const;
    /// What the colour puts on the plates; spot colours become process inks on request.
    Inks inks(const core::ColorValue& value, bool spotsToProcess) const;
    /// How one process ink (channel 0 cyan .. 3 black) at an amount looks on screen; gray
    /// without `inColor`.
    QColor inkColor(int channel, double amount, bool inColor) const;

    /// The image in the display profile, Format_RGB32 or Format_ARGB32_Premultiplied.
    /// `source`, when given, stands in for the image's own profile.
    QImage imageToDisplay(const QImage& image, const Profile* source) const;
    /// The image as Format_CMYK8888 (CMYK images kept unless `convertCmyk` asks to convert
    /// them to the engine's CMYK profile). `alpha` receives the alpha channel of an RGB image
    /// with alpha as Format_Alpha8, else a null image.
    QImage imageToCmyk(const QImage& image, const Profile* source, QImage* alpha, bool convertCmyk) const;

private:
    std::shared_ptr<const Impl> d;
};

/// The value with its tint clamped and its components clamped for its colour space.
core::ColorValue normalized(core::ColorValue value);
/// The value at full tint with the tint worked into its components; none and registration
/// values are returned unchanged.
core::ColorValue applyTint(const core::ColorValue& value);

} // namespace qv::color

#pragma once

// Reading the colour shown at a point of the screen, on every kind of Linux desktop.

#include <QColor>
#include <QPoint>

#include <optional>

namespace qv::ui {

/// How the eyedropper reads colours on the running desktop.
enum class ScreenSampling {
    /// The pointer and keyboard are grabbed and any pixel of the desktop is read (X11).
    Desktop,
    /// The desktop's colour portal picks the colour: a Wayland client sees neither other
    /// windows nor clicks outside its own.
    Portal,
    /// Only the program's own windows are read (Wayland without a portal).
    OwnWindows,
};

/// The way the running platform allows: Portal under Wayland, Desktop elsewhere.
ScreenSampling screenSampling();
/// Test hook: makes `screenSampling` answer `mode`; std::nullopt goes back to the platform's.
void setScreenSamplingForTesting(std::optional<ScreenSampling> mode);

/// The colour shown at global position `global`: a pixel of the desktop under Desktop, of the
/// program's own top-level window there otherwise; invalid when nothing can be read there.
QColor sampleScreenColor(const QPoint& global);
/// A 1 by 1 grab of the whole desktop of the screen at `global` (the primary screen when none
/// holds it); invalid without a screen or when the platform grabs nothing.
QColor grabDesktopPixel(const QPoint& global);
/// The pixel at `global` of the program's own top-level window there; invalid outside them.
QColor grabOwnWindowPixel(const QPoint& global);

} // namespace qv::ui

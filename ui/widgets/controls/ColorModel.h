#pragma once

// The colour picker's model: a colour kept as hue, saturation and brightness, hexadecimal
// entries and the list of recent colours.

#include <QColor>
#include <QList>
#include <QString>

namespace qv::ui {

/// A picked colour in HSV. A grey leaves the hue as it was and black the saturation too, so that
/// moving through them does not lose the user's hue.
struct PickerColor
{
    double hue = 0;        ///< degrees, 0 to 360
    double saturation = 0; ///< 0 to 1
    double brightness = 1; ///< HSV value, 0 to 1
    bool none = false;     ///< no colour at all

    /// The opaque RGB colour, each component rounded half away from zero; invalid when `none`.
    QColor toColor() const;
    /// Takes the HSV values of a valid `color` (keeping hue and saturation where it names none)
    /// and clears `none`.
    void take(const QColor& color);
    /// True when every value and `none` are the same.
    bool operator==(const PickerColor&) const = default;
};

/// "#1FB8A6", "1fb8a6", "#abc" (read as #AABBCC) and their forms with alpha ("#abcd",
/// "#1FB8A6CC"), spaces around allowed; an invalid colour for anything else.
QColor parseHexColor(const QString& text);

/// How many recent colours the picker keeps.
inline constexpr int kRecentColorCount = 12;

/// Puts `color` first in `list`, removing every entry of the same RGBA value and anything past
/// kRecentColorCount entries; an invalid colour changes nothing.
void insertRecentColor(QList<QColor>& list, const QColor& color);

} // namespace qv::ui

#pragma once

// The desktop look: the dark and light colour roles, fonts, palette and style sheet.

#include "ui/widgets/theme/ColorRole.h"
#include "ui/widgets/theme/Icons.h"

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QWidget;

/// The look of the desktop program. GUI thread only; the current-look flag is written by `apply`
/// alone. Translation context "qv::ui::Theme".
namespace qv::ui::Theme {

/// Switches the program to the light or the dark look: the Fusion style, the UI font, the
/// palette and the style sheet, then tells every custom-painted widget through ThemeNotifier.
void apply(QApplication* app, bool light);
/// True while the light look is current (false before the first `apply`).
bool isLight();

/// The colour of `role` in the current look; an invalid colour for a role outside 0 to 62.
QColor color(int role);
/// The colour of `role` in the current look.
inline QColor color(ColorRole role) { return color(int(role)); }
/// The colour of `role` in the given look, whatever the current one; invalid outside 0 to 62.
QColor roleColor(int role, bool light);
/// The colour of `role` in the given look.
inline QColor roleColor(ColorRole role, bool light) { return roleColor(int(role), light); }
/// The colour of label 1 to 16 (Red to Dark Green) in the current look; invalid for any other.
QColor labelColor(int label);
/// The translated name of label 1 to 16 ("Red" ... "Dark Green"); "None" for any other number.
QString labelName(int label);

/// The font of the whole user interface and of all custom-painted text: "Segoe UI" 9 pt where
/// that family is installed, else the platform's general family at 9 pt.
QFont uiFont();
/// `uiFont` at the weight 600.
QFont boldFont();
/// `uiFont` at 8 pt.
QFont smallFont();

/// The application style sheet of a look, every role and image token replaced.
QString styleSheet(bool light);
/// The path of a PNG (with an "@2x.png" twin) showing icon `iconName` in the colour of `role` of
/// the given look at `size` device-independent pixels; made once per run in the theme's
/// temporary folder, whose path may contain any character (the style sheet quotes it).
QString styleImagePath(const QString& iconName, int role, bool light, int size);

/// Registers the resources that carry the icons and the application icon; later calls do nothing.
void ensureResources();
/// Repaints `widget` on every change of look; nothing for a null widget.
void updateOnChange(QWidget* widget);

} // namespace qv::ui::Theme

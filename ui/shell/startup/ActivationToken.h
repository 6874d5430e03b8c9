#pragma once

// Focus-stealing prevention lets a window come to the front only for the launch the user asked
// for: the later start passes the launch's token along, and the running instance activates with it.

#include <QString>
#include <QStringList>

class QWidget;

namespace qv::ui {

/// The argument that carries a launch token; it begins with '-', so no open rule takes it.
inline constexpr char kActivationTokenOption[] = "--activation-token=";

/// The option carrying this launch's token (XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID); empty
/// when there is none or it is not a plain token (printable ASCII without spaces, at most 512).
QString activationTokenArgument();
/// The token of the last token option after the program path; empty when none is usable.
QString activationTokenIn(const QStringList& arguments);
/// Brings the window to the front: restored when minimised, shown, raised and activated, with the
/// launch token when there is one (Wayland's activation, or the X11 startup id and its time).
void bringToFront(QWidget* window, const QString& token);

} // namespace qv::ui

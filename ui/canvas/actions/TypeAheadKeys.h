#pragma once

// Single-key shortcuts ("V", "X", "Shift+W") belong to the canvas: a list or a combo box that
// searches as the user types keeps those keys while it has the focus.

class QEvent;
class QObject;

namespace qv::ui {

/// Installs, once for the application, the filter that lets type-ahead widgets (item views and
/// combo boxes) claim printable keys without Ctrl, Alt or Meta before any window shortcut.
void claimTypeAheadKeys();

/// Whether `event`, sent to `receiver`, is a shortcut override the receiver should take itself.
bool isTypeAheadOverride(const QObject* receiver, const QEvent* event);

} // namespace qv::ui

#pragma once

// The canvas as the main window's panels see it: the canvas frame in the window's centre, the
// tools panel docked on the left and the control bar docked at the top.

#include <QList>

class QObject;

namespace qv::ui {

class IPanel;

/// Builds the canvas frame (with its view), the tools panel and the control bar, and hands them
/// out as three panels with `parent` as their parent, in this order: "document" (the frame, for
/// the window's centre; it offers the canvas commands for the menus), "tools" and "control". Each
/// forwards the shell context to the view. A frame or widget nobody placed is deleted with the
/// panels; one the window placed belongs to its new parent.
QList<IPanel*> createCanvasPanels(QObject* parent);

} // namespace qv::ui

#pragma once

// The small close button of the window's tabs and dock title bars.

#include <QString>

class QToolButton;
class QWidget;

namespace qv::ui {

/// A 16-pixel auto-raised button with the themed "close" icon at 10 pixels that never takes the
/// focus, named `objectName`, with `toolTip`.
QToolButton* makeCloseButton(QWidget* parent, const QString& objectName, const QString& toolTip);

} // namespace qv::ui

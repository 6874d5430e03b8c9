#pragma once

// The one place that knows every document panel: which exist, in which order the window lists
// and docks them.

#include <QList>
#include <QStringList>

class QObject;

namespace qv::ui {

class IPanel;

/// The ids of the 21 document panels in display order: the order the window docks them, lists
/// their show actions and merges their menu entries.
QStringList panelOrder();

/// Makes the document panels, each a QObject child of `parent` (the main window), and returns them
/// sorted by `panelOrder()`; a panel whose id is not listed goes after the listed ones, panels of
/// that kind keeping the order they were made in.
QList<IPanel*> createPanels(QObject* parent);
/// `createPanels` for the window: the panels that can wait build their interface when it first
/// shows them.
QList<IPanel*> createPanelsBuiltWhenShown(QObject* parent);

} // namespace qv::ui

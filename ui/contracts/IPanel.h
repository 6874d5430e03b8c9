#pragma once

// A dockable panel as the main window sees it.

#include "ui/contracts/MenuPlacement.h"

#include <QList>
#include <QObject>
#include <QString>

class QWidget;

namespace qv::ui {

struct ShellContext;

/// The interface of every panel of the main window: the document panels and the canvas area's
/// adapters. The main window attaches each once, docks its widget and merges its menu entries.
class IPanel
{
public:
    virtual ~IPanel() = default;

    /// The panel id, a fixed lowerCamelCase word ("layers"), compared exactly; also the object
    /// name of its dock.
    virtual QString id() const = 0;
    /// The translated title: the dock title and the text of the show action.
    virtual QString title() const = 0;
    /// The widget to dock; null when there is none, it was destroyed, or it is not built yet.
    virtual QWidget* widget() const = 0;
    /// Whether the panel's interface is built; a panel may wait until the shell first shows it.
    virtual bool isBuilt() const { return true; }
    /// Builds the interface of a panel that waits to be shown first; nothing for one already built.
    virtual void ensureBuilt() { }
    /// The Qt dock area the panel starts in (1 left, 2 right, 4 top, 8 bottom; any other value is
    /// treated as right; 0 for a panel that is not docked).
    virtual int defaultArea() const = 0;
    /// Hands the panel the shell; called once, after every panel exists, before the docks.
    virtual void attach(const ShellContext& context) = 0;
    /// The panel's entries for the main menus, in order.
    virtual QList<MenuPlacement> menuActions() const = 0;
    /// The QObject implementing the interface; the main window deletes the panel through it.
    virtual QObject* object() = 0;
};

} // namespace qv::ui

Q_DECLARE_INTERFACE(qv::ui::IPanel, "IPanel")

#pragma once

// The main window's state.

#include "ui/shell/window/MainWindow.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTabBar>

#include <functional>
#include <memory>

namespace qv::ui {

/// What the window holds beyond its Qt children.
struct MainWindow::Private
{
    /// Not a Qt child: it goes after the panels, which hold guarded pointers into it.
    std::unique_ptr<services::Session> session;
    UiState* uiState = nullptr;
    ShellContext context;
    /// The active document the window is bound to.
    QPointer<services::OpenDocument> trackedDocument;
    /// The connections made for `trackedDocument`; none survives a rebinding.
    QList<QMetaObject::Connection> documentConnections;
    QList<IPanel*> panels;
    QList<PanelEntry> panelEntries;
    /// The canvas frame, once the canvas area exists.
    QPointer<QWidget> documentArea;
    /// The document tabs, once they exist.
    QPointer<QTabBar> documentTabs;
    /// Set once the close is accepted, and first thing in the destructor.
    bool closing = false;
    /// Dialog id to opener.
    QHash<QString, std::function<void()>> dialogRegistry;
    /// Job id to the function that reports its result.
    QHash<int, std::function<void(const services::JobResult&)>> jobCallbacks;
};

} // namespace qv::ui

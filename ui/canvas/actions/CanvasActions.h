#pragma once

// The command table of a canvas view: every canvas command as a QAction with its id, menu text,
// shortcuts, handler and the conditions that enable and check it, and where it goes in the main
// menus. The tools panel and the control bar bind their buttons to these actions by id.

#include "ui/contracts/MenuPlacement.h"

#include <QKeySequence>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace qv::ui {

class CanvasView;
struct ToolEvent;

/// Key sequences from a key text of the table ("Ctrl+Shift+V", "Shift+PgDown"), read in the
/// portable format so that a translated Qt ("Strg") still understands them; empty for null or
/// empty text or one that names no key.
QList<QKeySequence> keysFromText(const char* text);

/// The command table of one view: a direct child of the view named "canvasActions", made with
/// the view's parts. Its actions are its direct children, named by their ids. GUI thread only.
class CanvasActions : public QObject
{
    Q_OBJECT

public:
    /// One action of the table with its conditions (either may be empty).
    struct Entry
    {
        QAction* action = nullptr;
        std::function<bool()> enabled; ///< empty: always enabled
        std::function<bool()> checked; ///< empty: not checkable
    };

    /// Builds the table for `view`, follows its document, selection, clipboard and switches.
    explicit CanvasActions(CanvasView* view);
    ~CanvasActions() override;

    /// The table of a view; null when it has none.
    static CanvasActions* of(const CanvasView* view);
    /// The action with that id; null for an unknown id.
    QAction* action(const QString& id) const;
    /// Every action in creation order.
    QList<QAction*> actions() const;
    /// Where each action, and each separator (null action), goes in the main menus, in order.
    QList<MenuPlacement> menuPlacements() const;
    /// The ids whose triggering leaves a running tool gesture alone.
    bool isViewOnly(const QString& id) const;
    /// Fills the canvas context menu for what lies under `event`'s point: the text menu while text
    /// is edited, else a guide's, an object's (selecting it first unless it is part of the
    /// selection) or the empty canvas's. Nothing without a bound document.
    void populateCanvasContextMenu(QMenu* menu, const ToolEvent& event);
    /// Fills a ruler's context menu: its six units (once the view has preferences), "Reset Zero
    /// Point" (with a document), and the guide and ruler commands.
    void populateUnitsMenu(QMenu* menu, Qt::Orientation orientation);

public Q_SLOTS:
    /// Re-evaluates every enabled and checked condition; a nested call returns at once.
    void refresh();
    /// Follows a change of the document: at once, or during a live pointer gesture once it ends
    /// (nothing shows the states while the pointer is held on the canvas).
    void refreshAfterChange();
    /// Follows a change of the selection, unless the last pass already read it (the text editor
    /// reports each selection change first, and the table refreshes on that).
    void refreshAfterSelectionChange();

public:
    class Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace qv::ui

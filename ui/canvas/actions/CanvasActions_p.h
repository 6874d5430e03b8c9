#pragma once

// The command table's private part: the entries, the menu placements, the lookup by id, the
// standard conditions the rows share, and the builders of each menu's rows (Edit and Layout in
// EditLayoutActions.cpp, Type in TypeActions.cpp, the insert-character family in
// InsertCharacterActions.cpp, Object in ObjectActions.cpp, Table in TableActions.cpp, View in
// ViewActions.cpp, the tool actions in ToolActions.cpp) and the context menus they fill
// (CanvasContextMenu.cpp).

#include "ui/canvas/actions/CanvasActions.h"
#include "ui/canvas/view/ViewFlags.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QString>

#include <initializer_list>

class QMenu;

namespace qv::model {
class Selection;
}

namespace qv::ui {

class TextEditor;

/// The keys of the main menus the table places its actions in.
inline constexpr char kCanvasEditMenu[] = "Edit";
inline constexpr char kCanvasLayoutMenu[] = "Layout";
inline constexpr char kCanvasTypeMenu[] = "Type";
inline constexpr char kCanvasObjectMenu[] = "Object";
inline constexpr char kCanvasTableMenu[] = "Table";
inline constexpr char kCanvasViewMenu[] = "View";

class CanvasActions::Private
{
public:
    using Condition = std::function<bool()>;
    using Handler = std::function<void()>;

    /// The conditions many rows share, made once by `build`.
    struct StandardConditions
    {
        Condition documentOpen; ///< a document is bound
        Condition canEdit; ///< a bound document that is not read-only
        Condition isEditingText; ///< the text editor holds a caret, range or cells
        Condition canEditText; ///< both of the above
        Condition objectsSelected; ///< not editing text, and unlocked objects are selected
    };

    Private(CanvasActions* owner, CanvasView* view);

    /// Creates the whole table in menu order, then the view-only ids.
    void build();
    /// Makes one action in `menu` (and `section`, a sub-menu title; empty for none) and returns it.
    QAction* addCanvasAction(const char* menu, const QString& section, const char* id, const QString& text,
        const QList<QKeySequence>& keys, Handler handler, Condition enabled, Condition checked = {});
    /// A separator in `menu` (inside `section` when given).
    void addMenuSeparator(const char* menu, const QString& section = QString());
    /// Follows the bound document's change signals, dropping the previous document's.
    void rebindDocument();
    /// Runs an action's handler: the pending gesture first unless the action is view-only, then
    /// the handler, then a refresh.
    void trigger(const QAction* action, const Handler& handler);

    /// The rows of the Edit and the Layout menu.
    void buildEditMenu();
    void buildLayoutMenu();
    /// The rows of the Type menu, the insert-character family in its place among them.
    void buildTypeMenu();
    void buildInsertCharacters();
    /// The rows of the Object menu.
    void buildObjectMenu();
    /// The display quality all the selected image frames share; -1 when they differ or there are none.
    int sharedObjectDisplay(const CanvasView* canvas);
    /// The rows of the Table menu.
    void buildTableMenu();
    /// The rows of the View menu, then the eighteen tool actions in their exclusive group.
    void buildViewMenu();
    void buildToolActions();
    /// A checkable row inverting one of the view's switches.
    QAction* addViewSwitch(const char* menu, const QString& section, const char* id, const QString& text,
        const QList<QKeySequence>& keys, bool ViewFlags::*flag);

    /// Appends the actions of `ids` to `menu` in order: null is a separator, an unknown id is skipped.
    void addActionsById(QMenu* menu, std::initializer_list<const char*> ids) const;
    /// Appends a sub-menu titled `section` holding the placements of `menu` and `section` in their
    /// order; nothing when the table has none there.
    void addSectionMenu(QMenu* target, const char* menu, const char* section) const;
    /// The canvas context menu's entries for what lies under `event` (the selection changed first).
    void fillContextMenu(QMenu* menu, const ToolEvent& event);

    /// `condition` run at most once a refresh pass for all the rows sharing `key`; outside a pass
    /// it runs every time. Many rows ask the same question of a selection of thousands.
    Condition oncePerPass(const void* key, Condition condition);
    /// `value()` computed at most once a refresh pass for `key`.
    int passValue(const void* key, const std::function<int()>& value);

    /// The view's text editor; null when it has none.
    TextEditor* editor() const;
    /// A handler opening the shell's dialog `dialogId` (nothing without the shell).
    Handler opensDialog(const char* dialogId) const;

    CanvasActions* owner;
    CanvasView* view;
    QList<Entry> entries;
    QList<MenuPlacement> placements;
    QHash<QString, QAction*> actionsById;
    QSet<QString> viewOnlyIds;
    QList<QMetaObject::Connection> documentConnections;
    bool preferencesConnected = false;
    bool refreshing = false;
    /// The document changed during a live pointer gesture: the states are brought up to date
    /// once, when it ends, rather than at each of its moves.
    bool refreshAfterGesture = false;
    QHash<const void*, int> passValues; ///< what `passValue` computed in this refresh pass
    /// The selection the last pass read, and its change count then: the text editor reports each
    /// selection change too, and the table refreshes on that first, so the selection's own signal
    /// that follows finds nothing new to read.
    const model::Selection* passSelection = nullptr;
    quint64 passSelectionChanges = 0;
    StandardConditions standard;
};

/// A section title of the table, translated in its context.
QString canvasSectionTitle(const char* title);
/// A text of the table translated in its context.
QString canvasActionText(const char* text);

} // namespace qv::ui

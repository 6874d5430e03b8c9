#pragma once

// The keyboard shortcuts of the program's commands: registered with their defaults, changed
// without two commands sharing a key, saved and applied again at the next start.

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;

namespace qv::ui {

/// The commands of the main window's menus with their default shortcuts. Only the user's changes
/// are saved, in the settings group "shortcuts": a command id and its primary shortcut in portable
/// text, "" for a removed one. A command whose action was destroyed is skipped by everything.
/// GUI thread only.
class ShortcutRegistry : public QObject
{
    Q_OBJECT

public:
    /// One registered command.
    struct Entry
    {
        QPointer<QAction> action; ///< the command's action; null once destroyed
        QString id; ///< the action's object name ("app.open", "canvas.cut")
        QString category; ///< "sv_ui", "sv_ui_canvas" or "sv_ui_panels"
        QString text; ///< what the shortcut editor shows ("File > Open...")
        QList<QKeySequence> defaults; ///< the action's shortcuts when it was registered
    };

    /// An empty registry.
    explicit ShortcutRegistry(QObject* parent = nullptr);

    /// Registers an action with its current shortcuts as defaults; a null action, one without an
    /// object name, or an id registered already (the first registration wins) is ignored.
    void registerAction(QAction* action, const QString& category, const QString& text);
    /// Forgets every command.
    void clear();
    /// The commands in registration order.
    QList<Entry> entries() const;
    /// The command of exactly that id; null when none.
    const Entry* find(const QString& id) const;
    /// The command's first default; empty for an unknown command or one without.
    QKeySequence defaultShortcut(const QString& id) const;
    /// The command's primary shortcut now; empty for an unknown command or a destroyed action.
    QKeySequence currentShortcut(const QString& id) const;
    /// The first other command (in registration order) that has `key` among its shortcuts; empty
    /// when none does, for an empty key, or when `id` is not registered.
    QString commandForShortcut(const QString& id, const QKeySequence& key) const;
    /// Gives the command exactly `key` (none for an empty key). When another command has it:
    /// refused with `takeOver` false; with `takeOver` true the others lose that key alone.
    /// False for an unknown command or a destroyed action.
    bool assign(const QString& id, const QKeySequence& key, bool takeOver);
    /// Applies the saved shortcuts; a saved key another command has (a default, or a saved one
    /// applied before it) leaves its command without a shortcut.
    void loadSaved();
    /// Stores the commands whose shortcuts differ from their defaults, and only those.
    void save() const;

Q_SIGNALS:
    /// Shortcuts were assigned or loaded.
    void changed();

private:
    /// The live action of a command; null when unknown or destroyed.
    QAction* liveAction(const QString& id) const;

    QList<Entry> m_entries;
};

} // namespace qv::ui

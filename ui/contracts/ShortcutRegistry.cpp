/*
 * Keeps a list of commands found by their action's object name, while the QActions themselves hold
 * the shortcuts in force. Register an action before its shortcuts are changed, since registration
 * records the defaults, and before loadSaved, which applies keys to registered commands only. The
 * save method later compares each live action with those defaults.
 */
#include "ui/contracts/ShortcutRegistry.h"

#include "services/settings/AppPaths.h"
#include "ui/contracts/ShellStrings.h"
#include "ui/contracts/StyleShortcuts.h"

#include <QAction>
#include <QSettings>

#include <memory>

namespace qv::ui {

ShortcutRegistry::ShortcutRegistry(QObject* parent)
    : QObject(parent)
{
}

void ShortcutRegistry::registerAction(QAction* action, const QString& category, const QString& text)
{
    if (!action || action->objectName().isEmpty() || find(action->objectName()))
        return;
    m_entries.append(Entry { action, action->objectName(), category, text, action->shortcuts() });
}

void ShortcutRegistry::clear()
{
    m_entries.clear();
}

QList<ShortcutRegistry::Entry> ShortcutRegistry::entries() const
{
    return m_entries;
}

// The pointer leads into m_entries, so don't keep it across registerAction or clear.
const ShortcutRegistry::Entry* ShortcutRegistry::find(const QString& id) const
{
    for (const Entry& entry : m_entries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

QAction* ShortcutRegistry::liveAction(const QString& id) const
{
    const Entry* entry = find(id);
    return entry ? entry->action.data() : nullptr;
}

QKeySequence ShortcutRegistry::defaultShortcut(const QString& id) const
{
    const Entry* entry = find(id);
    return entry && !entry->defaults.isEmpty() ? entry->defaults.constFirst() : QKeySequence();
}

QKeySequence ShortcutRegistry::currentShortcut(const QString& id) const
{
    const QAction* action = liveAction(id);
    return action ? action->shortcut() : QKeySequence();
}

QString ShortcutRegistry::commandForShortcut(const QString& id, const QKeySequence& key) const
{
    if (key.isEmpty() || !find(id))
        return {};
    for (const Entry& entry : m_entries) {
        // Looks at all shortcuts of an action, not just the primary one, and skips destroyed
        // actions, so assign can use the holder unchecked.
        if (entry.id != id && entry.action && entry.action->shortcuts().contains(key))
            return entry.id;
    }
    return {};
}

bool ShortcutRegistry::assign(const QString& id, const QKeySequence& key, bool takeOver)
{
    QAction* action = liveAction(id);
    if (!action)
        return false;
    // Each round takes the key from one holder, so the search moves on: if two commands hold
    // Ctrl+K, the third search finds none and the loop ends. A refusal comes before anything has
    // changed.
    for (QString other = commandForShortcut(id, key); !other.isEmpty(); other = commandForShortcut(id, key)) {
        if (!takeOver)
            return false;
        QAction* holder = liveAction(other);
        QList<QKeySequence> kept = holder->shortcuts();
        kept.removeAll(key);
        holder->setShortcuts(kept);
    }
    action->setShortcuts(key.isEmpty() ? QList<QKeySequence>() : QList<QKeySequence> { key });
    Q_EMIT changed();
    return true;
}

void ShortcutRegistry::loadSaved()
{
    const std::unique_ptr<QSettings> settings = services::AppPaths::settings();
    settings->beginGroup(kShortcutsGroup);
    const QStringList saved = settings->childKeys();
    // Every saved command loses its shortcuts first, so that saved keys can move between commands.
    QList<const Entry*> loaded;
    // Example: defaults are A Ctrl+1 and B Ctrl+2, saved the other way round. Without this pass,
    // A's Ctrl+2 would still be held by B and be dropped.
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.action && saved.contains(entry.id)) {
            entry.action->setShortcuts({});
            loaded.append(&entry);
        }
    }
    for (const Entry* entry : std::as_const(loaded)) {
        const QKeySequence key = readKeySequence(settings->value(entry->id).toString(), QKeySequence::PortableText);
        // A key another command holds stays with it; this command is left without one.
        if (!key.isEmpty() && commandForShortcut(entry->id, key).isEmpty())
            entry->action->setShortcut(key);
    }
    settings->endGroup();
    Q_EMIT changed();
}

void ShortcutRegistry::save() const
{
    const std::unique_ptr<QSettings> settings = services::AppPaths::settings();
    settings->beginGroup(kShortcutsGroup);
    // Empties the group first, so that a command back at its defaults leaves no old entry for
    // loadSaved to apply.
    settings->remove(QString());
    for (const Entry& entry : m_entries) {
        // Compares the whole lists but stores the primary key: defaults Ctrl+K and Alt+K, with
        // Ctrl+K taken over, save as Alt+K.
        if (entry.action && entry.action->shortcuts() != entry.defaults)
            settings->setValue(entry.id, entry.action->shortcut().toString(QKeySequence::PortableText));
    }
    settings->endGroup();
}

} // namespace qv::ui

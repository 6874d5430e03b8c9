#pragma once

// Plain commands in a shortcut registry of their own, and what the registry saved.

#include "services/settings/AppPaths.h"
#include "ui/contracts/ShellStrings.h"
#include "ui/contracts/ShortcutRegistry.h"

#include <QAction>
#include <QMap>
#include <QSettings>

#include <initializer_list>
#include <memory>
#include <vector>

namespace qv::ui::test {

/// One command: its id, its text path ("File > Open...") and its key ("" for none).
struct CommandSpec
{
    const char* id;
    const char* path;
    const char* keys;
};

/// Actions registered in their order, their keys the registry's defaults.
struct RegisteredCommands
{
    explicit RegisteredCommands(std::initializer_list<CommandSpec> specs)
    {
        for (const CommandSpec& spec : specs) {
            auto action = std::make_unique<QAction>();
            action->setObjectName(QLatin1String(spec.id));
            action->setShortcut(QKeySequence(QLatin1String(spec.keys)));
            registry.registerAction(action.get(), QStringLiteral("sv_ui"), QLatin1String(spec.path));
            actions.push_back(std::move(action));
        }
    }

    ShortcutRegistry registry;
    std::vector<std::unique_ptr<QAction>> actions;
};

/// The saved "shortcuts" group: command id -> stored text.
inline QMap<QString, QString> savedShortcuts()
{
    const std::unique_ptr<QSettings> settings = services::AppPaths::settings();
    settings->beginGroup(kShortcutsGroup);
    QMap<QString, QString> saved;
    for (const QString& key : settings->childKeys())
        saved.insert(key, settings->value(key).toString());
    return saved;
}

} // namespace qv::ui::test

#pragma once

// What the services tests share: a settings folder of their own and a recorder of signals.

#include "SmallTmpfs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace qv::test {

/// Points SELLEVON_SETTINGS_DIR at a fresh temporary folder for its life, and back after, so that
/// no test reads or writes the user's settings or data folder. The platform folders (XDG) point
/// into the temporary folder too, for the cases that leave the variable unset.
class SettingsFolder
{
public:
    SettingsFolder()
        : m_saved { saved("SELLEVON_SETTINGS_DIR"), saved("XDG_DATA_HOME"), saved("XDG_CONFIG_HOME") }
    {
        qputenv("SELLEVON_SETTINGS_DIR", m_root.filePath(QStringLiteral("settings")).toUtf8());
        qputenv("XDG_DATA_HOME", m_root.filePath(QStringLiteral("xdg-data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("xdg-config")).toUtf8());
    }
    ~SettingsFolder()
    {
        for (const Saved& variable : m_saved) {
            if (variable.set)
                qputenv(variable.name, variable.value);
            else
                qunsetenv(variable.name);
        }
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    /// The folder SELLEVON_SETTINGS_DIR names.
    QString path() const { return m_root.filePath(QStringLiteral("settings")); }
    /// A path inside the temporary folder, outside the settings folder.
    QString scratch(const QString& name) const { return m_root.filePath(name); }
    /// Sets SELLEVON_SETTINGS_DIR to `value` (unset when null).
    static void setVariable(const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv("SELLEVON_SETTINGS_DIR");
        else
            qputenv("SELLEVON_SETTINGS_DIR", value);
    }

private:
    struct Saved
    {
        const char* name;
        bool set;
        QByteArray value;
    };
    static Saved saved(const char* name) { return { name, qEnvironmentVariableIsSet(name), qgetenv(name) }; }

    QTemporaryDir m_root;
    Saved m_saved[3];
};

/// The bytes of a file; empty when it cannot be read.
inline QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Writes a file with `bytes`, replacing what was there.
inline void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

/// Records signal emissions as lines of text, in order.
struct SignalLog
{
    QStringList lines;
    /// Appends `line`.
    void add(const QString& line) { lines.append(line); }
    /// Takes the lines recorded so far.
    QStringList take() { return std::exchange(lines, {}); }
};

} // namespace qv::test

#pragma once

// Environment variables the shell tests change for a while, and folders they make.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace qv::test {

/// Sets an environment variable (unsets it for a null value) and puts the old value back after.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        set(value);
    }
    ~ScopedVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

    /// Sets the variable again (unsets it for a null value).
    void set(const QByteArray& value) const
    {
        if (value.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, value);
    }

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_old;
};

/// Makes the folder `path` with exactly `permissions`.
inline void makeFolder(const QString& path, QFile::Permissions permissions)
{
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
}

/// The template of a temporary folder for sockets: a socket's path holds at most 107 bytes, which
/// the tests' own temporary folder (long, and full of awkward characters) would leave too little of.
inline const QString kSocketFolderTemplate = QStringLiteral("/tmp/qv-run-XXXXXX");

/// Owner-only rights of a private folder.
inline constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

} // namespace qv::test

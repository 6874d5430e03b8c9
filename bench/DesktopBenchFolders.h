#pragma once

// The settings and socket folders of a desktop benchmark's own, so that no run touches the user's
// settings, single-instance sockets or recovery files.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace qv::bench {

/// Points the program's settings folder, the runtime folder and the user name at folders and a
/// name of the benchmark's own for as long as it lives; the desktop benchmarks make one first.
struct DesktopBenchFolders
{
    explicit DesktopBenchFolders(const char* user)
        : sockets(QStringLiteral("/tmp/qv-bench-XXXXXX"))
    {
        qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(settings()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(sockets.path()));
        qputenv("USER", user);
        QFile::setPermissions(sockets.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString settings() const { return root.filePath(QStringLiteral("settings")); }
    QTemporaryDir root;
    QTemporaryDir sockets;
};

} // namespace qv::bench

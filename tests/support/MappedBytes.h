#pragma once

// The address space a process has mapped, which a limit of RLIMIT_AS counts, such a limit, and the
// memory it has resident, for the tests that run out of memory or hand it back on purpose.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/resource.h>

namespace qv::test {

/// The bytes of the field `key` (as "VmSize:") of /proc/PID/status; 0 when unreadable.
inline qint64 statusBytes(const QString& pid, const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

/// The address space the process `pid` has mapped ("self" for this one), in bytes, from
/// /proc/PID/status; 0 when unreadable.
inline qint64 mappedBytes(const QString& pid = QStringLiteral("self"))
{
    return statusBytes(pid, "VmSize:");
}

/// The memory this process has resident, in bytes; 0 when unreadable.
inline qint64 residentBytes()
{
    return statusBytes(QStringLiteral("self"), "VmRSS:");
}

/// Limits this process's address space to what it maps now and `room` more; whether it could.
inline bool limitAddressSpaceTo(qint64 room)
{
    const qint64 mapped = mappedBytes();
    const rlimit limit { rlim_t(mapped + room), rlim_t(mapped + room) };
    return mapped > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace qv::test

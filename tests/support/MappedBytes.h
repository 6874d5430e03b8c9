#pragma once

// The address space a process has mapped, which a limit of RLIMIT_AS counts, and such a limit,
// for the tests that run out of memory on purpose.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/resource.h>

namespace qv::test {

/// The address space the process `pid` has mapped ("self" for this one), in bytes, from
/// /proc/PID/status; 0 when unreadable.
inline qint64 mappedBytes(const QString& pid = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

/// Limits this process's address space to what it maps now and `room` more; whether it could.
inline bool limitAddressSpaceTo(qint64 room)
{
    const qint64 mapped = mappedBytes();
    const rlimit limit { rlim_t(mapped + room), rlim_t(mapped + room) };
    return mapped > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace qv::test

#pragma once

// Peak memory of a benchmark run, from the kernel's own count of resident pages.

#include "core/ReleaseAway.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QThreadPool>

#include <malloc.h>

namespace qv::bench {

/// A field of /proc/self/status in MiB ("VmRSS", "VmHWM"); 0 when unreadable.
inline double statusMiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

/// Heap bytes in use once what is being freed has been freed, freed pages handed back first: what
/// a layout holds is the difference across it.
inline double heapBytesInUse()
{
    // Superseded layouts and snapshots are freed on the global pool or on the release thread.
    QThreadPool::globalInstance()->waitForDone();
    qv::core::waitForReleases();
    malloc_trim(0);
    return double(mallinfo2().uordblks);
}

/// Resets the kernel's peak resident size and returns the resident size it starts from.
inline double resetPeakMemory()
{
    malloc_trim(0); // freed heap left resident by earlier runs would hide this run's peak
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return statusMiB("VmRSS");
}

/// Memory added above `baseline` (from resetPeakMemory) at the run's peak, in MiB.
inline double peakAddedMiB(double baseline)
{
    return statusMiB("VmHWM") - baseline;
}

} // namespace qv::bench

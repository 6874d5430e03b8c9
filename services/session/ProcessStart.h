#pragma once

// Whether a process named in a lock file still runs, and since when.

#include <QtGlobal>

namespace qv::services {

/// What the system says of a process id.
enum class ProcessState {
    running, ///< a process with this id exists and has not exited
    gone, ///< no process has this id, or its process has exited and waits to be reaped
    unknown, ///< the system gave no clear answer (no right to ask, no /proc)
};

/// The state of a process and its start time.
struct ProcessProbe
{
    ProcessState state = ProcessState::unknown; ///< see ProcessState
    qint64 startedMs = 0; ///< start time in ms since 1970-01-01 UTC when running and readable; else 0
};

/// Asks the system about `pid`: kill(pid, 0) says whether the id is taken, /proc/PID/stat
/// whether its process has exited and when it started (boot time plus its start in clock ticks).
ProcessProbe probeProcess(qint64 pid);

/// The start time of a running process in milliseconds since 1970-01-01 UTC; 0 when it is not
/// running or its start time cannot be read.
qint64 processStartTime(qint64 pid);

/// This process's id.
qint64 currentProcessId();

} // namespace qv::services

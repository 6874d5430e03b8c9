#include "services/session/ProcessStart.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cerrno>
#include <csignal>
#include <limits>
#include <unistd.h>

namespace qv::services {

namespace {

/// Index of the start time among the fields of /proc/PID/stat that follow the command name: the
/// state is field 3, the start time field 22.
constexpr int kStartTimeField = 22 - 3;
/// /proc/PID/stat is one short line; anything longer is not what we expect.
constexpr qint64 kMaxStatBytes = 4096;
/// /proc/stat lists every processor before the boot time; enough for thousands of them.
constexpr qint64 kMaxSystemStatBytes = 1024 * 1024;

/// The boot time in milliseconds since 1970 ("btime" of /proc/stat), read once: it does not
/// change while the system runs, and one value keeps every start time of this process consistent.
qint64 bootTimeMs()
{
    static const qint64 bootMs = [] {
        QFile stat(QStringLiteral("/proc/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return qint64(0);
        const QByteArray text = stat.read(kMaxSystemStatBytes);
        for (const QByteArray& line : text.split('\n')) {
            if (!line.startsWith("btime "))
                continue;
            bool ok = false;
            const qint64 seconds = line.mid(6).trimmed().toLongLong(&ok);
            return ok && seconds > 0 ? seconds * 1000 : qint64(0);
        }
        return qint64(0);
    }();
    return bootMs;
}

/// Whether the id names a process at all, by sending it no signal.
ProcessState idState(qint64 pid)
{
    if (::kill(pid_t(pid), 0) == 0)
        return ProcessState::running;
    // EPERM: the process exists but belongs to someone else.
    if (errno == EPERM)
        return ProcessState::running;
    return errno == ESRCH ? ProcessState::gone : ProcessState::unknown;
}

/// Reads state and start time from /proc/PID/stat into `probe`, which the id test found running.
void readProcStat(qint64 pid, ProcessProbe& probe)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        // The process may have ended between the two questions; otherwise we cannot tell.
        probe.state = idState(pid) == ProcessState::gone ? ProcessState::gone : ProcessState::unknown;
        return;
    }
    const QByteArray line = stat.read(kMaxStatBytes);
    // The command name stands in parentheses and may itself hold spaces and parentheses.
    const qsizetype close = line.lastIndexOf(')');
    const QList<QByteArray> fields
        = close < 0 ? QList<QByteArray>() : line.mid(close + 1).simplified().split(' ');
    if (fields.size() <= kStartTimeField) {
        probe.state = ProcessState::unknown;
        return;
    }
    // A zombie ('Z') or a dead task ('X') has exited: it holds nothing any more.
    const char state = fields.constFirst().isEmpty() ? '?' : fields.constFirst().at(0);
    if (state == 'Z' || state == 'X') {
        probe.state = ProcessState::gone;
        return;
    }
    bool ok = false;
    const qint64 ticks = fields.at(kStartTimeField).toLongLong(&ok);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    const qint64 boot = bootTimeMs();
    if (ok && ticks >= 0 && ticksPerSecond > 0 && boot > 0
        && ticks < std::numeric_limits<qint64>::max() / 1000)
        probe.startedMs = boot + ticks * 1000 / ticksPerSecond;
}

} // namespace

ProcessProbe probeProcess(qint64 pid)
{
    ProcessProbe probe;
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
        probe.state = ProcessState::gone;
        return probe;
    }
    probe.state = idState(pid);
    if (probe.state == ProcessState::running)
        readProcStat(pid, probe);
    return probe;
}

qint64 processStartTime(qint64 pid)
{
    const ProcessProbe probe = probeProcess(pid);
    return probe.state == ProcessState::running ? probe.startedMs : 0;
}

qint64 currentProcessId()
{
    return qint64(::getpid());
}

} // namespace qv::services

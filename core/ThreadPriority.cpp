#include "core/ThreadPriority.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace qv::core {

#ifdef Q_OS_LINUX

namespace {

/// On Linux a niceness belongs to the thread whose id is given, not to the whole process.
id_t thisThreadId()
{
    return id_t(gettid());
}

} // namespace

void lowerThisThreadPriority(int niceness)
{
    // A thread starts with the niceness of the one that made it, kept as the base so that a
    // program started niced never gets a thread above itself.
    errno = 0;
    const int base = getpriority(PRIO_PROCESS, thisThreadId());
    if (errno == 0 && niceness > 0)
        setpriority(PRIO_PROCESS, thisThreadId(), std::min(kLowestNiceness, base + niceness));
}

int thisThreadNiceness()
{
    return getpriority(PRIO_PROCESS, thisThreadId());
}

bool isThisThreadLowered()
{
    // The main thread's id is the process's: the program's normal priority, which it never leaves.
    errno = 0;
    const int normal = getpriority(PRIO_PROCESS, id_t(getpid()));
    return errno == 0 && thisThreadNiceness() > normal;
}

#else

void lowerThisThreadPriority(int niceness)
{
    if (niceness > 0)
        QThread::currentThread()->setPriority(QThread::LowPriority);
}

int thisThreadNiceness()
{
    return 0;
}

bool isThisThreadLowered()
{
    return QThread::currentThread()->priority() < QThread::NormalPriority; // InheritPriority is above all
}

#endif

} // namespace qv::core

#pragma once

// Running a piece of a test in a child process of its own, for what would change the test
// program for good (an address-space limit) or end it (memory running out where nothing can
// take the failure).

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace qv::test {

/// Runs `body` in a forked child, which ends with `body`'s own _exit (or 0 if it returns);
/// answers the child's exit code, or minus the signal that ended it, or -1000 when no child
/// could be made.
inline int exitCodeOfChild(const std::function<void()>& body)
{
    constexpr int kNoChild = -1000;
    const pid_t child = fork();
    if (child < 0)
        return kNoChild;
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return kNoChild;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

} // namespace qv::test

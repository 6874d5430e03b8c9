#pragma once

// A running sellevon-cli driven through pipes, as an MCP client drives it, for the benchmarks of
// the program (QV_CLI_PROGRAM names it). The program's settings and lock files go into a folder of
// the benchmark's own, so that a run never touches the user's.

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qv::bench {

/// Points the programs started from here at a settings folder that lives as long as the process.
inline void useOwnCliSettings()
{
    static QTemporaryDir folder;
    ::setenv("SELLEVON_CLI_SETTINGS_DIR", QFile::encodeName(folder.path()).constData(), 1);
}

/// Starts sellevon-cli with one argument, its standard input and output on the given descriptors
/// (-1: /dev/null) and its standard error on /dev/null; the process id, or -1.
inline pid_t spawnCli(const char* argument, int inputFd, int outputFd)
{
    useOwnCliSettings();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const auto attach = [&actions](int fd, int target, int mode) {
        if (fd >= 0)
            posix_spawn_file_actions_adddup2(&actions, fd, target);
        else
            posix_spawn_file_actions_addopen(&actions, target, "/dev/null", mode, 0);
    };
    attach(inputFd, STDIN_FILENO, O_RDONLY);
    attach(outputFd, STDOUT_FILENO, O_WRONLY);
    attach(-1, STDERR_FILENO, O_WRONLY);
    std::string program = QV_CLI_PROGRAM;
    std::string word = argument;
    char* argv[] = { program.data(), word.data(), nullptr };
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

/// A running `sellevon-cli mcp` with a pipe into its standard input and one out of its output.
class McpProcess
{
public:
    McpProcess()
    {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        m_pid = spawnCli("mcp", in[0], out[1]);
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }

    ~McpProcess()
    {
        if (m_in >= 0)
            ::close(m_in);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        if (m_out >= 0)
            ::close(m_out);
    }

    bool running() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    /// Sends one line and waits for the one response line; empty when the pipe broke.
    QByteArray roundTrip(const QByteArray& request)
    {
        const QByteArray line = request + '\n';
        for (qsizetype done = 0; done < line.size();) {
            const ssize_t n = ::write(m_in, line.constData() + done, size_t(line.size() - done));
            if (n <= 0)
                return {};
            done += n;
        }
        return readLine();
    }

private:
    QByteArray readLine()
    {
        for (;;) {
            const qsizetype end = m_buffer.indexOf('\n');
            if (end >= 0) {
                const QByteArray response = m_buffer.left(end);
                m_buffer.remove(0, end + 1);
                return response;
            }
            char chunk[65536];
            const ssize_t n = ::read(m_out, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            m_buffer.append(chunk, n);
        }
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    QByteArray m_buffer;
};

/// A field of /proc/PID/status in MiB ("VmRSS", "VmHWM"); 0 when unreadable.
inline double processStatusMiB(pid_t pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

/// The "initialize" request a client sends first.
inline const QByteArray kMcpInitialize
    = R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})";

/// Milliseconds from `start` until now.
inline double millisSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// A "tools/call" request of `tool` with `arguments`.
inline QByteArray toolCall(int id, const QByteArray& tool, const QJsonObject& arguments = {})
{
    return R"({"jsonrpc":"2.0","id":)" + QByteArray::number(id) + R"(,"method":"tools/call","params":{"name":")"
        + tool + R"(","arguments":)" + QJsonDocument(arguments).toJson(QJsonDocument::Compact) + "}}";
}

/// Whether a response is missing or a failed tool call.
inline bool isToolError(const QByteArray& response)
{
    return response.isEmpty() || response.contains(R"("isError":true)");
}

} // namespace qv::bench

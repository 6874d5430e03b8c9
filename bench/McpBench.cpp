// sellevon-cli mcp as a client meets it: the round trip of one request through the pipes (ping,
// tools/list, a call the vocabulary refuses), the start-up of the program and its memory while it
// waits. The round trips are measured one by one and reported as median and 99th percentile.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

/// Round trips measured per kind of request.
constexpr int kRoundTrips = 10'000;

/// Starts sellevon-cli with one argument, its standard input and output on the given descriptors
/// (-1: /dev/null) and its standard error on /dev/null; the process id, or -1.
pid_t spawnCli(const char* argument, int inputFd, int outputFd)
{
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

double percentile(std::vector<double>& samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    return samples[size_t(fraction * double(samples.size() - 1))];
}

const QByteArray kInitialize
    = R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})";

QByteArray requestOf(int kind, int id)
{
    const QByteArray number = QByteArray::number(id);
    switch (kind) {
    case 0:
        return R"({"jsonrpc":"2.0","id":)" + number + R"(,"method":"ping"})";
    case 1:
        return R"({"jsonrpc":"2.0","id":)" + number + R"(,"method":"tools/list"})";
    default:
        return R"({"jsonrpc":"2.0","id":)" + number
            + R"(,"method":"tools/call","params":{"name":"create_objects","arguments":{"objects":[],"Page":1}}})";
    }
}

// Each request waits for its answer before the next goes out, as an agent's calls do.
void BM_McpRoundTrip(benchmark::State& state)
{
    const int kind = int(state.range(0));
    McpProcess server;
    if (!server.running() || server.roundTrip(kInitialize).isEmpty()) {
        state.SkipWithError("sellevon-cli mcp did not start");
        return;
    }
    std::vector<double> micros;
    micros.reserve(kRoundTrips);
    qsizetype responseBytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const QByteArray response = server.roundTrip(requestOf(kind, i + 1));
            const auto end = std::chrono::steady_clock::now();
            if (response.isEmpty()) {
                state.SkipWithError("the server stopped answering");
                return;
            }
            responseBytes = response.size();
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["response_bytes"] = double(responseBytes);
}
BENCHMARK(BM_McpRoundTrip)
    ->ArgName("ping_list_refused")
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// From the start of the program to its answer: --version, and mcp up to the answer of initialize.
void BM_CliStartUp(benchmark::State& state)
{
    for (auto _ : state) {
        if (state.range(0) == 0) {
            int status = 0;
            const pid_t pid = spawnCli("--version", -1, -1);
            if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)
                || WEXITSTATUS(status) != 0)
                state.SkipWithError("sellevon-cli --version failed");
        } else {
            McpProcess server;
            if (server.roundTrip(kInitialize).isEmpty())
                state.SkipWithError("sellevon-cli mcp did not answer");
        }
    }
}
BENCHMARK(BM_CliStartUp)
    ->ArgName("version_mcp")
    ->DenseRange(0, 1)
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

// The resident memory of a server that has answered initialize and tools/list and waits.
void BM_McpIdleMemory(benchmark::State& state)
{
    double residentMiB = 0;
    for (auto _ : state) {
        McpProcess server;
        server.roundTrip(kInitialize);
        server.roundTrip(requestOf(1, 1));
        QFile status(QStringLiteral("/proc/%1/status").arg(server.pid()));
        if (!status.open(QIODevice::ReadOnly)) {
            state.SkipWithError("no /proc status of the server");
            return;
        }
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                residentMiB = line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    state.counters["resident_MiB"] = residentMiB;
}
BENCHMARK(BM_McpIdleMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

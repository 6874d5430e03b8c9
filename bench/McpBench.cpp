// sellevon-cli mcp as a client meets it: the round trip of one request through the pipes (ping,
// tools/list, a call the vocabulary refuses), the start-up of the program and its memory while it
// waits. The round trips are measured one by one and reported as median and 99th percentile.

#include "McpProcess.h"
#include "TimingMeasures.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using qv::bench::McpProcess;
using qv::bench::percentile;
using qv::bench::spawnCli;

/// Round trips measured per kind of request.
constexpr int kRoundTrips = 10'000;

const QByteArray& kInitialize = qv::bench::kMcpInitialize;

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
        residentMiB = qv::bench::processStatusMiB(server.pid(), "VmRSS");
        if (residentMiB == 0) {
            state.SkipWithError("no /proc status of the server");
            return;
        }
    }
    state.counters["resident_MiB"] = residentMiB;
}
BENCHMARK(BM_McpIdleMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

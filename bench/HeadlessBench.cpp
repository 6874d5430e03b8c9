// The headless session on the export benchmarks' 200-page book: open_document and document_info
// through the MCP server of the built program, as an agent meets them (time, p99, the server's
// memory), and document_info in-process, which shows what of a round trip the tool itself takes.

#include "ExportBook.h"
#include "GuiBenchmarkMain.h"
#include "McpProcess.h"
#include "PeakMemory.h"

#include "headless/session/HeadlessSession.h"
#include "model/format/DocumentFile.h"
#include "services/session/Session.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using qv::bench::McpProcess;
using qv::bench::isMcpToolError;
using qv::bench::mcpToolCall;
using qv::bench::millisSince;

/// document_info calls measured after the first, which waits for the book's layout.
constexpr int kDescribeCalls = 1000;

/// The book written once as a document file; its path.
const QString& bookFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("book.qvlay"));
        if (!qv::model::saveDocumentFile(*qv::bench::exportBookDocument()->data(), file))
            return QString();
        return file;
    }();
    return path;
}

// open_document of the book, then document_info call by call, through the pipes of one server.
void BM_McpBookOpenAndDescribe(benchmark::State& state)
{
    if (bookFile().isEmpty()) {
        state.SkipWithError("the book could not be written");
        return;
    }
    std::vector<double> micros;
    double openMs = 0, firstDescribeMs = 0, openPeakMiB = 0, residentMiB = 0;
    qsizetype responseBytes = 0;
    for (auto _ : state) {
        McpProcess server;
        if (!server.running() || server.roundTrip(qv::bench::kMcpInitialize).isEmpty()) {
            state.SkipWithError("sellevon-cli mcp did not start");
            return;
        }
        // The peak the open adds to the waiting server.
        QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(server.pid()));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        const double before = qv::bench::processStatusMiB(server.pid(), "VmRSS");
        auto start = std::chrono::steady_clock::now();
        if (isMcpToolError(server.roundTrip(mcpToolCall(1, "open_document", { { "path", bookFile() } })))) {
            state.SkipWithError("open_document failed");
            return;
        }
        openMs = millisSince(start);
        openPeakMiB = qv::bench::processStatusMiB(server.pid(), "VmHWM") - before;
        start = std::chrono::steady_clock::now();
        if (isMcpToolError(server.roundTrip(mcpToolCall(2, "document_info")))) {
            state.SkipWithError("document_info failed");
            return;
        }
        firstDescribeMs = millisSince(start);
        micros.clear();
        micros.reserve(kDescribeCalls);
        for (int i = 0; i < kDescribeCalls; ++i) {
            start = std::chrono::steady_clock::now();
            const QByteArray response = server.roundTrip(mcpToolCall(3 + i, "document_info"));
            micros.push_back(millisSince(start) * 1000);
            if (isMcpToolError(response)) {
                state.SkipWithError("document_info failed");
                return;
            }
            responseBytes = response.size();
        }
        residentMiB = qv::bench::processStatusMiB(server.pid(), "VmRSS");
    }
    state.counters["open_ms"] = openMs;
    state.counters["open_peak_added_MiB"] = openPeakMiB;
    state.counters["first_describe_ms"] = firstDescribeMs;
    state.counters["describe_median_us"] = qv::bench::percentile(micros, 0.5);
    state.counters["describe_p99_us"] = qv::bench::percentile(micros, 0.99);
    state.counters["response_bytes"] = double(responseBytes);
    state.counters["server_resident_MiB"] = residentMiB;
}
BENCHMARK(BM_McpBookOpenAndDescribe)->Iterations(1)->Unit(benchmark::kMillisecond);

// The tool alone, in this process: the answer built as JSON data, before any text or pipe.
void BM_DocumentInfoInProcess(benchmark::State& state)
{
    qv::bench::useOwnCliSettings();
    qputenv("SELLEVON_SETTINGS_DIR", qgetenv("SELLEVON_CLI_SETTINGS_DIR"));
    qv::headless::HeadlessSession session;
    if (bookFile().isEmpty()
        || !session.call(QStringLiteral("open_document"), { { "path", bookFile() } }).ok()
        || !session.call(QStringLiteral("document_info"), {}).ok()) {
        state.SkipWithError("the book did not open");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(session.call(QStringLiteral("document_info"), {}));
}
BENCHMARK(BM_DocumentInfoInProcess)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}

// The object tools: list_objects, get_object and modify_objects on one page of the export
// benchmarks' 200-page book through the MCP server of the built program (median, 99th percentile
// and the server's memory after the edits), and create_objects in this process, many objects in
// one call against one call each (the cost per object must not grow with the count), with the
// undo of the one step.

#include "BenchSession.h"
#include "GuiBenchmarkMain.h"
#include "HeadlessBook.h"
#include "McpProcess.h"
#include "PeakMemory.h"
#include "TimingMeasures.h"

#include "headless/session/HeadlessSession.h"
#include "model/document/Document.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

using qv::bench::bookFile;
using qv::bench::isToolError;
using qv::bench::McpProcess;
using qv::bench::millisSince;
using qv::bench::toolCall;

/// Calls measured per tool.
constexpr int kToolCalls = 1000;
/// Moves measured: each sets the rest of the book's thread again, a fifth of a second.
constexpr int kMoves = 100;
/// The page of the book whose objects the calls read and change.
constexpr int kBookPage = 100;

/// Sends `count` requests made by `request`, each after the answer of the one before, and adds
/// their round trips in microseconds to `micros`; false when one failed.
bool measureCalls(McpProcess& server, int& id, int count, const std::function<QJsonObject(int)>& arguments,
    const QByteArray& tool, std::vector<double>& micros)
{
    micros.clear();
    micros.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QByteArray request = toolCall(++id, tool, arguments(i));
        const auto start = std::chrono::steady_clock::now();
        const QByteArray response = server.roundTrip(request);
        micros.push_back(millisSince(start) * 1000);
        if (isToolError(response))
            return false;
    }
    return true;
}

void reportPercentiles(benchmark::State& state, const char* name, std::vector<double>& micros)
{
    state.counters[std::string(name) + "_median_us"] = qv::bench::percentile(micros, 0.5);
    state.counters[std::string(name) + "_p99_us"] = qv::bench::percentile(micros, 0.99);
}

// list_objects and get_object of one page, then modify_objects renaming its frame and moving it
// back and forth, through the pipes of one server that has the book open.
void BM_McpBookObjectTools(benchmark::State& state)
{
    if (bookFile().isEmpty()) {
        state.SkipWithError("the book could not be written");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        McpProcess server;
        int id = 1;
        if (!server.running() || server.roundTrip(qv::bench::kMcpInitialize).isEmpty()
            || isToolError(server.roundTrip(toolCall(++id, "open_document", { { "path", bookFile() } })))) {
            state.SkipWithError("the book did not open in sellevon-cli mcp");
            return;
        }
        const QByteArray listed = server.roundTrip(toolCall(++id, "list_objects", { { "page", kBookPage } }));
        const QJsonValue frame = qv::bench::toolData(listed).value("objects").toArray().at(0).toObject().value("id");
        if (isToolError(listed) || !frame.isDouble()) {
            state.SkipWithError("list_objects found no frame on the page");
            return;
        }
        const auto listArgs = [](int) { return QJsonObject { { "page", kBookPage } }; };
        const auto getArgs = [&](int) { return QJsonObject { { "object", frame } }; };
        // A move there and back each time: the frame keeps its size, so the thread keeps its text.
        const auto modifyArgs = [&](int i) {
            return QJsonObject { { "objects", QJsonObject { { "object", frame }, { "x", 40 + i % 2 } } } };
        };
        if (!measureCalls(server, id, kToolCalls, listArgs, "list_objects", micros)) {
            state.SkipWithError("list_objects failed");
            return;
        }
        reportPercentiles(state, "list", micros);
        if (!measureCalls(server, id, kToolCalls, getArgs, "get_object", micros)) {
            state.SkipWithError("get_object failed");
            return;
        }
        reportPercentiles(state, "get", micros);
        // A rename leaves the layout as it is; a move sets the thread again from the frame on.
        const auto renameArgs = [&](int i) {
            return QJsonObject { { "objects", QJsonObject { { "object", frame }, { "name", QStringLiteral("Frame %1").arg(i) } } } };
        };
        const double residentBefore = qv::bench::processStatusMiB(server.pid(), "VmRSS");
        if (!measureCalls(server, id, kToolCalls, renameArgs, "modify_objects", micros)) {
            state.SkipWithError("modify_objects failed");
            return;
        }
        reportPercentiles(state, "rename", micros);
        if (!measureCalls(server, id, kMoves, modifyArgs, "modify_objects", micros)) {
            state.SkipWithError("modify_objects failed");
            return;
        }
        reportPercentiles(state, "move", micros);
        const double residentAfter = qv::bench::processStatusMiB(server.pid(), "VmRSS");
        state.counters["resident_MiB_after_1100_edits"] = residentAfter;
        state.counters["resident_MiB_added_by_edits"] = residentAfter - residentBefore;
    }
}
BENCHMARK(BM_McpBookObjectTools)->Iterations(1)->Unit(benchmark::kMillisecond);

/// A session of this process with a new one-page document open.
std::unique_ptr<qv::headless::HeadlessSession> newSession()
{
    std::unique_ptr<qv::headless::HeadlessSession> session = qv::bench::benchSession();
    if (!session->call(QStringLiteral("new_document"), { { "pages", 1 } }).ok())
        return nullptr;
    return session;
}

/// The description of the `i`-th object of a create_objects run: a small rectangle, or a text frame large
/// enough for a line, each text frame with a story of its own.
QJsonObject createdSpec(int i, bool textFrame)
{
    if (textFrame)
        return { { "type", "text_frame" }, { "x", (i % 5) * 100 }, { "y", (i / 5 % 20) * 35 }, { "width", 90 },
            { "height", 30 } };
    return { { "type", "rectangle" }, { "x", i % 500 }, { "y", (i / 500) * 20 }, { "width", 10 }, { "height", 10 } };
}

// create_objects of range(0) rectangles, or text frames when range(2) is 1: in one call (range(1) =
// 0) or one call each (1); the counters give the time per object, which must not grow with the
// count, and, for the one call, the undo of its step.
void BM_CreateObjects(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool oneCallEach = state.range(1) != 0;
    const bool textFrames = state.range(2) != 0;
    QJsonArray specs;
    for (int i = 0; i < count; ++i)
        specs.append(createdSpec(i, textFrames));
    double undoMs = 0;
    double totalMs = 0;
    double residentMiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<qv::headless::HeadlessSession> session = newSession();
        if (!session) {
            state.SkipWithError("no document");
            return;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        bool ok = true;
        if (oneCallEach) {
            for (int i = 0; i < count && ok; ++i)
                ok = session->call(QStringLiteral("create_objects"), { { "objects", specs.at(i) } }).ok();
        } else {
            ok = session->call(QStringLiteral("create_objects"), { { "objects", specs } }).ok();
        }
        totalMs += millisSince(start);
        if (!ok) {
            state.SkipWithError("create_objects failed");
            return;
        }
        state.PauseTiming();
        residentMiB = qv::bench::statusMiB("VmRSS");
        if (!oneCallEach) {
            const auto undoStart = std::chrono::steady_clock::now();
            if (!session->call(QStringLiteral("undo"), {}).ok()) {
                state.SkipWithError("undo failed");
                return;
            }
            undoMs = millisSince(undoStart);
        }
        session.reset();
        state.ResumeTiming();
    }
    state.counters["per_object_us"] = totalMs * 1000 / double(count) / double(state.iterations());
    if (!oneCallEach)
        state.counters["undo_ms"] = undoMs;
    state.counters["resident_MiB"] = residentMiB;
}
BENCHMARK(BM_CreateObjects)
    ->ArgNames({ "objects", "call_each", "text_frames" })
    ->Args({ 100, 0, 0 })
    ->Args({ 1000, 0, 0 })
    ->Args({ 2000, 0, 0 })
    ->Args({ 100, 1, 0 })
    ->Args({ 1000, 1, 0 })
    ->Args({ 1000, 0, 1 })
    ->Args({ 10000, 0, 1 })
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// The largest calls once each: 100 000 rectangles and 100 000 text frames, each frame a story.
BENCHMARK(BM_CreateObjects)
    ->ArgNames({ "objects", "call_each", "text_frames" })
    ->Args({ 100000, 0, 0 })
    ->Args({ 100000, 0, 1 })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One text frame created by create_objects in a document already holding range(0) text frames,
// each a story of its own, laid out whole before the call: the call and the layout it starts,
// until complete, which must not grow with the stories the document holds. Each frame is undone
// untimed, so every iteration starts from the same document.
void BM_CreateTextFrameAmongStories(benchmark::State& state)
{
    const int stories = int(state.range(0));
    std::unique_ptr<qv::headless::HeadlessSession> session = newSession();
    QJsonArray specs;
    for (int i = 0; i < stories; ++i)
        specs.append(createdSpec(i, true));
    if (!session || !session->call(QStringLiteral("create_objects"), { { "objects", specs } }).ok()
        || !session->waitForLayout()) {
        state.SkipWithError("the stories could not be made");
        return;
    }
    const QJsonObject frame { { "objects",
        QJsonArray { QJsonObject { { "type", "text_frame" }, { "x", 10 }, { "y", 10 }, { "width", 90 },
            { "height", 30 }, { "text", "New" } } } } };
    std::vector<double> millis;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool made = session->call(QStringLiteral("create_objects"), frame).ok() && session->waitForLayout();
        millis.push_back(millisSince(start));
        state.PauseTiming();
        if (!made || !session->call(QStringLiteral("undo"), {}).ok() || !session->waitForLayout()) {
            state.SkipWithError("the frame or its undo failed");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["median_ms"] = qv::bench::percentile(millis, 0.5);
}
BENCHMARK(BM_CreateTextFrameAmongStories)
    ->ArgNames({ "stories" })
    ->Arg(1000)
    ->Arg(16000)
    ->Arg(100000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}

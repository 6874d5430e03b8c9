// The headless session on the export benchmarks' 200-page book: open_document and document_info
// through the MCP server of the built program, as an agent meets them (time, p99, the server's
// memory), and document_info in-process, which shows what of a round trip the tool itself takes:
// described again unchanged (under a millisecond) and after an edit, which describes it anew.

#include "DocxPackage.h"
#include "ExportBook.h"
#include "BenchSession.h"
#include "GuiBenchmarkMain.h"
#include "HeadlessBook.h"
#include "McpProcess.h"
#include "PeakMemory.h"
#include "TimingMeasures.h"

#include "headless/session/HeadlessSession.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/Session.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using qv::bench::bookFile;
using qv::bench::isToolError;
using qv::bench::McpProcess;
using qv::bench::millisSince;
using qv::bench::toolCall;

/// document_info calls measured after the first, which waits for the book's layout.
constexpr int kDescribeCalls = 1000;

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
        if (isToolError(server.roundTrip(toolCall(1, "open_document", { { "path", bookFile() } })))) {
            state.SkipWithError("open_document failed");
            return;
        }
        openMs = millisSince(start);
        openPeakMiB = qv::bench::processStatusMiB(server.pid(), "VmHWM") - before;
        start = std::chrono::steady_clock::now();
        if (isToolError(server.roundTrip(toolCall(2, "document_info")))) {
            state.SkipWithError("document_info failed");
            return;
        }
        firstDescribeMs = millisSince(start);
        micros.clear();
        micros.reserve(kDescribeCalls);
        for (int i = 0; i < kDescribeCalls; ++i) {
            start = std::chrono::steady_clock::now();
            const QByteArray response = server.roundTrip(toolCall(3 + i, "document_info"));
            micros.push_back(millisSince(start) * 1000);
            if (isToolError(response)) {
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
    const std::unique_ptr<qv::headless::HeadlessSession> owned = qv::bench::benchSessionWith(bookFile());
    if (!owned || !owned->call(QStringLiteral("document_info"), {}).ok()) {
        state.SkipWithError("the book did not open");
        return;
    }
    qv::headless::HeadlessSession& session = *owned;
    for (auto _ : state)
        benchmark::DoNotOptimize(session.call(QStringLiteral("document_info"), {}));
}
BENCHMARK(BM_DocumentInfoInProcess)->Unit(benchmark::kMicrosecond);

// document_info after each edit, which describes a new snapshot: the title changed, untimed, then
// the answer built in this process.
void BM_DocumentInfoAfterAnEditInProcess(benchmark::State& state)
{
    const std::unique_ptr<qv::headless::HeadlessSession> owned = qv::bench::benchSessionWith(bookFile());
    if (!owned || !owned->call(QStringLiteral("document_info"), {}).ok()) {
        state.SkipWithError("the book did not open");
        return;
    }
    qv::headless::HeadlessSession& session = *owned;
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QJsonObject title { { "title", QStringLiteral("Book %1").arg(++edit) } };
        if (!session.call(QStringLiteral("document_settings"), title).ok() || !session.waitForLayout()) {
            state.SkipWithError("the edit failed");
            return;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(session.call(QStringLiteral("document_info"), {}));
    }
}
BENCHMARK(BM_DocumentInfoAfterAnEditInProcess)->Unit(benchmark::kMicrosecond);

// document_settings giving the book another title, and the layout it starts, until complete: a
// setting no layout reads, which must lay nothing out again.
void BM_TitleChangeOfTheBookInProcess(benchmark::State& state)
{
    const std::unique_ptr<qv::headless::HeadlessSession> owned = qv::bench::benchSessionWith(bookFile());
    if (!owned || !owned->waitForLayout()) {
        state.SkipWithError("the book did not open");
        return;
    }
    qv::headless::HeadlessSession& session = *owned;
    int edit = 0;
    for (auto _ : state) {
        const QJsonObject title { { "title", QStringLiteral("Book %1").arg(++edit) } };
        if (!session.call(QStringLiteral("document_settings"), title).ok() || !session.waitForLayout()) {
            state.SkipWithError("the edit failed");
            return;
        }
    }
}
BENCHMARK(BM_TitleChangeOfTheBookInProcess)->Unit(benchmark::kMillisecond);

// pages add of 100 pages to the book, in this process: the one undo step and the answer listing
// all 300 pages. Each addition is undone untimed, so every iteration starts from the book.
void BM_PagesAddToBookInProcess(benchmark::State& state)
{
    const std::unique_ptr<qv::headless::HeadlessSession> owned = qv::bench::benchSessionWith(bookFile());
    if (!owned) {
        state.SkipWithError("the book did not open");
        return;
    }
    qv::headless::HeadlessSession& session = *owned;
    const QJsonObject add { { "op", "add" }, { "count", 100 } };
    int pageCount = 0;
    for (auto _ : state) {
        const qv::headless::HeadlessSession::Result added = session.call(QStringLiteral("pages"), add);
        state.PauseTiming();
        pageCount = added.data.value(QLatin1String("page_count")).toInt();
        if (!added.ok() || !session.call(QStringLiteral("undo"), {}).ok()) {
            state.SkipWithError("pages add or its undo failed");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["page_count_after"] = pageCount;
}
BENCHMARK(BM_PagesAddToBookInProcess)->Unit(benchmark::kMillisecond);

/// A new document of four pages in a session of this process, with a text frame showing the page
/// number on its master when `masterText`; null when it could not be made.
std::unique_ptr<qv::headless::HeadlessSession> fourPageDocument(bool masterText)
{
    std::unique_ptr<qv::headless::HeadlessSession> session = qv::bench::benchSession();
    if (!session->call(QStringLiteral("new_document"), { { "pages", 4 } }).ok())
        return nullptr;
    const QJsonObject folio { { "type", "text_frame" }, { "x", 50 }, { "y", 740 }, { "width", 300 },
        { "height", 20 }, { "text", "Page {{page}}" } };
    if (masterText
        && !session->call(QStringLiteral("create_objects"), { { "master", "A" }, { "objects", QJsonArray { folio } } })
                .ok())
        return nullptr;
    return session;
}

// A batch of range(0) steps of pages add, each one page, on four pages whose master shows the page
// number (range(1) = 1) or holds nothing: the time a step, which must not grow with the steps,
// and the peak memory the batch adds, which must not grow with the steps times the pages.
void BM_BatchOfPagesAdd(benchmark::State& state)
{
    const int steps = int(state.range(0));
    const bool masterText = state.range(1) != 0;
    const QJsonObject step { { "tool", "pages" }, { "arguments", QJsonObject { { "op", "add" } } } };
    QJsonArray operations;
    for (int i = 0; i < steps; ++i)
        operations.append(step);
    double batchMs = 0;
    double peakAddedMiB = 0;
    int pageCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<qv::headless::HeadlessSession> session = fourPageDocument(masterText);
        if (!session || !session->waitForLayout()) {
            state.SkipWithError("the document could not be made");
            return;
        }
        const double before = qv::bench::resetPeakMemory();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const qv::headless::HeadlessSession::Result done
            = session->call(QStringLiteral("batch"), { { "operations", operations } });
        batchMs = millisSince(start);
        state.PauseTiming();
        peakAddedMiB = qv::bench::statusMiB("VmHWM") - before;
        if (!done.ok()) {
            state.SkipWithError("the batch failed");
            return;
        }
        pageCount = int(session->document()->data()->pages.size());
        session.reset();
        state.ResumeTiming();
    }
    state.counters["batch_ms"] = batchMs;
    state.counters["per_step_us"] = batchMs * 1000 / steps;
    state.counters["peak_added_MiB"] = peakAddedMiB;
    state.counters["pages_after"] = pageCount;
}
BENCHMARK(BM_BatchOfPagesAdd)
    ->ArgNames({ "steps", "master_text" })
    ->Args({ 1000, 0 })
    ->Args({ 1000, 1 })
    ->Args({ 2000, 1 })
    ->Args({ 20000, 1 })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/// Reading calls of one tool measured through the pipes, after the first.
constexpr int kResourceCalls = 1000;

// styles get (0) and swatches list (1) on the book, call by call through one server's pipes.
void BM_McpStylesGetSwatchesList(benchmark::State& state)
{
    if (bookFile().isEmpty()) {
        state.SkipWithError("the book could not be written");
        return;
    }
    const bool swatches = state.range(0) == 1;
    const QJsonObject arguments = swatches
        ? QJsonObject { { "op", "list" } }
        : QJsonObject { { "op", "get" }, { "kind", "paragraph" }, { "style", "[Basic Paragraph]" } };
    const QByteArray tool = swatches ? "swatches" : "styles";
    std::vector<double> micros;
    qsizetype responseBytes = 0;
    for (auto _ : state) {
        McpProcess server;
        if (!server.running() || server.roundTrip(qv::bench::kMcpInitialize).isEmpty()
            || isToolError(server.roundTrip(toolCall(1, "open_document", { { "path", bookFile() } })))
            || isToolError(server.roundTrip(toolCall(2, tool, arguments)))) {
            state.SkipWithError("the book did not open in sellevon-cli mcp");
            return;
        }
        micros.clear();
        micros.reserve(kResourceCalls);
        for (int i = 0; i < kResourceCalls; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const QByteArray response = server.roundTrip(toolCall(3 + i, tool, arguments));
            micros.push_back(millisSince(start) * 1000);
            if (isToolError(response)) {
                state.SkipWithError("the call failed");
                return;
            }
            responseBytes = response.size();
        }
    }
    state.counters["median_us"] = qv::bench::percentile(micros, 0.5);
    state.counters["p99_us"] = qv::bench::percentile(micros, 0.99);
    state.counters["response_bytes"] = double(responseBytes);
}
BENCHMARK(BM_McpStylesGetSwatchesList)
    ->ArgName("styles_swatches")
    ->DenseRange(0, 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// check_spelling of every story of the book without suggestions, in this process: words checked a second.
void BM_CheckSpellingBook(benchmark::State& state)
{
    const std::unique_ptr<qv::headless::HeadlessSession> owned = qv::bench::benchSessionWith(bookFile());
    if (!owned) {
        state.SkipWithError("the book did not open");
        return;
    }
    qv::headless::HeadlessSession& session = *owned;
    const QJsonObject arguments { { "suggestions", false } };
    // The word lists load on the first check; the timed checks find them there.
    if (!session.call(QStringLiteral("check_spelling"), arguments).ok()) {
        state.SkipWithError("check_spelling failed");
        return;
    }
    qsizetype words = 0;
    const auto snapshot = session.document()->data();
    for (const qv::core::Id story : snapshot->storyIds())
        words += snapshot->story(story)->plainText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
    int misspellings = 0;
    for (auto _ : state)
        misspellings = session.call(QStringLiteral("check_spelling"), arguments).data.value("misspellings").toInt();
    state.counters["words"] = double(words);
    state.counters["misspellings"] = misspellings;
    state.counters["words_per_s"] = benchmark::Counter(double(words), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CheckSpellingBook)->Unit(benchmark::kMillisecond);

/// The size of the Word document import_text places: 1 MiB, give or take a page.
constexpr qsizetype kImportDocxBytes = qsizetype(1) << 20;

/// The generated Word document of about 1 MiB written once; its path.
const QString& importDocxFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        // Pages grow the package evenly, so two sizes tell how many pages make the target.
        const qsizetype ten = qv::bench::docx::package(10).size();
        const qsizetype perPage = (qv::bench::docx::package(20).size() - ten) / 10;
        const int pages = int(10 + (kImportDocxBytes - ten + perPage - 1) / perPage);
        const QString file = folder.filePath(QStringLiteral("import.docx"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(qv::bench::docx::package(pages)) < kImportDocxBytes)
            return QString();
        return file;
    }();
    return path;
}

// import_text of the 1 MiB Word document into the story of a new frame, in this process: the file
// read, converted and pasted as one step, then the fit report after its layout.
void BM_ImportTextDocx(benchmark::State& state)
{
    const std::unique_ptr<qv::headless::HeadlessSession> owned = qv::bench::benchSession();
    qv::headless::HeadlessSession& session = *owned;
    const QJsonObject arguments { { "path", importDocxFile() }, { "page", 1 }, { "x", 36 }, { "y", 36 },
        { "width", 400 }, { "height", 600 } };
    double peakMiB = 0;
    int characters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool opened = session.call(QStringLiteral("new_document"), { { "discard_changes", true } }).ok();
        const double baseline = qv::bench::resetPeakMemory();
        state.ResumeTiming();
        const qv::headless::HeadlessSession::Result result = session.call(QStringLiteral("import_text"), arguments);
        if (!opened || !result.ok()) {
            state.SkipWithError(qPrintable(result.error));
            return;
        }
        peakMiB = std::max(peakMiB, qv::bench::peakAddedMiB(baseline));
        characters = result.data.value("imported_characters").toInt();
    }
    state.counters["file_KiB"] = double(QFileInfo(importDocxFile()).size()) / 1024;
    state.counters["characters"] = characters;
    state.counters["peak_added_MiB"] = peakMiB;
}
BENCHMARK(BM_ImportTextDocx)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}

// The output of the command-line program on the export benchmarks' 200-page book: `sellevon-cli
// export --pdf` of it and of the 1 000-page book from start to exit with the program's peak memory
// (beside the in-process export of bench_pdf_export), `export --png` at 150 ppi in pages a minute, render_page at 72 and 300 ppi
// (paint and encode, then the Base64 the MCP server sends) and preflight of the book in-process.

#include "ExportBook.h"
#include "BenchSession.h"
#include "GuiBenchmarkMain.h"
#include "McpProcess.h"

#include "headless/session/HeadlessSession.h"
#include "model/format/DocumentFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

/// Pages of the book the image export writes: enough for a rate, few enough for a quick run.
constexpr int kPngPages = 20;

/// The book of `pages` pages written once as a document file; its path, empty when it could not be
/// written. With SELLEVON_BENCH_BOOKS naming a folder, the books are written there and kept, so that
/// the command can be timed on them beside another build.
QString outputBookFile(int pages = qv::bench::kExportBookPages)
{
    static QTemporaryDir temporary;
    static const QString kept = qEnvironmentVariable("SELLEVON_BENCH_BOOKS");
    static std::map<int, QString> paths;
    auto [known, added] = paths.try_emplace(pages);
    if (added) {
        const QString file = kept.isEmpty() ? temporary.filePath(QStringLiteral("book-%1.qvlay").arg(pages))
                                            : QDir(kept).filePath(QStringLiteral("book-%1.qvlay").arg(pages));
        if (qv::model::saveDocumentFile(*qv::bench::exportBookDocument(pages)->data(), file))
            known->second = file;
    }
    return known->second;
}

/// What one run of the program took.
struct ProgramRun
{
    bool ok = false;
    double seconds = 0;
    double peakMiB = 0; ///< the program's largest resident size
};

/// Runs sellevon-cli with `args` (standard output and error to /dev/null) to its end.
ProgramRun runCli(const QStringList& args)
{
    qv::bench::useOwnCliSettings();
    std::vector<std::string> words { QV_CLI_PROGRAM };
    for (const QString& arg : args)
        words.push_back(arg.toStdString());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ProgramRun run;
    int status = 0;
    rusage usage {};
    if (!spawned || ::wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMiB = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return run;
}

void BM_CliExportBookPdf(benchmark::State& state)
{
    QTemporaryDir out;
    ProgramRun run;
    for (auto _ : state) {
        run = runCli({ QStringLiteral("export"), outputBookFile(int(state.range(0))), QStringLiteral("--pdf"),
            out.filePath("book.pdf") });
        if (!run.ok) {
            state.SkipWithError("sellevon-cli export --pdf failed");
            return;
        }
    }
    state.counters["start_to_exit_s"] = run.seconds;
    state.counters["peak_MiB"] = run.peakMiB;
    state.counters["PDF_MiB"] = double(QFileInfo(out.filePath("book.pdf")).size()) / (1 << 20);
}
BENCHMARK(BM_CliExportBookPdf)
    ->Arg(qv::bench::kExportBookPages)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CliExportBookPng(benchmark::State& state)
{
    QTemporaryDir out;
    ProgramRun run;
    for (auto _ : state) {
        run = runCli({ QStringLiteral("export"), outputBookFile(), QStringLiteral("--png"), out.path(),
            QStringLiteral("--ppi"), QStringLiteral("150"), QStringLiteral("--pages"),
            QStringLiteral("1-%1").arg(kPngPages) });
        if (!run.ok) {
            state.SkipWithError("sellevon-cli export --png failed");
            return;
        }
    }
    state.counters["pages/min"] = kPngPages * 60.0 / run.seconds;
    state.counters["start_to_exit_s"] = run.seconds;
    state.counters["peak_MiB"] = run.peakMiB;
}
BENCHMARK(BM_CliExportBookPng)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A session of this process with the book open and laid out.
qv::headless::HeadlessSession& bookSession()
{
    static qv::headless::HeadlessSession* session = [] {
        qv::headless::HeadlessSession* made = qv::bench::benchSession().release();
        if (!outputBookFile().isEmpty())
            made->call(QStringLiteral("open_document"), { { "path", outputBookFile() } });
        made->waitForLayout();
        return made;
    }();
    return *session;
}

// One page of the book: painted and encoded by the tool, then the Base64 of the MCP answer.
void BM_RenderPage(benchmark::State& state)
{
    qv::headless::HeadlessSession& session = bookSession();
    const QJsonObject args { { "page", 100 }, { "ppi", double(state.range(0)) } };
    double encodeMs = 0;
    double base64Ms = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const qv::headless::HeadlessSession::RenderResult render = session.renderPage(args);
        encodeMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!render.error.isEmpty()) {
            state.SkipWithError(qPrintable(render.error));
            return;
        }
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(render.bytes.toBase64());
        base64Ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        bytes = render.bytes.size();
    }
    state.counters["paint_encode_ms"] = encodeMs / double(state.iterations());
    state.counters["base64_ms"] = base64Ms / double(state.iterations());
    state.counters["PNG_KiB"] = double(bytes) / 1024;
}
BENCHMARK(BM_RenderPage)->ArgName("ppi")->Arg(72)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreflightBook(benchmark::State& state)
{
    qv::headless::HeadlessSession& session = bookSession();
    for (auto _ : state) {
        if (!session.call(QStringLiteral("preflight"), {}).ok()) {
            state.SkipWithError("preflight failed");
            return;
        }
    }
}
BENCHMARK(BM_PreflightBook)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}

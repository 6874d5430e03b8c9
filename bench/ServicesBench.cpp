// The services' foundation: the job queue's throughput of empty serial jobs, the cost of a
// progress report (and that a million of them wait as one delivery), and the layout service's
// first publish after a keystroke in the 1 000-page book, which must come within the 8 ms it
// composes on the GUI thread.

#include "BenchBook.h"
#include "GuiBenchmarkMain.h"

#include "services/jobs/JobQueue.h"
#include "services/layout/LayoutService.h"

#include "text/query/CaretGeometry.h"
#include "text/results/LayoutSnapshot.h"

#include <QElapsedTimer>
#include <QSemaphore>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using qv::core::Id;
using namespace qv::services;

/// Jobs started per iteration of the throughput benchmark.
constexpr int kJobsPerRun = 1000;
/// Progress reports of one job.
constexpr int kProgressReports = 1000000;

/// 1 000 jobs that do nothing, started in serial mode, until the queue is idle again.
void BM_SerialEmptyJobs(benchmark::State& state)
{
    JobQueue queue;
    for (auto _ : state) {
        for (int i = 0; i < kJobsPerRun; ++i)
            queue.start(QStringLiteral("empty"), [](JobContext&) { return JobResult { true, false, {}, {} }; });
        queue.waitForIdle(-1);
    }
    state.counters["jobs/s"] = benchmark::Counter(double(kJobsPerRun), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SerialEmptyJobs)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A job reporting progress a million times while the GUI thread takes no events (argument 0)
/// or waits for the queue, taking events as it goes (argument 1). Deliveries stay one while the
/// GUI thread is busy, and one per round of its wait, however many reports come.
void BM_ProgressReports(benchmark::State& state)
{
    const bool guiWaits = state.range(0) != 0;
    JobQueue queue;
    qint64 deliveries = 0;
    QObject::connect(&queue, &JobQueue::jobProgress, [&] { ++deliveries; });
    qint64 runs = 0;
    for (auto _ : state) {
        QSemaphore reported;
        queue.start(QStringLiteral("chatty"), [&](JobContext& context) {
            for (int i = 0; i < kProgressReports; ++i)
                context.setProgress(double(i) / kProgressReports, {});
            reported.release();
            return JobResult { true, false, {}, {} };
        });
        if (!guiWaits)
            reported.acquire();
        queue.waitForIdle(-1);
        ++runs;
    }
    state.counters["reports/s"]
        = benchmark::Counter(double(kProgressReports), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["deliveries/run"] = runs > 0 ? double(deliveries) / double(runs) : 0;
    state.SetLabel(guiWaits ? "the GUI thread waits for the queue" : "the GUI thread takes no events meanwhile");
}
BENCHMARK(BM_ProgressReports)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A character typed in the middle of the 1 000-page book, on a line with room, and taken back,
/// through the layout service with the page of the edit on screen: the time from the keystroke to
/// the first published layout, which the service composes on the GUI thread. The worker's rest
/// of the layout runs outside the timing.
void BM_LayoutServiceKeystroke(benchmark::State& state)
{
    qv::bench::Book book(int(state.range(0)));
    LayoutService service(&book.document());
    service.waitForCompletion(-1);
    const qv::text::LayoutSnapshot first = *service.documentLayout();
    const int position = qv::bench::roomyPosition(first, book.story);
    const qv::text::CaretGeometry caret = qv::text::locate(first, { book.story, position }, false);
    service.setVisiblePages({ book.document().data()->pageIndex(caret.page) });
    QElapsedTimer timer;
    double totalMs = 0;
    double slowestMs = 0;
    qint64 published = 0;
    qint64 runs = 0;
    QObject::connect(&service, &LayoutService::layoutChanged, [&] {
        if (!timer.isValid())
            return;
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        totalMs += ms;
        slowestMs = std::max(slowestMs, ms);
        ++published;
        timer.invalidate();
    });
    bool typed = false;
    for (auto _ : state) {
        timer.start();
        typed ? book.edit(position, {}, 1) : book.edit(position, QStringLiteral("e"));
        typed = !typed;
        state.PauseTiming();
        ++runs;
        service.waitForCompletion(-1);
        state.ResumeTiming();
    }
    state.counters["first_publish_ms"] = published > 0 ? totalMs / double(published) : 0;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["published/keystroke"] = runs > 0 ? double(published) / double(runs) : 0;
    state.SetLabel("a character typed and taken back in the middle, its page on screen");
}
BENCHMARK(BM_LayoutServiceKeystroke)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication(argc, argv);
}

// The canvas on the export benchmarks' 200-page book, opened through a real Session and shown in
// an offscreen view of 1600 x 1000 pixels: a scroll step (four fifths of the view down) at 25,
// 100, 400 and 1600 %, and a zoom step, each timed as the paint on the GUI thread right after the
// step (cached and fallback tiles, the scheduling pass) and as the time until every visible tile
// is there; tiles per second of the renderer on 1 and 4 threads; a keystroke until the paint that
// shows its tile has ended; and the tile cache's peak bytes with the process's peak memory.
//
// Targets: a scroll or zoom step painted within one 60 Hz frame (16 ms on the GUI thread), its
// missing tiles within two more; at most 150 MiB with the book open.

#include "CanvasBenchSupport.h"
#include "ExportBook.h"
#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"
#include "TimingMeasures.h"

#include "model/format/DocumentFile.h"
#include "render/ColorResolver.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/canvas/tiles/CanvasTileCache.h"
#include "ui/canvas/tiles/CanvasTileRenderer.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using qv::bench::threadCpuMs;
using qv::ui::CanvasView;

/// The view's size: a large monitor's document area.
constexpr QSize kViewSize(1600, 1000);
/// Longest wait for the tiles of one step; never reached when they come.
constexpr int kSettleLimitMs = 60000;
/// Tiles rendered per measurement of the renderer.
constexpr int kRendererTiles = 96;

/// The book open in a Session, shown in a canvas view; made once for every benchmark.
class BookCanvas
{
public:
    static BookCanvas& instance()
    {
        static BookCanvas& canvas = qv::bench::keptForTheRun<BookCanvas>([] { return new BookCanvas; });
        return canvas;
    }

    CanvasView* view() const { return m_view.get(); }
    qv::services::OpenDocument* document() const { return m_document; }
    double peakCacheMiB() const { return m_peakCacheBytes / 1048576.0; }
    /// The process's resident memory once the book was open, laid out and shown.
    double openMiB() const { return m_openMiB; }

    /// Repaints until every visible tile is there; the milliseconds it took.
    double settle()
    {
        QElapsedTimer timer;
        timer.start();
        do {
            paint();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        } while (!m_view->allTilesPresent() && timer.elapsed() < kSettleLimitMs);
        return timer.nsecsElapsed() / 1e6;
    }

    /// One paint on the GUI thread; its milliseconds, and in `cpuMs` (when given) the thread's
    /// own processor time, which other work on a busy machine does not inflate.
    double paint(double* cpuMs = nullptr)
    {
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        timer.start();
        m_view->repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (cpuMs)
            *cpuMs = threadCpuMs() - cpuStart;
        m_peakCacheBytes = std::max(m_peakCacheBytes, m_view->tileCache().usedBytes());
        return ms;
    }

private:
    BookCanvas()
    {
        qputenv("SELLEVON_SETTINGS_DIR", m_folder.filePath(QStringLiteral("settings")).toUtf8());
        const QString path = m_folder.filePath(QStringLiteral("book.qvlay"));
        qv::model::saveDocumentFile(*qv::bench::exportBookDocument()->data(), path);
        m_session = std::make_unique<qv::services::Session>();
        m_session->openDocument(path, &m_document);
        if (m_document)
            m_document->layoutService()->waitForCompletion(-1);
        m_uiState = std::make_unique<qv::ui::UiState>();
        m_view = qv::bench::shownCanvasView(m_session.get(), m_uiState.get(), kViewSize);
        settle();
        m_openMiB = qv::bench::statusMiB("VmRSS");
    }

    QTemporaryDir m_folder;
    std::unique_ptr<qv::services::Session> m_session;
    std::unique_ptr<qv::ui::UiState> m_uiState;
    std::unique_ptr<CanvasView> m_view;
    qv::services::OpenDocument* m_document = nullptr;
    qint64 m_peakCacheBytes = 0;
    double m_openMiB = 0;
};

/// Scroll steps down the book at a zoom (percent), from the top of page 20.
void BM_CanvasScrollStep(benchmark::State& state)
{
    BookCanvas& canvas = BookCanvas::instance();
    CanvasView* view = canvas.view();
    if (!canvas.document()) {
        state.SkipWithError("the book did not open");
        return;
    }
    view->setZoom(double(state.range(0)) / 100);
    view->goToPage(20);
    canvas.settle();
    double settleMs = 0;
    double worstPaintMs = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        view->scrollByPixels(QPointF(0, 0.8 * view->height()));
        double stepCpuMs = 0;
        const double paintMs = canvas.paint(&stepCpuMs);
        cpuMs += stepCpuMs;
        worstPaintMs = std::max(worstPaintMs, paintMs);
        state.SetIterationTime(paintMs / 1000);
        settleMs += canvas.settle();
    }
    state.counters["settle_ms"] = benchmark::Counter(settleMs / double(state.iterations()));
    state.counters["paint_cpu_ms"] = benchmark::Counter(cpuMs / double(state.iterations()));
    state.counters["worst_paint_ms"] = worstPaintMs;
    state.counters["cache_peak_MiB"] = canvas.peakCacheMiB();
    state.counters["rss_peak_MiB"] = qv::bench::statusMiB("VmHWM");
    state.counters["rss_open_MiB"] = canvas.openMiB();
}
BENCHMARK(BM_CanvasScrollStep)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

/// Zoom steps in and out between 100 and 125 %: the paint right after draws the previous scale's tiles.
void BM_CanvasZoomStep(benchmark::State& state)
{
    BookCanvas& canvas = BookCanvas::instance();
    CanvasView* view = canvas.view();
    view->setZoom(1.0);
    view->goToPage(40);
    canvas.settle();
    double settleMs = 0;
    double cpuMs = 0;
    bool in = true;
    for (auto _ : state) {
        if (in)
            view->zoomIn();
        else
            view->zoomOut();
        in = !in;
        double stepCpuMs = 0;
        state.SetIterationTime(canvas.paint(&stepCpuMs) / 1000);
        cpuMs += stepCpuMs;
        settleMs += canvas.settle();
    }
    state.counters["settle_ms"] = benchmark::Counter(settleMs / double(state.iterations()));
    state.counters["paint_cpu_ms"] = benchmark::Counter(cpuMs / double(state.iterations()));
    state.counters["cache_peak_MiB"] = canvas.peakCacheMiB();
}
BENCHMARK(BM_CanvasZoomStep)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

/// Tiles of the book's pages at 100 % on a renderer of 1 or 4 threads.
void BM_CanvasTileRenderer(benchmark::State& state)
{
    BookCanvas& canvas = BookCanvas::instance();
    if (!canvas.document()) {
        state.SkipWithError("the book did not open");
        return;
    }
    const int threads = int(state.range(0));
    const std::shared_ptr<const qv::model::DocumentData> data = canvas.document()->document()->data();
    const qv::text::LayoutSnapshot* layout = canvas.document()->layoutService()->documentLayout();
    const double scale = 4.0 / 3.0;
    int spread = 0;
    qint64 tiles = 0;
    for (auto _ : state) {
        qv::ui::CanvasTileRenderer renderer([] { }, threads);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kRendererTiles; ++i) {
            auto frame = std::make_shared<qv::ui::CanvasTileFrame>();
            frame->snapshot = data;
            frame->layout = layout ? *layout : qv::text::LayoutSnapshot();
            frame->ref = qv::render::SpreadRef { spread, qv::core::kNoId };
            frame->resolver = canvas.document()->displayResolver();
            frame->scale = scale;
            // Each page takes two by three tiles at 100 %.
            const qv::ui::TileKey key { spread + 1, i % 2, (i / 2) % 3 };
            auto job = std::make_shared<qv::ui::CanvasTileJob>();
            job->frame = frame;
            job->key = key;
            const double side = qv::ui::kTileSize / scale;
            job->rect = QRectF(key.column * side, key.row * side, side, side);
            renderer.schedule(job);
            if (i % 6 == 5)
                spread = (spread + 1) % data->spreadCount();
        }
        renderer.waitForDone();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        renderer.takeFinished();
        tiles += kRendererTiles;
    }
    state.counters["tiles_per_s"] = benchmark::Counter(double(tiles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CanvasTileRenderer)->Arg(1)->Arg(4)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

/// A character typed on the page shown, until the paint that renders its tiles has ended.
void BM_CanvasKeystrokeToTile(benchmark::State& state)
{
    BookCanvas& canvas = BookCanvas::instance();
    CanvasView* view = canvas.view();
    if (!canvas.document()) {
        state.SkipWithError("the book did not open");
        return;
    }
    qv::model::Document* document = canvas.document()->document();
    const qv::core::Id story = document->data()->storyIds().constFirst();
    view->setZoom(1.0);
    view->goToPage(60);
    canvas.settle();
    // Typed in the first line on page 61: the caret's tile is the first a paint renders.
    const int position = 60 * qv::bench::kExportBookCharactersPerPage;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        document->insertText(story, position, QStringLiteral("x"), true, std::nullopt);
        canvas.paint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        canvas.settle();
    }
}
BENCHMARK(BM_CanvasKeystrokeToTile)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv);
}

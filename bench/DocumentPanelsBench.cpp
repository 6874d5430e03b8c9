// The Pages and Layers panels at their largest: the Pages panel over a 1 000-page document (its
// relayout, its first paint, and a scroll from top to bottom with the thumbnails the scroll asks
// for: renders started, the longest queue against two screens of pages, and the images kept), and
// the Layers panel's refresh with 5 000 objects listed on one expanded spread.

#include "DocumentBuilder.h"
#include "GuiBenchmarkMain.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "render/thumbnails/Thumbnails.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/contracts/ShellContext.h"
#include "ui/panels/document/LayersListView.h"
#include "ui/panels/document/LayersPanel.h"
#include "ui/panels/document/PagesPanel.h"
#include "ui/panels/document/PagesThumbnailView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using qv::core::Id;

constexpr int kBookPages = 1000;
constexpr int kSpreadObjects = 5000;
/// The Pages panel as docked: a column beside the canvas.
constexpr QSize kPagesPanelSize(280, 900);
constexpr QSize kLayersPanelSize(280, 600);
/// A scroll step of a wheel notch, the way a designer runs down the pages.
constexpr int kScrollStepsPerScreen = 4;
/// How long the scroll waits, at most, for the thumbnails it asked for before the next step.
constexpr int kScrollSettleMs = 2;

/// One Session over a settings folder of its own for every benchmark, with the Pages panel shown;
/// each benchmark opens the document it needs, which the panels then follow as the active one.
struct BenchSession
{
    BenchSession()
    {
        qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(settings.path()));
        session = std::make_unique<qv::services::Session>();
        context.session = session.get();
        pages = std::make_unique<qv::ui::PagesPanel>();
        pages->attach(context);
        pages->widget()->resize(kPagesPanelSize);
        pages->widget()->show();
    }
    ~BenchSession()
    {
        pages.reset();
        session.reset();
    }
    /// A new active document of `count` pages.
    qv::services::OpenDocument* newDocument(int count)
    {
        qv::services::NewDocumentSpec spec;
        spec.pages = count;
        qv::services::OpenDocument* open = nullptr;
        session->newDocument(spec, &open);
        QCoreApplication::processEvents();
        return open;
    }
    qv::ui::PagesThumbnailView* pagesView() const { return pages->view(); }

    QTemporaryDir settings;
    std::unique_ptr<qv::services::Session> session;
    qv::ui::ShellContext context;
    std::unique_ptr<qv::ui::PagesPanel> pages;
};

/// Made on first use, gone before the application.
std::unique_ptr<BenchSession> theBenchSession;

BenchSession& benchSession()
{
    if (!theBenchSession)
        theBenchSession = std::make_unique<BenchSession>();
    return *theBenchSession;
}

/// The 1 000-page document of the relayout and paint benchmarks, once opened.
qv::services::OpenDocument* theThousandPages = nullptr;

/// The 1 000-page document, opened on first use and made the active one.
qv::services::OpenDocument* thousandPages()
{
    if (!theThousandPages)
        theThousandPages = benchSession().newDocument(kBookPages);
    benchSession().session->setActiveDocument(theThousandPages);
    return theThousandPages;
}

void BM_PagesRelayoutOfAThousandPages(benchmark::State& state)
{
    thousandPages();
    qv::ui::PagesThumbnailView* view = benchSession().pagesView();
    for (auto _ : state)
        view->relayout();
    state.counters["spreads"] = double(view->spreadCells().size());
}
BENCHMARK(BM_PagesRelayoutOfAThousandPages)->Unit(benchmark::kMicrosecond);

void BM_PagesFirstPaint(benchmark::State& state)
{
    thousandPages();
    qv::ui::PagesThumbnailView* view = benchSession().pagesView();
    view->verticalScrollBar()->setValue(0);
    for (auto _ : state)
        view->viewport()->repaint();
}
BENCHMARK(BM_PagesFirstPaint)->Unit(benchmark::kMicrosecond);

/// One scroll from the top to the bottom of the 1 000 pages in wheel steps, painting each step
/// and letting the thumbnails asked for arrive meanwhile. The thumbnails are not rendered before:
/// a new document's service starts empty.
void BM_PagesScrollTopToBottom(benchmark::State& state)
{
    qint64 rendersStarted = 0;
    int longestQueue = 0;
    int queueLimit = 0;
    qint64 keptBytes = 0;
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qv::services::OpenDocument* open = benchSession().newDocument(kBookPages);
        qv::ui::PagesThumbnailView* view = benchSession().pagesView();
        qv::render::Thumbnails* thumbnails = benchSession().pages->thumbnails();
        QScrollBar* bar = view->verticalScrollBar();
        const int step = std::max(1, bar->pageStep() / kScrollStepsPerScreen);
        const qint64 startedBefore = thumbnails->statistics().rendersStarted;
        state.ResumeTiming();
        for (int value = 0;; value += step) {
            bar->setValue(std::min(value, bar->maximum()));
            view->viewport()->repaint();
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < kScrollSettleMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, kScrollSettleMs);
            longestQueue = std::max(longestQueue, thumbnails->statistics().queued);
            ++steps;
            if (value >= bar->maximum())
                break;
        }
        state.PauseTiming();
        const qv::render::ThumbnailStatistics figures = thumbnails->statistics();
        rendersStarted += figures.rendersStarted - startedBefore;
        keptBytes = figures.keptBytes;
        queueLimit = thumbnails->queueLimit();
        benchSession().session->closeDocument(open, {});
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["steps"] = double(steps) / runs;
    state.counters["rendersStarted"] = double(rendersStarted) / runs;
    state.counters["longestQueue"] = double(longestQueue);
    state.counters["twoScreensOfPages"] = double(queueLimit);
    state.counters["keptKiB"] = double(keptBytes) / 1024.0;
}
BENCHMARK(BM_PagesScrollTopToBottom)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The Layers panel with 5 000 objects on the first spread, their layer expanded.
struct LayersSpread
{
    LayersSpread()
        : open(benchSession().newDocument(1))
    {
        qv::model::Document& doc = *open->document();
        DocumentBuilder builder(doc);
        builder.build([&](qv::model::Draft& draft) {
            for (int i = 0; i < kSpreadObjects; ++i)
                objects.append(builder.addObjectTo(draft,
                    qv::model::makeRectObject(
                        qv::model::ObjectKind::shape, QRectF(i % 50 * 10, i / 50 * 8, 8, 6)),
                    0));
        });
        panel.attach(benchSession().context);
        panel.widget()->resize(kLayersPanelSize);
        panel.widget()->show();
        layer = doc.data()->layers.constFirst().id;
        panel.setLayerExpanded(layer, true);
        QCoreApplication::processEvents();
    }

    qv::services::OpenDocument* open = nullptr;
    qv::ui::LayersPanel panel;
    QList<Id> objects;
    Id layer = 0;
};

/// Made by its benchmark, gone before the session.
std::unique_ptr<LayersSpread> theLayersSpread;

void BM_LayersRefreshWithFiveThousandObjects(benchmark::State& state)
{
    theLayersSpread = std::make_unique<LayersSpread>();
    LayersSpread& spread = *theLayersSpread;
    benchSession().session->setActiveDocument(spread.open);
    qv::model::Selection* selection = spread.open->selection();
    int i = 0;
    // A selection change refreshes the panel: the rows are built again from the snapshot.
    for (auto _ : state) {
        selection->setObjects({ spread.objects.at(i++ % kSpreadObjects) });
        spread.panel.view()->viewport()->repaint();
    }
    state.counters["rows"] = double(spread.panel.view()->rows().size());
}
BENCHMARK(BM_LayersRefreshWithFiveThousandObjects)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv, {}, [] {
        theLayersSpread.reset();
        theBenchSession.reset();
    });
}

// The selection, shape and pen tools on crowded pages, through real mouse events on an offscreen
// view of 1600 x 1000 pixels at 75 % (a point a pixel) over a document of a real Session: page 1
// holds 10 000 boxes, page 2 holds 2 000 boxes and a path of 5 000 points.
//
// Timed: one move of a drag of 1 000 selected boxes, and of their rotation, each handled and
// painted; the first move of an Alt-drag of 1 000, which duplicates them; the release of a marquee
// over the 10 000; a pen click that adds a point near the end of the 5 000-point path; one move of
// a rectangle drawn among the 2 000; the wait, once a drag of 1 000 ends, for every tile it left
// stale.
//
// Also: a Shift-click of the thread gun that flows a long story onto 200 new pages, each waited
// for in the layout, in its own document of A4 pages.
//
// Targets: every move transformed and painted within one 60 Hz frame (16 ms on the GUI thread);
// the marquee's and the pen click's answers well inside a frame too.

#include "CanvasBenchSupport.h"
#include "DocumentBuilder.h"
#include "GuiBenchmarkMain.h"
#include "TimingMeasures.h"

#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/layout/LayoutService.h"
#include "ui/canvas/tools/ThreadGun.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace {

using qv::core::Id;
using qv::ui::CanvasView;

constexpr QSize kViewSize(1600, 1000);
constexpr QSizeF kPageSize(1190.55, 841.89); // A3 landscape
constexpr double kZoom = 0.75; // one point is one pixel
constexpr int kDenseSide = 100; // 100 x 100 boxes on page 1
constexpr int kSparseColumns = 50; // 50 x 40 boxes on page 2
constexpr int kSparseRows = 40;
constexpr int kSelected = 1000;
constexpr int kPathPoints = 5000;
constexpr int kPathRowPoints = 100;
constexpr int kSettleLimitMs = 60000;
constexpr int kDragMovesBeforeRelease = 10;

/// The two crowded pages in a Session, shown in a view; made once for every benchmark.
class CrowdedPages
{
public:
    static CrowdedPages& instance()
    {
        static CrowdedPages pages;
        return pages;
    }

    CanvasView* view() const { return m_view.get(); }
    qv::model::Document* document() const { return m_document ? m_document->document() : nullptr; }
    const QList<Id>& sparse() const { return m_sparse; }
    Id path() const { return m_path; }

    /// Shows page `index` at 75 % with its top-left corner near the view's.
    void showPage(int index)
    {
        m_view->setZoom(kZoom);
        m_view->goToPage(index);
        settle();
    }
    /// The view pixel of a point of page `index`'s spread.
    QPointF at(int index, QPointF point) const
    {
        DocumentBuilder builder(*m_document->document());
        return m_view->spreadToView(m_view->spreadOfPage(builder.page(index)), point);
    }
    void useTool(const QString& id) { m_uiState->setTool(id); }

    void settle() { qv::bench::settleCanvas(m_view.get(), kSettleLimitMs); }

    void send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
        Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(type, pos, m_view->mapToGlobal(pos), button, buttons, modifiers);
        // Apart in time, so that no press counts as a double click.
        m_clock += 1000;
        event.setTimestamp(m_clock);
        QCoreApplication::sendEvent(m_view.get(), &event);
    }
    void press(QPointF pos, Qt::KeyboardModifiers modifiers = {})
    {
        send(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void move(QPointF pos, Qt::KeyboardModifiers modifiers = {})
    {
        send(QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    void release(QPointF pos, Qt::KeyboardModifiers modifiers = {})
    {
        send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, modifiers);
    }

private:
    CrowdedPages()
    {
        qputenv("SELLEVON_SETTINGS_DIR", m_folder.filePath(QStringLiteral("settings")).toUtf8());
        m_session = std::make_unique<qv::services::Session>();
        m_document = qv::bench::newCanvasDocument(m_session.get(), kPageSize, 2);
        if (!m_document)
            return;
        fill();
        m_uiState = std::make_unique<qv::ui::UiState>();
        m_view = qv::bench::shownCanvasView(m_session.get(), m_uiState.get(), kViewSize);
    }

    /// Filled boxes in a grid on a page, in one step.
    QList<Id> grid(int page, int columns, int rows)
    {
        DocumentBuilder builder(*m_document->document());
        const double cellW = kPageSize.width() / columns;
        const double cellH = kPageSize.height() / rows;
        QList<Id> ids;
        builder.build([&](qv::model::Draft& draft) {
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < columns; ++column) {
                    qv::model::PageObject box = qv::model::makeRectObject(qv::model::ObjectKind::shape,
                        QRectF(column * cellW + 1, row * cellH + 1, cellW * 0.7, cellH * 0.7));
                    box.props.fill = qv::model::Paint();
                    box.props.fill->swatch = qv::model::kBlackSwatch;
                    ids.append(builder.addObjectTo(draft, box, page));
                }
        });
        return ids;
    }

    void fill()
    {
        grid(0, kDenseSide, kDenseSide);
        m_sparse = grid(1, kSparseColumns, kSparseRows);
        // A zigzag of 5 000 points in 50 rows across page 2, its anchors 11 points apart.
        qv::model::Subpath wave;
        for (int i = 0; i < kPathPoints; ++i) {
            const int row = i / kPathRowPoints;
            const int column = row % 2 == 0 ? i % kPathRowPoints : kPathRowPoints - 1 - i % kPathRowPoints;
            wave.points.append(qv::model::makeCornerPoint(QPointF(20 + column * 11.0, 20 + row * 16.0 + (i % 2) * 4)));
        }
        DocumentBuilder builder(*m_document->document());
        m_path = builder.addObject(qv::model::makePathObject({ wave }), 1);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<qv::services::Session> m_session;
    std::unique_ptr<qv::ui::UiState> m_uiState;
    std::unique_ptr<CanvasView> m_view;
    qv::services::OpenDocument* m_document = nullptr;
    QList<Id> m_sparse;
    Id m_path = qv::core::kNoId;
    quint64 m_clock = 1000000;
};

/// Counts the paints a widget gets and the pixels they cover.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                pixels += double(rect.width()) * rect.height();
        }
        return false;
    }
    int paints = 0;
    double pixels = 0;
};

/// The minor page faults the calling thread has taken.
double threadMinorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_minflt);
}

/// Runs `step` as one move, then paints what it asked to repaint; the time of both, its worst and
/// 95th percentile in counters, the GUI thread's processor time and minor page faults a move (the
/// wall time also holds waits for the tile workers), and the paints a move and the share of the
/// view they cover. `prepare`, untimed, runs before each step.
template<typename Step, typename Prepare>
void timeFrames(benchmark::State& state, CanvasView* view, Step&& step, Prepare&& prepare)
{
    std::vector<double> walls;
    double stepMs = 0;
    double cpuMs = 0;
    double faults = 0;
    int i = 0;
    PaintCounter counter;
    view->installEventFilter(&counter);
    int paints = 0;
    double pixels = 0;
    for (auto _ : state) {
        prepare(i);
        const int paintsBefore = counter.paints;
        const double pixelsBefore = counter.pixels;
        QElapsedTimer timer;
        const double faultsStart = threadMinorFaults();
        const double cpuStart = qv::bench::threadCpuMs();
        timer.start();
        step(i++);
        stepMs += timer.nsecsElapsed() / 1e6;
        qv::bench::paintPendingUpdates(view);
        const double ms = timer.nsecsElapsed() / 1e6;
        cpuMs += qv::bench::threadCpuMs() - cpuStart;
        faults += threadMinorFaults() - faultsStart;
        walls.push_back(ms);
        state.SetIterationTime(ms / 1000);
        paints += counter.paints - paintsBefore;
        pixels += counter.pixels - pixelsBefore;
    }
    const double moves = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["worst_ms"] = walls.empty() ? 0 : *std::max_element(walls.begin(), walls.end());
    state.counters["p95_ms"] = qv::bench::percentile(walls, 0.95);
    state.counters["event_ms"] = stepMs / moves;
    state.counters["cpu_ms"] = cpuMs / moves;
    state.counters["faults"] = faults / moves;
    view->removeEventFilter(&counter);
    state.counters["paints"] = paints / moves;
    state.counters["painted_share"] = pixels / (moves * view->width() * view->height());
}

/// `timeFrames` with nothing to prepare between the steps.
template<typename Step> void timeFrames(benchmark::State& state, CanvasView* view, Step&& step)
{
    timeFrames(state, view, std::forward<Step>(step), [](int) { });
}

/// The first 1 000 boxes of page 2 selected, and the selection tool current.
CrowdedPages* selectThousand(benchmark::State& state)
{
    CrowdedPages& pages = CrowdedPages::instance();
    if (!pages.document()) {
        state.SkipWithError("no document");
        return nullptr;
    }
    pages.useTool(QStringLiteral("selection"));
    pages.showPage(1);
    pages.view()->selection()->setObjects(pages.sparse().mid(0, kSelected));
    pages.settle();
    return &pages;
}

/// One move of a drag of 1 000 selected boxes, snapped, transformed and painted.
void BM_DragThousandSelected(benchmark::State& state)
{
    CrowdedPages* pages = selectThousand(state);
    if (!pages)
        return;
    const QRectF first = pages->document()->data()->sceneBounds(pages->sparse().first());
    const QPointF start = pages->at(1, first.center());
    pages->press(start);
    timeFrames(state, pages->view(), [&](int i) { pages->move(start + QPointF(10 + i % 300, 5 + i % 200)); });
    pages->release(start + QPointF(20, 20));
    pages->document()->undo();
}
BENCHMARK(BM_DragThousandSelected)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

/// One move of a rotation of 1 000 selected boxes about their centre, transformed and painted.
void BM_RotateThousandSelected(benchmark::State& state)
{
    CrowdedPages* pages = selectThousand(state);
    if (!pages)
        return;
    QRectF bounds;
    for (const Id id : pages->sparse().mid(0, kSelected))
        bounds |= pages->document()->data()->sceneBounds(id);
    const QPointF ring = bounds.bottomRight() + QPointF(8, 8);
    pages->press(pages->at(1, ring));
    const QPointF centre = bounds.center();
    const double radius = std::hypot(ring.x() - centre.x(), ring.y() - centre.y());
    const double base = std::atan2(ring.y() - centre.y(), ring.x() - centre.x());
    timeFrames(state, pages->view(), [&](int i) {
        const double a = base + 0.01 * (i + 1);
        pages->move(pages->at(1, centre + QPointF(std::cos(a), std::sin(a)) * radius));
    });
    pages->release(pages->at(1, ring));
    pages->document()->undo();
}
BENCHMARK(BM_RotateThousandSelected)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

/// After a drag of 1 000 selected boxes ends: from the release until every tile of the view is
/// rendered again and painted, the event loop running meanwhile.
void BM_TilesAfterDragOfThousand(benchmark::State& state)
{
    CrowdedPages* pages = selectThousand(state);
    if (!pages)
        return;
    CanvasView* view = pages->view();
    const QPointF start = pages->at(1, pages->document()->data()->sceneBounds(pages->sparse().first()).center());
    for (auto _ : state) {
        pages->press(start);
        QPointF point = start;
        for (int i = 1; i <= kDragMovesBeforeRelease; ++i) {
            point = start + QPointF(7 * i, 4 * i);
            pages->move(point);
            qv::bench::paintPendingUpdates(view);
        }
        QElapsedTimer timer;
        timer.start();
        pages->release(point);
        qv::bench::settleCanvas(view, kSettleLimitMs, qv::bench::SettleBy::waitingForEvents);
        qv::bench::paintPendingUpdates(view); // the tiles that came in last
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        pages->document()->undo();
        pages->settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TilesAfterDragOfThousand)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

/// The first move of an Alt-drag of 1 000 selected boxes: they are duplicated, then moved.
void BM_AltDragThousand(benchmark::State& state)
{
    CrowdedPages* pages = selectThousand(state);
    if (!pages)
        return;
    const QList<Id> originals = pages->sparse().mid(0, kSelected);
    const QPointF start = pages->at(1, pages->document()->data()->sceneBounds(originals.first()).center());
    const QPointF end = start + QPointF(30, 12);
    timeFrames(
        state, pages->view(),
        [&](int) {
            pages->press(start, Qt::AltModifier);
            pages->move(end, Qt::AltModifier);
        },
        [&](int i) {
            if (i == 0)
                return;
            // The copy of the step before is undone and the originals selected again: a press on
            // the copy's selection would duplicate only the one object under the pointer.
            pages->release(end, Qt::AltModifier);
            pages->document()->undo();
            pages->view()->selection()->setObjects(originals);
            pages->settle();
        });
    pages->release(end, Qt::AltModifier);
    pages->document()->undo();
}
BENCHMARK(BM_AltDragThousand)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

/// The release of a marquee over the 10 000 boxes of page 1: the hit test and the new selection.
void BM_MarqueeTenThousand(benchmark::State& state)
{
    CrowdedPages& pages = CrowdedPages::instance();
    if (!pages.document()) {
        state.SkipWithError("no document");
        return;
    }
    pages.useTool(QStringLiteral("selection"));
    pages.showPage(0);
    size_t selected = 0;
    timeFrames(state, pages.view(), [&](int) {
        pages.press(pages.at(0, QPointF(-15, -15)));
        pages.move(pages.at(0, QPointF(600, 400)));
        pages.release(pages.at(0, QPointF(kPageSize.width() - 1, kPageSize.height() - 1)));
        selected = size_t(pages.view()->selection()->objects().size());
    });
    state.counters["selected"] = double(selected);
    pages.view()->selection()->clear();
}
BENCHMARK(BM_MarqueeTenThousand)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

/// A pen click on the selected 5 000-point path near its end: every anchor tested, then every
/// segment sampled, and a point added.
void BM_PenClickOnLongPath(benchmark::State& state)
{
    CrowdedPages& pages = CrowdedPages::instance();
    if (!pages.document()) {
        state.SkipWithError("no document");
        return;
    }
    pages.showPage(1);
    pages.useTool(QStringLiteral("pen"));
    const qv::model::PageObject* path = pages.document()->data()->object(pages.path());
    const QList<qv::model::PathPoint>& points = path->path.first().points;
    const QPointF a = points[points.size() - 3].pos;
    const QPointF b = points[points.size() - 2].pos;
    const QPointF onSegment = pages.document()->data()->sceneTransform(pages.path()).map((a + b) / 2);
    int added = 0;
    for (auto _ : state) {
        pages.view()->selection()->setObjects({ pages.path() });
        QElapsedTimer timer;
        timer.start();
        pages.press(pages.at(1, onSegment));
        pages.release(pages.at(1, onSegment));
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.PauseTiming();
        if (pages.document()->undoText() == QStringLiteral("Add Point")) {
            ++added;
            pages.document()->undo();
        }
        state.ResumeTiming();
    }
    state.counters["added"] = added;
    pages.useTool(QStringLiteral("selection"));
}
BENCHMARK(BM_PenClickOnLongPath)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

/// One move of a rectangle drawn among the 2 000 boxes of page 2, snapped, resized and painted.
void BM_ShapeDragAmongTwoThousand(benchmark::State& state)
{
    CrowdedPages& pages = CrowdedPages::instance();
    if (!pages.document()) {
        state.SkipWithError("no document");
        return;
    }
    pages.showPage(1);
    pages.useTool(QStringLiteral("rectangle"));
    const QPointF start = pages.at(1, QPointF(100, 100));
    pages.press(start);
    timeFrames(state, pages.view(), [&](int i) { pages.move(start + QPointF(20 + i % 400, 15 + i % 300)); });
    pages.release(start + QPointF(100, 100));
    pages.document()->undo();
    pages.useTool(QStringLiteral("selection"));
}
BENCHMARK(BM_ShapeDragAmongTwoThousand)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

/// A Shift-click of the thread gun on a story of about 200 pages: one frame threaded, then 200
/// pages, each with its frame, flowed one after the other as the layout completes.
void BM_AutoFlowTwoHundredPages(benchmark::State& state)
{
    CrowdedPages& pages = CrowdedPages::instance();
    if (!pages.document()) {
        state.SkipWithError("no document");
        return;
    }
    qv::services::Session session;
    // A4 pages.
    qv::services::OpenDocument* open = qv::bench::newCanvasDocument(&session, QSizeF(595.276, 841.89), 1);
    if (!open) {
        state.SkipWithError("no book");
        return;
    }
    DocumentBuilder builder(*open->document());
    const QRectF margins = open->document()->data()->marginRect(builder.page());
    // More than 200 pages of it: the flow stops at its limit.
    const QString words = QStringLiteral("The story runs on from frame to frame and page to page until it fits. ");
    const Id first = builder.addTextFrame(words.repeated(200 * 6000 / int(words.size())),
        QRectF(0, 0, margins.width(), margins.height()).translated(margins.topLeft()));
    qv::ui::UiState uiState;
    const std::unique_ptr<CanvasView> view = qv::bench::shownCanvasView(&session, &uiState, kViewSize);
    open->layoutService()->waitForCompletion(kSettleLimitMs);
    int added = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        open->document()->beginMacro(QStringLiteral("Auto-flow Text"), 0);
        added = qv::ui::autoFlowText(view.get(), first, qv::ui::ThreadGun::kMaxFlowPages);
        open->document()->endMacro();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["pages_added"] = added;
}
BENCHMARK(BM_AutoFlowTwoHundredPages)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv);
}

// The canvas tools on one crowded spread: an A3 page holding 2 000 objects and 200 ruler guides,
// opened through a real Session and shown in an offscreen view of 1600 x 1000 pixels at 100 %.
// Timed: the snap engine's `prepare` at the start of a drag and its `snapRect` on every move;
// one move of a gradient drag handled and painted; and the paint of the view, and of the selection
// overlay alone, with 1 000 objects selected.
//
// Targets: a move snapped well inside a millisecond; a gradient drag's move handled and painted
// within one 60 Hz frame (16 ms on the GUI thread); the overlay of 1 000 selected objects too.

#include "CanvasBenchSupport.h"
#include "DocumentBuilder.h"
#include "GuiBenchmarkMain.h"

#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/canvas/objtools/SelectionOverlay.h"
#include "ui/canvas/snap/SnapEngine.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using qv::core::Id;
using qv::ui::CanvasView;

constexpr QSize kViewSize(1600, 1000);
constexpr QSizeF kPageSize(1190.55, 841.89); // A3 landscape
/// The objects: a grid of 50 x 40 small boxes.
constexpr int kColumns = 50;
constexpr int kRows = 40;
/// Vertical and horizontal guides, 100 of each.
constexpr int kGuidesPerAxis = 100;
constexpr int kSelectedForOverlay = 1000;
constexpr int kSettleLimitMs = 60000;

/// The crowded spread in a Session, shown in a view; made once for every benchmark.
class CrowdedCanvas
{
public:
    static CrowdedCanvas& instance()
    {
        static CrowdedCanvas& canvas = qv::bench::keptForTheRun<CrowdedCanvas>([] { return new CrowdedCanvas; });
        return canvas;
    }

    CanvasView* view() const { return m_view.get(); }
    qv::model::Document* document() const { return m_document ? m_document->document() : nullptr; }
    const QList<Id>& objects() const { return m_objects; }
    int entry() const { return m_view->spreadOfPage(m_page); }

    /// Repaints until every visible tile is there.
    void settle() { qv::bench::settleCanvas(m_view.get(), kSettleLimitMs); }

    void send(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, m_view->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &event);
    }

private:
    CrowdedCanvas()
    {
        qputenv("SELLEVON_SETTINGS_DIR", m_folder.filePath(QStringLiteral("settings")).toUtf8());
        m_session = std::make_unique<qv::services::Session>();
        m_document = qv::bench::newCanvasDocument(m_session.get(), kPageSize, 1);
        if (!m_document)
            return;
        fill();
        m_uiState = std::make_unique<qv::ui::UiState>();
        m_view = qv::bench::shownCanvasView(m_session.get(), m_uiState.get(), kViewSize);
        m_view->setZoom(1.0);
        m_view->goToPage(0);
        settle();
    }

    /// The boxes, in one step, then the guides.
    void fill()
    {
        DocumentBuilder builder(*m_document->document());
        m_page = builder.page();
        const double cellW = kPageSize.width() / kColumns;
        const double cellH = kPageSize.height() / kRows;
        builder.build([&](qv::model::Draft& draft) {
            for (int row = 0; row < kRows; ++row)
                for (int column = 0; column < kColumns; ++column)
                    m_objects.append(builder.addObjectTo(draft,
                        qv::model::makeRectObject(qv::model::ObjectKind::shape,
                            QRectF(column * cellW + 2, row * cellH + 2, cellW - 6, cellH - 5)),
                        0));
        });
        for (int i = 0; i < kGuidesPerAxis; ++i) {
            for (const auto orientation : { qv::model::Orientation::vertical, qv::model::Orientation::horizontal }) {
                qv::model::Guide guide;
                guide.page = m_page;
                guide.orientation = orientation;
                const double extent = orientation == qv::model::Orientation::vertical ? kPageSize.width() : kPageSize.height();
                guide.position = extent * (i + 0.5) / kGuidesPerAxis;
                m_document->document()->addGuide(guide);
            }
        }
    }

    QTemporaryDir m_folder;
    std::unique_ptr<qv::services::Session> m_session;
    std::unique_ptr<qv::ui::UiState> m_uiState;
    std::unique_ptr<CanvasView> m_view;
    qv::services::OpenDocument* m_document = nullptr;
    Id m_page = qv::core::kNoId;
    QList<Id> m_objects;
};

/// Collecting the snap candidates of the spread at the start of a drag of one object.
void BM_SnapPrepare(benchmark::State& state)
{
    CrowdedCanvas& canvas = CrowdedCanvas::instance();
    if (!canvas.document()) {
        state.SkipWithError("no document");
        return;
    }
    qv::ui::SnapEngine* snap = qv::ui::SnapEngine::of(canvas.view());
    for (auto _ : state)
        snap->prepare(canvas.entry(), { canvas.objects().constFirst() });
    state.counters["x_candidates"] = double(snap->xCandidates().size());
    state.counters["y_candidates"] = double(snap->yCandidates().size());
}
BENCHMARK(BM_SnapPrepare)->Unit(benchmark::kMillisecond);

/// One pointer move of a dragged box: `snapRect` over every candidate, with equal spacing tried
/// where no candidate is near, and the repaint of the feedback's bands asked for.
void BM_SnapRectPerMove(benchmark::State& state)
{
    CrowdedCanvas& canvas = CrowdedCanvas::instance();
    if (!canvas.document()) {
        state.SkipWithError("no document");
        return;
    }
    qv::ui::SnapEngine* snap = qv::ui::SnapEngine::of(canvas.view());
    snap->prepare(canvas.entry(), { canvas.objects().constFirst() });
    const QRectF box(100, 100, 17, 15);
    int step = 0;
    for (auto _ : state) {
        // Positions that snap to guides, to edges, to spacing and to nothing in turn.
        const QPointF shift((step * 7.31) - int(step * 7.31 / 900) * 900, (step * 3.17) - int(step * 3.17 / 600) * 600);
        benchmark::DoNotOptimize(snap->snapRect(box.translated(shift), true, true));
        ++step;
        // The repaint the feedback asked for comes before the next move, as on screen.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    snap->reset();
}
BENCHMARK(BM_SnapRectPerMove)->Iterations(2000)->Unit(benchmark::kMicrosecond);

/// One move of a gradient drag across a selected box: the move handled, then the view painted.
void BM_GradientDragMoveFrame(benchmark::State& state)
{
    CrowdedCanvas& canvas = CrowdedCanvas::instance();
    if (!canvas.document()) {
        state.SkipWithError("no document");
        return;
    }
    CanvasView* view = canvas.view();
    view->selection()->setObjects(canvas.objects().mid(0, 20));
    view->uiState()->setTool(QStringLiteral("gradient"));
    canvas.settle();
    const QPointF start = view->spreadToView(canvas.entry(), QPointF(30, 30));
    canvas.send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    double worstMs = 0;
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        canvas.send(QEvent::MouseMove, start + QPointF(40 + step % 500, 10 + step % 300), Qt::NoButton, Qt::LeftButton);
        view->repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        worstMs = std::max(worstMs, ms);
        state.SetIterationTime(ms / 1000);
        ++step;
    }
    QElapsedTimer timer;
    timer.start();
    canvas.send(QEvent::MouseButtonRelease, start + QPointF(200, 20), Qt::LeftButton, Qt::NoButton);
    view->repaint();
    state.counters["release_ms"] = timer.nsecsElapsed() / 1e6;
    state.counters["worst_ms"] = worstMs;
    view->uiState()->setTool(QStringLiteral("hand"));
    view->selection()->setObjects({});
}
BENCHMARK(BM_GradientDragMoveFrame)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

/// The view painted with 1 000 objects selected (tiles cached), and the overlay alone.
void BM_OverlayThousandSelected(benchmark::State& state)
{
    CrowdedCanvas& canvas = CrowdedCanvas::instance();
    if (!canvas.document()) {
        state.SkipWithError("no document");
        return;
    }
    CanvasView* view = canvas.view();
    view->selection()->setObjects(canvas.objects().mid(0, kSelectedForOverlay));
    canvas.settle();
    double overlayMs = 0;
    QImage target(kViewSize, QImage::Format_ARGB32_Premultiplied);
    // Outlines of the bench's own, kept from one paint to the next as the view keeps its own.
    qv::ui::SelectionOutlines outlines;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        view->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QElapsedTimer overlay;
        overlay.start();
        qv::ui::paintSelectionOverlay(view, &painter, outlines);
        overlayMs += overlay.nsecsElapsed() / 1e6;
    }
    state.counters["overlay_ms"] = benchmark::Counter(overlayMs / double(state.iterations()));
    view->selection()->setObjects({});
}
BENCHMARK(BM_OverlayThousandSelected)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv);
}

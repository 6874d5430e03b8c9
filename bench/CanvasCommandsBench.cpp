// The canvas commands on one crowded spread: an A3 page holding 10 000 boxes, opened through a
// real Session and shown in an offscreen view. Timed: Select All and Unlock All on Spread over
// every box; 1 000 moves of 10 boxes, each one undo step; and copying 1 000 boxes with the
// picture a receiving program asks for; and a right click on a box until its context menu is
// built.
//
// Targets: Select All within two 60 Hz frames and Unlock All (one document edit of 10 000
// objects) within a fifth of a second; a move of 10 boxes within a millisecond; a copy of 1 000
// boxes with its picture within 100 ms; the context menu (hit test, selection, refresh of the
// command table) within 50 ms.

#include "CanvasBenchSupport.h"
#include "DocumentBuilder.h"
#include "GuiBenchmarkMain.h"

#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "services/newdocument/NewDocumentSpec.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/canvas/actions/CanvasActions.h"
#include "ui/canvas/commands/ArrangeCommands.h"
#include "ui/canvas/commands/ClipboardCommands.h"
#include "ui/canvas/commands/SelectionCommands.h"
#include "ui/canvas/commands/TransformCommands.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::core::Id;
using qv::ui::CanvasView;
namespace commands = qv::ui::commands;

constexpr QSizeF kSheetSize(1190.55, 841.89); // A3 landscape
/// A grid of 125 x 80 boxes.
constexpr int kGridColumns = 125;
constexpr int kGridRows = 80;
constexpr int kMovedBoxes = 10;
constexpr int kMoves = 1000;
constexpr int kCopiedBoxes = 1000;

/// The spread of 10 000 boxes in a Session, shown in a view; made once for every benchmark.
class BoxSpread
{
public:
    static BoxSpread& instance()
    {
        static BoxSpread spread;
        return spread;
    }

    CanvasView* view() const { return m_view.get(); }
    qv::model::Document* document() const { return m_open ? m_open->document() : nullptr; }
    const QList<Id>& boxes() const { return m_boxes; }

private:
    BoxSpread()
    {
        qputenv("SELLEVON_SETTINGS_DIR", m_folder.filePath(QStringLiteral("settings")).toUtf8());
        m_session = std::make_unique<qv::services::Session>();
        qv::services::NewDocumentSpec spec;
        spec.presetId = qv::services::NewDocumentSpec::kCustomPreset;
        spec.size = kSheetSize;
        spec.orientation = qv::services::NewDocumentSpec::kLandscape;
        spec.pages = 1;
        if (!m_session->newDocument(spec, &m_open).ok || !m_open)
            return;
        DocumentBuilder builder(*m_open->document());
        const double w = kSheetSize.width() / kGridColumns;
        const double h = kSheetSize.height() / kGridRows;
        builder.build([&](qv::model::Draft& draft) {
            for (int row = 0; row < kGridRows; ++row)
                for (int column = 0; column < kGridColumns; ++column)
                    m_boxes.append(builder.addObjectTo(draft,
                        qv::model::makeRectObject(
                            qv::model::ObjectKind::shape, QRectF(column * w + 1, row * h + 1, w - 2, h - 2)),
                        0));
        });
        m_uiState = std::make_unique<qv::ui::UiState>();
        m_view = qv::bench::shownCanvasView(m_session.get(), m_uiState.get(), QSize(1600, 1000));
        m_view->goToPage(0);
        QCoreApplication::processEvents();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<qv::services::Session> m_session;
    std::unique_ptr<qv::ui::UiState> m_uiState;
    std::unique_ptr<CanvasView> m_view;
    qv::services::OpenDocument* m_open = nullptr;
    QList<Id> m_boxes;
};

bool ready(benchmark::State& state)
{
    if (BoxSpread::instance().document())
        return true;
    state.SkipWithError("no document");
    return false;
}

/// Select All over the spread's 10 000 selectable boxes.
void BM_SelectAllTenThousand(benchmark::State& state)
{
    if (!ready(state))
        return;
    CanvasView* view = BoxSpread::instance().view();
    for (auto _ : state) {
        state.PauseTiming();
        view->selection()->clear();
        state.ResumeTiming();
        commands::selectAll(view);
    }
    state.counters["selected"] = double(view->selection()->objects().size());
    view->selection()->clear();
}
BENCHMARK(BM_SelectAllTenThousand)->Iterations(20)->Unit(benchmark::kMillisecond);

/// Unlock All on Spread over 10 000 boxes locked one by one.
void BM_UnlockAllTenThousand(benchmark::State& state)
{
    if (!ready(state))
        return;
    BoxSpread& spread = BoxSpread::instance();
    qv::model::ObjectFlags locked;
    locked.locked = true;
    for (auto _ : state) {
        state.PauseTiming();
        spread.document()->setObjectFlags(spread.boxes(), locked);
        state.ResumeTiming();
        commands::unlockAllOnSpread(spread.view());
    }
    state.counters["selected"] = double(spread.view()->selection()->objects().size());
    spread.view()->selection()->clear();
}
BENCHMARK(BM_UnlockAllTenThousand)->Iterations(10)->Unit(benchmark::kMillisecond);

/// One move of 10 boxes, its own undo step, 1 000 times.
void BM_MoveTenBoxes(benchmark::State& state)
{
    if (!ready(state))
        return;
    BoxSpread& spread = BoxSpread::instance();
    spread.view()->selection()->setObjects(spread.boxes().mid(0, kMovedBoxes));
    int step = 0;
    for (auto _ : state) {
        const double dx = (step++ % 2) ? -1 : 1;
        benchmark::DoNotOptimize(commands::moveBy(spread.view(), QPointF(dx, 0), false));
    }
    state.counters["undo_steps"] = double(spread.document()->undoLabels().size());
    spread.view()->selection()->clear();
}
BENCHMARK(BM_MoveTenBoxes)->Iterations(kMoves)->Unit(benchmark::kMicrosecond);

/// Copying 1 000 boxes, then drawing the picture a receiving program asks for.
void BM_CopyThousandWithPicture(benchmark::State& state)
{
    if (!ready(state))
        return;
    BoxSpread& spread = BoxSpread::instance();
    spread.view()->selection()->setObjects(spread.boxes().mid(0, kCopiedBoxes));
    double pictureMs = 0;
    QSize pictureSize;
    for (auto _ : state) {
        benchmark::DoNotOptimize(commands::copy(spread.view()));
        QElapsedTimer timer;
        timer.start();
        const QImage picture = commands::imageRenderer(spread.view())();
        pictureMs += timer.nsecsElapsed() / 1e6;
        pictureSize = picture.size();
    }
    state.counters["picture_ms"] = pictureMs / double(state.iterations());
    state.counters["picture_px"] = double(pictureSize.width()) * pictureSize.height();
    spread.view()->selection()->clear();
}
BENCHMARK(BM_CopyThousandWithPicture)->Iterations(10)->Unit(benchmark::kMillisecond);

/// A right click on the edge of a box in the middle of the spread, from an empty selection: the
/// hit test, the box selected, the command table refreshed and the object menu filled, as the
/// view does before it pops the menu up.
void BM_RightClickTenThousand(benchmark::State& state)
{
    if (!ready(state))
        return;
    BoxSpread& spread = BoxSpread::instance();
    CanvasView* view = spread.view();
    qv::ui::CanvasActions* table = qv::ui::CanvasActions::of(view);
    const Id box = spread.boxes().at(kGridRows / 2 * kGridColumns + kGridColumns / 2);
    const QRectF bounds = spread.document()->data()->bounds(box);
    const int entry = view->spreadOfPage(spread.document()->data()->pages.constFirst().id);
    view->ensureVisible(entry, bounds);
    const QPointF edge = view->spreadToView(entry, QPointF(bounds.left(), bounds.center().y()));
    qsizetype entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view->selection()->clear();
        QMenu menu;
        state.ResumeTiming();
        table->populateCanvasContextMenu(&menu, view->toolEvent(edge, Qt::RightButton, Qt::RightButton, {}));
        state.PauseTiming();
        entries = menu.actions().size();
        state.ResumeTiming();
    }
    state.counters["entries"] = double(entries);
    state.counters["selected"] = double(view->selection()->objects().size());
    view->selection()->clear();
}
BENCHMARK(BM_RightClickTenThousand)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv);
}

// The control bar's refresh after a selection change, on a crowded page: an A3 page holding
// 2 000 boxes and a text frame, opened through a real Session and shown in an offscreen view
// with its control bar. Timed: the selection moving from one box to another, Select All over
// every box, and the text caret moving (the text page with its font and style lists); each
// includes everything the selection change sets off, the bar's refresh among it, and the bar's
// own share is given as "bar_ms".
//
// Target: a refresh well inside one 60 Hz frame (16 ms), so the bar never holds a click back.

#include "CanvasBenchSupport.h"
#include "DocumentBuilder.h"
#include "GuiBenchmarkMain.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/canvas/frame/ControlBar.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::core::Id;

constexpr QSizeF kSheetSize(1190.55, 841.89); // A3 landscape
/// A grid of 50 x 40 boxes.
constexpr int kGridColumns = 50;
constexpr int kGridRows = 40;

/// The page of boxes in a Session, shown in a view with its control bar; made once.
class BarPage
{
public:
    static BarPage& instance()
    {
        static BarPage page;
        return page;
    }

    qv::ui::CanvasView* view() const { return m_view.get(); }
    qv::ui::ControlBarWidget* bar() const { return m_bar.get(); }
    const QList<Id>& boxes() const { return m_boxes; }
    Id story() const { return m_story; }
    bool ready() const { return m_bar != nullptr; }

private:
    BarPage()
    {
        qputenv("SELLEVON_SETTINGS_DIR", m_folder.filePath(QStringLiteral("settings")).toUtf8());
        m_session = std::make_unique<qv::services::Session>();
        qv::services::OpenDocument* open = qv::bench::newCanvasDocument(m_session.get(), kSheetSize, 1);
        if (!open)
            return;
        DocumentBuilder builder(*open->document());
        const double w = kSheetSize.width() / kGridColumns;
        const double h = (kSheetSize.height() - 100) / kGridRows;
        builder.build([&](qv::model::Draft& draft) {
            for (int row = 0; row < kGridRows; ++row)
                for (int column = 0; column < kGridColumns; ++column)
                    m_boxes.append(builder.addObjectTo(draft,
                        qv::model::makeRectObject(
                            qv::model::ObjectKind::shape, QRectF(column * w + 1, 100 + row * h + 1, w - 2, h - 2)),
                        0));
        });
        const Id frame = builder.addTextFrame(QStringLiteral("The quick brown fox jumps over the lazy dog."),
            QRectF(20, 10, 600, 80));
        m_story = open->document()->data()->object(frame)->story;
        m_uiState = std::make_unique<qv::ui::UiState>();
        m_view = qv::bench::shownCanvasView(m_session.get(), m_uiState.get(), QSize(1600, 1000));
        m_bar.reset(qv::ui::createControlBar(m_view.get()));
        m_bar->show();
        QCoreApplication::processEvents();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<qv::services::Session> m_session;
    std::unique_ptr<qv::ui::UiState> m_uiState;
    std::unique_ptr<qv::ui::CanvasView> m_view;
    std::unique_ptr<qv::ui::ControlBarWidget> m_bar;
    QList<Id> m_boxes;
    Id m_story = qv::core::kNoId;
};

bool ready(benchmark::State& state)
{
    if (BarPage::instance().ready())
        return true;
    state.SkipWithError("no document");
    return false;
}

/// The bar's own refresh of what `change` left selected, averaged into "bar_ms".
template<typename Change>
void timeSelectionChanges(benchmark::State& state, Change change)
{
    BarPage& page = BarPage::instance();
    double barMs = 0;
    int step = 0;
    for (auto _ : state) {
        change(step++);
        state.PauseTiming();
        QElapsedTimer timer;
        timer.start();
        page.bar()->sync();
        barMs += double(timer.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["bar_ms"] = barMs / double(state.iterations());
    state.counters["page"] = double(static_cast<int>(page.bar()->currentPage()));
}

/// The selection moving between two boxes.
void BM_SelectOneBox(benchmark::State& state)
{
    if (!ready(state))
        return;
    BarPage& page = BarPage::instance();
    timeSelectionChanges(state, [&](int step) { page.view()->selection()->setObjects({ page.boxes().at(step % 2) }); });
    page.view()->selection()->clear();
}
BENCHMARK(BM_SelectOneBox)->Iterations(1000)->Unit(benchmark::kMicrosecond);

/// Select All over 2 000 boxes, alternating with one box selected.
void BM_SelectAllBoxes(benchmark::State& state)
{
    if (!ready(state))
        return;
    BarPage& page = BarPage::instance();
    timeSelectionChanges(state, [&](int step) {
        page.view()->selection()->setObjects(step % 2 ? page.boxes().mid(0, 1) : page.boxes());
    });
    page.view()->selection()->clear();
}
BENCHMARK(BM_SelectAllBoxes)->Iterations(100)->Unit(benchmark::kMillisecond);

/// The text caret moving by one character: the text page with its font and style lists.
void BM_MoveTextCaret(benchmark::State& state)
{
    if (!ready(state))
        return;
    BarPage& page = BarPage::instance();
    qv::ui::TextEditor* editor = qv::ui::TextEditor::of(page.view());
    timeSelectionChanges(state, [&](int step) {
        const int position = 1 + step % 2;
        editor->setTextSelection(page.story(), position, position);
    });
    page.view()->selection()->clear();
}
BENCHMARK(BM_MoveTextCaret)->Iterations(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv);
}

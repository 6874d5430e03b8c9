// Text editing on the canvas, in an offscreen view of 1600 x 1000 pixels over a real Session: a
// key typed into the export benchmarks' book at 1 000 pages (one story threaded through them) until
// the paint that shows it has ended, with the caret's tile checked fresh after that paint; the paint
// of the spread shown with the whole story selected; a spread of a story with 5 000 misspellings,
// their marks drawn; a move of the start bracket of text on a path of 10 000 segments; and the
// command table's refresh after a keystroke with a caret and with the whole story selected, and
// the building of the table.
//
// Targets: a keystroke handled and painted within 16 ms of the GUI thread, the caret's tile within
// 8 ms; a selection or mark paint within one frame; a command table refresh within 1 ms.

#include "CanvasBenchSupport.h"
#include "ExportBook.h"
#include "GuiBenchmarkMain.h"
#include "TimingMeasures.h"

#include "model/document/Selection.h"
#include "model/format/DocumentFile.h"
#include "model/geometry/ObjectFactory.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/settings/Preferences.h"
#include "services/spelling/StorySpelling.h"
#include "ui/canvas/actions/CanvasActions.h"
#include "ui/canvas/frame/CanvasParts.h"
#include "ui/canvas/layout/CanvasPageLayout.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/text/TextPathHandles.h"
#include "ui/canvas/tiles/CanvasTileCache.h"
#include "ui/canvas/tool/ToolEvent.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/contracts/ShellContext.h"
#include "ui/widgets/state/UiState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using qv::bench::threadCpuMs;
using qv::ui::CanvasView;
using qv::ui::TextEditor;

constexpr QSize kViewSize(1600, 1000);
constexpr int kBookPages = 1000;
/// Longest wait for tiles, layout or a spelling check; never reached when they come.
constexpr int kWaitLimitMs = 120000;
/// Misspelled words of the spelling benchmark, and the pages they fill.
constexpr int kMisspellings = 5000;
constexpr int kSpellingPages = 25;
/// Segments of the outline the path text runs along.
constexpr int kPathSegments = 10000;

/// A document open in a Session of its own, shown in a focused canvas view with the type tool.
class TextCanvas
{
public:
    explicit TextCanvas(std::unique_ptr<qv::model::Document> built)
    {
        qputenv("SELLEVON_SETTINGS_DIR", m_folder.filePath(QStringLiteral("settings")).toUtf8());
        const QString path = m_folder.filePath(QStringLiteral("document.qvlay"));
        qv::model::saveDocumentFile(*built->data(), path);
        built.reset();
        m_session = std::make_unique<qv::services::Session>();
        m_session->openDocument(path, &m_document);
        if (m_document)
            m_document->layoutService()->waitForCompletion(kWaitLimitMs);
        m_uiState = std::make_unique<qv::ui::UiState>();
        m_uiState->setTool(QStringLiteral("type"));
        m_view.reset(qv::ui::createCanvasView(nullptr));
        m_view->resize(kViewSize);
        m_view->show();
        qv::ui::ShellContext context;
        context.session = m_session.get();
        context.uiState = m_uiState.get();
        m_view->attach(context);
        m_view->activateWindow();
        m_view->setFocus();
        QCoreApplication::processEvents();
        settle();
    }

    CanvasView* view() const { return m_view.get(); }
    qv::services::OpenDocument* document() const { return m_document; }
    qv::services::Session* session() const { return m_session.get(); }
    TextEditor* editor() const { return TextEditor::of(m_view.get()); }
    qv::core::Id firstStory() const { return m_document->document()->data()->storyIds().constFirst(); }

    /// Repaints until the layout is complete and every visible tile is there; the milliseconds it took.
    double settle()
    {
        QElapsedTimer timer;
        timer.start();
        do {
            m_view->repaint();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        } while ((!m_view->allTilesPresent() || (m_document && !m_document->layoutService()->isComplete()))
            && timer.elapsed() < kWaitLimitMs);
        return timer.nsecsElapsed() / 1e6;
    }

    /// One paint; its milliseconds, and the thread's own processor time in `cpuMs`.
    double paint(double* cpuMs = nullptr)
    {
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        timer.start();
        m_view->repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (cpuMs)
            *cpuMs = threadCpuMs() - cpuStart;
        return ms;
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<qv::services::Session> m_session;
    std::unique_ptr<qv::ui::UiState> m_uiState;
    std::unique_ptr<CanvasView> m_view;
    qv::services::OpenDocument* m_document = nullptr;
};

TextCanvas& bookCanvas()
{
    static TextCanvas& canvas = qv::bench::keptForTheRun<TextCanvas>(
        [] { return new TextCanvas(qv::bench::exportBookDocument(kBookPages)); });
    return canvas;
}

/// A key as the keyboard delivers it: the shortcut override, then the press and the release.
void sendKey(CanvasView* view, Qt::Key key, const QString& text)
{
    QKeyEvent shortcut(QEvent::ShortcutOverride, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(view, &shortcut);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(view, &release);
}

/// Whether the tile under the caret is rendered and up to date.
bool caretTileFresh(CanvasView* view, const TextEditor* editor)
{
    const QPointF centre = editor->caretRect().center();
    const int entry = view->spreadAtViewPoint(centre);
    if (entry < 0)
        return false;
    const qv::ui::CanvasTileCache& cache = view->tileCache();
    const QPointF point = view->mapPagePoint(entry, centre);
    const qv::ui::TileRange range = cache.tileRange(QRectF(point, QSizeF(1e-3, 1e-3)));
    const qv::ui::CanvasTile* tile
        = cache.peek(qv::ui::TileKey { qv::ui::pageKey(view->spreadRef(entry)), range.firstColumn, range.firstRow });
    return tile && !tile->stale;
}

/// A letter typed on page 501 of the 1 000, until the paint after it has ended; and until the
/// caret's tile is rendered anew (by that paint, or by the background renderer after it).
void BM_TextKeystroke(benchmark::State& state)
{
    TextCanvas& canvas = bookCanvas();
    if (!canvas.document()) {
        state.SkipWithError("the book did not open");
        return;
    }
    CanvasView* view = canvas.view();
    view->setZoom(1.0);
    const int position = 500 * qv::bench::kExportBookCharactersPerPage;
    canvas.editor()->setTextSelection(canvas.firstStory(), position, position);
    canvas.settle();
    double keyMs = 0;
    double paintMs = 0;
    double cpuMs = 0;
    double caretTileMs = 0;
    double worstMs = 0;
    int freshAfterPaint = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        timer.start();
        sendKey(view, Qt::Key_X, QStringLiteral("x"));
        const double key = timer.nsecsElapsed() / 1e6;
        const double paint = canvas.paint();
        const double total = timer.nsecsElapsed() / 1e6;
        cpuMs += threadCpuMs() - cpuStart;
        freshAfterPaint += caretTileFresh(view, canvas.editor()) ? 1 : 0;
        while (!caretTileFresh(view, canvas.editor()) && timer.elapsed() < kWaitLimitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            view->repaint();
        }
        caretTileMs += timer.nsecsElapsed() / 1e6;
        keyMs += key;
        paintMs += paint;
        worstMs = std::max(worstMs, total);
        state.SetIterationTime(total / 1000);
        canvas.settle();
    }
    const double n = double(state.iterations());
    state.counters["key_ms"] = keyMs / n;
    state.counters["paint_ms"] = paintMs / n;
    state.counters["gui_cpu_ms"] = cpuMs / n;
    state.counters["caret_tile_ms"] = caretTileMs / n;
    state.counters["worst_ms"] = worstMs;
    state.counters["caret_tile_in_paint"] = freshAfterPaint / n;
}
BENCHMARK(BM_TextKeystroke)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

/// Paints the canvas once an iteration, timing each paint; the mean processor time of a paint.
double measurePaints(benchmark::State& state, TextCanvas& canvas)
{
    double cpuMs = 0;
    for (auto _ : state) {
        double cpu = 0;
        state.SetIterationTime(canvas.paint(&cpu) / 1000);
        cpuMs += cpu;
    }
    return cpuMs / double(state.iterations());
}

/// The paint of the shown spread with the whole 1 000-page story selected.
void BM_TextSelectAllPaint(benchmark::State& state)
{
    TextCanvas& canvas = bookCanvas();
    if (!canvas.document()) {
        state.SkipWithError("the book did not open");
        return;
    }
    canvas.editor()->setTextSelection(canvas.firstStory(), 0, 0);
    canvas.view()->goToPage(700);
    canvas.editor()->selectAll();
    canvas.settle();
    state.counters["paint_cpu_ms"] = measurePaints(state, canvas);
}
BENCHMARK(BM_TextSelectAllPaint)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

/// A story of 5 000 misspelled words over 25 pages, a spread of it painted with its marks.
void BM_TextSpellingMarks(benchmark::State& state)
{
    QStringList words;
    for (int i = 0; i < kMisspellings; ++i)
        words.append(QStringLiteral("qz%1xv the").arg(QChar(u'a' + i % 26)));
    std::unique_ptr<qv::model::Document> built = qv::bench::exportBookDocument(kSpellingPages);
    const qv::core::Id story = built->data()->storyIds().constFirst();
    built->replaceText(story, 0, built->data()->story(story)->length(), words.join(QLatin1Char(' ')), false, std::nullopt);
    TextCanvas canvas(std::move(built));
    if (!canvas.document()) {
        state.SkipWithError("the document did not open");
        return;
    }
    canvas.session()->preferences()->setDynamicSpelling(true);
    qv::services::StorySpelling* spelling = canvas.document()->storySpelling();
    bool fresh = false;
    QElapsedTimer timer;
    timer.start();
    while ((spelling->misspellingsOf(story, &fresh), !fresh) && timer.elapsed() < kWaitLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    canvas.view()->setZoom(1.0);
    canvas.view()->goToPage(12);
    canvas.settle();
    state.counters["paint_cpu_ms"] = measurePaints(state, canvas);
    state.counters["misspellings"] = double(spelling->misspellingsOf(story).size());
}
BENCHMARK(BM_TextSpellingMarks)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

/// The start bracket of text on a path of 10 000 segments dragged along it: each move handled
/// (nearest place on the outline, the options set, the path text laid out again) and painted.
/// `zoomed` 0 shows the whole path at 100 %, 1 the start of the path filling the view, where
/// each tile shows a few of the segments.
void BM_TextPathBracketDrag(benchmark::State& state)
{
    // A wave across the page, as a path of straight segments.
    qv::model::Subpath wave;
    for (int i = 0; i <= kPathSegments; ++i) {
        const double x = 40 + 500.0 * i / kPathSegments;
        const QPointF at(x, 300 + 40 * std::sin(x / 20));
        wave.points.append(qv::model::PathPoint { at, at, at, false });
    }
    std::unique_ptr<qv::model::Document> built = qv::bench::exportBookDocument(1);
    const qv::core::Id page = built->data()->pages.constFirst().id;
    const qv::core::Id path = built->addObject(qv::model::makePathObject({ wave }), page, false);
    const qv::core::Id story = built->setTextPath(path);
    built->insertText(story, 0, QStringLiteral("Text along a wave of ten thousand segments"), false, std::nullopt);
    TextCanvas canvas(std::move(built));
    if (!canvas.document()) {
        state.SkipWithError("the document did not open");
        return;
    }
    CanvasView* view = canvas.view();
    view->setZoom(1.0);
    view->goToPage(0);
    if (state.range(0) != 0)
        view->zoomToRect(0, QRectF(30, 250, 160, 100));
    view->selection()->setObjects({ path });
    canvas.settle();
    const qv::ui::TextPathHandles handles = qv::ui::textPathHandles(view);
    if (!handles.valid) {
        state.SkipWithError("no path text handles");
        return;
    }
    const QPointF start = handles.startBracket.pointAt(0.3);
    QMouseEvent press(QEvent::MouseButtonPress, start, view->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &press);
    const QPointF step(1, 0);
    QPointF at = start;
    double cpuMs = 0;
    double moveMs = 0;
    for (auto _ : state) {
        at += step;
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        timer.start();
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &move);
        moveMs += timer.nsecsElapsed() / 1e6;
        view->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        cpuMs += threadCpuMs() - cpuStart;
    }
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(view, &release);
    state.counters["gui_cpu_ms"] = cpuMs / double(state.iterations());
    state.counters["move_ms"] = moveMs / double(state.iterations());
    state.counters["zoom"] = view->zoom();
}
BENCHMARK(BM_TextPathBracketDrag)
    ->ArgName("zoomed")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

/// A key as the keyboard delivers it, with modifiers and no text.
void sendCommandKey(CanvasView* view, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers);
    QCoreApplication::sendEvent(view, &shortcut);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(view, &release);
}

/// The command table's refresh after each key of a run on page 501: a letter typed at a caret, or
/// (`selectAll`) Shift+Left taking one character off the whole 1 000-page story selected.
void measureCommandRefresh(benchmark::State& state, bool selectAll)
{
    TextCanvas& canvas = bookCanvas();
    if (!canvas.document()) {
        state.SkipWithError("the book did not open");
        return;
    }
    CanvasView* view = canvas.view();
    qv::ui::CanvasActions* table = qv::ui::CanvasActions::of(view);
    const int position = 500 * qv::bench::kExportBookCharactersPerPage;
    canvas.editor()->setTextSelection(canvas.firstStory(), position, position);
    if (selectAll)
        canvas.editor()->selectAll();
    const int undoIndex = canvas.document()->document()->undoIndex();
    double cpuMs = 0;
    for (auto _ : state) {
        if (selectAll)
            sendCommandKey(view, Qt::Key_Left, Qt::ShiftModifier);
        else
            sendKey(view, Qt::Key_X, QStringLiteral("x"));
        QElapsedTimer timer;
        const double cpuStart = threadCpuMs();
        timer.start();
        table->refresh();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        cpuMs += threadCpuMs() - cpuStart;
    }
    while (canvas.document()->document()->undoIndex() > undoIndex && canvas.document()->document()->undo()) { }
    state.counters["gui_cpu_ms"] = cpuMs / double(state.iterations());
    state.counters["actions"] = double(table->actions().size());
}

void BM_CommandRefreshAtCaret(benchmark::State& state)
{
    measureCommandRefresh(state, false);
}
BENCHMARK(BM_CommandRefreshAtCaret)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_CommandRefreshSelectAll(benchmark::State& state)
{
    measureCommandRefresh(state, true);
}
BENCHMARK(BM_CommandRefreshSelectAll)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

/// Select All over the 1 000-page story from a caret: the selection change with the first
/// refresh of the whole table over the new range. `refresh_ms` is that first refresh alone: the
/// change made with the editor's and the selection's signals held back, then the refresh timed.
void BM_CommandSelectAllFirstRefresh(benchmark::State& state)
{
    TextCanvas& canvas = bookCanvas();
    if (!canvas.document()) {
        state.SkipWithError("the book did not open");
        return;
    }
    qv::ui::CanvasActions* table = qv::ui::CanvasActions::of(canvas.view());
    const int position = 500 * qv::bench::kExportBookCharactersPerPage;
    double refreshMs = 0;
    for (auto _ : state) {
        canvas.editor()->setTextSelection(canvas.firstStory(), position, position);
        QElapsedTimer timer;
        timer.start();
        canvas.editor()->selectAll();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);

        canvas.editor()->setTextSelection(canvas.firstStory(), position, position);
        {
            const QSignalBlocker quietEditor(canvas.editor());
            const QSignalBlocker quietSelection(canvas.view()->selection());
            canvas.editor()->selectAll();
        }
        timer.restart();
        table->refresh();
        refreshMs += timer.nsecsElapsed() / 1e6;
    }
    // What missed the held-back signals catches up with a caret set in the open.
    canvas.editor()->setTextSelection(canvas.firstStory(), position, position);
    state.counters["refresh_ms"] = refreshMs / double(state.iterations());
    state.counters["actions"] = double(table->actions().size());
}
BENCHMARK(BM_CommandSelectAllFirstRefresh)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

/// A command table built for the book's view, its first refresh included.
void BM_CommandTableBuild(benchmark::State& state)
{
    TextCanvas& canvas = bookCanvas();
    if (!canvas.document()) {
        state.SkipWithError("the book did not open");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto* table = new qv::ui::CanvasActions(canvas.view());
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        delete table;
    }
}
BENCHMARK(BM_CommandTableBuild)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv);
}

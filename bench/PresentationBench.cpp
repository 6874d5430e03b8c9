// The presentation window and the separations preview on the export benchmarks' 200-page book
// (A4 pages), opened through a real Session: a page turn of the presentation at 1920 x 1080 (the
// next spread painted on the GUI thread), the separations preview of one spread at 100 and 400 %
// until it is shown, and binding another document while a 400 % preview is being made (a tab
// switch: the preview's cancel flag stops it before the view waits for it).
//
// Targets: a page turn within 100 ms; a preview at 100 % within 500 ms; a tab switch during a
// preview within 100 ms.

#include "CanvasBenchSupport.h"
#include "ExportBook.h"
#include "GuiBenchmarkMain.h"

#include "model/format/DocumentFile.h"
#include "services/layout/LayoutService.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "ui/canvas/frame/PresentationWindow.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/widgets/state/UiState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qv::ui::CanvasView;

constexpr QSize kPresentationViewSize(1600, 1000);
constexpr QSize kPresentationScreen(1920, 1080);
/// Longest wait for one preview; never reached when it comes.
constexpr int kPreviewLimitMs = 60000;

/// The book open in a Session and shown in a canvas view, with a second document to switch to.
class PresentedBook
{
public:
    static PresentedBook& instance()
    {
        static PresentedBook book;
        return book;
    }

    CanvasView* view() const { return m_view.get(); }
    qv::services::OpenDocument* book() const { return m_book; }
    qv::services::OpenDocument* other() const { return m_other; }
    qv::ui::UiState* uiState() const { return m_uiState.get(); }

    /// Repaints until no separations preview is being made; the milliseconds it took.
    double settlePreviews() const
    {
        QElapsedTimer timer;
        timer.start();
        do {
            m_view->repaint();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        } while (m_view->separationsRunning() && timer.elapsed() < kPreviewLimitMs);
        m_view->repaint();
        return timer.nsecsElapsed() / 1e6;
    }

private:
    PresentedBook()
    {
        qputenv("SELLEVON_SETTINGS_DIR", m_folder.filePath(QStringLiteral("settings")).toUtf8());
        const QString path = m_folder.filePath(QStringLiteral("book.qvlay"));
        qv::model::saveDocumentFile(*qv::bench::exportBookDocument()->data(), path);
        m_session = std::make_unique<qv::services::Session>();
        m_other = qv::bench::newCanvasDocument(m_session.get(), QSizeF(595.276, 841.89), 1);
        m_session->openDocument(path, &m_book);
        if (m_book)
            m_book->layoutService()->waitForCompletion(-1);
        m_uiState = std::make_unique<qv::ui::UiState>();
        m_view = qv::bench::shownCanvasView(m_session.get(), m_uiState.get(), kPresentationViewSize);
        qv::bench::settleCanvas(m_view.get(), kPreviewLimitMs);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<qv::services::Session> m_session;
    std::unique_ptr<qv::ui::UiState> m_uiState;
    std::unique_ptr<CanvasView> m_view;
    qv::services::OpenDocument* m_book = nullptr;
    qv::services::OpenDocument* m_other = nullptr;
};

/// The next spread of the book painted at 1920 x 1080.
void BM_PresentationPageTurn(benchmark::State& state)
{
    PresentedBook& book = PresentedBook::instance();
    if (!book.book()) {
        state.SkipWithError("the book did not open");
        return;
    }
    book.view()->bindDocument(book.book());
    book.view()->goToPage(10);
    qv::ui::PresentationWindow window(book.view());
    window.resize(kPresentationScreen);
    window.show();
    window.repaint();
    QImage screen(kPresentationScreen, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        window.goToSpread(window.spread() + 1 < window.spreadCount() ? window.spread() + 1 : 0);
        window.render(&screen);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    window.setAttribute(Qt::WA_DeleteOnClose, false);
}
BENCHMARK(BM_PresentationPageTurn)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

/// The four process plates of one spread at a zoom (percent), from the choice until it is shown.
void BM_SeparationsPreview(benchmark::State& state)
{
    PresentedBook& book = PresentedBook::instance();
    if (!book.book()) {
        state.SkipWithError("the book did not open");
        return;
    }
    CanvasView* view = book.view();
    view->bindDocument(book.book());
    view->setZoom(double(state.range(0)) / 100);
    int page = 20;
    for (auto _ : state) {
        book.uiState()->setProperty("qv.plates", QStringList());
        view->goToPage(page++);
        qv::bench::settleCanvas(view, kPreviewLimitMs);
        QElapsedTimer timer;
        timer.start();
        book.uiState()->setProperty("qv.plates",
            QStringList { QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("Y"), QStringLiteral("K") });
        book.settlePreviews();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    book.uiState()->setProperty("qv.plates", QStringList());
}
BENCHMARK(BM_SeparationsPreview)->Arg(100)->Arg(400)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

/// Binding the other document while the book's 400 % preview is being made (1), or with no
/// preview (0) for comparison.
void BM_SeparationsTabSwitch(benchmark::State& state)
{
    PresentedBook& book = PresentedBook::instance();
    if (!book.book() || !book.other()) {
        state.SkipWithError("the documents did not open");
        return;
    }
    CanvasView* view = book.view();
    int page = 40;
    for (auto _ : state) {
        book.uiState()->setProperty("qv.plates", QStringList());
        view->bindDocument(book.book());
        view->setZoom(4.0);
        view->goToPage(page++);
        if (state.range(0))
            book.uiState()->setProperty("qv.plates", QStringList { QStringLiteral("K") });
        else
            qv::bench::settleCanvas(view, kPreviewLimitMs);
        QElapsedTimer timer;
        timer.start();
        view->bindDocument(book.other());
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    book.uiState()->setProperty("qv.plates", QStringList());
    view->bindDocument(book.book());
}
BENCHMARK(BM_SeparationsTabSwitch)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qv::bench::runWithGuiApplication<QApplication>(argc, argv);
}

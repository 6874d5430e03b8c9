// The desktop program's start: the main window from construction to its first paint, empty and
// with a book opened after it (to the document attached and its first spread's frame laid out);
// and the hand-over of a later start's arguments, in-process (connect, write, the running instance
// reading and closing) and as a whole second start of the built program (process start to exit);
// and the open of a hostile document of 100 000 objects on one page, with the longest the window
// went without answering input meanwhile.
//
// The yardstick: a desktop layout program measured on this kind of machine takes 1.4 s to start and
// 7.3 s to show the 200-page book's first page (57 s for 1 000 pages), an empty grey window meanwhile.

#include "DesktopBenchFolders.h"
#include "DocumentBuilder.h"
#include "ExportBook.h"
#include "GuiBenchmarkMain.h"

#include "model/format/DocumentFile.h"
#include "services/layout/LayoutService.h"
#include "services/layout/LayoutView.h"
#include "services/session/OpenDocument.h"
#include "ui/shell/startup/InstanceKey.h"
#include "ui/shell/startup/SingleInstance.h"
#include "ui/shell/window/MainWindow.h"
#include "ui/shell/window/MessageBoxes.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

/// Longest any step may take before the benchmark gives up; never reached when it works.
constexpr int kGiveUpMs = 60000;
/// How long the hostile open's watch goes on after the layout completed, for what the window does
/// with it (paint, panels).
constexpr int kSettleMs = 500;
/// The user the benchmark's instances run as.
constexpr char kBenchUser[] = "shellbench";
/// A character of the book's story that lies in the first page's frame, near its end: once it is
/// placed there, the first spread is laid out.
constexpr int kFirstSpreadCharacter = 4500;

qv::bench::DesktopBenchFolders& folders()
{
    static qv::bench::DesktopBenchFolders instance(kBenchUser);
    return instance;
}

/// Records that a widget painted.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

/// Keeps events flowing until `done` holds; false when it did not within kGiveUpMs.
template<typename Condition> bool processUntil(Condition done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kGiveUpMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

/// A main window whose questions take their escape buttons, shown and painted once.
std::unique_ptr<qv::ui::MainWindow> paintedWindow()
{
    auto window = std::make_unique<qv::ui::MainWindow>();
    window->askHook = [](const qv::ui::MessageRequest& request) { return qv::ui::escapeButtonIndex(request); };
    window->runModalHook = [](QDialog*) { return 0; };
    PaintWatch watch;
    window->installEventFilter(&watch);
    if (QWidget* centre = window->centralWidget())
        centre->installEventFilter(&watch);
    window->show();
    processUntil([&watch] { return watch.painted; });
    return window;
}

void BM_ShellEmptyWindowPainted(benchmark::State& state)
{
    folders();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<qv::ui::MainWindow> window = paintedWindow();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_ShellEmptyWindowPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

/// The file of the book of `pages` pages, written on first use.
QString bookFile(int pages)
{
    const QString path = folders().root.filePath(QStringLiteral("book-%1.qvlay").arg(pages));
    if (!QFile::exists(path))
        qv::model::saveDocumentFile(*qv::bench::exportBookDocument(pages)->data(), path);
    return path;
}

void BM_ShellBookFirstSpread(benchmark::State& state)
{
    const QString path = bookFile(int(state.range(0)));
    double painted = 0;
    double opened = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<qv::ui::MainWindow> window = paintedWindow();
        painted += double(timer.nsecsElapsed()) / 1e6;
        window->openFile(path);
        if (!processUntil([&] { return !window->isOpening(); }) || !window->activeDocument()) {
            state.SkipWithError("the book did not open");
            return;
        }
        opened += double(timer.nsecsElapsed()) / 1e6;
        qv::services::OpenDocument* document = window->activeDocument();
        const qv::core::Id story = (*document->document()->data()->stories.cbegin())->id;
        qv::services::LayoutService* layout = document->layoutService();
        // The canvas will ask for the spread it shows first; until it exists, the benchmark does.
        layout->setVisiblePages({ 0 });
        if (!processUntil([&] { return layout->view()->locate(story, kFirstSpreadCharacter, 0).found; })) {
            state.SkipWithError("the first spread was not laid out");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["painted_ms"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
    state.counters["opened_ms"] = benchmark::Counter(opened, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShellBookFirstSpread)->Arg(qv::bench::kExportBookPages)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

/// The file of a one-page document holding `count` small rectangles, written on first use: an
/// outside document of hostile size, which the window must open without going deaf to input.
QString manyObjectsFile(int count)
{
    const QString path = folders().root.filePath(QStringLiteral("objects-%1.qvlay").arg(count));
    if (QFile::exists(path))
        return path;
    qv::model::Document document;
    document.reset(qv::model::DocumentData(qv::model::NewDocumentOptions()));
    DocumentBuilder builder(document);
    builder.build([&](qv::model::Draft& draft) {
        for (int i = 0; i < count; ++i) {
            const QRectF rect(20 + (i % 300) * 1.8, 20 + (i / 300 % 320) * 2.4, 1.5, 1.5);
            builder.addObjectTo(draft, qv::model::makeRectObject(qv::model::ObjectKind::shape, rect), 0);
        }
    });
    qv::model::saveDocumentFile(*document.data(), path);
    return path;
}

/// The longest the GUI thread went without coming back to its event loop, as a zero-interval
/// timer sees it: the longest a click would have waited for an answer.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestMs = std::max(m_longestMs, double(m_sinceTick.nsecsElapsed()) / 1e6);
            m_sinceTick.start();
        });
        m_sinceTick.start();
        m_timer.start();
    }
    /// The longest gap between two ticks so far, the one running now included.
    double longestMs() const { return std::max(m_longestMs, double(m_sinceTick.nsecsElapsed()) / 1e6); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_longestMs = 0;
};

// Opening a one-page document of 100 000 objects from File > Open in a shown window: the time to
// the document's tab and the longest the window did not answer meanwhile (it must stay below half
// a second however long the open takes).
void BM_ShellOpenManyObjects(benchmark::State& state)
{
    const QString path = manyObjectsFile(int(state.range(0)));
    double longest = 0;
    for (auto _ : state) {
        std::unique_ptr<qv::ui::MainWindow> window = paintedWindow();
        QElapsedTimer timer;
        timer.start();
        const StallWatch watch;
        window->openFile(path);
        if (!processUntil([&] { return !window->isOpening(); }) || !window->activeDocument()) {
            state.SkipWithError("the document did not open");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // What follows the tab (the layout, the canvas's first paint, the panels) counts too.
        qv::services::LayoutService* layout = window->activeDocument()->layoutService();
        if (!processUntil([&] { return layout->isComplete(); })) {
            state.SkipWithError("the layout did not complete");
            return;
        }
        QElapsedTimer settle;
        settle.start();
        processUntil([&] { return settle.elapsed() > kSettleMs; });
        longest = std::max(longest, watch.longestMs());
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_ShellOpenManyObjects)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

/// A running instance on a thread of its own, as another process would serve it.
class RunningInstance
{
public:
    explicit RunningInstance(const QString& key)
    {
        m_thread.start();
        m_instance = new qv::ui::SingleInstance(key);
        m_instance->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_instance, [this] { m_instance->forwardOrListen({ QStringLiteral("/first") }); },
            Qt::BlockingQueuedConnection);
        QObject::connect(m_instance, &qv::ui::SingleInstance::messageReceived, m_instance,
            [this] { m_received.fetch_add(1); }, Qt::DirectConnection);
    }
    ~RunningInstance()
    {
        QMetaObject::invokeMethod(m_instance, [this] { delete m_instance; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    int received() const { return m_received.load(); }

private:
    QThread m_thread;
    qv::ui::SingleInstance* m_instance = nullptr;
    std::atomic<int> m_received = 0;
};

/// The single-instance key of the benchmark's settings folder.
QString benchKey()
{
    return qv::ui::singleInstanceKey(QLatin1String(kBenchUser), folders().settings());
}

void BM_ShellForwardRoundTrip(benchmark::State& state)
{
    const RunningInstance running(benchKey());
    const QStringList arguments { QStringLiteral("/usr/bin/QuorvaneSellevon"), bookFile(qv::bench::kExportBookPages) };
    for (auto _ : state) {
        qv::ui::SingleInstance later(benchKey());
        if (!later.forwardOrListen(arguments)) {
            state.SkipWithError("nothing was listening");
            return;
        }
    }
    state.counters["received"] = running.received();
}
BENCHMARK(BM_ShellForwardRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ShellSecondStart(benchmark::State& state)
{
    const RunningInstance running(benchKey());
    for (auto _ : state) {
        QProcess later;
        later.start(QStringLiteral(QV_DESKTOP_PROGRAM), { bookFile(qv::bench::kExportBookPages) });
        if (!later.waitForFinished(kGiveUpMs) || later.exitCode() != 0) {
            state.SkipWithError("the second start did not hand over and end");
            return;
        }
    }
    state.counters["received"] = running.received();
}
BENCHMARK(BM_ShellSecondStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    folders();
    return qv::bench::runWithGuiApplication<QApplication>(
        argc, argv, [](QApplication& application) { qv::ui::Theme::apply(&application, false); });
}

// The desktop program as its user sees it: each figure runs from an input event, delivered to the
// real main window through the window system interface as the platform delivers it (a key, a
// shortcut, a wheel turn), to the flushed frame that shows what it asked for, with the export
// benchmarks' books of 200 and 1 000 pages open. Percentiles over at least 30 events: page down,
// next page, zoom in and out by shortcut and by Ctrl+wheel, a key that changes no line, a line
// break added, Return, the last key of a 50-key burst, and a wheel held for 2 s (pictures a second
// and the worst gap between them); page downs and keys while the 1 000-page book is laid out from
// nothing behind the spread shown; and the built program started as a user starts it, to its first
// painted window, empty and with each book, read from the frame trace it writes. Memory after each.
//
// It runs on the platform it is given (offscreen by default) and then, where Xvfb is installed,
// once more on the xcb platform on a virtual screen of 1600 x 1000 that it starts itself.
//
// A frame "shows" an input when the canvas painted in it with every tile it shows present and
// fresh and the layout of the document as it now is; `first_ms` is the first frame after the
// event in which the canvas painted at all. `settled_ms` is the last frame of any widget before
// the window stays still for kQuietMs.
//
// Targets: every such event 16 ms p95 from input to picture; the held wheel 60 pictures a second
// with no gap over 17 ms; the empty window 300 ms after the process starts, the 200-page book's
// first spread 500 ms, the 1 000-page book's 1 s; at most 150 MiB with the 200-page book open.

#include "DesktopBenchFolders.h"
#include "ExportBook.h"
#include "GuiBenchmarkMain.h"
#include "PeakMemory.h"
#include "TimingMeasures.h"

#include "model/document/Selection.h"
#include "model/format/DocumentFile.h"
#include "model/snapshot/DocumentData.h"
#include "services/layout/LayoutService.h"
#include "services/layout/LayoutView.h"
#include "services/session/OpenDocument.h"
#include "ui/canvas/text/TextEditor.h"
#include "ui/canvas/view/CanvasView.h"
#include "ui/shell/window/FrameFacts.h"
#include "ui/shell/window/MainWindow.h"
#include "ui/shell/window/MessageBoxes.h"
#include "ui/widgets/state/FrameWatch.h"
#include "ui/widgets/state/UiState.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMetaEnum>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace {

using qv::ui::CanvasFrameFacts;
using qv::ui::CanvasView;
using qv::ui::FlushedFrame;
using qv::ui::FrameWatch;

/// The virtual screen the figures are taken on, and the window filling it.
constexpr QSize kScreenSize(1600, 1000);
/// Events of each figure: at least 30 for its percentiles; QV_FRAME_BENCH_EVENTS asks for more,
/// so that a profile of a run is mostly the events' own work.
const int kEvents = std::max(30, qEnvironmentVariableIntValue("QV_FRAME_BENCH_EVENTS"));
/// Longest wait for one picture; a sample that reaches it counts as that long.
constexpr qint64 kGiveUpMs = 20000;
/// Longest wait for a book's whole layout before its figures start.
constexpr int kLayoutLimitMs = 180000;
/// How long the window must stay still to count as settled, and after a non-text event before
/// the next one (tiles of the last position still coming would otherwise be measured again).
constexpr qint64 kQuietMs = 600;
constexpr qint64 kBetweenEventsQuietMs = 60;
/// The held wheel: how long, and a notch every kWheelIntervalMs, as a wheel spun fast delivers.
constexpr int kWheelHeldMs = 2000;
constexpr int kWheelIntervalMs = 8;
constexpr int kWheelNotch = 120;
/// Keys of the burst, delivered back to back.
constexpr int kBurstKeys = 50;
/// Rounds of each start figure.
constexpr int kStartRounds = 10;
/// Marks a run of this program that another run started under Xvfb.
constexpr char kChildVariable[] = "QV_FRAME_BENCH_CHILD";

double msBetween(qint64 fromNs, qint64 toNs)
{
    return double(toNs - fromNs) / 1e6;
}

/// The frames of the main window since the last `begin`, with their canvas facts.
class FrameLog
{
public:
    struct Entry
    {
        qint64 ns = 0;
        CanvasFrameFacts facts;
    };

    void begin(qint64 ns)
    {
        m_startNs = ns;
        m_entries.clear();
    }
    void record(const FlushedFrame& frame)
    {
        m_entries.append({ frame.flushedNs, qv::ui::canvasFrameFacts(frame) });
        if (m_verbose) {
            QStringList painted;
            for (qsizetype i = 0; i < frame.painted.size(); ++i) {
                const QWidget* widget = frame.painted.at(i);
                const QRect rect = frame.paintedRects.value(i);
                painted.append(QStringLiteral("%1[%2x%3+%4+%5]")
                        .arg(widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                            : widget->objectName())
                        .arg(rect.width())
                        .arg(rect.height())
                        .arg(rect.x())
                        .arg(rect.y()));
            }
            qInfo("  frame at %.2f ms, painted and flushed in %.2f ms: %s", msBetween(m_startNs, frame.flushedNs),
                msBetween(frame.startedNs, frame.flushedNs), qPrintable(painted.join(u' ')));
        }
    }
    qint64 startNs() const { return m_startNs; }
    const QList<Entry>& entries() const { return m_entries; }

    /// The first frame since `begin` that `shows`; none yet.
    std::optional<qint64> first(const std::function<bool(const CanvasFrameFacts&)>& shows) const
    {
        for (const Entry& entry : m_entries)
            if (shows(entry.facts))
                return entry.ns;
        return std::nullopt;
    }
    qint64 lastNs() const { return m_entries.isEmpty() ? m_startNs : m_entries.constLast().ns; }

private:
    qint64 m_startNs = 0;
    QList<Entry> m_entries;
    /// QV_FRAME_BENCH_TRACE set: every frame is printed with the widgets it painted.
    bool m_verbose = qEnvironmentVariableIsSet("QV_FRAME_BENCH_TRACE");
};

bool canvasPainted(const CanvasFrameFacts& facts)
{
    return facts.canvasPainted;
}

/// The picture an input asked for: the canvas whole and fresh, of the document as it now is.
bool pictureShown(const CanvasFrameFacts& facts)
{
    return facts.canvasPainted && facts.tilesPresent && facts.layoutCurrent && facts.spreadText;
}

/// How often a wait looks at its condition; between looks it sleeps in the event loop as the
/// program's own loop does, so that no event waits on the benchmark.
constexpr int kLookMs = 1;

/// Keeps events flowing until `done` or `limitMs`; false on the limit.
bool processUntil(const std::function<bool()>& done, qint64 limitMs)
{
    const qint64 startNs = FrameWatch::nowNs();
    QTimer look;
    look.start(kLookMs);
    while (!done()) {
        if (msBetween(startNs, FrameWatch::nowNs()) > double(limitMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

qv::bench::DesktopBenchFolders& folders()
{
    static qv::bench::DesktopBenchFolders instance("framebench");
    return instance;
}

/// The file of the book of `pages` pages, written on first use.
QString bookFile(int pages)
{
    const QString path = folders().root.filePath(QStringLiteral("book-%1.qvlay").arg(pages));
    if (!QFile::exists(path))
        qv::model::saveDocumentFile(*qv::bench::exportBookDocument(pages)->data(), path);
    return path;
}

/// The main window filling the screen with a book open and laid out, its canvas focused, its
/// frames logged.
class BookWindow
{
public:
    explicit BookWindow(int pages)
        : m_pages(pages)
    {
        m_window = std::make_unique<qv::ui::MainWindow>();
        m_window->askHook = [](const qv::ui::MessageRequest& request) { return qv::ui::escapeButtonIndex(request); };
        m_window->runModalHook = [](QDialog*) { return 0; };
        m_watch = new FrameWatch(m_window.get(), [this](const FlushedFrame& frame) { m_log.record(frame); });
        m_window->setGeometry(QRect(QPoint(0, 0), kScreenSize));
        m_window->show();
        m_window->activateWindow();
        // An inactive window still takes the keys its focus widget gets; shortcuts need it active.
        if (!QTest::qWaitForWindowExposed(m_window.get()) || !QTest::qWaitForWindowActive(m_window.get(), 2000))
            qWarning("the benchmark's window is not active: shortcuts may go nowhere");
        if (!m_window->openFile(bookFile(pages)))
            return;
        // The file is read on a thread of its own and attached when read.
        processUntil([this] { return m_window->activeDocument() != nullptr; }, kGiveUpMs);
        m_document = m_window->activeDocument();
        m_view = m_window->findChild<CanvasView*>();
        if (!m_view || !m_document)
            return;
        m_document->layoutService()->waitForCompletion(kLayoutLimitMs);
        m_view->setFocus();
        quiet(kQuietMs);
        m_openMiB = qv::bench::statusMiB("VmRSS");
    }

    bool ready() const { return m_view && m_document && m_document->layoutService()->isComplete(); }
    int pages() const { return m_pages; }
    CanvasView* view() const { return m_view; }
    qv::services::OpenDocument* document() const { return m_document; }
    QWindow* window() const { return m_window->windowHandle(); }
    FrameLog& log() { return m_log; }
    double openMiB() const { return m_openMiB; }
    qv::ui::TextEditor* editor() const { return qv::ui::TextEditor::of(m_view); }
    qv::core::Id story() const { return m_document->document()->data()->storyIds().constFirst(); }

    /// Keeps events flowing until no frame came for `quietMs` (at most kGiveUpMs); the last frame.
    qint64 quiet(qint64 quietMs)
    {
        qint64 last = FrameWatch::nowNs();
        const qint64 startNs = last;
        const auto frames = [this] { return m_log.entries().size(); };
        qsizetype seen = frames();
        QTimer look;
        look.start(kLookMs);
        while (msBetween(last, FrameWatch::nowNs()) < double(quietMs)
            && msBetween(startNs, FrameWatch::nowNs()) < double(kGiveUpMs)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (frames() != seen) {
                seen = frames();
                last = m_log.lastNs();
            }
        }
        return last;
    }

    /// Lays the layout to rest after an edit before the next event: the whole book, then a still window.
    void settleLayout()
    {
        processUntil([this] { return m_document->layoutService()->isComplete(); }, kLayoutLimitMs);
        quiet(kBetweenEventsQuietMs);
    }

private:
    int m_pages;
    std::unique_ptr<qv::ui::MainWindow> m_window;
    FrameWatch* m_watch = nullptr;
    FrameLog m_log;
    CanvasView* m_view = nullptr;
    qv::services::OpenDocument* m_document = nullptr;
    double m_openMiB = 0;
};

/// The window of the book of `pages` pages, made on first use; one book at a time, so that each
/// book's memory is its own.
BookWindow& bookWindow(int pages)
{
    static BookWindow* current = nullptr;
    if (!current || current->pages() != pages) {
        delete current;
        current = nullptr;
        QCoreApplication::processEvents();
        current = new BookWindow(pages);
        static bool registered = false;
        if (!registered) {
            registered = true;
            qv::bench::keptForTheRunTeardowns().push_back([] {
                delete current;
                current = nullptr;
            });
        }
    }
    return *current;
}

/// A key through the window system: its shortcut first, as the platform delivers it.
void sendKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window, key, modifiers);
}

/// A typed character.
void typeCharacter(QWindow* window, char character)
{
    QTest::keyClick(window, character);
}

/// A wheel notch over the middle of the canvas.
void sendWheel(BookWindow& book, int notch, Qt::KeyboardModifiers modifiers)
{
    CanvasView* view = book.view();
    const QPoint local = view->mapTo(view->window(), view->rect().center());
    const QPoint global = view->mapToGlobal(view->rect().center());
    QWindowSystemInterface::handleWheelEvent(book.window(), local, global, QPoint(), QPoint(0, notch), modifiers);
    QWindowSystemInterface::flushWindowSystemEvents();
}

/// The samples of one figure, and their counters.
class Samples
{
public:
    /// Counts an event that changed nothing it should have (a shortcut that went nowhere).
    void addUnchanged() { ++m_unchanged; }
    /// A count of the figure's own, reported as it is.
    void setCount(const char* name, int count) { m_counts.insert(name, count); }

    void add(double pictureMs, double firstMs, double handledMs, double settledMs = -1)
    {
        m_picture.push_back(pictureMs);
        m_handled.push_back(handledMs);
        m_first.push_back(firstMs);
        if (settledMs >= 0)
            m_settled.push_back(settledMs);
    }

    void report(benchmark::State& state, double openMiB)
    {
        state.SetIterationTime(qv::bench::percentile(m_picture, 0.5) / 1000);
        state.counters["p50_ms"] = qv::bench::percentile(m_picture, 0.5);
        state.counters["p95_ms"] = qv::bench::percentile(m_picture, 0.95);
        state.counters["max_ms"] = qv::bench::percentile(m_picture, 1.0);
        state.counters["first_p95_ms"] = qv::bench::percentile(m_first, 0.95);
        state.counters["handled_p50_ms"] = qv::bench::percentile(m_handled, 0.5);
        if (!m_settled.empty()) {
            state.counters["settled_p50_ms"] = qv::bench::percentile(m_settled, 0.5);
            state.counters["settled_max_ms"] = qv::bench::percentile(m_settled, 1.0);
        }
        state.counters["events"] = double(m_picture.size());
        if (m_unchanged > 0)
            state.counters["unchanged"] = m_unchanged;
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
            state.counters[it.key()] = it.value();
        state.counters["open_MiB"] = openMiB;
        state.counters["rss_MiB"] = qv::bench::statusMiB("VmRSS");
        state.counters["rss_peak_MiB"] = qv::bench::statusMiB("VmHWM");
    }

private:
    std::vector<double> m_picture;
    std::vector<double> m_first;
    std::vector<double> m_handled;
    std::vector<double> m_settled;
    int m_unchanged = 0;
    QMap<const char*, int> m_counts;
};

/// With QV_FRAME_BENCH_TRACE set, prints the geometry changes of widgets: what makes a window
/// repaint more than an input changed.
class GeometryTrace : public QObject
{
public:
    GeometryTrace() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched->isWidgetType() && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::LayoutRequest || type == QEvent::Polish || type == QEvent::StyleChange))
            qInfo("  %s %s %s", qPrintable(watched->objectName()), watched->metaObject()->className(), QMetaEnum::fromType<QEvent::Type>().valueToKey(type));
        return false;
    }
};

/// One event: `deliver` at a time taken just before it, then until the picture shows it; with
/// `settle`, until the window is still again, whose last frame is the settled time. `handled_ms`
/// is the input's own handling, until its synchronous delivery returned.
void measureEvent(BookWindow& book, Samples& samples, const std::function<void()>& deliver, bool settle)
{
    FrameLog& log = book.log();
    const auto where = [&book] {
        return std::make_tuple(book.view()->zoom(), book.view()->scroll(), book.document()->document()->data()->revision);
    };
    const auto before = where();
    const qint64 startNs = FrameWatch::nowNs();
    log.begin(startNs);
    std::optional<GeometryTrace> geometry;
    if (qEnvironmentVariableIsSet("QV_FRAME_BENCH_TRACE"))
        geometry.emplace();
    deliver();
    // The input's own handling: a key, a shortcut or a wheel is delivered synchronously.
    const double handledMs = msBetween(startNs, FrameWatch::nowNs());
    if (qEnvironmentVariableIsSet("QV_FRAME_BENCH_TRACE"))
        qInfo("event handled in %.2f ms", handledMs);
    if (where() == before)
        samples.addUnchanged();
    processUntil([&] { return log.first(pictureShown).has_value(); }, kGiveUpMs);
    const double pictureMs = msBetween(startNs, log.first(pictureShown).value_or(FrameWatch::nowNs()));
    const double firstMs = msBetween(startNs, log.first(canvasPainted).value_or(FrameWatch::nowNs()));
    double settledMs = -1;
    if (settle)
        settledMs = msBetween(startNs, book.quiet(kQuietMs));
    samples.add(pictureMs, firstMs, handledMs, settledMs);
}

/// Where the text events type: inside the first page's text, mid-paragraph.
constexpr int kCaretIndex = 1200;

/// The caret on page 1, in view.
void placeCaretOnPageOne(BookWindow& book)
{
    book.editor()->setTextSelection(book.story(), kCaretIndex, kCaretIndex);
    book.view()->goToPage(0);
    book.view()->setFocus();
    book.quiet(kBetweenEventsQuietMs);
}

using Figure = std::function<void(BookWindow&, Samples&)>;

/// Navigation events from page 1 of the book at the zoom it opened at.
Figure navigation(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return [key, modifiers](BookWindow& book, Samples& samples) {
        book.view()->goToPage(0);
        book.quiet(kBetweenEventsQuietMs);
        for (int i = 0; i < kEvents; ++i) {
            measureEvent(book, samples, [&] { sendKey(book.window(), key, modifiers); }, false);
            book.quiet(kBetweenEventsQuietMs);
        }
    };
}

/// Events while the book is laid out from nothing behind the spread shown (the layout started
/// over whenever it ended): page downs from page 1, or a letter typed and taken back on page 1.
/// `laying_out` counts the events that came while the layout ran.
Figure whileLayingOut(bool typing)
{
    return [typing](BookWindow& book, Samples& samples) {
        if (typing)
            placeCaretOnPageOne(book);
        else
            book.view()->goToPage(0);
        book.quiet(kBetweenEventsQuietMs);
        int during = 0;
        for (int i = 0; i < kEvents; ++i) {
            qv::model::Document* document = book.document()->document();
            if (book.document()->layoutService()->isComplete()) {
                document->reset(*document->data());
                if (typing) // a reset takes the caret away
                    book.editor()->setTextSelection(book.story(), kCaretIndex, kCaretIndex);
            }
            during += book.document()->layoutService()->isComplete() ? 0 : 1;
            measureEvent(book, samples, [&] {
                if (!typing)
                    sendKey(book.window(), Qt::Key_PageDown);
                else if (i % 2 == 0)
                    typeCharacter(book.window(), 'x');
                else
                    sendKey(book.window(), Qt::Key_Backspace);
            }, false);
        }
        samples.setCount("laying_out", during);
        book.settleLayout();
    };
}

/// Zoom in and out in turn, by shortcut or Ctrl+wheel, around page 3.
Figure zooming(bool byWheel)
{
    return [byWheel](BookWindow& book, Samples& samples) {
        book.view()->goToPage(2);
        book.quiet(kBetweenEventsQuietMs);
        for (int i = 0; i < kEvents; ++i) {
            const bool in = i % 2 == 0;
            measureEvent(book, samples, [&] {
                if (byWheel)
                    sendWheel(book, in ? kWheelNotch : -kWheelNotch, Qt::ControlModifier);
                else
                    sendKey(book.window(), in ? Qt::Key_Equal : Qt::Key_Minus, Qt::ControlModifier);
            }, false);
            book.quiet(kBetweenEventsQuietMs);
        }
    };
}

/// A key typed on page 1 and the key that takes it back, each measured; `key` 0 types "x".
Figure typing(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return [key, modifiers](BookWindow& book, Samples& samples) {
        placeCaretOnPageOne(book);
        for (int i = 0; i < kEvents; ++i) {
            const bool forth = i % 2 == 0;
            measureEvent(book, samples, [&] {
                if (!forth)
                    sendKey(book.window(), Qt::Key_Backspace);
                else if (key == Qt::Key_unknown)
                    typeCharacter(book.window(), 'x');
                else
                    sendKey(book.window(), key, modifiers);
            }, true);
            book.settleLayout();
        }
    };
}

/// Bursts of 50 letters, from the last key to the picture that shows it; each burst taken back.
void burst(BookWindow& book, Samples& samples)
{
    placeCaretOnPageOne(book);
    for (int i = 0; i < kEvents; ++i) {
        for (int k = 0; k + 1 < kBurstKeys; ++k)
            typeCharacter(book.window(), char('a' + k % 26));
        measureEvent(book, samples, [&] { typeCharacter(book.window(), 'z'); }, false);
        book.settleLayout();
        book.editor()->setTextSelection(book.story(), kCaretIndex, kCaretIndex + kBurstKeys);
        sendKey(book.window(), Qt::Key_Backspace);
        book.settleLayout();
    }
}

/// The tool that types: the type tool through the UI state, as the tools panel picks it.
void chooseTypeTool(BookWindow& book)
{
    book.view()->uiState()->setTool(QStringLiteral("type"));
    QCoreApplication::processEvents();
}

void runFigure(benchmark::State& state, int pages, const Figure& figure, bool text)
{
    BookWindow& book = bookWindow(pages);
    if (!book.ready()) {
        state.SkipWithError("the book did not open and lay out");
        return;
    }
    if (text)
        chooseTypeTool(book);
    else
        book.view()->uiState()->setTool(QStringLiteral("selection"));
    for (auto _ : state) {
        Samples samples;
        figure(book, samples);
        samples.report(state, book.openMiB());
    }
}

/// The wheel held for 2 s over the canvas: canvas pictures a second, and the worst gap between
/// two of them (from the first notch on).
void heldWheel(benchmark::State& state, int pages)
{
    BookWindow& book = bookWindow(pages);
    if (!book.ready()) {
        state.SkipWithError("the book did not open and lay out");
        return;
    }
    book.view()->uiState()->setTool(QStringLiteral("selection"));
    for (auto _ : state) {
        book.view()->goToPage(0);
        book.quiet(kBetweenEventsQuietMs);
        FrameLog& log = book.log();
        const qint64 startNs = FrameWatch::nowNs();
        log.begin(startNs);
        QTimer notches;
        notches.setTimerType(Qt::PreciseTimer);
        QObject::connect(&notches, &QTimer::timeout, [&] { sendWheel(book, -kWheelNotch, Qt::NoModifier); });
        sendWheel(book, -kWheelNotch, Qt::NoModifier);
        notches.start(kWheelIntervalMs);
        processUntil([&] { return msBetween(startNs, FrameWatch::nowNs()) >= kWheelHeldMs; }, kWheelHeldMs * 2);
        notches.stop();
        const qint64 endNs = FrameWatch::nowNs();
        int pictures = 0;
        double worstGapMs = 0;
        qint64 previousNs = startNs;
        for (const FrameLog::Entry& entry : log.entries()) {
            if (!entry.facts.canvasPainted || entry.ns > endNs)
                continue;
            ++pictures;
            worstGapMs = std::max(worstGapMs, msBetween(previousNs, entry.ns));
            previousNs = entry.ns;
        }
        worstGapMs = std::max(worstGapMs, msBetween(previousNs, endNs));
        state.SetIterationTime(worstGapMs / 1000);
        state.counters["pictures_per_s"] = pictures * 1000.0 / msBetween(startNs, endNs);
        state.counters["worst_gap_ms"] = worstGapMs;
        state.counters["rss_MiB"] = qv::bench::statusMiB("VmRSS");
        book.quiet(kBetweenEventsQuietMs);
    }
}

/// The lines of a frame trace file, each a frame's time and its facts.
struct TracedFrame
{
    qint64 ns = 0;
    bool canvas = false;
    bool shown = false;
};

QList<TracedFrame> readTrace(const QString& path)
{
    QList<TracedFrame> frames;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return frames;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        TracedFrame frame;
        frame.ns = fields.at(0).toLongLong();
        frame.canvas = fields.at(1) == "canvas=1";
        frame.shown = frame.canvas && fields.at(2) == "tiles=1" && fields.at(3) == "layout=1" && fields.at(4) == "text=1";
        frames.append(frame);
    }
    return frames;
}

/// Resident memory of process `pid` in MiB; 0 when unreadable.
double processRssMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

/// The built program started with the book of `pages` pages (0: none), to its first painted
/// window and, with a book, to the first frame showing its first spread laid out and painted.
void programStart(benchmark::State& state, int pages)
{
    const QString book = pages > 0 ? bookFile(pages) : QString();
    std::vector<double> window;
    std::vector<double> spread;
    std::vector<double> memory;
    for (auto _ : state) {
        for (int round = 0; round < kStartRounds; ++round) {
            QTemporaryDir run;
            const QString trace = run.filePath(QStringLiteral("frames"));
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(qv::ui::kFrameTraceVariable), trace);
            environment.insert(QStringLiteral("SELLEVON_SETTINGS_DIR"), run.filePath(QStringLiteral("settings")));
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.path());
            QProcess program;
            program.setProcessEnvironment(environment);
            program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const qint64 startNs = FrameWatch::nowNs();
            program.start(QStringLiteral(QV_DESKTOP_PROGRAM), book.isEmpty() ? QStringList() : QStringList { book });
            const auto done = [&] {
                const QList<TracedFrame> frames = readTrace(trace);
                return pages > 0 ? std::any_of(frames.begin(), frames.end(), [](const TracedFrame& f) { return f.shown; })
                                 : !frames.isEmpty();
            };
            const bool reached = processUntil(done, kGiveUpMs);
            // The window settles before its memory is read.
            QThread::msleep(kQuietMs);
            memory.push_back(processRssMiB(program.processId()));
            program.kill();
            program.waitForFinished();
            if (!reached) {
                state.SkipWithError("the program showed no window");
                return;
            }
            const QList<TracedFrame> frames = readTrace(trace);
            window.push_back(msBetween(startNs, frames.constFirst().ns));
            for (const TracedFrame& frame : frames) {
                if (frame.shown) {
                    spread.push_back(msBetween(startNs, frame.ns));
                    break;
                }
            }
        }
    }
    std::vector<double>& main = pages > 0 ? spread : window;
    state.SetIterationTime(qv::bench::percentile(main, 0.5) / 1000);
    state.counters["window_p50_ms"] = qv::bench::percentile(window, 0.5);
    state.counters["window_max_ms"] = qv::bench::percentile(window, 1.0);
    if (pages > 0) {
        state.counters["spread_p50_ms"] = qv::bench::percentile(spread, 0.5);
        state.counters["spread_max_ms"] = qv::bench::percentile(spread, 1.0);
    }
    state.counters["rss_MiB"] = qv::bench::percentile(memory, 0.5);
}

/// Registers every figure under the platform's name, so offscreen and xcb figures stand apart.
void registerFigures(const QString& platform)
{
    const std::string on = platform.toStdString();
    const auto add = [&](const std::string& name, auto&& run) {
        benchmark::RegisterBenchmark(("BM_Frame/" + on + "/" + name).c_str(), run)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    };
    for (const int pages : { 0, qv::bench::kExportBookPages, 1000 })
        add("start/" + std::to_string(pages), [pages](benchmark::State& state) { programStart(state, pages); });
    struct Row
    {
        const char* name;
        Figure figure;
        bool text;
    };
    const QList<Row> rows {
        { "page_down", navigation(Qt::Key_PageDown, Qt::NoModifier), false },
        { "next_page", navigation(Qt::Key_PageDown, Qt::ShiftModifier), false },
        { "zoom_shortcut", zooming(false), false },
        { "zoom_wheel", zooming(true), false },
        { "key_same_line", typing(Qt::Key_unknown, Qt::NoModifier), true },
        { "key_new_line", typing(Qt::Key_Return, Qt::ShiftModifier), true },
        { "return", typing(Qt::Key_Return, Qt::NoModifier), true },
        { "burst_last_key", burst, true },
    };
    for (const int pages : { qv::bench::kExportBookPages, 1000 }) {
        for (const Row& row : rows) {
            add(std::string(row.name) + "/" + std::to_string(pages),
                [pages, row](benchmark::State& state) { runFigure(state, pages, row.figure, row.text); });
        }
        add("wheel_held/" + std::to_string(pages), [pages](benchmark::State& state) { heldWheel(state, pages); });
    }
    // The long book only: the short one is laid out before a second event comes.
    const QList<Row> layingOut {
        { "page_down_laying_out", whileLayingOut(false), false },
        { "key_laying_out", whileLayingOut(true), true },
    };
    for (const Row& row : layingOut)
        add(std::string(row.name) + "/1000", [row](benchmark::State& state) { runFigure(state, 1000, row.figure, row.text); });
}

/// Runs this program again with `arguments` on the xcb platform on an Xvfb screen of its own;
/// nothing when Xvfb is not installed or this already is such a run.
void runOnVirtualScreen(const QStringList& arguments)
{
    if (qEnvironmentVariableIsSet(kChildVariable) || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        return;
    const QString display = QStringLiteral(":%1").arg(90 + QCoreApplication::applicationPid() % 400);
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedChannels);
    server.start(QStringLiteral("Xvfb"),
        { display, QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(kScreenSize.width()).arg(kScreenSize.height()), QStringLiteral("-nolisten"),
            QStringLiteral("tcp") });
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display.mid(1));
    if (!processUntil([&] { return QFile::exists(socket); }, 10000))
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    server.terminate();
    server.waitForFinished();
}

} // namespace

int main(int argc, char** argv)
{
    folders();
    // Before the application and the benchmark library take theirs out.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return qv::bench::runWithGuiApplication<QApplication>(
        argc, argv,
        [](QApplication& application) {
            qv::ui::Theme::apply(&application, false);
            registerFigures(QGuiApplication::platformName());
        },
        [arguments] {
            // One process has one platform: the xcb figures come from a child.
            if (QGuiApplication::platformName() == QLatin1String("offscreen"))
                runOnVirtualScreen(arguments);
        });
}

// The window's docks and status bar: a switch between the built-in workspaces with 24 docks (the
// two fixed canvas panels and 22 panels with widgets), shown, laid out and painted, with the time
// of the switch itself (storing the arrangement left and restoring the one kept); and the status bar's
// refresh per change of the active page on the export benchmarks' 200-page book, alone and with
// everything else the change sets off in the window.

#include "ExportBook.h"
#include "GuiBenchmarkMain.h"

#include "model/document/Selection.h"
#include "model/format/DocumentFile.h"
#include "services/session/OpenDocument.h"
#include "ui/canvas/frame/CanvasPanels.h"
#include "ui/contracts/IPanel.h"
#include "ui/shell/window/MainWindow.h"
#include "ui/shell/window/MessageBoxes.h"
#include "ui/widgets/theme/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// Longest stretch of event processing while the book's file is being read.
constexpr int kOpenSliceMs = 5;
/// The panels beside the canvas's: the ids the built-in workspaces arrange, and one more.
const QStringList kPanelIds = { QStringLiteral("pages"), QStringLiteral("layers"), QStringLiteral("links"),
    QStringLiteral("stroke"), QStringLiteral("swatches"), QStringLiteral("color"), QStringLiteral("paragraphStyles"),
    QStringLiteral("characterStyles"), QStringLiteral("character"), QStringLiteral("paragraph"),
    QStringLiteral("glyphs"), QStringLiteral("separations"), QStringLiteral("preflight"), QStringLiteral("info"),
    QStringLiteral("align"), QStringLiteral("transform"), QStringLiteral("textWrap"), QStringLiteral("gradient"),
    QStringLiteral("effects"), QStringLiteral("table"), QStringLiteral("hyperlinks"), QStringLiteral("scripts") };

/// A panel with a list or a small form, as the real panels have.
class BenchPanel : public QObject, public qv::ui::IPanel
{
public:
    BenchPanel(QObject* parent, const QString& id, bool list)
        : QObject(parent)
        , m_id(id)
    {
        if (list) {
            auto* items = new QListWidget;
            for (int i = 0; i < 20; ++i)
                items->addItem(QStringLiteral("%1 %2").arg(id).arg(i));
            m_widget = items;
        } else {
            m_widget = new QWidget;
            auto* form = new QFormLayout(m_widget);
            for (int i = 0; i < 6; ++i)
                form->addRow(QStringLiteral("Field %1:").arg(i), new QLineEdit(QStringLiteral("12 pt")));
        }
    }
    ~BenchPanel() override { delete m_widget.data(); }

    QString id() const override { return m_id; }
    QString title() const override { return m_id; }
    QWidget* widget() const override { return m_widget; }
    int defaultArea() const override { return Qt::RightDockWidgetArea; }
    void attach(const qv::ui::ShellContext&) override { }
    QList<qv::ui::MenuPlacement> menuActions() const override { return {}; }
    QObject* object() override { return this; }

private:
    QString m_id;
    QPointer<QWidget> m_widget;
};

/// The settings of the benchmark's own.
QTemporaryDir& settingsRoot()
{
    static QTemporaryDir root;
    return root;
}

/// A window over the canvas panels and the bench panels, questions taking their escape buttons.
std::unique_ptr<qv::ui::MainWindow> makeWindow()
{
    const qv::ui::MainWindow::PanelFamily panels { [](QObject* parent) {
        QList<qv::ui::IPanel*> made;
        for (qsizetype i = 0; i < kPanelIds.size(); ++i)
            made.append(new BenchPanel(parent, kPanelIds.at(i), i % 2 == 0));
        return made;
    }, QStringLiteral("sv_ui_panels") };
    auto window = std::make_unique<qv::ui::MainWindow>(
        QList<qv::ui::MainWindow::PanelFamily> { { qv::ui::createCanvasPanels, QStringLiteral("sv_ui_canvas") }, panels });
    window->askHook = [](const qv::ui::MessageRequest& request) { return qv::ui::escapeButtonIndex(request); };
    return window;
}

void BM_ShellWorkspaceSwitch(benchmark::State& state)
{
    std::unique_ptr<qv::ui::MainWindow> window = makeWindow();
    window->show();
    QCoreApplication::processEvents();
    const QStringList names = qv::ui::MainWindow::builtInWorkspaces();
    int docks = 0;
    for (const qv::ui::MainWindow::PanelEntry& entry : window->panelEntries())
        docks += entry.dock ? 1 : 0;
    // Once round, so that every workspace has kept changes: each switch then restores Qt's dock
    // state of the workspace it goes to, as a user's switches mostly do.
    for (const QString& name : names) {
        window->switchWorkspace(name);
        QCoreApplication::processEvents();
    }
    int next = 1;
    double callNs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        window->switchWorkspace(names.at(next));
        callNs += double(timer.nsecsElapsed());
        // The queued tab update, the second sizing pass and the painting belong to the switch.
        QCoreApplication::processEvents();
        next = (next + 1) % int(names.size());
    }
    state.counters["docks"] = docks;
    state.counters["call_ms"] = benchmark::Counter(callNs / 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShellWorkspaceSwitch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

void BM_ShellStatusBarPerPageChange(benchmark::State& state)
{
    const QString path = settingsRoot().filePath(QStringLiteral("book.qvlay"));
    qv::model::saveDocumentFile(*qv::bench::exportBookDocument(qv::bench::kExportBookPages)->data(), path);
    std::unique_ptr<qv::ui::MainWindow> window = makeWindow();
    window->show();
    window->openFile(path);
    while (window->isOpening())
        QCoreApplication::processEvents(QEventLoop::AllEvents, kOpenSliceMs);
    QCoreApplication::processEvents();
    qv::services::OpenDocument* document = window->activeDocument();
    if (!document) {
        state.SkipWithError("the book did not open");
        return;
    }
    const auto pages = document->document()->data()->pages;
    double refreshNs = 0;
    qsizetype next = 0;
    for (auto _ : state) {
        // The whole change: the selection's signal and every handler the window has on it.
        document->selection()->setActivePage(pages.at(next).id);
        next = (next + 37) % pages.size();
        state.PauseTiming();
        QElapsedTimer alone;
        alone.start();
        window->refreshStatusBar();
        refreshNs += double(alone.nsecsElapsed());
        state.ResumeTiming();
    }
    state.counters["refresh_us"] = benchmark::Counter(refreshNs / 1000, benchmark::Counter::kAvgIterations);
    state.counters["pages"] = double(pages.size());
}
BENCHMARK(BM_ShellStatusBarPerPageChange)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

int main(int argc, char** argv)
{
    qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(settingsRoot().filePath(QStringLiteral("settings"))));
    return qv::bench::runWithGuiApplication<QApplication>(
        argc, argv, [](QApplication& application) { qv::ui::Theme::apply(&application, false); });
}

// The settings dialogs: Preferences opening with 1 000 installed font families (a generated font
// list: the Type page lists every family; beside it the same with three, the widgets' own cost), and the keyboard shortcut editor over 400 commands,
// opening and one search keystroke (the key typed, then the search that runs once the 80 ms pause
// after typing is over; the pause itself is not counted).
//
// The yardstick: a dialog opens within a frame or two (30 ms), and the search follows a keystroke
// within a frame (16 ms) once it runs.

#include "FontTestSupport.h"
#include "GuiBenchmarkMain.h"

#include "services/fonts/FontListService.h"
#include "services/session/Session.h"
#include "ui/contracts/ShortcutRegistry.h"
#include "ui/dialogs/settings/PreferencesDialog.h"
#include "ui/dialogs/settings/ShortcutEditorDialog.h"
#include "ui/widgets/containers/SearchField.h"
#include "ui/widgets/theme/Theme.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

/// Installed families of the Preferences benchmark, each with four styles; and a few.
constexpr int kInstalledFamilies = 1000;
constexpr int kFewFamilies = 3;
/// Commands of the shortcut editor benchmark, over ten menus.
constexpr int kEditorCommands = 400;
constexpr int kEditorMenus = 10;
/// Longest wait for the search to run after a keystroke.
constexpr int kSearchWaitMs = 2000;

QTemporaryDir& settingsBenchRoot()
{
    static QTemporaryDir root;
    return root;
}

void BM_PreferencesOpensWithInstalledFamilies(benchmark::State& state)
{
    qputenv("SELLEVON_SETTINGS_DIR", QFile::encodeName(settingsBenchRoot().filePath(QStringLiteral("settings"))));
    qv::services::Session session;
    QList<qv::test::FakeFamily> families;
    for (int i = 0; i < int(state.range(0)); ++i) {
        families.append(qv::test::familyWith(QStringLiteral("Bench Family %1").arg(i, 4, 10, QLatin1Char('0')),
            { QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"), QStringLiteral("Bold Italic") }));
    }
    const qv::test::FakeRegistry registry(families);
    const qv::services::FontListService fonts(session.preferences(), nullptr, registry.registry.get());
    int listed = 0;
    for (auto _ : state) {
        qv::ui::PreferencesDialog dialog(&session, nullptr, &fonts);
        listed = dialog.findChild<QComboBox*>(QStringLiteral("pref.type/defaultFamily"))->count();
    }
    state.counters["families"] = listed;
    if (listed < state.range(0))
        state.SkipWithError("the Type page lacks families");
}
BENCHMARK(BM_PreferencesOpensWithInstalledFamilies)->Arg(kFewFamilies)->Arg(kInstalledFamilies)->Unit(benchmark::kMillisecond);

/// 400 commands in ten menus, every other one with a key of its own.
struct EditorCommands
{
    EditorCommands()
    {
        for (int i = 0; i < kEditorCommands; ++i) {
            auto action = std::make_unique<QAction>();
            action->setObjectName(QStringLiteral("bench.command%1").arg(i));
            if (i % 2 == 0) {
                const QChar letter(u'A' + (i / 2) % 26);
                const char* modifiers[] = { "Ctrl+", "Ctrl+Shift+", "Ctrl+Alt+", "Alt+", "Ctrl+Alt+Shift+", "Meta+", "Meta+Shift+", "Alt+Shift+" };
                action->setShortcut(QKeySequence(QLatin1String(modifiers[(i / 52) % 8]) + letter));
            }
            registry.registerAction(action.get(), QStringLiteral("bench"),
                QStringLiteral("Menu %1 > Command number %2").arg(i % kEditorMenus).arg(i));
            actions.push_back(std::move(action));
        }
    }
    qv::ui::ShortcutRegistry registry;
    std::vector<std::unique_ptr<QAction>> actions;
};

void BM_ShortcutEditorOpensWith400Commands(benchmark::State& state)
{
    EditorCommands commands;
    int rows = 0;
    for (auto _ : state) {
        qv::ui::ShortcutEditorDialog dialog(&commands.registry);
        rows = dialog.findChild<QTreeWidget*>(QStringLiteral("shortcuts.tree"))->topLevelItemCount();
    }
    state.counters["menus"] = rows;
}
BENCHMARK(BM_ShortcutEditorOpensWith400Commands)->Unit(benchmark::kMillisecond);

/// Notes when the search field's pause timer fires, before the search runs.
class PauseEndClock : public QObject
{
public:
    qint64 firedAt = -1;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            firedAt = clock.nsecsElapsed();
        return false;
    }
};

void BM_ShortcutSearchKeystrokeWith400Commands(benchmark::State& state)
{
    EditorCommands commands;
    qv::ui::ShortcutEditorDialog dialog(&commands.registry);
    dialog.show();
    auto* search = dialog.findChild<qv::ui::SearchField*>(QStringLiteral("shortcuts.search"));
    auto* pause = search->findChild<QTimer*>();
    if (!pause) {
        state.SkipWithError("the search has no pause timer");
        return;
    }
    PauseEndClock pauseEnd;
    pause->installEventFilter(&pauseEnd);
    qint64 searchedAt = -1;
    QObject::connect(search, &qv::ui::SearchField::searchChanged, &dialog,
        [&searchedAt, &pauseEnd] { searchedAt = pauseEnd.clock.nsecsElapsed(); });
    search->setText(QStringLiteral("number 1"));
    bool typing = true;
    for (auto _ : state) {
        pauseEnd.clock.start();
        searchedAt = -1;
        // Alternately one more digit ("number 13": a few rows) and back ("number 1": a hundred).
        QTest::keyClick(search, typing ? Qt::Key_3 : Qt::Key_Backspace);
        const qint64 keystroke = pauseEnd.clock.nsecsElapsed();
        QElapsedTimer waited;
        waited.start();
        while (searchedAt < 0 && waited.elapsed() < kSearchWaitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (searchedAt < 0) {
            state.SkipWithError("the search did not run");
            return;
        }
        state.SetIterationTime(double(keystroke + searchedAt - pauseEnd.firedAt) / 1e9);
        typing = !typing;
    }
}
BENCHMARK(BM_ShortcutSearchKeystrokeWith400Commands)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    settingsBenchRoot();
    return qv::bench::runWithGuiApplication<QApplication>(
        argc, argv, [](QApplication& application) { qv::ui::Theme::apply(&application, false); });
}

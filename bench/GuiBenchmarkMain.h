#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace qv::bench {

/// What `keptForTheRun` made, destroyed by `runWithGuiApplication` before its application.
inline std::vector<std::function<void()>>& keptForTheRunTeardowns()
{
    static std::vector<std::function<void()>> teardowns;
    return teardowns;
}

/// An object made once for all benchmarks and destroyed after them while the application still
/// exists: a function-local static would outlive it, and a view, a session or their pool work
/// torn down after the application crashes the run at its exit.
template<typename T, typename Make>
T& keptForTheRun(Make&& make)
{
    T* made = make();
    keptForTheRunTeardowns().push_back([made] { delete made; });
    return *made;
}

/// Runs the benchmarks inside a GUI application, which fonts need (a QApplication for widgets),
/// after `prepare` has set it up; the offscreen platform unless another is asked for, so no display
/// is needed. `finish` runs after the benchmarks while the application still exists: objects the
/// benchmarks kept (widgets above all) go there, not after main.
template<typename Application = QGuiApplication>
inline int runWithGuiApplication(int argc, char** argv, const std::function<void(Application&)>& prepare = {},
    const std::function<void()>& finish = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    if (prepare)
        prepare(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    std::vector<std::function<void()>>& kept = keptForTheRunTeardowns();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        (*it)();
    kept.clear();
    return 0;
}

} // namespace qv::bench

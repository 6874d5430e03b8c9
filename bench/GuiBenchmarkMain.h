#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace qv::bench {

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
    return 0;
}

} // namespace qv::bench

#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace qv::bench {

/// Runs the benchmarks inside a GUI application, which fonts need (a QApplication for widgets),
/// after `prepare` has set it up; the offscreen platform unless another is asked for, so no display
/// is needed.
template<typename Application = QGuiApplication>
inline int runWithGuiApplication(int argc, char** argv, const std::function<void(Application&)>& prepare = {})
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
    return 0;
}

} // namespace qv::bench

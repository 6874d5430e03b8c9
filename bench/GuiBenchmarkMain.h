#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace qv::bench {

/// Runs the benchmarks inside a GUI application, which fonts need; the offscreen
/// platform unless another is asked for, so no display is needed.
inline int runWithGuiApplication(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qv::bench

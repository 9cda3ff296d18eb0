#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <functional>

// The shared main of the benchmark programs: shapes with text and painting
// need the application object, and warmUp builds fixtures before any timing.
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& warmUp = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (warmUp)
        warmUp();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

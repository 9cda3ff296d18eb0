#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <functional>

// The shared main of the benchmark programs: shapes with text and painting
// need the application object (a QApplication for those that build
// widgets), warmUp builds fixtures before any timing and tearDown lets go
// of what must go before the application does.
template <typename Application = QGuiApplication>
int runBenchmarks(int argc, char** argv, const std::function<void()>& warmUp = {},
                  const std::function<void()>& tearDown = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    if (warmUp)
        warmUp();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tearDown)
        tearDown();
    return 0;
}

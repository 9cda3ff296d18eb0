#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <functional>

// While alive, a profiler started as
//   perf record -D -1 --control=fifo:FIFO ...
// with BENCH_PERF_CONTROL=FIFO in the environment samples, so that a profile
// holds the timed loop only, not the set-up of each run.
class ProfiledSpan {
public:
    ProfiledSpan() { say("enable\n"); }
    ~ProfiledSpan() { say("disable\n"); }
    ProfiledSpan(const ProfiledSpan&) = delete;
    ProfiledSpan& operator=(const ProfiledSpan&) = delete;

private:
    static void say(const char* command) {
        static const QByteArray fifo = qgetenv("BENCH_PERF_CONTROL");
        if (fifo.isEmpty())
            return;
        if (std::FILE* f = std::fopen(fifo.constData(), "w")) {
            std::fputs(command, f);
            std::fclose(f);
        }
    }
};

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

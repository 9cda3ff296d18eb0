// The window as a user drives it: the running main window on the xcb
// platform, maximised (or 1920 x 1080 where no window manager maximises
// it), every mouse move, wheel step, click and key sent through the X server
// with the XTest extension, over a drawing of 10,000 or 100,000 shapes
// opened from the command line. The window's thread runs its event loop as
// the program's does; the benchmark drives it from a thread of its own.
// Each figure is the CPU time the program spent (all the process's threads
// as the kernel counts them, less the benchmark's own) from the event's
// sending until the window is idle again (under 0.2 ms of CPU in 8 ms), per
// event: the handler, the repaints it asked for, the copy of the frame to
// the X server. The floor beside them is one such idle wait with no event,
// and a move over the menu bar's empty end, which paints nothing, is what
// any move costs the platform; a wheel step, which zooms and so repaints
// the whole canvas, is the full repaint the pointer moves are measured
// against. Each series of moves starts with the pointer already where they
// go (on the canvas, or on the bar). canvasPaints counts the
// canvas's paints per event, bandPaints how many of its kept bands (ground,
// drawing) were painted afresh: a pointer move should paint none.
// Beside them, an Import SVG of 100,000 top-level paths, each a group of its
// own and all selected after it, then a wheel step and pointer moves over
// that selection (every group's frame drawn).
//
// Run by hand under a virtual X server, e.g.
//   xvfb-run -a -s '-screen 0 1920x1080x24' bash -c 'openbox & sleep 1; build/rel/bench/bench_window_xcb'
// The same file builds against an older tree for side-by-side figures.
#include "bench_window.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

const TPointF kSeamStart(100, 1080);

// XTest, loaded at run time: the benchmark needs no X development files.
class FakeInput {
public:
    FakeInput() {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (!x11 || !xtst)
            return;
        load(x11, "XOpenDisplay", openDisplay_);
        load(x11, "XSync", sync_);
        load(x11, "XKeysymToKeycode", keycode_);
        load(x11, "XSetInputFocus", focus_);
        load(xtst, "XTestFakeMotionEvent", motion_);
        load(xtst, "XTestFakeButtonEvent", button_);
        load(xtst, "XTestFakeKeyEvent", key_);
        if (openDisplay_ && sync_ && keycode_ && focus_ && motion_ && button_ && key_)
            display_ = openDisplay_(nullptr);
    }
    bool ready() const { return display_ != nullptr; }

    void moveTo(QPoint global) {
        motion_(display_, -1, global.x(), global.y(), 0);
        sync_(display_, 0);
    }
    // Button 1 is the left one, 4 and 5 the wheel's steps up and down.
    void button(bool press, unsigned int which = 1) {
        button_(display_, which, press, 0);
        sync_(display_, 0);
    }
    // A key by its X key symbol, with Ctrl held when asked.
    void key(unsigned long keysym, bool ctrl) {
        const unsigned int control = keycode_(display_, 0xffe3);  // Control_L
        const unsigned int code = keycode_(display_, keysym);
        if (ctrl)
            key_(display_, control, 1, 0);
        key_(display_, code, 1, 0);
        key_(display_, code, 0, 0);
        if (ctrl)
            key_(display_, control, 0, 0);
        sync_(display_, 0);
    }
    void focus(unsigned long window) {
        focus_(display_, window, 2 /* RevertToParent */, 0 /* CurrentTime */);
        sync_(display_, 0);
    }

private:
    template <typename F>
    static void load(void* lib, const char* name, F*& fn) {
        fn = reinterpret_cast<F*>(dlsym(lib, name));
    }
    using Display = void;
    Display* (*openDisplay_)(const char*) = nullptr;
    int (*sync_)(Display*, int) = nullptr;
    unsigned char (*keycode_)(Display*, unsigned long) = nullptr;
    int (*focus_)(Display*, unsigned long, int, unsigned long) = nullptr;
    int (*motion_)(Display*, int, int, int, unsigned long) = nullptr;
    int (*button_)(Display*, unsigned int, int, unsigned long) = nullptr;
    int (*key_)(Display*, unsigned int, int, unsigned long) = nullptr;
    Display* display_ = nullptr;
};

// Runs f on the window's thread and waits for its answer. The benchmark
// drives from a thread of its own, so the window's thread does only what
// the program does: its event loop, as a user's program runs it.
template <typename F>
auto onGui(F f) -> decltype(f()) {
    using R = decltype(f());
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        return f();
    if constexpr (std::is_void_v<R>) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&f] { f(); }, Qt::BlockingQueuedConnection);
    } else {
        std::optional<R> answer;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { answer.emplace(f()); }, Qt::BlockingQueuedConnection);
        return std::move(*answer);
    }
}

double clockSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The time the program's threads ran on a CPU, those ended included: all
// the process's, as the kernel counts it, less the benchmark's own thread
// (sending events, waiting, reading the clocks). Read on that thread.
double programCpuSeconds() {
    return clockSeconds(CLOCK_PROCESS_CPUTIME_ID) - clockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

void pause(std::chrono::microseconds span) { std::this_thread::sleep_for(span); }

// Counts the input events the windows receive from the platform (each
// arrives at its window once, before any widget sees it) and the presses a
// shortcut took instead.
class InputCounter : public QObject {
public:
    bool eventFilter(QObject* to, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type == QEvent::Shortcut ||
            (to->isWindowType() &&
             (type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
              type == QEvent::KeyPress || type == QEvent::Wheel)))
            count.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    std::atomic<int> count{0};
};

// Answers the file dialog of Open (or of Import SVG) with the file, "no"
// to saving the changes first (and to splitting an import), and takes the
// width an import offers.
class OpeningPrompts : public QuietPrompts {
public:
    Answer ask(Kind, const QString&, QList<Answer> answers) override {
        return answers.contains(Answer::No) ? Answer::No : Answer::Cancel;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return file; }
    bool inputText(const QString&, const QString&, QString&) override { return true; }
    QString file;
};

// An SVG of that many top-level paths, each a small closed outline in a
// cell of its own over about a metre square. Imported without splitting,
// every path becomes one shape in a group of its own.
QString saveGroupedPaths(const QString& folder, int paths) {
    const int side = int(std::ceil(std::sqrt(double(paths))));
    const double cell = 1000.0 / side;
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000mm" height="1000mm" viewBox="0 0 1000 1000">)"
                     "\n";
    for (int i = 0; i < paths; ++i) {
        const double x = (i % side) * cell, y = (i / side) * cell;
        svg += "<path d=\"M" + QByteArray::number(x, 'f', 3) + "," + QByteArray::number(y, 'f', 3) + " l" +
               QByteArray::number(cell * 0.6, 'f', 3) + ",0 l0," + QByteArray::number(cell * 0.4, 'f', 3) +
               " z\" fill=\"none\" stroke=\"black\"/>\n";
    }
    svg += "</svg>\n";
    const QString path = QDir(folder).filePath(QStringLiteral("grouped.svg"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(svg);
    return path;
}

// The drawing of that many shapes saved and opened from the command line
// in a maximised window, the whole sheet in view, the canvas holding the
// keyboard. Made and driven from the benchmark's thread; what touches the
// window runs on its own thread through onGui, outside the timed spans.
struct XWindow {
    // grouped: the window opens with the seam alone, and Import SVG brings
    // in that many grouped paths (importGroups).
    explicit XWindow(int shapes, bool grouped = false) : size(shapes), grouped(grouped) {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            problem = "run on the xcb platform under an X server";
            return;
        }
        if (!input.ready()) {
            problem = "no XTest";
            return;
        }
        unsigned long winId = 0;
        onGui([&] {
            useQuietDataFolder(dir.path());
            // A seam of its own below the sheet, for the presses.
            TVek_Path seam(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, shapes + 1);
            seam.drawLinePath(kSeamStart, kSeamStart + TPointF(800, 0));
            file = saveWindowDrawing(dir.path(), grouped ? 0 : shapes, {seam});
            prompts.file = grouped ? saveGroupedPaths(dir.path(), shapes) : file;

            counter = std::make_unique<InputCounter>();
            window = std::make_unique<TfrmTesvano>(prompts, nullptr, QStringList{file});
            window->resize(1920, 1080);
            window->move(0, 0);
            window->showMaximized();
            QApplication::instance()->installEventFilter(counter.get());
            canvas = &window->canvasController().canvas();
            QObject::connect(canvas, &TCanvasWidget::painted,
                             [this](const TPaintOutcome&) { paints.fetch_add(1, std::memory_order_relaxed); });
            winId = window->winId();
        });
        idle();
        input.focus(winId);
        onGui([&] {
            window->activateWindow();
            canvas->setFocus();
        });
        idle();
        const float scale = onGui([&] { return float(qMin(canvas->width(), canvas->height())) / 1100.0f; });
        sheetView.FScale = {scale, scale};
        sheetView.FOffset = {10 + 50 * scale, 10 + 50 * scale};
        setView(sheetView);
        if (shapeCount() < (grouped ? 1 : shapes * 99 / 100))
            problem = "the drawing did not open";
    }
    ~XWindow() {
        onGui([&] {
            window.reset();
            counter.reset();
        });
    }

    TEditorCore& core() const { return window->editorCore(); }
    int shapeCount() const { return onGui([&] { return core().document().count(); }); }
    TToolKind tool() const { return onGui([&] { return core().currentTool(); }); }
    bool clicked() const { return onGui([&] { return !core().pointer().Clicked_Points.isEmpty(); }); }

    // Takes the canvas's view and place on the screen, which at() and
    // global() read without asking the window's thread.
    void refresh() {
        onGui([&] {
            view = canvas->view();
            origin = canvas->mapToGlobal(QPoint(0, 0));
            canvasSize = canvas->size();
        });
    }
    void setView(const TViewTransform& to) {
        onGui([&] { canvas->setView(to); });
        idle();
        refresh();
    }
    // The whole sheet in view again, as it was opened.
    void showSheet() {
        if (onGui([&] { return canvas->view() == sheetView; }))
            return;
        setView(sheetView);
    }

    QPointF at(TPointF model) const {
        const TPointF s = view.realToScreen(model);
        return {s.x, s.y};
    }

    // Waits until the program used under 0.2 ms of CPU in 8 ms (or two
    // seconds went by).
    static void idle() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2000) {
            const double before = programCpuSeconds();
            pause(std::chrono::milliseconds(8));
            if (programCpuSeconds() - before < 0.0002)
                return;
        }
    }
    // The input events the window received so far.
    int received() const { return counter->count.load(); }
    // Until the window received that many more input events than it had
    // before they were sent, then idle.
    bool await(int before, int events) {
        const int target = before + events;
        QElapsedTimer clock;
        clock.start();
        while (counter->count.load() < target && clock.elapsed() < 2000)
            pause(std::chrono::microseconds(100));
        idle();
        const int missing = target - counter->count.load();
        if (missing > 0 && problem.empty())
            problem = "an event did not arrive (" + std::to_string(missing) + " of " + std::to_string(events) +
                      " missing, focus " +
                      (onGui([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }) ? "here"
                                                                                                       : "elsewhere") +
                      ")";
        return missing <= 0;
    }

    // Import SVG of the grouped paths, answered as a user does; then until
    // the window answers again: whatever the import posted (the first
    // paint, the labels) has run.
    void importGroups() {
        onGui([&] { window->actImportSVGExecute(); });
        onGui([] {});
        idle();
        refresh();
    }
    // The grouped paths imported and still selected, for what follows an
    // import.
    void ensureImported() {
        if (shapeCount() <= 1)
            importGroups();
        if (selectedCount() < size * 99 / 100 && problem.empty())
            problem = "the imported paths are not selected";
    }
    int selectedCount() const { return onGui([&] { return int(core().selection().keys().size()); }); }

    // The ground and drawing bands painted afresh so far.
    long long bandPaints() const {
        return onGui(
            [&] { return canvas->frameCache().groundPaints() + canvas->frameCache().drawingPaints(); });
    }

    QPoint global(QPointF canvasPos) const { return origin + canvasPos.toPoint(); }
    // No event comes for a move to where the pointer is.
    void moveTo(QPointF pos) { moveToGlobal(global(pos)); }
    void moveToGlobal(QPoint to) {
        if (to == pointer)
            return;
        pointer = to;
        const int before = received();
        input.moveTo(to);
        await(before, 1);
    }
    void clickAt(QPointF pos) {
        moveTo(pos);
        const int before = received();
        input.button(true);
        input.button(false);
        await(before, 2);
    }
    void key(unsigned long keysym, bool ctrl = false) {
        const int before = received();
        input.key(keysym, ctrl);
        await(before, ctrl ? 2 : 1);
    }
    // One wheel step, up or down, where the pointer is.
    void wheel(bool up) {
        const int before = received();
        input.button(true, up ? 4 : 5);
        input.button(false, up ? 4 : 5);
        await(before, 1);
    }
    // A tool by its button (not every tool has a key).
    void chooseTool(const char* button) {
        const bool found = onGui([&] {
            auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(button));
            if (b)
                b->click();
            return b != nullptr;
        });
        if (!found)
            problem = std::string("no tool button ") + button;
        idle();
    }

    QTemporaryDir dir;
    QString file;
    OpeningPrompts prompts;
    FakeInput input;
    std::unique_ptr<InputCounter> counter;
    std::unique_ptr<TfrmTesvano> window;
    TCanvasWidget* canvas = nullptr;
    TViewTransform sheetView;
    TViewTransform view;  // the canvas's, as refresh() took it
    QPoint origin;        // the canvas's top left on the screen
    QSize canvasSize;
    std::string problem;  // empty when the window is ready
    QPoint pointer;       // where the last move went, on the screen
    int size = 0;         // shapes asked for
    bool grouped = false; // imported as grouped paths
    std::atomic<long long> paints{0};  // of the canvas
};

std::unique_ptr<XWindow>& currentWindow() {
    static std::unique_ptr<XWindow> w;
    return w;
}

// The window for the drawing size of the benchmark's argument: one at a
// time, made again when the size changes.
XWindow* mainWindow(benchmark::State& state, bool grouped = false) {
    std::unique_ptr<XWindow>& w = currentWindow();
    if (!w || w->size != int(state.range(0)) || w->grouped != grouped) {
        w.reset();
        w = std::make_unique<XWindow>(int(state.range(0)), grouped);
    }
    if (!w->problem.empty()) {
        state.SkipWithError(w->problem.c_str());
        return nullptr;
    }
    return w.get();
}

constexpr unsigned long kEscape = 0xff1b;
const TPointF kMiddle(500, 500);

// Times one event per iteration: ready (not timed) brings the window to
// where the event starts, act sends it and waits until the program is idle
// again (only that is timed and profiled, see ProfiledSpan), check (not
// timed) looks at what it did.
template <typename Ready, typename Act, typename Check>
void timeEvents(benchmark::State& state, Ready ready, Act act, Check check, bool grouped = false) {
    XWindow* w = mainWindow(state, grouped);
    if (!w)
        return;
    long long paints = 0, bandPaints = 0;
    std::vector<double> spans;
    spans.reserve(std::size_t(state.max_iterations));
    for (auto _ : state) {
        ready(*w);
        w->refresh();
        const long long paintsBefore = w->paints.load();
        const long long bandsBefore = w->bandPaints();
        XWindow::idle();
        {
            const ProfiledSpan profiled;
            const double before = programCpuSeconds();
            act(*w);
            spans.push_back(programCpuSeconds() - before);
            state.SetIterationTime(spans.back());
        }
        paints += w->paints.load() - paintsBefore;
        bandPaints += w->bandPaints() - bandsBefore;
        check(*w);
        if (!w->problem.empty()) {
            state.SkipWithError(w->problem.c_str());
            return;
        }
    }
    // The middle event, in ms: beside the mean, it shows whether a few
    // slow events (the machine busy elsewhere for a moment) make the mean.
    if (!spans.empty()) {
        std::nth_element(spans.begin(), spans.begin() + std::ptrdiff_t(spans.size() / 2), spans.end());
        state.counters["medianMs"] = 1e3 * spans[spans.size() / 2];
    }
    state.counters["shapes"] = w->shapeCount();
    state.counters["canvasPaints"] = benchmark::Counter(double(paints), benchmark::Counter::kAvgIterations);
    state.counters["bandPaints"] = benchmark::Counter(double(bandPaints), benchmark::Counter::kAvgIterations);
}

template <typename Ready, typename Act>
void timeEvents(benchmark::State& state, Ready ready, Act act) {
    timeEvents(state, ready, act, [](XWindow&) {});
}

// Eight points on a circle of 12 pixels about a canvas point.
QPointF around(QPointF centre, int k) {
    const double t = k * 3.14159265358979 / 4.0;
    return centre + QPointF(12.0 * std::cos(t), 12.0 * std::sin(t));
}

void BM_IdleFloor(benchmark::State& state) {
    timeEvents(state, [](XWindow&) {}, [](XWindow&) { XWindow::idle(); });
}

// One wheel step about the middle of the sheet, in and out by turns: the
// whole canvas painted afresh at the new zoom.
void BM_WheelStep(benchmark::State& state) {
    int k = 0;
    timeEvents(
        state,
        [&k](XWindow& w) {
            if (k == 0) {
                w.key(kEscape);
                if (w.tool() != TToolKind::Select)
                    w.key('a');
                w.showSheet();
                w.moveTo(w.at(kMiddle));
            }
        },
        [&k](XWindow& w) { w.wheel(k++ % 2 == 0); });
    if (XWindow* w = currentWindow().get())
        w->showSheet();
}

// Moves over the empty end of the menu bar, which no move changes: what
// the platform, Qt and the X server cost a move that paints nothing.
void BM_PointerMoveOffCanvas(benchmark::State& state) {
    int k = 0;
    QPoint spot;
    timeEvents(
        state,
        [&spot](XWindow& w) {
            if (spot.isNull()) {
                spot = onGui([&] {
                    const QWidget* bar = w.window->menuBar();
                    return bar->mapToGlobal(QPoint(bar->width() - 60, bar->height() / 2));
                });
                // Leaving the canvas for the bar is not one of these moves.
                w.moveToGlobal(spot);
            }
        },
        [&](XWindow& w) {
            const QPointF to = around(QPointF(spot), k++);
            w.moveToGlobal(QPoint(int(to.x()), int(std::clamp(to.y(), double(spot.y() - 4), double(spot.y() + 4)))));
        });
}

void BM_PointerMoveSelect(benchmark::State& state) {
    int k = 0;
    timeEvents(
        state,
        [&k](XWindow& w) {
            if (w.tool() != TToolKind::Select) {
                w.key(kEscape);
                w.key('a');
                w.showSheet();
            }
            // The pointer may come from off the canvas (the bar of the
            // floor before): entering the canvas is not one of these moves.
            if (k == 0)
                w.moveTo(w.at(kMiddle));
        },
        [&k](XWindow& w) { w.moveTo(around(w.at(kMiddle), k++)); });
}

// The line tool after its first click: the rubber band follows.
void BM_PointerMoveLine(benchmark::State& state) {
    int k = 0;
    timeEvents(
        state,
        [](XWindow& w) {
            if (!w.clicked()) {
                w.key(kEscape);
                w.key('l');
                w.showSheet();
                w.clickAt(w.at(kMiddle));
            }
        },
        [&k](XWindow& w) { w.moveTo(around(w.at(kMiddle + TPointF(20, 12)), k++)); });
    if (XWindow* w = currentWindow().get())
        w->key(kEscape);
}

// A run of distance marks started on a line's end near the middle; the
// pointer then moves near it, the next mark's preview following.
void BM_PointerMoveDistanceMarks(benchmark::State& state) {
    int k = 0;
    std::optional<TPointF> start;
    timeEvents(
        state,
        [&start](XWindow& w) {
            if (start && w.clicked())
                return;
            w.key(kEscape);
            w.showSheet();
            w.chooseTool("sbDistMarkLine");
            start = onGui([&] { return lineEndNear(w.core().document(), kMiddle); });
            if (!start) {
                w.problem = "no line end";
                return;
            }
            w.clickAt(w.at(*start));
            if (!w.clicked())
                w.problem = "the marks did not start";
        },
        [&](XWindow& w) { w.moveTo(around(w.at(*start + TPointF(6, 4)), k++)); });
    if (XWindow* w = currentWindow().get())
        w->key(kEscape);
}

// The click that completes a line: the line is made, its crossings found,
// one undo step taken, the canvas repainted.
void BM_LineClick(benchmark::State& state) {
    int k = 0;
    timeEvents(
        state,
        [&k](XWindow& w) {
            w.key(kEscape);
            if (w.tool() != TToolKind::Line)
                w.key('l');
            w.clickAt(w.at(kMiddle + TPointF(float(k % 10) * 7, float(k / 10 % 10) * 7)));
        },
        [&k](XWindow& w) { w.clickAt(w.at(kMiddle + TPointF(float(k % 10) * 7 + 30, float(k / 10 % 10) * 7 + 20))), ++k; });
    if (XWindow* w = currentWindow().get())
        w->key(kEscape);
}

void BM_Undo(benchmark::State& state) {
    timeEvents(
        state,
        [](XWindow& w) {
            w.key(kEscape);
            if (w.tool() != TToolKind::Line)
                w.key('l');
            w.clickAt(w.at(kMiddle + TPointF(3, 40)));
            w.clickAt(w.at(kMiddle + TPointF(60, 70)));
            w.key(kEscape);
        },
        [](XWindow& w) { w.key('z', true); });
}

void BM_SelectAll(benchmark::State& state) {
    const auto selected = [](XWindow& w) { return onGui([&] { return !w.core().selection().isEmpty(); }); };
    timeEvents(
        state,
        [&](XWindow& w) {
            if (w.tool() != TToolKind::Select)
                w.key('a');
            if (selected(w))
                w.clickAt(w.at(TPointF(-30, -30)));  // off the sheet: nothing there
        },
        [](XWindow& w) { w.key('a', true); },
        [&](XWindow& w) {
            if (!selected(w))
                w.problem = "Ctrl+A selected nothing";
        });
}

void BM_Save(benchmark::State& state) {
    timeEvents(state, [](XWindow&) {}, [](XWindow& w) { w.key('s', true); });
}

void BM_Open(benchmark::State& state) {
    XWindow* w = mainWindow(state);
    if (!w)
        return;
    timeEvents(state, [](XWindow&) {}, [](XWindow& w) { w.key('o', true); });
}

// The stitch tool with a seam started at a shape end, seen at 4 pixels a
// millimetre about it.
void startSeam(XWindow& w, TPointF end) {
    w.key(kEscape);
    if (w.tool() != TToolKind::Stitch)
        w.key('p');
    w.refresh();
    if (w.view.FScale.x != 4 || w.at(end) != QPointF(w.canvasSize.width() / 2, w.canvasSize.height() / 2)) {
        TViewTransform view;
        view.FScale = {4, 4};
        view.FOffset = {float(w.canvasSize.width() / 2) - end.x * 4, float(w.canvasSize.height() / 2) - end.y * 4};
        w.setView(view);
    }
    w.clickAt(w.at(end));
}

// The next presses the seam offers; none when it offers none.
std::optional<QList<TPointF>> pressCandidates(XWindow& w) {
    return onGui([&]() -> std::optional<QList<TPointF>> {
        const TTool* tool = w.core().currentToolState();
        const QList<TPointF>* c = tool ? tool->snapCandidates() : nullptr;
        if (c && !c->isEmpty())
            return *c;
        return std::nullopt;
    });
}

// A seam under way from a line end near the middle of the sheet: the route
// from its start, the reach and the ghost holes follow the pointer.
void BM_StitchPointerMove(benchmark::State& state) {
    int k = 0;
    std::optional<TPointF> start;
    timeEvents(
        state,
        [&start](XWindow& w) {
            if (start && pressCandidates(w))
                return;
            start = onGui([&] { return lineEndNear(w.core().document(), kMiddle); });
            if (start)
                startSeam(w, *start);
            else
                w.problem = "no line end";
        },
        [&](XWindow& w) { w.moveTo(around(w.at(*start + TPointF(6, 4)), k++)); });
    if (XWindow* w = currentWindow().get()) {
        w->key(kEscape);
        w->showSheet();
    }
}

// A press of the iron onward along the seam's line: holes punched, linked,
// one undo step, the next press's candidates.
void BM_StitchPress(benchmark::State& state) {
    std::optional<TPointF> target;
    int shapes = 0;
    timeEvents(
        state,
        [&](XWindow& w) {
            std::optional<QList<TPointF>> c = target ? pressCandidates(w) : std::nullopt;
            if (!c) {
                startSeam(w, kSeamStart);
                c = pressCandidates(w);
            }
            if (!c) {
                w.problem = "the seam offers no press";
                return;
            }
            target = *std::max_element(c->begin(), c->end(), [](TPointF a, TPointF b) { return a.x < b.x; });
            w.moveTo(w.at(*target) + QPointF(2, 2));
            shapes = w.shapeCount();
        },
        [&](XWindow& w) { w.clickAt(w.at(*target)); },
        [&](XWindow& w) {
            if (w.shapeCount() == shapes)
                w.problem = "the press punched no hole";
        });
    if (XWindow* w = currentWindow().get()) {
        w->key(kEscape);
        w->showSheet();
    }
}

// Import SVG of 100,000 top-level paths, not split: every path a shape of
// a group of its own, all selected after the import. Timed from the command
// until the window answers again: the reading, the adding, the first paint
// with the frames of every group, the labels.
void BM_ImportGroupedPaths(benchmark::State& state) {
    timeEvents(
        state,
        [](XWindow& w) {
            if (w.shapeCount() > 1)
                w.problem = "imported already: one iteration only";
        },
        [](XWindow& w) { w.importGroups(); },
        [](XWindow& w) {
            if (w.selectedCount() < w.size * 99 / 100)
                w.problem = "the import did not select its paths";
        },
        true);
}

// With the imported groups selected: a wheel step, which paints the whole
// canvas afresh with every group's frame, in and out by turns.
void BM_GroupsSelectedWheelStep(benchmark::State& state) {
    int k = 0;
    timeEvents(
        state,
        [&k](XWindow& w) {
            w.ensureImported();
            if (k == 0) {
                w.showSheet();
                w.moveTo(w.at(kMiddle));
            }
        },
        [&k](XWindow& w) { w.wheel(k++ % 2 == 0); }, [](XWindow&) {}, true);
    if (XWindow* w = currentWindow().get())
        w->showSheet();
}

// With the imported groups selected, the select tool hovering.
void BM_GroupsSelectedPointerMove(benchmark::State& state) {
    int k = 0;
    timeEvents(
        state,
        [&k](XWindow& w) {
            w.ensureImported();
            if (k == 0) {
                w.showSheet();
                w.moveTo(w.at(kMiddle));
            }
        },
        [&k](XWindow& w) { w.moveTo(around(w.at(kMiddle), k++)); },
        [](XWindow& w) {
            if (w.selectedCount() < w.size * 99 / 100)
                w.problem = "the groups are no longer selected";
        },
        true);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    const auto add = [](const char* name, void (*fn)(benchmark::State&), int shapes, int iterations) {
        benchmark::RegisterBenchmark(name, fn)
            ->ArgName("shapes")
            ->Arg(shapes)
            ->UseManualTime()
            ->Iterations(iterations)
            ->Unit(benchmark::kMillisecond);
    };
    // Per drawing size the moves beside the floor and a full repaint, so
    // each window is built once; the rest of the user's path at 10,000.
    for (int shapes : {10000, 100000}) {
        add("BM_IdleFloor", BM_IdleFloor, shapes, 40);
        add("BM_WheelStep", BM_WheelStep, shapes, 20);
        add("BM_PointerMoveOffCanvas", BM_PointerMoveOffCanvas, shapes, 80);
        add("BM_PointerMoveSelect", BM_PointerMoveSelect, shapes, 80);
        add("BM_PointerMoveLine", BM_PointerMoveLine, shapes, 80);
        add("BM_PointerMoveDistanceMarks", BM_PointerMoveDistanceMarks, shapes, 80);
        add("BM_StitchPointerMove", BM_StitchPointerMove, shapes, 80);
        if (shapes != 10000)
            continue;
        add("BM_Open", BM_Open, shapes, 5);
        add("BM_SelectAll", BM_SelectAll, shapes, 10);
        add("BM_LineClick", BM_LineClick, shapes, 30);
        add("BM_Undo", BM_Undo, shapes, 20);
        add("BM_StitchPress", BM_StitchPress, shapes, 30);
        add("BM_Save", BM_Save, shapes, 5);
    }
    // An import of grouped paths, selected, and what the window then does.
    add("BM_ImportGroupedPaths", BM_ImportGroupedPaths, 100000, 1);
    add("BM_GroupsSelectedWheelStep", BM_GroupsSelectedWheelStep, 100000, 10);
    add("BM_GroupsSelectedPointerMove", BM_GroupsSelectedPointerMove, 100000, 40);
    // The window's thread runs its event loop as the program does; the
    // benchmarks run beside it.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::thread runner([&app] {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        currentWindow().reset();
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int status = app.exec();
    runner.join();
    return status;
}

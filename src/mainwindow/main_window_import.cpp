// Import SVG: the command with the window's selection, view and font, its
// long steps shown as the window's other long work.
#include "mainwindow/main_window.h"

#include "tools/import_commands.h"
#include "widgets/long_work.h"

namespace {

// A progress dialog once a step has run for the delay; the window takes no
// input meanwhile.
class TWindowImportWork final : public TImportLongWork {
public:
    TWindowImportWork(QWidget* window, std::chrono::milliseconds delay) : FWindow(window), FDelay(delay) {}
    void run(const QString& label, TFunctionRef<void(TProgressReport&)> step) override {
        TLongWork work(FWindow, label, FDelay);
        struct Told final : TProgressReport {
            explicit Told(TLongWork& work) : FWork(work) {}
            void report(double done) override { FWork.report(done); }
            TLongWork& FWork;
        } told(work);
        step(told);
    }

private:
    QWidget* FWindow;
    std::chrono::milliseconds FDelay;
};

}  // namespace

void TfrmTesvano::actImportSVGExecute() {
    TWindowImportWork work(this, FServiceSteps->fileProgressDelay());
    ::actImportSVGExecute(FCore, &work);
}

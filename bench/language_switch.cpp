// A change of language re-translates the whole main window at once. Goal:
// a switch between Japanese and English under 100 ms. The floor beside it:
// the same lookups and text assignments with nothing else (no walk over the
// window, no fitting, no unit word).
#include "widgets/form_translation.h"
#include "widgets/prompts.h"
#include "i18n/multi_lang.h"
#include "quiet_editor.h"
#include "window_data_folder.h"
#include "mainwindow/language_menu.h"
#include "mainwindow/main_window.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Window {
    Window() {
        useQuietDataFolder(dir.path());
        window = std::make_unique<TfrmTesvano>(prompts);
        window->show();
        QApplication::processEvents();
    }
    QTemporaryDir dir;
    QuietPrompts prompts{Prompts::Answer::No};
    std::unique_ptr<TfrmTesvano> window;
};

Window& mainWindow() {
    static Window w;
    return w;
}

const QString kJapanese = QStringLiteral("ja");
const QString kEnglish = QStringLiteral("en");

void BM_SwitchMainWindow(benchmark::State& state) {
    TfrmTesvano& w = *mainWindow().window;
    bool japanese = false;
    for (auto _ : state) {
        japanese = !japanese;
        w.language().setLanguage(japanese ? kJapanese : kEnglish);
    }
}
BENCHMARK(BM_SwitchMainWindow)->Unit(benchmark::kMillisecond);

// The same switch until the window has laid out and painted the new texts.
void BM_SwitchMainWindowAndSettle(benchmark::State& state) {
    TfrmTesvano& w = *mainWindow().window;
    bool japanese = false;
    for (auto _ : state) {
        japanese = !japanese;
        w.language().setLanguage(japanese ? kJapanese : kEnglish);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SwitchMainWindowAndSettle)->Unit(benchmark::kMillisecond);

// Every text the switch sets, looked up and assigned directly.
void BM_FloorLookupsAndAssignments(benchmark::State& state) {
    TfrmTesvano& w = *mainWindow().window;
    const TMultiLang& store = *w.state().services.FMultiLang;
    QList<QObject*> captions;
    for (QObject* o : w.findChildren<QObject*>())
        if ((isCaptionControl(o) || qobject_cast<QMenu*>(o)) && !store.getTranslation(kEnglish, componentKey(o)).isEmpty())
            captions << o;
    QList<QAction*> actions;
    for (QAction* a : w.actions())
        if (!store.getTranslation(kEnglish, a->objectName()).isEmpty())
            actions << a;
    bool japanese = false;
    for (auto _ : state) {
        japanese = !japanese;
        const QString& lang = japanese ? kJapanese : kEnglish;
        for (QAction* a : actions)
            a->setText(store.getTranslation(lang, a->objectName()));
        for (QObject* o : captions) {
            const QString text = store.getTranslation(lang, componentKey(o));
            if (auto* menu = qobject_cast<QMenu*>(o))
                menu->setTitle(text);
            else
                setCaptionText(o, text);
        }
    }
    state.counters["captions"] = captions.size();
    state.counters["actions"] = actions.size();
}
BENCHMARK(BM_FloorLookupsAndAssignments)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks<QApplication>(argc, argv, {}, [] { mainWindow().window.reset(); });
}

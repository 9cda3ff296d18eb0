// The window's answers to the editor core that are not about one concern:
// painting, the status bar, the clock, prompts, history and the pointer.
// The answers of the project, the selection and the keys sit beside the
// window's code for them (main_window_project.cpp, _selection.cpp, _keys.cpp).
#include "mainwindow/window_link.h"

#include "mainwindow/main_window.h"
#include "mainwindow/stitching_controls.h"
#include "mainwindow/canvas_controller.h"
#include "tools/backdrop_commands.h"
#include "tools/stitch_options.h"
#include "widgets/layer_panel.h"
#include "tools/tangent_tool.h"
#include "widgets/tangent_panel.h"
#include "widgets/tool_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

#include <variant>

// The link keeps a reference to the window, so the window must outlive it. The tool names start
// from the standard table, and nameTool() adds to them.
TWindowLink::TWindowLink(TfrmTesvano& window)
    : FWindow(window), FToolNames(TToolWidgetNameTable::standard()) {}

namespace {

// std::visit over a set of lambdas.
template <class... F>
struct TOverloads : F... {
    using F::operator()...;
};
// Lets TOverloads{...} take its base types from the lambdas passed in, so notify() need not spell
// them out.
template <class... F>
TOverloads(F...) -> TOverloads<F...>;

}  // namespace

// std::visit picks the lambda whose parameter fits the type the notice holds. No lambda is
// generic, so a notice type that none of them accepts stops the build instead of being dropped at
// run time.
void TWindowLink::notify(const TWindowNotice& notice) {
    std::visit(TOverloads{
                   [this](TWindowEvent event) { handle(event); },
                   [this](const TWindowText& t) {
                       using K = TWindowText::Kind;
                       // There is no default here or in the switch below: a kind without a case
                       // does nothing, so a new kind needs its own line.
                       switch (t.kind) {
                       case K::Status: showStatus(t.text); break;
                       case K::CursorStatus: showCursorStatus(t.text); break;
                       case K::RangeText: showRangeText(t.text); break;
                       case K::ProjectName: showProjectName(t.text); break;
                       case K::Memo: setMemoText(t.text); break;
                       }
                   },
                   [this](const TWindowSwitch& s) {
                       using K = TWindowSwitch::Kind;
                       switch (s.kind) {
                       case K::StitchPattern: setStitchPatternVisible(s.on); break;
                       case K::MemoExpanded: setMemoExpanded(s.on); break;
                       case K::DemoPanel: showDemoPanel(s.on); break;
                       case K::HighlightActiveLayer: setHighlightActiveLayer(s.on); break;
                       case K::MandalaMode: setMandalaSwitch(s.on); break;
                       }
                   },
                   [this](const TShapeShown& s) {
                       if (s.kind == TShapeShown::Kind::TextPanel)
                           loadTextPanel(s.index);
                       else
                           showMandalaOf(s.index);
                   },
                   [this](const TDocumentReplacement& r) {
                       // One notice type serves both ends of a replacement. With done false the
                       // text editing is ended first; with done true the window's parts are
                       // brought in line with the new document.
                       if (r.done)
                           documentReplaced(r.change);
                       else
                           beforeDocumentReplaced(r.change);
                   },
                   [this](const TViewMove& m) {
                       if (m.kind == TViewMove::Kind::Drag)
                           dragView(m.screenDistance);
                       else
                           panView(m.screenDistance);
                   },
                   [this](const TViewPlacement& v) { placeView(v.scale, v.offset); },
                   [this](const TToolOptionsChanged& o) { toolOptionsChanged(o.kind); },
                   [this](const TPaletteDigit& d) { selectPaletteByDigitKey(d.digit, d.shift); },
                   [this](const TFileProgress& f) { showFileProgress(f.work, f.percent); },
                   [this](const TContextMenuAt& c) { showContextMenu(c.screen); },
                   [this](const TTracingImageValues& v) { showTracingImageValues(v.values); },
               },
               notice);
}

// Handles the notices that carry no data. Several handlers are named differently from their event:
// ShowCornerPage runs showMentoriTab(), LayersReplaced runs refreshLayerList() and PaletteReplaced
// runs paletteChanged().
void TWindowLink::handle(TWindowEvent event) {
    using E = TWindowEvent;
    switch (event) {
    case E::Refresh: refresh(); break;
    case E::RefreshRulers: refreshRulers(); break;
    case E::HistoryChanged: historyChanged(); break;
    case E::StartViewDrag: startViewDrag(); break;
    case E::PointerPressed: pointerPressed(); break;
    case E::PointerMoving: pointerMoving(); break;
    case E::ActivateLayerUnderPointer: activateLayerUnderPointer(); break;
    case E::ShowToolOptions: showToolOptions(); break;
    case E::ShowCornerPage: showMentoriTab(); break;
    case E::SelectionStateChanged: showSelectionState(); break;
    case E::LayersReplaced: refreshLayerList(); break;
    case E::PaletteReplaced: paletteChanged(); break;
    case E::PaletteChosen: paletteChosen(); break;
    case E::FitView: fitView(); break;
    case E::ForgetPrintAreas: forgetPrintAreas(); break;
    case E::BackdropsReplaced: backdropsReplaced(); break;
    case E::TracingImagesEdited: tracingImagesEdited(); break;
    case E::TracingImagesListed: tracingImagesListed(); break;
    case E::RestartAutoSaveTimer: restartAutoSaveTimer(); break;
    case E::DeleteAutoSaveFile: deleteAutoSaveFile(); break;
    case E::ExtractDemoProjects: extractDemoProjects(); break;
    case E::CancelTextEditing: cancelTextEditing(); break;
    case E::EndTextEditing: endTextEditing(); break;
    case E::ForgetEditingText: forgetEditingText(); break;
    case E::ReleaseTextPanel: releaseTextPanel(); break;
    case E::HideMeasuringTape: hideMeasuringTape(); break;
    case E::FixMeasuringTape: fixMeasuringTape(); break;
    case E::TogglePathDirections: togglePathDirections(); break;
    case E::EndLayerMoveMode: endLayerMoveMode(); break;
    }
}

namespace {

// Keeps the core's note of the pricking-iron page up to date: the side bar
// shown (with the window) and that page in front.
class TSidePageWatch : public QObject {
public:
    // The tab widget becomes the parent and deletes the watcher with itself, so FPages cannot
    // outlive its widget. The core is held by reference and must live at least as long.
    TSidePageWatch(QTabWidget* pages, QWidget* ironPage, TEditorCore& core)
        : QObject(pages), FPages(pages), FIronPage(ironPage), FCore(core) {
        // Hiding the side bar does not change the current tab, so currentChanged alone would leave
        // a stale note; the filter catches Show and Hide as well.
        pages->installEventFilter(this);
        QObject::connect(pages, &QTabWidget::currentChanged, this, [this] { note(); });
        // Sets the note at once, since it would otherwise keep its old value until the first tab
        // change, show or hide.
        note();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            note();
        // False lets the event go on to the tab widget; true would swallow it, and the widget
        // would miss its own show and hide handling.
        return false;
    }

private:
    void note() {
        // isVisible() also needs the ancestors to be shown. With the iron page in front and the
        // side bar closed, the note is therefore false although the current page has not changed.
        FCore.windowFacts().ironPageShown = FPages->isVisible() && FPages->currentWidget() == FIronPage;
    }
    QTabWidget* FPages;
    QWidget* FIronPage;
    TEditorCore& FCore;
};

}  // namespace

// Without a tab widget nothing is watched. Each call adds another watcher, so one call per tab
// widget is enough.
void TWindowLink::watchSidePages(QTabWidget* pages, QWidget* ironPage) {
    if (pages)
        new TSidePageWatch(pages, ironPage, FWindow.FCore);
}

void TWindowLink::refresh() { FWindow.FCanvasPart->refresh(); }

// Shares its label with showCursorStatus(); showsCursor records which of the two wrote last, so
// the text and the flag must be set together.
void TWindowLink::showStatus(const QString& text) {
    FWindow.FStatusBar.lblStatus->setText(text);
    FWindow.FStatusBar.showsCursor = false;
}

void TWindowLink::showCursorStatus(const QString& text) {
    FWindow.FStatusBar.lblStatus->setText(text);
    FWindow.FStatusBar.showsCursor = true;
}

// Qt keeps override cursors on a stack, so each call with true needs one with false. After two
// calls with true and one with false the wait cursor still shows.
void TWindowLink::setBusyCursor(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QDateTime TWindowLink::now() const { return QDateTime::currentDateTime(); }

Prompts& TWindowLink::prompts() { return FWindow.FPrompts; }

void TWindowLink::historyChanged() { FWindow.updateSelectionActions(); }

// The kind of change is ignored: undo, redo and the other replacements end text editing alike.
void TWindowLink::beforeDocumentReplaced(TDocumentChange) {
    // The edited text may leave with the old document.
    FWindow.endTextEditing();
}

// Clears what still refers to shapes of the old document before it updates the actions and asks
// for a repaint. The null checks let it run while the backdrop commands, the selection or the
// layer panel do not exist.
void TWindowLink::documentReplaced(TDocumentChange change) {
    TfrmTesvano& w = FWindow;
    // Undo and redo bring back the tracing images of their step.
    if (w.FBackdropCommands && (change == TDocumentChange::Undo || change == TDocumentChange::Redo))
        w.FBackdropCommands->historyRestored();
    // The core has dropped its own; these name old shapes in the window's.
    w.FText.FEditingText = kNoShape;
    if (w.FSelection)
        w.FSelection->documentReplaced();
    if (w.FLayerPanel)
        w.FLayerPanel->refreshLayerList();
    w.updateSelectionActions();
    // Held by the core until the undo, redo or load is over: one repaint.
    w.FCore.requestRefresh();
}

// The true is fixed and does not tell whether beginTextEditing() really started an edit.
bool TWindowLink::beginTextAtPointer() { FWindow.beginTextEditing(); return true; }

void TWindowLink::showToolOptions() { FWindow.showToolOptions(); }

// Carries the core's tool options over to the widgets: first the tool's own panel, then the extra
// widgets of the stitch and tangent tools. Setting the menu entry's check mark emits toggled but
// not triggered, the signal TWindowActions::on() connects to, so a command connected that way does
// not run again.
void TWindowLink::toolOptionsChanged(TToolKind kind) {
    // A tool may have no page, or a page without a panel; both are skipped, and the steps below
    // still run.
    if (const TfrmTesvano::TToolPage* page = FWindow.toolPage(kind); page && page->panel)
        page->panel->showOptions();
    // The simulation's menu entry shows the stitch options' switch too.
    if (kind == TToolKind::Stitch)
        if (QAction* action = FWindow.FActions.find("actShowHideStitchingSimulator"))
            action->setChecked(FWindow.FCore.toolOptions().get<TStitchOptions>().FShowStitchPattern);
    // The tangent tool: its box follows the core's tool (its handler opens
    // or closes the panel), and the panel shows its state.
    if (kind == TToolKind::Tangent) {
        // The box is set only when it differs from the core. If the tool goes down while the box
        // is clear, setChecked(true) runs the box's handler; should that lead back here, box and
        // core already agree and the round ends.
        if (QCheckBox* box = FWindow.FBuilt.chkTangentCircleMode;
            box && box->isChecked() != FWindow.FCore.isToolDown(TToolKind::Tangent))
            box->setChecked(FWindow.FCore.isToolDown(TToolKind::Tangent));
        // qobject_cast gives null for a missing widget as well as for one of another type, so
        // either is passed over.
        if (auto* tangent = qobject_cast<TTangentPanel*>(FWindow.FBuilt.LayoutTangent))
            tangent->showState();
    }
}

void TWindowLink::setStitchPatternVisible(bool show) { FWindow.FStitchingControls->setStitchPatternVisible(show); }


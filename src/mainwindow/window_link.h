#pragma once

// The main window as the editor core sees it (TEditorWindow): each answer
// forwards to the window's widgets, state or services. A class of its own,
// so the window's interface stays what the window does for the user.

#include "mainwindow/tool_widget_names.h"
#include "tools/editor_window.h"
#include "tools/selection_status.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QSet>

class QAbstractButton;
class QAction;
class QTabWidget;
class QWidget;

class TfrmTesvano;

class TWindowLink final : public TEditorWindow {
public:
    explicit TWindowLink(TfrmTesvano& window);
    TWindowLink(const TWindowLink&) = delete;
    TWindowLink& operator=(const TWindowLink&) = delete;

    // ---- TEditorWindow ------------------------------------------------------
    // TWindowView
    QDateTime now() const override;
    TPointerView pointerView() const override;
    std::optional<QString> typedMemo() const override;
    std::optional<QString> textFontFamily() const override;
    TShapeId editingText() const override;
    bool entryHasFocus() const override;
    // TWindowRequests
    Prompts& prompts() override;
    void setBusyCursor(bool busy) override;
    bool beginTextAtPointer() override;
    bool leaveTextBox() override;
    bool pressToolButton(TToolKind kind, bool byButton) override;
    bool pressSelectTool(bool showHomeTab) override;
    void run(TWindowCommand command) override;
    std::shared_ptr<TBackdrop> loadBackdropImage(const QString& projectFile, const QString& storedPath) override;
    // TWindowNotices: each notice to its handler below.
    void notify(const TWindowNotice& notice) override;

    // ---- The names of the window's objects ----------------------------------
    // The button and pages of each tool (tool_widget_names.h); a tool the
    // window never named throws std::logic_error when its button is made.
    const TToolWidgetNames& toolNames(TToolKind kind) const { return FToolNames.of(kind); }
    void nameTool(TToolKind kind, const TToolWidgetNames& names) { FToolNames.add(kind, names); }
    // Every command the keys run has an action of the window:
    // std::logic_error names the first that has none. Run once the window
    // made its actions. (The selection's states apply to the actions and
    // buttons that exist: some arrive with panels made later.)
    void requireCommandTargets() const;
    // The core notes whether the side bar shows the pricking-iron page.
    void watchSidePages(QTabWidget* pages, QWidget* ironPage);

    // ---- The handlers of the notices ------------------------------------------
    // window_link.cpp: painting, status, history, the pointer.
    void refresh();
    void showStatus(const QString& text);
    void showCursorStatus(const QString& text);
    void showFileProgress(TFileProgress::Work work, int percent);
    void historyChanged();
    void beforeDocumentReplaced(TDocumentChange change);
    void documentReplaced(TDocumentChange change);
    void startViewDrag();
    void dragView(TPointF screenDistance);
    // The view at that scale and offset.
    void placeView(TPointF scale, TPointF offset);
    void showToolOptions();
    void toolOptionsChanged(TToolKind kind);
    void setStitchPatternVisible(bool show);
    void pointerPressed();
    void pointerMoving();
    void refreshRulers();
    void showRangeText(const QString& text);

    // main_window_project.cpp
    void showProjectName(const QString& fileName);
    void setMemoText(const QString& text);
    void setMemoExpanded(bool expanded);
    void showDemoPanel(bool shown);
    void setHighlightActiveLayer(bool checked);
    void refreshLayerList();
    void paletteChanged();
    void paletteChosen();
    void fitView();
    void forgetPrintAreas();
    void backdropsReplaced();
    void restartAutoSaveTimer();
    void deleteAutoSaveFile();
    void extractDemoProjects();

    // main_window_selection.cpp: the text box, the tool pages, the labels,
    // the canvas's menus.
    void cancelTextEditing();
    void endTextEditing();
    void forgetEditingText();
    void showMentoriTab();
    void showMandalaOf(int index);
    void showSelectionState();
    void showContextMenu(TPointF screen);
    void activateLayerUnderPointer();

    // main_window_backdrop.cpp: the tracing tool's panel.
    void tracingImagesEdited();
    void tracingImagesListed();
    void showTracingImageValues(const TBackdropEditorValues& values);

    // main_window_keys.cpp
    void releaseTextPanel();
    void loadTextPanel(int index);
    void selectPaletteByDigitKey(QChar digit, TShiftState shift);
    void panView(TPointF screenDistance);
    void hideMeasuringTape();
    void fixMeasuringTape();
    void togglePathDirections();
    void endLayerMoveMode();
    void setMandalaSwitch(bool on);

private:
    void handle(TWindowEvent event);
    // The object names of the window's action for a command the keys run
    // (main_window_keys.cpp), and of the action or button a selection state
    // enables (main_window_selection.cpp).
    static const char* actionName(TWindowCommand command);
    static const char* actionName(TSelectionAction action);
    // The action or button of that object name, looked up once: the states
    // are set on every selection change.
    struct TStateTarget {
        QPointer<QAction> action;
        QPointer<QAbstractButton> button;
    };
    TStateTarget stateTarget(const char* name);

    TfrmTesvano& FWindow;
    TToolWidgetNameTable FToolNames;
    QHash<QByteArray, TStateTarget> FStateTargets;
    // Names with neither, while the window has shown and kept its number
    // of children: its actions and panels are all built before it shows.
    QSet<QByteArray> FMissingTargets;
    qsizetype FChildrenAtMiss = -1;
};

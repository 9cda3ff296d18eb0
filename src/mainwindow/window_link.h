#pragma once

// The main window as the editor core sees it (TEditorWindow): each answer
// forwards to the window's widgets, state or services. A class of its own,
// so the window's interface stays what the window does for the user.

#include "tools/editor_window.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QSet>

class QAbstractButton;
class QAction;

class TfrmTesvano;

class TWindowLink final : public TEditorWindow {
public:
    explicit TWindowLink(TfrmTesvano& window) : FWindow(window) {}
    TWindowLink(const TWindowLink&) = delete;
    TWindowLink& operator=(const TWindowLink&) = delete;

    // window_link.cpp: painting, status, clock, prompts, history, the pointer.
    void refresh() override;
    void showStatus(const QString& text) override;
    void showCursorStatus(const QString& text) override;
    void setBusyCursor(bool busy) override;
    void showFileProgress(TFileWork work, int percent) override;
    std::chrono::milliseconds fileProgressDelay() const override;
    QDateTime now() const override;
    Prompts& prompts() override;
    void historyChanged() override;
    void beforeDocumentReplaced(TDocumentChange change) override;
    void documentReplaced(TDocumentChange change) override;
    void startViewDrag() override;
    void dragView(TPointF screenDistance) override;
    TPointerView pointerView() const override;
    bool showsMeasuringTape() const override;
    bool incrementalSelection() const override;
    bool mentoriWithoutCtrl() const override;
    bool beginTextAtPointer() override;
    void showToolOptions() override;
    void toolOptionsChanged(TToolKind kind) override;
    void setStitchPatternVisible(bool show) override;
    void pointerPressed() override;
    void pointerMoving() override;
    void refreshRulers() override;
    void showRangeText(const QString& text) override;

    // main_window_project.cpp
    void showProjectName(const QString& fileName) override;
    std::optional<QString> typedMemo() const override;
    void setMemoText(const QString& text) override;
    void setMemoExpanded(bool expanded) override;
    void showDemoPanel(bool shown) override;
    void setHighlightActiveLayer(bool checked) override;
    void refreshLayerList() override;
    void paletteChanged() override;
    void fitView() override;
    void forgetPrintAreas() override;
    void backdropsReplaced() override;
    std::shared_ptr<TBackdrop> loadBackdropImage(const QString& projectFile, const QString& storedPath) override;
    void restartAutoSaveTimer() override;
    void deleteAutoSaveFile() override;
    bool autoSavesIntoProject() const override;
    void extractDemoProjects() override;
    QString dataFolder() const override;
    QString languageId() const override;

    // main_window_selection.cpp: the text box, the tool pages, the labels,
    // the canvas's menus.
    TShapeId editingText() const override;
    void cancelTextEditing() override;
    void endTextEditing() override;
    void forgetEditingText() override;
    std::optional<QString> textFontFamily() const override;
    bool pressSelectTool(bool showHomeTab) override;
    void showMentoriTab() override;
    void showMandalaOf(int index) override;
    TLengthFormatSettings lengthFormat() const override;
    bool ironPageShown() const override;
    void showSelectionState() override;
    TPitchSearch pitchSearch() const override;
    void showContextMenu(TPointF screen) override;
    void activateLayerUnderPointer() override;

    // main_window_backdrop.cpp: the panels' unit, the tracing tool's panel.
    TUnitMode unitMode() const override;
    void tracingImagesEdited() override;
    void tracingImagesListed() override;
    void showTracingImageValues(const TBackdropEditorValues& values) override;

    // main_window_keys.cpp
    bool entryHasFocus() const override;
    bool leaveTextBox() override;
    void releaseTextPanel() override;
    void loadTextPanel(int index) override;
    bool pressToolButton(TToolKind kind, bool byButton) override;
    void runAction(const QString& name) override;
    std::optional<bool> checkBoxState(const QString& name) const override;
    void setCheckBox(const QString& name, bool checked) override;
    void selectPaletteByDigitKey(QChar digit, TShiftState shift) override;
    void panView(TPointF screenDistance) override;
    void hideMeasuringTape() override;
    void fixMeasuringTape() override;
    void togglePathDirections() override;
    void endLayerMoveMode() override;
    void setMandalaSwitch(bool on) override;

private:
    // The action or button a selection state names, looked up by name once:
    // the states are set on every selection change.
    struct TStateTarget {
        QPointer<QAction> action;
        QPointer<QAbstractButton> button;
    };
    TStateTarget stateTarget(const char* name);

    TfrmTesvano& FWindow;
    QHash<QByteArray, TStateTarget> FStateTargets;
    // Names with neither, while the window has shown and kept its number
    // of children: its actions and panels are all built before it shows.
    QSet<QByteArray> FMissingTargets;
    qsizetype FChildrenAtMiss = -1;
};

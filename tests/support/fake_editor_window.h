// The window of editor-core tests: counts refreshes and history changes,
// records status texts, busy cursors and every notice, and runs on a clock
// the test sets. A test that needs one notice of its own overrides its
// handler below; the rest do nothing.
#pragma once

#include "tools/editor_window.h"
#include "tools/prompts.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <variant>
#include <vector>

// Answers the core's questions from public fields or fixed values, and keeps what the core sends
// in public lists and counters for the test to read. A notice enters through notify, which stores
// it and then passes it on by its type, either to a private handle overload or straight to a
// virtual handler. The overloads in turn bump a counter, append a text or call a virtual handler.
// The view and the clock are plain fields, so a test sets them before the call that reads them.
class FakeEditorWindow : public TEditorWindow {
public:
    explicit FakeEditorWindow(Prompts& prompts, TPointerView pointer = {}) : view(pointer), FPrompts(prompts) {}

    // ---- TWindowView
    QDateTime now() const override { return clock; }
    TPointerView pointerView() const override { return view; }
    std::optional<QString> typedMemo() const override { return std::nullopt; }
    std::optional<QString> textFontFamily() const override { return std::nullopt; }
    TShapeId editingText() const override { return kNoShape; }
    bool entryHasFocus() const override { return false; }
    // ---- TWindowRequests: no buttons, no text box, no actions.
    Prompts& prompts() override { return FPrompts; }
    // Calls may nest: on, on, off leaves 1, and 0 means that each switch-on has been matched by a
    // switch-off.
    void setBusyCursor(bool busy) override { busyCursor += busy ? 1 : -1; }
    bool beginTextAtPointer() override { return false; }
    bool leaveTextBox() override { return false; }
    bool pressToolButton(TToolKind, bool) override { return false; }
    bool pressSelectTool(bool) override { return false; }
    // The command is only noted, not carried out, so a test that needs its effect must bring that
    // about itself.
    void run(TWindowCommand command) override { commands.push_back(command); }
    std::shared_ptr<TBackdrop> loadBackdropImage(const QString&, const QString&) override { return nullptr; }

    // ---- TWindowNotices: recorded, then handed to the handlers below.
    void notify(const TWindowNotice& notice) override {
        // Stored before it is handed on, so a handler already finds the notice in the list, and
        // notices sent from inside a handler come after the one that caused them.
        notices.push_back(notice);
        // A variant holds one alternative at a time, so at most one branch runs. The branches with
        // a second condition let the rest pass: a replacement that is not done, or a view move
        // other than a pan, is recorded and reaches no handler.
        if (const auto* event = std::get_if<TWindowEvent>(&notice))
            handle(*event);
        else if (const auto* text = std::get_if<TWindowText>(&notice))
            handle(*text);
        else if (const auto* on = std::get_if<TWindowSwitch>(&notice))
            handle(*on);
        else if (const auto* shown = std::get_if<TShapeShown>(&notice))
            shown->kind == TShapeShown::Kind::TextPanel ? loadTextPanel(shown->index) : showMandalaOf(shown->index);
        else if (const auto* replaced = std::get_if<TDocumentReplacement>(&notice); replaced && replaced->done)
            documentReplaced(replaced->change);
        else if (const auto* move = std::get_if<TViewMove>(&notice); move && move->kind == TViewMove::Kind::Pan)
            panView(move->screenDistance);
        else if (const auto* options = std::get_if<TToolOptionsChanged>(&notice))
            toolOptionsChanged(options->kind);
        else if (const auto* digit = std::get_if<TPaletteDigit>(&notice))
            selectPaletteByDigitKey(digit->digit, digit->shift);
        else if (const auto* values = std::get_if<TTracingImageValues>(&notice))
            showTracingImageValues(values->values);
    }

    // The notices of one kind, in the order sent.
    int count(TWindowEvent event) const {
        int n = 0;
        for (const TWindowNotice& notice : notices)
            if (const auto* e = std::get_if<TWindowEvent>(&notice); e && *e == event)
                ++n;
        return n;
    }

    // ---- Handlers a test may override.
    virtual void documentReplaced(TDocumentChange change) {
        // Calling an empty std::function throws, hence the test. An override of this method that
        // does not call the base leaves the callback unused.
        if (onDocumentReplaced)
            onDocumentReplaced(change);
    }
    virtual void showProjectName(const QString&) {}
    virtual void setMemoText(const QString&) {}
    virtual void setMemoExpanded(bool) {}
    virtual void showDemoPanel(bool) {}
    virtual void setHighlightActiveLayer(bool) {}
    virtual void setMandalaSwitch(bool) {}
    virtual void setStitchPatternVisible(bool) {}
    virtual void restartAutoSaveTimer() {}
    virtual void deleteAutoSaveFile() {}
    virtual void extractDemoProjects() {}
    virtual void cancelTextEditing() {}
    virtual void forgetEditingText() {}
    virtual void loadTextPanel(int) {}
    virtual void showMandalaOf(int) {}
    virtual void panView(TPointF) {}
    virtual void toolOptionsChanged(TToolKind) {}
    virtual void selectPaletteByDigitKey(QChar, TShiftState) {}
    virtual void tracingImagesEdited() {}
    virtual void tracingImagesListed() {}
    virtual void showTracingImageValues(const TBackdropEditorValues&) {}

    // pointerView returns a copy, so a change made here shows from the next call on, not in a copy
    // taken earlier.
    TPointerView view;  // the identity unless a test zooms or shows the grid

    // Stands still until a test assigns it, so times taken from it are the same on each run.
    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    int refreshes = 0;
    int historyChanges = 0;
    int busyCursor = 0;  // on minus off
    QStringList statuses;  // the status bar's texts, the pointer's included
    std::vector<TWindowCommand> commands;
    std::vector<TWindowNotice> notices;
    std::function<void(TDocumentChange)> onDocumentReplaced;

private:
    void handle(TWindowEvent event) {
        switch (event) {
        case TWindowEvent::Refresh: ++refreshes; break;
        case TWindowEvent::HistoryChanged: ++historyChanges; break;
        case TWindowEvent::RestartAutoSaveTimer: restartAutoSaveTimer(); break;
        case TWindowEvent::DeleteAutoSaveFile: deleteAutoSaveFile(); break;
        case TWindowEvent::ExtractDemoProjects: extractDemoProjects(); break;
        case TWindowEvent::CancelTextEditing: cancelTextEditing(); break;
        case TWindowEvent::ForgetEditingText: forgetEditingText(); break;
        case TWindowEvent::TracingImagesEdited: tracingImagesEdited(); break;
        case TWindowEvent::TracingImagesListed: tracingImagesListed(); break;
        // Other events have no handler, yet count still finds them because notify has stored them.
        default: break;
        }
    }
    void handle(const TWindowText& text) {
        switch (text.kind) {
        case TWindowText::Kind::Status:
        // Shares the list with Status, so the order between the two kinds is kept but not which
        // kind a text was; notices still tells that.
        case TWindowText::Kind::CursorStatus: statuses << text.text; break;
        case TWindowText::Kind::ProjectName: showProjectName(text.text); break;
        case TWindowText::Kind::Memo: setMemoText(text.text); break;
        default: break;
        }
    }
    void handle(const TWindowSwitch& on) {
        switch (on.kind) {
        case TWindowSwitch::Kind::StitchPattern: setStitchPatternVisible(on.on); break;
        case TWindowSwitch::Kind::MemoExpanded: setMemoExpanded(on.on); break;
        case TWindowSwitch::Kind::DemoPanel: showDemoPanel(on.on); break;
        case TWindowSwitch::Kind::HighlightActiveLayer: setHighlightActiveLayer(on.on); break;
        case TWindowSwitch::Kind::MandalaMode: setMandalaSwitch(on.on); break;
        }
    }

    // A reference, not owned: the prompts passed to the constructor must outlive the window.
    Prompts& FPrompts;
};

// A view of the given pixels per millimetre with the model origin at offset.
inline TPointerView zoomedView(float scale, TPointF offset = {}) {
    TPointerView v;
    // The same scale on both axes, so shapes keep their proportions; fields not set here keep
    // their defaults.
    v.FScale = {scale, scale};
    v.FOffset = offset;
    return v;
}

// The window of editor-core tests: counts refreshes and history changes,
// records status texts and busy cursors, and runs on a clock the test sets.
#pragma once

#include "tools/editor_window.h"
#include "tools/prompts.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <functional>

class FakeEditorWindow : public TEditorWindow {
public:
    explicit FakeEditorWindow(Prompts& prompts, TPointerView pointer = {}) : view(pointer), FPrompts(prompts) {}

    void refresh() override { ++refreshes; }
    void showStatus(const QString& text) override { statuses << text; }
    void setBusyCursor(bool busy) override { busyCursor += busy ? 1 : -1; }
    QDateTime now() const override { return clock; }
    Prompts& prompts() override { return FPrompts; }
    void historyChanged() override { ++historyChanges; }
    void documentReplaced(TDocumentChange change) override {
        if (onDocumentReplaced)
            onDocumentReplaced(change);
    }
    TPointerView pointerView() const override { return view; }

    TPointerView view;  // the identity unless a test zooms or shows the grid

    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    int refreshes = 0;
    int historyChanges = 0;
    int busyCursor = 0;  // on minus off
    QStringList statuses;
    std::function<void(TDocumentChange)> onDocumentReplaced;

private:
    Prompts& FPrompts;
};

// A view of the given pixels per millimetre with the model origin at offset.
inline TPointerView zoomedView(float scale, TPointF offset = {}) {
    TPointerView v;
    v.FScale = {scale, scale};
    v.FOffset = offset;
    return v;
}

// The editor core the project commands and the auto-save work on, with a
// window that records what it was asked to show, and a clock the
// test sets.
#pragma once

#include "tools/project_commands.h"
#include "io/vek_options.h"
#include "model/draw_pallet.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <optional>

// Records what the project commands show on the window; the auto-save and
// demo steps can be replaced by a test.
class ProjectWindow : public FakeEditorWindow {
public:
    using FakeEditorWindow::FakeEditorWindow;

    void showProjectName(const QString& name) override { captions << name; }
    std::optional<QString> typedMemo() const override { return memoBox; }
    void setMemoText(const QString& text) override { memoBox = text; }
    void setMemoExpanded(bool v) override { memoExpanded = v; }
    void showDemoPanel(bool v) override { demoPanelShown = v; }
    void setHighlightActiveLayer(bool v) override { highlightActiveLayer = v; }
    void restartAutoSaveTimer() override {
        ++timerRestarts;
        if (onRestartAutoSaveTimer)
            onRestartAutoSaveTimer();
    }
    void deleteAutoSaveFile() override {
        ++autoSaveDeletes;
        if (onDeleteAutoSaveFile)
            onDeleteAutoSaveFile();
    }
    void extractDemoProjects() override {
        if (onExtractDemoProjects)
            onExtractDemoProjects();
    }

    QStringList captions;
    int timerRestarts = 0;
    int autoSaveDeletes = 0;
    std::optional<bool> memoExpanded;
    std::optional<bool> demoPanelShown;
    std::optional<bool> highlightActiveLayer;
    QString memoBox;
    std::function<void()> onRestartAutoSaveTimer;
    std::function<void()> onDeleteAutoSaveFile;
    std::function<void()> onExtractDemoProjects;
};

struct ProjectState {
    RecordingPrompts prompts;
    ProjectWindow window{prompts};
    TEditorCore core{window};
    const TShapeList& doc = core.document();
    const TIntersectionUpkeep& upkeep = core.documentState().FIntersections;
    const TUndoHistory& history = core.history();
    const TShapeIdCounter& ids = core.ids();
    TBackdropList& backdrops = core.tracing().FBackdrops;
    // Read here; a test names the project through commands.setFileName.
    const QString& fileName = core.documentState().FFilename;
    TPrickingIronGroups irons;
    TPalletList& pallet = core.style().FPalletList;

    QDateTime& clock = window.clock;
    QStringList& captions = window.captions;
    QStringList& statuses = window.statuses;
    int& timerRestarts = window.timerRestarts;
    int& autoSaveDeletes = window.autoSaveDeletes;
    std::optional<bool>& memoExpanded = window.memoExpanded;
    std::optional<bool>& demoPanelShown = window.demoPanelShown;
    std::optional<bool>& highlightActiveLayer = window.highlightActiveLayer;
    QString& memoBox = window.memoBox;
    QString& dataFolder = core.windowFacts().dataFolder;

    TProjectCommands commands{core, irons};

    ProjectState() {
        addSystemPrickingIrons(irons, false);
        core.startHistory();
    }

    void advance(double seconds) { clock = clock.addMSecs(qint64(seconds * 1000)); }

    // One edit of the document, as a command ends: a shape and a snapshot.
    void drawLine(TPointF a, TPointF b) {
        auto change = core.change();
        TVek_Path s(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, change.ids().newShapeID());
        s.drawLinePath(a, b);
        const int index = change.wholeList().add(s, 0);
        change.intersections().addIntersectionsOfIndex(change.document(), index);
        change.commit();
    }
};

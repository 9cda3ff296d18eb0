// The editor core the project commands and the auto-save work on, with a
// window and hooks that record what they were asked to show, and a clock the
// test sets.
#pragma once

#include "tools/project_commands.h"
#include "model/draw_pallet.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <optional>

struct ProjectState {
    RecordingPrompts prompts;
    FakeEditorWindow window{prompts};
    TEditorCore core{window};
    TShapeList& doc = core.document();
    TIntersectionUpkeep& upkeep = core.intersections();
    const TUndoHistory& history = core.history();
    TShapeIdCounter& ids = core.ids();
    TBackdropList& backdrops = core.tracing().FBackdrops;
    QString& fileName = core.documentState().FFilename;
    TPrickingIronGroups irons;
    TPalletList& pallet = core.style().FPalletList;

    QDateTime& clock = window.clock;
    QStringList captions;
    QStringList& statuses = window.statuses;
    int timerRestarts = 0;
    int autoSaveDeletes = 0;
    std::optional<bool> memoExpanded;
    std::optional<bool> demoPanelShown;
    std::optional<bool> highlightActiveLayer;
    QString memoBox;
    QString dataFolder;

    TProjectCommands commands{core, irons, hooks()};

    ProjectState() {
        addSystemPrickingIrons(irons, false);
        core.startHistory();
    }

    TProjectCommandHooks hooks() {
        TProjectCommandHooks h;
        h.updateCaption = [this](const QString& name) { captions << name; };
        h.memoText = [this] { return memoBox; };
        h.setMemoText = [this](const QString& text) { memoBox = text; };
        h.setMemoExpanded = [this](bool v) { memoExpanded = v; };
        h.showDemoPanel = [this](bool v) { demoPanelShown = v; };
        h.setHighlightActiveLayer = [this](bool v) { highlightActiveLayer = v; };
        h.restartAutoSaveTimer = [this] { ++timerRestarts; };
        h.deleteAutoSaveFile = [this] { ++autoSaveDeletes; };
        h.dataFolder = [this] { return dataFolder; };
        return h;
    }

    void advance(double seconds) { clock = clock.addMSecs(qint64(seconds * 1000)); }

    // One edit of the document, as a command ends: a shape and a snapshot.
    void drawLine(TPointF a, TPointF b) {
        TVek_Path s(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, ids.newShapeID());
        s.drawLinePath(a, b);
        auto change = core.change();
        const int index = change.document().add(s, 0);
        change.intersections().addIntersectionsOfIndex(change.document(), index);
        change.commit();
    }
};

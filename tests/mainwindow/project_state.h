// The window state the project commands and the auto-save work on, with
// hooks that record what they were asked to show, and a clock the test sets.
#pragma once

#include "mainwindow/project_commands.h"
#include "model/draw_pallet.h"
#include "support/recording_prompts.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// Builds a document with its undo history, ids and other lists, and runs real project commands
// over them while hooks write each request into plain fields a test can read. Time comes from the
// clock field, which stands still until advance moves it. The hooks capture this object's address,
// so it must stay where it was built.
struct ProjectState {
    TShapeList doc;
    TIntersectionUpkeep upkeep;
    TUndoHistory history;
    TShapeIdCounter ids;
    TBackdropList backdrops;
    QString fileName;
    TPrickingIronGroups irons;
    TPalletList pallet;
    RecordingPrompts prompts;

    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    QStringList captions;
    QStringList statuses;
    int timerRestarts = 0;
    int autoSaveDeletes = 0;
    // Empty until the hook is called, which tells "never asked" from "asked for false".
    std::optional<bool> memoExpanded;
    std::optional<bool> demoPanelShown;
    std::optional<bool> highlightActiveLayer;
    QString memoBox;
    QString dataFolder;

    // Declared last because members initialise in order: the arguments and the fields the hooks
    // use must exist first.
    TProjectCommands commands{TProjectCommandState{doc, upkeep, history, ids, backdrops, fileName, irons, pallet},
                              prompts, hooks()};

    ProjectState() {
        addSystemPrickingIrons(irons, false);
        // Records the document before any drawLine, so the first line has an earlier state behind
        // it.
        history.takeUndoSnapshot(doc, upkeep.intersections(), clock);
        setProjectChanged(doc, false);
    }

    TProjectCommandHooks hooks() {
        TProjectCommandHooks h;
        h.updateCaption = [this](const QString& name) { captions << name; };
        h.showStatus = [this](const QString& text) { statuses << text; };
        h.memoText = [this] { return memoBox; };
        h.setMemoText = [this](const QString& text) { memoBox = text; };
        h.setMemoExpanded = [this](bool v) { memoExpanded = v; };
        h.showDemoPanel = [this](bool v) { demoPanelShown = v; };
        h.setHighlightActiveLayer = [this](bool v) { highlightActiveLayer = v; };
        h.restartAutoSaveTimer = [this] { ++timerRestarts; };
        h.deleteAutoSaveFile = [this] { ++autoSaveDeletes; };
        h.dataFolder = [this] { return dataFolder; };
        // Read at each call, so a later advance is seen.
        h.now = [this] { return clock; };
        return h;
    }

    // Fractions below a millisecond are cut: 1.2345 s adds 1234 ms.
    void advance(double seconds) { clock = clock.addMSecs(qint64(seconds * 1000)); }

    // One edit of the document, as a command ends: a shape and a snapshot.
    void drawLine(TPointF a, TPointF b) {
        TVek_Path s(0, 0xFF00FF00, 1.0f, TStrokeDash::Solid, ids.newShapeID());
        s.drawLinePath(a, b);
        const int index = doc.add(s, 0);
        upkeep.addIntersectionsOfIndex(doc, index);
        // Taken last, so the snapshot holds both the shape and its intersections.
        history.takeUndoSnapshot(doc, upkeep.intersections(), clock);
    }
};

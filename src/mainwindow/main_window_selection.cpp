// The selection seen from the window: its actions and shortcuts, the two
// context menus of the canvas, and the status labels and action states that
// the selection commands compute.
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_repository.h"
#include "mainwindow/mandala_controls.h"
#include "mainwindow/canvas_controller.h"
#include "mainwindow/language_menu.h"
#include "mainwindow/main_window_leather.h"
#include "widgets/mandala_panel.h"

#include "widgets/layer_panel.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"
#include "model/vek_path.h"
#include "tools/align_commands.h"
#include "tools/bezier_handles.h"
#include "tools/hit_testing.h"
#include "tools/layer_commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <cstring>
#include <functional>

void TfrmTesvano::createSelectionCommands() {
    // Until this is set, showStatusLabels and showSelectionState return early, which lets the
    // selection report while the window is still being built.
    FSelection = &FCore.selectionCommands();

    // Makes the action first and then attaches its handler under the same name. The handler asks
    // the core for its selection commands each time it is triggered and calls the given member
    // function on them.
    auto add = [this](const char* name, const QString& text, const QKeySequence& shortcut,
                      void (TSelectionCommands::*handler)()) {
        FActions.make(name, text, shortcut);
        FActions.on(name, [this, handler] { std::invoke(handler, FCore.selectionCommands()); });
    };
    using S = TSelectionCommands;
    add("actSelectAll", tr("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A), &S::actSelectAllExecute);
    add("actDeselectAll", tr("Deselect All"), QKeySequence(Qt::CTRL | Qt::Key_D), &S::actDeselectAllExecute);
    add("actDeleteSelectedShapes", tr("Delete"), {}, &S::actDeleteSelectedShapesExecute);
    add("actDeleteDuplicates", tr("Delete Duplicates"), {}, &S::actDeleteDuplicatesExecute);
    add("actCreateGroup", tr("Group"), QKeySequence(Qt::CTRL | Qt::Key_G), &S::actCreateGroupExecute);
    add("actUngroup", tr("Ungroup"), QKeySequence(Qt::CTRL | Qt::Key_U), &S::actUngroupExecute);
    add("actBackToSelectMode", tr("Back to Select Mode"), QKeySequence(Qt::CTRL | Qt::Key_B),
        &S::actBackToSelectModeExecute);

    FActions.addEntries(FBuilt.editMenu, {"", "actSelectAll", "actDeselectAll", "actDeleteSelectedShapes",
                                          "actDeleteDuplicates", "actClearAll", "", "actCreateGroup", "actUngroup",
                                          "actBackToSelectMode"});
    // Made without entries here; popupBezierControlPointMenu shows it when the pointer is on a
    // Bézier handle.
    FBuilt.pmForBezierControlPoints = new QMenu(this);
    FBuilt.pmForBezierControlPoints->setObjectName(QStringLiteral("pmForBezierControlPoints"));
}

// Takes in menus that others have made: the layer panel's action, the box stitch menu, the leather
// simulator's menu and the repository's sub-menu. All of them must exist before this runs.
void TfrmTesvano::createSelectedItemsMenu() {
    QMenu* menu = FBuilt.pmForSelectedItems = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmForSelectedItems"));
    FActions.addEntries(menu, {"actCutToClipboard", "actCopyToClipboard", "actDeleteSelectedShapes", "",
                               "actCreateGroup", "actUngroup", ""});
    // The layer commands that act on the selected shapes, as a sub-menu.
    menu->addAction(FLayerPanel->shapeMenuAction());
    FActions.addEntries(menu, {"", "actMakeSelectedLineHorizontal", "actMakeSelectedLineVertical",
                               "actSetAsRotationCenter", "actSetAsSnapPoint", "", "actConvertToPath",
                               "actConvertACopyToPath", "actConvertArcToBezier", "actSeparateTemplateIntoShapes",
                               "actDrawBoundary", "actExtendOrTrimLines", "actSplitHere", "actDrawGoldenSpiral", "",
                               "actShowHideScale",
                               "actShowHideBeizerOffsetSupportLInes", "", "actDeleteStitchingHolesOnSelectedPaths",
                               "actCountNumOfStitchingHolesOnSelectedPaths", "actChangeThreadColor", "",
                               "actSelectNextStitchingHole", "actEndsStitchHere", "actFixStitchingOrder",
                               "actToggleAlwaysShowStitchSimulator", ""});
    menu->addMenu(FBuilt.miBoxStitch);
    menu->addMenu(FLeather->simulatorMenu());
    menu->addMenu(FRepository->selectedItemsMenu());
    // The enabled states are worked out as the menu opens, so they match the selection at that
    // moment. The call is wrapped in guarded because an exception must not travel through Qt's
    // signal delivery.
    connect(menu, &QMenu::aboutToShow, this,
            [this] { guarded(FPrompts, [this] { FSelection->updateSelectionActions(); }); });
    FLanguage->setSelectedItemsMenu(menu);
}

void TfrmTesvano::showStatusLabels() {
    // The cursor text is written only while showsCursor is set. showFileProgress clears the flag,
    // which keeps the pointer's position from overwriting the progress text in the same label.
    if (FStatusBar.showsCursor)
        FStatusBar.lblStatus->setText(FCore.cursorStatusText(FCore.pointer().FLastMousePos));
    // The selection reports while the window is still being built.
    if (!FSelection)
        return;
    // The described shape as it is now: a nudge, a typed move or a wheel
    // turn moved it without describing it again.
    TSelectionLabels labels = FSelection->labels();
    // Works on the local copy, so the labels held by the selection stay as they were last
    // computed.
    redescribeShape(labels, FCore.document(), FServices.FOptions.LengthFormatSettings());
    // A label whose text has not changed is left alone, which spares it needless updates on
    // frequent calls.
    const auto show = [](QLabel* label, const QString& text) {
        if (label->text() != text)
            label->setText(text);
    };
    show(FStatusBar.lblID, labels.lblID);
    show(FStatusBar.lblRange, labels.lblRange);
    show(FStatusBar.lblLength, labels.lblLength);
    show(FStatusBar.lblTotalLength, labels.lblTotalLength);
    show(FStatusBar.lblNumOfStitches, labels.lblNumOfStitches);
}

// The point is relative to the canvas widget and is rounded to whole pixels before it is mapped to
// the screen: (10.6, 20.2) becomes (11, 20). popup returns at once, so true means that the menu
// was opened, not that an entry was chosen. False means the selection declined to prepare a menu.
bool TfrmTesvano::popupSelectedItemsMenu(TPointF screen) {
    if (!FSelection->prepareSelectedItemsMenu(screen))
        return false;
    FBuilt.pmForSelectedItems->popup(FBuilt.pbox->mapToGlobal(QPointF(screen.x, screen.y).toPoint()));
    return true;
}

void TfrmTesvano::popupBezierControlPointMenu(TPointF screen) {
    FBuilt.pmForBezierControlPoints->popup(FBuilt.pbox->mapToGlobal(QPointF(screen.x, screen.y).toPoint()));
}

// ---- What the selection asks of the window ------------------------------------------

TShapeId TWindowLink::editingText() const { return FWindow.FText.FEditingText; }

void TWindowLink::cancelTextEditing() { FWindow.cancelTextEditing(); }

void TWindowLink::endTextEditing() { FWindow.endTextEditing(); }

// Drops only the id, so editingText answers kNoShape from then on. Unlike the two calls above, it
// does not run the window's own cancelling or ending of the edit.
void TWindowLink::forgetEditingText() { FWindow.FText.FEditingText = kNoShape; }

std::optional<QString> TWindowLink::textFontFamily() const {
    return FWindow.FBuilt.cmbFontNames ? FWindow.FBuilt.cmbFontNames->currentText() : QString();
}

bool TWindowLink::pressSelectTool(bool showHomeTab) {
    TfrmTesvano& w = FWindow;
    if (!w.FBuilt.sbSelect)
        return false;
    // A checked button that is checked again emits no toggle signal, so setChecked alone would not
    // run the tool switch; the pressed case calls it directly.
    if (w.FBuilt.sbSelect->isChecked())
        w.sbToolsClick(w.FBuilt.sbSelect);  // the switch runs again for the pressed button
    else
        w.FBuilt.sbSelect->setChecked(true);  // which runs the switch
    if (showHomeTab)
        w.FBuilt.tabConTop->setCurrentWidget(w.FBuilt.tabTop_Home);
    return true;
}

void TWindowLink::showMentoriTab() {
    if (!FWindow.FBuilt.tabConTop)
        return;
    // When no page belongs to the tool, the current tab stays.
    if (const auto* page = FWindow.toolPage(TToolKind::Mentori))
        FWindow.FBuilt.tabConTop->setCurrentWidget(page->page);
}

void TWindowLink::showMandalaOf(int index) {
    // The shape is fetched before the panel is looked for, so the index must be valid even when
    // there is no panel to show it.
    const TVek_Path& shape = FWindow.FCore.documentState().PathList.at(index);
    if (FWindow.FMandala->panel())
        FWindow.FMandala->panel()->showSections(shape.NumMandalaSections(), shape.MandalaRotation());
}

void TWindowLink::showSelectionState() {
    TfrmTesvano& w = FWindow;
    // The selection reports while the window is still being built.
    if (!w.FSelection)
        return;
    w.showStatusLabels();
    // Actions and buttons that exist so far; the rest arrive with their commands.
    const TSelectionState& state = w.FSelection->state();
    // The two sets are applied in this order, so an action listed in both ends up with the value
    // from menuActions. If actions says enabled and menuActions says disabled, it is left
    // disabled.
    for (const TSelectionActionStates* states : {&state.actions, &state.menuActions})
        for (const TActionState& s : states->states) {
            // The name may belong to an action or to a button. One that matches neither yet is
            // passed over and gets its state on a later call, once it exists.
            const TStateTarget target = stateTarget(actionName(s.action));
            if (target.action)
                target.action->setEnabled(s.enabled);
            else if (target.button)
                target.button->setEnabled(s.enabled);
        }
}

// These strings are lookup keys and must match, letter for letter, the names the actions and
// buttons were made with. A key that differs finds nothing, and that command's enabled state is
// then no longer updated from here.
const char* TWindowLink::actionName(TSelectionAction action) {
    using A = TSelectionAction;
    switch (action) {
    case A::ConvertToPath: return "actConvertToPath";
    case A::AlignLeft: return "actAlignLeft";
    case A::AlignRight: return "actAlignRight";
    case A::AlignTop: return "actAlignTop";
    case A::AlignBottom: return "actAlignBottom";
    case A::AlignMiddleH: return "actAlignMiddleH";
    case A::AlignMiddleV: return "actAlignMiddleV";
    case A::CountStitchingHoles: return "actCountNumOfStitchingHolesOnSelectedPaths";
    case A::DeleteStitchingHoles: return "actDeleteStitchingHolesOnSelectedPaths";
    case A::ConvertArcToBezier: return "actConvertArcToBezier";
    case A::SeparateTemplateIntoShapes: return "actSeparateTemplateIntoShapes";
    case A::ChangeStitchingHoleShape: return "actChangeStitchingHoleShape";
    case A::SelectNextStitchingHole: return "actSelectNextStitchingHole";
    case A::EndsStitchHere: return "actEndsStitchHere";
    case A::CopyToClipboard: return "actCopyToClipboard";
    case A::CutToClipboard: return "actCutToClipboard";
    case A::FlipHorizontally: return "actFlipHorizontally";
    case A::FlipVertically: return "actFlipVertically";
    case A::DeleteSelectedShapes: return "actDeleteSelectedShapes";
    case A::PasteFromClipboard: return "actPasteFromClipboard";
    case A::Undo: return "actUndo";
    case A::Redo: return "actRedo";
    // A key with a button's prefix works as well, because stateTarget looks among the buttons when
    // no action has the name.
    case A::LineSymmetry: return "btnLineSymmetry";
    case A::Ungroup: return "actUngroup";
    case A::CreateGroup: return "actCreateGroup";
    case A::LeatherRotateImage: return "actLeatherSim_RotateImage";
    case A::LeatherZoomIn1Percent: return "actSim_ZoomIn1pct";
    case A::LeatherZoomIn5Percent: return "actSim_ZoomIn5pct";
    case A::LeatherZoomOut1Percent: return "actSim_ZoomOut1pct";
    case A::LeatherZoomOut5Percent: return "actSim_ZoomOut5pct";
    case A::LeatherResetZoom: return "actSim_ResetZoom";
    // The unusual spelling is part of the key: the canvas pop-up lists the action under exactly
    // this name, so changing it in one place alone breaks the match.
    case A::ShowHideBezierOffsetSupportLines: return "actShowHideBeizerOffsetSupportLInes";
    case A::ExtendOrTrimLines: return "actExtendOrTrimLines";
    case A::EditLineAngle: return "actEditLineAngle";
    case A::MirrorMandalaItem: return "actMirrorMandalaItem";
    case A::ActivateLayerOfSelectedShape: return "actLayer_ActivateLayerOfSelectedShape";
    case A::MoveSelectedShapesToLayerBelow: return "actLayer_MoveSelectedShapesToTheLayerBelow";
    case A::DuplicateSelectedShapesOnLayerBelow: return "actLayer_DuplicateSelectedShapesOnBelowLayer";
    case A::BoxStitch: return "actBoxStitch";
    case A::ExtractAsBoxStitchLine: return "actExtractAsBoxStitchLine";
    case A::SimulateWithLeatherPicture: return "actSimulateWithLeatherPicture";
    case A::MakeSelectedLineHorizontal: return "actMakeSelectedLineHorizontal";
    case A::MakeSelectedLineVertical: return "actMakeSelectedLineVertical";
    case A::DrawGoldenSpiral: return "actDrawGoldenSpiral";
    case A::SplitHere: return "actSplitHere";
    }
    // Reached only for a value without a case. stateTarget measures the name with strlen, which
    // needs a real string, so a new action that the selection reports needs its case above.
    return nullptr;
}

void TWindowLink::requireCommandTargets() const {
    // Counts through the command values as integers, so they must run from 0 to
    // kWindowCommandCount - 1 without gaps.
    for (int i = 0; i < kWindowCommandCount; ++i)
        FWindow.FActions.require(actionName(TWindowCommand(i)));
}

// Looks names up through two memories, since showSelectionState asks for every reported action
// each time: FStateTargets holds what was found, FMissingTargets the names that were sought in
// vain.
TWindowLink::TStateTarget TWindowLink::stateTarget(const char* name) {
    // The key borrows the characters of name without copying them, which is enough for a lookup.
    // The insertions below build a QByteArray of their own, so what is stored does not depend on
    // the caller's string.
    const QByteArray key = QByteArray::fromRawData(name, qsizetype(std::strlen(name)));
    // An entry counts only while its action or button is still there; with both null, the search
    // runs again and replaces it.
    if (auto it = FStateTargets.constFind(key); it != FStateTargets.constEnd() && (it->action || it->button))
        return *it;
    // The number of the window's direct children serves as a cheap sign that something was added.
    // Say a name was missed at 40 children: further calls return empty at once while the count is
    // 40, and at 41 the remembered misses are dropped and the name is sought again.
    const qsizetype children = FWindow.children().size();
    if (children != FChildrenAtMiss) {
        FMissingTargets.clear();
        FChildrenAtMiss = children;
    }
    if (FMissingTargets.contains(key))
        return {};
    // Not found before (or gone since): it may exist by now.
    const QString text = QString::fromLatin1(name);
    TStateTarget target;
    target.action = FWindow.FActions.find(text);
    if (!target.action)
        target.button = FWindow.FActions.findButton(text);
    // A miss is remembered only once the window is visible. While it is being built, actions and
    // buttons are still arriving, so each call searches afresh.
    if (target.action || target.button)
        FStateTargets.insert(QByteArray(name), target);
    else if (FWindow.isVisible())
        FMissingTargets.insert(QByteArray(name));
    return target;
}

void TWindowLink::showContextMenu(TPointF screen) {
    const TBezierEditingInfo handle = hitBezierHandle(FWindow.FCore, screen);
    // Stored whether or not a handle was hit, so a miss also replaces the handle of an earlier
    // click. This happens before the menu opens, so its commands find the handle that was clicked.
    FWindow.FCore.pointer().FBezierEditInfo = handle;
    if (handle.IsBezierEditing)
        FWindow.popupBezierControlPointMenu(screen);
    else
        FWindow.popupSelectedItemsMenu(screen);
}

void TWindowLink::activateLayerUnderPointer() {
    // Uses the last recorded pointer position, as a shortcut brings none of its own. When no layer
    // is activated, the list, the action states and the canvas are left as they are.
    if (!FWindow.FLayerCommands->activateLayerOfShapeUnder(FWindow.FCore.pointer().FLastMousePos))
        return;
    FWindow.FLayerPanel->refreshLayerList();
    FWindow.updateSelectionActions();
    FWindow.canvasController().refresh();
}

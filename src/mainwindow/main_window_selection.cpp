// The selection seen from the window: its actions and shortcuts, the two
// context menus of the canvas, and the status labels and action states that
// the selection commands compute.
#include "mainwindow/main_window.h"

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
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>


void TfrmTesvano::createSelectionCommands() {
    TSelectionHooks hooks;
    hooks.editingText = [this] { return FText.FEditingText; };
    hooks.releaseEditingText = [this] { FText.FEditingText = kNoShape; };
    hooks.pressSelectTool = [this](bool showHomeTab) {
        if (sbSelect->isChecked())
            sbToolsClick(sbSelect);  // the switch runs again for the pressed button
        else
            sbSelect->setChecked(true);  // which runs the switch
        if (showHomeTab)
            tabConTop->setCurrentWidget(tabTop_Home);
    };
    hooks.showMentoriTab = [this] {
        if (auto* page = tabConTop->findChild<QWidget*>(QStringLiteral("tabTop_Mentori")))
            tabConTop->setCurrentWidget(page);
    };
    hooks.takeMandalaOf = [this](int index) {
        const TVek_Path& shape = FDocument.PathList.at(index);
        if (auto* box = findChild<TNumberBox*>(QStringLiteral("nbMandala_NumSections")))
            box->setValue(shape.NumMandalaSections());
        if (auto* box = findChild<TNumberBox*>(QStringLiteral("nbMandala_Rotation")))
            box->setValue(shape.MandalaRotation());
    };
    hooks.applyLineSymmetry = [this](int index) { applyLineSymmetry(FCore, index); };
    hooks.findShapeOnOtherLayer = [this](TPointF screen) { return FLayerCommands->findShapeOnOtherLayer(screen); };
    hooks.lengthFormat = [this] { return FServices.FOptions.LengthFormatSettings(); };
    hooks.actionInputs = [this] {
        TSelectionActionInputs in;
        in.canUndo = FCore.canUndo();
        in.canRedo = FCore.canRedo();
        in.ironPageShown = tabRight->isVisible() && tabRight->currentWidget() == tvPrickingIrons;
        const int layers = int(FDocument.PathList.Layers().size());
        const int position = FLayerCommands->activePosition();
        in.layerRowNotLast = position >= 0 && position < layers - 1;
        in.shapeOnOtherLayerUnderPointer = FLayerCommands->findShapeOnOtherLayer(FTool.FLastMousePos).has_value();
        return in;
    };
    hooks.showSelectionState = [this] { showSelectionState(); };
    hooks.showInformation = [this](const QString& text) { FPrompts.showInformation(text); };
    hooks.selectNextStitchingHoleMode = &FStitching.FSelectNextStitchingHoleMode;
    hooks.lastStitch = &FStitching.FLastStitch;
    FCore.selectionCommands().hooks() = std::move(hooks);
    FSelection = &FCore.selectionCommands();

    // The layer commands find shapes of other layers with the 4-pixel pick.
    if (!FLayerCommands->hooks().findPathsAtScreenPoint)
        FLayerCommands->hooks().findPathsAtScreenPoint = [this](TPointF screen, bool freeOutlinesByBox) {
            return findPathsAtScreenPoint(FCore.hitScene(), false, screen, false, freeOutlinesByBox, true).shapes;
        };

    auto add = [this](const char* name, const QString& text, const QKeySequence& shortcut, void (TSelectionCommands::*handler)()) {
        makeAction(name, text, shortcut);
        onAction(name, [this, handler] { std::invoke(handler, FCore.selectionCommands()); });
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

    if (auto* edit = menuBar()->findChild<QMenu*>(QStringLiteral("miEdit"))) {
        edit->addSeparator();
        for (const char* name : {"actSelectAll", "actDeselectAll", "actDeleteSelectedShapes", "actDeleteDuplicates"})
            edit->addAction(action(name));
        edit->addSeparator();
        for (const char* name : {"actCreateGroup", "actUngroup", "actBackToSelectMode"})
            edit->addAction(action(name));
    }

    // The canvas's context menus. Their commands that belong to other parts
    // of the program join them as those parts arrive.
    pmForSelectedItems = new QMenu(this);
    pmForSelectedItems->setObjectName(QStringLiteral("pmForSelectedItems"));
    for (const char* name : {"actCutToClipboard", "actCopyToClipboard", "actDeleteSelectedShapes", "", "actCreateGroup",
                             "actUngroup", "", "actConvertToPath", "actConvertACopyToPath", "actConvertArcToBezier",
                             "actSeparateTemplateIntoShapes", "actDrawBoundary", "actShowHideBeizerOffsetSupportLInes"}) {
        if (!*name)
            pmForSelectedItems->addSeparator();
        else if (QAction* a = action(name))
            pmForSelectedItems->addAction(a);
    }
    connect(pmForSelectedItems, &QMenu::aboutToShow, this,
            [this] { guarded(FPrompts, [this] { FSelection->updateSelectionActions(); }); });
    pmForBezierControlPoints = new QMenu(this);
    pmForBezierControlPoints->setObjectName(QStringLiteral("pmForBezierControlPoints"));
}

void TfrmTesvano::showContextMenu(TPointF screen) {
    const TBezierEditingInfo handle = hitBezierHandle(FCore, screen);
    FTool.FBezierEditInfo = handle;
    if (handle.IsBezierEditing)
        popupBezierControlPointMenu(screen);
    else
        popupSelectedItemsMenu(screen);
}

void TfrmTesvano::activateLayerUnderPointer() {
    if (!FLayerCommands->activateLayerOfShapeUnder(FTool.FLastMousePos))
        return;
    FLayerPanel->refreshLayerList();
    updateSelectionActions();
    refreshCanvas();
}

void TfrmTesvano::showSelectionState() {
    const TSelectionLabels& labels = FSelection->labels();
    lblID->setText(labels.lblID);
    lblRange->setText(labels.lblRange);
    lblLength->setText(labels.lblLength);
    lblTotalLength->setText(labels.lblTotalLength);
    lblNumOfStitches->setText(labels.lblNumOfStitches);
    // Actions and buttons that exist so far; the rest arrive with their commands.
    const TSelectionState& state = FSelection->state();
    for (const TSelectionActionStates* states : {&state.actions, &state.menuActions})
        for (const TActionState& s : states->states) {
            const QString name = QString::fromLatin1(s.name);
            if (auto* a = findChild<QAction*>(name))
                a->setEnabled(s.enabled);
            else if (auto* button = findChild<QAbstractButton*>(name))
                button->setEnabled(s.enabled);
        }
}

bool TfrmTesvano::popupSelectedItemsMenu(TPointF screen) {
    if (!FSelection->prepareSelectedItemsMenu(screen))
        return false;
    pmForSelectedItems->popup(pbox->mapToGlobal(QPointF(screen.x, screen.y).toPoint()));
    return true;
}

void TfrmTesvano::popupBezierControlPointMenu(TPointF screen) {
    pmForBezierControlPoints->popup(pbox->mapToGlobal(QPointF(screen.x, screen.y).toPoint()));
}

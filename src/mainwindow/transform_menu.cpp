/*
 * Turns, scales, flips, aligns and orders the selected shapes through named actions. createActions
 * binds each name to a call on the editor core, and createMenus then finds the actions by name and
 * hangs them under the shape menu, so the first must run before the second. Steps that need a
 * number ask for it in a prompt or a dialog and change the shapes only once the user accepts. The
 * dialogs are children of the window, made at first use and found again later.
 */
#include "mainwindow/transform_menu.h"

#include "mainwindow/language_menu.h"
#include "mainwindow/main_window.h"
#include "mainwindow/canvas_controller.h"
#include "widgets/canvas_widget.h"
#include "widgets/canvas_widget.h"
#include "mainwindow/window_actions.h"

#include "widgets/change_shape_size.h"
#include "widgets/move_or_copy.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"
#include "geometry/geometry_routines.h"
#include "tools/align_commands.h"
#include "tools/shape_size_commands.h"
#include "tools/transform_commands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

TTransformMenu::TTransformMenu(TfrmTesvano& window, TEditorCore& core, Prompts& prompts, TLanguageMenu& language,
                               TWindowActions& actions, Controls controls)
    : FWindow(window), FCore(core), FPrompts(prompts), FLanguage(language), FActions(actions), FControls(controls) {}

void TTransformMenu::createActions() {
    // Each work captures this, so the object must live as long as its actions can be triggered.
    auto step = [this](const char* name, const QString& text, auto work, const QKeySequence& key = {}) {
        FActions.makeOn(name, text, std::move(work), key);
    };
    const auto tr = [](const char* text) { return TfrmTesvano::tr(text); };
    // The angle is in degrees, positive for clockwise and negative for counterclockwise.
    step("actRotateCW1Deg", tr("Rotate 1° Clockwise"), [this] { rotateSelection(FCore, 1.0f, true); });
    step("actRotateCW5Deg", tr("Rotate 5° Clockwise"), [this] { rotateSelection(FCore, 5.0f, true); });
    step("actRotateCCW1Deg", tr("Rotate 1° Counterclockwise"), [this] { rotateSelection(FCore, -1.0f, true); });
    step("actRotateCCW5Deg", tr("Rotate 5° Counterclockwise"), [this] { rotateSelection(FCore, -5.0f, true); });
    // The two factors are for the two axes. Up and down steps are not exact opposites: 1.05 * 0.95
    // = 0.9975, so scaling up 5% and then down 5% leaves a shape slightly smaller.
    step("actScaleUp1", tr("Scale Up 1%"), [this] { scaleSelection(FCore, 1.01f, 1.01f, true); });
    step("actScaleUp5", tr("Scale Up 5%"), [this] { scaleSelection(FCore, 1.05f, 1.05f, true); });
    step("actScaleDown1", tr("Scale Down 1%"), [this] { scaleSelection(FCore, 0.99f, 0.99f, true); });
    step("actScaleDown5", tr("Scale Down 5%"), [this] { scaleSelection(FCore, 0.95f, 0.95f, true); });
    step("actSpecifyRotationAngle", tr("Specify Rotation Angle..."), [this] { specifyRotationAngle(); });
    step("actSpecifyScaleRatio", tr("Specify Scaling Ratio..."),
         [this] { specifyScaleRatio(TScaleAxes::Both); });
    step("actSpecifyScaleRatioHorizontally", tr("Specify Horizontal Scaling Ratio..."),
         [this] { specifyScaleRatio(TScaleAxes::Horizontal); });
    step("actSpecifyScaleRatioVertically", tr("Specify Vertical Scaling Ratio..."),
         [this] { specifyScaleRatio(TScaleAxes::Vertical); });
    step("actFlipHorizontally", tr("Flip Horizontally"),
         [this] { flipSelection(FCore, true); }, QKeySequence(Qt::CTRL | Qt::Key_I));
    step("actFlipVertically", tr("Flip Vertically"),
         [this] { flipSelection(FCore, false); }, QKeySequence(Qt::CTRL | Qt::Key_J));
    step("actLineSymmetry", tr("Line Symmetry"), [this] { lineSymmetry(); },
         QKeySequence(Qt::CTRL | Qt::Key_L));
    step("actMakeSelectedLineHorizontal", tr("Make This Line Horizontal"),
         [this] { makeSelectedLineLevel(true); });
    step("actMakeSelectedLineVertical", tr("Make This Line Vertical"),
         [this] { makeSelectedLineLevel(false); });
    struct Align {
        const char* name;
        TAlignment kind;
        QKeySequence key;
    };
    // This table and alignTexts are matched by position, and the loop below runs to a fixed 6: a
    // new alignment needs a row in both, in the same place, and a higher limit.
    const Align aligns[] = {
        {"actAlignLeft", TAlignment::Left, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L)},
        {"actAlignRight", TAlignment::Right, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)},
        {"actAlignTop", TAlignment::Top, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T)},
        {"actAlignBottom", TAlignment::Bottom, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B)},
        // Ctrl+Alt+H hides the other layers; two actions on one key would both stay silent.
        {"actAlignMiddleH", TAlignment::MiddleH, QKeySequence()},
        {"actAlignMiddleV", TAlignment::MiddleV, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)}};
    const QString alignTexts[] = {tr("Align Left"),   tr("Align Right"),           tr("Align Top"),
                                  tr("Align Bottom"), tr("Align Horizontal Centers"), tr("Align Vertical Centers")};
    for (int i = 0; i < 6; ++i) {
        // Copied out because the table is gone when the action runs; the lambda must hold the
        // value, not a reference to the row.
        const TAlignment kind = aligns[i].kind;
        step(aligns[i].name, alignTexts[i], [this, kind] { alignSelectedShapes(FCore, kind); }, aligns[i].key);
    }
    step("actOrder_BringToFront", tr("Bring to Front"), [this] { bringSelectionToFront(FCore); });
    step("actOrder_SendToBack", tr("Send to Back"), [this] { sendSelectionToBack(FCore); });
    step("actReversePath", tr("Reverse Path Direction"), [this] { reverseSelectedPaths(FCore); },
         QKeySequence(Qt::CTRL | Qt::Key_F));
    // The rotation centre and the snap point are set by the same step, so choosing either action
    // has the same effect.
    step("actSetAsRotationCenter", tr("Set as Rotation Center"), [this] { setAsRotationCenter(); });
    step("actSetAsSnapPoint", tr("Set as Snap Point"), [this] { setAsRotationCenter(); });
    step("actMoveOrCopyWithSetDistance", tr("Move or Copy by Distance..."),
         [this] { moveOrCopyWithSetDistance(); }, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    step("actEditShapeSize", tr("Edit size or angle of shape"), [this] { editShapeSize(); });
    step("actEditLineAngle", tr("Edit angle between two lines"), [this] { editLineAngle(); });
}

// The lists give the order of the entries. A name must be spelled as in createActions, and the
// compiler cannot check that. Making an action does not place it in a menu: those that make a line
// horizontal or vertical, for one, are not added here.
void TTransformMenu::createMenus(QMenu* shape) {
    const auto tr = [](const char* text) { return TfrmTesvano::tr(text); };
    const auto action = [this](const char* name) { return FActions.find(name); };
    QMenu* transform = shape->addMenu(tr("Transform"));
    // The object name stays the same in every language, while the title is translated; look the
    // menu up by the former.
    transform->setObjectName(QStringLiteral("miTransform"));
    for (const char* name :
         {"actRotateCW1Deg", "actRotateCW5Deg", "actRotateCCW1Deg", "actRotateCCW5Deg", "actSpecifyRotationAngle",
          "actScaleUp1", "actScaleUp5", "actScaleDown1", "actScaleDown5", "actSpecifyScaleRatio",
          "actSpecifyScaleRatioHorizontally", "actSpecifyScaleRatioVertically", "actFlipHorizontally",
          "actFlipVertically", "actLineSymmetry", "actReversePath", "actSetAsRotationCenter",
          "actMoveOrCopyWithSetDistance", "actEditShapeSize", "actEditLineAngle"})
        transform->addAction(action(name));
    QMenu* align = shape->addMenu(tr("Align"));
    align->setObjectName(QStringLiteral("actAlignment"));
    for (const char* name :
         {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actAlignMiddleH", "actAlignMiddleV"})
        align->addAction(action(name));
    QMenu* order = shape->addMenu(tr("Order"));
    order->setObjectName(QStringLiteral("actOrder"));
    for (const char* name : {"actOrder_BringToFront", "actOrder_SendToBack"})
        order->addAction(action(name));
}

void TTransformMenu::specifyRotationAngle() {
    QString text;
    // Cancelling returns before the core is touched. On acceptance the text goes on as typed, with
    // no check here that it is a number.
    if (!FPrompts.inputText(FLanguage.text(QStringLiteral("askRotationAngle"), QStringLiteral("Specify rotation angle")),
                            FLanguage.text(QStringLiteral("askRotationAngleBody"),
                                       QStringLiteral("Please specify the rotation angle:")),
                            text))
        return;
    rotateSelectionByText(FCore, text);
}

// One prompt serves all three scaling actions, and axes alone tells them apart. The range named in
// the prompt is not tested in this method.
void TTransformMenu::specifyScaleRatio(TScaleAxes axes) {
    QString text;
    if (!FPrompts.inputText(FLanguage.text(QStringLiteral("askScalingRatio"), QStringLiteral("Scaling Ratio")),
                            FLanguage.text(QStringLiteral("askScalingRatioBody"),
                                       QStringLiteral("Please specify the ratio for scaling (0.1x - 10x):")),
                            text))
        return;
    scaleSelectionByText(FCore, text, axes);
}

void TTransformMenu::lineSymmetry() {
    // The page is switched only when both controls were given; the mode is entered either way.
    if (FControls.toolPages && FControls.homePage)
        FControls.toolPages->setCurrentWidget(FControls.homePage);
    enterLineSymmetryMode(FCore);
}

void TTransformMenu::makeSelectedLineLevel(bool horizontal) {
    // The right-clicked item is kept by its ID and looked up when the action runs, because
    // positions in the document can change in between. A negative index means there is no such
    // item, and nothing happens.
    const int index = FCore.document().indexOfID(FCore.selectionCommands().state().FLastRightClickMousePosItem);
    if (index >= 0)
        makeLineLevel(FCore, index, horizontal);
}

void TTransformMenu::setAsRotationCenter() {
    const TPointerToolState& tool = FCore.pointer();
    // The sticky point is taken as it stands, while the last mouse position is in screen
    // coordinates and must go through the view first. Without that step the centre would be off
    // whenever the canvas is scrolled or zoomed.
    setRotationCentre(FCore, tool.FStickyExists
                                 ? tool.FStickyPoint
                                 : FWindow.canvasController().canvas().view().screenToReal(tool.FLastMousePos));
}

TfrmMoveOrCopy* TTransformMenu::moveOrCopyDialog() {
    // Searched by type, with an empty name, among the window's direct children. The window as
    // parent owns a new dialog and lets the next call find it, so no pointer is kept here.
    auto* dialog = FWindow.findChild<TfrmMoveOrCopy*>(QString(), Qt::FindDirectChildrenOnly);
    return dialog ? dialog : new TfrmMoveOrCopy(FPrompts, &FWindow);
}

TfrmChangeShapeSize* TTransformMenu::shapeSizeDialog() {
    auto* dialog = FWindow.findChild<TfrmChangeShapeSize*>(QString(), Qt::FindDirectChildrenOnly);
    return dialog ? dialog : new TfrmChangeShapeSize(&FWindow);
}

void TTransformMenu::moveOrCopyWithSetDistance() {
    TfrmMoveOrCopy* dialog = moveOrCopyDialog();
    // Set on each call, since the dialog is reused and the options may have changed since it was
    // last shown.
    dialog->setUnitMode(FWindow.state().services.FOptions);
    if (FLanguage.execDialog(dialog) != QDialog::Accepted)
        return;
    // The dialog converts the distances to millimetres itself, so the unit chosen in it does not
    // matter here.
    moveOrCopySelectionBy(FCore, TPointF(float(dialog->distanceXInMm()), float(dialog->distanceYInMm())),
                          dialog->copyInsteadOfMove());
}

void TTransformMenu::editShapeSize() {
    TfrmChangeShapeSize* dialog = shapeSizeDialog();
    dialog->setUnitMode(FWindow.state().services.FOptions);
    // An index into the document, or nothing when the selection offers no shape to edit; then the
    // dialog is not shown.
    const std::optional<int> ref = sizeEditableShape(FCore.document(), FCore.selection());
    if (!ref)
        return;
    const TVek_Path& shape = FCore.document().at(*ref);
    TLengthFormatSettings settings = FWindow.state().services.FOptions.LengthFormatSettings();
    // The dialog's own unit overrides the one in the copied settings, so the values filled in
    // agree with the unit used to read them back.
    settings.UnitMode = dialog->currentUnitMode();
    TNumberBox* first = nullptr;
    // Each branch shows the page for the shape, fills its boxes and picks the one to start in. The
    // last branch takes whatever is neither a line nor an ellipse as an arc, so a further kind
    // accepted by sizeEditableShape would need a branch of its own.
    if (shape.ShapeType() == shape_kind::Line) {
        dialog->showPage(TfrmChangeShapeSize::TPage::LineLength);
        setNumberBoxValueFromMm(distanceBetween(shape.StartPt(), shape.EndPt()), dialog->nbLineLength, settings);
        first = dialog->nbLineLength;
    } else if (shape.ShapeType() == shape_kind::Ellipse) {
        dialog->showPage(TfrmChangeShapeSize::TPage::Ellipse);
        setNumberBoxValueFromMm(shape.Width(), dialog->nbEllipseXlen, settings);
        first = dialog->nbEllipseXlen;
    } else {
        dialog->showPage(TfrmChangeShapeSize::TPage::Arc);
        dialog->nbArcAngle->setValue(shape.SweepAngle());
        setNumberBoxValueFromMm(shape.Width(), dialog->nbArcRadius, settings);
        first = dialog->nbArcAngle;
    }
    // Focused with its content selected, so that typing replaces the present value.
    first->setFocus();
    first->selectAll();
    if (FLanguage.execDialog(dialog) != QDialog::Accepted)
        return;
    // Read again after the dialog closes, so that the boxes are converted by the unit it has then.
    const TUnitMode unit = dialog->currentUnitMode();
    // All boxes are read, also those on pages not shown. Only the values for this shape's kind
    // were filled in above; the others hold whatever the reused dialog had in them.
    TShapeSizeValues values;
    values.lineLength = getNumberBoxValueInMm(*dialog->nbLineLength, unit);
    values.ellipseDiameter = getNumberBoxValueInMm(*dialog->nbEllipseXlen, unit);
    values.arcSweep = dialog->nbArcAngle->value();
    values.arcRadius = getNumberBoxValueInMm(*dialog->nbArcRadius, unit);
    applyShapeSize(FCore, *ref, values);
}

void TTransformMenu::editLineAngle() {
    TfrmChangeShapeSize* dialog = shapeSizeDialog();
    dialog->setUnitMode(FWindow.state().services.FOptions);
    const auto pair = getConnectedLinePair(FCore.document(), FCore.selection());
    // Without two joined lines the user is told why and nothing changes.
    if (!pair) {
        FPrompts.ask(Prompts::Kind::Error,
                     FLanguage.text(QStringLiteral("specifyAngleNeedsTwoLines"),
                                QStringLiteral("To specify angle, please select two lines jointed at an end.")),
                     {Prompts::Answer::Ok});
        return;
    }
    const std::optional<TLineAngleEdit> edit = lineAngleEdit(FCore.document(), pair->first, pair->second);
    // A pair for which no edit can be made ends the command without a message.
    if (!edit)
        return;
    dialog->showPage(TfrmChangeShapeSize::TPage::LineAngle);
    // The same edit supplies the starting angle and is applied at the end, so the lines and the
    // angle shown belong together. The angle is set as it is, with no conversion of units.
    dialog->nbLineAngle->setValue(edit->angle);
    dialog->nbLineAngle->setFocus();
    dialog->nbLineAngle->selectAll();
    if (FLanguage.execDialog(dialog) != QDialog::Accepted)
        return;
    applyLineAngle(FCore, *edit, float(dialog->nbLineAngle->value()));
}

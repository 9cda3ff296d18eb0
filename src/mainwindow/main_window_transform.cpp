// The commands that turn, scale, flip, mirror, align, reorder and move the
// selection as a whole, and the size and angle dialogs. The work is done by
// the transform commands of the tools; this file asks for the numbers and
// wires the actions.
#include "mainwindow/main_window.h"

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

// The commands here are named actions whose handlers pass the work to the tools' functions on
// FCore. Handlers that need a number first run a prompt or dialog and return when it is cancelled,
// before any of those functions is called. The flip and alignment handlers tell their variants
// apart by comparing the sender with the action found under a name, and the menus look up actions
// the same way. A name must therefore be spelled alike in every place, and the actions have to
// exist before the menus are filled.
void TfrmTesvano::createTransformActions() {
    auto step = [this](const char* name, const QString& text, std::function<void()> work,
                       const QKeySequence& key = {}) {
        makeAction(name, text, key);
        onAction(name, std::move(work));
    };
    // The sign carries the direction: clockwise steps pass positive degrees, counterclockwise ones
    // the same figures negated.
    step("actRotateCW1Deg", tr("Rotate 1° Clockwise"), [this] { rotateSelection(FCore, 1.0f, true); });
    step("actRotateCW5Deg", tr("Rotate 5° Clockwise"), [this] { rotateSelection(FCore, 5.0f, true); });
    step("actRotateCCW1Deg", tr("Rotate 1° Counterclockwise"), [this] { rotateSelection(FCore, -1.0f, true); });
    step("actRotateCCW5Deg", tr("Rotate 5° Counterclockwise"), [this] { rotateSelection(FCore, -5.0f, true); });
    // The factors multiply the present size, so a step down does not exactly undo a step up: 100
    // mm becomes 101 mm and then 99.99 mm with the 1% pair, or 105 mm and then 99.75 mm with the
    // 5% pair.
    step("actScaleUp1", tr("Scale Up 1%"), [this] { scaleSelection(FCore, 1.01f, 1.01f, true); });
    step("actScaleUp5", tr("Scale Up 5%"), [this] { scaleSelection(FCore, 1.05f, 1.05f, true); });
    step("actScaleDown1", tr("Scale Down 1%"), [this] { scaleSelection(FCore, 0.99f, 0.99f, true); });
    step("actScaleDown5", tr("Scale Down 5%"), [this] { scaleSelection(FCore, 0.95f, 0.95f, true); });
    step("actSpecifyRotationAngle", tr("Specify Rotation Angle..."), [this] { actSpecifyRotationAngleExecute(); });
    step("actSpecifyScaleRatio", tr("Specify Scaling Ratio..."),
         [this] { actSpecifyScaleRatioExecute(TScaleAxes::Both); });
    step("actSpecifyScaleRatioHorizontally", tr("Specify Horizontal Scaling Ratio..."),
         [this] { actSpecifyScaleRatioExecute(TScaleAxes::Horizontal); });
    step("actSpecifyScaleRatioVertically", tr("Specify Vertical Scaling Ratio..."),
         [this] { actSpecifyScaleRatioExecute(TScaleAxes::Vertical); });
    // The handler gets its own action because it reads the direction from which action was sent.
    step("actFlipHorizontally", tr("Flip Horizontally"),
         [this] { actFlipSelectedPathsExecute(action("actFlipHorizontally")); }, QKeySequence(Qt::CTRL | Qt::Key_I));
    step("actFlipVertically", tr("Flip Vertically"),
         [this] { actFlipSelectedPathsExecute(action("actFlipVertically")); }, QKeySequence(Qt::CTRL | Qt::Key_J));
    step("actLineSymmetry", tr("Line Symmetry"), [this] { actLineSymmetryExecute(); },
         QKeySequence(Qt::CTRL | Qt::Key_L));
    step("actMakeSelectedLineHorizontal", tr("Make This Line Horizontal"),
         [this] { actMakeSelectedLineLevelExecute(true); });
    step("actMakeSelectedLineVertical", tr("Make This Line Vertical"),
         [this] { actMakeSelectedLineLevelExecute(false); });
    // Row i gives the name and key for the text at alignTexts[i], so the two arrays must stay in
    // the same order.
    const std::pair<const char*, QKeySequence> aligns[] = {
        {"actAlignLeft", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L)},
        {"actAlignRight", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)},
        {"actAlignTop", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T)},
        {"actAlignBottom", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B)},
        // Ctrl+Alt+H hides the other layers; two actions on one key would both stay silent.
        {"actAlignMiddleH", QKeySequence()},
        {"actAlignMiddleV", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)}};
    const QString alignTexts[] = {tr("Align Left"),   tr("Align Right"),           tr("Align Top"),
                                  tr("Align Bottom"), tr("Align Centres (Horizontal)"), tr("Align Centres (Vertical)")};
    // The bound is the length of both arrays; a new alignment needs a row in each, a higher bound
    // and an entry in the kinds table of actAlignLeftExecute.
    for (int i = 0; i < 6; ++i) {
        const char* name = aligns[i].first;
        // The lambda copies only the pointer. That holds after this method returns because it
        // points to a string literal, not into the local array.
        step(name, alignTexts[i], [this, name] { actAlignLeftExecute(action(name)); }, aligns[i].second);
    }
    step("actOrder_BringToFront", tr("Bring to Front"), [this] { bringSelectionToFront(FCore); });
    step("actOrder_SendToBack", tr("Send to Back"), [this] { sendSelectionToBack(FCore); });
    step("actReversePath", tr("Reverse Path Direction"), [this] { reverseSelectedPaths(FCore); },
         QKeySequence(Qt::CTRL | Qt::Key_F));
    step("actSetAsRotationCenter", tr("Set as Rotation Centre"), [this] { actSetAsRotationCenterExecute(); });
    step("actSetAsSnapPoint", tr("Set as Snap Point"), [this] { actSetAsRotationCenterExecute(); });
    step("actMoveOrCopyWithSetDistance", tr("Move or Copy by Distance..."),
         [this] { actMoveOrCopyWithSetDistanceExecute(); }, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    step("actEditShapeSize", tr("Edit size or angle of shape"), [this] { actEditShapeSizeExecute(); });
    step("actEditLineAngle", tr("Edit Angle Between Lines"), [this] { actEditLineAngleExecute(); });
}

// The menus show the same action objects that carry the handlers and keys, so a change to an
// action shows here too. The two commands that level a line and actSetAsSnapPoint are created
// above but get no entry in these menus.
void TfrmTesvano::createTransformMenu(QMenu* shape) {
    QMenu* transform = shape->addMenu(tr("Transform"));
    transform->setObjectName(QStringLiteral("miTransform"));
    for (const char* name :
         {"actRotateCW1Deg", "actRotateCW5Deg", "actRotateCCW1Deg", "actRotateCCW5Deg", "actSpecifyRotationAngle",
          "actScaleUp1", "actScaleUp5", "actScaleDown1", "actScaleDown5", "actSpecifyScaleRatio",
          "actSpecifyScaleRatioHorizontally", "actSpecifyScaleRatioVertically", "actFlipHorizontally",
          "actFlipVertically", "actLineSymmetry", "actReversePath", "actSetAsRotationCenter",
          "actMoveOrCopyWithSetDistance", "actEditShapeSize", "actEditLineAngle"})
        transform->addAction(action(name));
    QMenu* align = shape->addMenu(tr("Alignment"));
    align->setObjectName(QStringLiteral("actAlignment"));
    for (const char* name :
         {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actAlignMiddleH", "actAlignMiddleV"})
        align->addAction(action(name));
    QMenu* order = shape->addMenu(tr("Order"));
    order->setObjectName(QStringLiteral("actOrder"));
    for (const char* name : {"actOrder_BringToFront", "actOrder_SendToBack"})
        order->addAction(action(name));
}

void TfrmTesvano::actSpecifyRotationAngleExecute() {
    QString text;
    if (!FPrompts.inputText(translated(QStringLiteral("askRotationAngle"), QStringLiteral("Specify rotation angle")),
                            translated(QStringLiteral("askRotationAngleBody"),
                                       QStringLiteral("Please specify the rotation angle:")),
                            text))
        return;
    // The text is passed on as typed; nothing here checks that it is a number.
    rotateSelectionByText(FCore, text);
}

// One handler serves the three ratio commands, which differ only in the axes they pass on. The
// range named in the prompt is not enforced here; the typed text goes on unchanged.
void TfrmTesvano::actSpecifyScaleRatioExecute(TScaleAxes axes) {
    QString text;
    if (!FPrompts.inputText(translated(QStringLiteral("askScalingRatio"), QStringLiteral("Scaling Ratio")),
                            translated(QStringLiteral("askScalingRatioBody"),
                                       QStringLiteral("Please specify the ratio for scaling (0.1x - 10x):")),
                            text))
        return;
    scaleSelectionByText(FCore, text, axes);
}

void TfrmTesvano::actFlipSelectedPathsExecute(const QAction* Sender) {
    // Only the horizontal action gives true; a different sender means a vertical flip.
    flipSelection(FCore, Sender == action("actFlipHorizontally"));
}

// This only shows the Home page, if the tabs exist, and enters the mode; no shape is mirrored in
// this method itself.
void TfrmTesvano::actLineSymmetryExecute() {
    if (tabConTop && tabTop_Home)
        tabConTop->setCurrentWidget(tabTop_Home);
    enterLineSymmetryMode(FCore);
}

// The target is the shape last right-clicked, not the selection. It is remembered by ID and turned
// into an index only now, since positions in the list can shift; a negative index means there is
// no such shape and the command does nothing.
void TfrmTesvano::actMakeSelectedLineLevelExecute(bool horizontal) {
    const int index = FDocument.PathList.indexOfID(FSelection->state().FLastRightClickMousePosItem);
    if (index >= 0)
        makeLineLevel(FCore, index, horizontal);
}

// Despite its name this serves all six alignments. The sender is matched against the table by
// pointer, and one that is not in it changes nothing.
void TfrmTesvano::actAlignLeftExecute(const QAction* Sender) {
    static const std::pair<const char*, TAlignment> kinds[] = {
        {"actAlignLeft", TAlignment::Left},     {"actAlignRight", TAlignment::Right},
        {"actAlignTop", TAlignment::Top},       {"actAlignBottom", TAlignment::Bottom},
        {"actAlignMiddleH", TAlignment::MiddleH}, {"actAlignMiddleV", TAlignment::MiddleV}};
    for (const auto& [name, kind] : kinds)
        if (Sender == action(name)) {
            alignSelectedShapes(FCore, kind);
            return;
        }
}

void TfrmTesvano::actSetAsRotationCenterExecute() {
    // A sticky point wins over the mouse. Without one, the last mouse position is used, converted
    // from screen to drawing coordinates because the centre is kept in the latter.
    setRotationCentre(FCore, FTool.FStickyExists ? FTool.FStickyPoint : viewTransform().screenToReal(FTool.FLastMousePos));
}

// The dialog is created on first use with the window as parent and found again among its direct
// children later, so one instance is reused and may still hold earlier entries.
TfrmMoveOrCopy* TfrmTesvano::frmMoveOrCopy() {
    auto* dialog = findChild<TfrmMoveOrCopy*>(QString(), Qt::FindDirectChildrenOnly);
    return dialog ? dialog : new TfrmMoveOrCopy(FPrompts, this);
}

// Reused in the same way, and shared by the shape size and line angle commands, so each has to
// choose its page before showing it.
TfrmChangeShapeSize* TfrmTesvano::frmChangeShapeSize() {
    auto* dialog = findChild<TfrmChangeShapeSize*>(QString(), Qt::FindDirectChildrenOnly);
    return dialog ? dialog : new TfrmChangeShapeSize(this);
}

void TfrmTesvano::actMoveOrCopyWithSetDistanceExecute() {
    TfrmMoveOrCopy* dialog = frmMoveOrCopy();
    // Set on every run, since the dialog outlives a call and the unit option may have changed in
    // between.
    dialog->setUnitMode(FServices.FOptions);
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    // The distances are read in millimetres whatever unit the dialog shows.
    moveOrCopySelectionBy(FCore, TPointF(float(dialog->distanceXInMm()), float(dialog->distanceYInMm())),
                          dialog->copyInsteadOfMove());
}

void TfrmTesvano::actEditShapeSizeExecute() {
    TfrmChangeShapeSize* dialog = frmChangeShapeSize();
    dialog->setUnitMode(FServices.FOptions);
    // Without a shape whose size can be edited the command ends silently, before the dialog is
    // shown.
    const std::optional<int> ref = sizeEditableShape(FDocument.PathList, FCore.selection());
    if (!ref)
        return;
    const TVek_Path& shape = FDocument.PathList.at(*ref);
    TLengthFormatSettings settings = FServices.FOptions.LengthFormatSettings();
    // The boxes must be filled in the dialog's own unit, because they are read back by it: a 25.4
    // mm line shown in inches reads 1 and converts back to 25.4 mm.
    settings.UnitMode = dialog->currentUnitMode();
    TNumberBox* first = nullptr;
    if (shape.ShapeType() == shape_kind::Line) {
        dialog->showPage(TfrmChangeShapeSize::TPage::LineLength);
        setNumberBoxValueFromMm(distanceBetween(shape.StartPt(), shape.EndPt()), dialog->nbLineLength, settings);
        first = dialog->nbLineLength;
    } else if (shape.ShapeType() == shape_kind::Ellipse) {
        dialog->showPage(TfrmChangeShapeSize::TPage::Ellipse);
        setNumberBoxValueFromMm(shape.Width(), dialog->nbEllipseXlen, settings);
        first = dialog->nbEllipseXlen;
    } else {
        // Whatever is neither a line nor an ellipse is treated as an arc. Its sweep is an angle
        // and goes into the box without unit conversion.
        dialog->showPage(TfrmChangeShapeSize::TPage::Arc);
        dialog->nbArcAngle->setValue(shape.SweepAngle());
        setNumberBoxValueFromMm(shape.Width(), dialog->nbArcRadius, settings);
        first = dialog->nbArcAngle;
    }
    // With the old value focused and selected, typing replaces it at once.
    first->setFocus();
    first->selectAll();
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    // Asked again after the dialog closes, so the figures are converted by the unit in force at
    // that moment.
    const TUnitMode unit = dialog->currentUnitMode();
    TShapeSizeValues values;
    // All four values are read whatever the page, but only the boxes of the page shown were filled
    // above; the others carry what they held before.
    values.lineLength = getNumberBoxValueInMm(*dialog->nbLineLength, unit);
    values.ellipseDiameter = getNumberBoxValueInMm(*dialog->nbEllipseXlen, unit);
    values.arcSweep = dialog->nbArcAngle->value();
    values.arcRadius = getNumberBoxValueInMm(*dialog->nbArcRadius, unit);
    applyShapeSize(FCore, *ref, values);
}

void TfrmTesvano::actEditLineAngleExecute() {
    TfrmChangeShapeSize* dialog = frmChangeShapeSize();
    dialog->setUnitMode(FServices.FOptions);
    // Unlike the size command, this one explains itself when the selection does not fit: it needs
    // two lines joined at an end.
    const auto pair = getConnectedLinePair(FDocument.PathList, FCore.selection());
    if (!pair) {
        FPrompts.ask(Prompts::Kind::Error,
                     translated(QStringLiteral("specifyAngleNeedsTwoLines"),
                                QStringLiteral("To specify angle, please select two lines jointed at an end.")),
                     {Prompts::Answer::Ok});
        return;
    }
    // This record supplies the angle shown and is handed back with the new one, so the pair is not
    // worked out again after the dialog. An empty result ends the command without a message.
    const std::optional<TLineAngleEdit> edit = lineAngleEdit(FDocument.PathList, pair->first, pair->second);
    if (!edit)
        return;
    dialog->showPage(TfrmChangeShapeSize::TPage::LineAngle);
    dialog->nbLineAngle->setValue(edit->angle);
    dialog->nbLineAngle->setFocus();
    dialog->nbLineAngle->selectAll();
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    applyLineAngle(FCore, *edit, float(dialog->nbLineAngle->value()));
}

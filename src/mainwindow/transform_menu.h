#pragma once

class Prompts;
class QMenu;
class QTabWidget;
class QWidget;
class TEditorCore;
class TfrmChangeShapeSize;
class TfrmMoveOrCopy;
class TfrmTesvano;
class TLanguageMenu;
class TWindowActions;
enum class TScaleAxes;

// The commands that turn, scale, flip, mirror, align, reorder and move the
// selection as a whole, and the size and angle dialogs. The work is done by
// the transform commands of the tools; this part asks for the numbers and
// wires the actions.
class TTransformMenu {
public:
    // The Home page of the tool strip comes to the front for the line symmetry.
    struct Controls {
        QTabWidget* toolPages = nullptr;
        QWidget* homePage = nullptr;
    };

    TTransformMenu(TfrmTesvano& window, TEditorCore& core, Prompts& prompts, TLanguageMenu& language,
                   TWindowActions& actions, Controls controls);

    // Makes the actions and connects them.
    void createActions();
    // Transform, Alignment and Order under the shape menu.
    void createMenus(QMenu* shape);

private:
    void specifyRotationAngle();
    void specifyScaleRatio(TScaleAxes axes);
    void lineSymmetry();
    void makeSelectedLineLevel(bool horizontal);
    void setAsRotationCenter();
    void moveOrCopyWithSetDistance();
    void editShapeSize();
    void editLineAngle();
    TfrmMoveOrCopy* moveOrCopyDialog();
    TfrmChangeShapeSize* shapeSizeDialog();

    TfrmTesvano& FWindow;
    TEditorCore& FCore;
    Prompts& FPrompts;
    TLanguageMenu& FLanguage;
    TWindowActions& FActions;
    Controls FControls;
};

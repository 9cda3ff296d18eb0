#pragma once

#include "canvas/canvas_state.h"
#include "widgets/form_translation.h"
#include "mainwindow/window_actions.h"
#include "mainwindow/main_window_services.h"
#include "mainwindow/main_window_state.h"
#include "mainwindow/window_link.h"
#include "tools/drawing_steps.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/key_commands.h"
#include "tools/mandala_commands.h"
#include "tools/prompts.h"
#include "tools/selection_commands.h"
#include "tools/dimension_tool.h"
#include "tools/distance_marks.h"
#include "tools/notch_tool.h"
#include "tools/text_tool.h"

#include <QMainWindow>
#include <QStringList>

class Prompts;
class TfrmOptions;
class TExternalLinks;
class TLanguageMenu;
class TOptionsStore;
class TPrickingIronTree;
class TPartsRepository;
class TRepositoryHolder;
class TLeatherCatalogPage;
class TMandalaControls;
class TStitchingControls;
class TEditCommands;
class TDrawingControls;
class TTransformMenu;
class TGeneratorDialogs;
class QAbstractButton;
class QAction;
class QDialog;
class QKeyEvent;
class QLineEdit;
class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class TNumberBox;
class TPalletPanel;
class TBackdropPanel;
class TTextPanel;
class TStitchPanel;
class TCanvasWidget;
class TBackdropCommands;
class TProjectCommands;
class TLayerCommands;
class TLayerPanel;
class TProjectMemo;
class TAutoSave;
class QSlider;
class TCanvasController;
class TPrintController;
class TViewControls;
class QLabel;
class QListWidget;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;

// The main window: holds the whole running state of the program. Its
// creation runs the start-up sequence, its close asks whether to save, and
// its destruction writes the per-user files.
//
// Code is split by concern: main_window.cpp builds the widgets,
// main_window_actions.cpp the actions and menus, main_window_lifecycle.cpp
// start-up, first idle and shut-down. The language, the options file, the
// links to the outside, the transforms, the iron tree, the leather catalog,
// the parts repository, the mandala mode, the stitching commands, the Edit
// menu's commands and the drawing tools' boxes are parts of their own that
// the window holds and wires.
class TfrmTesvano : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the command line without the program path. The window
    // answers questions through prompts, which must outlive it.
    // services: the program's own when null.
    explicit TfrmTesvano(Prompts& prompts, std::unique_ptr<TMainWindowServices> services = nullptr,
                         QStringList arguments = {}, QWidget* parent = nullptr);
    ~TfrmTesvano() override;

    // "<file> - Tesvano CAD ver3.1.3" with the folders of fileName removed;
    // without the file part when there is none.
    static QString captionFor(const QString& fileName);
    void updateWindowCaption(const QString& fileName);

    // The window's own running state; the editing state is the core's.
    TWindowStateView state() const { return {FServices, FView, FStitching, FText, FPrinting}; }
    TEditorCore& editorCore() { return FCore; }
    const TEditorCore& editorCore() const { return FCore; }

    // The project file name; the document's loader sets it.
    void setProjectFileName(const QString& fileName);

    TfrmOptions* frmOptions() const;
    TPalletPanel* palletPanel() const { return FPalletPanel; }

    // ---- The document (main_window_document.cpp) ----
    void setProjectChanged(bool changed);

    // ---- The canvas (canvas_controller.h, main_window_canvas.cpp) ----
    // The canvas, its view and its painting.
    TCanvasController& canvasController() { return *FCanvasPart; }

    // ---- Printing (print_controller.h) ----
    TPrintController& printController() { return *FPrint; }

    // ---- Tracing images (main_window_backdrop.cpp) ----
    TBackdropCommands& backdropCommands() { return *FBackdropCommands; }

    // ---- The parts repository (main_window_repository.h) ----
    TPartsRepository& partsRepository();

    // ---- The leather catalog and simulation (main_window_leather.h) ----
    TLeatherCatalogPage& leatherCatalog() { return *FLeather; }

    // The start-up step that waits for the first idle moment.
    void onFirstIdle();
    // The question before the document is discarded: true when the caller
    // may go on (saved, or not wanted). Asked only while the document is
    // marked changed. A drawing not wanted keeps its auto-saved copy: the
    // close may still be refused.
    bool confirmSaveProject();
    // What a shut-down could not write: one text each, and why, for the
    // advice on what keeping the window open is good for.
    struct TUserFilesNotWritten {
        QStringList failures;
        bool shops = false;      // a shop of the leather catalog
        bool lockedOut = false;  // another window of the program held a file
        bool otherCause = false; // anything else: a full disk, a folder not writable
    };
    // Writes the per-user files that changed (options, leather catalog,
    // parts repository, pricking irons), each on its own: one that cannot be
    // written keeps no other from being written.
    TUserFilesNotWritten writeUserFiles();
    // The keep-or-lose question after a shut-down that could not write
    // everything, with the advice that fits what was not written.
    QString keepOrLoseQuestion(const TUserFilesNotWritten& notWritten);

public Q_SLOTS:
    void actOpenOptionsExecute();
    // Fit all; waits for the canvas to have a size.
    void actResetViewExecute();
    // Clear all: asks first; every shape, layer and group goes in one step.
    void actClearAllExecute();
    // Export As SVG / Export As DXF (main_window_export.cpp); Sender is the action.
    void actExportAsSVGExecute(const QAction* Sender);
    // Import SVG (main_window_import.cpp).
    void actImportSVGExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // main_window.cpp
    void createWidgets();
    QWidget* createToolTabs();
    // The Home page's buttons of commands that also sit in the menus.
    void createCommandButtons();

private:
    // main_window_actions.cpp: the actions and menus (window_actions.h).
    void createActions();

    // main_window_lifecycle.cpp
    void FormCreate();
    bool openCommandLineFile();

    // main_window_document.cpp
    void createDocument();
    void updateSelectionActions();
    void connectDocumentActions();
    // main_window_tools.cpp: the tool buttons. sender is the button the
    // user clicked; null when the keyboard or a command pressed it.
    void connectToolButtons();
    void sbToolsClick(QAbstractButton* sender);

    // main_window_keys.cpp: the key commands; main_window_convert.cpp: path
    // conversion, the outer edge and the tangent command.
    void createKeyCommands();
    void createConvertActions();
    // main_window_tangent.cpp: the circle tool's tangent mode box and its
    // floating panel.
    void createTangentTool();
    std::unique_ptr<TKeyCommands> FKeys;
    // Key presses seen by the text and number boxes before the window.
    struct TEntryKey {
        const QEvent* event = nullptr;  // the last key press a text or number box saw
        QObject* from = nullptr;        // and that box
        bool underWay = false;          // the key press under way came from a box
    } FEntryKey;

    // The canvas, the view switches and printing are parts of their own
    // that read and write the window's state.
    friend class TCanvasController;
    friend class TViewControls;
    friend class TPrintController;
    std::unique_ptr<TCanvasController> FCanvasPart;  // made with the canvas area
    std::unique_ptr<TViewControls> FViewControls;
    std::unique_ptr<TPrintController> FPrint;

    // main_window_selection.cpp: the selection's actions, context menus,
    // labels and action states.
    void createSelectionCommands();
    // The selected items' pop-up, made once every action it holds exists.
    void createSelectedItemsMenu();
    // A right click without movement: the selected-items menu opens when
    // something is selected or a shape of another layer lies under the
    // pointer; true when it opened.
    bool popupSelectedItemsMenu(TPointF screen);
    void popupBezierControlPointMenu(TPointF screen);

    // Parts of the window that read and write its state: the mandala mode
    // (mandala_controls.h), the stitching commands (stitching_controls.h),
    // and the Edit menu's history and clipboard commands (edit_commands.h).
    friend class TMandalaControls;
    friend class TStitchingControls;
    friend class TEditCommands;
    std::unique_ptr<TMandalaControls> FMandala;
    std::unique_ptr<TStitchingControls> FStitchingControls;
    std::unique_ptr<TEditCommands> FEditCommands;

    // The leather catalog's page in the side bar (main_window_leather.h).
    std::unique_ptr<TLeatherCatalogPage> FLeather;

    // main_window_drag.cpp: the drags of shapes, ends and Bézier handles,
    // and the handle menu's commands.
    void createDragCommands();

    // main_window_backdrop.cpp
    bool backdropToolDown() const;

    // main_window_project.cpp: made once the data folder is known.
    void createProjectCommands();
    void connectProjectActions();

    // main_window_layers.cpp
    void createLayerPanel();

    // main_window_palette.cpp
    void createPalettePanel();

    TStitchPanel* FStitchPanel = nullptr;

    Prompts& FPrompts;
    friend class TMainWindowServices;
    std::unique_ptr<TMainWindowServices> FServiceSteps;  // never null
    QStringList FArguments;
    bool FCreated = false;  // the start-up sequence has created the document
    // The per-user files were written when the window closed (or the user
    // chose to lose what could not be written): the destructor writes none.
    bool FUserFilesWritten = false;
    // The close under way (its questions, the per-user files): a second
    // close meanwhile, of any kind, is refused (see eventFilter).
    bool FClosing = false;

    TServicesState FServices;
    TWindowActions FActions{*this, FPrompts, FServices.FStopwatch};
    // What the core asks of the window; made before the core, which keeps it.
    friend class TWindowLink;
    TWindowLink FLink{*this};
    // The running state that commands and tools change.
    TEditorCore FCore{FLink};
    TViewState FView;
    TStitchingState FStitching;
    TTextEditingState FText;
    TPrintingState FPrinting;

    // The window's parts, made once the widgets they use exist.
    std::unique_ptr<TLanguageMenu> FLanguage;
    std::unique_ptr<TOptionsStore> FOptionsStore;
    std::unique_ptr<TExternalLinks> FLinks;
    std::unique_ptr<TTransformMenu> FTransforms;
    std::unique_ptr<TGeneratorDialogs> FGenerators;
    std::unique_ptr<TPrickingIronTree> FIrons;
    // The parts, their folders and their files; loaded at start-up.
    friend class TRepositoryHolder;
    std::unique_ptr<TRepositoryHolder> FRepository;
    TPalletPanel* FPalletPanel = nullptr;
    std::unique_ptr<TBackdropCommands> FBackdropCommands;
    std::unique_ptr<TLayerCommands> FLayerCommands;
    TSelectionCommands* FSelection = nullptr;  // the core's, once the window has wired it
    TLayerPanel* FLayerPanel = nullptr;
    TProjectMemo* FProjectMemo = nullptr;
    // The auto-save works through the project commands: it goes first.
    std::unique_ptr<TProjectCommands> FProject;
    std::unique_ptr<TAutoSave> FAutoSave;
    // The status bar's labels.
    struct TStatusLabels {
        QLabel* lblStatus = nullptr;
        QLabel* lblRange = nullptr;
        QLabel* lblNumOfStitches = nullptr;
        QLabel* lblLength = nullptr;
        QLabel* lblID = nullptr;
        QLabel* lblTotalLength = nullptr;
        // lblStatus describes the pointer (not a message): the scale and
        // the owed wheel steps in it follow the state.
        bool showsCursor = false;
    } FStatusBar;
    // The labels written again from the state: the pointer's text after the
    // view changed, the selection's after the document did. Every refresh
    // and view change ends here, so no label waits for the next pointer move.
    void showStatusLabels();
    // The widgets the builders made that the window's code and its parts
    // reach by role; all carry their object names as well.
    struct TBuiltWidgets {
        QButtonGroup* toolGroup = nullptr;
        QToolButton* sbSelect = nullptr;
        QToolButton* sbMandala = nullptr;
        QTabWidget* tabConTop = nullptr;
        QWidget* tabTop_Home = nullptr;
        QWidget* pbox = nullptr;  // the canvas widget
        QWidget* pnlRightBase = nullptr;
        QWidget* pnlRight = nullptr;
        QWidget* pnlRightButtons = nullptr;  // the generators' buttons
        QWidget* pnlRight2 = nullptr;
        QWidget* CalloutPanel1 = nullptr;
        QTabWidget* tabRight = nullptr;
        QTreeWidget* tvPrickingIrons = nullptr;
        QListWidget* lbLayers = nullptr;
        QCheckBox* chkPinSideBar = nullptr;
        QWidget* pnlTutorial = nullptr;
        QWidget* pnlOpenDemoAtStartup = nullptr;
        QWidget* Expander1 = nullptr;
        QPlainTextEdit* memoProject = nullptr;
        QCheckBox* chkTangentCircleMode = nullptr;
        QWidget* LayoutTangent = nullptr;
        QCheckBox* chkShowStitchPattern = nullptr;
        QMenu* miLanguage = nullptr;
        QMenu* pmForSelectedItems = nullptr;
        QMenu* pmForBezierControlPoints = nullptr;
        QMenu* miBoxStitch = nullptr;  // also in the selected items' pop-up
        QTimer* TimerAutoSave = nullptr;
        QCheckBox* openDemo = nullptr;
        QRadioButton* fixedPitch = nullptr;
        QRadioButton* autoPitch = nullptr;
        QWidget* palletPlace = nullptr;
        QRadioButton* blackBackground = nullptr;
        QRadioButton* whiteBackground = nullptr;
        QMenu* editMenu = nullptr;
        QMenu* fileMenu = nullptr;
        QList<TNumberBox*> lengthBoxes;        // the builders' boxes whose values are lengths
        // Boxes of the tools' panels that other parts of the window read.
        QSlider* tbOpacity = nullptr;
        QRadioButton* rbArc_3_points = nullptr;
        QComboBox* cmbDim_Pallet = nullptr;
        TNumberBox* nbDim_Gap1 = nullptr;
        TNumberBox* nbDMS_FontSize = nullptr;
        TNumberBox* nbDMS_Precision = nullptr;
        QComboBox* cmbFontNames = nullptr;
        TNumberBox* nbFontSize = nullptr;
        TNumberBox* nbNotchDepth1 = nullptr;
        QLineEdit* edText = nullptr;
        TNumberBox* nbTextRotation = nullptr;
    } FBuilt;

    // The text tool (main_window_drawing.cpp); the drawing tools' option
    // boxes and the text box are a part of their own (drawing_controls.h).
public:
    // The current tool's page of options comes to the front.
    void showToolOptions();
    // A text starts at the sticky point, else the snapped pointer.
    void beginTextEditing();
    void endTextEditing();
    void cancelTextEditing();

private:
    friend class TDrawingControls;
    std::unique_ptr<TDrawingControls> FDrawingControls;
    TTextPanel* FTextPanel = nullptr;

    // The tools' pages of options (main_window_tool_pages.cpp): one panel
    // per tool that has one, built from the tool table, each writing its
    // options into the core.
private:
    // The page strip's pages, the Home page first, then one per tool row.
    void createToolPages();
    // The panels write their options again (after the unit changed).
    void writeToolOptions();
    // A tool's page in the strip and its panel (null: a page the window
    // fills); null for a tool without a page there.
    struct TToolPage {
        TToolKind kind;
        QWidget* page;
        TToolPanel* panel;
    };
    const TToolPage* toolPage(TToolKind kind) const;
    std::vector<TToolPage> FToolPages;
    TBackdropPanel* FBackdropPanel = nullptr;

    // The language (language_menu.h): the language menu, switching
    // languages, and translating the window and the dialogs it shows.
public:
    TLanguageMenu& language() { return *FLanguage; }
    // Puts the current language's texts into a window (widgets/form_translation.h).
    void translateForm(QWidget* form);
    // Every dialog is shown through this, translated first.
    int execDialog(QDialog* dialog);
};

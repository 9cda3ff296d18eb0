#pragma once

#include "mainwindow/action_debounce.h"
#include "mainwindow/main_window_services.h"
#include "mainwindow/main_window_state.h"

#include <QMainWindow>
#include <QStringList>

class Prompts;
class TfrmOptions;
class QAction;
class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class TNumberBox;
class QLabel;
class QListWidget;
class QMenu;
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
// start-up, first idle and shut-down, main_window_options.cpp the options
// file and the options dialog.
class TfrmTesvano : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the command line without the program path. The window
    // answers questions through prompts, which must outlive it.
    explicit TfrmTesvano(Prompts& prompts, TMainWindowServices services = {}, QStringList arguments = {},
                         QWidget* parent = nullptr);
    ~TfrmTesvano() override;

    // "<file> - Tesvano CAD ver3.1.3" with the folders of fileName removed;
    // without the file part when there is none.
    static QString captionFor(const QString& fileName);
    void updateWindowCaption(const QString& fileName);

    // The language chosen at start-up: the stored one when supported, else
    // the system's when supported, else English.
    static QString chooseLanguage(const QString& stored, const QString& system,
                                  const std::function<bool(const QString&)>& isSupported);
    // The default text font when the options name none.
    static QString chooseDefaultFont(const QString& langId, const QStringList& fontNames);
    // The platform's current language code, "en" when it reports none.
    static QString getSystemLanguage();

    // Debounce of the function-key actions (400 ms by key name).
    bool isRepeatedWithin(const QString& key, std::int64_t intervalMs);

    // The running state, by group.
    const TServicesState& servicesState() const { return FServices; }
    const TLibraryState& libraryState() const { return FLibrary; }
    const TDocumentState& documentState() const { return FDocument; }
    const TClipboardState& clipboardState() const { return FClipboard; }
    const TUndoState& undoState() const { return FUndo; }
    const TViewState& viewState() const { return FView; }
    const TPointerToolState& toolState() const { return FTool; }
    const TDrawingStyle& drawingStyle() const { return FStyle; }
    const TStitchingState& stitchingState() const { return FStitching; }
    const TTextEditingState& textEditingState() const { return FText; }
    const TTracingImageState& tracingImageState() const { return FTracing; }
    const TMandalaState& mandalaState() const { return FMandala; }
    const TLayerState& layerState() const { return FLayers; }
    const TPrintingState& printingState() const { return FPrinting; }
    const TConstructionState& constructionState() const { return FConstruction; }
    const TVek_Options& options() const { return FServices.FOptions; }

    // The project file name; the document's loader sets it.
    void setProjectFileName(const QString& fileName);

    TfrmOptions* frmOptions() const { return FfrmOptions; }

    // Start-up and shut-down steps that other parts call again.
    void loadOptions();
    void saveOptions();
    void onFirstIdle();
    // The question before the document is discarded: true when the caller
    // may go on (saved, or not wanted). Asked only while the document is
    // marked changed.
    bool confirmSaveProject();

public Q_SLOTS:
    void actCloseExecute();
    void actOpenOptionsExecute();
    // Fit all; waits for the canvas to have a size.
    void actResetViewExecute();
    void actShowHideDimensionLinesExecute();
    void actShowHideStitchingSimulatorExecute();
    void actShowHidePrintAreasExecute();
    void actSeparateTemplateIntoShapesExecute();
    void actConvertToPathExecute();
    void actConvertACopyToPathExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // main_window.cpp
    void createWidgets();
    QWidget* createToolButtons();
    QWidget* createToolTabs();
    QWidget* createCanvasArea();
    QWidget* createRightSideBar();
    void createStatusBar();
    void createTimers();
    TNumberBox* makeNumberBox(QWidget* parent, const char* name, int decimals, double min, double max,
                              double value);

    // main_window_actions.cpp
    void createActions();
    void createMenus();
    QAction* makeAction(const char* name, const QString& text, const QKeySequence& shortcut = {});

    // main_window_lifecycle.cpp
    void FormCreate();
    void FormActivate();
    void FormResize();
    bool FormCloseQuery();
    void FormDestroy();
    void registerLengthBoxes();
    bool openCommandLineFile();
    void startEmptyDocument();
    void fillFontNames();
    void selectFontInCombo(const QString& fontName);
    void applyPinSideBar(bool pinned);
    QString translated(const QString& key, const QString& english) const;

    // main_window_options.cpp
    TOptionsFileControls optionsFileControls() const;
    TOptionsFileReadControls optionsReadDefaults() const;
    void applyReadControls(const TOptionsFileReadControls& controls);
    void selectPitchModeButtons();
    void applyUnitChange();

    Prompts& FPrompts;
    TMainWindowServices FHooks;
    QStringList FArguments;
    bool FCreated = false;  // the start-up sequence has created the document

    TServicesState FServices;
    TActionDebounce FDebounce;
    TLibraryState FLibrary;
    TDocumentState FDocument;
    TClipboardState FClipboard;
    TUndoState FUndo;
    TViewState FView;
    TPointerToolState FTool;
    TDrawingStyle FStyle;
    TStitchingState FStitching;
    TTextEditingState FText;
    TTracingImageState FTracing;
    TMandalaState FMandala;
    TLayerState FLayers;
    TPrintingState FPrinting;
    TConstructionState FConstruction;

    // Dialogs the window owns for the whole run.
    TfrmOptions* FfrmOptions = nullptr;

    // Widgets that the window's code reaches by role; all carry their
    // object names as well.
    QWidget* pnlLeft = nullptr;
    QButtonGroup* toolGroup = nullptr;
    QToolButton* sbSelect = nullptr;
    QToolButton* sbMandala = nullptr;
    QTabWidget* tabConTop = nullptr;
    QWidget* tabTop_Home = nullptr;
    QWidget* pbox = nullptr;
    QWidget* pbRulerX = nullptr;
    QWidget* pbRulerY = nullptr;
    QWidget* pnlUnderPbox = nullptr;
    QWidget* pnlRightBase = nullptr;
    QVBoxLayout* pnlRightBaseLayout = nullptr;
    QWidget* pnlRight = nullptr;
    QWidget* pnlRightButtons = nullptr;
    QWidget* pnlRight2 = nullptr;
    QWidget* pnlPallet = nullptr;
    QWidget* CalloutPanel1 = nullptr;
    QTabWidget* tabRight = nullptr;
    QTreeWidget* tvPrickingIrons = nullptr;
    QListWidget* lbLayers = nullptr;
    QRadioButton* rbBlackBG = nullptr;
    QRadioButton* rbWhiteBG = nullptr;
    QCheckBox* chkPinSideBar = nullptr;
    QWidget* pnlTutorial = nullptr;
    QWidget* pnlOpenDemoAtStartup = nullptr;
    QCheckBox* chkOpenDemoAtStartup = nullptr;
    QWidget* Expander1 = nullptr;
    QPlainTextEdit* memoProject = nullptr;
    QWidget* btnRecalcIntersections = nullptr;
    QCheckBox* chkTangentCircleMode = nullptr;
    QWidget* LayoutTangent = nullptr;
    QRadioButton* rbArc_3_points = nullptr;
    QRadioButton* rbFixedPitch = nullptr;
    QRadioButton* rbAutoPitchAdjust = nullptr;
    QCheckBox* chkShowStitchPattern = nullptr;
    QComboBox* cmbDim_Pallet = nullptr;
    TNumberBox* nbDim_Gap1 = nullptr;
    TNumberBox* nbDMS_FontSize = nullptr;
    TNumberBox* nbDMS_Precision = nullptr;
    QComboBox* cmbFontNames = nullptr;
    TNumberBox* nbFontSize = nullptr;
    TNumberBox* nbNotchDepth1 = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblRange = nullptr;
    QLabel* lblNumOfStitches = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblID = nullptr;
    QLabel* lblTotalLength = nullptr;
    QMenu* miLanguage = nullptr;
    QTimer* TimerAutoSave = nullptr;
    QTimer* timerCheckUpdate = nullptr;
    QTimer* timerPrint = nullptr;
};

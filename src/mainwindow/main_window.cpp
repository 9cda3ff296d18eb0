#include "mainwindow/main_window.h"
#include "mainwindow/drawing_controls.h"
#include "mainwindow/edit_commands.h"
#include "mainwindow/main_window_leather.h"
#include "mainwindow/main_window_repository.h"
#include "mainwindow/mandala_controls.h"
#include "mainwindow/stitching_controls.h"

#include "widgets/number_box.h"
#include "widgets/tool_panel.h"
#include "widgets/options_dialog.h"
#include "mainwindow/canvas_controller.h"
#include "mainwindow/print_controller.h"
#include "mainwindow/view_controls.h"
#include "widgets/canvas_widget.h"
#include "widgets/layer_panel.h"
#include "widgets/long_work.h"
#include "widgets/tangent_panel.h"
#include "tools/autosave.h"
#include "tools/backdrop_commands.h"
#include "tools/project_commands.h"
#include "tools/layer_commands.h"
#include "mainwindow/external_links.h"
#include "mainwindow/language_menu.h"
#include "mainwindow/options_store.h"
#include "mainwindow/pricking_iron_tree.h"
#include "mainwindow/side_panels.h"
#include "widgets/flow_row.h"
#include "mainwindow/status_text_label.h"
#include "mainwindow/tool_strip_fit.h"
#include "mainwindow/generator_dialogs.h"
#include "mainwindow/transform_menu.h"
#include "core/version.h"
#include "core/window_fit.h"
#include "library/repository_store.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Each builder makes one region of the window and fills the window's
// pointers to the widgets that its code reaches by role.
struct TToolButtonSlots {
    QButtonGroup*& group;
    QToolButton*& select;
    QToolButton*& mandala;
};

struct TCanvasAreaSlots {
    QWidget*& rulerX;
    QWidget*& rulerY;
    TCanvasWidget*& canvas;
    QWidget*& pbox;
    QWidget*& tutorial;
    QWidget*& demo;
    QWidget*& expander;
    QPlainTextEdit*& memo;
    QWidget*& tangentLayout;
    QCheckBox*& openDemo;
    TEditorCore& core;
};

struct TSideBarSlots {
    QWidget*& base;
    QWidget*& right;
    QWidget*& rightButtons;
    QWidget*& right2;
    QListWidget*& layers;
    QCheckBox*& pin;
    QWidget*& callout;
    QTabWidget*& pages;
    QTreeWidget*& irons;
    QWidget*& palletPlace;
    QRadioButton*& blackBackground;
    QRadioButton*& whiteBackground;
};

struct TStatusLabelSlots {
    QLabel*& status;
    QLabel*& id;
    QLabel*& range;
    QLabel*& length;
    QLabel*& totalLength;
    QLabel*& stitches;
};

QWidget* buildToolButtons(QWidget* window, const TToolTable& tools, const TWindowLink& names, TToolButtonSlots out) {
    auto* pnlLeft = new QWidget(window);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    auto* layout = new QVBoxLayout(pnlLeft);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    QButtonGroup*& toolGroup = out.group;
    toolGroup = new QButtonGroup(pnlLeft);
    toolGroup->setObjectName(QStringLiteral("ToolGroup"));
    toolGroup->setExclusive(true);
    // One button per row of the tool table; its id in the group is the row.
    const std::vector<TToolRow>& rows = tools.rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const char* objectName = names.toolNames(rows[i].kind).button;
        if (!objectName)
            continue;  // offered elsewhere (the tangent tool by its box)
        auto* button = new QToolButton(pnlLeft);
        button->setObjectName(QString::fromLatin1(objectName));
        button->setText(QString::fromLatin1(rows[i].caption));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMinimumWidth(72);
        toolGroup->addButton(button, int(i));
        layout->addWidget(button);
    }
    layout->addStretch(1);
    auto buttonOf = [&](TToolKind kind) {
        return static_cast<QToolButton*>(toolGroup->button(int(tools.find(kind) - tools.rows().data())));
    };
    out.select = buttonOf(TToolKind::Select);
    out.mandala = buttonOf(TToolKind::Mandala);
    return pnlLeft;
}

QWidget* buildCanvasArea(QWidget* window, TCanvasAreaSlots out) {
    auto* area = new QWidget(window);
    area->setObjectName(QStringLiteral("pnlCanvasArea"));
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    out.rulerX = new QWidget(area);
    out.rulerX->setObjectName(QStringLiteral("pbRulerX"));
    out.rulerX->setFixedHeight(20);
    out.rulerY = new QWidget(area);
    out.rulerY->setObjectName(QStringLiteral("pbRulerY"));
    out.rulerY->setFixedWidth(20);
    auto* pnlUnderPbox = new QWidget(area);
    pnlUnderPbox->setObjectName(QStringLiteral("pnlUnderPbox"));
    auto* under = new QGridLayout(pnlUnderPbox);
    under->setContentsMargins(0, 0, 0, 0);
    out.canvas = new TCanvasWidget(pnlUnderPbox);
    out.pbox = out.canvas;
    out.pbox->setObjectName(QStringLiteral("pbox"));
    under->addWidget(out.pbox, 0, 0);

    // Panels over the canvas.
    out.tutorial = new QWidget(pnlUnderPbox);
    out.tutorial->setObjectName(QStringLiteral("pnlTutorial"));
    out.tutorial->hide();
    out.demo = new QWidget(pnlUnderPbox);
    out.demo->setObjectName(QStringLiteral("pnlOpenDemoAtStartup"));
    // Its own light background keeps the check box readable on the dark canvas.
    out.demo->setAutoFillBackground(true);
    out.demo->setPalette(QApplication::palette());
    auto* demoLayout = new QHBoxLayout(out.demo);
    auto* chkOpenDemoAtStartup = new QCheckBox(TfrmTesvano::tr("Open demo project at startup"), out.demo);
    chkOpenDemoAtStartup->setObjectName(QStringLiteral("chkOpenDemoAtStartup"));
    chkOpenDemoAtStartup->setChecked(true);
    out.openDemo = chkOpenDemoAtStartup;
    demoLayout->addWidget(chkOpenDemoAtStartup);
    out.demo->hide();
    under->addWidget(out.demo, 0, 0, Qt::AlignTop | Qt::AlignRight);
    out.expander = new QWidget(pnlUnderPbox);
    out.expander->setObjectName(QStringLiteral("Expander1"));
    auto* memoLayout = new QVBoxLayout(out.expander);
    out.memo = new QPlainTextEdit(out.expander);
    out.memo->setObjectName(QStringLiteral("memoProject"));
    memoLayout->addWidget(out.memo);
    out.expander->hide();
    under->addWidget(out.expander, 0, 0, Qt::AlignBottom | Qt::AlignLeft);
    out.tangentLayout = new TTangentPanel(pnlUnderPbox, out.core);

    grid->addWidget(out.rulerX, 0, 1);
    grid->addWidget(out.rulerY, 1, 0);
    grid->addWidget(pnlUnderPbox, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    return area;
}

QWidget* buildRightSideBar(QWidget* window, TSideBarSlots out) {
    auto* side = new QWidget(window);
    side->setObjectName(QStringLiteral("pnlSide"));
    auto* row = new QHBoxLayout(side);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    out.base = new QWidget(side);
    out.base->setObjectName(QStringLiteral("pnlRightBase"));
    out.base->setFixedWidth(200);
    auto* pnlRightBaseLayout = new QVBoxLayout(out.base);
    pnlRightBaseLayout->setContentsMargins(2, 2, 2, 2);
    pnlRightBaseLayout->setSpacing(2);

    out.right = new QWidget(out.base);
    out.right->setObjectName(QStringLiteral("pnlRight"));
    auto* rightLayout = new QVBoxLayout(out.right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    auto* pnlRightButtons = new QWidget(out.right);
    pnlRightButtons->setObjectName(QStringLiteral("pnlRightButtons"));
    auto* buttons = new QVBoxLayout(pnlRightButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);  // a stack of commands; the palette below needs the height
    rightLayout->addWidget(pnlRightButtons);
    out.rightButtons = pnlRightButtons;  // the generators' buttons (generator_menus.h)

    out.right2 = new QWidget(out.base);
    out.right2->setObjectName(QStringLiteral("pnlRight2"));
    auto* right2 = new QVBoxLayout(out.right2);
    right2->setContentsMargins(0, 0, 0, 0);
    right2->setSpacing(2);
    auto* pnlPallet = new QWidget(out.right2);
    pnlPallet->setObjectName(QStringLiteral("pnlPallet"));
    pnlPallet->setMinimumHeight(320);
    out.palletPlace = pnlPallet;
    right2->addWidget(pnlPallet);
    // The canvas part switches the colours (canvas_controller.h).
    auto* rbBlackBG = new QRadioButton(TfrmTesvano::tr("Black Background"), out.right2);
    rbBlackBG->setObjectName(QStringLiteral("rbBlackBG"));
    rbBlackBG->setChecked(true);
    auto* rbWhiteBG = new QRadioButton(TfrmTesvano::tr("White Background"), out.right2);
    rbWhiteBG->setObjectName(QStringLiteral("rbWhiteBG"));
    out.blackBackground = rbBlackBG;
    out.whiteBackground = rbWhiteBG;
    // One row each: side by side, "Black Background" and "White Background"
    // would not fit the 200-pixel side bar in every language.
    right2->addWidget(rbBlackBG);
    right2->addWidget(rbWhiteBG);
    out.layers = new QListWidget(out.right2);
    out.layers->setObjectName(QStringLiteral("lbLayers"));
    // One row at least: on a 720-pixel screen the side bar's buttons and palette need the rest.
    out.layers->setMinimumHeight(out.layers->fontMetrics().height() + 8);
    right2->addWidget(out.layers, 1);
    out.pin = new QCheckBox(TfrmTesvano::tr("Pin Side Bar"), out.right2);
    out.pin->setObjectName(QStringLiteral("chkPinSideBar"));
    out.pin->setChecked(true);
    right2->addWidget(out.pin);

    pnlRightBaseLayout->addWidget(out.right);
    pnlRightBaseLayout->addWidget(out.right2, 1);
    row->addWidget(out.base);

    // The strip that brings an unpinned side bar back.
    out.callout = new QWidget(side);
    out.callout->setObjectName(QStringLiteral("CalloutPanel1"));
    out.callout->setFixedWidth(8);
    out.callout->hide();
    row->addWidget(out.callout);

    out.pages = new QTabWidget(side);
    out.pages->setObjectName(QStringLiteral("tabRight"));
    out.pages->setFixedWidth(180);
    out.irons = new QTreeWidget(out.pages);
    out.irons->setObjectName(QStringLiteral("tvPrickingIrons"));
    out.irons->setHeaderHidden(true);
    out.pages->addTab(out.irons, TfrmTesvano::tr("Pricking Irons"));
    // The pages follow the tool: the stitching tool shows the irons, the
    // mandala tool its settings. There is no row of tabs to pick one.
    out.pages->tabBar()->hide();
    out.pages->hide();
    row->addWidget(out.pages);
    return side;
}

void buildStatusBar(QStatusBar* bar, TStatusLabelSlots out) {
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Each label as wide as its text in any language; they wrap to another
    // row rather than cut each other off (widgets/flow_row.h).
    auto* labels = new QWidget(bar);
    labels->setObjectName(QStringLiteral("pnlStatusLabels"));
    auto* flow = new TStatusFlow(labels);
    flow->setSpacing(12);
    auto label = [labels, flow](QLabel*& field, const char* name, QLabel* made = nullptr) {
        field = made ? made : new QLabel(labels);
        field->setObjectName(QString::fromLatin1(name));
        field->setMinimumWidth(60);
        flow->addWidget(field);
    };
    label(out.status, "lblStatus", new TStatusTextLabel(labels));
    // Room for the pointer's usual text, sticky mark included, so the
    // labels after it stay put while the pointer moves.
    out.status->setMinimumWidth(out.status->fontMetrics().horizontalAdvance(
        QStringLiteral("Scale 10.00, Pos: (-1234.56 mm, -1234.56 mm)<Sticky>")));
    label(out.id, "lblID");
    label(out.range, "lblRange");
    label(out.length, "lblLength");
    label(out.totalLength, "lblTotalLength");
    label(out.stitches, "lblNumOfStitches");
    bar->addWidget(labels, 1);
}

}  // namespace

TfrmTesvano::TfrmTesvano(Prompts& prompts, std::unique_ptr<TMainWindowServices> services, QStringList arguments,
                         QWidget* parent)
    : QMainWindow(parent),
      FPrompts(prompts),
      FServiceSteps(services ? std::move(services) : std::make_unique<TMainWindowServices>()),
      FArguments(std::move(arguments)) {
    setObjectName(QStringLiteral("frmTesvano"));
    // The core reads the options the options store and dialog write.
    FCore.useOptions(FServices.FOptions);
    FCore.windowFacts().fileProgressDelay = FServiceSteps->fileProgressDelay();
    for (const TMainWindowServices::TAddedTool& added : FServiceSteps->addedTools) {
        FCore.tools().add(added.row);
        FLink.nameTool(added.row.kind, added.names);
    }
    // 1280 x 800 where the screen has room, centred, so that a second window
    // opens on the screen too and a small screen shows the whole window.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(window_fit::centred({1280, 800}, screen->availableGeometry(), window_fit::kTypicalFrame));
    else
        resize(1280, 800);
    FViewControls = std::make_unique<TViewControls>(*this);
    FMandala = std::make_unique<TMandalaControls>(*this);
    FStitchingControls = std::make_unique<TStitchingControls>(*this);
    FEditCommands = std::make_unique<TEditCommands>(*this);
    FDrawingControls = std::make_unique<TDrawingControls>(*this);
    FRepository = std::make_unique<TRepositoryHolder>(*FServiceSteps);
    FPrint = std::make_unique<TPrintController>(*this);
    createActions();
    createConvertActions();
    createWidgets();
    FLink.watchSidePages(FBuilt.tabRight, FBuilt.tvPrickingIrons);
    const TMainMenus menus = buildMenus(menuBar(), FActions);
    FBuilt.miLanguage = menus.language;
    FBuilt.editMenu = menus.edit;
    FBuilt.fileMenu = menus.file;
    createLayerPanel();
    TStatusLabels& labels = FStatusBar;
    buildStatusBar(statusBar(), {labels.lblStatus, labels.lblID, labels.lblRange, labels.lblLength,
                                 labels.lblTotalLength, labels.lblNumOfStitches});

    FBuilt.TimerAutoSave = new QTimer(this);
    FBuilt.TimerAutoSave->setObjectName(QStringLiteral("TimerAutoSave"));
    FBuilt.TimerAutoSave->setInterval(1000);
    connect(FBuilt.TimerAutoSave, &QTimer::timeout, this, [this] {
        // A turn that comes during long work (the shut-down writing the
        // user's files, after the user chose not to keep the drawing) waits
        // for its end, and goes with the window when it closes.
        TLongWork::afterWork(FBuilt.TimerAutoSave, [this] {
            // Nothing to save before start-up has created the document.
            if (FCreated)
                FAutoSave->TimerAutoSaveTimer();
        });
    });

    FLinks = std::make_unique<TExternalLinks>(*this, FPrompts, FActions, FServices, FStatusBar.lblStatus);
    FIrons = std::make_unique<TPrickingIronTree>(FStitching, FServices, FPrompts, FBuilt.tvPrickingIrons, FCore);
    createPalettePanel();
    FLeather = std::make_unique<TLeatherCatalogPage>(*this, FPrompts, FServices, FActions, FBuilt.tabRight);
    FViewControls->create();
    FLanguage = std::make_unique<TLanguageMenu>(
        *this, FPrompts, FActions, FServices,
        TLanguageMenu::Controls{FBuilt.miLanguage, FBuilt.pbox, FBuilt.pnlTutorial, FBuilt.pnlOpenDemoAtStartup,
                                FBuilt.openDemo, FBuilt.tvPrickingIrons});
    FOptionsStore = std::make_unique<TOptionsStore>(
        *this, FPrompts, *FLanguage, FServices, FCore.style(),
        TOptionsStore::Controls{FBuilt.cmbDim_Pallet, FBuilt.nbDim_Gap1, FBuilt.nbDMS_FontSize, FBuilt.nbDMS_Precision,
                                FBuilt.cmbFontNames, FBuilt.nbFontSize, FBuilt.chkShowStitchPattern, FBuilt.fixedPitch,
                                FBuilt.autoPitch, FBuilt.openDemo, FBuilt.chkPinSideBar, FBuilt.pnlRight,
                                FBuilt.pnlRight2, FBuilt.CalloutPanel1});
    FTransforms = std::make_unique<TTransformMenu>(*this, FCore, FPrompts, *FLanguage, FActions,
                                                   TTransformMenu::Controls{FBuilt.tabConTop, FBuilt.tabTop_Home});
    FTransforms->createActions();
    FTransforms->createMenus(menus.tools);
    FGenerators = std::make_unique<TGeneratorDialogs>(*this, FCore, FPrompts, *FLanguage, FActions);
    FGenerators->createActions(FServiceSteps->addedGeneratorActions);
    FGenerators->createMenus(*menuBar(), menus.language, *menus.tools, *FBuilt.pnlRightButtons,
                             FServiceSteps->generators);
    FServiceSteps->FWindow = this;
    FCanvasPart->connectControls();
    FLinks->connectActions();
    connectSideBarControls(*this, FPrompts,
                           {FBuilt.CalloutPanel1, FBuilt.pnlRight, FBuilt.pnlRight2, FBuilt.pnlRightBase, FBuilt.pbox},
                           FBuilt.chkPinSideBar, FBuilt.pnlTutorial, FBuilt.pnlOpenDemoAtStartup);
    connectDocumentActions();
    connectProjectActions();
    FDrawingControls->connectControls();
    FMandala->create();
    createKeyCommands();
    FStitchingControls->createCommands(menus.tools);
    FStitchingControls->createBoxStitchMenu(menus.tools);
    FRepository->createCommands(*this);
    // Every action exists now; the Home page's buttons and the canvas's
    // pop-up gather them from all parts.
    createCommandButtons();
    createSelectedItemsMenu();
    FLink.requireCommandTargets();
    FormCreate();
}

void TfrmTesvano::createCommandButtons() {
    struct Command {
        const char* button;
        const char* action;
        // The selection enables the button (TWindowLink::showSelectionState)
        // while the action, with its menu entry and key, stays enabled.
        bool stateOfItsOwn = false;
        // Undo and Redo are as wide in every language; the language sets the
        // other buttons' widths (TLanguageMenu::setLanguage).
        int minimumWidth = 0;
    };
    static const Command commands[] = {{"btnUndo", "actUndo", false, 65},
                                       {"BtnRedo", "actRedo", false, 65},
                                       {"btnLineSymmetry", "actLineSymmetry", true},
                                       {"btnDelete", "actDeleteSelectedShapes"},
                                       {"btnResetView", "actResetView"},
                                       {"btnClearAll", "actClearAll"},
                                       {"btnDrawOuterOffsetEdge", "actDrawBoundary"}};
    auto* row = static_cast<QHBoxLayout*>(FBuilt.tabTop_Home->layout());
    // Before the stretch that ends the row.
    int at = row->count();
    if (at > 0 && row->itemAt(at - 1)->spacerItem())
        --at;
    for (const Command& c : commands) {
        auto* b = new QToolButton(FBuilt.tabTop_Home);
        b->setObjectName(QString::fromLatin1(c.button));
        QAction* action = FActions.require(c.action);
        if (c.stateOfItsOwn) {
            // The action's text and handler, not its enabled state.
            const auto showText = [b, action] {
                b->setText(action->text());
                b->setToolTip(action->toolTip());
            };
            showText();
            connect(action, &QAction::changed, b, showText);
            connect(b, &QToolButton::clicked, action, &QAction::trigger);
        } else {
            // The action's text, state and handler.
            b->setDefaultAction(action);
        }
        if (c.minimumWidth > 0)
            b->setMinimumWidth(c.minimumWidth);
        row->insertWidget(at++, b);
    }
}

void TfrmTesvano::translateForm(QWidget* form) {
    FLanguage->translateForm(form);
}

TPartsRepository& TfrmTesvano::partsRepository() { return FRepository->parts(); }

TfrmOptions* TfrmTesvano::frmOptions() const {
    return FOptionsStore->dialog();
}

int TfrmTesvano::execDialog(QDialog* dialog) {
    return FLanguage->execDialog(dialog);
}

QString TfrmTesvano::captionFor(const QString& fileName) {
    const QString caption = tesvano::kProductName + QStringLiteral(" ver") + tesvano::kProgramVersion;
    const QString name = QFileInfo(fileName).fileName();
    return name.isEmpty() ? caption : name + QStringLiteral(" - ") + caption;
}

void TfrmTesvano::updateWindowCaption(const QString& fileName) {
    setWindowTitle(captionFor(fileName));
}

void TfrmTesvano::setProjectFileName(const QString& fileName) {
    FCore.setFileName(fileName);
    updateWindowCaption(fileName);
}

void TfrmTesvano::createWidgets() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildToolButtons(this, FCore.tools(), FLink, {FBuilt.toolGroup, FBuilt.sbSelect, FBuilt.sbMandala}));

    auto* middle = new QWidget(central);
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(createToolTabs());
    TCanvasWidget* canvas = nullptr;
    QWidget* rulerX = nullptr;
    QWidget* rulerY = nullptr;
    column->addWidget(
        buildCanvasArea(this, {rulerX, rulerY, canvas, FBuilt.pbox, FBuilt.pnlTutorial, FBuilt.pnlOpenDemoAtStartup,
                               FBuilt.Expander1, FBuilt.memoProject, FBuilt.LayoutTangent, FBuilt.openDemo, FCore}),
        1);
    // The canvas is painted from the window's state (canvas_controller.h).
    FCanvasPart = std::make_unique<TCanvasController>(*this, canvas, rulerX, rulerY);
    row->addWidget(middle, 1);

    row->addWidget(
        buildRightSideBar(this, {FBuilt.pnlRightBase, FBuilt.pnlRight, FBuilt.pnlRightButtons, FBuilt.pnlRight2, FBuilt.lbLayers,
                                 FBuilt.chkPinSideBar, FBuilt.CalloutPanel1, FBuilt.tabRight, FBuilt.tvPrickingIrons,
                                 FBuilt.palletPlace, FBuilt.blackBackground, FBuilt.whiteBackground}));
    // As the window's height asks from the start (resizeEvent keeps it so).
    arrangeSideBar({FBuilt.CalloutPanel1, FBuilt.pnlRight, FBuilt.pnlRight2, FBuilt.pnlRightBase, FBuilt.pbox},
                   height());
    setCentralWidget(central);
    createTangentTool();
}

QWidget* TfrmTesvano::createToolTabs() {
    FBuilt.tabConTop = new QTabWidget(this);
    FBuilt.tabConTop->setObjectName(QStringLiteral("tabConTop"));
    // The tool buttons choose the page; the headers stay hidden.
    FBuilt.tabConTop->tabBar()->hide();
    FBuilt.tabConTop->setMaximumHeight(72);
    createToolPages();
    auto page = [this](TToolKind kind) { return toolPage(kind)->page; };
    auto add = [](QWidget* pageWidget, QWidget* w) {
        static_cast<QHBoxLayout*>(pageWidget->layout())->addWidget(w);
    };
    // Shown by the commands that leave intersections to recalculate.
    auto* btnRecalcIntersections = new QPushButton(tr("Recalculate Intersections"), FBuilt.tabTop_Home);
    btnRecalcIntersections->setObjectName(QStringLiteral("btnRecalcIntersections"));
    btnRecalcIntersections->hide();
    add(FBuilt.tabTop_Home, btnRecalcIntersections);
    // The command buttons follow once their actions exist (createCommandButtons).
    FBuilt.chkTangentCircleMode = new QCheckBox(tr("Common Tangent circle/line mode"), page(TToolKind::Circle));
    FBuilt.chkTangentCircleMode->setObjectName(QStringLiteral("chkTangentCircleMode"));
    add(page(TToolKind::Circle), FBuilt.chkTangentCircleMode);

    // The panels end their rows themselves.
    for (int i = 0; i < FBuilt.tabConTop->count(); ++i)
        if (!dynamic_cast<TToolPanel*>(FBuilt.tabConTop->widget(i)))
            static_cast<QHBoxLayout*>(FBuilt.tabConTop->widget(i)->layout())->addStretch(1);

    // A page whose controls are wider than the canvas (long captions in
    // some languages, the side bar shown on a small screen) wraps onto
    // further rows, and the strip grows to show them all (tool_strip_fit.h).
    auto* strip = new QScrollArea(this);
    strip->setObjectName(QStringLiteral("scrToolTabs"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int oneStripHeight = FBuilt.tabConTop->maximumHeight();
    FBuilt.tabConTop->setMaximumHeight(QWIDGETSIZE_MAX);
    strip->setFixedHeight(oneStripHeight);
    strip->setWidget(FBuilt.tabConTop);
    new TToolStripFit(strip, FBuilt.tabConTop, oneStripHeight);
    return strip;
}


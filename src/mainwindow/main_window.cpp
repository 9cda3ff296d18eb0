#include "mainwindow/main_window.h"

#include "widgets/number_box.h"
#include "widgets/options_dialog.h"
#include "mainwindow/canvas_controller.h"
#include "mainwindow/print_controller.h"
#include "mainwindow/view_controls.h"
#include "widgets/canvas_widget.h"
#include "widgets/layer_panel.h"
#include "tools/autosave.h"
#include "tools/backdrop_commands.h"
#include "tools/project_commands.h"
#include "tools/layer_commands.h"
#include "mainwindow/server_address.h"
#include "core/version.h"
#include "core/window_fit.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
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

TfrmTesvano::TfrmTesvano(Prompts& prompts, std::unique_ptr<TMainWindowServices> services, QStringList arguments,
                         QWidget* parent)
    : QMainWindow(parent),
      FPrompts(prompts),
      FServiceSteps(services ? std::move(services) : std::make_unique<TMainWindowServices>()),
      FArguments(std::move(arguments)),
      FLinks(FOpener, server_address::base()) {
    setObjectName(QStringLiteral("frmTesvano"));
    for (const TMainWindowServices::TAddedTool& added : FServiceSteps->addedTools)
        FCore.tools().add(added.row);
    // 1280 x 800 where the screen has room, centred, so that a second window
    // opens on the screen too and a small screen shows the whole window.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(window_fit::centred({1280, 800}, screen->availableGeometry(), window_fit::kTypicalFrame));
    else
        resize(1280, 800);
    FViewControls = std::make_unique<TViewControls>(*this);
    FPrint = std::make_unique<TPrintController>(*this);
    createActions();
    createWidgets();
    createMenus();
    createLayerPanel();
    createStatusBar();
    createTimers();
    FfrmOptions = new TfrmOptions(FPrompts, this);
    createLinkServices();
    createPalettePanel();
    createBackdropControls();
    FViewControls->create();
    createDrawingToolControls();
    installLanguage();
    FServiceSteps->FWindow = this;
    FCanvasPart->connectControls();
    connectLinkActions();
    connectSidePanels();
    connectDocumentActions();
    connectProjectActions();
    connectDrawingToolControls();
    createMandalaControls();
    createKeyCommands();
    FormCreate();
}

TfrmTesvano::~TfrmTesvano() {
    FormDestroy();
    // They hold the opener, the starter and the catalog adapter, which go
    // with the members, before the QObject children are deleted.
    delete FUpdateChecker;
    FUpdateChecker = nullptr;
    delete FLauncher;
    FLauncher = nullptr;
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
    FDocument.FFilename = fileName;
    updateWindowCaption(fileName);
}

TNumberBox* TfrmTesvano::makeNumberBox(QWidget* parent, const char* name, int decimals, double min, double max,
                                       double value) {
    TNumberBox* box = TNumberBox::create(parent, name, decimals, min, max, value);
    box->setMaximumWidth(90);
    return box;
}

void TfrmTesvano::createWidgets() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(createToolButtons());

    auto* middle = new QWidget(central);
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(createToolTabs());
    column->addWidget(createCanvasArea(), 1);
    row->addWidget(middle, 1);

    row->addWidget(createRightSideBar());
    setCentralWidget(central);
}

QWidget* TfrmTesvano::createToolButtons() {
    pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    auto* layout = new QVBoxLayout(pnlLeft);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    toolGroup = new QButtonGroup(pnlLeft);
    toolGroup->setObjectName(QStringLiteral("ToolGroup"));
    toolGroup->setExclusive(true);
    // One button per row of the tool table; its id in the group is the row.
    const std::vector<TToolRow>& rows = FCore.tools().rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* button = new QToolButton(pnlLeft);
        button->setObjectName(QString::fromLatin1(rows[i].button));
        button->setText(QString::fromLatin1(rows[i].caption));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMinimumWidth(72);
        toolGroup->addButton(button, int(i));
        layout->addWidget(button);
    }
    layout->addStretch(1);
    auto buttonOf = [this](TToolKind kind) {
        return static_cast<QToolButton*>(toolGroup->button(int(FCore.tools().find(kind) - FCore.tools().rows().data())));
    };
    sbSelect = buttonOf(TToolKind::Select);
    sbMandala = buttonOf(TToolKind::Mandala);
    return pnlLeft;
}

QWidget* TfrmTesvano::createToolTabs() {
    tabConTop = new QTabWidget(this);
    tabConTop->setObjectName(QStringLiteral("tabConTop"));
    // The tool buttons choose the page; the headers stay hidden.
    tabConTop->tabBar()->hide();
    tabConTop->setMaximumHeight(72);
    createToolPages();
    auto page = [this](const char* name) { return tabConTop->findChild<QWidget*>(QString::fromLatin1(name)); };
    auto add = [](QWidget* pageWidget, QWidget* w) {
        static_cast<QHBoxLayout*>(pageWidget->layout())->addWidget(w);
    };
    tabTop_Home = page("tabTop_Home");
    btnRecalcIntersections = new QPushButton(tr("Recalculate Intersections"), tabTop_Home);
    btnRecalcIntersections->setObjectName(QStringLiteral("btnRecalcIntersections"));
    add(tabTop_Home, btnRecalcIntersections);
    chkTangentCircleMode = new QCheckBox(tr("Tangent Circle"), tabTop_Home);
    chkTangentCircleMode->setObjectName(QStringLiteral("chkTangentCircleMode"));
    add(tabTop_Home, chkTangentCircleMode);

    QWidget* offset = page("tabTop_Offset");
    add(offset, makeNumberBox(offset, "nbOffsetDist1", 2, 0, 1000, 3));
    QWidget* backdrop = page("tabTop_Backdrop");
    add(backdrop, makeNumberBox(backdrop, "nbBackdropX1", 2, -100000, 100000, 0));
    add(backdrop, makeNumberBox(backdrop, "nbBackdropY1", 2, -100000, 100000, 0));
    QWidget* corner = page("tabTop_Mentori");
    add(corner, makeNumberBox(corner, "nbR", 1, 0, 20, 2));

    QWidget* text = page("tabTop_Text");
    cmbFontNames = new QComboBox(text);
    cmbFontNames->setObjectName(QStringLiteral("cmbFontNames"));
    cmbFontNames->setMaxVisibleItems(20);
    add(text, cmbFontNames);
    nbFontSize = makeNumberBox(text, "nbFontSize", 1, 1, 10000, 10);
    add(text, nbFontSize);
    add(text, makeNumberBox(text, "nbTextRadius1", 2, 0, 10000, 0));


    QWidget* pricking = page("tabTop_Pricking");
    rbFixedPitch = new QRadioButton(tr("Fixed Pitch"), pricking);
    rbFixedPitch->setObjectName(QStringLiteral("rbFixedPitch"));
    add(pricking, rbFixedPitch);
    rbAutoPitchAdjust = new QRadioButton(tr("Auto Pitch Adjust"), pricking);
    rbAutoPitchAdjust->setObjectName(QStringLiteral("rbAutoPitchAdjust"));
    add(pricking, rbAutoPitchAdjust);
    chkShowStitchPattern = new QCheckBox(tr("Stitch Simulation"), pricking);
    chkShowStitchPattern->setObjectName(QStringLiteral("chkShowStitchPattern"));
    add(pricking, chkShowStitchPattern);
    TNumberBox* fixedPitch = makeNumberBox(pricking, "nbFixedPitchLen1", 3, 0.5, 1000, 1.0);
    fixedPitch->setEnabled(false);
    add(pricking, fixedPitch);

    // The panels end their rows themselves.
    for (int i = 0; i < tabConTop->count(); ++i)
        if (!dynamic_cast<TToolPanel*>(tabConTop->widget(i)))
            static_cast<QHBoxLayout*>(tabConTop->widget(i)->layout())->addStretch(1);

    // A page whose controls are wider than the canvas (long labels in some
    // languages, the side bar shown on a small screen) scrolls sideways
    // instead of pushing the window past the screen's edge.
    auto* strip = new QScrollArea(this);
    strip->setObjectName(QStringLiteral("scrToolTabs"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->setFixedHeight(tabConTop->maximumHeight());
    strip->setWidget(tabConTop);
    // Only the page shown counts for the strip's width.
    auto sizeToCurrentPage = [this](int current) {
        for (int i = 0; i < tabConTop->count(); ++i) {
            const auto policy = i == current ? QSizePolicy::Preferred : QSizePolicy::Ignored;
            tabConTop->widget(i)->setSizePolicy(policy, policy);
        }
        tabConTop->updateGeometry();
    };
    connect(tabConTop, &QTabWidget::currentChanged, this, sizeToCurrentPage);
    sizeToCurrentPage(tabConTop->currentIndex());
    return strip;
}

QWidget* TfrmTesvano::createCanvasArea() {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("pnlCanvasArea"));
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto* pbRulerX = new QWidget(area);
    pbRulerX->setObjectName(QStringLiteral("pbRulerX"));
    pbRulerX->setFixedHeight(20);
    auto* pbRulerY = new QWidget(area);
    pbRulerY->setObjectName(QStringLiteral("pbRulerY"));
    pbRulerY->setFixedWidth(20);
    pnlUnderPbox = new QWidget(area);
    pnlUnderPbox->setObjectName(QStringLiteral("pnlUnderPbox"));
    auto* under = new QGridLayout(pnlUnderPbox);
    under->setContentsMargins(0, 0, 0, 0);
    // The canvas: painted from the window's state (canvas_controller.h).
    auto* canvas = new TCanvasWidget(pnlUnderPbox);
    FCanvasPart = std::make_unique<TCanvasController>(*this, canvas, pbRulerX, pbRulerY);
    pbox = canvas;
    pbox->setObjectName(QStringLiteral("pbox"));
    under->addWidget(pbox, 0, 0);

    // Panels over the canvas.
    pnlTutorial = new QWidget(pnlUnderPbox);
    pnlTutorial->setObjectName(QStringLiteral("pnlTutorial"));
    pnlTutorial->hide();
    pnlOpenDemoAtStartup = new QWidget(pnlUnderPbox);
    pnlOpenDemoAtStartup->setObjectName(QStringLiteral("pnlOpenDemoAtStartup"));
    // Its own light background keeps the check box readable on the dark canvas.
    pnlOpenDemoAtStartup->setAutoFillBackground(true);
    pnlOpenDemoAtStartup->setPalette(QApplication::palette());
    auto* demoLayout = new QHBoxLayout(pnlOpenDemoAtStartup);
    chkOpenDemoAtStartup = new QCheckBox(tr("Open the demo project at start-up"), pnlOpenDemoAtStartup);
    chkOpenDemoAtStartup->setObjectName(QStringLiteral("chkOpenDemoAtStartup"));
    chkOpenDemoAtStartup->setChecked(true);
    demoLayout->addWidget(chkOpenDemoAtStartup);
    pnlOpenDemoAtStartup->hide();
    under->addWidget(pnlOpenDemoAtStartup, 0, 0, Qt::AlignTop | Qt::AlignRight);
    Expander1 = new QWidget(pnlUnderPbox);
    Expander1->setObjectName(QStringLiteral("Expander1"));
    auto* memoLayout = new QVBoxLayout(Expander1);
    memoProject = new QPlainTextEdit(Expander1);
    memoProject->setObjectName(QStringLiteral("memoProject"));
    memoLayout->addWidget(memoProject);
    Expander1->hide();
    under->addWidget(Expander1, 0, 0, Qt::AlignBottom | Qt::AlignLeft);
    LayoutTangent = new QWidget(pnlUnderPbox);
    LayoutTangent->setObjectName(QStringLiteral("LayoutTangent"));
    LayoutTangent->hide();

    grid->addWidget(pbRulerX, 0, 1);
    grid->addWidget(pbRulerY, 1, 0);
    grid->addWidget(pnlUnderPbox, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    return area;
}

QWidget* TfrmTesvano::createRightSideBar() {
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("pnlSide"));
    auto* row = new QHBoxLayout(side);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    pnlRightBase = new QWidget(side);
    pnlRightBase->setObjectName(QStringLiteral("pnlRightBase"));
    pnlRightBase->setFixedWidth(200);
    pnlRightBaseLayout = new QVBoxLayout(pnlRightBase);
    pnlRightBaseLayout->setContentsMargins(2, 2, 2, 2);

    pnlRight = new QWidget(pnlRightBase);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    auto* rightLayout = new QVBoxLayout(pnlRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    pnlRightButtons = new QWidget(pnlRight);
    pnlRightButtons->setObjectName(QStringLiteral("pnlRightButtons"));
    auto* buttons = new QVBoxLayout(pnlRightButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(pnlRightButtons);

    pnlRight2 = new QWidget(pnlRightBase);
    pnlRight2->setObjectName(QStringLiteral("pnlRight2"));
    auto* right2 = new QVBoxLayout(pnlRight2);
    right2->setContentsMargins(0, 0, 0, 0);
    pnlPallet = new QWidget(pnlRight2);
    pnlPallet->setObjectName(QStringLiteral("pnlPallet"));
    pnlPallet->setMinimumHeight(320);
    right2->addWidget(pnlPallet);
    // The canvas part switches the colours (canvas_controller.h).
    auto* rbBlackBG = new QRadioButton(tr("Black"), pnlRight2);
    rbBlackBG->setObjectName(QStringLiteral("rbBlackBG"));
    rbBlackBG->setChecked(true);
    auto* rbWhiteBG = new QRadioButton(tr("White"), pnlRight2);
    rbWhiteBG->setObjectName(QStringLiteral("rbWhiteBG"));
    // One row each: side by side, "Black Background" and "White Background"
    // would not fit the 200-pixel side bar in every language.
    right2->addWidget(rbBlackBG);
    right2->addWidget(rbWhiteBG);
    lbLayers = new QListWidget(pnlRight2);
    lbLayers->setObjectName(QStringLiteral("lbLayers"));
    right2->addWidget(lbLayers, 1);
    chkPinSideBar = new QCheckBox(tr("Pin"), pnlRight2);
    chkPinSideBar->setObjectName(QStringLiteral("chkPinSideBar"));
    chkPinSideBar->setChecked(true);
    right2->addWidget(chkPinSideBar);

    pnlRightBaseLayout->addWidget(pnlRight);
    pnlRightBaseLayout->addWidget(pnlRight2, 1);
    row->addWidget(pnlRightBase);

    // The strip that brings an unpinned side bar back.
    CalloutPanel1 = new QWidget(side);
    CalloutPanel1->setObjectName(QStringLiteral("CalloutPanel1"));
    CalloutPanel1->setFixedWidth(8);
    CalloutPanel1->hide();
    row->addWidget(CalloutPanel1);

    tabRight = new QTabWidget(side);
    tabRight->setObjectName(QStringLiteral("tabRight"));
    tabRight->setFixedWidth(180);
    tvPrickingIrons = new QTreeWidget(tabRight);
    tvPrickingIrons->setObjectName(QStringLiteral("tvPrickingIrons"));
    tvPrickingIrons->setHeaderHidden(true);
    tabRight->addTab(tvPrickingIrons, tr("Pricking Irons"));
    // The pages follow the tool: the stitching tool shows the irons, the
    // mandala tool its settings. There is no row of tabs to pick one.
    tabRight->tabBar()->hide();
    tabRight->hide();
    row->addWidget(tabRight);
    return side;
}

void TfrmTesvano::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    auto label = [bar](QLabel*& field, const char* name, int stretch) {
        field = new QLabel(bar);
        field->setObjectName(QString::fromLatin1(name));
        field->setMinimumWidth(60);
        bar->addWidget(field, stretch);
    };
    label(lblStatus, "lblStatus", 4);
    label(lblID, "lblID", 0);
    label(lblRange, "lblRange", 1);
    label(lblLength, "lblLength", 1);
    label(lblTotalLength, "lblTotalLength", 1);
    label(lblNumOfStitches, "lblNumOfStitches", 1);
}

void TfrmTesvano::createTimers() {
    TimerAutoSave = new QTimer(this);
    TimerAutoSave->setObjectName(QStringLiteral("TimerAutoSave"));
    TimerAutoSave->setInterval(1000);
    connect(TimerAutoSave, &QTimer::timeout, this, [this] {
        // Nothing to save before start-up has created the document.
        if (FCreated)
            FAutoSave->TimerAutoSaveTimer();
    });
}

// Start-up, first idle, close and shut-down of the main window.
#include "mainwindow/main_window.h"

#include "widgets/layer_panel.h"

#include "mainwindow/canvas_controller.h"
#include "widgets/canvas_widget.h"
#include "widgets/global_edit.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"
#include "i18n/messages.h"
#include "i18n/multi_lang.h"
#include "core/atomic_file.h"
#include "mainwindow/data_folder.h"
#include "mainwindow/side_panels.h"
#include "core/errors.h"
#include "core/version.h"

#include <QAbstractButton>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QLocale>
#include <QRandomGenerator>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

QString TfrmTesvano::chooseLanguage(const QString& stored, const QString& system,
                                    const std::function<bool(const QString&)>& isSupported) {
    auto supported = [&](const QString& code) { return !code.isEmpty() && isSupported && isSupported(code); };
    if (supported(stored))
        return stored;
    if (supported(system))
        return system;
    return QStringLiteral("en");
}

QString TfrmTesvano::chooseDefaultFont(const QString& langId, const QStringList& fontNames) {
    if (langId == QLatin1String("ja"))
        return QStringLiteral("メイリオ");
    if (fontNames.contains(QStringLiteral("Helvetica")))
        return QStringLiteral("Helvetica");
    return QStringLiteral("Arial");
}

QString TfrmTesvano::translated(const QString& key, const QString& english) const {
    QString text;
    if (FServices.FMultiLang)
        text = FServices.FMultiLang->getTranslation(FServices.FLangID, key);
    return text.isEmpty() ? english : text;
}

void TfrmTesvano::FormCreate() {
    // 1. View and construction state.
    FServices.FBusyMessage.clear();
    FCanvasPart->canvas().resetViewTransform();
    FServices.FDoneOnce = false;
    // 2-3. Number-box list and "mm" texts; the document does not exist yet.
    FServices.FNBList.clear();
    FServices.FMmInchDict.clear();
    FDocument.PathList.clearAll();
    FDocument.FIntersections.clear();
    FView.FShowDblClickLilneTypeChangeWarning = false;
    FTool.FIsNotchMode = false;
    // 4. The clock of the function-key debounce.
    FServices.FStopwatch.start();
    // 5. Controls.
    btnRecalcIntersections->hide();
    chkTangentCircleMode->setChecked(false);
    LayoutTangent->hide();
    rbArc_3_points->setChecked(true);
    // 6. Pointer, selection, layer, mandala, rotation-centre and stitch-order state.
    FTool = {};
    FLayers = {};
    FMandala = {};
    FStitching.FLastStitch = kNoShape;
    FStitching.FSelectNextStitchingHoleMode = false;
    FView.FIsBlackBackgroundMode = true;
    FView.FShowPrintAreas = true;
    FView.FShowDimensionShapes = true;
    sbMandala->setVisible(true);
    // 7. Translation tables with the built-in table, and the language menu.
    FServices.FMultiLang = std::make_shared<TMultiLang>();
    rebuildLanguageMenu();
    // 8. Groups.
    FDocument.FGroupBoundary.clear();
    // 9. This run's tag for its auto-save file; two windows started together
    // are unlikely to draw the same number below 10000.
    FServices.FRandomStr = QString::number(QRandomGenerator::global()->bounded(10000));
    // 10.
    FClipboard.FUseMousePasteMode = true;
    FView.FShowPathDirec = false;
    FPrinting.FPrintLineFactor = 1.0f;
    // 11. Options with their defaults.
    FServices.FOptions = TVek_Options();
    // 12. Undo and redo lists.
    FCore.clearHistory();
    // 13. Per-user folders; a folder that cannot be created ends start-up.
    const TAppDataFolders folders = ensureAppDataFolders();
    removeStaleTemporaryFiles(folders.FAppDataPath);
    FServices.FAppDataPath = folders.FAppDataPath;
    // 14.
    updateWindowCaption(QString());
    // The project commands and the auto-save write into the data folder.
    createProjectCommands();
    // 17. Text editing and tracing images.
    FText = {};
    FTracing = {};
    FPrinting.FIsPrinting = false;
    FPrinting.FIsPrintPreviewing = false;
    // 18. The palette with its 40 built-in entries, entry 0 selected.
    FStyle.FPalletList = TPalletList();
    // 19.
    FDocument.FFilename.clear();
    FClipboard.FCopyBuffer.clear();
    FDocument.FIds.setLastID(0);
    FView.FShowGrid = true;
    FTool.FIsScreenDragging = false;
    FView.FShowRuler = false;
    FView.FRulerFixed = false;
    // 20. Colours of the dark canvas.
    FCanvasPart->applyColourScheme(true);
    // 22. The view once more.
    FCanvasPart->canvas().resetViewTransform();
    // 23. New shapes take the style of palette entry 0.
    const TLineStyle first = FStyle.FPalletList.styleOf(0);
    FStyle.FCurrentColor = first.color;
    FStyle.FCurrentThickness = first.thickness;
    FStyle.FCurrentDash = first.dash;
    // 24-25. Pricking irons: the file's, or the built-in set when it holds none.
    FStitching.FPrickingIronGroups.clear();
    const bool builtInIronsAdded = !loadIronGroups();
    if (builtInIronsAdded)
        addBuiltInIrons(false);
    // 26. The select tool.
    sbSelect->setChecked(true);
    tabConTop->setCurrentWidget(tabTop_Home);
    // 27.
    loadOptions();
    // 28. Irons added in later versions, once.
    if (!builtInIronsAdded && !FServices.FOptions.FNewPrickingIronsAdded)
        addBuiltInIrons(true);
    FServices.FOptions.FNewPrickingIronsAdded = true;
    // 29.
    fillIronTree();
    // 30.
    if (cmbFontNames->count() == 0)
        fillFontNames();
    // 31.
    nbNotchDepth1->setValue(FServices.FOptions.FNotchDepth);
    pnlOpenDemoAtStartup->setVisible(FServices.FOptions.FLoadDemoProjectAtStartup);
    // 32. Language.
    const std::function<bool(const QString&)> isSupported = [this](const QString& code) {
        return FServiceSteps->isLanguageSupported(code).value_or(FServices.FMultiLang->isSupported(code));
    };
    FServices.FLangID = chooseLanguage(FServices.FOptions.FLangID, getSystemLanguage(), isSupported);
    FServices.FOptions.FLangID = FServices.FLangID;
    // Library code without a window looks its messages up here.
    i18n::setCurrent(FServices.FMultiLang.get(), FServices.FLangID);
    setLanguage(FServices.FLangID);
    // 33. Default text font.
    if (FServices.FOptions.FDefaultFont.isEmpty()) {
        QStringList names;
        for (int i = 0; i < cmbFontNames->count(); ++i)
            names.append(cmbFontNames->itemText(i));
        FServices.FOptions.FDefaultFont = chooseDefaultFont(FServices.FLangID, names);
    }
    selectFontInCombo(FServices.FOptions.FDefaultFont);
    // 35. The empty document.
    createDocument();
    Expander1->hide();
    FCreated = true;
    // 37. A project from the command line, else a restored auto-save, else
    // the empty document as the first history step.
    const bool startedByProgram = std::any_of(FArguments.cbegin(), FArguments.cend(), isInstanceIdArgument);
    const bool opened = openCommandLineFile();
    // A project named on the command line shows its memo as File > Open does.
    if (opened && !startedByProgram)
        Expander1->setVisible(!FDocument.PathList.Memo().isEmpty());
    bool restored = false;
    if (!opened) {
        restored = FServiceSteps->recoverAutoSave();
        if (!restored)
            startEmptyDocument();
    }
    // 38. After an update: the demo projects and the release notes, once.
    if (FServices.FOptions.FLastVersion != tesvano::kProgramVersion) {
        FServiceSteps->extractDemoProjects();
        FServiceSteps->showReadMe(FServices.FLangID);
    }
    // 39.
    FLayerPanel->refreshLayerList();
    // 40. The demo project only for a plain start: it must not replace a
    // project named on the command line or a restored drawing, and a window
    // started by the program opens nothing.
    if (FServices.FOptions.FLoadDemoProjectAtStartup && !opened && !restored && !startedByProgram)
        FServiceSteps->openDemoProject();
    else if (FDocument.PathList.printPages().empty())
        FDocument.PathList.clearPrintPagesInfo();
    // 41. The auto-save timer runs for the whole run; the first update check
    // comes 3 s from now.
    TimerAutoSave->start();
    FUpdateChecker->start();
    updateSelectionActions();
    noteStartedOptions();
}

void TfrmTesvano::startEmptyDocument() {
    FCore.startHistory();
    ::setProjectChanged(FDocument.PathList, false);
}

bool TfrmTesvano::openCommandLineFile() {
    bool result = false;
    for (const QString& parameter : std::as_const(FArguments)) {
        if (isInstanceIdArgument(parameter)) {
            result = true;
            continue;
        }
        if (result)
            continue;
        // Only the first parameter names a project; a later one is the
        // stamp that follows "--instance-id" or something else to ignore.
        const QString& path = FArguments.first();
        try {
            result = FServiceSteps->loadProjectFile(path);
        } catch (const std::exception& e) {
            // A project that cannot be read leaves a usable window: an empty
            // untitled document, so a later save cannot write a partly read
            // project over the file.
            const auto* userError = dynamic_cast<const UserError*>(&e);
            FPrompts.showError(userError ? userError->message() : QString::fromUtf8(e.what()));
            createDocument();
            setProjectFileName(QString());
            result = false;
        }
        if (!result)
            break;
    }
    return result;
}

void TfrmTesvano::fillFontNames() {
    const QStringList families = FServiceSteps->systemFontFamilies();
    cmbFontNames->addItems(families);
    const int yuGothic = cmbFontNames->findText(QStringLiteral("Yu Gothic UI"));
    if (yuGothic >= 0)
        cmbFontNames->setCurrentIndex(yuGothic);
}

void TfrmTesvano::selectFontInCombo(const QString& fontName) {
    const int index = cmbFontNames->findText(fontName);
    cmbFontNames->setCurrentIndex(index >= 0 ? index : (cmbFontNames->count() > 0 ? 0 : -1));
}

void TfrmTesvano::applyPinSideBar(bool pinned) {
    chkPinSideBar->setChecked(pinned);
    if (pinned) {
        pnlRight2->show();
        pnlRight->show();
    }
    CalloutPanel1->setVisible(!pinned);
}

void TfrmTesvano::FormActivate() {
    if (!FServices.FDoneOnce)
        QTimer::singleShot(0, this, &TfrmTesvano::onFirstIdle);
}

void TfrmTesvano::onFirstIdle() {
    if (FServices.FDoneOnce)
        return;
    FServices.FDoneOnce = true;
    registerLengthBoxes();
    TGlobalEdit::instance().setPrompts(&FPrompts);
    attachGlobalEditToNumberBoxes(FServices.FNBList);
    if (FServices.FOptions.UnitMode() == TUnitMode::umIN) {
        switchNumberBoxesUnit(FServices.FNBList, FServices.FOptions.LengthFormatSettings());
        writeToolOptions();
        nbDMS_Precision->setValue(4);
        QApplication::processEvents();
    } else {
        nbDMS_Precision->setValue(2);
    }
    // The precision just set is start-up's, not the user's.
    noteStartedOptions();
}

void TfrmTesvano::registerLengthBoxes() {
    // The boxes whose values are lengths, in this order; they follow the unit.
    static const char* const names[] = {
        "nbOffsetDist1",      "nbLineLength1",    "nbEllipseXlen1", "nbEllipseYlen1", "nbBackdropX1",
        "nbBackdropY1",       "nbCenterLineLength1", "nbRectWidth1", "nbRectHeight1", "nbMarkingDistance1",
        "nbFixedPitchLen1",   "nbMarkLen1",       "nbDim_Gap1",     "nbTextRadius1",  "nbNotchDepth1",
        "nbRforArc1",         "nbR",
    };
    FServices.FNBList.clear();
    for (const char* name : names) {
        auto* box = findChild<TNumberBox*>(QString::fromLatin1(name));
        Q_ASSERT(box);
        FServices.FNBList.append(box);
        // The hint shows the value in both units when the pointer enters.
        box->installEventFilter(this);
        box->setAttribute(Qt::WA_AlwaysShowToolTips);
    }
}

bool TfrmTesvano::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        if (watched == CalloutPanel1)
            guarded(FPrompts,
                    [this] { CalloutPanel1MouseEnter({CalloutPanel1, pnlRight, pnlRight2, pnlRightBase, pbox}); });
        else if (watched == chkPinSideBar)
            guarded(FPrompts, [this] { chkPinSideBarEnter(chkPinSideBar); });
        else if (auto* box = qobject_cast<TNumberBox*>(watched); box && FServices.FNBList.contains(box))
            showLengthInBothUnits(*box, FServices.FOptions.LengthFormatSettings());
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmTesvano::FormResize() {
    if (!FCreated)
        return;
    // Up to 1080 pixels the palette and layers sit under the project buttons;
    // on taller screens the buttons go to the bottom.
    pnlRightBaseLayout->removeWidget(pnlRight);
    pnlRightBaseLayout->removeWidget(pnlRight2);
    if (height() <= 1080) {
        pnlRightBaseLayout->addWidget(pnlRight);
        pnlRightBaseLayout->addWidget(pnlRight2, 1);
    } else {
        pnlRightBaseLayout->addWidget(pnlRight2, 1);
        pnlRightBaseLayout->addWidget(pnlRight);
    }
}

void TfrmTesvano::actResetViewExecute() {
    // Fitting needs the canvas's size; before the window is laid out the
    // computed scale would be zero, so the fit waits for the first resize.
    if (pbox->width() <= 0 || pbox->height() <= 0 || !pbox->isVisible()) {
        FView.FFitViewPending = true;
        return;
    }
    FView.FFitViewPending = false;
    FServiceSteps->fitView();
}

void TfrmTesvano::actCloseExecute() {
    close();
}

bool TfrmTesvano::confirmSaveProject() {
    if (!FServiceSteps->isProjectChanged())
        return true;
    const Prompts::Answer answer =
        FPrompts.ask(Prompts::Kind::Warning,
                     translated(QStringLiteral("SaveProject?"),
                                QStringLiteral("Do you want to save the changes to the current project?")),
                     {Prompts::Answer::Yes, Prompts::Answer::No, Prompts::Answer::Cancel});
    bool result = false;
    if (answer == Prompts::Answer::Yes)
        result = FServiceSteps->saveProject();
    else if (answer == Prompts::Answer::No)
        result = true;
    if (result)
        FServiceSteps->deleteAutoSaveFile();
    return result;
}

bool TfrmTesvano::FormCloseQuery() {
    return confirmSaveProject();
}

void TfrmTesvano::closeEvent(QCloseEvent* event) {
    bool canClose = false;
    try {
        canClose = FormCloseQuery();
    } catch (const UserError& e) {
        // A save that failed keeps the window open with the message.
        FPrompts.showError(e.message());
        canClose = false;
    }
    if (canClose)
        event->accept();
    else
        event->ignore();
}

void TfrmTesvano::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    bringWindowToFront(this);
    FormActivate();
}

void TfrmTesvano::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmTesvano::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
    if (FView.FFitViewPending)
        // The layout gives the canvas its size after this event.
        QTimer::singleShot(0, this, [this] {
            if (FView.FFitViewPending)
                actResetViewExecute();
        });
}

void TfrmTesvano::FormDestroy() {
    // 1.
    for (TNumberBox* box : std::as_const(FServices.FNBList))
        box->removeEventFilter(this);
    FServices.FNBList.clear();
    if (FServices.FDoneOnce)
        TGlobalEdit::instance().setPrompts(nullptr);
    FServices.FMmInchDict.clear();
    hide();
    TimerAutoSave->stop();
    // 2-3. The per-user files. One that cannot be written is reported and
    // the others are still written.
    const std::function<void()> writers[] = {
        [this] { saveOptions(); },
        [this] { saveIronGroups(); },
    };
    for (const auto& write : writers) {
        try {
            write();
        } catch (const UserError& e) {
            FPrompts.showError(e.message());
        }
    }
    // 4-8. Everything the window owns goes with its members; the message
    // lookup must not keep the tables.
    i18n::setCurrent(nullptr, QString());
}

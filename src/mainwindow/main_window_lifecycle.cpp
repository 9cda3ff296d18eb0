// Start-up, first idle, close and shut-down of the main window.
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_leather.h"
#include "mainwindow/main_window_repository.h"
#include "mainwindow/drawing_controls.h"
#include "mainwindow/edit_commands.h"
#include "mainwindow/mandala_controls.h"
#include "mainwindow/stitching_controls.h"

#include "widgets/layer_panel.h"
#include "widgets/long_work.h"

#include "mainwindow/canvas_controller.h"
#include "widgets/canvas_widget.h"
#include "widgets/global_edit.h"
#include "widgets/number_box.h"
#include "widgets/pallet_panel.h"
#include "widgets/tool_panel.h"
#include "widgets/prompts.h"
#include "i18n/error_messages.h"
#include "i18n/messages.h"
#include "i18n/multi_lang.h"
#include "core/atomic_file.h"
#include "mainwindow/data_folder.h"
#include "mainwindow/external_links.h"
#include "mainwindow/language_menu.h"
#include "mainwindow/options_store.h"
#include "mainwindow/pricking_iron_tree.h"
#include "mainwindow/print_controller.h"
#include "mainwindow/side_panels.h"
#include "mainwindow/transform_menu.h"
#include "mainwindow/view_controls.h"
#include "tools/autosave.h"
#include "tools/backdrop_commands.h"
#include "tools/layer_commands.h"
#include "tools/project_commands.h"
#include "tools/stitch_options.h"
#include "tools/stitch_order.h"
#include "core/errors.h"
#include "core/version.h"
#include "library/repository_store.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QLocale>
#include <QMenu>
#include <QRandomGenerator>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <QToolButton>
#include <QVBoxLayout>

void TfrmTesvano::FormCreate() {
    // 1. View and construction state.
    FServices.FBusyMessage.clear();
    FCanvasPart->canvas().resetViewTransform();
    FServices.FDoneOnce = false;
    // 2-3. Number-box list and "mm" texts; the document does not exist yet.
    FServices.FNBList.clear();
    FServices.FMmInchDict.clear();
    {
        auto change = FCore.change();
        change.wholeList().clearAll();
        change.intersections().clear();
        change.commitWithoutStep();
    }
    FView.FShowDblClickLilneTypeChangeWarning = false;
    FCore.pointer().FIsNotchMode = false;
    // 4. The clock of the function-key debounce.
    FServices.FStopwatch.start();
    // 5. Controls.
    FBuilt.chkTangentCircleMode->setChecked(false);
    FBuilt.LayoutTangent->hide();
    FBuilt.rbArc_3_points->setChecked(true);
    // 6. Pointer, selection, layer, mandala, rotation-centre and stitch-order state.
    FCore.pointer() = {};
    FCore.layers() = {};
    FCore.mandala() = {};
    FCore.stitchOrder().endSelectNextMode();
    FView.FIsBlackBackgroundMode = true;
    FView.FShowPrintAreas = true;
    FView.FShowDimensionShapes = true;
    FBuilt.sbMandala->setVisible(true);
    // 7. Translation tables with the built-in table, and the language menu.
    FServices.FMultiLang = std::make_shared<TMultiLang>();
    FLanguage->rebuildMenu();
    // 8. Groups.
    FCore.groupBoundaries().clear();
    // 9. The number asked for this run's auto-save file; the auto-save takes
    // the next free one when a running window holds it.
    FServices.FRandomStr = QString::number(QRandomGenerator::global()->bounded(10000));
    // 10.
    FCore.clipboard().FUseMousePasteMode = true;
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
    FCore.windowFacts().dataFolder = folders.FAppDataPath;
    FServices.FCatalogPath = folders.FCatalogPath;
    // 14.
    updateWindowCaption(QString());
    // The project commands and the auto-save write into the data folder.
    createProjectCommands();
    // 17. Text editing and tracing images.
    FText = {};
    FCore.tracing() = {};
    FPrinting.FIsPrinting = false;
    FPrinting.FIsPrintPreviewing = false;
    // 18. The palette with its 40 built-in entries, entry 0 selected.
    FCore.style().FPalletList = TPalletList();
    // 19.
    FCore.setFileName(QString());
    FCore.clipboard().FCopyBuffer.clear();
    {
        auto change = FCore.change();
        change.ids().setLastID(0);
        change.commitWithoutStep();
    }
    FView.FShowGrid = true;
    FCore.pointer().FIsScreenDragging = false;
    FView.FShowRuler = false;
    FCore.windowFacts().measuringTapeShown = false;
    FView.FRulerFixed = false;
    // 20. Colours of the dark canvas.
    FCanvasPart->applyColourScheme(true);
    // 22. The view once more.
    FCanvasPart->canvas().resetViewTransform();
    // 23. New shapes take the style of palette entry 0.
    const TLineStyle first = FCore.style().FPalletList.styleOf(0);
    FCore.style().FCurrentColor = first.color;
    FCore.style().FCurrentThickness = first.thickness;
    FCore.style().FCurrentDash = first.dash;
    // 24-25. Pricking irons: the file's, or the built-in set when it holds none.
    FStitching.FPrickingIronGroups.clear();
    const bool builtInIronsAdded = !FIrons->load();
    if (builtInIronsAdded)
        FIrons->addBuiltIn(false);
    // 26. The select tool.
    FBuilt.sbSelect->setChecked(true);
    FBuilt.tabConTop->setCurrentWidget(FBuilt.tabTop_Home);
    // 27.
    // The palette entries may differ from the built-in ones after a read.
    if (FOptionsStore->load([this] { return FServiceSteps->systemFontFamilies(); }))
        FPalletPanel->repaintPalettePanels();
    // 28. Irons added in later versions, once.
    if (!builtInIronsAdded && !FServices.FOptions.FNewPrickingIronsAdded)
        FIrons->addBuiltIn(true);
    FServices.FOptions.FNewPrickingIronsAdded = true;
    // 29.
    FIrons->fillPrickingIronTree();
    FIrons->selectDefaultPrickingIron();
    // 30.
    if (FBuilt.cmbFontNames->count() == 0)
        FOptionsStore->fillFontNames(FServiceSteps->systemFontFamilies());
    // 31.
    FBuilt.nbNotchDepth1->setValue(FServices.FOptions.FNotchDepth);
    FBuilt.pnlOpenDemoAtStartup->setVisible(FServices.FOptions.FLoadDemoProjectAtStartup);
    // 32. Language.
    const auto isSupported = [this](const QString& code) {
        return FServiceSteps->isLanguageSupported(code).value_or(FServices.FMultiLang->isSupported(code));
    };
    FServices.FLangID =
        TLanguageMenu::chooseLanguage(FServices.FOptions.FLangID, TLanguageMenu::getSystemLanguage(), isSupported);
    FServices.FOptions.FLangID = FServices.FLangID;
    // Library code without a window looks its messages up here.
    i18n::setCurrent(FServices.FMultiLang.get(), FServices.FLangID);
    FLanguage->setLanguage(FServices.FLangID);
    // 33. Default text font.
    if (FServices.FOptions.FDefaultFont.isEmpty()) {
        QStringList names;
        for (int i = 0; i < FBuilt.cmbFontNames->count(); ++i)
            names.append(FBuilt.cmbFontNames->itemText(i));
        FServices.FOptions.FDefaultFont = TLanguageMenu::chooseDefaultFont(FServices.FLangID, names);
    }
    FOptionsStore->selectFont(FServices.FOptions.FDefaultFont);
    // A data folder that cannot be written is said once, now, in the user's
    // language: the shut-down says again only what changed and could not be
    // written.
    if (const QString unwritable = unwritableDataFolder(folders); !unwritable.isEmpty())
        FPrompts.showMessage(Prompts::Kind::Warning, unwritable);
    // 34. The leather catalog.
    FLeather->load();
    // 35. The empty document.
    createDocument();
    // 36. The parts repository.
    FRepository->load(FServices.FAppDataPath);
    FBuilt.Expander1->hide();
    FCreated = true;
    // 37. A project from the command line, else a restored auto-save, else
    // the empty document as the first history step.
    const bool startedByProgram = std::any_of(FArguments.cbegin(), FArguments.cend(), isInstanceIdArgument);
    const bool opened = openCommandLineFile();
    // A project named on the command line shows its memo as File > Open does.
    if (opened && !startedByProgram)
        FBuilt.Expander1->setVisible(!FCore.documentState().PathList.Memo().isEmpty());
    bool restored = false;
    if (!opened) {
        restored = FServiceSteps->recoverAutoSave();
        if (!restored) {
            // The empty document as the first history step.
            FCore.startHistory();
            FCore.setChanged(false);
        }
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
    else if (FCore.documentState().PathList.printPages().empty())
        FCore.printPages().assign(1, TPrintPage{});
    // 41. The auto-save timer runs for the whole run; the first update check
    // comes 3 s from now.
    FBuilt.TimerAutoSave->start();
    FLinks->startUpdateChecks();
    updateSelectionActions();
    FOptionsStore->noteStarted();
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
            FPrompts.showError(i18n::messageOf(e));
            createDocument();
            setProjectFileName(QString());
            result = false;
        }
        if (!result)
            break;
    }
    return result;
}

void TfrmTesvano::onFirstIdle() {
    if (FServices.FDoneOnce)
        return;
    FServices.FDoneOnce = true;
    // The boxes whose values are lengths, from the builders and the tools'
    // panels; they follow the unit.
    FServices.FNBList = FBuilt.lengthBoxes;
    for (const TToolPage& page : FToolPages)
        if (page.panel)
            for (TNumberBox* box : page.panel->lengthBoxes())
                FServices.FNBList.append(box);
    for (TNumberBox* box : std::as_const(FServices.FNBList)) {
        // The hint shows the value in both units when the pointer enters.
        box->installEventFilter(this);
        box->setAttribute(Qt::WA_AlwaysShowToolTips);
    }
    TGlobalEdit::instance().setPrompts(&FPrompts);
    attachGlobalEditToNumberBoxes(FServices.FNBList);
    if (FServices.FOptions.UnitMode() == TUnitMode::umIN) {
        switchNumberBoxesUnit(FServices.FNBList, FServices.FOptions.LengthFormatSettings());
        writeToolOptions();
        FBuilt.nbDMS_Precision->setValue(4);
        QApplication::processEvents();
    } else {
        FBuilt.nbDMS_Precision->setValue(2);
    }
    // The precision just set is start-up's, not the user's.
    FOptionsStore->noteStarted();
}

bool TfrmTesvano::eventFilter(QObject* watched, QEvent* event) {
    // A second close while the window closes (the title bar's button pressed
    // again, a quit request, a call to close) would be taken by the toolkit
    // as already accepted: it sends no close event and destroys the native
    // window, so the window vanished before its shut-down had an outcome and
    // the keep-or-lose question was never asked. It is refused here instead;
    // the close under way decides.
    if (event->type() == QEvent::Close && FClosing && watched == windowHandle()) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::Enter) {
        if (watched == FBuilt.CalloutPanel1)
            guarded(FPrompts, [this] {
                CalloutPanel1MouseEnter(
                    {FBuilt.CalloutPanel1, FBuilt.pnlRight, FBuilt.pnlRight2, FBuilt.pnlRightBase, FBuilt.pbox});
            });
        else if (watched == FBuilt.chkPinSideBar)
            guarded(FPrompts, [this] { chkPinSideBarEnter(FBuilt.chkPinSideBar); });
        else if (auto* box = qobject_cast<TNumberBox*>(watched); box && FServices.FNBList.contains(box))
            showLengthInBothUnits(*box, FServices.FOptions.LengthFormatSettings());
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmTesvano::actResetViewExecute() {
    // Fitting needs the canvas's size; before the window is laid out the
    // computed scale would be zero, so the fit waits for the first resize.
    if (FBuilt.pbox->width() <= 0 || FBuilt.pbox->height() <= 0 || !FBuilt.pbox->isVisible()) {
        FView.FFitViewPending = true;
        return;
    }
    FView.FFitViewPending = false;
    FServiceSteps->fitView();
}

bool TfrmTesvano::confirmSaveProject() {
    if (!FServiceSteps->isProjectChanged())
        return true;
    const Prompts::Answer answer =
        FPrompts.ask(Prompts::Kind::Warning,
                     FLanguage->text(QStringLiteral("SaveProject?"),
                                     QStringLiteral("Do you want to save the changes to the current project?")),
                     {Prompts::Answer::Yes, Prompts::Answer::No, Prompts::Answer::Cancel});
    if (answer == Prompts::Answer::Yes) {
        const bool saved = FServiceSteps->saveProject();
        // The project file holds the drawing now.
        if (saved)
            FServiceSteps->deleteAutoSaveFile();
        return saved;
    }
    return answer == Prompts::Answer::No;
}

void TfrmTesvano::closeEvent(QCloseEvent* event) {
    FClosing = true;
    const auto closed = qScopeGuard([this] { FClosing = false; });
    bool canClose = false;
    try {
        canClose = confirmSaveProject();
    } catch (const std::exception& e) {
        // A save that failed keeps the window open with the message.
        FPrompts.showError(i18n::messageOf(e));
        canClose = false;
    }
    // The per-user files are written while the window is still there: what
    // cannot be written is said once, and the user may keep the window open
    // with everything in it rather than lose it.
    if (canClose && !FUserFilesWritten) {
        const TUserFilesNotWritten notWritten = writeUserFiles();
        canClose = notWritten.failures.isEmpty() ||
                   FPrompts.askNamed(Prompts::Kind::Warning,
                                     i18n::text(QStringLiteral("ShutDownNotWritten")) + QStringLiteral("\n\n") +
                                         notWritten.failures.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n") +
                                         keepOrLoseQuestion(notWritten),
                                     {{Prompts::Answer::No, i18n::text(QStringLiteral("KeepWindowOpen"))},
                                      {Prompts::Answer::Yes, i18n::text(QStringLiteral("CloseAndLoseChanges"))}}) ==
                       Prompts::Answer::Yes;
        FUserFilesWritten = canClose;
    }
    if (canClose) {
        // The drawing goes with the window: only now does its auto-saved
        // copy go too. Until here any step could keep the window open.
        FServiceSteps->deleteAutoSaveFile();
        event->accept();
    } else {
        event->ignore();
    }
}

QString TfrmTesvano::keepOrLoseQuestion(const TUserFilesNotWritten& notWritten) {
    // What keeping the window open is good for, as far as it fits what was
    // not written and why.
    QStringList advice;
    if (notWritten.lockedOut)
        advice.append(i18n::text(QStringLiteral("ShutDownAdviceWait")));
    if (notWritten.otherCause)
        advice.append(i18n::text(QStringLiteral("ShutDownAdviceFreeSpace")));
    if (notWritten.shops) {
        // The way to the export, in the words the window shows: the export
        // is offered only with the leather tool chosen, and writes the shop
        // chosen on its page.
        const TToolTable& tools = FCore.tools();
        const QAbstractButton* leatherTool =
            FBuilt.toolGroup->button(int(tools.find(TToolKind::LeatherSimulator) - tools.rows().data()));
        advice.append(i18n::text(QStringLiteral("ShutDownAdviceExportShop"))
                          .arg(i18n::captionName(leatherTool->text()),
                               i18n::captionName(FLeather->panel().shopHeading()),
                               i18n::captionName(FBuilt.fileMenu->title()),
                               i18n::captionName(FActions.require("actExportCatalog")->text())));
    }
    advice.append(i18n::text(QStringLiteral("ShutDownKeepOrLose")));
    return advice.join(QLatin1Char('\n'));
}

TfrmTesvano::TUserFilesNotWritten TfrmTesvano::writeUserFiles() {
    // A shut-down that writes a shop of photographs, or waits for another
    // window's, says so after a second.
    TLongWork work(this, i18n::text(QStringLiteral("ShutDownWritingFiles")), FServiceSteps->fileProgressDelay());
    TUserFilesNotWritten out;
    // Each step's failures, told apart by whether it gave a file up to
    // another window that held it.
    const auto write = [&out, &work](auto step, bool shops = false) {
        const int locksBefore = work.locksNotTaken();
        const qsizetype failuresBefore = out.failures.size();
        try {
            step();
        } catch (const std::exception&) {
            out.failures.append(i18n::messageOfCurrentException());
        }
        if (out.failures.size() == failuresBefore)
            return;
        out.shops = out.shops || shops;
        (work.locksNotTaken() > locksBefore ? out.lockedOut : out.otherCause) = true;
    };
    write([this] { FOptionsStore->save(); });
    write([this, &out, &work] { out.failures += FLeather->save(work); }, true);
    write([this] { FRepository->saveIndex(); });
    write([this, &work] { FRepository->saveTree(work.lockWait()); });
    write([this, &work] { FIrons->save(work.lockWait()); });
    return out;
}

void TfrmTesvano::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The native window's close requests are looked at (eventFilter); a
    // filter installed again stays one.
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
    bringWindowToFront(this);
    if (!FServices.FDoneOnce)
        QTimer::singleShot(0, this, &TfrmTesvano::onFirstIdle);
}

void TfrmTesvano::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !FServices.FDoneOnce)
        QTimer::singleShot(0, this, &TfrmTesvano::onFirstIdle);
}

void TfrmTesvano::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (FCreated)
        arrangeSideBar({FBuilt.CalloutPanel1, FBuilt.pnlRight, FBuilt.pnlRight2, FBuilt.pnlRightBase, FBuilt.pbox},
                       height());
    if (FView.FFitViewPending)
        // The layout gives the canvas its size after this event.
        QTimer::singleShot(0, this, [this] {
            if (FView.FFitViewPending)
                actResetViewExecute();
        });
}

TfrmTesvano::~TfrmTesvano() {
    // 1.
    for (TNumberBox* box : std::as_const(FServices.FNBList))
        box->removeEventFilter(this);
    FServices.FNBList.clear();
    if (FServices.FDoneOnce)
        TGlobalEdit::instance().setPrompts(nullptr);
    FServices.FMmInchDict.clear();
    hide();
    FBuilt.TimerAutoSave->stop();
    // 2-3. The per-user files, unless the close wrote them: a window that
    // goes without being closed writes them now, and says once what could
    // not be written.
    if (!FUserFilesWritten) {
        // A catalog still on its way is dropped unwritten: nothing of it changed.
        FLeather->panel().endCatalogReading();
        const QStringList failures = writeUserFiles().failures;
        if (!failures.isEmpty())
            FPrompts.showError(i18n::text(QStringLiteral("ShutDownNotWritten")) + QStringLiteral("\n\n") +
                               failures.join(QStringLiteral("\n\n")));
    }
    // 4-8. Everything the window owns goes with its members; the message
    // lookup must not keep the tables.
    i18n::setCurrent(nullptr, QString());
}

void TfrmTesvano::actOpenOptionsExecute() {
    FOptionsStore->openDialog([this] {
        const bool inch = FServices.FOptions.UnitMode() == TUnitMode::umIN;
        // The window's texts swap "mm" and "in" when it is translated again.
        translateForm(this);
        switchNumberBoxesUnit(FServices.FNBList, FServices.FOptions.LengthFormatSettings());
        // The boxes now read in the new unit; the tools' options follow them.
        writeToolOptions();
        FBuilt.nbDMS_Precision->setValue(inch ? 4 : 2);
        QApplication::processEvents();
        FCanvasPart->refresh();  // the rulers too: their labels are in the unit
    });
}

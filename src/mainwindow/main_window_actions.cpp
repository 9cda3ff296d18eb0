// The window's actions and menus. Commands that belong to parts of the
// program not yet in the tree are present as actions that do nothing, so
// menus, shortcuts and translation keys are in place.
#include "mainwindow/main_window.h"

#include "mainwindow/main_window_leather.h"
#include "mainwindow/print_controller.h"

#include "widgets/prompts.h"
#include "tools/path_convert.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// Fills the main window's menu bar and creates the actions behind it. Actions are held by name in
// a TWindowActions: createActions makes them with their text, shortcut and handler where they have
// one, and buildMenus places them in menus purely by those names. A name therefore has to be
// spelled the same in both places. Two names in the Tools list, actConvertArcToBezier and
// actDrawBoundary, are made in createConvertActions instead. The menus that other code extends are
// handed back in a TMainMenus, as createBoxStitchMenu does when it appends its submenu to the
// Tools menu it is given.
TMainMenus buildMenus(QMenuBar* bar, const TWindowActions& actions) {
    // This is a free function, so it borrows the window class's tr; the titles are then looked up
    // in the same translation context as the action texts.
    const auto tr = [](const char* text) { return TfrmTesvano::tr(text); };
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The object name stays the same whatever language the title is shown in, so code can find a
    // menu by name after a translation.
    auto menu = [bar](const char* name, const QString& title) {
        QMenu* m = bar->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };

    QMenu* file = menu("miFile", tr("File"));
    actions.addEntries(file,
                       {"actNewProject", "actLoadProject", "actOpenDemoProject", "actSaveProject", "actSaveProjectAs",
                        "", "actImportSVG", "actExportAsSVG", "actExportAsDXF", "actExportAsPDF", "actPrint", "",
                        "actImportCatalog", "actExportCatalog", "",
                        "actOpenNewWindow", "actOpenOptions", "", "actClose"});

    QMenu* edit = menu("miEdit", tr("Edit"));
    actions.addEntries(edit, {"actUndo", "actRedo", "", "actCutToClipboard", "actCopyToClipboard",
                              "actPasteFromClipboard"});

    // View and Help are filled on the spot and their pointers dropped. QMenuBar::addMenu(title)
    // makes the bar the owner, so nothing here has to delete them.
    actions.addEntries(menu("miView", tr("View")),
                       {"actResetView", "actShowHideGrid", "actShowHideTracings", "actShowHideDimensionLines",
                        "actShowHideStitchingSimulator", "actShowHidePrintAreas"});

    // The shape commands; the transform part adds its menus at the end.
    QMenu* shape = menu("miTools", tr("Tools"));
    // Names are matched as text, so the spelling of actShowHideBeizerOffsetSupportLInes must stay
    // letter for letter what createActions uses.
    actions.addEntries(shape, {"actSeparateTemplateIntoShapes", "actConvertToPath", "actConvertACopyToPath",
                               "actConvertArcToBezier", "actDrawBoundary", "",
                               "actShowHideScale", "actShowHideBeizerOffsetSupportLInes", ""});

    // The title is a literal rather than a tr text, so it reads the same in every language and a
    // user can still find it after choosing the wrong one. The menu is left empty here and
    // returned for the caller to fill.
    QMenu* language = menu("miLanguage", QStringLiteral("言語(Language)"));

    actions.addEntries(menu("miHelp", tr("Help")),
                       {"actViewHotKeyList", "actHowToUseMandala", "actShowReleaseNote", "actViewReleaseNotes",
                        "actShowLicenseAgreement", "", "actVisitWebsite", "actVisitFAQ", "actVisitYouTube",
                        "actVisitTwitter", "actShowDonation", "", "actShowAbout"});
    // The values go in by position and all four are QMenu pointers, so a swapped pair would still
    // compile and send later entries to the wrong menu.
    return {file, edit, shape, language};
}

// make creates an action, on attaches a handler to one that exists, and makeOn does both. The
// lambdas capture the window and read members such as FPrint and FLeather only when triggered, so
// those parts must exist by the first trigger, not when this runs.
void TfrmTesvano::createActions() {
    // Project.
    FActions.make("actNewProject", tr("New Project"), QKeySequence(Qt::CTRL | Qt::Key_N));
    FActions.make("actLoadProject", tr("Open Project..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    FActions.make("actOpenDemoProject", tr("Open Demo Project"));
    FActions.make("actSaveProject", tr("Save Project"), QKeySequence(Qt::CTRL | Qt::Key_S));
    FActions.make("actSaveProjectAs", tr("Save Project As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    FActions.make("actOpenNewWindow", tr("Open New Window"));
    FActions.make("actImportSVG", tr("Import SVG..."));
    FActions.on("actImportSVG", [this] { actImportSVGExecute(); });
    FActions.make("actExportAsSVG", tr("Export As SVG..."));
    // SVG and DXF export share one handler. The action passed in is the only difference between
    // the two calls, so each lambda must look up its own name.
    FActions.on("actExportAsSVG", [this] { actExportAsSVGExecute(FActions.find("actExportAsSVG")); });
    FActions.make("actExportAsDXF", tr("Export As DXF..."));
    FActions.on("actExportAsDXF", [this] { actExportAsSVGExecute(FActions.find("actExportAsDXF")); });
    FActions.make("actPrint", tr("Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    FActions.on("actPrint", [this] { FPrint->actPrintExecute(); });
    FActions.make("actExportAsPDF", tr("Export As PDF..."));
    FActions.on("actExportAsPDF", [this] { FPrint->actExportAsPDFExecute(); });
    // Catalog data files; the export only while the leather tool is chosen.
    FActions.makeOn("actImportCatalog", tr("Import leather and tool catalog data"),
                    [this] { FLeather->actImportCatalogExecute(); });
    // makeOn returns the new action, which lets it start disabled in the same statement; the
    // import above stays enabled.
    FActions.makeOn("actExportCatalog", tr("Export leather and tool catalog data"),
                    [this] { FLeather->actExportCatalogExecute(); })->setEnabled(false);
    connect(FActions.make("actOpenOptions", tr("Settings...")), &QAction::triggered, this,
            &TfrmTesvano::actOpenOptionsExecute);
    // QWidget::close sends a close event that the window can refuse, so this command takes the
    // same path as the title bar's close button.
    connect(FActions.make("actClose", tr("Close"), QKeySequence(Qt::ALT | Qt::Key_F4)), &QAction::triggered, this,
            &TfrmTesvano::close);

    // Edit.
    FActions.make("actUndo", tr("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    FActions.make("actRedo", tr("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    FActions.make("actCutToClipboard", tr("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
    FActions.make("actCopyToClipboard", tr("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    FActions.make("actPasteFromClipboard", tr("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    // "*" reaches it through the key table; a shortcut would run it twice.
    FActions.makeOn("actClearAll", tr("Clear All"), [this] { actClearAllExecute(); });

    // View.
    FActions.makeOn("actResetView", tr("Reset View"), [this] { actResetViewExecute(); },
                    QKeySequence(Qt::CTRL | Qt::Key_R));

    // Handlers in view_controls.cpp.
    FActions.make("actShowHideDimensionLines", tr("Show/Hide Dimension Lines"), QKeySequence(Qt::Key_F5));
    // Checked while the simulation is on.
    FActions.make("actShowHideStitchingSimulator", tr("Turn On/Off Stitching Simulator"), QKeySequence(Qt::Key_F6))
        ->setCheckable(true);
    // buildMenus lists this action in no menu; the same holds for actClearAll.
    FActions.make("actChangeStitchingHoleShape", tr("Open Pricking Iron Toolbox..."),
                  QKeySequence(Qt::CTRL | Qt::Key_H));
    FActions.make("actShowHidePrintAreas", tr("Show/Hide Print Areas"), QKeySequence(Qt::Key_F7));
    FActions.make("actShowHideGrid", tr("Show/Hide Grid"));
    FActions.make("actShowHideTracings", tr("Show/Hide Tracing Images"));
    FActions.make("actShowHideScale", tr("Show/Hide Measuring Tape"));
    FActions.make("actShowHideBeizerOffsetSupportLInes", tr("Show/Hide Bezier Offset Support Lines"));

    // Shapes.
    FActions.makeOn("actSeparateTemplateIntoShapes", tr("Separate Template into Shapes"), [this] {
        // The check comes before any work, so a repeated press changes nothing. The F8 key is
        // separate from the F9 key used below, so separating does not count as a repeat of
        // converting.
        if (FActions.isRepeated(QStringLiteral("F8")))
            return;
        separateSelectedTemplates(FCore);
        // Has to follow the separation, so that it judges the selection the command leaves behind
        // and not the one it started with.
        updateSelectionActions();
    }, QKeySequence(Qt::Key_F8));
    // F9, the menu and the context menu replace the sources: a Shift left
    // over from an earlier click or key never turns the command into a copy.
    // F10 makes a converted copy and shares F9's debounce, so F9 then F10 in
    // quick succession runs only the first.
    for (const bool copy : {false, true})
        FActions.makeOn(copy ? "actConvertACopyToPath" : "actConvertToPath",
                        copy ? tr("Convert a Copy of Selected Shapes into a Path object")
                             : tr("Convert Selected Shapes into a Path object"),
                        [this, copy] {
            // Both passes of the loop use the same "F9" key here, which is what makes the two
            // commands share one debounce. Giving F10 its own key would let both run in quick
            // succession.
            if (FActions.isRepeated(QStringLiteral("F9")))
                return;
            // copy is captured by value because the loop variable is gone when the action fires.
            // The first pass has copy false and makes actConvertToPath on F9; the second has copy
            // true and makes actConvertACopyToPath on F10.
            convertSelectionToPath(FCore, copy);
            updateSelectionActions();
        }, QKeySequence(copy ? Qt::Key_F10 : Qt::Key_F9));

    // Help and links.
    FActions.make("actShowAbout", tr("About Tesvano CAD"));
    // The help and link actions down to the end get only a text here; this function gives them no
    // shortcut and no handler.
    FActions.make("actShowReleaseNote", tr("Release Notes"));
    FActions.make("actViewReleaseNotes", tr("Release Notes (Website)"));
    FActions.make("actShowLicenseAgreement", tr("License Agreement"));
    FActions.make("actViewHotKeyList", tr("Shortcut Key List"));
    FActions.make("actHowToUseMandala", tr("How to Use Mandala Mode"));
    FActions.make("actVisitWebsite", tr("Visit Website"));
    FActions.make("actVisitFAQ", tr("Frequently Asked Questions (FAQ)"));
    FActions.make("actVisitYouTube", tr("Tutorial Videos (YouTube)"));
    FActions.make("actVisitTwitter", tr("Twitter"));
    FActions.make("actShowDonation", tr("About Donations"));
}

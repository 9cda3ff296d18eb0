/*
 * Runs the project actions: new, open, open demo, save and save as. Each action runs inside
 * guardedAction, which turns a thrown standard exception into an error prompt. Actions that
 * replace the drawing ask about saving first, then swap the document, reset the state tied to the
 * old one, start a new history and tell the window through notifications. The auto-saved copy is
 * dropped only once a save has succeeded or the new drawing is in place, so a cancelled or failed
 * action keeps it.
 */
#include "tools/project_commands.h"

#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/prompts.h"
#include "io/vek_options.h"
#include "model/arc_to_beziers.h"
#include "i18n/error_messages.h"
#include "i18n/messages.h"
#include "model/draw_pallet.h"
#include "model/duplicate_shapes.h"
#include "model/intersection_upkeep.h"
#include "core/errors.h"
#include "model/stitch_links.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {


// A long open or save in the window's status bar.
class FileProgress final : public TProgressGate::Display {
public:
    // The gate is given this object as its display and calls showProgress back on it. The pointer
    // from report() is therefore valid only while this object lives, so reading or writing has to
    // finish inside the same block.
    FileProgress(TEditorCore& core, TFileProgress::Work work)
        : core_(core), work_(work), gate_(*this, core.windowFacts().fileProgressDelay) {}
    TProgressReport* report() { return &gate_; }
    void showProgress(int percent) override { core_.notify(TFileProgress{work_, percent}); }

private:
    TEditorCore& core_;
    TFileProgress::Work work_;
    TProgressGate gate_;
};

}  // namespace

TProjectCommands::TProjectCommands(TEditorCore& core, const TPrickingIronGroups& irons)
    : FCore(core),
      FState{core.tracing().FBackdrops, irons, core.style().FPalletList},
      FPrompts(core.window().prompts()) {}

TEditorWindow& TProjectCommands::window() const { return FCore.window(); }

QDateTime TProjectCommands::now() const { return FCore.window().now(); }

const QString& TProjectCommands::fileName() const { return FCore.documentState().FFilename; }

void TProjectCommands::setFileName(const QString& fileName) { FCore.setFileName(fileName); }

const TShapeList& TProjectCommands::document() const { return FCore.document(); }

void TProjectCommands::updateCaption() { FCore.notify(TWindowText{TWindowText::Kind::ProjectName, fileName()}); }

QString TProjectCommands::fileFilter() { return QStringLiteral("Tesvano CAD (*.vekc)"); }

template <typename F>
void TProjectCommands::guardedAction(F&& work) {
    // Whatever the work did before it threw stays done, so the actions put their risky steps ahead
    // of those that depend on success.
    try {
        work();
    } catch (const std::exception& e) {
        FPrompts.showError(i18n::messageOf(e));
    }
}

// ---- Saving ---------------------------------------------------------------------------

bool TProjectCommands::saveProject() {
    // saveProjectAs sets a non-empty name and calls back here, so the two do not call each other
    // endlessly.
    if (fileName().isEmpty())
        return saveProjectAs();
    const TShapeList& doc = document();
    // The memo box is where the user types; an edit not yet taken over is
    // saved too.
    if (const std::optional<QString> typed = FCore.window().typedMemo(); typed && *typed != doc.Memo())
        FCore.setMemo(*typed);
    {
        // The block ends the busy cursor and the progress display as soon as the file is written,
        // and also when writing throws.
        TBusyCursor busy(FCore.window());
        FileProgress progress(FCore, TFileProgress::Work::Saving);
        ::saveProject(fileName(), doc, FState.backdrops, progress.report());
    }
    updateCaption();
    // Reached only if writing did not throw. After a failed save the document still counts as
    // changed, and the save question will come again.
    FCore.setChanged(false);
    FCore.notify(TWindowText{TWindowText::Kind::Status,
                             i18n::text(QStringLiteral("StatusSaved")) + QFileInfo(fileName()).fileName()});
    FCore.setSavedTime(now());
    FCore.notify(TWindowEvent::RestartAutoSaveTimer);
    return true;
}

bool TProjectCommands::saveProjectAs() {
    const QFileInfo current(fileName());
    QString start = current.fileName();
    // QFileInfo gives the path "." for a bare name, which is then offered as it is. A name with a
    // folder, such as /work/a.vekc, makes the dialog start in /work with a.vekc filled in.
    if (!fileName().isEmpty() && current.path() != QLatin1String("."))
        start = QDir(current.path()).filePath(current.fileName());
    QString chosen = FPrompts.saveFileName(i18n::text(QStringLiteral("SaveAsTitle")), start, fileFilter());
    if (chosen.isEmpty())
        return false;
    // Only a name without a suffix gets one: "plan" is extended, while "plan.v2" already has the
    // suffix "v2" and stays as typed.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + kProjectFileSuffix;
    const QString previous = fileName();
    // Set before saving because saveProject takes its target from fileName(). A cancelled dialog
    // has returned earlier, so the old name is untouched then.
    setFileName(chosen);
    try {
        return saveProject();
    } catch (...) {
        // The document was never written under the new name.
        setFileName(previous);
        throw;
    }
}

// ---- Reading --------------------------------------------------------------------------

TProjectReadContext TProjectCommands::readContext() const {
    // The context points into FState and its image loader holds a plain pointer to the window, so
    // it must be used while both exist. The caller adds the progress report itself.
    TProjectReadContext context;
    context.irons = &FState.irons;
    context.pallet = &FState.pallet;
    context.style = FCore.currentStyle();
    context.convertEllipse = [](const TVek_Path& ellipse) { return ellipseToBeziers(ellipse); };
    context.repairStitchLinks = [](TShapeList& doc) { repairStitchLinks(doc); };
    TEditorWindow* w = &window();
    context.loadBackdropImage = [w](const QString& projectFile, const QString& storedPath) {
        return w->loadBackdropImage(projectFile, storedPath);
    };
    return context;
}

void TProjectCommands::replaceBackdrops(TBackdropList images) {
    FState.backdrops = std::move(images);
    FCore.notify(TWindowEvent::BackdropsReplaced);
}

// A point picked for the old document means nothing in the new one.
void TProjectCommands::resetPointState() {
    FCore.pointer().FIsRotationCenterSpecified = false;
    FCore.notify(TWindowEvent::ForgetPrintAreas);
}

// The document as the only history step, unchanged, without change or save time.
void TProjectCommands::startHistory() {
    FCore.startHistory();
}

// Reads the file into a local project first; a throw there leaves the current document, name and
// history as they were. The new document is then installed, and the window state and the history
// follow from it.
bool TProjectCommands::loadProjectFile(const QString& path) {
    TProject project;
    {
        TBusyCursor busy(FCore.window());
        FileProgress progress(FCore, TFileProgress::Work::Opening);
        TProjectReadContext context = readContext();
        context.progress = progress.report();
        project = ::loadProjectFile(path, context);
    }
    // The whole file was read: only now does anything of the window change.
    FCore.replaceDocument(std::move(project.document), project.intersections, project.lastID);
    replaceBackdrops(std::move(project.backdrops));
    const TShapeList& doc = document();
    FCore.notify(TWindowText{TWindowText::Kind::Memo, doc.Memo()});

    // The name comes before updateCaption, which reads it back through fileName().
    setFileName(path);
    updateCaption();
    FCore.notify(TWindowEvent::FitView);
    resetPointState();

    startHistory();
    FCore.requestRefresh();
    FCore.notify(TWindowEvent::LayersReplaced);
    // The first layer of the new document becomes active, or 0 if it has none; the old active
    // layer need not exist here.
    FCore.layers().FActiveLayer = doc.Layers().empty() ? 0 : doc.Layers().front();

    // Identical shapes on one layer go at once, as a step of their own that
    // one undo takes back.
    {
        // The change is closed on both paths: as an undo step if at least one duplicate went, and
        // without a step otherwise, so a file with no duplicates opens with nothing to undo.
        auto change = FCore.change();
        if (deleteDuplicateShapes(change.wholeList(), change.intersections().intersections(), false) > 0)
            change.commit();
        else
            change.commitWithoutStep();
    }
    // Asked after the duplicates are gone, so the warning concerns the drawing that is left.
    if (FCore.intersections().intersections().overBudget())
        FPrompts.showMessage(Prompts::Kind::Warning, intersectionsOverBudgetMessage());
    // An image whose stored picture was refused stays without pixels.
    for (const std::shared_ptr<TBackdrop>& image : FState.backdrops)
        if (image && !image->PictureRefusal().isEmpty())
            FPrompts.showMessage(Prompts::Kind::Warning, image->PictureRefusal());
    return true;
}

// ---- The save question ------------------------------------------------------------------

bool TProjectCommands::confirmSaveProject() {
    // True means the caller may go on and replace the drawing. An unchanged document needs no
    // question.
    if (!document().IsChanged())
        return true;
    const Prompts::Answer answer =
        FPrompts.ask(Prompts::Kind::Warning, i18n::text(QStringLiteral("SaveProject?")),
                     {Prompts::Answer::Yes, Prompts::Answer::No, Prompts::Answer::Cancel});
    if (answer == Prompts::Answer::Yes) {
        // Yes does not guarantee true: for an unnamed project the save dialog can be cancelled,
        // and the resulting false stops the caller, so nothing is lost. A failed write throws and
        // ends the whole action.
        const bool saved = saveProject();
        // The project file holds the drawing now.
        if (saved)
            FCore.notify(TWindowEvent::DeleteAutoSaveFile);
        return saved;
    }
    // Not wanted, but still on screen: the caller may yet be cancelled (a
    // file dialog, a file that does not read), so the drawing keeps its
    // auto-saved copy until drawingReplaced.
    return answer == Prompts::Answer::No;
}

// To be called after the new drawing is in place; any earlier and a failed open would have cost
// the old drawing its auto-saved copy.
void TProjectCommands::drawingReplaced() { FCore.notify(TWindowEvent::DeleteAutoSaveFile); }

// ---- Actions ------------------------------------------------------------------------------

void TProjectCommands::actNewProjectExecute() {
    guardedAction([&] {
        FCore.notify(TWindowEvent::CancelTextEditing);
        // Everything below replaces the drawing, so nothing but cancelling the text edit may come
        // before this question.
        if (!confirmSaveProject())
            return;
        FCore.notify(TWindowText{TWindowText::Kind::Memo, QString()});
        FCore.notify(TWindowEvent::EndTextEditing);
        FCore.notify(TWindowSwitch{TWindowSwitch::Kind::DemoPanel, false});

        // The document is replaced before startHistory below, which makes the empty drawing the
        // first history step.
        FCore.newDocument();
        drawingReplaced();
        replaceBackdrops({});
        resetPointState();
        setFileName(QString());

        FState.pallet.showAllPaletteEntries(true);
        FCore.notify(TWindowEvent::PaletteReplaced);
        updateCaption();
        FCore.layers().FActiveLayer = 0;
        FCore.notify(TWindowEvent::LayersReplaced);
        startHistory();
        FCore.notify(TWindowEvent::FitView);
        FCore.notify(TWindowSwitch{TWindowSwitch::Kind::HighlightActiveLayer, false});
        FCore.notify(TWindowSwitch{TWindowSwitch::Kind::MemoExpanded, false});
        FCore.requestRefresh();
    });
}

void TProjectCommands::actLoadProjectExecute() {
    guardedAction([&] {
        FCore.notify(TWindowEvent::CancelTextEditing);
        if (!confirmSaveProject())
            return;
        const QString folder = fileName().isEmpty() ? QString() : QFileInfo(fileName()).path();
        const QString chosen = FPrompts.openFileName(i18n::text(QStringLiteral("OpenTitle")), folder, fileFilter());
        // Cancelling the dialog leaves the drawing alone, even after the user answered No to
        // saving it; that is why the auto-saved copy is still kept at this point.
        if (chosen.isEmpty())
            return;
        FCore.notify(TWindowEvent::EndTextEditing);
        FCore.notify(TWindowSwitch{TWindowSwitch::Kind::DemoPanel, false});
        FCore.notify(TWindowSwitch{TWindowSwitch::Kind::HighlightActiveLayer, false});
        FState.pallet.showAllPaletteEntries(true);
        FCore.notify(TWindowEvent::PaletteReplaced);
        // If the file does not read, the throw skips drawingReplaced, so the auto-saved copy of
        // the old drawing survives. The memo is judged afterwards because document() then returns
        // the new one.
        loadProjectFile(chosen);
        drawingReplaced();
        FCore.notify(TWindowSwitch{TWindowSwitch::Kind::MemoExpanded, !document().Memo().isEmpty()});
    });
}

QString TProjectCommands::demoProjectPath() const {
    const QString lang = FCore.userOptions().FLangID;
    // Every language other than "ja" gets the English demo. With a data folder /data the result is
    // /data/demo/ followed by the name.
    const QString name = lang == QLatin1String("ja") ? QStringLiteral("demo_2.0.8_ja.vekc")
                                                     : QStringLiteral("demo_2.0.8_en.vekc");
    const QString folder = FCore.windowFacts().dataFolder;
    return QDir(QDir(folder).filePath(QStringLiteral("demo"))).filePath(name);
}

void TProjectCommands::actOpenDemoProjectExecute() {
    guardedAction([&] {
        const QString path = demoProjectPath();
        // A demo that is not there is reported before the drawing is put at
        // stake: the save question comes only when the demo can be opened.
        if (!QFileInfo::exists(path))
            FCore.notify(TWindowEvent::ExtractDemoProjects);
        // The second look at the disk decides, since the extraction asked for above may not have
        // produced the file.
        if (!QFileInfo::exists(path)) {
            FPrompts.showError(i18n::text(QStringLiteral("DemoProjectNotFound")));
            return;
        }
        FCore.notify(TWindowEvent::CancelTextEditing);
        if (!confirmSaveProject())
            return;
        FCore.notify(TWindowEvent::EndTextEditing);
        FState.pallet.showAllPaletteEntries(true);
        FCore.notify(TWindowEvent::PaletteReplaced);
        FCore.notify(TWindowSwitch{TWindowSwitch::Kind::HighlightActiveLayer, true});
        loadProjectFile(path);
        drawingReplaced();
        // The demo panel is shown after loading, so a demo that fails to read does not open it.
        FCore.notify(TWindowSwitch{TWindowSwitch::Kind::DemoPanel, true});
        FCore.notify(TWindowSwitch{TWindowSwitch::Kind::MemoExpanded, false});
    });
}

void TProjectCommands::actSaveProjectExecute() {
    guardedAction([&] {
        // False means the save dialog was cancelled. Nothing was written, so the auto-saved copy
        // stays.
        if (saveProject())
            FCore.notify(TWindowEvent::DeleteAutoSaveFile);
    });
}

void TProjectCommands::actSaveProjectAsExecute() {
    guardedAction([&] {
        if (saveProjectAs())
            FCore.notify(TWindowEvent::DeleteAutoSaveFile);
    });
}

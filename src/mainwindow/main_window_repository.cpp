// The parts repository: at start-up the program's own parts unpacked into
// the data folder, then every part file and the folder tree read; the
// commands that open the repository window, register parts and import them.
#include "mainwindow/main_window_repository.h"

#include "mainwindow/main_window.h"
#include "mainwindow/main_window_services.h"

#include "core/errors.h"
#include "i18n/messages.h"
#include "library/repository_editor.h"
#include "library/repository_embedded_zip.h"
#include "library/repository_store.h"
#include "model/shape_list.h"
#include "model/vek_path.h"
#include "tools/path_convert.h"
#include "widgets/form_translation.h"
#include "widgets/repository_window.h"

#include <QAction>
#include <QDir>
#include <QLayout>
#include <QMenu>
#include <QPushButton>

namespace {

// What loading asks of the window: its irons, its palette and current style.
TRepositoryLoadContext loadContextOf(TfrmTesvano& w, const TStitchingState& stitching) {
    // The irons and the palette go in by address, not as copies, so the context must not outlive
    // the window's state. Both loads build a fresh one and use it within the call, which also
    // picks up the style that is current at that moment.
    TRepositoryLoadContext context;
    context.irons = &stitching.FPrickingIronGroups;
    context.pallet = &w.editorCore().style().FPalletList;
    const auto& style = w.editorCore().style();
    context.style = {-1, style.FCurrentColor, style.FCurrentThickness, style.FCurrentDash};
    return context;
}

}  // namespace

TRepositoryHolder::TRepositoryHolder(TMainWindowServices& steps) : FSteps(steps) {}

// FForm is a guarded pointer: if the window, its parent, has already deleted the form, it reads
// null and the delete does nothing, so the form cannot be deleted twice.
TRepositoryHolder::~TRepositoryHolder() {
    // Before the window's core goes: the repository window writes to it.
    delete FForm.data();
}

// Must run before parts(), editor() or a command is used, since they dereference FRepository and
// FEditor unchecked. The repository is made first because the editor keeps working on that same
// object, and both exist before the loading step, which comes back through the window to
// loadOwnParts.
void TRepositoryHolder::load(const QString& appDataPath) {
    FRepository = std::make_unique<TPartsRepository>(QDir(appDataPath).filePath(kRepositoryFolderName));
    FEditor = std::make_unique<TRepositoryEditor>(*FRepository);
    FSteps.loadPartsRepository();
    // Taken after the loading step, so what loading itself brought in counts as unchanged when
    // saveIndex and saveTree compare against it.
    FIndexAtStart = repositoryIndexBytes(FRepository->Parts());
    FTreeAtStart = storedFolderOf(FRepository->Root());
}

void TRepositoryHolder::loadOwnParts(const QString& appDataPath, Prompts& prompts,
                                     const TRepositoryLoadContext& context) {
    // Only the unpacking is inside the try. If it throws a UserError, the list of system files is
    // not set, but the loading below still runs on whatever the folder already holds. A partial
    // failure does not throw: it arrives as a message beside the unpacked paths.
    try {
        const TExtractResult unpacked = extractSystemRepository(appDataPath);
        FRepository->setSystemRepositoryFiles(unpacked.paths);
        if (const QString message = extractFailureMessage(unpacked); !message.isEmpty())
            prompts.showError(message);
    } catch (const UserError& e) {
        prompts.showError(e.message());
    }
    // Parts come before the tree, because the tree arranges parts that must already be known. The
    // messages of both steps are shown together afterwards.
    FRepository->loadPartsRepository(context);
    FRepository->loadRepositoryTree();
    for (const QString& message : FRepository->takeMessages())
        prompts.showError(message);
}

// An index or a tree this window changed nothing of loses nothing
// unwritten: the next start reads every part file, and places the parts no
// folder holds in the root, without them; a folder that cannot be written
// was said at start.
void TRepositoryHolder::saveIndex() const {
    if (!FRepository)
        return;
    try {
        FRepository->saveRepositoryIndex();
    } catch (const FileError&) {
        // Compares the index in memory with the start-up bytes: equal means the failed write is
        // passed over in silence, different means the same FileError goes on to the caller. Errors
        // of other types are not caught here at all.
        if (repositoryIndexBytes(FRepository->Parts()) != FIndexAtStart)
            throw;
    }
}

void TRepositoryHolder::saveTree(TLockWait& wait) const {
    if (!FRepository)
        return;
    if (FForm)
        FForm->storeExpandedStates();
    try {
        FRepository->saveRepositoryTree(&wait);
    } catch (const FileError&) {
        // The same test as in saveIndex, on the stored form of the folder tree. When it rethrows,
        // the messages below are not fetched or shown.
        if (storedFolderOf(FRepository->Root()) != FTreeAtStart)
            throw;
    }
    // A tree another window wrote that could not be merged was kept aside.
    for (const QString& message : FRepository->takeMessages())
        if (FWindow)
            FWindow->FPrompts.showError(message);
}

// ---- Commands -------------------------------------------------------------------

void TRepositoryHolder::createCommands(TfrmTesvano& window) {
    // Set before any action is made, because the handlers reach the prompts, the selection and the
    // core through it.
    FWindow = &window;
    TWindowActions& actions = window.FActions;
    QAction* open = actions.makeOn("btnOpenRepository", TfrmTesvano::tr("Open Repository"),
                                   [this] { btnOpenRepositoryClick(); });
    actions.makeOn("miToParts", TfrmTesvano::tr("Register as a template to the repository"),
                   [this] { miToPartsClick(); });
    actions.makeOn("actImportRepository", TfrmTesvano::tr("Import Repository Template"),
                   [this] { actImportRepositoryExecute(); });

    // Without the side panel only the button is left out; the action exists either way. The button
    // takes its text from the action and is bound to it, so both lead to the same handler.
    if (QWidget* side = window.FBuilt.pnlRightButtons) {
        auto* button = new QPushButton(open->text(), side);
        button->setObjectName(QStringLiteral("btnOpenRepository"));
        bindButtonToAction(button, open);
        side->layout()->addWidget(button);
    }
    actions.addEntries(window.FBuilt.editMenu, {"", "actImportRepository"});
    // The window owns this menu. createSelectedItemsMenu adds it to the canvas pop-up through
    // selectedItemsMenu(), so createCommands has to run before that.
    FMenu = new QMenu(TfrmTesvano::tr("Repository Related"), &window);
    FMenu->setObjectName(QStringLiteral("miRepository"));
    actions.addEntries(FMenu, {"miToParts"});
}

void TRepositoryHolder::hideRepositoryWindow() {
    if (FForm)
        FForm->hide();
}

// The form is made at the first opening and reused later. Each call therefore translates it again,
// clears a pending move and hands it the editor and the root folder anew.
void TRepositoryHolder::btnOpenRepositoryClick() {
    TfrmTesvano& w = *FWindow;
    if (!FForm)
        FForm = new TfrmRepository(w.FPrompts, w.FCore, &w);
    w.translateForm(FForm);
    FForm->clearMoveStatus();
    FForm->setEditor(*FEditor);
    FForm->setRepositoryTree(nullptr, FRepository->Root());
    FForm->translateFolder();
    // Only a hidden form is centred on the window; one already on screen stays where the user put
    // it. With the window's frame at (0, 0) sized 1000 x 800 and a form frame of 400 x 300, the
    // form's corner lands at (300, 250).
    if (!FForm->isVisible()) {
        QRect frame = FForm->frameGeometry();
        frame.moveCenter(w.frameGeometry().center());
        FForm->move(frame.topLeft());
        FForm->show();
    }
    FForm->raise();
    if (FEditor->indexChanged())
        FRepository->saveRepositoryIndex();
}

void TRepositoryHolder::miToPartsClick() {
    TfrmTesvano& w = *FWindow;
    hideRepositoryWindow();
    QString name;
    if (!w.FPrompts.inputText(i18n::text(QStringLiteral("regSelPartsToRepo")),
                              i18n::text(QStringLiteral("regSelPartsToRepoBody")), name) ||
        name.isEmpty())
        return;
    // Returns nothing, so a refused name can only show as an exception. At this point neither the
    // document nor the selection has been touched.
    TRepositoryEditor::checkPartName(name);
    const std::vector<int> selected = w.FSelection->getSelectedPaths(false, false);
    if (selected.empty())
        return;
    // These pointers lead into the document's own list and hold only while that list stays
    // unchanged, so they are merged straight away.
    std::vector<const TVek_Path*> shapes;
    shapes.reserve(selected.size());
    for (int index : selected)
        shapes.push_back(&w.FCore.document().at(index));
    auto part = std::make_unique<TVek_Path>(mergePathsToPathShape(w.FCore, shapes, true));
    w.FSelection->deselectAllShapes();
    part->setName(name);
    // Ownership of the part passes to the editor here, so part is empty afterwards; the message
    // below uses the separate name.
    FEditor->registerPart(std::move(part));
    w.FPrompts.showInformation(QLatin1Char('"') + name + QLatin1Char('"') +
                               i18n::text(QStringLiteral("templatereg")));
    w.FCore.requestRefresh();
}

void TRepositoryHolder::actImportRepositoryExecute() {
    hideRepositoryWindow();
    const QString folder = FWindow->FPrompts.chooseFolder(QStringLiteral("Select Folder"), QString());
    if (folder.isEmpty())
        return;
    importRepositoryFolder(folder);
}

// Reads the part files again but not the tree file, so the folders in memory keep their
// arrangement. Parts that no folder holds yet, such as freshly imported ones, are then put in the
// root.
void TRepositoryHolder::reloadParts() {
    FRepository->loadPartsRepository(loadContextOf(*FWindow, FWindow->FStitching));
    FRepository->addOrphanPartsToRoot();
    for (const QString& message : FRepository->takeMessages())
        FWindow->FPrompts.showError(message);
}

void TRepositoryHolder::importRepositoryFolder(const QString& folder) {
    Prompts& prompts = FWindow->FPrompts;
    const TRepositoryImport result = importRepositoryFiles(folder, FRepository->RepositoryPath());
    if (!result.failedFile.isEmpty()) {
        // What was copied before the failure is loaded all the same.
        if (result.copied > 0)
            reloadParts();
        prompts.showError(i18n::text(QStringLiteral("ImportCopyFailed")).arg(result.failedFile));
        return;
    }
    if (result.files == 0)
        return;
    if (result.copied == 0) {
        prompts.showInformation(i18n::text(QStringLiteral("Nothing2Import")));
        return;
    }
    // With 5 files found and 3 copied, the message starts with "3" and the plural text; a single
    // copy uses a text of its own without a number. With 5 found and 0 copied, the branch above
    // has already reported that there is nothing to import.
    const QString count = result.copied == 1 ? i18n::text(QStringLiteral("OneTemplateWas"))
                                             : QString::number(result.copied) +
                                                   i18n::text(QStringLiteral("MultipleTemplateWere"));
    prompts.showInformation(count + i18n::text(QStringLiteral("ImportSuccess")));
    reloadParts();
}

// The step that TRepositoryHolder::load calls through FSteps. It goes back to the window's holder,
// so the holder must already be stored in the window, with its repository made, when this runs.
void TMainWindowServices::loadPartsRepository() {
    TfrmTesvano& w = *FWindow;
    w.FRepository->loadOwnParts(w.FServices.FAppDataPath, w.FPrompts, loadContextOf(w, w.FStitching));
}

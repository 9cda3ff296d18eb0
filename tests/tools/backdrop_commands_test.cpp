/*
 * Runs the tracing image commands against a fake window, recorded prompts and the PDF picker, then
 * checks the images, the editor boxes, the undo history and the change marks they leave. Pictures
 * and PDFs are written to a temporary folder, enter through the adding or project reading calls,
 * and show up in the core's tracing state and in what the window is told. File choices and presses
 * on the picker have to be prepared before the command that uses them. The editing tests start
 * from two overlapping squares and a newly started history.
 */
#include "tools/backdrop_commands.h"

#include "widgets/pdf_viewer.h"
#include "model/backdrop.h"
#include "core/errors.h"
#include "core/json_read.h"
#include "io/project_file.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"
#include "tools/editor_core.h"
#include "support/test_pdf.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// The coordinates differ and neither is zero, so a swapped or forgotten corner shows up in the
// results.
const TPointF kCanvasTopLeft(5.0f, 7.0f);

// The window's side: counts the marks of a changed project, keeps the image
// list and the editor boxes as shown, and its canvas's top-left corner lies
// at kCanvasTopLeft.
class BackdropWindow : public FakeEditorWindow {
public:
    // At zoom 1 the view offset is the negated corner, which puts (5, 7) at the canvas's top left.
    explicit BackdropWindow(Prompts& prompts) : FakeEditorWindow(prompts, zoomedView(1.0f, -kCanvasTopLeft)) {}
    void tracingImagesEdited() override { ++changed; }
    void tracingImagesListed() override { items = commands->itemNames(); }
    // The flag has to be up while the boxes are filled: applyBackdropEditorValues ignores calls
    // made under it, so filling the boxes cannot write back into the image.
    void showTracingImageValues(const TBackdropEditorValues& v) override {
        EXPECT_TRUE(tracing->FBackdropSelectionChanging);
        editor = v;
    }

    TBackdropCommands* commands = nullptr;
    const TTracingImageState* tracing = nullptr;
    int changed = 0;
    QStringList items;
    TBackdropEditorValues editor;
};

// Members are built in the order they are declared, and later ones hold references to earlier
// ones: the core needs the window, the state comes from the core, and the commands need both core
// and picker. Keep that order when adding a member. The folder comes first and is therefore
// removed last.
class BackdropCommandsTest : public ::testing::Test {
protected:
    // A picture of w × h pixels, saved as PNG in the temporary folder.
    QString pictureFile(const QString& name, int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled.
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Page sizes are in PDF points, 72 to the inch.
    QString pdfFile(const QString& name, const QList<QSize>& pages) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeTestPdf(path, pages));
        return path;
    }

    // The user presses "Import" as soon as the picker shows.
    void pressImportWhenShown() { QTimer::singleShot(0, picker.btnLS_Import, &QPushButton::click); }

    TBackdrop& image(int i) { return *state.FBackdrops.at(i); }

    QTemporaryDir dir;
    RecordingPrompts prompts;
    BackdropWindow window{prompts};
    TEditorCore core{window};
    TTracingImageState& state = core.tracing();
    TfrmPDFViewer picker{prompts};
    // These references read the window's own fields, so a test sees each new value without asking
    // the window again.
    int& changed = window.changed;
    int& snapshots = window.historyChanges;  // each document snapshot tells the window once
    QStringList& items = window.items;
    TBackdropEditorValues& editor = window.editor;
    TBackdropCommands commands{core, picker};
    // The window needs the commands and the commands need the core, which needs the window. This
    // last member closes the circle once all of them exist; until then the window's two pointers
    // are null.
    bool wired = (window.commands = &commands, window.tracing = &state, true);
};

}  // namespace

// ---- Adding -------------------------------------------------------------

TEST_F(BackdropCommandsTest, TwoPdfPagesBecomeTwoImagesSideBySide) {
    // 4 × 2 inches and 3 × 5 inches.
    prompts.fileNames = {pdfFile(QStringLiteral("plan.pdf"), {QSize(288, 144), QSize(216, 360)})};
    // The click has to be queued before the command starts, because the command returns only after
    // the picker has been answered.
    pressImportWhenShown();
    commands.actAddBackdropExecute();

    ASSERT_EQ(state.FBackdrops.size(), 2);
    EXPECT_EQ(items, (QStringList{QStringLiteral("plan1"), QStringLiteral("plan2")}));
    struct Want {
        QSize pixels;
        float w, h, left;
    };
    // Pixels are points / 72 × 300 and millimetres are points / 72 × 25.4. The first page is 288 /
    // 72 = 4 inches wide, so 1200 pixels and 101.6 mm; the second page's left edge lies at that
    // same 101.6.
    const std::vector<Want> wants = {{{1200, 600}, 101.6f, 50.8f, 0.0f}, {{900, 1500}, 76.2f, 127.0f, 101.6f}};
    for (int i = 0; i < 2; ++i) {
        const Want& want = wants[i];
        EXPECT_EQ(image(i).Bitmap().size(), want.pixels) << i;
        EXPECT_FLOAT_EQ(image(i).Dpi(), 300.0f) << i;
        EXPECT_NEAR(image(i).Width(), want.w, 0.001f) << i;
        EXPECT_NEAR(image(i).Height(), want.h, 0.001f) << i;
        EXPECT_NEAR(image(i).LeftTop().x, want.left, 0.001f) << i;
        EXPECT_EQ(image(i).LeftTop().y, 0.0f) << i;
        // The centre is measured from the image's own corner: for the second page it is (38.1,
        // 63.5), without the 101.6 by which the page is shifted.
        EXPECT_EQ(image(i).RotationCenter(), TPointF(image(i).Width() / 2, image(i).Height() / 2)) << i;
        // Rendered onto white: the page's blank middle is white.
        EXPECT_EQ(image(i).Bitmap().pixel(want.pixels.width() / 2, want.pixels.height() / 2), 0xFFFFFFFFu) << i;
    }
    // The image added last becomes the chosen one.
    EXPECT_EQ(commands.chosenIndex(), 1);
    EXPECT_EQ(editor.dpi, 300.0f);
    // Both pages go in with a single snapshot, so one undo takes back the whole import.
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(picker.pageCount(), 0);  // the document is closed after rendering
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(BackdropCommandsTest, OnePagePdfIsNamedAfterItsFileAlone) {
    pressImportWhenShown();
    commands.addBackdropImage(QString(), pdfFile(QStringLiteral("plan.v2.pdf"), {QSize(144, 144)}));
    // Only the last suffix is cut off, and a page number is added only when there are several
    // pages.
    EXPECT_EQ(items, QStringList{QStringLiteral("plan.v2")});
}

TEST_F(BackdropCommandsTest, PageTooLargeForMemoryIsRenderedAtALowerResolution) {
    // The page covers about 96.6 square inches, so a million pixels allow roughly 101 dpi at most.
    commands.setMaxPagePixels(1'000'000);
    // A4: at 300 dpi 2479 × 3508 pixels, far more than allowed here.
    pressImportWhenShown();
    const auto made = commands.addBackdropsFromPdf(pdfFile(QStringLiteral("a4.pdf"), {QSize(595, 842)}));

    ASSERT_TRUE(made);
    EXPECT_LT(made->Dpi(), 300.0f);
    // The product is taken in 64 bits, so a bitmap that ignored the limit could not overflow int
    // and slip through.
    EXPECT_LE(qint64(made->Bitmap().width()) * made->Bitmap().height(), 1'000'000);
    // The real size is kept.
    EXPECT_NEAR(made->Width(), 595.0 / 72 * 25.4, 0.5);
    // Bitmap sides are whole pixels, and near 100 dpi one pixel is about 0.25 mm, hence the wide
    // tolerance.
    EXPECT_NEAR(made->Height(), 842.0 / 72 * 25.4, 0.5);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Warning);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("a4 ("))) << prompts.messages[0].text.toStdString();
}

TEST_F(BackdropCommandsTest, CancelledPickerAddsNothing) {
    QTimer::singleShot(0, picker.btnPDFViewer_cancel, &QPushButton::click);
    prompts.fileNames = {pdfFile(QStringLiteral("plan.pdf"), {QSize(100, 100)})};
    commands.actAddBackdropExecute();
    EXPECT_TRUE(state.FBackdrops.isEmpty());
    EXPECT_EQ(snapshots, 0);
}

TEST_F(BackdropCommandsTest, PictureIsPlacedAtTheCanvasCornerAt300Dpi) {
    prompts.fileNames = {pictureFile(QStringLiteral("photo.png"), 600, 300)};
    commands.actAddBackdropExecute();

    ASSERT_EQ(state.FBackdrops.size(), 1);
    // 600 pixels / 300 dpi × 25.4 = 50.8 mm.
    EXPECT_FLOAT_EQ(image(0).Width(), 50.8f);
    EXPECT_FLOAT_EQ(image(0).Height(), 25.4f);
    EXPECT_EQ(image(0).LeftTop(), kCanvasTopLeft);
    // Unlike a PDF page, which turns about its middle, a picture starts with its rotation centre
    // at (0, 0).
    EXPECT_EQ(image(0).RotationCenter(), TPointF(0, 0));
    EXPECT_EQ(image(0).FullPath(), dir.filePath(QStringLiteral("photo.png")));
    EXPECT_TRUE(image(0).IsSelected());
    EXPECT_EQ(items, QStringList{QStringLiteral("photo.png")});
    EXPECT_TRUE(editor.enabled);
    EXPECT_EQ(editor.leftTop, kCanvasTopLeft);
    EXPECT_EQ(snapshots, 1);
}

// A picture without pixels once got an infinite size that reached the project.
TEST_F(BackdropCommandsTest, FileWithoutPicturePixelsIsRefusedWithAMessage) {
    const QString empty = dir.filePath(QStringLiteral("empty.png"));
    // Opening for writing creates the file with no bytes; the temporary QFile closes it at the end
    // of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString text = dir.filePath(QStringLiteral("notes.jpg"));
    {
        // The inner block closes the file, so the text is on disk before a command reads it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just text");
    }
    struct Case {
        std::string name;
        QString file;
        QString message;
    };
    // A file that exists but cannot be decoded gets a different message from one that is missing.
    // No press on the picker is queued, so the missing PDF has to be refused before the picker
    // needs an answer.
    const std::vector<Case> cases = {
        {"empty file", empty, QStringLiteral("The picture cannot be read: ") + empty},
        {"not a picture", text, QStringLiteral("The picture cannot be read: ") + text},
        {"missing", dir.filePath(QStringLiteral("gone.png")),
         QStringLiteral("File not found: ") + dir.filePath(QStringLiteral("gone.png"))},
        {"missing PDF", dir.filePath(QStringLiteral("gone.pdf")),
         QStringLiteral("File not found: ") + dir.filePath(QStringLiteral("gone.pdf"))},
    };
    for (const Case& c : cases) {
        // Messages add up across commands; clearing them lets each case be compared with its own
        // message alone.
        prompts.messages.clear();
        prompts.fileNames = {c.file};
        commands.actAddBackdropExecute();
        EXPECT_TRUE(state.FBackdrops.isEmpty()) << c.name;
        EXPECT_EQ(prompts.messageTexts(), QStringList{c.message}) << c.name;
    }
    EXPECT_EQ(snapshots, 0);
}

// ---- Project file -------------------------------------------------------

TEST_F(BackdropCommandsTest, PictureBesideAMovedProjectIsFound) {
    pictureFile(QStringLiteral("photo.png"), 300, 300);
    const QString project = dir.filePath(QStringLiteral("plan.vekc"));
    TProjectReadContext context;
    // The project reader does not find pictures itself: it passes the project's path and the
    // stored path to this callback, which leaves the search to the commands.
    context.loadBackdropImage = [this](const QString& projectFile, const QString& storedPath) {
        return commands.loadBackdropImage(projectFile, storedPath);
    };
    // The doubled backslashes are JSON escapes kept by the raw string. The file name has to be
    // split off at either kind of slash, whatever system the test runs on.
    for (const char* stored : {R"(C:\\Users\\old\\pictures\\photo.png)", "/home/old/pictures/photo.png"}) {
        const QByteArray bytes = QByteArray(R"({"backdrops":[{"fullpath":")") + stored +
                                 R"(","topleft":[10,20],"angle":"15","dpi":"150","w":"50.8","h":"50.8"}]})";
        // Adopting replaces the present images: the second round still ends with one, not two.
        commands.adoptBackdrops(readProject(bytes, project, context).backdrops);

        ASSERT_EQ(state.FBackdrops.size(), 1) << stored;
        // QFileInfo compares the files meant, so a different spelling of the same path still
        // matches.
        EXPECT_EQ(QFileInfo(image(0).FullPath()), QFileInfo(dir.filePath(QStringLiteral("photo.png")))) << stored;
        EXPECT_EQ(image(0).LeftTop(), TPointF(10, 20));
        EXPECT_FLOAT_EQ(image(0).Angle(), 15.0f);
        EXPECT_FLOAT_EQ(image(0).Dpi(), 150.0f);
        EXPECT_EQ(items, QStringList{QStringLiteral("photo.png")});
        EXPECT_EQ(commands.chosenIndex(), 0);
        EXPECT_EQ(editor.leftTop, TPointF(10, 20));
    }
    EXPECT_TRUE(prompts.messages.empty());

    // Nowhere to be found: a message, and the project reads on without it.
    const QByteArray lost = R"({"backdrops":[{"fullpath":"/nowhere/lost.png","topleft":[0,0],"angle":"0",)"
                            R"("dpi":"300","w":"1","h":"1"}]})";
    EXPECT_TRUE(readProject(lost, project, context).backdrops.isEmpty());
    // The message names the place beside the project, not the stored path.
    EXPECT_EQ(prompts.messageTexts(),
              QStringList{QStringLiteral("File not found: ") + dir.filePath(QStringLiteral("lost.png"))});
}

TEST_F(BackdropCommandsTest, ProjectImagesWrittenAndReadAgainAreTheSame) {
    commands.addBackdropImage(QString(), pictureFile(QStringLiteral("a.png"), 40, 30));
    commands.addBackdropImage(QString(), pictureFile(QStringLiteral("b.png"), 20, 10));
    image(0).setLeftTop({3, 4});
    // -12.5, like 96 and the coordinates, is exact in binary, so the values read back can be
    // compared without a tolerance.
    image(0).setAngle(-12.5f);
    image(0).setDPI(96);
    const QByteArray saved = projectFileBytes(TShapeList(), state.FBackdrops);

    commands.clearBackdrops();
    // The project path is empty here, so there is no project folder in which to look for the
    // pictures.
    commands.adoptBackdrops(readProject(saved, QString(), {}).backdrops);

    ASSERT_EQ(state.FBackdrops.size(), 2);
    EXPECT_EQ(items, (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}));
    EXPECT_EQ(commands.chosenIndex(), 1);
    EXPECT_EQ(image(0).LeftTop(), TPointF(3, 4));
    EXPECT_EQ(image(0).Angle(), -12.5f);
    EXPECT_EQ(image(0).Dpi(), 96.0f);
    EXPECT_EQ(image(0).Bitmap().size(), QSize(40, 30));
    EXPECT_EQ(image(1).Bitmap().size(), QSize(20, 10));
}

// ---- Editing ------------------------------------------------------------

class BackdropEditingTest : public BackdropCommandsTest {
protected:
    void SetUp() override {
        // Two overlapping 25.4 mm squares: the first at the canvas corner
        // (5, 7), the second 10 mm to the right.
        commands.addBackdropImage(QString(), pictureFile(QStringLiteral("a.png"), 300, 300));
        commands.addBackdropImage(QString(), pictureFile(QStringLiteral("b.png"), 300, 300));
        image(1).setLeftTop({15, 7});
        // Adding leaves the newest image chosen, so the first has to be chosen explicitly.
        commands.cmbBackdropChange(0);
        // The history starts only now, so the setup cannot be undone. The starting state counts as
        // one entry, which is why later tests expect 1 before any edit.
        core.startHistory();
        changed = 0;
        // As the window does: undo and redo bring the boxes up to date.
        window.onDocumentReplaced = [this](TDocumentChange) { commands.historyRestored(); };
    }
};

TEST_F(BackdropEditingTest, TypedValuesPlaceTheChosenImage) {
    struct Case {
        std::string name;
        QStringList texts;  // x, y, angle, dpi
        TUnitMode unit;
        bool applied;
        TPointF leftTop;
    };
    // Order matters: only the position is reset between cases, and the rejected ones expect 300
    // dpi, which the inches case restores after the 600 before it. Typed 1 and 0.5 inches become
    // 25.4 and 12.7 mm. 1e-40 is positive and fits a float, but 300 / 1e-40 × 25.4 is about
    // 7.6e43, beyond the float limit of about 3.4e38.
    const std::vector<Case> cases = {
        {"millimetres", {"12", "-3", "45", "600"}, TUnitMode::umMM, true, {12, -3}},
        {"inches", {"1", "0.5", "0", "300"}, TUnitMode::umIN, true, {25.4f, 12.7f}},
        {"x not a number", {"1a", "0", "0", "300"}, TUnitMode::umMM, false, {}},
        {"zero resolution", {"1", "2", "0", "0"}, TUnitMode::umMM, false, {}},
        {"negative resolution", {"1", "2", "0", "-30"}, TUnitMode::umMM, false, {}},
        {"resolution half typed", {"1", "2", "0", ""}, TUnitMode::umMM, false, {}},
        {"resolution so small the size overflows", {"1", "2", "0", "1e-40"}, TUnitMode::umMM, false, {}},
        {"x beyond single range", {"1e50", "2", "0", "300"}, TUnitMode::umMM, false, {}},
    };
    for (const Case& c : cases) {
        image(0).setLeftTop(kCanvasTopLeft);
        const int history = core.history().undoCount();
        commands.applyBackdropEditorValues(c.texts[0], c.texts[1], c.texts[2], c.texts[3], c.unit, true);
        if (c.applied) {
            EXPECT_EQ(image(0).LeftTop(), c.leftTop) << c.name;
            EXPECT_FLOAT_EQ(image(0).Dpi(), c.texts[3].toFloat()) << c.name;
            EXPECT_EQ(core.history().undoCount(), history + 1) << c.name;
        } else {
            EXPECT_EQ(image(0).LeftTop(), kCanvasTopLeft) << c.name;
            EXPECT_FLOAT_EQ(image(0).Dpi(), 300.0f) << c.name;
            EXPECT_EQ(core.history().undoCount(), history) << c.name;
        }
        EXPECT_TRUE(std::isfinite(image(0).Width())) << c.name;
    }
    // One mark for each of the two applied cases; refused input leaves the project unchanged.
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(image(1).LeftTop(), TPointF(15, 7));
}

TEST_F(BackdropEditingTest, LiveTypingMovesWithoutHistoryAndFillingTheBoxesIsIgnored) {
    // The last argument says whether the edit is finished. With false the image moves at once, but
    // neither a history entry nor a change mark is made.
    commands.applyBackdropEditorValues("1", "2", "0", "300", TUnitMode::umMM, false);
    EXPECT_EQ(image(0).LeftTop(), TPointF(1, 2));
    EXPECT_EQ(core.history().undoCount(), 1);
    EXPECT_EQ(changed, 0);

    // Even a finished edit is dropped while the flag is up.
    state.FBackdropSelectionChanging = true;
    commands.applyBackdropEditorValues("9", "9", "0", "300", TUnitMode::umMM, true);
    EXPECT_EQ(image(0).LeftTop(), TPointF(1, 2));
}

TEST_F(BackdropEditingTest, PressOnOverlapDragsTheLowestImage) {
    // The squares span x 5 to 30.4 and 15 to 40.4, so the point lies in both and the lower index
    // wins.
    EXPECT_EQ(commands.findBackdropAt({20, 10}), 0);
    EXPECT_EQ(commands.findBackdropAt({40.4f, 32.4f}), 1);  // bottom-right edge included
    EXPECT_EQ(commands.findBackdropAt({41, 10}), -1);

    // Choosing the other image first proves that the press itself changes the choice.
    commands.cmbBackdropChange(1);
    ASSERT_TRUE(commands.beginDrag({20, 10}));
    EXPECT_EQ(commands.chosenIndex(), 0);
    EXPECT_TRUE(image(0).IsSelected());
    EXPECT_FALSE(image(1).IsSelected());
    // Offsets count from where the drag began and do not add up: (5, 7) + (3, 4) gives (8, 11),
    // whatever the move before it was.
    commands.moveDraggedBackdrop({2, -1});
    commands.moveDraggedBackdrop({3, 4});
    EXPECT_EQ(image(0).LeftTop(), TPointF(8, 11));
    commands.endDrag(true);
    EXPECT_FALSE(commands.isDragging());
    EXPECT_EQ(core.history().undoCount(), 2);
    EXPECT_EQ(editor.leftTop, TPointF(8, 11));
    EXPECT_EQ(changed, 1);  // closing now asks to save

    // A press and release without moving records nothing.
    ASSERT_TRUE(commands.beginDrag({20, 10}));
    // The first image now begins at y = 11, so this press at y = 10 lands on the second one.
    commands.endDrag(false);
    EXPECT_EQ(core.history().undoCount(), 2);
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(commands.beginDrag({100, 100}));
}

TEST_F(BackdropEditingTest, UndoAndRedoRefillTheBoxes) {
    EXPECT_FALSE(core.undo());  // nothing since the start
    commands.applyBackdropEditorValues("30", "40", "90", "150", TUnitMode::umMM, true);
    // Emptied so that the values checked below can only come from the refill after undo.
    editor = {};
    ASSERT_TRUE(core.undo());
    EXPECT_EQ(image(0).LeftTop(), kCanvasTopLeft);
    // At the typed 150 dpi the width would be 50.8 mm, so undo has brought back the resolution as
    // well as the position.
    EXPECT_FLOAT_EQ(image(0).Width(), 25.4f);
    EXPECT_EQ(editor.leftTop, kCanvasTopLeft);
    // A flag left up after the refill would make the commands ignore all further typing.
    EXPECT_FALSE(state.FBackdropSelectionChanging);
    ASSERT_TRUE(core.redo());
    EXPECT_EQ(editor.leftTop, TPointF(30, 40));
    EXPECT_EQ(editor.angle, 90.0f);
    EXPECT_FALSE(core.redo());
}

TEST_F(BackdropEditingTest, DeletingMarksTheDocumentChangedAndChoosesTheFirstLeft) {
    commands.cmbBackdropChange(1);
    commands.btnDeleteBackdropClick();
    EXPECT_EQ(items, QStringList{QStringLiteral("a.png")});
    EXPECT_EQ(commands.chosenIndex(), 0);
    EXPECT_EQ(changed, 1);

    commands.btnDeleteBackdropClick();
    EXPECT_TRUE(state.FBackdrops.isEmpty());
    EXPECT_EQ(commands.chosenIndex(), -1);
    EXPECT_FALSE(editor.enabled);
    EXPECT_EQ(changed, 2);

    // With no image chosen the index is -1, and the button must not mark the project as changed.
    commands.btnDeleteBackdropClick();  // nothing chosen: nothing happens
    EXPECT_EQ(changed, 2);
}

TEST_F(BackdropEditingTest, RightEdgeOpacityAndToolSwitch) {
    EXPECT_FLOAT_EQ(commands.getBackdropsRightEdge(), 40.4f);
    image(0).setLeftTop({-100, 0});
    image(1).setLeftTop({-100, 0});
    // Both right edges now lie at -100 + 25.4 = -74.6, but the result does not go below 0.
    EXPECT_EQ(commands.getBackdropsRightEdge(), 0.0f);

    commands.tbOpacityChange(25);
    EXPECT_FLOAT_EQ(state.FBackdropAlpha, 0.25f);

    // Leaving the tool only takes the selection marks away; the choice is remembered, so coming
    // back selects the first image alone.
    commands.toolChanged(false);
    EXPECT_FALSE(image(0).IsSelected());
    commands.toolChanged(true);
    EXPECT_TRUE(image(0).IsSelected());
    EXPECT_FALSE(image(1).IsSelected());

    commands.clearBackdrops();
    EXPECT_TRUE(items.isEmpty());
    // Clearing, unlike the delete button, leaves no change mark, and neither do the opacity and
    // tool changes above.
    EXPECT_EQ(changed, 0);
}

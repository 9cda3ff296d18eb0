// Invariants under test: File → "Export As SVG..." runs offscreen from the
// menu to the written file and its report; the options dialog's choices are
// stored only when confirmed; the save dialog proposes the project's name in
// its folder; nothing to export is reported and writes nothing; the export
// leaves the document, its history and its changed flag as they were; the
// canvas's colour scheme never colours the file; the report counts what the
// kind check boxes left out and names the box, in the window's language.
#include "main_window_fixture.h"
#include "support/editor_shapes.h"

#include "widgets/number_box.h"
#include "widgets/svg_export_options.h"
#include "io/project_file.h"
#include "model/draw_pallet.h"
#include "model/vek_path.h"
#include "support/test_irons.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace {

// Records where each save dialog would open.
class DirectoryRecordingPrompts : public RecordingPrompts {
public:
    // One entry for each call, in call order. Tests compare the whole vector, so a second dialog
    // that nobody expected fails them too.
    std::vector<QString> directories;
    QString saveFileName(const QString& caption, const QString& directory, const QString& filter) override {
        directories.push_back(directory);
        filters.push_back(filter);
        // The base class still records the caption and supplies the queued file name; this
        // override only notes the other arguments first.
        return RecordingPrompts::saveFileName(caption, directory, filter);
    }
    std::vector<QString> filters;
};

TVek_Path blackLine(TPointF a, TPointF b) {
    TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
    s.drawLinePath(a, b);
    return s;
}

TVek_Path blackOutline(const QString& path, const QString& kind) {
    TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
    // The outline comes from SVG path text and its kind is set afterwards, so a test can make a
    // path object or a text shape without going through the editor's own commands.
    s.setPathText(path);
    s.setShapeType(kind);
    return s;
}

}  // namespace

class ExportSvgTest : public MainWindowTest {
protected:
    TfrmTesvano& startOwn(TestServices services = quietServices()) {
        // Resetting first makes sure that the fixture's window is gone before its successor is
        // built. The services come by value, so a test can change them beforehand and then hand
        // them over with std::move.
        window.reset();
        window = std::make_unique<TfrmTesvano>(ask, std::move(services).own());
        window->show();
        QApplication::processEvents();
        return *window;
    }
    void addSquare(TfrmTesvano& w) {
        const TPointF c[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        // Each line ends where the next begins, and the modulo closes the ring: for i = 3 the line
        // runs from (0, 10) back to c[0]. The document holds four separate lines, not one square.
        for (int i = 0; i < 4; ++i)
            addShape(w, blackLine(c[i], c[(i + 1) % 4]));
    }
    // The language menu's entry with that name, clicked.
    static void chooseLanguage(TfrmTesvano& w, const char* name) {
        // Entries are matched by the text they show, and the loop is left as soon as one has been
        // triggered. Only a name that matches no entry reaches the failure below.
        for (QAction* entry : w.language().menu()->actions())
            if (entry->text() == QString::fromUtf8(name)) {
                entry->trigger();
                return;
            }
        ADD_FAILURE() << "no language entry " << name;
    }
    // Triggers the menu entry; edit runs on the shown dialog, which then
    // closes with Export (true) or Cancel.
    void exportFromMenu(TfrmTesvano& w, std::function<void(TfrmSVGExportOptions&)> edit, bool confirm) {
        QMenu* file = w.findChild<QMenu*>(QStringLiteral("miFile"));
        ASSERT_NE(file, nullptr);
        QAction* entry = nullptr;
        // Only the File menu's actions are searched, so an action that exists but was left out of
        // the menu is reported as missing.
        for (QAction* a : file->actions())
            if (a->objectName() == QLatin1String("actExportAsSVG"))
                entry = a;
        ASSERT_NE(entry, nullptr);
        // The expected text is a member, so a test that switches the language can set the
        // translated wording before it calls this.
        EXPECT_EQ(entry->text(), entryText);
        bool shown = false;
        // Queued ahead of trigger(), which does not return until the dialog is closed. The lambda
        // runs inside that call, so its reference to the local flag is still valid.
        QTimer::singleShot(0, &w, [&w, &shown, edit = std::move(edit), confirm] {
            auto* d = w.findChild<TfrmSVGExportOptions*>();
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(d->isVisible());
            shown = true;
            edit(*d);
            (confirm ? d->Button1 : d->Button2)->click();
        });
        entry->trigger();
        EXPECT_TRUE(shown) << "the options dialog was not shown";
    }
    // Only builds a path in the fixture's data folder; nothing is created there.
    QString target(const char* name) const { return QDir(dataDir.path()).filePath(QString::fromLatin1(name)); }

    // Tests fill its fileNames and answers before an export and read its records afterwards. The
    // records are not cleared between exports, so counts and indexes run on within a test.
    DirectoryRecordingPrompts ask;
    QString entryText = QStringLiteral("Export As SVG...");  // the File menu's entry as shown
};

TEST_F(ExportSvgTest, MenuToFileAndReportWithoutTouchingTheDocument) {
    TfrmTesvano& w = startOwn();
    addSquare(w);
    // The document's bytes, undo count and changed flag are taken after the square is added, so
    // the comparison at the end covers the export alone.
    const QByteArray before = projectFileBytes(w.editorCore().document(), w.editorCore().tracing().FBackdrops);
    const int undoSteps = w.editorCore().history().undoCount();
    const bool changed = w.editorCore().document().IsChanged();
    const QString file = target("square.svg");
    ask.fileNames.push_back(file);
    ask.answers.push_back(Prompts::Answer::Ok);
    exportFromMenu(
        w,
        [](TfrmSVGExportOptions& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("SVG Export Options"));
            // The same dialog class serves both formats, so the controls that concern DXF must be
            // hidden here.
            EXPECT_FALSE(d.rbDxfR14->isVisible());
            EXPECT_FALSE(d.chkDXFExportFlipY->isVisible());
        },
        true);
    EXPECT_EQ(ask.dialogCaptions, std::vector<QString>{QStringLiteral("SVG Export")});
    EXPECT_EQ(ask.filters, std::vector<QString>{QStringLiteral("SVG Format (*.svg)")});
    // The project has no file name yet, so there is no folder or name to propose.
    EXPECT_EQ(ask.directories, std::vector<QString>{QString()});
    ASSERT_EQ(ask.questions.size(), 1u);
    EXPECT_EQ(ask.questions[0].kind, Prompts::Kind::Information);
    EXPECT_EQ(ask.questions[0].text, QStringLiteral("Exported as SVG format:\n") + QDir::toNativeSeparators(file));
    EXPECT_EQ(ask.questions[0].buttons, QList<Prompts::Answer>{Prompts::Answer::Ok});
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The four lines are joined into one closed outline. It starts at (10, 0), the end of the
    // first line, goes round through (10, 10), (0, 10) and (0, 0), and returns to its start.
    EXPECT_TRUE(written.readAll().contains(
        "d=\"M10.000,0.000 L10.000,10.000 L0.000,10.000 L0.000,0.000 L10.000,0.000 \""));
    EXPECT_EQ(projectFileBytes(w.editorCore().document(), w.editorCore().tracing().FBackdrops), before);
    EXPECT_EQ(w.editorCore().history().undoCount(), undoSteps);
    EXPECT_EQ(w.editorCore().document().IsChanged(), changed);
}

TEST_F(ExportSvgTest, CancellingTheOptionsChangesNothingCancellingTheFileKeepsTheOptions) {
    TfrmTesvano& w = startOwn();
    addSquare(w);
    // The same edits are used for both runs, so the only difference between them is whether the
    // dialog is confirmed.
    const auto edit = [](TfrmSVGExportOptions& d) {
        d.chkSVG_Out_Text->setChecked(true);
        d.nbSVGDotRadius->setValue(1.2);
    };
    exportFromMenu(w, edit, false);
    // Cancel in the options dialog must drop both edits: the text option stays off and the radius
    // stays at 0.5.
    EXPECT_FALSE(w.state().services.FOptions.FSVG_with_text_shapes);
    EXPECT_FLOAT_EQ(w.state().services.FOptions.FSVGDotRadius, 0.5f);
    EXPECT_TRUE(ask.dialogCaptions.empty()) << "no file dialog after Cancel";

    ask.fileNames.push_back(QString());  // the file dialog is cancelled
    exportFromMenu(w, edit, true);
    EXPECT_TRUE(w.state().services.FOptions.FSVG_with_text_shapes);
    // The dialog takes a diameter while the option holds a radius: 1.2 / 2 = 0.6. The choices are
    // stored when the dialog is confirmed, even though no file is then named.
    EXPECT_FLOAT_EQ(w.state().services.FOptions.FSVGDotRadius, 0.6f);
    EXPECT_TRUE(ask.questions.empty());
    EXPECT_TRUE(QDir(dataDir.path()).entryList({QStringLiteral("*.svg")}).isEmpty());

    // The dialog shows the stored diameter again.
    ask.fileNames.push_back(QString());
    // The way back doubles the stored radius, 0.6 * 2, and shows it with two decimals.
    exportFromMenu(w, [](TfrmSVGExportOptions& d) { EXPECT_EQ(d.nbSVGDotRadius->text(), QStringLiteral("1.20")); },
                   true);
}

TEST_F(ExportSvgTest, TheSaveDialogProposesTheProjectNameInItsFolder) {
    TfrmTesvano& w = startOwn();
    addSquare(w);
    QDir(dataDir.path()).mkdir(QStringLiteral("work"));
    w.setProjectFileName(QDir(dataDir.path()).filePath(QStringLiteral("work/bag.vekc")));
    ask.fileNames.push_back(QString());
    exportFromMenu(w, [](TfrmSVGExportOptions&) {}, true);
    // The proposal is the project's full path without its .vekc ending.
    EXPECT_EQ(ask.directories, std::vector<QString>{QDir(dataDir.path()).filePath(QStringLiteral("work/bag"))});
}

TEST_F(ExportSvgTest, NothingToExportIsReportedAndWritesNoFile) {
    TfrmTesvano& w = startOwn();
    // An empty drawing: the report comes before any dialog.
    ask.answers.push_back(Prompts::Answer::Ok);
    // Triggered directly and not through exportFromMenu, which would fail here because it requires
    // the options dialog to appear.
    w.findChild<QAction*>(QStringLiteral("actExportAsSVG"))->trigger();
    ASSERT_EQ(ask.questions.size(), 1u);
    EXPECT_EQ(ask.questions[0].kind, Prompts::Kind::Error);
    EXPECT_EQ(ask.questions[0].text, QStringLiteral("There is nothing to export."));
    EXPECT_EQ(ask.questions[0].buttons, QList<Prompts::Answer>{Prompts::Answer::Ok});
    EXPECT_TRUE(ask.dialogCaptions.empty());

    // Only the selected shapes, and none is selected.
    addSquare(w);
    // The square's lines must not count as selected, whatever state adding them left behind.
    w.editorCore().selectionCommands().deselectAllShapes();
    const QString file = target("none.svg");
    // A file name is at hand, so if no file appears it is because the export refused, not because
    // a save dialog was cancelled.
    ask.fileNames.push_back(file);
    ask.answers.push_back(Prompts::Answer::Ok);
    exportFromMenu(w, [](TfrmSVGExportOptions& d) { d.chkSVGOPT_ExportOnlySelected->setChecked(true); }, true);
    // The first half of the test left one report, so this one is the second.
    ASSERT_EQ(ask.questions.size(), 2u);
    EXPECT_EQ(ask.questions[1].text, QStringLiteral("There is nothing to export."));
    EXPECT_FALSE(QFile::exists(file));
}

// A square converted to a path object (F9) beside a square of lines: the
// defaults leave the path object out, and the report says so, naming the
// check box as the dialog shows it.
TEST_F(ExportSvgTest, TheReportCountsAPathObjectLeftOutAndNamesTheCheckBox) {
    TfrmTesvano& w = startOwn();
    addSquare(w);
    // F9 converts the selection, so the first square has to be deselected or it would be converted
    // too.
    w.editorCore().selectionCommands().deselectAllShapes();
    const TPointF c[] = {{20, 0}, {30, 0}, {30, 10}, {20, 10}};
    for (int i = 0; i < 4; ++i)
        addCommittedShape(w.editorCore(), blackLine(c[i], c[(i + 1) % 4]), true);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    // The events go straight to the window, so the test does not depend on which widget has the
    // focus.
    QCoreApplication::sendEvent(&w, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_F9, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &up);
    // Four lines of the first square plus one path object that replaced the four lines of the
    // second; it stands last, at index 4.
    ASSERT_EQ(w.editorCore().document().count(), 5);
    ASSERT_EQ(w.editorCore().document().at(4).ShapeType(), shape_kind::Other);

    const QString file = target("squares.svg");
    ask.fileNames.push_back(file);
    ask.answers.push_back(Prompts::Answer::Ok);
    // Read while the dialog is open, so that the name quoted in the report can be held against the
    // label the user sees.
    QString boxShown;
    exportFromMenu(w, [&boxShown](TfrmSVGExportOptions& d) { boxShown = d.chkSVG_Out_Template->text(); }, true);
    EXPECT_EQ(boxShown, QStringLiteral("Include repository templates to SVG/DXF"));
    ASSERT_EQ(ask.questions.size(), 1u);
    EXPECT_EQ(ask.questions[0].kind, Prompts::Kind::Information);
    // Compared as std::string, so that a mismatch prints readable text.
    EXPECT_EQ(ask.questions[0].text.toStdString(),
              (QStringLiteral("Exported as SVG format:\n") + QDir::toNativeSeparators(file) +
               QStringLiteral("\n\nOne path object was left out: check \"Include repository templates to SVG/DXF\" "
                              "to include it."))
                  .toStdString());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray svg = written.readAll();
    EXPECT_TRUE(svg.contains("d=\"M10.000,0.000 L10.000,10.000 L0.000,10.000 L0.000,0.000 L10.000,0.000 \""));
    EXPECT_FALSE(svg.contains("M20")) << svg.toStdString();
}

// Path objects and a text only, in German: nothing is written, and the
// report says why, in the words of the German dialog.
TEST_F(ExportSvgTest, NothingToExportSaysWhatTheCheckBoxesLeftOutInTheWindowsLanguage) {
    TestServices services = quietServices();
    // Changed before startOwn, because the services are moved into the window when it is built.
    services.steps.isLanguageSupported = nullptr;
    TfrmTesvano& w = startOwn(std::move(services));
    chooseLanguage(w, "Deutsch");
    ASSERT_EQ(w.state().services.FLangID, QStringLiteral("de"));
    // Set only after the language change, since exportFromMenu compares the menu entry with it.
    entryText = QStringLiteral("Als SVG exportieren...");
    // Two path objects and one text, with no plain line among them, leave nothing to write. The
    // counts 2 and 1 also bring out both the plural and the singular sentence.
    for (const char* piece : {"M0,0 L40,0 L40,30 Z", "M50,0 L90,0 L90,30 Z"})
        addShape(w, blackOutline(QString::fromLatin1(piece), shape_kind::Other));
    addShape(w, blackOutline(QStringLiteral("M0,40 L5,40 L5,45 Z"), shape_kind::Text));

    const QString file = target("cap.svg");
    ask.fileNames.push_back(file);
    ask.answers.push_back(Prompts::Answer::Ok);
    QStringList boxesShown;
    exportFromMenu(
        w,
        [&boxesShown](TfrmSVGExportOptions& d) {
            boxesShown << d.chkSVG_Out_Template->text() << d.chkSVG_Out_Text->text();
        },
        true);
    EXPECT_EQ(boxesShown, (QStringList{QStringLiteral("Bibliotheksvorlagen in SVG/DXF aufnehmen"),
                                       QStringLiteral("Textformen in SVG/DXF aufnehmen")}));
    ASSERT_EQ(ask.questions.size(), 1u);
    // An export that left shapes out but wrote a file reports Information; here no file is
    // written, so the same hints follow an error.
    EXPECT_EQ(ask.questions[0].kind, Prompts::Kind::Error);
    EXPECT_EQ(ask.questions[0].text.toStdString(),
              "Es gibt nichts zu exportieren.\n\n"
              "2 Pfade wurden ausgelassen: „Bibliotheksvorlagen in SVG/DXF aufnehmen“ ankreuzen, um sie aufzunehmen.\n"
              "Ein Text wurde ausgelassen: „Textformen in SVG/DXF aufnehmen“ ankreuzen, um ihn aufzunehmen.");
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ExportSvgTest, AFileThatCannotBeWrittenIsReportedByName) {
    TfrmTesvano& w = startOwn();
    addSquare(w);
    const QString folder = target("taken.svg");
    // A folder already holds the target's name. A folder cannot be opened as a file for writing,
    // so the failure does not depend on the user's access rights.
    QDir(dataDir.path()).mkdir(QStringLiteral("taken.svg"));
    ask.fileNames.push_back(folder);
    exportFromMenu(w, [](TfrmSVGExportOptions&) {}, true);
    EXPECT_TRUE(ask.questions.empty()) << "no success message";
    // The failure arrives as a plain message and not as a question, which is why no answer was
    // queued for it.
    ASSERT_EQ(ask.messages.size(), 1u);
    EXPECT_EQ(ask.messages[0].kind, Prompts::Kind::Error);
    EXPECT_TRUE(ask.messages[0].text.contains(QDir::toNativeSeparators(folder))) << ask.messages[0].text.toStdString();
}

TEST_F(ExportSvgTest, StitchingHolesKeepTheirWhitePageColourOnEitherCanvasScheme) {
    TfrmTesvano& w = startOwn();
    TVek_Path hole(TPalletList::kStitchingHole, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
    hole.createStichPath({30, 30}, false, iron("D", 1.0f, 2.0f, 45.0f), 0.0f, 0.0f);
    addShape(w, hole);
    // Exports under the given name and returns the file's bytes. Holes are written as dots, which
    // the test looks for as circle elements. The open is checked with EXPECT_TRUE because
    // ASSERT_TRUE cannot be used in a lambda that returns a value.
    auto exported = [&](const char* name) {
        const QString file = target(name);
        ask.fileNames.push_back(file);
        ask.answers.push_back(Prompts::Answer::Ok);
        exportFromMenu(w, [](TfrmSVGExportOptions& d) { d.rbHole_AsDot->setChecked(true); }, true);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    };
    // This check and the one after the switch make sure that the two exports really ran under
    // different schemes; otherwise equal files would prove nothing.
    ASSERT_TRUE(w.state().view.FIsBlackBackgroundMode);
    const QByteArray onDark = exported("dark.svg");
    w.findChild<QRadioButton*>(QStringLiteral("rbWhiteBG"))->setChecked(true);
    ASSERT_FALSE(w.state().view.FIsBlackBackgroundMode);
    const QByteArray onWhite = exported("white.svg");
    EXPECT_TRUE(onDark.contains("<circle")) << onDark.toStdString();
    EXPECT_FALSE(onDark.contains("stroke=\"White\"")) << "white holes vanish on a white page";
    // Compared byte for byte although the files have different names, so the output may depend
    // neither on the canvas scheme nor on the file name.
    EXPECT_EQ(onDark, onWhite);
}

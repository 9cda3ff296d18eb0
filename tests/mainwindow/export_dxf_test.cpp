// Invariants under test: File → "Export As DXF..." runs offscreen from the
// menu to the written file and its report; the invert-Y box follows the
// R12/R14 choice; the files it writes open in a real DXF reader without an
// error or a repair.
#include "main_window_fixture.h"

#include "core/atomic_file.h"
#include "widgets/svg_export_options.h"
#include "model/vek_path.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace {

// What the reader of tests/io/data/dxf_check.py made of the file.
QJsonObject readBack(const QString& file) {
    // The check runs in a separate Python process, which gets the file name as its argument and
    // prints one JSON object to standard output. Loading and reading may take up to 60 seconds.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TESVANO_TEST_DATA "/../../io/data/dxf_check.py"), file});
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << "python3-ezdxf is needed: " << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

}  // namespace

class ExportDxfTest : public MainWindowTest {
protected:
    TfrmTesvano& startOwn() {
        // The old window is destroyed before the new one is built. The new one gets this class's
        // own prompts, so file names and answers queued in ask reach it.
        window.reset();
        window = std::make_unique<TfrmTesvano>(ask, quietServices().own());
        window->show();
        QApplication::processEvents();
        return *window;
    }
    // Triggers File → "Export As DXF..."; edit runs on the shown dialog,
    // which then closes with Export.
    void exportFromMenu(TfrmTesvano& w, std::function<void(TfrmSVGExportOptions&)> edit) {
        QMenu* file = w.findChild<QMenu*>(QStringLiteral("miFile"));
        ASSERT_NE(file, nullptr);
        QAction* entry = nullptr;
        // Searches the File menu's own actions, not the whole window, so the test also fails if
        // the action exists but is missing from the menu.
        for (QAction* a : file->actions())
            if (a->objectName() == QLatin1String("actExportAsDXF"))
                entry = a;
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), QStringLiteral("Export As DXF..."));
        // A failed ASSERT inside the lambda leaves only the lambda, and a lambda that never runs
        // fails nothing. This flag lets the outer function notice both.
        bool shown = false;
        // Must be queued before trigger(), which returns only after the dialog has closed; the
        // timer fires in the dialog's event loop. Capturing shown by reference relies on that
        // order.
        QTimer::singleShot(0, &w, [&w, &shown, edit = std::move(edit)] {
            auto* d = w.findChild<TfrmSVGExportOptions*>();
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(d->isVisible());
            shown = true;
            edit(*d);
            d->Button1->click();
        });
        entry->trigger();
        EXPECT_TRUE(shown) << "the options dialog was not shown";
    }

    RecordingPrompts ask;
};

TEST_F(ExportDxfTest, MenuToR12AndR14FilesThatAReaderOpensClean) {
    TfrmTesvano& w = startOwn();
    TVek_Path l(0, 0xFF000000, 1.0f, TStrokeDash::Dash, -1);
    l.drawLinePath({0, 0}, {10, 5});
    addShape(w, l);
    // The ellipse is what tells the two formats apart at the end of the test.
    TVek_Path e(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
    e.drawEllipsePath({30, 10}, 6, 12);
    addShape(w, e);

    const QString r12 = QDir(dataDir.path()).filePath(QStringLiteral("pattern12.dxf"));
    // The file name and the answer to the final report are queued first, because the export asks
    // for both before exportFromMenu returns.
    ask.fileNames.push_back(r12);
    ask.answers.push_back(Prompts::Answer::Ok);
    exportFromMenu(w, [](TfrmSVGExportOptions& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("DXF Export Options"));
        EXPECT_TRUE(d.rbDxfR14->isVisible());
        EXPECT_TRUE(d.rbDxfR14->isChecked());
        EXPECT_TRUE(d.chkDXFExportFlipY->isVisible());
        EXPECT_FALSE(d.chkDXFExportFlipY->isEnabled()) << "R14 greys invert-Y";
        d.rbDxfR12->click();
        EXPECT_TRUE(d.chkDXFExportFlipY->isEnabled()) << "R12 enables invert-Y";
        // Switching to R14 and back proves that the box follows every change, not just the first.
        // The last click leaves R12 chosen, which the stored option below must show.
        d.rbDxfR14->click();
        EXPECT_FALSE(d.chkDXFExportFlipY->isEnabled());
        d.rbDxfR12->click();
    });
    EXPECT_EQ(ask.dialogCaptions, std::vector<QString>{QStringLiteral("DXF Export")});
    ASSERT_EQ(ask.questions.size(), 1u);
    EXPECT_EQ(ask.questions[0].kind, Prompts::Kind::Information);
    EXPECT_EQ(ask.questions[0].text, QStringLiteral("Exported as DXF format:\n") + QDir::toNativeSeparators(r12));
    EXPECT_FALSE(w.state().services.FOptions.FUseDXFR14);

    const QString r14 = QDir(dataDir.path()).filePath(QStringLiteral("pattern14.dxf"));
    ask.fileNames.push_back(r14);
    ask.answers.push_back(Prompts::Answer::Ok);
    exportFromMenu(w, [](TfrmSVGExportOptions& d) {
        EXPECT_TRUE(d.rbDxfR12->isChecked()) << "the stored choice comes back";
        EXPECT_TRUE(d.chkDXFExportFlipY->isEnabled());
        d.rbDxfR14->click();
    });
    // The prompts keep their record across exports, so the second report is at index 1.
    ASSERT_EQ(ask.questions.size(), 2u);
    EXPECT_EQ(ask.questions[1].text, QStringLiteral("Exported as DXF format:\n") + QDir::toNativeSeparators(r14));

    // The codes are the DXF version marks of R12 and R14; here they label the failure messages.
    for (const auto& [file, version] : {std::pair{r12, "AC1009"}, std::pair{r14, "AC1014"}}) {
        const QJsonObject found = readBack(file);
        EXPECT_EQ(found[QStringLiteral("errors")].toArray(), QJsonArray()) << version;
        EXPECT_EQ(found[QStringLiteral("fixes")].toArray(), QJsonArray()) << version;
        // If the reader printed nothing, the parsed object would be empty and both checks above
        // would pass. Asking for at least one entity rules that out.
        EXPECT_FALSE(found[QStringLiteral("entities")].toArray().isEmpty()) << version;
    }
    // R14 has an ELLIPSE entity and R12 has none, so the older file must draw the shape by other
    // means. The line end in the pattern matches the name only at the end of its line.
    EXPECT_TRUE(readWholeFile(r14).contains("ELLIPSE\r\n"));
    EXPECT_FALSE(readWholeFile(r12).contains("ELLIPSE\r\n"));
}

// Invariants under test: File → "Import SVG..." runs offscreen from the menu
// through the file, the question and the width to new shapes, selected on
// the active layer, that one Undo takes away and one Redo gives back.
#include "main_window_fixture.h"
#include "support/editor_shapes.h"

#include "model/shape_list.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>

// Runs one import from the menu entry to the document, with the file name, the answer and the
// width queued beforehand in place of dialogs. A second layer is made active first, so that
// landing on the active layer can be told from landing on the first one. The shape count before
// the import is the base for the later checks, including undo and redo.
TEST_F(MainWindowTest, ImportSvgFromTheFileMenuAddsSelectedShapesAsOneUndoStep) {
    TfrmTesvano& w = start(quietServices());
    w.show();
    QApplication::processEvents();
    const int firstLayer = w.editorCore().layers().FActiveLayer;
    w.findChild<QAction*>(QStringLiteral("actLayer_AddNewLayer"))->trigger();
    auto* layers = w.findChild<QListWidget*>(QStringLiteral("lbLayers"));
    ASSERT_NE(layers, nullptr);
    // Tries the rows until the active layer differs from the first, so the test does not depend on
    // where the list puts the new layer. If adding it already made it active, the loop does
    // nothing.
    for (int row = 0; row < layers->count() && w.editorCore().layers().FActiveLayer == firstLayer; ++row)
        layers->setCurrentRow(row);
    const int layer = w.editorCore().layers().FActiveLayer;
    ASSERT_NE(layer, firstLayer) << "the new layer is the active one";

    const QString path = QDir(dataDir.path()).filePath(QStringLiteral("drawing.svg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<svg width="50mm" viewBox="0 0 50 20"><rect width="50" height="20"/><circle cx="25" cy="10" r="5"/></svg>)");
    // Closing flushes the buffered text to disk; the import opens the file by its path and must
    // find all of it.
    file.close();

    QMenu* menu = w.findChild<QMenu*>(QStringLiteral("miFile"));
    ASSERT_NE(menu, nullptr);
    QAction* entry = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("actImportSVG"))
            entry = a;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("Import SVG..."));

    const int shapesBefore = w.editorCore().document().count();
    prompts.fileNames.push_back(path);
    prompts.answers.push_back(Prompts::Answer::Yes);
    prompts.texts.push_back(QStringLiteral("100"));
    entry->trigger();
    QApplication::processEvents();
    // Nothing in this drawing is hidden, so a message here would mean a failure or an unexpected
    // note.
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messageTexts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(w.editorCore().document().count(), shapesBefore + 5);
    // New shapes are appended, so those from shapesBefore up to the end are the imported five.
    for (int i = shapesBefore; i < w.editorCore().document().count(); ++i) {
        EXPECT_TRUE(isSelectedAt(w.editorCore(), i));
        EXPECT_EQ(w.editorCore().document().at(i).LayerID(), layer);
    }

    w.findChild<QAction*>(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(w.editorCore().document().count(), shapesBefore);
    w.findChild<QAction*>(QStringLiteral("actRedo"))->trigger();
    EXPECT_EQ(w.editorCore().document().count(), shapesBefore + 5);
}

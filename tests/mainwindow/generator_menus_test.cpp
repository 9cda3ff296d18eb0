// Invariants under test: a generator registered by a row of the menu table,
// a row of the right panel's table and its action appears in the Pattern
// Generators menu and as a right-panel button, both running its action; a
// row naming an action the window never made stops start-up; a command that
// chooses a palette entry in the core has the palette show that entry.
#include "main_window_fixture.h"

#include "mainwindow/generator_menus.h"
#include "tools/editor_core.h"
#include "tools/style_steps.h"
#include "widgets/pallet_panel.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <stdexcept>

namespace {

class GeneratorMenus : public MainWindowTest {
protected:
    // The program's tables with a test generator's row in each.
    static TestServices withTestGenerator() {
        TestServices services = quietServices();
        services.generators.menu.push_back("actTestGenerator");
        services.generators.buttons.push_back({"actTestGenerator", "btnTestGenerator"});
        services.addedGeneratorActions.push_back({"actTestGenerator", QStringLiteral("Test Generator")});
        return services;
    }
    // The menu bar's Pattern Generators menu.
    QMenu* generatorsMenu() const {
        for (QAction* title : window->menuBar()->actions())
            if (title->menu() && title->menu()->objectName() == QLatin1String("actGeneratorsMenu"))
                return title->menu();
        return nullptr;
    }
    static QAction* entry(const QMenu& menu, const char* name) {
        for (QAction* a : menu.actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }
};

}  // namespace

TEST_F(GeneratorMenus, ATestGeneratorsRowsPutItInTheMenuAndTheRightPanel) {
    TfrmTesvano& w = start(withTestGenerator());
    w.show();
    QApplication::processEvents();
    int runs = 0;
    QObject::connect(w.findChild<QAction*>(QStringLiteral("actTestGenerator")), &QAction::triggered, &w,
                     [&runs, &w] {
                         ++runs;
                         TChange change = w.editorCore().change();
                         choosePaletteEntry(change, 5);
                         change.commitWithoutStep();
                     });

    QMenu* menu = generatorsMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(entry(*menu, "actBoxJoint"), nullptr) << "the program's own rows stay";
    QAction* item = entry(*menu, "actTestGenerator");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(menu->actions().indexOf(item), menu->actions().size() - 1) << "after the program's rows";

    auto* panel = w.findChild<QWidget*>(QStringLiteral("pnlRightButtons"));
    ASSERT_NE(panel, nullptr);
    auto* button = panel->findChild<QToolButton*>(QStringLiteral("btnTestGenerator"));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(panel->findChild<QToolButton*>(QStringLiteral("btnBoxJoint")), nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Test Generator"));

    item->trigger();
    EXPECT_EQ(runs, 1) << "the menu entry runs the action";
    button->click();
    EXPECT_EQ(runs, 2) << "the button runs the action";

    // The palette shows what the command chose in the core.
    QApplication::processEvents();
    TPalletPanel* palette = w.palletPanel();
    EXPECT_EQ(palette->selectedPaletteIndex(), 5);
    const QImage box = palette->box(5)->grab().toImage();
    EXPECT_EQ(box.pixelColor(0, box.height() / 2), QColor(Qt::red)) << "its box is framed as selected";
    const QImage first = palette->box(0)->grab().toImage();
    EXPECT_NE(first.pixelColor(0, 0), QColor(Qt::red)) << "entry 0 is no longer";
}

TEST_F(GeneratorMenus, ARowWithoutItsActionStopsStartUp) {
    for (const bool inMenu : {true, false}) {
        TestServices services = quietServices();
        if (inMenu)
            services.generators.menu.push_back("actNeverMade");
        else
            services.generators.buttons.push_back({"actNeverMade", "btnNeverMade"});
        EXPECT_THROW(start(std::move(services)), std::logic_error) << (inMenu ? "menu" : "button");
    }
}

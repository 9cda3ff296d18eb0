// Invariants under test: a command that ends by describing a shape leaves
// the status labels on that shape as it is after the command, and one that
// ends with the angle between two lines shows the new angle: the labels
// never keep the text of a shape the command deselected or of the angle
// before it. Each row drives the command as the user does (canvas clicks,
// the menus, the dialog answered offscreen) and reads the labels.
#include "main_window_fixture.h"

#include "widgets/change_shape_size.h"
#include "widgets/dice_cup_dialog.h"
#include "widgets/number_box.h"
#include "model/vek_path.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QKeySequence>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace {

class StatusAfterCommands;

// The label texts a row expects; an empty optional is not checked.
struct Expected {
    std::optional<QString> lblID{}, lblRange{}, lblLength{}, lblTotalLength{}, lblNumOfStitches{};
    bool startsWith = false;  // the texts are the labels' beginnings
};

struct Row {
    const char* name;
    // Draws what the row needs, drives the command and returns what the
    // labels must read afterwards.
    std::function<Expected(StatusAfterCommands&)> run;
};

// A row is named by its name in failure messages.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class StatusAfterCommands : public MainWindowTest, public ::testing::WithParamInterface<Row> {
public:
    using MainWindowTest::choose;
    using MainWindowTest::clicks;
    TfrmTesvano& w() { return *window; }
    const TShapeList& doc() { return w().editorCore().document(); }

    int addLine(TPointF a, TPointF b) {
        TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
        s.drawLinePath(a, b);
        return doc().at(addShape(w(), s)).ID();
    }
    int addCircle(TPointF centre, float diameter) {
        TVek_Path s(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
        s.drawEllipsePath(centre, diameter, diameter);
        return doc().at(addShape(w(), s)).ID();
    }
    QPointF screen(TPointF model) const {
        const TPointF s = window->canvasController().canvas().view().realToScreen(model);
        return {s.x, s.y};
    }
    void click(TPointF model, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        sendToCanvas(QEvent::MouseButtonPress, screen(model), Qt::LeftButton, Qt::LeftButton, modifiers);
        sendToCanvas(QEvent::MouseButtonRelease, screen(model), Qt::LeftButton, Qt::NoButton, modifiers);
    }
    // The menu bar's entry of that text, in any sub-menu, as the user finds it.
    QAction* menuEntry(const QString& text) {
        std::function<QAction*(QMenu*)> search = [&](QMenu* menu) -> QAction* {
            for (QAction* a : menu->actions()) {
                if (a->menu())
                    if (QAction* found = search(a->menu()))
                        return found;
                if (QString(a->text()).remove(QLatin1Char('&')) == text)
                    return a;
            }
            return nullptr;
        };
        for (QAction* top : w().menuBar()->actions())
            if (top->menu())
                if (QAction* found = search(top->menu()))
                    return found;
        ADD_FAILURE() << "no menu entry " << text.toStdString();
        return nullptr;
    }
    void chooseMenu(const QString& text) {
        QAction* entry = menuEntry(text);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled()) << text.toStdString();
        entry->trigger();
    }
    // Chooses the menu entry that opens a dialog of type D and answers it
    // with answer once it shows.
    template <typename D>
    void answerDialog(const QString& entry, std::function<void(D&)> answer) {
        bool shown = false;
        QTimer::singleShot(0, &w(), [this, &shown, answer] {
            auto* d = w().findChild<D*>();
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(d->isVisible());
            shown = true;
            answer(*d);
        });
        chooseMenu(entry);
        EXPECT_TRUE(shown) << entry.toStdString();
    }
    // The size dialog answered with OK after setting a number.
    void answerSizeDialog(const QString& entry, std::function<TNumberBox*(TfrmChangeShapeSize&)> box, double value) {
        answerDialog<TfrmChangeShapeSize>(entry, [box, value](TfrmChangeShapeSize& d) {
            box(d)->setValue(value);
            d.btnOK->click();
        });
    }
    // The key's one action, run as the shortcut runs it.
    void pressShortcut(const QKeySequence& key) {
        QAction* found = nullptr;
        for (QAction* a : w().findChildren<QAction*>())
            if (a->shortcut() == key) {
                ASSERT_EQ(found, nullptr) << "two actions on " << key.toString().toStdString();
                found = a;
            }
        ASSERT_NE(found, nullptr) << key.toString().toStdString();
        ASSERT_TRUE(found->isEnabled()) << key.toString().toStdString();
        found->trigger();
    }
    QString label(const char* name) { return w().findChild<QLabel*>(QString::fromLatin1(name))->text(); }
};

const QString kEditSize = QStringLiteral("Edit size or angle of shape");
const QString kEditAngle = QStringLiteral("Edit angle between two lines");

// Two lines meeting at right angles at the origin, picked one after the
// other, the angle between them set to degrees: the line with the larger
// identifier turns (nothing else meets either far end).
Expected turnCorner(StatusAfterCommands& t, double degrees) {
    t.addLine({0, 0}, {10, 0});
    const int b = t.addLine({0, 0}, {0, 10});
    t.click({5, 0});
    t.click({0, 5}, Qt::ControlModifier);
    EXPECT_TRUE(t.label("lblID").startsWith(QStringLiteral("Angle=90.00 degree, ")));
    t.answerSizeDialog(kEditAngle, [](TfrmChangeShapeSize& d) { return d.nbLineAngle; }, degrees);
    return {.lblID = QStringLiteral("Angle=%1 degree, (Sel=3) ID=%2; ").arg(degrees, 0, 'f', 2).arg(b),
            .lblLength = QStringLiteral("Length=10.00 mm; "),
            .lblTotalLength = QStringLiteral("Total Length=20.00 mm  ")};
}

// A line drawn with the line tool in mandala mode: one line per section,
// the last section's line described.
void drawMandalaLine(StatusAfterCommands& t) {
    t.choose("sbMandala");
    t.choose("sbLine");
    t.clicks({t.screen({-10, 12}), t.screen({-15, 25})});
}

QString lastShapeID(StatusAfterCommands& t) { return QString::number(t.doc().at(t.doc().count() - 1).ID()); }

const Row kRows[] = {
    {"SizeOfALineWithACircleDescribesTheLine",
     [](StatusAfterCommands& t) {
         const int line = t.addLine({0, 0}, {10, 0});
         const int circle = t.addCircle({30, 0}, 10);
         t.click({5, 0});
         t.click({35, 0}, Qt::ControlModifier);
         EXPECT_EQ(t.label("lblID"), QStringLiteral("(Sel=2) ID=%1; ").arg(circle));
         t.answerSizeDialog(kEditSize, [](TfrmChangeShapeSize& d) { return d.nbLineLength; }, 20);
         // The selection was counted with the circle, before it left.
         return Expected{.lblID = QStringLiteral("(Sel=3) ID=%1; ").arg(line),
                         .lblRange = QStringLiteral("Range=(0.00, 0.00)-(20.00, 0.00);  Palette=1; Color=FF000000; "),
                         .lblLength = QStringLiteral("Length=20.00 mm; "),
                         .lblTotalLength = QString()};
     }},
    {"AngleFrom90To60ShowsTheNewAngle", [](StatusAfterCommands& t) { return turnCorner(t, 60); }},
    {"AngleFrom90To45ShowsTheNewAngle", [](StatusAfterCommands& t) { return turnCorner(t, 45); }},
    {"MandalaLineDescribesTheLastSectionsLine",
     [](StatusAfterCommands& t) {
         drawMandalaLine(t);
         return Expected{.lblID = QStringLiteral("ID=%1; ").arg(lastShapeID(t)), .lblTotalLength = QString()};
     }},
    {"MirroredMandalaSetDescribesItsLastLine",
     [](StatusAfterCommands& t) {
         drawMandalaLine(t);
         t.pressShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
         return Expected{.lblID = QStringLiteral("(Sel=2) ID=%1; ").arg(lastShapeID(t))};
     }},
    {"DiceCupShowsTheLastPrickingsCounts",
     [](StatusAfterCommands& t) {
         t.answerDialog<TfrmDiceCup>(QStringLiteral("Dice Cup Designer"), [](TfrmDiceCup& d) { d.btnOK->click(); });
         return Expected{.lblLength = QStringLiteral("Auto pitch: "),
                         .lblNumOfStitches = QStringLiteral("# of Pricked Holes:"),
                         .startsWith = true};
     }},
};

TEST_P(StatusAfterCommands, LabelsDescribeWhatTheCommandLeft) {
    TfrmTesvano& win = start(quietServices());
    win.show();
    QApplication::processEvents();
    const int steps = win.editorCore().history().undoCount();
    const Expected want = GetParam().run(*this);
    EXPECT_GT(win.editorCore().history().undoCount(), steps) << "the command took its step";
    const std::pair<const char*, const std::optional<QString>*> checks[] = {
        {"lblID", &want.lblID},
        {"lblRange", &want.lblRange},
        {"lblLength", &want.lblLength},
        {"lblTotalLength", &want.lblTotalLength},
        {"lblNumOfStitches", &want.lblNumOfStitches}};
    for (const auto& [name, text] : checks) {
        if (!*text)
            continue;
        const QString shown = label(name);
        if (want.startsWith)
            EXPECT_TRUE(shown.startsWith(**text)) << name << " reads \"" << shown.toStdString() << '"';
        else
            EXPECT_EQ(shown.toStdString(), (*text)->toStdString()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, StatusAfterCommands, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

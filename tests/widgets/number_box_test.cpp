/*
 * Drives number boxes through synthetic mouse and key events and checks the value, text, limits,
 * unit and error reports that result. Input goes in by two routes: straight into the box, or
 * through an expression editor that a click lays over it and that writes back on Enter or when the
 * focus leaves. The window fixture gives its boxes an editor of their own, while the tests of
 * emptied boxes use the shared instance inside real dialogs and tool panels, so they must reset it
 * afterwards. Events are sent synchronously, and settle() then lets focus changes and deferred
 * deletions finish before results are read. The last group tests a box without a window, mainly
 * rounding, limits and unit switching.
 */
#include "widgets/global_edit.h"
#include "widgets/number_box.h"
#include "widgets/change_shape_size.h"
#include "widgets/corner_panel.h"
#include "widgets/marking_panel.h"
#include "widgets/move_or_copy.h"
#include "widgets/offset_panel.h"
#include "io/vek_options.h"
#include "tools/corner_tool.h"
#include "tools/distance_marks.h"
#include "tools/editor_core.h"
#include "tools/offset_tool.h"
#include "support/fake_editor_window.h"
#include "support/recording_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStatusBar>
#include <QWidget>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

// Qt's processEvents() leaves deferred deletions alone when no event loop runs around it, so they
// are sent by hand. The second pass handles whatever the deletions posted. Without this a closed
// editor would still exist when a test looks for it.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Sends press and release straight to the widget, so neither the real pointer nor overlapping
// windows matter. The release names the left button as its cause but reports no button as still
// held, as Qt does for a real click.
void click(QWidget* widget) {
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    settle();
}

// Goes to the given widget whether or not it has the focus. The release follows the press to the
// same object, so a widget that closes itself on the press must defer its deletion. Nothing is
// settled here; callers do that when they need the outcome.
void pressKey(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Qt's key codes for letters, digits and ASCII punctuation equal the upper-case character code, so
// 'x' gives Key_X while the event's text keeps the lower case.
void type(QWidget* widget, const QString& text) {
    for (QChar c : text)
        pressKey(widget, c.toUpper().unicode(), QString(c));
}

// Counts a box's valueChanged signals (QtTest is not linked).
struct ChangeCounter {
    // The connection has no context object and captures this, so it lasts as long as the box. The
    // counter must not be copied, and the box must send no signal after the counter is gone; the
    // tests declare it after the box.
    explicit ChangeCounter(TNumberBox& box) {
        QObject::connect(&box, &TNumberBox::valueChanged, [this](double v) {
            ++count;
            last = v;
        });
    }
    int count = 0;
    double last = 0;
};

// The inch decimals matter only for inch settings; a box switched to millimetres shows two
// decimals whatever is passed here.
TLengthFormatSettings unitSettings(TUnitMode unit, int inchDecimals = 6) {
    TLengthFormatSettings s;
    s.UnitMode = unit;
    s.InchDecimalDigits = inchDecimals;
    return s;
}

// A window with two length boxes, 0 to 1000 mm, hooked to an editor of
// their own that reports to recording prompts.
class NumberBoxWindow : public ::testing::Test {
protected:
    // The limits are set before the value because setValue() clamps to them. The window is made
    // active explicitly, since a widget reports the focus only inside the active window.
    void SetUp() override {
        window.resize(300, 100);
        for (TNumberBox* box : {&first, &second}) {
            box->setParent(&window);
            box->setMinimum(0);
            box->setMaximum(1000);
            box->setValue(10);
        }
        first.setGeometry(10, 10, 120, 24);
        second.setGeometry(150, 10, 120, 24);
        editor.setPrompts(&prompts);
        attachGlobalEditToNumberBoxes({&first, &second}, editor);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        settle();
    }

    // Click, type, Enter: what a user does to enter an expression.
    void enter(TNumberBox& box, const QString& text) {
        // The click selects the old text, so what is typed replaces it. A failed assertion leaves
        // only this helper and the calling test goes on. After a refused expression the editor is
        // still open when this returns.
        click(&box);
        ASSERT_NE(editor.Edit(), nullptr);
        type(editor.Edit(), text);
        pressKey(editor.Edit(), Qt::Key_Return);
        settle();
    }

    // The order of these members matters: they are destroyed from the last to the first. The
    // editor goes before the prompts it points to, and the boxes go before the window, which as
    // their parent would otherwise delete members it does not own.
    QWidget window;
    TNumberBox first;
    TNumberBox second;
    RecordingPrompts prompts;
    TGlobalEdit editor;
};

// Editor and box share the window as parent, so their geometries are in the same coordinates and
// can be compared directly.
TEST_F(NumberBoxWindow, ClickOpensTheEditorOverTheBoxWithAllTextSelected) {
    click(&first);
    QLineEdit* edit = editor.Edit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(editor.NumberBox(), &first);
    EXPECT_EQ(edit->parentWidget(), &window);
    EXPECT_EQ(edit->geometry(), first.geometry());
    EXPECT_EQ(edit->text(), QStringLiteral("10.00"));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());
}

struct EntryCase {
    const char* name;
    TUnitMode unit;
    const char* typed;
    double value;  // in the box's unit
    double mm;
    const char* shown;
};

class ExpressionEntry : public NumberBoxWindow, public ::testing::WithParamInterface<EntryCase> {};

// The fixture's limits are in millimetres and are converted with the box, so the inch rows run
// against a maximum of about 39.37.
TEST_P(ExpressionEntry, EnterCommitsTheValue) {
    const EntryCase& c = GetParam();
    switchNumberBoxesUnit({&first}, unitSettings(c.unit, 3));
    enter(first, QString::fromUtf8(c.typed));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(editor.Edit(), nullptr);
    EXPECT_DOUBLE_EQ(first.value(), c.value);
    EXPECT_NEAR(getNumberBoxValueInMm(first, c.unit), c.mm, 1e-9);
    EXPECT_EQ(first.text().toStdString(), c.shown);
}

// The precedence row tells the reading orders apart: 1-2*3+4 is 1-6+4 = -1, which clamps to the
// minimum 0, whereas reading strictly from left to right would give 1. In the last row 1/64 shows
// as 0.016, but the value stays 0.015625, so its millimetres are 0.396875 and not 0.4064.
INSTANTIATE_TEST_SUITE_P(
    BothUnits, ExpressionEntry,
    ::testing::Values(EntryCase{"millimetreArithmetic", TUnitMode::umMM, "120/3+5", 45, 45, "45.00"},
                      EntryCase{"millimetrePrecedence", TUnitMode::umMM, "1-2*3+4", 0, 0, "0.00"},
                      EntryCase{"millimetreClampedToMaximum", TUnitMode::umMM, "600*2", 1000, 1000, "1000.00"},
                      EntryCase{"millimetreLeadingPoint", TUnitMode::umMM, "1+.5", 1.5, 1.5, "1.50"},
                      EntryCase{"inchHalves", TUnitMode::umIN, "1+1/2", 1.5, 38.1, "1.500"},
                      EntryCase{"inchSixtyFourthKeptExactly", TUnitMode::umIN, "1/64", 0.015625, 0.396875,
                                "0.016"}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed expression must neither change the value nor send valueChanged, and it is reported
// exactly once, even after the corrected text has been committed.
TEST_F(NumberBoxWindow, MalformedExpressionIsShownAndLeavesTheBoxAlone) {
    ChangeCounter changes(first);
    enter(first, QStringLiteral("5+"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Invalid operator!"));
    EXPECT_EQ(first.value(), 10);
    EXPECT_EQ(changes.count, 0);
    // The editor stays with the typed text; correcting it commits.
    ASSERT_NE(editor.Edit(), nullptr);
    EXPECT_EQ(editor.Edit()->text(), QStringLiteral("5+"));
    // The 1 is appended, giving 5+1 = 6. This holds only if the failure leaves the cursor at the
    // end and does not select the text again, which would turn the entry into 1.
    type(editor.Edit(), QStringLiteral("1"));
    pressKey(editor.Edit(), Qt::Key_Return);
    settle();
    EXPECT_EQ(first.value(), 6);
    EXPECT_EQ(editor.Edit(), nullptr);
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(NumberBoxWindow, DivisionByZeroIsRefused) {
    enter(first, QStringLiteral("4/0"));
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("Division by zero!")});
    EXPECT_EQ(first.value(), 10);
}

TEST_F(NumberBoxWindow, EscapeCancelsWithoutWriting) {
    click(&first);
    // A guarded pointer, because the editor is destroyed during the test and the last check asks
    // whether that has happened.
    QPointer<QLineEdit> edit = editor.Edit();
    type(edit, QStringLiteral("99"));
    pressKey(edit, Qt::Key_Escape);
    settle();
    EXPECT_EQ(first.value(), 10);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(editor.Edit(), nullptr);
    EXPECT_TRUE(edit.isNull());  // destroyed once its events were over
}

// Of the nine characters typed, the letters, brackets and caret are dropped one by one while the
// rest stays in place, which leaves "12 3".
TEST_F(NumberBoxWindow, OnlyArithmeticCanBeTyped) {
    click(&first);
    type(editor.Edit(), QStringLiteral("1a2 (x)^3"));
    // Blanks, commas and exponents pass, to be read or refused as typed.
    EXPECT_EQ(editor.Edit()->text(), QStringLiteral("12 3"));
}

// What is typed into a box, directly or through the editor, is read as the
// number meant (a German keypad's decimal comma, exponent notation) or
// refused visibly: the box marked, its value kept, the reason in the
// window's status bar; never read as another number ("1e9" as 19, "2,5" as
// 25, "4 5" as 45).
struct TypedCase {
    const char* name;
    const char* locale;
    const char* typed;
    double value;  // the box's value afterwards; 10 (unchanged) where refused
    bool refused;
};
// GoogleTest finds this through the argument's namespace and prints the case name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedIntoBox : public NumberBoxWindow, public ::testing::WithParamInterface<TypedCase> {
protected:
    // The maximum is raised so that 1e9 is not cut to the fixture's 1000. Nothing hands the status
    // bar to the box: being a child of the window has to be enough for the box to reach it, and it
    // also leaves the deletion to the window.
    void SetUp() override {
        NumberBoxWindow::SetUp();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
        first.setMaximum(1e12);
        status = new QStatusBar(&window);
    }
    // The default locale belongs to the whole process, so it is put back to C for the tests that
    // follow.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    void expectOutcome(const TypedCase& c) {
        EXPECT_DOUBLE_EQ(first.value(), c.value) << c.typed;
        EXPECT_EQ(first.isRefused(), c.refused) << c.typed;
        // Works in both directions: a refusal must quote the typed text in the status bar, and
        // accepted input must not leave such a message there.
        EXPECT_EQ(status->currentMessage().contains(QString::fromUtf8(c.typed)), c.refused)
            << status->currentMessage().toStdString();
    }

    QStatusBar* status = nullptr;
};

// The text is compared before Enter because a box that silently dropped a character could still
// end with a plausible number, such as 45 from "4 5". This route reports through the mark and the
// status bar, never through a prompt.
TEST_P(TypedIntoBox, TypedDirectly) {
    const TypedCase& c = GetParam();
    first.setFocus();
    settle();
    first.selectAll();
    type(&first, QString::fromUtf8(c.typed));
    ASSERT_EQ(first.text(), QString::fromUtf8(c.typed));  // nothing dropped
    pressKey(&first, Qt::Key_Return);
    expectOutcome(c);
    EXPECT_TRUE(prompts.messages.empty());
}

// The same inputs must end in the same value, mark and status text as when typed directly; the
// editor additionally raises one error prompt on a refusal.
TEST_P(TypedIntoBox, TypedIntoTheEditor) {
    const TypedCase& c = GetParam();
    enter(first, QString::fromUtf8(c.typed));
    expectOutcome(c);
    EXPECT_EQ(prompts.messages.size(), c.refused ? 1u : 0u);
}

// "2,5" is 2.5 under either locale, but "1,000" could mean 1 or 1000 and is therefore refused.
// 1e308 is still a finite double, so it is clamped to the raised maximum 1e12 instead of being
// refused.
INSTANTIATE_TEST_SUITE_P(
    Inputs, TypedIntoBox,
    ::testing::Values(TypedCase{"exponent", "en_US", "1e9", 1e9, false},
                      TypedCase{"largestExponentClamped", "en_US", "1e308", 1e12, false},
                      TypedCase{"germanDecimalComma", "de_DE", "2,5", 2.5, false},
                      TypedCase{"decimalCommaInEnglish", "en_US", "2,5", 2.5, false},
                      TypedCase{"blankBetweenDigits", "en_US", "4 5", 10, true},
                      TypedCase{"thousandsOrDecimals", "en_US", "1,000", 10, true},
                      TypedCase{"exponentWithoutDigits", "de_DE", "1e", 10, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusal puts the kept value's text back, yet the mark stays until the next edit. Typing
// clears it at once, before Enter commits the new number.
TEST_F(NumberBoxWindow, EditingARefusedBoxClearsItsMark) {
    first.setFocus();
    settle();
    first.selectAll();
    type(&first, QStringLiteral("4 5"));
    pressKey(&first, Qt::Key_Return);
    ASSERT_TRUE(first.isRefused());
    EXPECT_EQ(first.text(), QStringLiteral("10.00"));  // the kept value shows again
    first.selectAll();
    type(&first, QStringLiteral("45"));
    EXPECT_FALSE(first.isRefused());
    pressKey(&first, Qt::Key_Return);
    EXPECT_EQ(first.value(), 45);
}

// No Enter is pressed: 7*2 is written as 14 because the user moves on to the other box. The new
// editor must then belong to the second box without touching its value.
TEST_F(NumberBoxWindow, ClickingAnotherBoxCommitsTheOpenEditor) {
    click(&first);
    type(editor.Edit(), QStringLiteral("7*2"));
    click(&second);
    EXPECT_EQ(first.value(), 14);
    EXPECT_EQ(second.value(), 10);
    ASSERT_NE(editor.Edit(), nullptr);
    EXPECT_EQ(editor.NumberBox(), &second);
    EXPECT_EQ(editor.Edit()->geometry(), second.geometry());
}

// Two editors exist at once here, and the shared editor object knows only the newer one. The older
// editor must therefore remember its own box: its text becomes 3*3 and the 9 has to land in the
// first box, even after the newer editor has been cancelled.
TEST_F(NumberBoxWindow, EditorLeftOpenByAnErrorStillWritesIntoItsOwnBox) {
    enter(first, QStringLiteral("3*"));
    QPointer<QLineEdit> stale = editor.Edit();
    ASSERT_FALSE(stale.isNull());
    click(&second);  // a new editor now belongs to the second box
    ASSERT_NE(editor.Edit(), stale.data());
    pressKey(editor.Edit(), Qt::Key_Escape);
    settle();
    type(stale, QStringLiteral("3"));
    pressKey(stale, Qt::Key_Return);
    settle();
    EXPECT_EQ(first.value(), 9);
    EXPECT_EQ(second.value(), 10);
}

// The fixture has hooked this box already. The editors are counted among the window's children by
// object name, since Edit() returns just one and would hide a second.
TEST_F(NumberBoxWindow, HookingABoxTwiceOpensOneEditor) {
    attachGlobalEditToNumberBoxes({&first}, editor);
    click(&first);
    const auto editors = window.findChildren<QLineEdit*>(QStringLiteral("globalEdit"));
    EXPECT_EQ(editors.size(), 1);
}

// With the focus in the box, the conversion reads the uncommitted text instead of value(). The
// unit argument decides how that text is read, so the same 12.5 gives 12.5 mm or 12.5 * 25.4 =
// 317.5 mm although the box itself has not been switched.
TEST_F(NumberBoxWindow, FocusedBoxIsReadFromItsTypedText) {
    first.setFocus();
    settle();
    ASSERT_TRUE(first.hasFocus());
    first.selectAll();
    type(&first, QStringLiteral("12.5"));
    EXPECT_EQ(first.value(), 10);  // not yet committed
    EXPECT_DOUBLE_EQ(getNumberBoxValueInMm(first, TUnitMode::umMM), 12.5);
    EXPECT_DOUBLE_EQ(getNumberBoxValueInMm(first, TUnitMode::umIN), 12.5 * 25.4);
    pressKey(&first, Qt::Key_Return);
    EXPECT_EQ(first.value(), 12.5);
}

// An emptied box means what its window says it means: 0 for the move or
// copy distances, the value held for the tool boxes that keep their value
// while their text is no number; elsewhere empty text is no number. The
// expression editor over the box takes an emptied entry the same way as
// the box itself, and a rule spares the user the error.

// A window of the program holding the box under test, hooked to the shared
// editor as the program hooks it.
struct EmptiedHost {
    // The function below keeps raw pointers to the window or to a box in it, so it must not be
    // called once the window is gone.
    std::unique_ptr<QWidget> window;
    std::function<double()> held;  // what the window takes from the box
};

struct EmptiedCase {
    const char* name;
    EmptiedHost (*make)(TEditorCore& core, const TVek_Options& options);
    const char* box;
    const char* emptyShows;  // the text once emptied
    double held;             // after leaving; the box held 7 before
    bool refused;            // reported as malformed, the editor left open
};
void PrintTo(const EmptiedCase& c, std::ostream* os) { *os << c.name; }

// The raw pointer is taken before the dialog is moved into the result. Moving the unique_ptr
// leaves the dialog at its address, so the returned function stays valid.
EmptiedHost moveOrCopy(TEditorCore& core, const TVek_Options& options, bool alongY) {
    auto dialog = std::make_unique<TfrmMoveOrCopy>(core.window().prompts());
    dialog->setUnitMode(options);
    TfrmMoveOrCopy* d = dialog.get();
    return {std::move(dialog), [d, alongY] { return alongY ? d->distanceYInMm() : d->distanceXInMm(); }};
}

// Builds a panel on the given core and hooks its length boxes without naming an editor, which
// selects the shared instance the tests then query. The caller's function reads the tool options
// in the core, so the tests see what the tool would use and not just what the box shows.
template <typename Panel>
EmptiedHost toolPanel(TEditorCore& core, std::function<double()> held) {
    auto panel = std::make_unique<Panel>(nullptr, core);
    const std::vector<TNumberBox*>& boxes = panel->lengthBoxes();
    attachGlobalEditToNumberBoxes(QList<TNumberBox*>(boxes.begin(), boxes.end()));
    return {std::move(panel), std::move(held)};
}

class EmptiedBox : public ::testing::TestWithParam<EmptiedCase> {
protected:
    // The shared editor outlives the fixture, so it is lent the fixture's prompts here and must
    // give them back in TearDown. A box name that is not found ends the set-up, and the test body
    // is then skipped.
    void SetUp() override {
        TGlobalEdit::instance().setPrompts(&prompts);
        host = GetParam().make(core, options);
        box = host.window->findChild<TNumberBox*>(QString::fromLatin1(GetParam().box));
        ASSERT_NE(box, nullptr);
        box->setValue(7);
        // Somewhere else for the focus to go: Tab leaves even a box alone in its window.
        (new QLineEdit(host.window.get()))->setObjectName(QStringLiteral("elsewhere"));
        host.window->show();
        host.window->activateWindow();
        QApplication::setActiveWindow(host.window.get());
        settle();
    }
    void TearDown() override {
        // A refused entry leaves its editor open on the shared instance. It is cancelled before
        // the window goes, so that it neither outlives its box nor shows up in the next test.
        if (QLineEdit* edit = TGlobalEdit::instance().Edit())
            pressKey(edit, Qt::Key_Escape);
        if (host.window) {
            // Hidden first: the focus leaves a box while its panel is still whole.
            host.window->hide();
            settle();
            host.window.reset();
            settle();
        }
        // The recording prompts die with the fixture, and the shared editor must not keep a
        // pointer to them.
        TGlobalEdit::instance().setPrompts(nullptr);
    }

    // Select all, Backspace: what a user does to empty a box.
    static void empty(QLineEdit* edit) {
        edit->selectAll();
        pressKey(edit, Qt::Key_Backspace);
    }

    // The order carries the lifetimes: the core uses the fake window, which uses the prompts, and
    // the host's panel uses the core. Destruction in reverse takes the users first.
    RecordingPrompts prompts;
    FakeEditorWindow fakeWindow{prompts};
    TEditorCore core{fakeWindow};
    TVek_Options options;
    EmptiedHost host;
    TNumberBox* box = nullptr;
};

// Leaving by Tab must commit just as Enter does. An accepted entry closes the editor and shows the
// held value again, formatted with the box's own decimals; a refused one keeps the same editor
// open and the old 7 in the box.
TEST_P(EmptiedBox, UnderTheExpressionEditor) {
    const EmptiedCase& c = GetParam();
    click(box);
    QPointer<QLineEdit> edit = TGlobalEdit::instance().Edit();
    ASSERT_FALSE(edit.isNull());
    ASSERT_EQ(TGlobalEdit::instance().NumberBox(), box);
    empty(edit);
    EXPECT_EQ(edit->text().toStdString(), c.emptyShows);
    pressKey(edit, Qt::Key_Tab);  // the focus leaves the editor
    settle();
    EXPECT_TRUE(edit.isNull() || !edit->hasFocus());
    EXPECT_DOUBLE_EQ(box->value(), c.held);
    EXPECT_DOUBLE_EQ(host.held(), c.held);
    EXPECT_EQ(prompts.messageTexts().join(QLatin1Char('|')).toStdString(), c.refused ? "Invalid operator!" : "");
    if (c.refused) {
        EXPECT_EQ(TGlobalEdit::instance().Edit(), edit.data()) << "left open for correction";
    } else {
        EXPECT_EQ(TGlobalEdit::instance().Edit(), nullptr);
        EXPECT_EQ(box->text().toStdString(), formatMm(c.held, box->decimalDigits(), false).toStdString());
    }
}

// Takes the same rows as the editor test, so both routes must agree on the value held. A refusal
// differs only in its report: the box is marked and no prompt appears.
TEST_P(EmptiedBox, TypedIntoTheBoxItself) {
    const EmptiedCase& c = GetParam();
    box->setFocus();
    settle();
    ASSERT_TRUE(box->hasFocus());
    empty(box);
    EXPECT_EQ(box->text().toStdString(), c.emptyShows);
    pressKey(box, Qt::Key_Tab);
    settle();
    EXPECT_FALSE(box->hasFocus());
    EXPECT_DOUBLE_EQ(box->value(), c.held);
    EXPECT_DOUBLE_EQ(host.held(), c.held);
    EXPECT_EQ(box->isRefused(), c.refused);
    EXPECT_TRUE(prompts.messages.empty());
}

// The distance boxes turn to "0" as soon as they are emptied and hold 0. The tool boxes stay blank
// and keep 7, both in the box and in the tool options.
INSTANTIATE_TEST_SUITE_P(
    Windows, EmptiedBox,
    ::testing::Values(
        EmptiedCase{"moveOrCopyAlongX", [](TEditorCore& core, const TVek_Options& o) { return moveOrCopy(core, o, false); },
                    "nbDistanceX", "0", 0, false},
        EmptiedCase{"moveOrCopyAlongY", [](TEditorCore& core, const TVek_Options& o) { return moveOrCopy(core, o, true); },
                    "nbDistanceY", "0", 0, false},
        EmptiedCase{"bevelRadius",
                    [](TEditorCore& core, const TVek_Options&) {
                        // The core is captured as a pointer because this function is called long
                        // after the factory has returned; the core belongs to the fixture and
                        // outlives it.
                        return toolPanel<TCornerPanel>(
                            core, [c = &core] { return double(c->toolOptions().get<TCornerOptions>().radiusMm); });
                    },
                    "nbR", "", 7, false},
        EmptiedCase{"offsetDistance",
                    [](TEditorCore& core, const TVek_Options&) {
                        return toolPanel<TOffsetPanel>(
                            core, [c = &core] { return double(c->toolOptions().get<TOffsetOptions>().distanceMm); });
                    },
                    "nbOffsetDist1", "", 7, false},
        EmptiedCase{"markingDistance",
                    [](TEditorCore& core, const TVek_Options&) {
                        return toolPanel<TMarkingPanel>(core, [c = &core] {
                            return double(c->toolOptions().get<TMarkingOptions>().markingDistanceMm);
                        });
                    },
                    "nbMarkingDistance1", "", 7, false},
        EmptiedCase{"markLength",
                    [](TEditorCore& core, const TVek_Options&) {
                        return toolPanel<TMarkingPanel>(
                            core, [c = &core] { return double(c->toolOptions().get<TMarkingOptions>().markLenMm); });
                    },
                    "nbMarkLen1", "", 7, false},
        // A box whose window gives an emptied entry no meaning.
        EmptiedCase{"shapeSizeLineLength",
                    [](TEditorCore&, const TVek_Options& o) {
                        // The page with the box has to be showing, since a hidden box can take
                        // neither the click nor the focus. The box pointer is read before the
                        // dialog is moved into the result and stays valid for as long as the
                        // dialog lives.
                        auto dialog = std::make_unique<TfrmChangeShapeSize>();
                        dialog->setUnitMode(o);
                        dialog->showPage(TfrmChangeShapeSize::TPage::LineLength);
                        TNumberBox* box = dialog->nbLineLength;
                        return EmptiedHost{std::move(dialog), [box] { return box->value(); }};
                    },
                    "nbLineLength", "", 7, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The box on its own, without a window.

TEST(NumberBox, KeepsItsValueExactWhileShowingRoundedText) {
    TNumberBox box;
    box.setDecimalDigits(3);
    box.setValue(0.015625);
    EXPECT_EQ(box.value(), 0.015625);
    EXPECT_EQ(box.text(), QStringLiteral("0.016"));
    box.setDecimalDigits(6);
    EXPECT_EQ(box.text(), QStringLiteral("0.015625"));
}

// Rounding -0.0001 to two decimals, or -0.3 to none, would leave a bare minus sign before a zero.
// The stored value is checked with signbit because -0.0 compares equal to 0.0.
TEST(NumberBox, NeverShowsNegativeZero) {
    TNumberBox box;
    box.setMinimum(-10);
    box.setValue(-0.0001);
    EXPECT_EQ(box.text(), QStringLiteral("0.00"));
    box.setValue(-0.0);
    EXPECT_FALSE(std::signbit(box.value()));
    box.setUnitMode(TUnitMode::umIN);
    box.setDecimalDigits(0);
    box.setValue(-0.3);
    EXPECT_EQ(box.text(), QStringLiteral("0"));
}

// Raising the minimum past the maximum drags the maximum and the value along, all to 8, so the
// range never turns inside out. NaN fails every ordered comparison and could slip through a plain
// clamp; it must leave the value as it was.
TEST(NumberBox, ClampsToItsLimits) {
    TNumberBox box;
    box.setMinimum(-5);
    box.setMaximum(5);
    box.setValue(7);
    EXPECT_EQ(box.value(), 5);
    box.setValue(-7);
    EXPECT_EQ(box.value(), -5);
    box.setMinimum(8);  // passes the maximum, which follows
    EXPECT_EQ(box.maximum(), 8);
    EXPECT_EQ(box.value(), 8);
    box.setValue(std::nan(""));
    EXPECT_EQ(box.value(), 8);
}

// Setting an equal value again sends nothing. Inside an update the text is only postponed to
// endUpdate(), but the signal is dropped for good: the count stays 1 although the value went from
// 3 to 4.
TEST(NumberBox, SignalsChangesButNotInsideAnUpdate) {
    TNumberBox box;
    ChangeCounter changes(box);
    box.setValue(3);
    box.setValue(3);
    ASSERT_EQ(changes.count, 1);
    EXPECT_EQ(changes.last, 3);
    box.beginUpdate();
    box.setValue(4);
    EXPECT_EQ(box.text(), QStringLiteral("3.00"));  // shown at the end
    box.endUpdate();
    EXPECT_EQ(box.text(), QStringLiteral("4.00"));
    EXPECT_EQ(changes.count, 1);
}

// The arrows give 2 + 0.5 + 0.5 - 0.5 = 2.5. The letter is dropped on typing, while "1.2.3" can be
// typed and fails only on Enter.
TEST(NumberBox, ArrowKeysStepAndLettersAreRefused) {
    TNumberBox box;
    box.setStep(0.5);
    box.setValue(2);
    pressKey(&box, Qt::Key_Up);
    pressKey(&box, Qt::Key_Up);
    pressKey(&box, Qt::Key_Down);
    EXPECT_EQ(box.value(), 2.5);
    box.selectAll();
    type(&box, QStringLiteral("x7"));
    EXPECT_EQ(box.text(), QStringLiteral("7"));
    pressKey(&box, Qt::Key_Return);
    EXPECT_EQ(box.value(), 7);
    box.selectAll();
    type(&box, QStringLiteral("1.2.3"));  // no number: the value shows again
    pressKey(&box, Qt::Key_Return);
    EXPECT_EQ(box.value(), 7);
    EXPECT_EQ(box.text(), QStringLiteral("7.00"));
}

// Switching rounds to a grid, so the way back need not return the start. For example 60 mm is
// 2.362 in, goes to 19/8 = 2.375 in, and that is 60.325 mm, rounded to 60; 25.4 mm becomes exactly
// 1 in but returns as 25, two significant digits.
struct SwitchCase {
    const char* name;
    double mm;
    double inches;
    double back;  // millimetres after switching back
};

class SwitchUnit : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchUnit, ConvertsTheValueBothWays) {
    const SwitchCase& c = GetParam();
    TNumberBox box;
    // High enough that neither direction is clamped, so the rows show the rounding alone.
    box.setMaximum(10000);
    box.setValue(c.mm);
    switchNumberBoxesUnit({&box}, unitSettings(TUnitMode::umIN));
    EXPECT_DOUBLE_EQ(box.value(), c.inches);
    switchNumberBoxesUnit({&box}, unitSettings(TUnitMode::umMM));
    EXPECT_DOUBLE_EQ(box.value(), c.back);
}

INSTANTIATE_TEST_SUITE_P(Values, SwitchUnit,
                         ::testing::Values(SwitchCase{"oneInch", 25.4, 1, 25},
                                           SwitchCase{"sixInches", 152.4, 6, 150},
                                           SwitchCase{"tenSixtyFourths", 4, 0.15625, 4},
                                           SwitchCase{"eighthsFromFiftyMillimetres", 60, 2.375, 60},
                                           SwitchCase{"quartersFromHundredMillimetres", 150, 6, 150},
                                           SwitchCase{"zero", 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NumberBox, SwitchConvertsLimitsStepAndDecimals) {
    TNumberBox box;
    box.setMaximum(1000);
    box.setStep(1);
    box.setValue(999);
    switchNumberBoxesUnit({&box}, unitSettings(TUnitMode::umIN, 4));
    EXPECT_EQ(box.unitMode(), TUnitMode::umIN);
    EXPECT_EQ(box.decimalDigits(), 4);
    // Compared in single precision, so the converted limit need not match 1000 / 25.4 to the last
    // bit of a double.
    EXPECT_FLOAT_EQ(float(box.maximum()), float(1000 / 25.4));
    EXPECT_EQ(box.step(), 1.0 / 16);
    EXPECT_DOUBLE_EQ(box.value(), 39.25);  // 999 mm on the 1/4 in grid
    EXPECT_EQ(box.text(), QStringLiteral("39.2500"));

    // Switching to the unit the box already shows changes nothing.
    switchNumberBoxesUnit({&box}, unitSettings(TUnitMode::umIN, 4));
    // Converting a second time would take 39.25 for millimetres and shrink it to about 1.5.
    EXPECT_DOUBLE_EQ(box.value(), 39.25);

    switchNumberBoxesUnit({&box}, unitSettings(TUnitMode::umMM));
    EXPECT_EQ(box.decimalDigits(), 2);
    EXPECT_EQ(box.step(), 1);
    EXPECT_NEAR(box.value(), 1000, 1e-3);  // 996.95 mm to two significant digits, within the limit
}

// The limit is rounded too: 60 mm is 2.362 in, but the maximum becomes 2. The value on its own
// would round up to 2.375, so it has to be clamped against the new limit and not the old one.
TEST(NumberBox, SwitchClampsToTheConvertedLimits) {
    TNumberBox box;
    box.setMaximum(60);  // becomes 2 in
    box.setValue(60);    // 2.375 in on the 1/8 in grid
    switchNumberBoxesUnit({&box}, unitSettings(TUnitMode::umIN));
    EXPECT_EQ(box.maximum(), 2);
    EXPECT_EQ(box.value(), 2);
}

// A switch changes how a length is shown, not what the user entered, so listeners must not take it
// for an edit, even though value() goes from 25.4 to 1.
TEST(NumberBox, SwitchSendsNoValueChanged) {
    TNumberBox box;
    box.setValue(25.4);
    ChangeCounter changes(box);
    switchNumberBoxesUnit({&box}, unitSettings(TUnitMode::umIN));
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(box.text(), QStringLiteral("1.000000"));
}

// Unlike a unit switch, this conversion does not round to a grid: 12.5 mm stays 12.5. It also
// returns the converted number, and with a null box it does nothing but convert, 50.8 mm to 2 in.
TEST(NumberBox, SetFromMillimetresInEitherUnit) {
    TNumberBox box;
    EXPECT_DOUBLE_EQ(setNumberBoxValueFromMm(25.4, &box, unitSettings(TUnitMode::umIN, 3)), 1);
    EXPECT_EQ(box.decimalDigits(), 3);
    EXPECT_DOUBLE_EQ(box.value(), 1);
    EXPECT_DOUBLE_EQ(setNumberBoxValueFromMm(12.5, &box, unitSettings(TUnitMode::umMM)), 12.5);
    EXPECT_EQ(box.decimalDigits(), 2);
    EXPECT_DOUBLE_EQ(box.value(), 12.5);
    EXPECT_DOUBLE_EQ(setNumberBoxValueFromMm(50.8, nullptr, unitSettings(TUnitMode::umIN)), 2);
}

// The box's own unit comes first. In millimetres, 12 / 25.4 shows with the settings' six inch
// decimals; in inches, 12.7 mm is 0.5, shown as a fraction, then with three decimals, then in
// millimetres.
TEST(NumberBox, HintShowsBothUnits) {
    TNumberBox box;
    box.setValue(12);
    showLengthInBothUnits(box, unitSettings(TUnitMode::umMM));
    EXPECT_EQ(box.toolTip(), QStringLiteral("12.00 mm (0.472441 in)"));

    TLengthFormatSettings inch = unitSettings(TUnitMode::umIN, 3);
    setNumberBoxValueFromMm(12.7, &box, inch);
    showLengthInBothUnits(box, inch);
    EXPECT_EQ(box.toolTip(), QStringLiteral("1/2 in (0.500) (12.70 mm)"));
}

}  // namespace

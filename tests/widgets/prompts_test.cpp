/*
 * Checks how failures and questions reach the user: guarded must turn whatever a piece of work
 * throws into one message, and WidgetPrompts must turn what happens in a real modal dialog into a
 * return value. A modal call blocks until its dialog closes, so these tests first arm
 * whenModalShown (or a watching timer), which acts from inside the dialog's event loop, and only
 * then make the call. The tests of guarded open no dialog, since RecordingPrompts keeps the
 * messages in a list; the last test checks that recorder itself.
 */
#include "widgets/prompts.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "support/recording_prompts.h"
#include "widgets/color_picker.h"
#include "widgets/long_work.h"
#include "mainwindow/event_wait.h"

#include <gtest/gtest.h>

#include <new>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

using Answer = Prompts::Answer;
using Kind = Prompts::Kind;

namespace {

// One thing to throw and the exact text the user must then read.
struct ThrowCase {
    const char* name;
    std::function<void()> work;
    const char* shown;
};

// Serves both the parameterised test and the plain ones; GetParam has a value only in the former,
// so a TEST_F here must not call it.
class Guarded : public ::testing::TestWithParam<ThrowCase> {
protected:
    // Override cursors form a stack that belongs to the whole application, so whatever a test
    // leaves on it would reach the next one. The loop is needed because there may be several
    // entries.
    void TearDown() override {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
    RecordingPrompts prompts;
};

// Acts on the next modal dialog once its event loop runs.
void whenModalShown(std::function<void(QWidget*)> act) {
    // On the heap, because this function returns before the dialog exists. The action often refers
    // to the caller's local variables, so the call that opens the dialog must follow in the same
    // scope; a timer that met no dialog would keep polling and act on a later one.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before the action, so that it runs once even if the action lets events be
            // handled. The timer is inside its own signal here, hence deleteLater instead of
            // delete.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

}  // namespace

TEST_P(Guarded, ShowsTheMessageOfWhatWasThrownAndGoesOn) {
    const ThrowCase& c = GetParam();
    // The exception must end inside guarded, as the caller has no handler of its own.
    EXPECT_NO_THROW(guarded(prompts, c.work));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Kind::Error);
    EXPECT_EQ(prompts.messages[0].text.toStdString(), c.shown);
}

// Errors made for the user pass their own text on, while other exceptions get a fixed sentence.
// The int 42 stands for things not derived from std::exception. For the large file, 9 << 20 is 9 ×
// 1,048,576 bytes, shown as 9 MB. The names become part of the test names, so they must be unique
// and contain no spaces.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, Guarded,
    ::testing::Values(
        ThrowCase{"userError", [] { throw UserError(QString::fromUtf8("Cannot open \u00E9.vekc")); },
                  "Cannot open \u00E9.vekc"},
        ThrowCase{"formatError", [] { throw FormatError(QStringLiteral("\"w\" is not a number")); },
                  "\"w\" is not a number"},
        // The runtime's own texts never reach the user.
        ThrowCase{"standardException", [] { throw std::out_of_range("index 7 out of range"); },
                  "An unexpected error occurred."},
        ThrowCase{"outOfMemory", [] { throw std::bad_alloc(); },
                  "There was not enough memory to finish. Nothing was changed."},
        ThrowCase{"fileTooLarge", [] { throw FileTooLargeError(QStringLiteral("/x/big.tsv"), 9 << 20, 8 << 20); },
                  "The file \"/x/big.tsv\" is 9 MB; files of this kind are read up to 8 MB. Nothing was changed."},
        ThrowCase{"anythingElse", [] { throw 42; }, "An unexpected error occurred."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Guarded, WorkThatSucceedsShowsNothing) {
    bool ran = false;
    guarded(prompts, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(Guarded, RestoresTheCursorTheWorkOverrode) {
    // A failure between set and restore leaves nothing overridden.
    guarded(prompts, [] {
        // Two entries on the stack, so restoring just one after the failure would leave a wait
        // cursor behind.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        throw FileError(QStringLiteral("disk full"));
    });
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(prompts.messageTexts(), QStringList{"disk full"});

    // A busy cursor forgotten by work that succeeded goes too ...
    guarded(prompts, [] { QGuiApplication::setOverrideCursor(Qt::BusyCursor); });
    // The work returned normally here and in the next case; only the cursor's shape tells them
    // apart.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // ... but a cursor the work sets on purpose stays.
    guarded(prompts, [] { QGuiApplication::setOverrideCursor(Qt::CrossCursor); });
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
}

TEST_F(Guarded, LeavesAnOuterHandlersCursorAlone) {
    // Set before guarded starts, so it belongs to the caller. Clearing the whole stack after the
    // failure would remove it as well; TearDown takes it off.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    guarded(prompts, [] { throw UserError(QStringLiteral("inner")); });
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

struct AskCase {
    const char* name;
    QList<Answer> buttons;
    QMessageBox::StandardButton clicked;  // NoButton: the box is closed instead
    Answer expected;
};

class WidgetPromptsAsk : public ::testing::TestWithParam<AskCase> {};

TEST_P(WidgetPromptsAsk, AnswersWithTheButtonChosen) {
    const AskCase& c = GetParam();
    WidgetPrompts prompts(nullptr);
    QString shownText;
    whenModalShown([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        // Copied now, as the box may no longer exist once ask has returned.
        shownText = box->text();
        if (c.clicked == QMessageBox::NoButton)
            box->close();
        else
            box->button(c.clicked)->click();
    });
    // Blocks until the action armed above has closed the box, so shownText is filled by the time
    // it is compared.
    EXPECT_EQ(prompts.ask(Kind::Confirmation, QStringLiteral("Save changes?"), c.buttons), c.expected);
    EXPECT_EQ(shownText, QStringLiteral("Save changes?"));
}

// A box closed without a click answers Cancel where that is offered, and No where the choice is
// just Yes or No, so closing does not count as consent.
INSTANTIATE_TEST_SUITE_P(
    Buttons, WidgetPromptsAsk,
    ::testing::Values(
        AskCase{"yes", {Answer::Yes, Answer::No, Answer::Cancel}, QMessageBox::Yes, Answer::Yes},
        AskCase{"no", {Answer::Yes, Answer::No, Answer::Cancel}, QMessageBox::No, Answer::No},
        AskCase{"cancel", {Answer::Yes, Answer::No, Answer::Cancel}, QMessageBox::Cancel, Answer::Cancel},
        AskCase{"closedGivesCancel", {Answer::Yes, Answer::No, Answer::Cancel}, QMessageBox::NoButton, Answer::Cancel},
        AskCase{"closedWithoutCancelGivesNo", {Answer::Yes, Answer::No}, QMessageBox::NoButton, Answer::No}),
    [](const auto& info) { return std::string(info.param.name); });

// Buttons captioned by the caller say what they do; closing the box is the
// gentler choice.
TEST(WidgetPromptsAskNamed, ShowsTheCaptionsAndAnswersWithTheButtonChosen) {
    // NoButton stands for closing the box, which must give the same answer as clicking No.
    for (const QMessageBox::StandardButton clicked : {QMessageBox::Yes, QMessageBox::No, QMessageBox::NoButton}) {
        WidgetPrompts prompts(nullptr);
        QStringList captions;
        whenModalShown([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons())
                captions.append(b->text());
            if (clicked == QMessageBox::NoButton)
                box->close();
            else
                box->button(clicked)->click();
        });
        const Answer answer = prompts.askNamed(Kind::Warning, QStringLiteral("Close?"),
                                               {{Answer::No, QStringLiteral("Keep the window open")},
                                                {Answer::Yes, QStringLiteral("Close and lose these changes")}});
        EXPECT_EQ(answer, clicked == QMessageBox::Yes ? Answer::Yes : Answer::No);
        // The order of buttons in a message box depends on the platform's style, so the captions
        // are sorted before they are compared.
        captions.sort();
        EXPECT_EQ(captions, (QStringList{"Close and lose these changes", "Keep the window open"}));
    }
}

// A message the user must see counts as seen when they closed it: by its
// button, Escape or the title bar; not when a quit request cancelled it.
TEST(WidgetPromptsAcknowledge, SeenWhenClosedByTheUserNotWhenCancelledByAQuitRequest) {
    // In a QMessageBox with a single button, Qt takes that button for Escape and for closing the
    // window. A direct reject() ends the dialog without any button, which is how the last case
    // differs from the two before it.
    const struct {
        const char* name;
        std::function<void(QMessageBox*)> close;
        bool seen;
    } cases[] = {
        {"its button", [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); }, true},
        {"Escape",
         [](QMessageBox* box) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(box, &escape);
         },
         true},
        {"the title bar's close", [](QMessageBox* box) { box->close(); }, true},
        {"a quit request", [](QMessageBox* box) { box->reject(); }, false},
    };
    for (const auto& c : cases) {
        // The checks below do not name their case, so the trace adds it to any failure.
        SCOPED_TRACE(c.name);
        WidgetPrompts prompts(nullptr);
        QString shownText;
        whenModalShown([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shownText = box->text();
            c.close(box);
        });
        EXPECT_EQ(prompts.acknowledge(Kind::Warning, QStringLiteral("Kept aside")), c.seen);
        EXPECT_EQ(shownText, QStringLiteral("Kept aside"));
    }
}

TEST(WidgetPromptsInput, TextEntryAcceptedOrCancelled) {
    WidgetPrompts prompts(nullptr);
    // The variable works both ways: its text is the dialog's starting value, and it receives the
    // entry on acceptance.
    QString value = QStringLiteral("old");
    whenModalShown([](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->textValue(), QStringLiteral("old"));
        dialog->setTextValue(QStringLiteral("new"));
        dialog->accept();
    });
    EXPECT_TRUE(prompts.inputText(QStringLiteral("Layer"), QStringLiteral("Name"), value));
    EXPECT_EQ(value, QStringLiteral("new"));

    whenModalShown([](QWidget* modal) {
        qobject_cast<QDialog*>(modal)->reject();
    });
    EXPECT_FALSE(prompts.inputText(QStringLiteral("Layer"), QStringLiteral("Name"), value));
    // Still the text from the first dialog: cancelling does not empty the variable.
    EXPECT_EQ(value, QStringLiteral("new"));
}

TEST(WidgetPromptsColour, ThePickerStartsAtThePresetAndGivesTheColourChosen) {
    WidgetPrompts prompts(nullptr);
    whenModalShown([](QWidget* modal) {
        auto* picker = qobject_cast<TfrmColorPicker*>(modal);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->color(), 0xFF336699u);
        auto* typed = modal->findChild<QLineEdit*>(QStringLiteral("edColor"));
        ASSERT_NE(typed, nullptr);
        typed->clear();
        // Typed key by key, because setText would skip what a line edit does for a user's typing,
        // such as emitting textEdited. The field is found by its object name, so renaming it
        // breaks this test.
        for (QChar c : QStringLiteral("#ff0000")) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(typed, &key);
        }
        picker->accept();
    });
    // Six digits give no alpha, and the colour comes back opaque: #ff0000 becomes 0xFFFF0000.
    EXPECT_EQ(prompts.chooseColor(0xFF336699), std::optional<TAlphaColor>(0xFFFF0000));

    whenModalShown([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    // A cancelled picker gives no colour at all, so it cannot be mistaken for choosing the preset
    // again.
    EXPECT_EQ(prompts.chooseColor(0xFF336699), std::nullopt);
}

// Over long work, from what is handled meanwhile (a timer's turn, or one in
// the event loop of a message the work shows), nothing opens: a message
// waits for the work's end, a question or file dialog counts as cancelled.
// What the work itself tells before it ends opens at once.
TEST(WidgetPromptsOverLongWork, AMessageWaitsForTheWorksEndAndAQuestionIsNotAsked) {
    QWidget window;
    window.show();
    WidgetPrompts prompts(&window);
    // Each dialog that opens, and whether long work ran then; closed at once,
    // but for the work's own notes, closed after a turn of a timer in them.
    QStringList opened;
    // Becomes null by itself when the dialog is destroyed, so a later dialog at the same address
    // is not taken for the notes.
    QPointer<QDialog> notes;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The notes stay open for a while, and without this test each 5 ms turn would record them
        // again.
        if (!modal || modal == notes)
            return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        const QString text = box ? box->text() : QString::fromLatin1(modal->metaObject()->className());
        // The prefix is fixed at the moment the dialog is seen, so the final comparison checks
        // both the order and whether the work was still running.
        opened << (TLongWork::isRunning() ? QStringLiteral("during: ") : QStringLiteral("after: ")) + text;
        if (text != QLatin1String("Kept aside: Shop")) {
            modal->reject();
            return;
        }
        notes = modal;
        // Fires in the notes' own event loop, while the work is still running further down the
        // stack. The error raised here must therefore be held back too, and the notes are closed
        // only after it was raised.
        QTimer::singleShot(0, modal, [&prompts, modal] {
            prompts.showError(QStringLiteral("A turn while the notes show"));
            modal->reject();
        });
    });
    watch.start(5);
    std::optional<Answer> answer;
    QString file = QStringLiteral("not asked");
    {
        // The work lasts as long as this object, so the closing brace of the block is the end that
        // the waiting messages wait for.
        TLongWork work(&window, QStringLiteral("Writing the shops"), std::chrono::minutes(1));
        // Due at once, but it runs only when events are handled, which here happens while the work
        // reports its progress.
        QTimer::singleShot(0, &window, [&] {
            prompts.showError(QStringLiteral("A thumbnail did not read"));
            answer = prompts.ask(Kind::Confirmation, QStringLiteral("Import the update?"), {Answer::Yes, Answer::No});
            file = prompts.openFileName(QStringLiteral("Open"), QString(), QString());
        });
        // Ends as soon as the timer's turn has set the answer. The bound of 400 rounds of 60 ms,
        // about 24 seconds, keeps a missing turn from hanging the test.
        for (int i = 0; i < 400 && !answer; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            work.report(0.5);
        }
        ASSERT_TRUE(answer) << "the timer's turn did not come";
        // Called by the work itself and not from a timer's turn, so it opens although the work has
        // not ended, and blocks until the notes are closed.
        prompts.showInformation(QStringLiteral("Kept aside: Shop"));
    }
    EXPECT_EQ(answer, Answer::No);
    // The variable started as "not asked", so an empty string shows that the call was made and
    // came back as cancelled.
    EXPECT_EQ(file, QString());
    EXPECT_TRUE(waitUntil([&] { return opened.size() >= 3; }, 5000));
    // Three dialogs are expected; the extra wait gives a wrong fourth one time to open and spoil
    // the comparison.
    waitFor(50);
    // The two held messages come in the order in which they were raised. Neither the question nor
    // the file dialog appears.
    EXPECT_EQ(opened.join(u'|').toStdString(),
              "during: Kept aside: Shop|after: A thumbnail did not read|after: A turn while the notes show");
}

TEST(RecordingPromptsDouble, AnswersFromItsQueues) {
    RecordingPrompts prompts;
    prompts.answers = {Answer::No};
    // Open and save dialogs draw from the same queue, in the order of the calls; the empty name
    // plays a cancelled dialog.
    prompts.fileNames = {QStringLiteral("/tmp/a.vekc"), QString()};
    prompts.texts = {QStringLiteral("Layer 2"), std::nullopt};
    EXPECT_EQ(prompts.ask(Kind::Confirmation, QStringLiteral("Save?"), {Answer::Yes, Answer::No}), Answer::No);
    EXPECT_EQ(prompts.openFileName(QStringLiteral("Open"), {}, {}), QStringLiteral("/tmp/a.vekc"));
    EXPECT_EQ(prompts.saveFileName(QStringLiteral("Save"), {}, {}), QString());
    QString name;
    EXPECT_TRUE(prompts.inputText(QStringLiteral("Name"), {}, name));
    EXPECT_EQ(name, QStringLiteral("Layer 2"));
    // The queued nullopt plays a cancelled entry, which an empty text could not express, as a user
    // may accept an empty field.
    EXPECT_FALSE(prompts.inputText(QStringLiteral("Name"), {}, name));
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].text, QStringLiteral("Save?"));
    // Cancelled dialogs are recorded as well. The question is missing because ask keeps its own
    // list.
    EXPECT_EQ(prompts.dialogCaptions, (std::vector<QString>{"Open", "Save", "Name", "Name"}));
}

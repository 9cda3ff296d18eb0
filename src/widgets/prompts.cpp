/*
 * Puts the program's messages, questions and choices to the user through Qt's modal dialogs and a
 * few of its own. While long work is running no dialog may open over it: a plain message is queued
 * until the work ends, and a request that needs a reply returns at once as if the user had
 * cancelled. File dialogs share one remembered folder, which is used when no project file gives a
 * better start. Separately, a wrapper for event handlers runs their work, puts the cursor back and
 * turns an exception into an error message.
 */
#include "widgets/prompts.h"

#include "core/errors.h"
#include "core/version.h"
#include "widgets/color_picker.h"
#include "i18n/error_messages.h"
#include "i18n/messages.h"
#include "widgets/length_adjust_dialog.h"
#include "widgets/long_work.h"
#include "widgets/passcase_size.h"
#include "widgets/print_job.h"
#include "widgets/print_page_setup.h"
#include "tools/editor_core.h"

#include <QDir>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtGlobal>

#include <exception>

namespace {

QMessageBox::Icon iconOf(Prompts::Kind kind) {
    switch (kind) {
    case Prompts::Kind::Information:
        return QMessageBox::Information;
    case Prompts::Kind::Warning:
        return QMessageBox::Warning;
    case Prompts::Kind::Error:
        return QMessageBox::Critical;
    case Prompts::Kind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// askNamed uses this mapping both to add the buttons and to recognise the clicked one, so two
// answers must not share a button.
QMessageBox::StandardButton buttonOf(Prompts::Answer answer) {
    switch (answer) {
    case Prompts::Answer::Yes:
        return QMessageBox::Yes;
    case Prompts::Answer::No:
        return QMessageBox::No;
    case Prompts::Answer::Cancel:
        return QMessageBox::Cancel;
    case Prompts::Answer::Ok:
        return QMessageBox::Ok;
    }
    return QMessageBox::NoButton;
}

// Closing the box without a button counts as the most cautious answer offered.
Prompts::Answer escapeAnswer(const QList<Prompts::Answer>& buttons) {
    // The order of this list is the ranking, not the order of the buttons: Yes, No, Cancel gives
    // Cancel, while Yes, No gives No.
    for (Prompts::Answer a : {Prompts::Answer::Cancel, Prompts::Answer::No, Prompts::Answer::Ok})
        if (buttons.contains(a))
            return a;
    // Reached with a non-empty list only when Yes is all that is offered.
    return buttons.isEmpty() ? Prompts::Answer::Cancel : buttons.last();
}

// A free function, so that a postponed message can be shown without the prompts object. It returns
// once the box is closed.
void showMessageBox(QWidget* parent, Prompts::Kind kind, const QString& text) {
    QMessageBox box(iconOf(kind), tesvano::kProductName, text, QMessageBox::Ok, parent);
    box.exec();
}

// A dialog asked for over long work is not opened (see WidgetPrompts).
bool refusedOverWork(const char* what) {
    // True tells the caller to return its own cancelled result without building a dialog.
    if (!TLongWork::wouldOpenOverWork())
        return false;
    qWarning("A %s was not opened over long work; it counts as cancelled.", what);
    return true;
}

bool isBusyCursor(const QCursor& cursor) {
    return cursor.shape() == Qt::WaitCursor || cursor.shape() == Qt::BusyCursor;
}

// Pops the override cursors the work left behind: all of them after a
// failure (the work never reached its own restore), only busy ones otherwise.
void restoreCursor(bool failed) {
    // Each round looks at the top of the cursor stack and pops it; the pointer is null once the
    // stack is empty. After a success the loop stops at the first cursor that isn't busy, so a
    // tool's own cursor survives, along with whatever lies beneath it.
    while (const QCursor* cursor = QGuiApplication::overrideCursor()) {
        if (!failed && !isBusyCursor(*cursor))
            break;
        QGuiApplication::restoreOverrideCursor();
    }
}

}  // namespace

// Both dialogs are created on first use and kept, so either may still be null here; deleting null
// does nothing.
WidgetPrompts::~WidgetPrompts() {
    delete lengthDialog_.data();
    delete passcaseDialog_.data();
}

void WidgetPrompts::showMessage(Kind kind, const QString& text) {
    if (TLongWork::wouldOpenOverWork()) {
        // The prompts may be gone by then: the call holds what it shows. It
        // goes with the window it belongs to, or else with the work's.
        QObject* context = parent_ ? parent_ : TLongWork::window();
        // With neither a parent nor a work window, the application object stands in, so the queued
        // call still has a context to belong to.
        if (!context)
            context = QCoreApplication::instance();
        TLongWork::afterWork(context, [parent = QPointer<QWidget>(parent_), kind, text] {
            showMessageBox(parent, kind, text);
        });
        return;
    }
    showMessageBox(parent_, kind, text);
}

bool WidgetPrompts::acknowledge(Kind kind, const QString& text) {
    if (TLongWork::wouldOpenOverWork()) {
        // The same check holds inside showMessage, so this queues the text rather than opening a
        // box.
        showMessage(kind, text);
        return false;  // shown after the work, if the program lasts that long
    }
    QMessageBox box(iconOf(kind), tesvano::kProductName, text, QMessageBox::Ok, parent_);
    box.exec();
    // Its button, Escape and the title bar's close all press the one
    // button; a quit request rejects the box without pressing any.
    return box.clickedButton() != nullptr;
}

Prompts::Answer WidgetPrompts::ask(Kind kind, const QString& text, QList<Answer> buttons) {
    QList<NamedAnswer> named;
    for (Answer a : buttons)
        named.append({a, QString()});
    return askNamed(kind, text, named);
}

Prompts::Answer WidgetPrompts::askNamed(Kind kind, const QString& text, const QList<NamedAnswer>& buttons) {
    // An empty list becomes a single OK button, so the code below can rely on a first answer.
    if (buttons.isEmpty())
        return askNamed(kind, text, {{Answer::Ok, QString()}});
    QList<Answer> answers;
    for (const NamedAnswer& b : buttons)
        answers.append(b.answer);
    // The caller gets the same answer as if the user had closed the box.
    if (refusedOverWork("question"))
        return escapeAnswer(answers);
    QMessageBox box(iconOf(kind), tesvano::kProductName, text, QMessageBox::NoButton, parent_);
    for (const NamedAnswer& b : buttons) {
        QPushButton* button = box.addButton(buttonOf(b.answer));
        // An empty caption keeps the standard one, in the user's language.
        if (!b.caption.isEmpty())
            button->setText(b.caption);
    }
    // Enter picks the first button, so the order the caller lists the answers in matters.
    box.setDefaultButton(buttonOf(buttons.first().answer));
    const Answer escape = escapeAnswer(answers);
    box.setEscapeButton(buttonOf(escape));
    box.exec();
    // If the box was closed without a button, clickedButton is null and this yields NoButton. That
    // matches none of the answers, and the escape answer is returned below.
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (Answer a : answers)
        if (buttonOf(a) == clicked)
            return a;
    return escape;
}

// An absolute directory is used as it is. Otherwise the project file's folder comes first, then
// the last one chosen, and a relative name is placed in it: "a.pdf" with the project in /work
// gives /work/a.pdf. With no folder known, the argument goes through unchanged.
QString WidgetPrompts::startIn(const QString& directory) const {
    if (!directory.isEmpty() && QFileInfo(directory).isAbsolute())
        return directory;
    const QString project = project_ ? project_->documentState().FFilename : QString();
    const QString folder = !project.isEmpty() ? QFileInfo(project).absolutePath() : lastFolder_;
    if (folder.isEmpty())
        return directory;
    return directory.isEmpty() ? folder : QDir(folder).filePath(directory);
}

// Passes the chosen path through. A cancelled dialog gives an empty path, which leaves the
// remembered folder as it was.
QString WidgetPrompts::remember(const QString& chosen) {
    if (!chosen.isEmpty())
        lastFolder_ = QFileInfo(chosen).absolutePath();
    return chosen;
}

QString WidgetPrompts::openFileName(const QString& caption, const QString& directory, const QString& filter) {
    if (refusedOverWork("file dialog"))
        return {};
    return remember(QFileDialog::getOpenFileName(parent_, caption, startIn(directory), filter));
}

QStringList WidgetPrompts::openFileNames(const QString& caption, const QString& directory, const QString& filter) {
    if (refusedOverWork("file dialog"))
        return {};
    const QStringList chosen = QFileDialog::getOpenFileNames(parent_, caption, startIn(directory), filter);
    // One path is enough, as the files picked in one dialog share a folder.
    if (!chosen.isEmpty())
        remember(chosen.first());
    return chosen;
}

QString WidgetPrompts::saveFileName(const QString& caption, const QString& directory, const QString& filter) {
    if (refusedOverWork("file dialog"))
        return {};
    return remember(QFileDialog::getSaveFileName(parent_, caption, startIn(directory), filter));
}

QString WidgetPrompts::chooseFolder(const QString& caption, const QString& directory) {
    if (refusedOverWork("folder dialog"))
        return {};
    // Unlike the file dialogs, this one starts exactly where the caller says and leaves the
    // remembered folder alone.
    return QFileDialog::getExistingDirectory(parent_, caption, directory);
}

// The value is both the preset text and the result. It changes only on acceptance, and an accepted
// empty text still returns true.
bool WidgetPrompts::inputText(const QString& caption, const QString& label, QString& value) {
    if (refusedOverWork("text entry"))
        return false;
    bool accepted = false;
    const QString text = QInputDialog::getText(parent_, caption, label, QLineEdit::Normal, value, &accepted);
    if (accepted)
        value = text;
    return accepted;
}

std::optional<TAlphaColor> WidgetPrompts::chooseColor(TAlphaColor preset) {
    if (refusedOverWork("colour picker"))
        return std::nullopt;
    TfrmColorPicker picker(parent_);
    picker.setColor(preset);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.color();
}

void guarded(Prompts& prompts, TFunctionRef<void()> work) {
    // An override already in place belongs to an outer handler (a nested
    // event loop); it restores its own.
    const bool cursorWasOverridden = QGuiApplication::overrideCursor() != nullptr;
    // Assume failure until the work has returned, so that any exception leaves this true.
    bool failed = true;
    QString message;
    try {
        work();
        failed = false;
    } catch (...) {
        // The function takes no argument and reads the exception being handled, so it must be
        // called inside this handler.
        message = i18n::messageOfCurrentException();
    }
    // The cursor is restored before the error is shown, or the message box would appear under a
    // busy cursor.
    if (!cursorWasOverridden)
        restoreCursor(failed);
    if (!failed) {
        return;
    }
    // Showing the message must not throw into the event loop either.
    try {
        prompts.showError(message);
    } catch (const std::exception& e) {
        qWarning("Could not show an error message: %s", e.what());
    } catch (...) {
        qWarning("Could not show an error message.");
    }
}

bool WidgetPrompts::choosePrinter(TPrinterChoice& choice) {
    if (refusedOverWork("print dialog"))
        return false;
    const std::unique_ptr<QPrinter> printer = makePrinter(choice);
    QPrintDialog dialog(printer.get(), parent_);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The old page layout is passed in as the choice is rebuilt from the printer. After a cancel
    // the choice is untouched.
    choice = printerChoiceOf(*printer, choice.pageLayout);
    return true;
}

bool WidgetPrompts::setUpPage(TPrinterChoice& choice) {
    if (refusedOverWork("page setup"))
        return false;
    if (!choice.toPdf()) {
        const std::unique_ptr<QPrinter> printer = makePrinter(choice);
        // PDF output, or a printer that isn't valid, goes to the program's own page dialog further
        // down. Cancelling the printer's dialog ends the request and doesn't fall through to that
        // one.
        if (printer->isValid()) {
            QPageSetupDialog dialog(printer.get(), parent_);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            // Only the layout is taken over; the rest of the choice, such as which printer it
            // names, stays the same.
            choice.pageLayout = printer->pageLayout();
            return true;
        }
    }
    TfrmPageSetup dialog(parent_);
    dialog.setPageLayout(choice.pageLayout);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.pageLayout = dialog.pageLayout();
    return true;
}

std::optional<TLengthCompensation> WidgetPrompts::askLengthCompensation(const TLengthCompensationRequest& request) {
    if (refusedOverWork("length dialog"))
        return std::nullopt;
    if (!lengthDialog_)
        lengthDialog_ = new TfrmLengthAdjustDialog(*this, parent_);
    // The leading :: is needed, since the method of the same name would otherwise hide the free
    // function.
    return ::askLengthCompensation(*lengthDialog_, request, [](const QString& key) { return i18n::text(key); });
}

// The dialog is built at the first request and reused for later ones.
std::optional<TPasscaseSize> WidgetPrompts::askPasscaseSize() {
    if (refusedOverWork("size dialog"))
        return std::nullopt;
    // Centred on the window that asks.
    if (!passcaseDialog_)
        passcaseDialog_ = new TfrmPasscaseSize(parent_ ? parent_ : QApplication::activeWindow());
    return ::askPasscaseSize(*passcaseDialog_);
}

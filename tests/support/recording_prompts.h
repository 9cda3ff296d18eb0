#pragma once

// A Prompts for tests: records what is shown and asked, and answers from
// queues the test fills beforehand. A question, file dialog or text entry
// with nothing queued fails the test and is answered as cancelled; so does
// anything opened over long work from what is handled meanwhile (a timer's
// turn, a worker's result), which must wait for the work's end itself.

#include "tools/prompts.h"
#ifdef TESVANO_TEST_WIDGETS
#include "widgets/long_work.h"
#endif

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

class RecordingPrompts : public Prompts {
public:
    struct Message {
        Kind kind;
        QString text;
    };
    struct Question {
        Kind kind;
        QString text;
        QList<Answer> buttons;
    };

    // What the code under test did.
    std::vector<Message> messages;
    std::vector<Question> questions;
    std::vector<QString> dialogCaptions;  // file dialogs and text entries, in order
    struct OpenDialog {
        QString directory;  // where it opens
        QString filter;
    };
    std::vector<OpenDialog> openDialogs;  // openFileName, in order

    // What the user answers, front first.
    std::deque<Answer> answers;
    // acknowledge: true closes the message by its button, false otherwise
    // (a quit request); with nothing queued, by its button.
    std::deque<bool> acknowledgements;
    std::deque<QString> fileNames;         // openFileName and saveFileName; "" cancels
    std::deque<QStringList> fileNameLists; // openFileNames; empty cancels
    std::deque<QString> folders;           // chooseFolder; "" cancels
    std::deque<std::optional<QString>> texts;  // inputText; nullopt cancels
    // choosePrinter and setUpPage, in the order asked; nullopt cancels.
    std::deque<std::optional<TPrinterChoice>> printerChoices;
    int printDialogs = 0;
    int pageSetupDialogs = 0;
    // chooseColor: the answers (nullopt cancels) and the colours it started at.
    std::deque<std::optional<TAlphaColor>> colours;
    std::vector<TAlphaColor> colourPresets;
    // askLengthCompensation: what was asked, and the answers; nullopt cancels.
    std::vector<TLengthCompensationRequest> compensationRequests;
    std::deque<std::optional<TLengthCompensation>> compensations;

    void showMessage(Kind kind, const QString& text) override {
        expectNotOverLongWork(text);
        messages.push_back({kind, text});
    }

    // Recorded with the messages shown.
    bool acknowledge(Kind kind, const QString& text) override {
        showMessage(kind, text);
        if (acknowledgements.empty())
            return true;
        const bool byButton = acknowledgements.front();
        acknowledgements.pop_front();
        return byButton;
    }

    Answer ask(Kind kind, const QString& text, QList<Answer> buttons) override {
        expectNotOverLongWork(text);
        questions.push_back({kind, text, buttons});
        if (answers.empty()) {
            ADD_FAILURE() << "Unexpected question: " << text.toStdString();
            return Answer::Cancel;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        EXPECT_TRUE(buttons.contains(answer)) << "Answer not offered for: " << text.toStdString();
        return answer;
    }

    QString openFileName(const QString& caption, const QString& directory, const QString& filter) override {
        expectNotOverLongWork(caption);
        openDialogs.push_back({directory, filter});
        return nextFileName(caption);
    }

    QStringList openFileNames(const QString& caption, const QString&, const QString&) override {
        expectNotOverLongWork(caption);
        dialogCaptions.push_back(caption);
        if (fileNameLists.empty()) {
            ADD_FAILURE() << "Unexpected file dialog: " << caption.toStdString();
            return {};
        }
        QStringList names = fileNameLists.front();
        fileNameLists.pop_front();
        return names;
    }

    QString saveFileName(const QString& caption, const QString&, const QString&) override {
        expectNotOverLongWork(caption);
        return nextFileName(caption);
    }

    QString chooseFolder(const QString& caption, const QString&) override {
        expectNotOverLongWork(caption);
        dialogCaptions.push_back(caption);
        if (folders.empty()) {
            ADD_FAILURE() << "Unexpected folder dialog: " << caption.toStdString();
            return {};
        }
        QString folder = folders.front();
        folders.pop_front();
        return folder;
    }

    bool inputText(const QString& caption, const QString&, QString& value) override {
        expectNotOverLongWork(caption);
        dialogCaptions.push_back(caption);
        if (texts.empty()) {
            ADD_FAILURE() << "Unexpected text entry: " << caption.toStdString();
            return false;
        }
        const std::optional<QString> text = texts.front();
        texts.pop_front();
        if (!text)
            return false;
        value = *text;
        return true;
    }

    bool choosePrinter(TPrinterChoice& choice) override {
        expectNotOverLongWork(QStringLiteral("print dialog"));
        ++printDialogs;
        return nextPrinterChoice("print dialog", choice);
    }

    bool setUpPage(TPrinterChoice& choice) override {
        expectNotOverLongWork(QStringLiteral("page setup"));
        ++pageSetupDialogs;
        return nextPrinterChoice("page setup", choice);
    }

    std::optional<TAlphaColor> chooseColor(TAlphaColor preset) override {
        expectNotOverLongWork(QStringLiteral("colour picker"));
        colourPresets.push_back(preset);
        if (colours.empty()) {
            ADD_FAILURE() << "Unexpected colour picker";
            return std::nullopt;
        }
        const std::optional<TAlphaColor> colour = colours.front();
        colours.pop_front();
        return colour;
    }

    std::optional<TLengthCompensation> askLengthCompensation(const TLengthCompensationRequest& request) override {
        expectNotOverLongWork(QStringLiteral("compensation dialog"));
        compensationRequests.push_back(request);
        if (compensations.empty()) {
            ADD_FAILURE() << "Unexpected compensation dialog";
            return std::nullopt;
        }
        const std::optional<TLengthCompensation> answer = compensations.front();
        compensations.pop_front();
        return answer;
    }

    // The texts of the messages shown, in order.
    QStringList messageTexts() const {
        QStringList out;
        for (const Message& m : messages)
            out << m.text;
        return out;
    }

private:
    // Checked by every test program that has the window's widgets.
    static void expectNotOverLongWork(const QString& what) {
#ifdef TESVANO_TEST_WIDGETS
        EXPECT_FALSE(TLongWork::wouldOpenOverWork()) << "Opened over long work: " << what.toStdString();
#else
        (void)what;
#endif
    }

    bool nextPrinterChoice(const char* what, TPrinterChoice& choice) {
        if (printerChoices.empty()) {
            ADD_FAILURE() << "Unexpected " << what;
            return false;
        }
        const std::optional<TPrinterChoice> next = printerChoices.front();
        printerChoices.pop_front();
        if (!next)
            return false;
        choice = *next;
        return true;
    }

    QString nextFileName(const QString& caption) {
        dialogCaptions.push_back(caption);
        if (fileNames.empty()) {
            ADD_FAILURE() << "Unexpected file dialog: " << caption.toStdString();
            return {};
        }
        QString name = fileNames.front();
        fileNames.pop_front();
        return name;
    }
};

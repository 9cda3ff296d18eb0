#pragma once

// Prompts for the palette tests: records the messages shown; any question or
// file dialog fails the test, since the palette never asks the user anything.

#include "dialogs/prompts.h"

#include <gtest/gtest.h>

#include <vector>

class PalletTestPrompts : public Prompts {
public:
    std::vector<QString> messages;

    void showMessage(Kind, const QString& text) override { messages.push_back(text); }
    Answer ask(Kind, const QString& text, QList<Answer>) override {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return Answer::Cancel;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return unexpected(); }
    QStringList openFileNames(const QString&, const QString&, const QString&) override {
        unexpected();
        return {};
    }
    QString saveFileName(const QString&, const QString&, const QString&) override { return unexpected(); }
    bool inputText(const QString&, const QString&, QString&) override {
        unexpected();
        return false;
    }

private:
    QString unexpected() {
        ADD_FAILURE() << "unexpected file dialog or text entry";
        return {};
    }
};

#pragma once

// An editor window for benchmarks: it shows nothing and answers every
// question with "cancel".

#include "tools/editor_window.h"
#include "tools/prompts.h"

#include <QDateTime>

class QuietPrompts : public Prompts {
public:
    void showMessage(Kind, const QString&) override {}
    Answer ask(Kind, const QString&, QList<Answer>) override { return Answer::Cancel; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

class QuietWindow : public TEditorWindow {
public:
    void refresh() override {}
    void showStatus(const QString&) override {}
    void setBusyCursor(bool) override {}
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    Prompts& prompts() override { return FPrompts; }

private:
    QuietPrompts FPrompts;
};

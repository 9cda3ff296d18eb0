#pragma once

// An editor window for benchmarks: it shows nothing and answers every
// question with "cancel", or with the answer its prompts were given.

#include "tools/editor_window.h"
#include "tools/prompts.h"

#include <QDateTime>

#include <memory>
#include <optional>

class QuietPrompts : public Prompts {
public:
    explicit QuietPrompts(Answer answer = Answer::Cancel) : FAnswer(answer) {}
    void showMessage(Kind, const QString&) override {}
    Answer ask(Kind, const QString&, QList<Answer>) override { return FAnswer; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }

private:
    Answer FAnswer;
};

class QuietWindow : public TEditorWindow {
public:
    // ---- TWindowView: the identity view, no boxes.
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    TPointerView pointerView() const override { return {}; }
    std::optional<QString> typedMemo() const override { return std::nullopt; }
    std::optional<QString> textFontFamily() const override { return std::nullopt; }
    TShapeId editingText() const override { return kNoShape; }
    bool entryHasFocus() const override { return false; }
    // ---- TWindowRequests: no buttons, no text box, no actions.
    Prompts& prompts() override { return FPrompts; }
    void setBusyCursor(bool) override {}
    bool beginTextAtPointer() override { return false; }
    bool leaveTextBox() override { return false; }
    bool pressToolButton(TToolKind, bool) override { return false; }
    bool pressSelectTool(bool) override { return false; }
    void run(TWindowCommand) override {}
    std::shared_ptr<TBackdrop> loadBackdropImage(const QString&, const QString&) override { return nullptr; }
    // ---- TWindowNotices: nothing is shown.
    void notify(const TWindowNotice&) override {}

private:
    QuietPrompts FPrompts;
};

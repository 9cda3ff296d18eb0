#pragma once

#include "core/function_ref.h"
#include "tools/prompts.h"

#include <QPointer>

class QWidget;
class TEditorCore;
class TfrmLengthAdjustDialog;
class TfrmPasscaseSize;

// The interactive implementation on message boxes and file dialogs.
//
// Nothing opens over long work from what is handled while it runs (see
// TLongWork::wouldOpenOverWork), where the work holds its files half
// written and their lock: a message waits for the work's end and shows
// then, unless the window it belongs to has closed by then. A question, a
// file dialog or any other dialog cannot wait, for its caller needs the
// answer now: it is not opened, and is answered as when the user cancels
// (the most cautious answer offered). The steps that may run meanwhile
// (a timer's turn, a download's answer, a worker's result) wait for the
// work's end themselves before they ask.
class WidgetPrompts : public Prompts {
public:
    explicit WidgetPrompts(QWidget* parent) : parent_(parent) {}
    ~WidgetPrompts() override;
    WidgetPrompts(const WidgetPrompts&) = delete;
    WidgetPrompts& operator=(const WidgetPrompts&) = delete;

    void showMessage(Kind kind, const QString& text) override;
    bool acknowledge(Kind kind, const QString& text) override;
    Answer ask(Kind kind, const QString& text, QList<Answer> buttons) override;
    Answer askNamed(Kind kind, const QString& text, const QList<NamedAnswer>& buttons) override;
    QString openFileName(const QString& caption, const QString& directory, const QString& filter) override;
    QStringList openFileNames(const QString& caption, const QString& directory, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& directory, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& directory) override;
    bool inputText(const QString& caption, const QString& label, QString& value) override;
    bool choosePrinter(TPrinterChoice& choice) override;
    // The system's page setup for a system printer; for a PDF file, whose
    // paper the system dialog refuses to set without a print system, ours.
    bool setUpPage(TPrinterChoice& choice) override;
    std::optional<TAlphaColor> chooseColor(TAlphaColor preset) override;
    // The length dialog in the current language; made at the first request
    // and kept, so it shows the choice made last time.
    std::optional<TLengthCompensation> askLengthCompensation(const TLengthCompensationRequest& request) override;
    // The pass case's size dialog, made at the first request and kept, so
    // it shows the values of its last use.
    std::optional<TPasscaseSize> askPasscaseSize() override;

    // File dialogs open in the folder of the project the core holds, else
    // in the folder of the file chosen last. The core must outlive the
    // prompts or be followed no more (null).
    void followProject(const TEditorCore* core) { project_ = core; }

private:
    // Where a file dialog starts: an absolute path as given; otherwise the
    // project's or the last folder, with a proposed bare name inside it.
    QString startIn(const QString& directory) const;
    QString remember(const QString& chosen);

    QWidget* parent_;
    const TEditorCore* project_ = nullptr;
    QString lastFolder_;
    QPointer<TfrmLengthAdjustDialog> lengthDialog_;
    QPointer<TfrmPasscaseSize> passcaseDialog_;
};

// Runs one event handler's work; a UserError (or any std::exception) thrown
// by it is shown through the prompts and never crosses Qt's event loop.
// Also restores the normal cursor when the work set the busy one.
void guarded(Prompts& prompts, TFunctionRef<void()> work);

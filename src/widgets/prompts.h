#pragma once

#include "core/function_ref.h"
#include "tools/prompts.h"

#include <functional>

class QWidget;

// The interactive implementation on message boxes and file dialogs.
class WidgetPrompts : public Prompts {
public:
    explicit WidgetPrompts(QWidget* parent) : parent_(parent) {}

    void showMessage(Kind kind, const QString& text) override;
    Answer ask(Kind kind, const QString& text, QList<Answer> buttons) override;
    QString openFileName(const QString& caption, const QString& directory, const QString& filter) override;
    QStringList openFileNames(const QString& caption, const QString& directory, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& directory, const QString& filter) override;
    bool inputText(const QString& caption, const QString& label, QString& value) override;
    bool choosePrinter(TPrinterChoice& choice) override;
    // The system's page setup for a system printer; for a PDF file, whose
    // paper the system dialog refuses to set without a print system, ours.
    bool setUpPage(TPrinterChoice& choice) override;
    std::optional<TAlphaColor> chooseColor(TAlphaColor preset) override;

private:
    QWidget* parent_;
};

// Runs one event handler's work; a UserError (or any std::exception) thrown
// by it is shown through the prompts and never crosses Qt's event loop.
// Also restores the normal cursor when the work set the busy one.
void guarded(Prompts& prompts, TFunctionRef<void()> work);

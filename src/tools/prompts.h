#pragma once

#include "core/geometry_types.h"
#include "core/length_format.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <optional>

// Where a print goes: a system printer or a PDF file, with its paper,
// orientation and margins.
struct TPrinterChoice {
    QString printerName;     // a system printer; empty when printing to a file
    QString outputFileName;  // the PDF file; empty when printing to a printer
    QPageLayout pageLayout;
    bool toPdf() const { return printerName.isEmpty(); }
};

// What the stretch of a stitched chain asks before it lays the chain out
// straight: the chain's length and the unit lengths are shown in.
struct TLengthCompensationRequest {
    double totalMm = 0.0;
    TLengthFormatSettings format;
};

// How the straightened chain is stretched or shrunk: not at all, to a given
// length, or by a ratio in percent (−1.5: 1.5 % shorter).
struct TLengthCompensation {
    enum class Mode { None, Length, Ratio };
    Mode mode = Mode::None;
    double lengthMm = 0.0;
    double ratioPercent = 0.0;
    bool operator==(const TLengthCompensation&) const = default;
};

// The size of a pass case, in millimetres: width, height, seam allowance,
// stitch pitch and corner radius.
struct TPasscaseSize {
    float width = 100.0f;
    float height = 160.0f;
    float space = 3.0f;
    float pitch = 4.0f;
    float radius = 2.0f;
    bool operator==(const TPasscaseSize&) const = default;
};

// Everything that asks the user something goes through this interface, so
// commands can be driven by tests that answer the questions themselves.
class Prompts {
public:
    enum class Answer { Yes, No, Cancel, Ok };
    enum class Kind { Information, Warning, Error, Confirmation };

    virtual ~Prompts() = default;

    virtual void showMessage(Kind kind, const QString& text) = 0;
    // Shows the message and says whether the user closed it with its button:
    // false when it went otherwise (a quit request closed it) or could not
    // be shown yet, so that what must be seen is told again later.
    virtual bool acknowledge(Kind kind, const QString& text) {
        showMessage(kind, text);
        return true;
    }
    // Buttons offered are among Yes, No, Cancel, Ok; the answer is one of them.
    virtual Answer ask(Kind kind, const QString& text, QList<Answer> buttons) = 0;
    // The same with each button captioned by the caller, where the standard
    // captions would not say what the choice does (an empty caption keeps
    // the standard one).
    struct NamedAnswer {
        Answer answer;
        QString caption;
    };
    virtual Answer askNamed(Kind kind, const QString& text, const QList<NamedAnswer>& buttons) {
        QList<Answer> answers;
        for (const NamedAnswer& b : buttons)
            answers.append(b.answer);
        return ask(kind, text, answers);
    }
    // Empty when the user cancels.
    virtual QString openFileName(const QString& caption, const QString& directory, const QString& filter) = 0;
    virtual QStringList openFileNames(const QString& caption, const QString& directory, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& directory, const QString& filter) = 0;
    // A folder; empty when the user cancels. directory: where the dialog
    // starts (empty: where the system likes).
    virtual QString chooseFolder(const QString& caption, const QString& directory) = 0;
    // Single-line text entry; returns false when cancelled.
    virtual bool inputText(const QString& caption, const QString& label, QString& value) = 0;
    // The print dialog: a printer or a PDF file; false when cancelled. An
    // implementation that shows no dialogs cancels.
    virtual bool choosePrinter(TPrinterChoice&) { return false; }
    // The page setup of the chosen printer or file: paper, orientation and
    // margins; false when cancelled.
    virtual bool setUpPage(TPrinterChoice&) { return false; }
    // The colour picker, starting at preset: the colour chosen, nothing when
    // cancelled. An implementation that shows no dialogs cancels.
    virtual std::optional<TAlphaColor> chooseColor(TAlphaColor preset) {
        (void)preset;
        return std::nullopt;
    }
    // The compensation of a stretch; nothing when cancelled. An
    // implementation that shows no dialogs cancels.
    virtual std::optional<TLengthCompensation> askLengthCompensation(const TLengthCompensationRequest&) {
        return std::nullopt;
    }
    // The pass case's size, as the dialog holds it from its last use;
    // nothing when cancelled. An implementation that shows no dialogs cancels.
    virtual std::optional<TPasscaseSize> askPasscaseSize() { return std::nullopt; }

    void showError(const QString& text) { showMessage(Kind::Error, text); }
    void showInformation(const QString& text) { showMessage(Kind::Information, text); }
};

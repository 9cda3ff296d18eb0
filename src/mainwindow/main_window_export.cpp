// Export As SVG and Export As DXF: the options dialog, the target file, the
// export and its report. The export reads the document and never changes it,
// so it takes no history step.
#include "mainwindow/main_window.h"
#include "i18n/messages.h"
#include "mainwindow/language_menu.h"
#include "mainwindow/canvas_controller.h"

#include "canvas/colour_scheme.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"
#include "widgets/svg_export_options.h"
#include "io/export_drawing.h"
#include "io/export_progress.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStringList>

namespace {

// One line for each kind of shape the check boxes left out: how many, and
// the box that takes them in, as the dialog shows it. A free outline counts
// as a repository template, which the user cannot tell from the drawing.
QString leftOutNote(const TExportLeftOut& leftOut, const TfrmSVGExportOptions& dialog) {
    QStringList lines;
    const auto add = [&lines](int count, const char* one, const char* many, const QCheckBox* includes) {
        const QString box = i18n::captionName(includes->text());
        if (count == 1)
            lines << i18n::text(QLatin1String(one)).arg(box);
        else if (count > 1)
            lines << i18n::text(QLatin1String(many)).arg(QString::number(count), box);
    };
    add(leftOut.freeOutlines, "ExportLeftOutFreeOutline", "ExportLeftOutFreeOutlines", dialog.chkSVG_Out_Template);
    add(leftOut.texts, "ExportLeftOutText", "ExportLeftOutTexts", dialog.chkSVG_Out_Text);
    add(leftOut.dimensionLines, "ExportLeftOutDimensionLine", "ExportLeftOutDimensionLines", dialog.chkSVG_Out_Text);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

void TfrmTesvano::actExportAsSVGExecute(const QAction* Sender) {
    const bool svg = !Sender || Sender->objectName() == QLatin1String("actExportAsSVG");
    const QString format = svg ? QStringLiteral("SVG") : QStringLiteral("DXF");
    const QString extension = svg ? QStringLiteral("svg") : QStringLiteral("dxf");
    // The note says why, when the check boxes left shapes out.
    const auto nothingToExport = [this](const QString& note = {}) {
        const QString nothing =
            FLanguage->text(QStringLiteral("NothingToExport"), QStringLiteral("There is nothing to export."));
        FPrompts.ask(Prompts::Kind::Error, note.isEmpty() ? nothing : nothing + QStringLiteral("\n\n") + note,
                     {Prompts::Answer::Ok});
    };

    // Made at the first export and kept for the run, so its unstored check
    // boxes keep the user's choice.
    auto* dialog = findChild<TfrmSVGExportOptions*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new TfrmSVGExportOptions(FPrompts, this);
    dialog->setFormat(format);
    if (FCore.document().isEmpty()) {
        nothingToExport();
        return;
    }
    TVek_Options& options = FServices.FOptions;
    dialog->loadFrom(options);
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    dialog->storeTo(options);

    QString proposed;
    if (!FCore.documentState().FFilename.isEmpty()) {
        const QFileInfo project(FCore.documentState().FFilename);
        proposed = QDir(project.absolutePath()).filePath(project.completeBaseName());
    }
    const QString caption = FLanguage->phrase(QStringLiteral("ExportDialogTitle")).arg(format);
    const QString filter = FLanguage->phrase(QStringLiteral("ExportFileFilter")).arg(format) + QStringLiteral(" (*.") +
                           extension + QLatin1Char(')');
    QString fileName = FPrompts.saveFileName(caption, proposed, filter);
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty()) {
        // The file dialog asked about the name as typed; the name with the
        // extension may be another, existing file.
        fileName += QLatin1Char('.') + extension;
        if (QFileInfo::exists(fileName)
            && FPrompts.ask(Prompts::Kind::Confirmation,
                            FLanguage->phrase(QStringLiteral("FileAlreadyExists"))
                                    .arg(QDir::toNativeSeparators(fileName)) +
                                QLatin1Char('\n') + FLanguage->phrase(QStringLiteral("ReplaceTheFile")),
                            {Prompts::Answer::Yes, Prompts::Answer::No})
                   != Prompts::Answer::Yes)
            return;
    }

    options.FSVGDotRadius = dialog->dotRadius();
    TExportOptions exportOptions;
    exportOptions.holesAsDots = dialog->rbHole_AsDot->isChecked();
    exportOptions.dotRadius = options.FSVGDotRadius;
    exportOptions.withTemplates = dialog->chkSVG_Out_Template->isChecked();
    exportOptions.withText = dialog->chkSVG_Out_Text->isChecked();
    if (dialog->chkSVGOPT_ExportOnlySelected->isChecked())
        exportOptions.onlySelected = &FCore.selection();
    exportOptions.skipHiddenLineTypes = dialog->chkSVGOPT_DoNotExportHiddenLineType->isChecked();
    exportOptions.strokeDash = !dialog->chkSVGOPT_DoNotOutputStrokeDash->isChecked();
    exportOptions.showDimensionShapes = FView.FShowDimensionShapes;
    // A file is seen on paper or a white page whatever the canvas shows:
    // holes take the white background's colour, never the dark one's.
    exportOptions.holeColour = colourSchemeFor(false, FCore.style().FPalletList).FColor_StitchingHole;
    exportOptions.useDXFR14 = options.FUseDXFR14;
    exportOptions.dxfInvertY = options.FDXFExportInvertY;
    TExportLeftOut leftOut;
    int count = 0;
    {
        // A large drawing takes a while: the busy cursor at once, the
        // progress in the status bar once it has taken a second.
        FLink.setBusyCursor(true);
        const auto restore = qScopeGuard([this] { FLink.setBusyCursor(false); });
        class StatusBarProgress final : public TProgressGate::Display {
        public:
            StatusBarProgress(QLabel& label, const QString& format) : FLabel(label), FFormat(format) {}
            void showProgress(int percent) override {
                FLabel.setText(i18n::text(QStringLiteral("ExportProgress")).arg(FFormat).arg(percent));
                FLabel.repaint();
            }

        private:
            QLabel& FLabel;
            const QString& FFormat;
        } shown(*FStatusBar.lblStatus, format);
        TProgressGate progress(shown, FServiceSteps->fileProgressDelay());
        const TExportPlan plan = planExport(FCore.document(), FCore.style().FPalletList, exportOptions);
        count = plan.count;
        leftOut = plan.leftOut;
        if (count > 0)
            writeExportFile(plan, exportOptions, fileName, format, &progress);
    }
    const QString note = leftOutNote(leftOut, *dialog);
    if (count == 0) {
        nothingToExport(note);
        return;
    }
    FCanvasPart->refresh();
    QString report =
        FLanguage->phrase(QStringLiteral("ExportedAs") + format) + QLatin1Char('\n') + QDir::toNativeSeparators(fileName);
    if (!note.isEmpty())
        report += QStringLiteral("\n\n") + note;
    FPrompts.ask(Prompts::Kind::Information, report, {Prompts::Answer::Ok});
}

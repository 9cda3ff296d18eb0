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

void TfrmTesvano::actExportAsSVGExecute(const QAction* Sender) {
    const bool svg = !Sender || Sender->objectName() == QLatin1String("actExportAsSVG");
    const QString format = svg ? QStringLiteral("SVG") : QStringLiteral("DXF");
    const QString extension = svg ? QStringLiteral("svg") : QStringLiteral("dxf");
    const auto nothingToExport = [this] {
        FPrompts.ask(Prompts::Kind::Error,
                     FLanguage->text(QStringLiteral("NothingToExport"), QStringLiteral("There is nothing to export.")),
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
        count = exportAsSVGorDXF(FCore.document(), FCore.style().FPalletList, exportOptions, fileName, false, format,
                                 &progress);
    }
    if (count == 0) {
        nothingToExport();
        return;
    }
    FCanvasPart->refresh();
    FPrompts.ask(
        Prompts::Kind::Information,
        FLanguage->phrase(QStringLiteral("ExportedAs") + format) +
            QLatin1Char('\n') + QDir::toNativeSeparators(fileName),
        {Prompts::Answer::Ok});
}

#pragma once

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QSpinBox;

// Paper, orientation and margins for printing to a PDF file, where the
// system's page setup dialog refuses to work without a print system.
class TfrmPageSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPageSetup(QWidget* parent = nullptr);

    void setPageLayout(const QPageLayout& layout);
    // Margins in whole millimetres.
    QPageLayout pageLayout() const;

    QComboBox* cmbPaperSize = nullptr;
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
    QSpinBox* nbMarginLeft = nullptr;
    QSpinBox* nbMarginTop = nullptr;
    QSpinBox* nbMarginRight = nullptr;
    QSpinBox* nbMarginBottom = nullptr;
    QLabel* lblPrintableArea = nullptr;
    QDialogButtonBox* buttons = nullptr;

private:
    // Shows the printable area; OK only while the margins leave one.
    void updatePrintableArea();
};

/*
 * Builds the page setup form and converts between its controls and a QPageLayout. setPageLayout
 * fills the controls from a layout and pageLayout reads them back into a new one in full-page
 * mode. Changes to the controls run updatePrintableArea, which shows what the margins leave of the
 * paper and enables OK only while at least 1 mm remains in both directions.
 */
#include "widgets/print_page_setup.h"

#include "i18n/messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr QPageSize::PageSizeId kPapers[] = {QPageSize::A3,     QPageSize::A4,     QPageSize::A5,
                                             QPageSize::B4,     QPageSize::B5,     QPageSize::Letter,
                                             QPageSize::Legal,  QPageSize::Tabloid};

}  // namespace

TfrmPageSetup::TfrmPageSetup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPageSetup"));
    setWindowTitle(i18n::text(QStringLiteral("frmPageSetup")));
    auto* form = new QFormLayout;

    cmbPaperSize = new QComboBox(this);
    cmbPaperSize->setObjectName(QStringLiteral("cmbPaperSize"));
    // The paper's id is stored as the entry's data; setPageLayout searches by it and pageLayout
    // reads it back, so the visible name plays no part in the lookup.
    for (QPageSize::PageSizeId id : kPapers)
        cmbPaperSize->addItem(QPageSize::name(id), int(id));
    form->addRow(i18n::text(QStringLiteral("lblPS_Paper")), cmbPaperSize);

    auto* orientation = new QHBoxLayout;
    rbPortrait = new QRadioButton(i18n::text(QStringLiteral("rbPortrait")), this);
    rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
    rbLandscape = new QRadioButton(i18n::text(QStringLiteral("rbLandscape")), this);
    rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
    orientation->addWidget(rbPortrait);
    orientation->addWidget(rbLandscape);
    form->addRow(i18n::text(QStringLiteral("lblPS_Orientation")), orientation);

    // The slot connected here reads all four boxes and the label, so no value may change until
    // they all exist; the first change comes with setPageLayout at the constructor's end.
    const auto margin = [this, form](const char* name, const QString& label) {
        auto* box = new QSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(0, 200);
        box->setSuffix(QStringLiteral(" mm"));
        form->addRow(label, box);
        connect(box, &QSpinBox::valueChanged, this, &TfrmPageSetup::updatePrintableArea);
        return box;
    };
    nbMarginLeft = margin("nbMarginLeft", i18n::text(QStringLiteral("lblPS_MarginLeft")));
    nbMarginTop = margin("nbMarginTop", i18n::text(QStringLiteral("lblPS_MarginTop")));
    nbMarginRight = margin("nbMarginRight", i18n::text(QStringLiteral("lblPS_MarginRight")));
    nbMarginBottom = margin("nbMarginBottom", i18n::text(QStringLiteral("lblPS_MarginBottom")));

    lblPrintableArea = new QLabel(this);
    lblPrintableArea->setObjectName(QStringLiteral("lblPrintableArea"));
    form->addRow(lblPrintableArea);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // In the table's words: Qt's own translations lack some languages.
    buttons->button(QDialogButtonBox::Ok)->setText(i18n::text(QStringLiteral("btnDialog_OK")));
    buttons->button(QDialogButtonBox::Cancel)->setText(i18n::text(QStringLiteral("btnDialog_Cancel")));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the list was filled: adding the first paper makes it current, and the slot
    // would have run before the margin boxes existed.
    connect(cmbPaperSize, &QComboBox::currentIndexChanged, this, &TfrmPageSetup::updatePrintableArea);
    // One button is enough, since the two exclude each other and a switch either way toggles
    // rbPortrait.
    connect(rbPortrait, &QRadioButton::toggled, this, &TfrmPageSetup::updatePrintableArea);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The starting values; for them the printable area comes to 180.0 × 267.0 mm.
    setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                              QPageLayout::Millimeter));
}

void TfrmPageSetup::setPageLayout(const QPageLayout& layout) {
    int index = cmbPaperSize->findData(int(layout.pageSize().id()));
    if (index < 0) {
        // A paper of the printer that the list lacks keeps its own entry.
        cmbPaperSize->addItem(layout.pageSize().name(), int(layout.pageSize().id()));
        index = cmbPaperSize->count() - 1;
    }
    cmbPaperSize->setCurrentIndex(index);
    (layout.orientation() == QPageLayout::Landscape ? rbLandscape : rbPortrait)->setChecked(true);
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    // Rounded down to whole millimetres, so 12.7 becomes 12. The small addend keeps a margin that
    // unit conversion left at 14.9999999 from dropping to 14. The box itself clamps to 0 to 200.
    nbMarginLeft->setValue(int(std::floor(m.left() + 1e-6)));
    nbMarginTop->setValue(int(std::floor(m.top() + 1e-6)));
    nbMarginRight->setValue(int(std::floor(m.right() + 1e-6)));
    nbMarginBottom->setValue(int(std::floor(m.bottom() + 1e-6)));
    // Called outright because a control set to the value it already has sends no signal.
    updatePrintableArea();
}

QPageLayout TfrmPageSetup::pageLayout() const {
    const auto id = QPageSize::PageSizeId(cmbPaperSize->currentData().toInt());
    QPageLayout layout(QPageSize(id), rbLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Millimeter);
    // The mode must be set before the margins: in standard mode setMargins refuses values outside
    // the allowed range, and the margins would stay at zero.
    layout.setMode(QPageLayout::FullPageMode);  // any margin the user wants, the paper's edge included
    layout.setMargins(QMarginsF(nbMarginLeft->value(), nbMarginTop->value(), nbMarginRight->value(),
                                nbMarginBottom->value()));
    return layout;
}

void TfrmPageSetup::updatePrintableArea() {
    // fullRect is the sheet as turned, so width and height already follow the orientation. A4
    // portrait with 150 mm left and right gives 210 - 300 = -90, which counts as no room.
    const QRectF paper = pageLayout().fullRect(QPageLayout::Millimeter);
    const double w = paper.width() - nbMarginLeft->value() - nbMarginRight->value();
    const double h = paper.height() - nbMarginTop->value() - nbMarginBottom->value();
    const bool room = w >= 1.0 && h >= 1.0;
    lblPrintableArea->setText(room ? i18n::text(QStringLiteral("PS_PrintableArea")).arg(w, 0, 'f', 1).arg(h, 0, 'f', 1)
                                   : i18n::text(QStringLiteral("PS_NoRoom")));
    // The margin boxes are connected before buttons is created, hence the check for null.
    if (QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr)
        ok->setEnabled(room);
}

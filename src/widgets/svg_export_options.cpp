/*
 * Builds the dialog that asks for SVG and DXF export options, and moves the stored ones between
 * its controls and TVek_Options. A caller sets the format, which decides the caption and whether
 * the DXF controls are visible, fills the controls with loadFrom and takes them back with storeTo.
 * The dot size is a diameter on screen but a radius in the options, so each path between them
 * doubles or halves it. Enter in the diameter box is caught by an event filter, because the
 * dialog's default button would otherwise take it as Export.
 */
#include "widgets/svg_export_options.h"

#include "widgets/number_box.h"
#include "widgets/prompts.h"
#include "core/errors.h"
#include "io/vek_options.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Makes a widget with its object name set. T needs a constructor taking a text and a parent; the
// number box is built by hand instead.
template <typename T>
T* named(QWidget* parent, const char* name, const QString& text = {}) {
    auto* w = new T(text, parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The diameter box shows millimetres in either unit mode.
const QString kMillimetres = QStringLiteral("mm");

}  // namespace

TfrmSVGExportOptions::TfrmSVGExportOptions(Prompts& prompts, QWidget* parent) : QDialog(parent), FPrompts(prompts) {
    setObjectName(QStringLiteral("frmSVGExportOptions"));
    setWindowTitle(FCaption.arg(QStringLiteral("SVG")));
    setModal(true);
    auto* page = new QVBoxLayout(this);

    gbSVG_StitchingHole = named<QGroupBox>(this, "gbSVG_StitchingHole", tr("Stitching Holes Shape"));
    auto* holes = new QVBoxLayout(gbSVG_StitchingHole);
    lblSVG_HoleShape = named<QLabel>(gbSVG_StitchingHole, "lblSVG_HoleShape", tr("Stitching hole shape:"));
    rbHole_AsIs = named<QRadioButton>(gbSVG_StitchingHole, "rbHole_AsIs", tr("Export as is"));
    rbHole_AsDot = named<QRadioButton>(gbSVG_StitchingHole, "rbHole_AsDot", tr("Export as dots"));
    // The group makes the two radios exclude each other, so loadFrom needs to check only the
    // wanted one.
    auto* pitchMode = new QButtonGroup(this);
    pitchMode->setObjectName(QStringLiteral("PitchMode"));
    pitchMode->addButton(rbHole_AsIs);
    pitchMode->addButton(rbHole_AsDot);
    rbHole_AsDot->setChecked(true);
    auto* diameterRow = new QHBoxLayout;
    lblSVG_Diameter = named<QLabel>(gbSVG_StitchingHole, "lblSVG_Diameter", tr("Diameter:"));
    nbSVGDotRadius = new TNumberBox(gbSVG_StitchingHole);
    nbSVGDotRadius->setObjectName(QStringLiteral("nbSVGDotRadius"));
    nbSVGDotRadius->setDecimalDigits(2);
    // The limits are given for the radius while the box holds the diameter, hence the factor of
    // two on both.
    nbSVGDotRadius->setMinimum(2 * optionlimits::kSVGDotRadius.min);
    nbSVGDotRadius->setMaximum(2 * optionlimits::kSVGDotRadius.max);
    nbSVGDotRadius->setStep(0.05);
    // A diameter of 1 mm, which dotRadius() reports as 0.5.
    nbSVGDotRadius->setValue(1);
    lblSVG_DiameterUnit = named<QLabel>(gbSVG_StitchingHole, "lblSVG_DiameterUnit", kMillimetres);
    diameterRow->addWidget(lblSVG_Diameter);
    diameterRow->addWidget(nbSVGDotRadius);
    diameterRow->addWidget(lblSVG_DiameterUnit);
    diameterRow->addStretch();
    lblSVG_BladeAsLine = named<QLabel>(
        gbSVG_StitchingHole, "lblSVG_BladeAsLine",
        tr("If you want to export a stitching hole not a dot but as a line, please set the width of the blade to "
           "0(zero)mm in the pricking iron toolbox then each stitching hole will be exported as a single line. "));
    // A wrapped label's height depends on its width and on the language's text; showEvent makes
    // room for it.
    lblSVG_BladeAsLine->setWordWrap(true);
    holes->addWidget(lblSVG_HoleShape);
    holes->addWidget(rbHole_AsIs);
    holes->addWidget(rbHole_AsDot);
    holes->addLayout(diameterRow);
    holes->addWidget(lblSVG_BladeAsLine);
    page->addWidget(gbSVG_StitchingHole);

    gbSVG_Options = named<QGroupBox>(this, "gbSVG_Options", tr("Export Options"));
    auto* options = new QVBoxLayout(gbSVG_Options);
    chkSVG_Out_Text = named<QCheckBox>(gbSVG_Options, "chkSVG_Out_Text", tr("Include text shapes to SVG/DXF"));
    chkSVG_Out_Template =
        named<QCheckBox>(gbSVG_Options, "chkSVG_Out_Template", tr("Include repository templates to SVG/DXF"));
    chkSVGOPT_ExportOnlySelected = named<QCheckBox>(gbSVG_Options, "chkSVGOPT_ExportOnlySelected",
                                                    tr("Export only the selected shapes to SVG/DXF."));
    chkSVGOPT_DoNotOutputStrokeDash = named<QCheckBox>(gbSVG_Options, "chkSVGOPT_DoNotOutputStrokeDash",
                                                       tr("Do not include stroke dash information in SVG export"));
    chkSVGOPT_DoNotOutputStrokeDash->setChecked(true);
    chkSVGOPT_DoNotExportHiddenLineType = named<QCheckBox>(gbSVG_Options, "chkSVGOPT_DoNotExportHiddenLineType",
                                                           tr("Do not export the shapes with hidden line type(s)."));
    chkSVGOPT_DoNotExportHiddenLineType->setChecked(true);
    chkDXFExportFlipY = named<QCheckBox>(gbSVG_Options, "chkDXFExportFlipY", tr("Invert Y-Axis when exporting as DXF"));
    rbDxfR12 = named<QRadioButton>(gbSVG_Options, "rbDxfR12", tr("DXF R12"));
    rbDxfR14 = named<QRadioButton>(gbSVG_Options, "rbDxfR14", tr("DXF R14"));
    auto* dxfType = new QButtonGroup(this);
    dxfType->setObjectName(QStringLiteral("dxftype"));
    dxfType->addButton(rbDxfR12);
    dxfType->addButton(rbDxfR14);
    rbDxfR14->setChecked(true);
    // The two DXF version radios are left out here because they share a row of their own below.
    for (QWidget* w : std::initializer_list<QWidget*>{chkSVG_Out_Text, chkSVG_Out_Template,
                                                      chkSVGOPT_ExportOnlySelected, chkSVGOPT_DoNotOutputStrokeDash,
                                                      chkSVGOPT_DoNotExportHiddenLineType, chkDXFExportFlipY})
        options->addWidget(w);
    auto* dxfRow = new QHBoxLayout;
    dxfRow->addWidget(rbDxfR12);
    dxfRow->addWidget(rbDxfR14);
    dxfRow->addStretch();
    options->addLayout(dxfRow);
    page->addWidget(gbSVG_Options);

    auto* buttons = new QHBoxLayout;
    Button1 = named<QPushButton>(this, "btnSVG_Export", tr("Export"));
    Button2 = named<QPushButton>(this, "btnDialog_Cancel", tr("Cancel"));
    // The default button is pressed by Enter anywhere in the dialog that does not use the key
    // itself, which is why eventFilter consumes it in the diameter box.
    Button1->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    page->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);  // Esc rejects as well

    // Listening to one radio is enough: R12 and R14 are exclusive, so choosing either toggles R14.
    connect(rbDxfR14, &QRadioButton::toggled, this, [this] { rbDxfR14Change(); });
    connect(nbSVGDotRadius, &TNumberBox::clicked, this, [this] { nbSVGDotRadiusClick(); });
    nbSVGDotRadius->installEventFilter(this);
    // R14 was checked before the connection existed, so the state of the invert box is set here
    // once.
    rbDxfR14Change();
}

// An empty lookup result keeps the caption in use. The caption needs a %1 for the format's name,
// and FFormat remembers the last one set, so translating after setFormat still shows the right
// format.
void TfrmSVGExportOptions::translateTexts(TFunctionRef<QString(const QString&)> lookup) {
    const QString caption = lookup(QStringLiteral("ExportOptionsCaption"));
    if (!caption.isEmpty())
        FCaption = caption;
    setWindowTitle(FCaption.arg(FFormat));
}

void TfrmSVGExportOptions::setFormat(const QString& format) {
    FFormat = format;
    setWindowTitle(FCaption.arg(format));
    // Whatever is not exactly "SVG" is treated as DXF. Hiding a control leaves its checked state
    // alone, so storeTo still stores the DXF choices after an SVG export.
    const bool dxf = format != QLatin1String("SVG");
    rbDxfR12->setVisible(dxf);
    rbDxfR14->setVisible(dxf);
    chkDXFExportFlipY->setVisible(dxf);
}

void TfrmSVGExportOptions::loadFrom(const TVek_Options& o) {
    chkSVG_Out_Text->setChecked(o.FSVG_with_text_shapes);
    chkSVG_Out_Template->setChecked(o.FSVG_with_templates);
    (o.FUseDXFR14 ? rbDxfR14 : rbDxfR12)->setChecked(true);
    (o.FSVG_as_dots ? rbHole_AsDot : rbHole_AsIs)->setChecked(true);
    // Radius to diameter: a stored 0.4 shows as 0.8.
    nbSVGDotRadius->setValue(double(o.FSVGDotRadius) * 2.0);
    chkDXFExportFlipY->setChecked(o.FDXFExportInvertY);
    // toggled is not emitted when the version loaded is the one already checked, so the invert box
    // is updated directly.
    rbDxfR14Change();
}

void TfrmSVGExportOptions::storeTo(TVek_Options& o) const {
    o.FSVG_with_text_shapes = chkSVG_Out_Text->isChecked();
    o.FSVG_with_templates = chkSVG_Out_Template->isChecked();
    o.FSVG_as_dots = rbHole_AsDot->isChecked();
    o.FSVGDotRadius = dotRadius();
    // Stored as ticked even while R14 disables the box, so the choice survives a change to R14 and
    // back.
    o.FDXFExportInvertY = chkDXFExportFlipY->isChecked();
    o.FUseDXFR14 = rbDxfR14->isChecked();
}

// Diameter to radius, narrowed to float for the options: 1.5 in the box gives 0.75. storeTo uses
// this too, so the halving is done in one place.
float TfrmSVGExportOptions::dotRadius() const { return float(nbSVGDotRadius->value() / 2.0); }

// typedValue() throws on a malformed expression before setValue is reached. Only ExpressionError
// is handled here; other exceptions pass through.
void TfrmSVGExportOptions::nbSVGDotRadiusKeyDown() {
    try {
        nbSVGDotRadius->setValue(nbSVGDotRadius->typedValue());
    } catch (const ExpressionError& e) {
        // The value stays; the typed text is left for correction.
        FPrompts.showError(e.message());
    }
}

// With the whole text selected, the next key typed replaces the old number.
void TfrmSVGExportOptions::nbSVGDotRadiusClick() { nbSVGDotRadius->selectAll(); }

// Only enables or disables; whether the box is visible at all is decided by setFormat.
void TfrmSVGExportOptions::rbDxfR14Change() { chkDXFExportFlipY->setEnabled(!rbDxfR14->isChecked()); }

bool TfrmSVGExportOptions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == nbSVGDotRadius && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            nbSVGDotRadiusKeyDown();
            return true;  // Enter in the box must not also export
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSVGExportOptions::showEvent(QShowEvent* event) {
    // Translation turns a lone "mm" into "in" in inch mode; the diameter is
    // millimetres whatever the unit mode.
    lblSVG_DiameterUnit->setText(kMillimetres);
    // The help text wraps: the dialog takes the height that the texts of
    // the language shown need at its width, so no line is cut off.
    if (QLayout* page = layout()) {
        // Brings the layout up to date with the current texts and visible controls before it is
        // measured.
        page->activate();
        // The dialog only grows. At 400 by 300 with 340 needed it becomes 400 by 340; with 280
        // needed it stays as it is, so a height once gained for DXF is kept for SVG.
        const int needed = page->totalHeightForWidth(width());
        if (needed > height())
            resize(width(), needed);
    }
    QDialog::showEvent(event);
}

/*
 * Runs the line settings dialog, together with the number box and sample drawing it uses.
 * setPalletList loads working copies into FPalletList and fills the combo box. Choosing an item
 * makes cmbLineTypeNumChange load that entry into the controls, and a change in a control makes
 * updatePallet write the controls back into the chosen copy and redraw the sample. FUpdating keeps
 * these two directions apart: while it is true, control signals write nothing. Colour goes in
 * through ColorPicker1 and is read back from ColorBox1. The caller's list is changed only through
 * copyTo.
 */
#include "widgets/edit_pallet.h"

#include "widgets/number_box.h"

#include "widgets/color_controls.h"
#include "widgets/color_picker.h"
#include "widgets/prompts.h"
#include "core/errors.h"
#include "core/expression_parser.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TExpressionSpinBox::TExpressionSpinBox(Prompts& prompts, QWidget* parent)
    : QDoubleSpinBox(parent), prompts_(prompts) {}

// Expressions are typed freely; the value is taken from them on Enter.
QValidator::State TExpressionSpinBox::validate(QString& input, int& pos) const {
    const QValidator::State state = QDoubleSpinBox::validate(input, pos);
    // The base class refuses characters such as "*", which would block typing "2.5*2";
    // Intermediate lets them stay in the box without counting as a finished number.
    return state == QValidator::Invalid ? QValidator::Intermediate : state;
}

void TExpressionSpinBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDoubleSpinBox::keyPressEvent(event);
        return;
    }
    // Accepting the event keeps Enter from travelling on to the dialog.
    event->accept();
    try {
        // setValue rounds to the box's decimals and clamps to its range: with a minimum of 0.5,
        // "0.1*2" gives 0.2 and ends as 0.5. If evaluation throws, setValue is not reached and the
        // old value stays.
        setValue(evaluateTypedNumber(cleanText()));
        selectAll();
    } catch (const TypedNumberError&) {
        prompts_.showError(numberNotTakenMessage(cleanText()));
    } catch (const UserError& e) {
        prompts_.showError(e.message());
    }
}

TPalletSample::TPalletSample(QWidget* parent) : QWidget(parent) {}

// Keeps its own copy of the entry, so later edits show only after another call. With nullopt,
// paintEvent draws nothing.
void TPalletSample::setEntry(std::optional<TDrawPallet> entry) {
    entry_ = entry;
    update();
}

void TPalletSample::paintEvent(QPaintEvent*) {
    if (!entry_)
        return;
    QPainter p(this);
    paintPalletSample(p, *entry_, size());
}

// Only the border line, triangle and circle follow the size; the fan and the curve use fixed
// coordinates. At 300 x 220 the apex is (150, 10) and the circle's centre (150, 140), so it spans
// y 90 to 190.
void paintPalletSample(QPainter& p, const TDrawPallet& entry, QSize size) {
    const double w = size.width();
    const double h = size.height();
    p.fillRect(QRectF(0, 0, w, h), QColor::fromRgba(0xFF000000));
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = QColor::fromRgba(entry.GetColor());
    p.setPen(QPen(color, entry.FThickness, toPenStyle(entry.FDash), Qt::FlatCap));
    p.setBrush(Qt::NoBrush);

    p.drawLine(QPointF(5, 5), QPointF(w - 5, 5));
    const QPointF apex(w / 2, 10), right(w - 5, h - 5), left(5, h - 5);
    p.drawLine(apex, right);
    p.drawLine(right, left);
    p.drawLine(left, apex);
    p.drawEllipse(QPointF(w / 2, h / 2 + 30), 50, 50);
    // Fifteen lines, 10 pixels apart, each 6 shorter than the one before: the first runs from x 5
    // to 95 at y 15, the last from 5 to 11 at y 155.
    for (int i = 0; i < 15; ++i)
        p.drawLine(QPointF(5, 15 + 10 * i), QPointF(95 - 6 * i, 15 + 10 * i));
    QPainterPath curve(QPointF(130, 20));
    curve.cubicTo(QPointF(280, 80), QPointF(160, 180), QPointF(220, 200));
    p.drawPath(curve);
}

namespace {

// These boxes only display a colour byte; edits come through the colour controls or edColor, so
// their signals are not connected.
QSpinBox* colorComponentBox(QWidget* parent, const char* name) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, 255);
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

QRadioButton* dashButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QRadioButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

TfrmEditPallet::TfrmEditPallet(Prompts& prompts, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEditPallet"));
    setWindowTitle(QStringLiteral("Edit Line Settings"));

    lblEP_LineType = new QLabel(QStringLiteral("Type:"), this);
    lblEP_LineType->setObjectName(QStringLiteral("lblEP_LineType"));
    lblEP_Color = new QLabel(QStringLiteral("Color:"), this);
    lblEP_Color->setObjectName(QStringLiteral("lblEP_Color"));
    lblEP_Thickness = new QLabel(QStringLiteral("Thickness:"), this);
    lblEP_Thickness->setObjectName(QStringLiteral("lblEP_Thickness"));
    lblEP_Pattern = new QLabel(QStringLiteral("Pattern:"), this);
    lblEP_Pattern->setObjectName(QStringLiteral("lblEP_Pattern"));

    cmbLineTypeNum = new QComboBox(this);
    cmbLineTypeNum->setObjectName(QStringLiteral("cmbLineTypeNum"));

    ColorQuad1 = new TColorQuad(this);
    ColorQuad1->setObjectName(QStringLiteral("ColorQuad1"));
    ColorQuad1->setFixedSize(160, 160);
    ColorPicker1 = new THueStrip(this);
    ColorPicker1->setObjectName(QStringLiteral("ColorPicker1"));
    ColorPicker1->setFixedSize(20, 160);
    ColorBox1 = new TColorBox(this);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    ColorBox1->setFixedSize(48, 32);
    // Links the strip to the quad and the quad to the colour box. The rest of the dialog relies on
    // this chain: it sets a colour on ColorPicker1 and reads the result from ColorBox1.
    ColorPicker1->setColorQuad(ColorQuad1);
    ColorQuad1->setColorBox(ColorBox1);

    nbPaletteR = colorComponentBox(this, "nbPaletteR");
    nbPaletteG = colorComponentBox(this, "nbPaletteG");
    nbPaletteB = colorComponentBox(this, "nbPaletteB");
    edColor = new QLineEdit(this);
    edColor->setObjectName(QStringLiteral("edColor"));

    nbThickness = new TExpressionSpinBox(prompts, this);
    nbThickness->setObjectName(QStringLiteral("nbThickness"));
    nbThickness->setRange(0.5, kMaxPalletThickness);
    nbThickness->setDecimals(1);
    nbThickness->setSingleStep(0.1);
    // The C locale keeps "." as the decimal separator whatever the system language.
    nbThickness->setLocale(QLocale::c());

    rbSolid = dashButton(this, "rbSolid", "Solid");
    rbDash = dashButton(this, "rbDash", "Dash");
    rbDot = dashButton(this, "rbDot", "Dot");
    rbDashDot = dashButton(this, "rbDashDot", "Dash-Dot");
    rbDashDotDot = dashButton(this, "rbDashDotDot", "Dash-Dot-Dot");
    // The group keeps the five buttons exclusive, so updatePallet can stop at the first one it
    // finds checked.
    auto* dashGroup = new QButtonGroup(this);
    for (QRadioButton* b : {rbSolid, rbDash, rbDot, rbDashDot, rbDashDotDot})
        dashGroup->addButton(b);

    chkIgnoreInPrinting = new QCheckBox(QStringLiteral("Ignore at printing"), this);
    chkIgnoreInPrinting->setObjectName(QStringLiteral("chkIgnoreInPrinting"));

    pbExample = new TPalletSample(this);
    pbExample->setObjectName(QStringLiteral("pbExample"));
    pbExample->setFixedSize(300, 220);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("btnDialog_OK"));
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("btnDialog_Cancel"));
    Button3 = new QPushButton(QStringLiteral("Default"), this);
    Button3->setObjectName(QStringLiteral("btnEP_Default"));
    // Enter belongs to the number and text boxes; only a click closes the editor.
    for (QPushButton* b : {Button1, Button2, Button3})
        b->setAutoDefault(false);

    auto* rgb = new QHBoxLayout;
    rgb->addWidget(nbPaletteR);
    rgb->addWidget(nbPaletteG);
    rgb->addWidget(nbPaletteB);
    auto* colorSide = new QVBoxLayout;
    colorSide->addWidget(ColorBox1);
    colorSide->addLayout(rgb);
    colorSide->addWidget(edColor);
    colorSide->addStretch();
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(ColorQuad1);
    colorRow->addWidget(ColorPicker1);
    colorRow->addLayout(colorSide);
    auto* dashes = new QVBoxLayout;
    for (QRadioButton* b : {rbSolid, rbDash, rbDot, rbDashDot, rbDashDotDot})
        dashes->addWidget(b);

    auto* form = new QGridLayout;
    form->addWidget(lblEP_LineType, 0, 0);
    form->addWidget(cmbLineTypeNum, 0, 1);
    form->addWidget(lblEP_Color, 1, 0, Qt::AlignTop);
    form->addLayout(colorRow, 1, 1);
    form->addWidget(lblEP_Thickness, 2, 0);
    form->addWidget(nbThickness, 2, 1);
    form->addWidget(lblEP_Pattern, 3, 0, Qt::AlignTop);
    form->addLayout(dashes, 3, 1);
    form->addWidget(chkIgnoreInPrinting, 4, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addWidget(pbExample, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(cmbLineTypeNum, &QComboBox::currentIndexChanged, this, [this] { cmbLineTypeNumChange(); });
    connect(ColorQuad1, &TColorQuad::colorEdited, this, [this] { updatePallet(true); });
    connect(nbThickness, &QDoubleSpinBox::valueChanged, this, [this] { updatePallet(true); });
    // Choosing another dash toggles two buttons, the old one off and the new one on, so
    // updatePallet runs twice for one click.
    for (QRadioButton* b : {rbSolid, rbDash, rbDot, rbDashDot, rbDashDotDot})
        connect(b, &QRadioButton::toggled, this, [this] { updatePallet(true); });
    connect(chkIgnoreInPrinting, &QCheckBox::toggled, this, [this] { updatePallet(true); });
    connect(edColor, &QLineEdit::textChanged, this, [this](const QString& t) { edColorChange(t); });
    connect(Button1, &QPushButton::clicked, this, [this] { done(ResultOk); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(Button3, &QPushButton::clicked, this, [this] { done(ResultDefault); });

    // Must come after the connections: the combo box's change signal is what fills the controls
    // for the first entry.
    setPalletList(TPalletList());
}

void TfrmEditPallet::setPalletList(const TPalletList& list) {
    // Clearing and refilling the combo box fires its change signal. The guard stays up throughout,
    // and the copies are replaced before items are added, so the first fill already reads the new
    // list.
    FUpdating = true;
    cmbLineTypeNum->clear();
    FPalletList = list;
    initPallet();
    FUpdating = false;
}

// Adding the first item chooses it, which fills the controls from copy 0.
void TfrmEditPallet::initPallet() {
    // Names count from 1 but the stored item data is the index from 0: "Line Type #1" carries 0.
    // chosenIndex reads that data back.
    for (int i = 0; i < TPalletList::count(); ++i)
        cmbLineTypeNum->addItem(FLineTypePrefix + QString::number(i + 1), i);
    chooseEntry(0);
}

// An empty lookup result falls back to the English prefix. The prefix is kept for lists loaded
// later, and items are renamed in place, so the chosen entry and its edits stay.
void TfrmEditPallet::translateTexts(TFunctionRef<QString(const QString&)> lookup) {
    const QString prefix = lookup(QStringLiteral("LineTypeNumber"));
    FLineTypePrefix = prefix.isEmpty() ? QStringLiteral("Line Type #") : prefix;
    for (int i = 0; i < cmbLineTypeNum->count(); ++i)
        cmbLineTypeNum->setItemText(i, FLineTypePrefix + QString::number(i + 1));
}

void TfrmEditPallet::copyTo(TPalletList& list) const {
    for (int i = 0; i < TPalletList::count(); ++i)
        list.at(i) = FPalletList.at(i);
}

// An index outside the list is ignored and the present choice stays.
void TfrmEditPallet::chooseEntry(int index) {
    if (TPalletList::isValidIndex(index))
        cmbLineTypeNum->setCurrentIndex(index);
}

int TfrmEditPallet::chosenIndex() const {
    const int index = cmbLineTypeNum->currentData().toInt();
    // With no current item, currentData().toInt() gives 0, which looks like the first entry; the
    // currentIndex test turns that case into -1.
    return cmbLineTypeNum->currentIndex() >= 0 && TPalletList::isValidIndex(index) ? index : -1;
}

// Points into FPalletList, so writing through it edits the working copy directly. Null when no
// entry is chosen, as while the combo box is being cleared.
TDrawPallet* TfrmEditPallet::chosenCopy() {
    const int index = chosenIndex();
    return index < 0 ? nullptr : &FPalletList.at(index);
}

void TfrmEditPallet::cmbLineTypeNumChange() {
    const TDrawPallet* copy = chosenCopy();
    if (copy == nullptr) {
        pbExample->setEntry(std::nullopt);
        return;
    }
    // The earlier state is restored at the end rather than plain false, because this also runs
    // inside setPalletList, whose guard must outlast it.
    const bool wasUpdating = FUpdating;
    FUpdating = true;  // filling the controls must not write them back
    ColorPicker1->setColor(copy->GetColor());
    // Without the guard, this change would call updatePallet while the previous entry's dash
    // button is still checked, and that dash would be written into the new entry.
    nbThickness->setValue(copy->FThickness);
    switch (copy->FDash) {
    case TStrokeDash::Solid: rbSolid->setChecked(true); break;
    case TStrokeDash::Dash: rbDash->setChecked(true); break;
    case TStrokeDash::Dot: rbDot->setChecked(true); break;
    case TStrokeDash::DashDot: rbDashDot->setChecked(true); break;
    case TStrokeDash::DashDotDot:
    // Custom has no button of its own and is shown as Dash-Dot-Dot.
    case TStrokeDash::Custom: rbDashDotDot->setChecked(true); break;
    }
    chkIgnoreInPrinting->setChecked(copy->FIgnoreInPrinting);
    // Reads ColorBox1, so it must follow the setColor call above.
    updateColorValues();
    FUpdating = wasUpdating;
    pbExample->setEntry(*copy);
}

// Writes every setting from the controls, not just the one that changed, so all controls must
// already show the chosen entry. Pass false for refreshColorText while the user is typing in
// edColor, or the text would be rewritten under the cursor.
void TfrmEditPallet::updatePallet(bool refreshColorText) {
    if (FUpdating)
        return;
    TDrawPallet* copy = chosenCopy();
    if (copy == nullptr)
        return;
    copy->SetColor(ColorBox1->color());
    copy->FThickness = static_cast<float>(nbThickness->value());
    const std::pair<QRadioButton*, TStrokeDash> dashes[] = {
        {rbSolid, TStrokeDash::Solid},     {rbDash, TStrokeDash::Dash},
        {rbDot, TStrokeDash::Dot},         {rbDashDot, TStrokeDash::DashDot},
        {rbDashDotDot, TStrokeDash::DashDotDot},
    };
    for (const auto& [button, dash] : dashes) {
        if (button->isChecked()) {
            copy->FDash = dash;
            break;
        }
    }
    copy->FIgnoreInPrinting = chkIgnoreInPrinting->isChecked();
    if (refreshColorText)
        updateColorValues();
    pbExample->setEntry(*copy);
}

// Splits the colour into bytes and drops the alpha: 0xFF804020 shows as 128, 64 and 32. Outside a
// guarded fill, setText leads into edColorChange, which stops when the text means the colour
// already in ColorBox1.
void TfrmEditPallet::updateColorValues() {
    const TAlphaColor c = ColorBox1->color();
    nbPaletteR->setValue((c >> 16) & 0xFF);
    nbPaletteG->setValue((c >> 8) & 0xFF);
    nbPaletteB->setValue(c & 0xFF);
    edColor->setText(colorToHex(c));
}

void TfrmEditPallet::edColorChange(const QString& text) {
    if (FUpdating)
        return;
    const std::optional<TAlphaColor> c = hexToColor(text);
    // Text that does not yet parse as a colour is ignored, so the last good colour stays while the
    // user types.
    if (!c || *c == ColorBox1->color())
        return;
    // Has to precede updatePallet, which takes the colour from ColorBox1 and not from the text.
    ColorPicker1->setColor(*c);
    // The red, green and blue boxes follow; the text is left as the user types it.
    nbPaletteR->setValue((*c >> 16) & 0xFF);
    nbPaletteG->setValue((*c >> 8) & 0xFF);
    nbPaletteB->setValue(*c & 0xFF);
    updatePallet(false);
}

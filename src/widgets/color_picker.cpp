/*
 * A modal-style colour dialog that joins the strip, square and swatch to a hexadecimal text box.
 * The swatch holds the result: color() reads it, and both picking and typing end there. Colours
 * set from code or typed enter through the strip, which passes them to the square and on to the
 * swatch. Picks come back through colorEdited and rewrite the text, while typing moves the
 * controls without touching the text.
 */
#include "widgets/color_picker.h"

#include "i18n/messages.h"

#include "widgets/color_controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    // Cannot be mistaken for a digit, so hexPair can tell a bad character from a real 0.
    return -1;
}

// A pair that is not two hexadecimal digits reads as 0.
int hexPair(QChar high, QChar low) {
    const int h = hexDigit(high);
    const int l = hexDigit(low);
    return (h < 0 || l < 0) ? 0 : h * 16 + l;
}

}  // namespace

// Alpha is dropped: 0x800A1B2C and 0xFF0A1B2C both give "#0A1B2C". Padding to two digits keeps the
// length fixed, which hexToColor depends on.
QString colorToHex(TAlphaColor color) {
    return QStringLiteral("#%1%2%3")
        .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The leading # is optional, but exactly six characters must follow. Only the length can make it
// fail: "#12G456" has the bad pair G4, which counts as 0, and gives 0xFF120056. The result is
// opaque whatever the text.
std::optional<TAlphaColor> hexToColor(const QString& text) {
    const QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    if (digits.size() != 6)
        return std::nullopt;
    const TAlphaColor r = hexPair(digits[0], digits[1]);
    const TAlphaColor g = hexPair(digits[2], digits[3]);
    const TAlphaColor b = hexPair(digits[4], digits[5]);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

TfrmColorPicker::TfrmColorPicker(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmColorPicker"));
    setWindowTitle(i18n::text(QStringLiteral("frmColorPicker")));

    ColorQuad1 = new TColorQuad(this);
    ColorQuad1->setObjectName(QStringLiteral("ColorQuad1"));
    ColorQuad1->setFixedSize(200, 200);
    ColorPicker1 = new THueStrip(this);
    ColorPicker1->setObjectName(QStringLiteral("ColorPicker1"));
    ColorPicker1->setFixedSize(24, 200);
    ColorBox1 = new TColorBox(this);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    ColorBox1->setFixedSize(60, 40);
    // Linked before the first setColor below, which reaches the square and the swatch only through
    // these pointers.
    ColorPicker1->setColorQuad(ColorQuad1);
    ColorQuad1->setColorBox(ColorBox1);

    edColor = new QLineEdit(this);
    edColor->setObjectName(QStringLiteral("edColor"));

    Button1 = new QPushButton(i18n::text(QStringLiteral("btnDialog_OK")), this);
    Button1->setObjectName(QStringLiteral("btnDialog_OK"));
    Button2 = new QPushButton(i18n::text(QStringLiteral("btnDialog_Cancel")), this);
    Button2->setObjectName(QStringLiteral("btnDialog_Cancel"));
    // With auto-default on, Enter in the text box would press one of these buttons and close the
    // dialog.
    for (QPushButton* b : {Button1, Button2})
        b->setAutoDefault(false);

    auto* controls = new QHBoxLayout;
    controls->addWidget(ColorQuad1);
    controls->addWidget(ColorPicker1);
    auto* side = new QVBoxLayout;
    side->addWidget(ColorBox1);
    side->addWidget(edColor);
    side->addStretch();
    controls->addLayout(side);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(buttons);

    connect(ColorQuad1, &TColorQuad::colorEdited, this, [this] { ColorQuad1Change(); });
    // textEdited fires for the user's typing but not for setText, so the text written by setColor
    // and ColorQuad1Change does not come back as input.
    connect(edColor, &QLineEdit::textEdited, this, [this](const QString& t) { edColorTyping(t); });
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    setColor(0xFFFFFFFF);
}

void TfrmColorPicker::setColor(TAlphaColor color) {
    ColorPicker1->setColor(color);
    edColor->setText(colorToHex(color));
}

TAlphaColor TfrmColorPicker::color() const {
    // Half-typed text has no effect here: the swatch keeps the last complete colour. An alpha
    // given to setColor survives picking, but typing a new colour makes it opaque.
    return ColorBox1->color();
}

// Serves picks on the strip too, since pickHue emits the same signal from the square.
void TfrmColorPicker::ColorQuad1Change() {
    edColor->setText(colorToHex(ColorBox1->color()));
}

// A complete "#RRGGBB" moves the controls; the text itself is left as typed.
void TfrmColorPicker::edColorTyping(const QString& text) {
    // When the typed colour equals the current one the controls are left alone, which keeps the
    // finer hue of a pick instead of one recomputed from 8-bit channels.
    if (const std::optional<TAlphaColor> c = hexToColor(text); c && *c != ColorBox1->color())
        ColorPicker1->setColor(*c);
}

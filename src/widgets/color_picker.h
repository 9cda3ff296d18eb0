#pragma once

#include "core/geometry_types.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;
class TColorBox;
class TColorQuad;
class THueStrip;

// "#RRGGBB" with upper-case hexadecimal digits; alpha is dropped.
QString colorToHex(TAlphaColor color);
// Reads "#RRGGBB" or "RRGGBB" (any case): after one leading "#" exactly six
// characters, else nothing. A pair that is not hexadecimal counts as 0. The
// colour is opaque.
std::optional<TAlphaColor> hexToColor(const QString& text);

// Lets the user choose one colour. The caller sets the starting colour,
// shows the window modally and after OK reads color().
class TfrmColorPicker : public QDialog {
    Q_OBJECT
public:
    explicit TfrmColorPicker(QWidget* parent = nullptr);

    // Moves the hue strip, the square, the swatch and the text to the colour.
    void setColor(TAlphaColor color);
    // The swatch colour: the chosen one.
    TAlphaColor color() const;

private:
    void ColorQuad1Change();
    void edColorTyping(const QString& text);

    TColorQuad* ColorQuad1;
    THueStrip* ColorPicker1;
    TColorBox* ColorBox1;
    QLineEdit* edColor;
    QPushButton* Button1;
    QPushButton* Button2;
};

#pragma once

#include "core/length_format.h"

#include <QLineEdit>
#include <QList>

// What an emptied box stands for, where its window gives it a meaning:
// by default empty text is no number and is refused like any other; a box
// may instead take it as 0 (showing "0" as soon as it is emptied), or as the
// value it already holds. The shared expression editor over the box takes
// an emptied entry the same way.
enum class TEmptyEntry { Refused, Zero, KeepsValue };

// A number entry box. Unlike QDoubleSpinBox it keeps its value exactly as
// set (1/64 in stays 0.015625 while three decimals are shown) and only the
// text is rounded. A number may be typed into it (committed on Enter or when
// it loses focus), read by evaluateTypedNumber: with a decimal comma or in
// exponent notation too; what it cannot read as the number meant is refused
// visibly, never read as another. A click asks the shared expression editor
// to open over it (see dialogs/global_edit.h). Up and Down step the value.
class TNumberBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TNumberBox(QWidget* parent = nullptr);
    // A box of that object name, decimals, range and first value.
    static TNumberBox* create(QWidget* parent, const char* name, int decimals, double min, double max,
                              double value);

    double value() const { return FValue; }
    // Clamped to [minimum, maximum] (0 to 100 until set); a NaN is refused.
    // valueChanged when it differs, except inside an update.
    void setValue(double value);

    double minimum() const { return FMin; }
    double maximum() const { return FMax; }
    // A limit that passes the other one moves it along; the value is clamped.
    void setMinimum(double minimum);
    void setMaximum(double maximum);

    // Decimals shown; the stored value is not rounded to them.
    int decimalDigits() const { return FDecimalDigits; }
    void setDecimalDigits(int digits);

    // What Up and Down add and subtract.
    double step() const { return FStep; }
    void setStep(double step) { FStep = step; }

    // Unit the value is in when the box holds a length; millimetres as designed.
    // The text is written through the length formatter of this unit.
    TUnitMode unitMode() const { return FUnitMode; }
    void setUnitMode(TUnitMode unit);

    TEmptyEntry emptyEntry() const { return FEmptyEntry; }
    void setEmptyEntry(TEmptyEntry rule) { FEmptyEntry = rule; }
    // What typed text commits to: blank text by the box's empty-entry rule,
    // anything else read by evaluateTypedNumber (which throws). The value is
    // not set.
    double takenValue(const QString& typed) const;

    // The box's text read as typed (takenValue), for the key
    // handlers that commit it on Enter; the value is not set. Text that is
    // no number as typed marks the box and throws ExpressionError with the
    // user's message; malformed arithmetic throws the parser's.
    double typedValue();

    // Whether the last text typed was refused: the box is marked, keeps its
    // value, and the reason went to the window's status bar and the hint.
    // Cleared by the next edit or commit.
    bool isRefused() const { return FRefused; }
    // Marks the box as having refused typed (shown in the message), or clears the mark.
    void markRefused(const QString& typed);
    void clearRefused();

    // Changes between begin and end show at the end and send no valueChanged:
    // a unit switch restates the same length and must not look like an edit.
    void beginUpdate() { ++FUpdating; }
    void endUpdate();
    bool isUpdating() const { return FUpdating > 0; }

    // Wide enough for the widest value of the range in the box's font and
    // unit, so no digit is ever scrolled out of sight.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void valueChanged(double value);
    // A left click released over the box.
    void clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void commitText();
    void textTyped();
    void showValue();
    QString textOf(double value) const;

    double FValue = 0.0;
    double FMin = 0.0;
    double FMax = 100.0;
    int FDecimalDigits = 2;
    double FStep = 1.0;
    TUnitMode FUnitMode = TUnitMode::umMM;
    int FUpdating = 0;
    bool FRefused = false;
    TEmptyEntry FEmptyEntry = TEmptyEntry::Refused;
};

// The user's message for typed text a number box did not take.
QString numberNotTakenMessage(const QString& typed);

// The box's length in millimetres. While the box has the focus its text
// counts (a number typed but not yet committed), its value when the text
// is no number.
double getNumberBoxValueInMm(const TNumberBox& box, TUnitMode unitMode);

// Puts a millimetre length into the box in the settings' unit (with that
// unit's decimals) and returns it as shown. A null box only converts.
double setNumberBoxValueFromMm(double valueMm, TNumberBox* box, const TLengthFormatSettings& settings);

// The box's hint: its length in both units, "12.00 mm (0.472441 in)".
void showLengthInBothUnits(TNumberBox& box, const TLengthFormatSettings& settings);

// Converts each length box to the settings' unit: decimals, limits, step
// and value (limits first, so the value is clamped to the converted ones).
// A box already in that unit is left alone, so a second call cannot
// convert a length twice.
void switchNumberBoxesUnit(const QList<TNumberBox*>& boxes, const TLengthFormatSettings& settings);

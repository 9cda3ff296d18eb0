/*
 * Keeps a number in full precision behind a line edit that shows it rounded. Typed text is read by
 * takenValue and stored by setValue, which clamps it, rewrites the text and signals a change; text
 * that cannot be read marks the box and leaves the value alone. Between beginUpdate and endUpdate
 * values are stored without being shown or signalled, which lets switchNumberBoxesUnit restate a
 * length in another unit. The free functions carry lengths between boxes and millimetres.
 */
#include "widgets/number_box.h"

#include "core/errors.h"
#include "core/expression_parser.h"
#include "i18n/messages.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Characters a number may be typed with (a decimal comma and exponent
// notation among them); expressions go through the shared editor. Blanks
// pass so that "4 5" is refused rather than read as 45.
const QString kTypedChars = QStringLiteral("0123456789.,-+eE ");

// How long the status bar shows why typed text was refused.
constexpr int kRefusalShownMs = 8000;

// The step tables work in single precision; a limit beyond its range
// (a box left unbounded) stays at the end of that range.
float asStep(double x) {
    return float(std::clamp(x, double(-FLT_MAX), double(FLT_MAX)));
}

}  // namespace

TNumberBox* TNumberBox::create(QWidget* parent, const char* name, int decimals, double min, double max,
                               double value) {
    auto* box = new TNumberBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimalDigits(decimals);
    // The range goes in before the value, which is clamped on the way. Against the default range
    // of 0 to 100, a first value of 500 would be cut to 100 even if the maximum were then raised
    // to 1000.
    box->setMinimum(min);
    box->setMaximum(max);
    box->setValue(value);
    return box;
}

TNumberBox::TNumberBox(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::editingFinished, this, &TNumberBox::commitText);
    connect(this, &QLineEdit::textEdited, this, &TNumberBox::textTyped);
    showValue();
}

void TNumberBox::textTyped() {
    clearRefused();
    // Before the window's own handlers of the edit, so they see the 0.
    if (FEmptyEntry == TEmptyEntry::Zero && text().isEmpty())
        setText(QStringLiteral("0"));
}

// Blanks alone count as an emptied entry. Under the Refused rule they fall through to
// evaluateTypedNumber like other text. The result is not clamped here; setValue does that.
double TNumberBox::takenValue(const QString& typed) const {
    if (typed.trimmed().isEmpty()) {
        if (FEmptyEntry == TEmptyEntry::Zero)
            return 0.0;
        if (FEmptyEntry == TEmptyEntry::KeepsValue)
            return FValue;
    }
    return evaluateTypedNumber(typed);
}

QString numberNotTakenMessage(const QString& typed) {
    return i18n::text(QStringLiteral("NumberNotTaken")).arg(typed);
}

void TNumberBox::markRefused(const QString& typed) {
    const QString reason = numberNotTakenMessage(typed);
    // Only the first refusal changes the palette; a further one just replaces the message.
    if (!FRefused) {
        QPalette marked = palette();
        marked.setColor(QPalette::Base, QColor(255, 214, 214));
        setPalette(marked);
        FRefused = true;
    }
    setToolTip(reason);
    if (QWidget* top = window())
        if (auto* bar = top->findChild<QStatusBar*>())
            bar->showMessage(reason, kRefusalShownMs);
}

void TNumberBox::clearRefused() {
    // Leaves early so that a tooltip set for another purpose, such as the length in both units,
    // survives when there is no mark to clear.
    if (!FRefused)
        return;
    FRefused = false;
    setPalette(QPalette());
    setToolTip(QString());
}

void TNumberBox::setValue(double value) {
    if (std::isnan(value))
        return;
    value = std::clamp(value, FMin, FMax) + 0.0;  // + 0.0: no -0
    // Compared after the clamp: in a box from 0 to 100 that holds 100, setting 150 signals
    // nothing.
    const bool changed = value != FValue;
    FValue = value;
    if (isUpdating())
        return;
    showValue();
    if (changed)
        Q_EMIT valueChanged(FValue);
}

void TNumberBox::setMinimum(double minimum) {
    FMin = minimum;
    // Keeps FMin at or below FMax, which std::clamp in setValue requires. A minimum of 200 in a
    // box up to 100 gives the range 200 to 200 until a larger maximum is set.
    FMax = std::max(FMax, minimum);
    setValue(FValue);
}

void TNumberBox::setMaximum(double maximum) {
    FMax = maximum;
    FMin = std::min(FMin, maximum);
    setValue(FValue);
}

void TNumberBox::setDecimalDigits(int digits) {
    FDecimalDigits = std::clamp(digits, 0, 15);
    showValue();
}

void TNumberBox::setUnitMode(TUnitMode unit) {
    FUnitMode = unit;
    showValue();
}

void TNumberBox::endUpdate() {
    // Updates nest, so the text is rewritten only when the outermost one ends; an unmatched call
    // does nothing.
    if (FUpdating > 0 && --FUpdating == 0)
        showValue();
}

QString TNumberBox::textOf(double value) const {
    return FUnitMode == TUnitMode::umIN ? formatInchDecimal(value, FDecimalDigits, false)
                                        : formatMm(value, FDecimalDigits, false);
}

void TNumberBox::showValue() {
    if (isUpdating())
        return;
    setText(textOf(FValue));
    // The size hint depends on the limits, decimals and unit, so layouts must ask for it again.
    updateGeometry();
}

QSize TNumberBox::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    int widest = 0;
    // Both ends are measured because the minimum may be the longer text: -1000.00 is wider than
    // 1000.00.
    for (const double v : {FMin, FMax, FValue})
        widest = std::max(widest, metrics.horizontalAdvance(textOf(v)));
    // Room for the cursor after the last digit, and the line edit's own
    // inner margins (two pixels a side).
    widest += metrics.horizontalAdvance(QLatin1Char('0')) + 4;
    const QMargins margins = textMargins();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize inner(widest + margins.left() + margins.right(),
                      QLineEdit::minimumSizeHint().height());
    const QSize size = style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, this);
    return QSize(size.width(), QLineEdit::minimumSizeHint().height());
}

QSize TNumberBox::sizeHint() const { return QSize(minimumSizeHint().width(), QLineEdit::sizeHint().height()); }

double TNumberBox::typedValue() {
    const QString typed = text();
    try {
        const double v = takenValue(typed);
        clearRefused();
        return v;
    } catch (const TypedNumberError&) {
        // Only this error marks the box here; any other error from takenValue passes through
        // unmarked.
        markRefused(typed);
        throw ExpressionError(numberNotTakenMessage(typed));
    }
}

// Text that is no number is refused visibly and replaced by the value again.
void TNumberBox::commitText() {
    const QString typed = text();
    try {
        const double v = takenValue(typed);
        clearRefused();
        setValue(v);
    } catch (const ExpressionError&) {
        markRefused(typed);
    }
    // Also runs after a refusal, putting the old value back in place of the text. setText does not
    // emit textEdited, so the refusal mark stays until the next edit or commit.
    showValue();
}

void TNumberBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Commits pending text first, so that typing 12 over 5 and pressing Up gives 13 with a
        // step of 1, not 6.
        if (isModified())
            commitText();
        setValue(FValue + (event->key() == Qt::Key_Up ? FStep : -FStep));
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Only printable characters are tested, so Backspace, Enter and other control keys still reach
    // the line edit.
    if (!typed.isEmpty() && typed.front().isPrint() && !kTypedChars.contains(typed.front())) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TNumberBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

double getNumberBoxValueInMm(const TNumberBox& box, TUnitMode unitMode) {
    double value = box.value();
    if (box.hasFocus()) {
        try {
            // If this throws, value keeps the committed number read above.
            value = box.takenValue(box.text());
        } catch (const ExpressionError&) {
        }
    }
    return toMm(value, unitMode);
}

double setNumberBoxValueFromMm(double valueMm, TNumberBox* box, const TLengthFormatSettings& settings) {
    const double value = fromMm(valueMm, settings.UnitMode);
    if (!box)
        return value;
    const int digits =
        settings.UnitMode == TUnitMode::umIN ? settings.InchDecimalDigits : settings.MmDecimalDigits;
    // Sets the decimals but not the box's unit mode, by which textOf picks its formatter;
    // switchNumberBoxesUnit sets that.
    if (box->decimalDigits() != digits)
        box->setDecimalDigits(digits);
    box->setValue(value);
    return value;
}

void showLengthInBothUnits(TNumberBox& box, const TLengthFormatSettings& settings) {
    const double mm = getNumberBoxValueInMm(box, settings.UnitMode);
    TLengthFormatSettings other = settings;
    other.UnitMode = settings.UnitMode == TUnitMode::umIN ? TUnitMode::umMM : TUnitMode::umIN;
    box.setToolTip(formatLength(mm, settings, true, false) + QStringLiteral(" (")
                   + formatLength(mm, other, true, false) + QLatin1Char(')'));
}

void switchNumberBoxesUnit(const QList<TNumberBox*>& boxes, const TLengthFormatSettings& settings) {
    const bool toInch = settings.UnitMode == TUnitMode::umIN;
    for (TNumberBox* box : boxes) {
        if (!box || box->unitMode() == settings.UnitMode)
            continue;
        box->beginUpdate();
        // Read before the limits change, since setting a limit clamps the stored value. Otherwise
        // 500 in a box up to 1000 mm would be cut to the smaller inch maximum before being
        // converted.
        const double v = box->value();
        if (toInch) {
            box->setDecimalDigits(settings.InchDecimalDigits);
            box->setMinimum(mmStepToInchStep(asStep(box->minimum())));
            box->setMaximum(mmStepToInchStep(asStep(box->maximum())));
            box->setValue(switchedToInch(v));
            box->setStep(mmStepToInchStep(asStep(box->step())));
        } else {
            box->setDecimalDigits(settings.MmDecimalDigits);
            box->setMinimum(inchStepToMmStep(asStep(box->minimum())));
            box->setMaximum(inchStepToMmStep(asStep(box->maximum())));
            box->setValue(switchedToMm(v));
            box->setStep(inchStepToMmStep(asStep(box->step())));
        }
        // Set while the update is still open, so the text is written once, with the unit, decimals
        // and value all belonging together.
        box->setUnitMode(settings.UnitMode);
        box->endUpdate();
    }
}

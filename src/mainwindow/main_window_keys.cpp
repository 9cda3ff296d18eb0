// The canvas's keys: the window's key events go to the key commands
// (tools/key_commands.h), which reach the window's widgets through the
// window link's answers defined here. A key that a text or number box passed on (a box ignores
// what it cannot type) still counts as the box's own.
#include "mainwindow/main_window.h"
#include "mainwindow/mandala_controls.h"
#include "widgets/text_panel.h"
#include "mainwindow/canvas_controller.h"
#include "widgets/canvas_widget.h"
#include "widgets/mandala_panel.h"

#include "widgets/layer_panel.h"
#include "widgets/number_box.h"
#include "widgets/pallet_panel.h"
#include "widgets/prompts.h"
#include "tools/key_commands.h"
#include "tools/layer_commands.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// A null pointer gives false, as qobject_cast passes null through, so callers may hand in the
// focus widget even when nothing has the focus.
bool isEntry(const QObject* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// Notes each key press that reaches a text or number box, so the window
// knows the box's keys when the box passes them on.
class TEntryKeyWatch : public QObject {
public:
    TEntryKeyWatch(QObject* parent, const QEvent** last, QObject** from)
        : QObject(parent), FLast(last), FFrom(from) {}

protected:
    // Takes down only the event's address and the box it reached. Qt hands the same event object
    // on to the parent when a box ignores it, which lets keyPressEvent recognise the press by
    // comparing addresses.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && isEntry(watched)) {
            *FLast = event;
            *FFrom = watched;
        }
        // False lets the box handle the key as usual; true would swallow the typing.
        return false;
    }

private:
    const QEvent** FLast;
    QObject** FFrom;
};

// Keys without a case give 0 and are then known only by the character that keyEvent adds. Both
// Enter keys become vk::Return, and Ctrl+Shift+[ reported as a brace still becomes
// vk::BracketLeft.
int virtualKey(const QKeyEvent& e) {
    switch (e.key()) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_F5: return vk::F5;
    case Qt::Key_F6: return vk::F6;
    case Qt::Key_F7: return vk::F7;
    case Qt::Key_F8: return vk::F8;
    case Qt::Key_F9: return vk::F9;
    case Qt::Key_F10: return vk::F10;
    // With Ctrl+Shift many layouts report the brace; the key is the same.
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return vk::BracketLeft;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return vk::BracketRight;
    default: return 0;
    }
}

TShiftState shiftState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? shift_bits::Shift : 0u) | (m & Qt::AltModifier ? shift_bits::Alt : 0u) |
           (m & Qt::ControlModifier ? shift_bits::Ctrl : 0u) | (m & Qt::MetaModifier ? shift_bits::Command : 0u);
}

TKeyEvent keyEvent(const QKeyEvent& e) {
    TKeyEvent k;
    k.key = virtualKey(e);
    const QString text = e.text();
    // Ctrl with a letter yields a control character, for example Ctrl+C gives code 3, which is not
    // printable, so keyChar keeps its default and the command has to go by key and shift.
    if (text.size() == 1 && text.at(0).isPrint())
        k.keyChar = text.at(0);
    k.shift = shiftState(e.modifiers());
    // The Shift key itself: its own bit, whatever the platform reports.
    if (k.key == vk::Shift && e.type() == QEvent::KeyPress)
        k.shift |= shift_bits::Shift;
    return k;
}

}  // namespace

// Call this after the panels are built: the search covers nested children too, but a box created
// later gets no watch. Until it has run, the window's key events go straight to QMainWindow.
void TfrmTesvano::createKeyCommands() {
    FKeys = std::make_unique<TKeyCommands>(FCore, FServices.FOptions);

    // Every box made so far reports the keys it passes on.
    auto* watch = new TEntryKeyWatch(this, &FEntryKey.event, &FEntryKey.from);
    for (QWidget* w : findChildren<QWidget*>())
        if (isEntry(w))
            w->installEventFilter(watch);
}

void TfrmTesvano::keyPressEvent(QKeyEvent* event) {
    if (!FKeys) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // A box passed the key on: it is still the box's.
    FEntryKey.underWay = FEntryKey.event == event;
    // Stays false unless FormKeyDown reports that it acted, and the key then goes on to Qt's own
    // handling.
    bool acted = false;
    guarded(FPrompts, [&] { acted = FKeys->FormKeyDown(keyEvent(*event)); });
    // The mark holds just for this one press. The event dies afterwards and a later one may have
    // the same address, so a kept pointer could tie a new press to the wrong box.
    FEntryKey = {};
    if (acted)
        event->accept();
    else
        QMainWindow::keyPressEvent(event);
}

// Unlike a press, a release goes on to QMainWindow whatever FormKeyUp did with it.
void TfrmTesvano::keyReleaseEvent(QKeyEvent* event) {
    if (FKeys)
        guarded(FPrompts, [&] { FKeys->FormKeyUp(keyEvent(*event)); });
    QMainWindow::keyReleaseEvent(event);
}

// ---- What the keys ask of the window -----------------------------------------------

bool TWindowLink::entryHasFocus() const { return isEntry(QApplication::focusWidget()) || FWindow.FEntryKey.underWay; }

// Returns false, changing nothing, unless the text box has the focus or passed on the key now
// being handled. Otherwise the typed text is dropped in favour of the edited shape's stored text;
// with no shape under edit, or one no longer in the list, the box keeps its content.
bool TWindowLink::leaveTextBox() {
    TfrmTesvano& w = FWindow;
    if (!w.FBuilt.edText->hasFocus() && !(w.FEntryKey.underWay && w.FEntryKey.from == w.FBuilt.edText))
        return false;
    if (w.FText.FEditingText != kNoShape)
        if (const TVek_Path* shape = w.FCore.documentState().PathList.findPathByID(w.FText.FEditingText)) {
            // Putting the stored text back must not look like typing to whatever listens to the
            // box.
            const QSignalBlocker quiet(w.FBuilt.edText);
            w.FBuilt.edText->setText(shape->Text());
        }
    // Losing the focus also brings the copy, cut and paste actions back, through
    // TDrawingControls::eventFilter.
    w.FBuilt.edText->clearFocus();
    return true;
}

// The edit ends before the rotation returns to 0, so the reset does not happen while a text is
// still being edited.
void TWindowLink::releaseTextPanel() {
    FWindow.endTextEditing();
    FWindow.FBuilt.nbTextRotation->setValue(0);
}

// False means only that the tool buttons do not exist yet. A kind without a row, or a row without
// a button, still gives true although nothing was pressed.
bool TWindowLink::pressToolButton(TToolKind kind, bool byButton) {
    TfrmTesvano& w = FWindow;
    if (!w.FBuilt.toolGroup)
        return false;
    const auto& rows = w.FCore.tools().rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].kind != kind)
            continue;
        // Button ids in the group are row numbers of the core's tool list, so the two must keep
        // the same order.
        QAbstractButton* button = w.FBuilt.toolGroup->button(int(row));
        if (!button)
            return true;
        // Checking a button that is already checked emits nothing, so a repeated key press has to
        // call sbToolsClick itself, with no sender.
        if (!button->isChecked())
            button->setChecked(true);  // which runs the switch without a sender
        else if (!byButton)
            w.sbToolsClick(nullptr);
        // With byButton the click follows the switch: an unchecked button is checked first and
        // then clicked, a checked one is only clicked.
        if (byButton)
            w.sbToolsClick(button);
        return true;
    }
    return true;
}

// The index goes to the document unchecked, so the caller must pass the position of an existing
// shape.
void TWindowLink::loadTextPanel(int index) {
    TfrmTesvano& w = FWindow;
    w.FTextPanel->loadText(w.FCore.document().at(index));
    w.FBuilt.tabConTop->setCurrentWidget(w.FTextPanel);
}

// The strings have to match the registered action names letter for letter, odd spellings included.
// The switch has no default, so compilers that check enum switches can point out a new command
// without a name.
const char* TWindowLink::actionName(TWindowCommand command) {
    using C = TWindowCommand;
    switch (command) {
    case C::ShowHideDimensionLines: return "actShowHideDimensionLines";
    case C::ShowHideStitchingSimulator: return "actShowHideStitchingSimulator";
    case C::ShowHidePrintAreas: return "actShowHidePrintAreas";
    case C::ConvertToPath: return "actConvertToPath";
    case C::ConvertACopyToPath: return "actConvertACopyToPath";
    case C::SeparateTemplateIntoShapes: return "actSeparateTemplateIntoShapes";
    case C::ClearAll: return "actClearAll";
    case C::ShowHideGrid: return "actShowHideGrid";
    case C::ShowHideTracings: return "actShowHideTracings";
    case C::ShowHideBezierOffsetSupportLines: return "actShowHideBeizerOffsetSupportLInes";
    case C::ShowHideScale: return "actShowHideScale";
    case C::ExtendOrTrimLines: return "actExtendOrTrimLines";
    case C::EditLineAngle: return "actEditLineAngle";
    case C::EditShapeSize: return "actEditShapeSize";
    case C::OpenRepository: return "btnOpenRepository";
    }
    return nullptr;
}

// A disabled action ignores trigger(), so a key can do no more than the action's menu entry or
// button would at that moment.
void TWindowLink::run(TWindowCommand command) { FWindow.FActions.require(actionName(command))->trigger(); }

// Turns the shift bits back into Qt modifiers, the reverse of shiftState, except that the Command
// bit is dropped. Does nothing before the palette panel exists.
void TWindowLink::selectPaletteByDigitKey(QChar digit, TShiftState shift) {
    if (!FWindow.FPalletPanel)
        return;
    Qt::KeyboardModifiers m;
    if (shift & shift_bits::Shift)
        m |= Qt::ShiftModifier;
    if (shift & shift_bits::Alt)
        m |= Qt::AltModifier;
    if (shift & shift_bits::Ctrl)
        m |= Qt::ControlModifier;
    FWindow.FPalletPanel->selectPaletteByDigitKey(digit, m);
}

// The distance is added to the offset unscaled: (10, 0) shifts it by 10 at every zoom. The change
// is made on a copy and takes effect through setView.
void TWindowLink::panView(TPointF screenDistance) {
    TViewTransform view = FWindow.canvasController().canvas().view();
    view.FOffset += screenDistance;
    FWindow.canvasController().canvas().setView(view);
}

// The view and the core each hold a flag for the tape; both are cleared together so that they
// agree.
void TWindowLink::hideMeasuringTape() {
    FWindow.FView.FShowRuler = false;
    FWindow.FCore.windowFacts().measuringTapeShown = false;
}

void TWindowLink::fixMeasuringTape() {
    TViewState& view = FWindow.FView;
    if (!view.FShowRuler)
        return;
    const TPointerToolState& tool = FWindow.FCore.pointer();
    view.FRulerFixed = true;
    // The sticky point wins if there is one; otherwise the last mouse position is used after
    // snapping, whereas beginTextEditing takes it unsnapped.
    view.FRulerRealSt = tool.FStickyExists ? tool.FStickyPoint : FWindow.FCore.screenToRealSnapped(tool.FLastMousePos);
}

// Only flips the flag; no repaint is requested here.
void TWindowLink::togglePathDirections() { FWindow.FView.FShowPathDirec = !FWindow.FView.FShowPathDirec; }

void TWindowLink::endLayerMoveMode() {
    if (FWindow.FLayerCommands)
        FWindow.FLayerCommands->cancelLayerMoveMode();
}

// Goes through the switch itself, so what is connected to its toggling runs as well, but only if
// the state really changes.
void TWindowLink::setMandalaSwitch(bool on) {
    if (FWindow.FMandala->panel())
        FWindow.FMandala->panel()->modeSwitch()->setChecked(on);
}

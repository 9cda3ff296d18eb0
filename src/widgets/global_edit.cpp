#include "widgets/global_edit.h"

#include "widgets/number_box.h"
#include "widgets/prompts.h"
#include "core/errors.h"
#include "core/expression_parser.h"
#include "io/vek_options.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QtDebug>

// The line edit laid over a box. It remembers its own box: an editor left
// open by a malformed expression may be committed after another box has
// been clicked, and must then still write into the box it was opened over.
class TGlobalEditOverlay : public QLineEdit {
public:
    TGlobalEditOverlay(TGlobalEdit& editor, TNumberBox* box, QWidget* parent)
        : QLineEdit(parent), FEditor(&editor), FBox(box) {}

    TNumberBox* box() const { return FBox; }
    bool cancelled() const { return FTag == 1; }
    void cancel() { FTag = 1; }
    bool finished() const { return FFinished; }
    void finish() { FFinished = true; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (FEditor && !FFinished && FEditor->OnKeyDown(this, event->key())) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        // Another window coming to the front (a message box among them) is
        // no leaving of the editor.
        if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
            return;
        if (FEditor && !FFinished)
            FEditor->OnExit(this);
    }

private:
    QPointer<TGlobalEdit> FEditor;
    QPointer<TNumberBox> FBox;
    int FTag = 0;  // 1: cancelled with Escape
    bool FFinished = false;
};

TGlobalEdit::TGlobalEdit() = default;

TGlobalEdit::~TGlobalEdit() {
    // Widgets cannot outlive the application object; by then the editor went with its window.
    if (FEdit && QCoreApplication::instance())
        delete FEdit.data();
}

TGlobalEdit& TGlobalEdit::instance() {
    static TGlobalEdit editor;
    return editor;
}

QLineEdit* TGlobalEdit::Edit() const {
    return FEdit.data();
}

QLineEdit* TGlobalEdit::setNumberBox(TNumberBox* nb) {
    FNumberBox = nb;
    QWidget* parent = nb ? nb->parentWidget() : nullptr;
    if (!parent)
        return nullptr;  // a box outside any window has nothing to lie over
    auto* edit = new TGlobalEditOverlay(*this, nb, parent);
    edit->setObjectName(QStringLiteral("globalEdit"));
    edit->setGeometry(nb->geometry());
    edit->setFont(nb->font());
    edit->setAlignment(nb->alignment());
    edit->setText(nb->text());
    // Only what arithmetic needs can be typed; a decimal comma, exponents
    // and blanks too, so that what cannot be read as meant is refused
    // rather than read with a character dropped ("1e9" as 19).
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.,eE +\\-/*]*")), edit));
    // A box that takes an emptied entry as 0 shows the 0 at once; so does its editor.
    if (nb->emptyEntry() == TEmptyEntry::Zero)
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            if (text.isEmpty())
                edit->setText(QStringLiteral("0"));
        });
    edit->show();
    edit->raise();
    FEdit = edit;
    return edit;
}

void TGlobalEdit::NumberBoxOnClick(TNumberBox* box) {
    QLineEdit* edit = setNumberBox(box);
    if (!edit)
        return;
    // After the click has finished, so the box's own release does not take the focus back.
    QMetaObject::invokeMethod(
        this,
        [overlay = QPointer<QLineEdit>(edit)] {
            if (overlay) {
                overlay->setFocus(Qt::MouseFocusReason);
                overlay->selectAll();
            }
        },
        Qt::QueuedConnection);
}

void TGlobalEdit::attach(TNumberBox* box) {
    if (box)
        connect(box, &TNumberBox::clicked, this, &TGlobalEdit::boxClicked, Qt::UniqueConnection);
}

void TGlobalEdit::boxClicked() {
    if (auto* box = qobject_cast<TNumberBox*>(sender()))
        NumberBoxOnClick(box);
}

bool TGlobalEdit::OnKeyDown(TGlobalEditOverlay* edit, int key) {
    if (key == Qt::Key_Escape) {
        if (edit->box())
            edit->setText(edit->box()->text());
        edit->cancel();
    } else if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        return false;
    }
    // Leaving the editor is what commits or cancels it.
    if (edit->hasFocus())
        edit->clearFocus();
    else
        OnExit(edit);
    return true;
}

void TGlobalEdit::OnExit(TGlobalEditOverlay* edit) {
    if (FExiting || edit->finished())
        return;
    FExiting = true;
    if (!edit->cancelled()) {
        try {
            TNumberBox* const box = edit->box();
            // The box's rule for an emptied entry holds here as in the box itself.
            const double value = box ? box->takenValue(edit->text()) : evaluateTypedNumber(edit->text());
            if (box) {
                box->clearRefused();
                box->setValue(value);  // the box applies its own limits
            }
        } catch (const UserError& e) {
            // The editor stays with the typed text; the box keeps its value.
            const bool unclear = dynamic_cast<const TypedNumberError*>(&e) != nullptr;
            const QString message = unclear ? numberNotTakenMessage(edit->text()) : e.message();
            if (TNumberBox* box = edit->box(); box && unclear)
                box->markRefused(edit->text());
            if (FPrompts)
                FPrompts->showError(message);
            else
                qWarning().noquote() << message;
            FExiting = false;
            return;
        }
    }
    edit->finish();
    edit->hide();
    if (FEdit == edit) {
        FEdit = nullptr;
        FNumberBox = nullptr;
    }
    // Later: this runs inside the editor's own focus event.
    edit->deleteLater();
    FExiting = false;
}

void attachGlobalEditToNumberBoxes(const QList<TNumberBox*>& boxes, TGlobalEdit& editor) {
    for (TNumberBox* box : boxes)
        editor.attach(box);
}

bool followUnitMode(const QList<TNumberBox*>& boxes, const TVek_Options& options, TUnitMode& current) {
    attachGlobalEditToNumberBoxes(boxes);
    if (options.UnitMode() == current)
        return false;
    current = options.UnitMode();
    switchNumberBoxesUnit(boxes, lengthFormatIn(&options, current));
    return true;
}

TLengthFormatSettings lengthFormatIn(const TVek_Options* options, TUnitMode current) {
    TLengthFormatSettings settings = options ? options->LengthFormatSettings() : TLengthFormatSettings{};
    settings.UnitMode = current;
    return settings;
}

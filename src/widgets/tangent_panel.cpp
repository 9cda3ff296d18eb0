/*
 * Builds a floating card with the common-tangent tool's options and keeps it in step with that
 * tool. A changed option goes through rebuild, which stores the controls in TTangentOptions, tells
 * the active tool, and then has showState read back what the construction allows. The options flow
 * one way only, from the controls to the core. The card has no window frame, so an event filter on
 * its title strip does the dragging.
 */
#include "widgets/tangent_panel.h"

#include "i18n/messages.h"
#include "tools/editor_core.h"
#include "tools/editor_window.h"
#include "tools/tangent_tool.h"
#include "widgets/prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Names a widget already made and returns it with its own type, so creation, naming and assignment
// to a member fit in one expression.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

TTangentPanel::TTangentPanel(QWidget* parent, TEditorCore& core) : QFrame(parent), FCore(core) {
    setObjectName(QStringLiteral("LayoutTangent"));
    setFixedSize(346, 242);
    move(800, 84);
    setAutoFillBackground(true);
    // A rounded dark card over the drawing.
    QPalette dark = palette();
    // Each pair is a palette role and its colour as 0xRRGGBB; QColor ignores the alpha of a QRgb,
    // so the colours are opaque. Child widgets inherit the palette, which keeps their text light
    // on the dark card.
    for (auto [role, colour] : {std::pair{QPalette::Window, 0x2b2f36}, std::pair{QPalette::WindowText, 0xeceff4},
                                std::pair{QPalette::Base, 0x1f2329}, std::pair{QPalette::Text, 0xeceff4},
                                std::pair{QPalette::Button, 0x3b4252}, std::pair{QPalette::ButtonText, 0xeceff4}})
        dark.setColor(role, QColor(QRgb(colour)));
    setPalette(dark);
    // The rules select by object name, so renaming the card, the title strip or the message label
    // also means changing them here.
    setStyleSheet(QStringLiteral("#LayoutTangent { background: #2b2f36; border-radius: 8px; border: 1px solid #14161a; }"
                                 "#rectTG_Top { background: #3b4252; border-top-left-radius: 8px;"
                                 " border-top-right-radius: 8px; }"
                                 "#lblTG_Message { color: #ff8a80; }"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(4);

    FTitle = named(new QWidget(this), "rectTG_Top");
    // Has Qt paint the style sheet's background on this plain QWidget.
    FTitle->setAttribute(Qt::WA_StyledBackground, true);
    FTitle->setCursor(Qt::SizeAllCursor);
    auto* titleRow = new QHBoxLayout(FTitle);
    titleRow->setContentsMargins(10, 4, 4, 4);
    FCaption = named(new QLabel(QStringLiteral("Common Tangent circle/line mode"), FTitle), "lblTG_Caption");
    FClose = named(new QToolButton(FTitle), "spdTG_Close");
    FClose->setText(QStringLiteral("x"));
    FClose->setAutoRaise(true);
    titleRow->addWidget(FCaption, 1);
    titleRow->addWidget(FClose);
    // Presses on the caption drag as well, since a plain label ignores them and Qt passes them on
    // to the strip. The close button takes its own.
    FTitle->installEventFilter(this);
    column->addWidget(FTitle);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 0, 10, 0);
    column->addLayout(body);
    auto* modeRow = new QHBoxLayout;
    FTangentCircle = named(new QRadioButton(QStringLiteral("Common Tangent circle"), this), "rbTG_TangentCircle");
    FCommonTangent = named(new QRadioButton(QStringLiteral("Common tangent line"), this), "rbTG_CommonTangent");
    // The mode radios and the circle filters are in separate groups, so choosing in one leaves the
    // other alone.
    auto* modes = new QButtonGroup(this);
    modes->setObjectName(QStringLiteral("TangentMode"));
    modes->addButton(FTangentCircle);
    modes->addButton(FCommonTangent);
    FTangentCircle->setChecked(true);
    modeRow->addWidget(FTangentCircle);
    modeRow->addWidget(FCommonTangent);
    body->addLayout(modeRow);

    // Everything that applies to circles only sits in this one widget, so showState can hide it in
    // a single call.
    FCircleOptions = named(new QWidget(this), "LayoutTangentCircle2");
    auto* circleColumn = new QVBoxLayout(FCircleOptions);
    circleColumn->setContentsMargins(0, 0, 0, 0);
    auto* inOut = named(new QGroupBox(QStringLiteral("Inscribed / Circumscribed"), FCircleOptions), "gbInOut");
    auto* inOutRow = new QHBoxLayout(inOut);
    FInscribed = named(new QRadioButton(QStringLiteral("Inscribed"), inOut), "rbTG_InscribedCircles");
    FCircumscribed = named(new QRadioButton(QStringLiteral("Circumscribed"), inOut), "rbTG_CircumscribedCircles");
    FBoth = named(new QRadioButton(QStringLiteral("Both"), inOut), "rbTG_BothCircles");
    auto* filters = new QButtonGroup(this);
    filters->setObjectName(QStringLiteral("TangentInOut"));
    for (QRadioButton* b : {FInscribed, FCircumscribed, FBoth}) {
        filters->addButton(b);
        inOutRow->addWidget(b);
    }
    // Checked before the toggled signals are connected below, so building the panel does not call
    // rebuild.
    FBoth->setChecked(true);
    circleColumn->addWidget(inOut);
    FArcMode = named(new QCheckBox(QStringLiteral("Arc mode"), FCircleOptions), "chkTG_ArcMode");
    FSymmetryMode = named(new QCheckBox(QStringLiteral("Line symmetry (two circles only)"), FCircleOptions), "chkTG_SymmetryMode");
    circleColumn->addWidget(FArcMode);
    circleColumn->addWidget(FSymmetryMode);
    body->addWidget(FCircleOptions);
    FMessage = named(new QLabel(this), "lblTG_Message");
    FMessage->setWordWrap(true);
    body->addWidget(FMessage);
    body->addStretch(1);

    // Every option rebuilds the scene from the selection.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{FTangentCircle, FCommonTangent, FInscribed,
                                                                      FCircumscribed, FBoth, FArcMode, FSymmetryMode})
        connect(b, &QAbstractButton::toggled, this, [this, b](bool checked) {
            // A radio group toggles twice; the button switched on answers.
            if (checked || !b->autoExclusive())
                rebuild();
        });
    // Closing goes through the tool choice and does not hide the card directly, so the tool does
    // not stay on behind a hidden card.
    connect(FClose, &QToolButton::clicked, this,
            [this] { guarded(FCore.window().prompts(), [&] { chooseTangentTool(FCore, false); }); });
    // The card starts hidden and writes no options here; TTangentOptions keeps its own values
    // until writeOptions runs.
    hide();
}

void TTangentPanel::writeOptions() {
    TTangentOptions& o = FCore.toolOptions().get<TTangentOptions>();
    o.commonTangent = FCommonTangent->isChecked();
    // Both is the fallback and becomes All. Inscribed maps to InternalOnly and Circumscribed to
    // ExternalOnly.
    o.filter = FInscribed->isChecked()       ? tangent::TGeomTangentCircleFilter::InternalOnly
               : FCircumscribed->isChecked() ? tangent::TGeomTangentCircleFilter::ExternalOnly
                                             : tangent::TGeomTangentCircleFilter::All;
    // Stored as ticked even while showState has the two boxes disabled.
    o.arcMode = FArcMode->isChecked();
    o.symmetryMode = FSymmetryMode->isChecked();
}

// The order matters: the options are stored before the tool is told of the change, and showState
// comes last so that it sees the construction after the tool has reacted. When the tangent tool is
// not down, the options are stored and the rest is skipped.
void TTangentPanel::rebuild() {
    guarded(FCore.window().prompts(), [&] {
        writeOptions();
        if (!FCore.isToolDown(TToolKind::Tangent))
            return;
        if (TTool* tool = FCore.currentToolState())
            tool->optionsChanged(FCore);
        showState();
    });
}

// The switch has no default, so a compiler can warn when a new THint lacks a case; the last return
// covers values outside the enum.
QString tangentHintText(TTangentConstruction::THint hint) {
    switch (hint) {
    case TTangentConstruction::THint::None:
        return {};
    case TTangentConstruction::THint::OneMore:
        return i18n::text(QStringLiteral("chkTG_OneMore"));
    case TTangentConstruction::THint::TooMany:
        return i18n::text(QStringLiteral("chkTG_TooMany"));
    }
    return {};
}

// Fetches the caption anew on each call, replacing the English text from the constructor.
void TTangentPanel::showState() {
    FCaption->setText(i18n::text(QStringLiteral("chkTangentCircleMode")));
    const auto held = tangentConstruction(FCore);
    // Without a construction both boxes are disabled and the message is cleared.
    const bool twoCircles = held && held->arcAndSymmetryEnabled();
    FArcMode->setEnabled(twoCircles);
    FSymmetryMode->setEnabled(twoCircles);
    FCircleOptions->setVisible(FTangentCircle->isChecked());
    FMessage->setText(held ? tangentHintText(held->hint()) : QString());
}

bool TTangentPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FTitle)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            FDragging = true;
            // Remembers where in the strip it was grabbed. With the card at (800, 84) and a grab
            // at (20, 10), a move to strip point (25, 12) shifts the card by (5, 2) to (805, 86),
            // which puts the cursor back over (20, 10). The next move is therefore measured from
            // the same offset.
            FDragOffset = e->position().toPoint();
            // Puts the card above its sibling widgets.
            raise();
        }
        break;
    }
    case QEvent::MouseMove:
        if (FDragging)
            move(pos() + static_cast<QMouseEvent*>(event)->position().toPoint() - FDragOffset);
        break;
    case QEvent::MouseButtonRelease:
    // Leaving the strip ends the drag too, so the card does not go on following the mouse if no
    // release arrives.
    case QEvent::Leave:
        FDragging = false;
        break;
    default:
        break;
    }
    // The filter only watches: the events of the strip still go on to normal handling.
    return QFrame::eventFilter(watched, event);
}

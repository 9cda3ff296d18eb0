/*
 * Shows the line palette as two columns of small boxes and turns mouse presses, digit keys and
 * menu commands into palette changes and signals. Boxes hold no palette data: each paints from the
 * panel's TPalletList and forwards its presses to the panel, so a change becomes visible once
 * repaintPalettePanels schedules new paints. FSelectedPalette is the target of the context menu
 * and can differ from the entry selected in the palette, since a right click moves only the
 * former. The signals for selection, visibility and editing go out after the palette has changed,
 * so receivers read the new state.
 */
#include "widgets/pallet_panel.h"

#include "widgets/edit_pallet.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

void paintPalletBox(QPainter& p, const TDrawPallet& entry, QSize size, bool darkBackground) {
    const double w = size.width();
    const double h = size.height();
    p.fillRect(QRectF(0, 0, w, h), QColor::fromRgba(darkBackground ? 0xFF000000 : 0xFFFFFFFF));
    p.setRenderHint(QPainter::Antialiasing);
    // Flat caps keep the dashes at the pattern's length; square or round ones would lengthen each
    // dash by the pen width and narrow the gaps.
    p.setPen(QPen(QColor::fromRgba(entry.GetColor()), entry.FThickness, toPenStyle(entry.FDash), Qt::FlatCap));
    // The line runs to x = 999 whatever the width; what lies beyond the box is clipped.
    p.drawLine(QPointF(0, h / 2), QPointF(999, h / 2));
    if (entry.FIsSelected) {
        p.setPen(QPen(QColor::fromRgba(0xFFFF0000), 2));
        p.drawRect(QRectF(0, 0, w, h));
    }
    if (!entry.FIsVisible) {
        // The cross takes the opposite of the background colour, so it shows in both modes.
        p.setPen(QPen(QColor::fromRgba(darkBackground ? 0xFFFFFFFF : 0xFF000000), 2));
        p.drawLine(QPointF(0, 0), QPointF(w, h));
        p.drawLine(QPointF(0, h), QPointF(w, 0));
    }
}

TPalletBox::TPalletBox(TPalletPanel& panel, int index, QWidget* parent)
    : QWidget(parent), panel_(panel), index_(index) {
    setObjectName(QStringLiteral("pbPallet%1").arg(index, 2, 10, QLatin1Char('0')));
    setFixedSize(kWidth, kHeight);
    // This lookup finds nothing, so the hint starts in English until translateTexts brings a real
    // one.
    translateHint([](const QString&) { return QString(); });
}

void TPalletBox::translateHint(TFunctionRef<QString(const QString&)> lookup) {
    // The last entries serve the program's own marks, named by their role.
    struct Role {
        const char* key;
        const char* english;
    };
    static const Role roles[] = {{"PaletteRoleStitchingHole", "Stitching Hole"},
                                 {"PaletteRoleBoundary", "Boundary"},
                                 {"PaletteRoleScale", "Scale"},
                                 {"PaletteRoleOffsetPreview", "Offset Preview"}};
    // Hints count from 1: entry 0 reads #01.
    QString hint = QStringLiteral("#%1").arg(index_ + 1, 2, 10, QLatin1Char('0'));
    if (index_ >= TPalletList::kStitchingHole) {
        // Roles are matched by position: kStitchingHole takes the first, the next entry the
        // second. The table must stay in the palette's index order and reach to its last entry, or
        // this would read past its end.
        const Role& role = roles[index_ - TPalletList::kStitchingHole];
        const QString phrase = lookup(QString::fromLatin1(role.key));
        hint += QLatin1Char(' ') + (phrase.isEmpty() ? QString::fromLatin1(role.english) : phrase);
    }
    setToolTip(hint);
}

void TPalletBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintPalletBox(p, panel_.pallet().at(index_), size(), panel_.isBlackBackgroundMode());
}

void TPalletBox::mousePressEvent(QMouseEvent* event) {
    panel_.pressBox(index_, event->button(), event->modifiers(), event->globalPosition().toPoint());
}

// The second press of a double click arrives here instead of as a press.
void TPalletBox::mouseDoubleClickEvent(QMouseEvent*) {
    panel_.doubleClickBox(index_);
}

namespace {

// One column of boxes; labels stand beside the boxes that have one.
QWidget* makeColumn(TPalletPanel& panel, const char* name, const QList<int>& entries,
                    QString (*labelOf)(int),
                    std::array<TPalletBox*, TPalletList::kCount>& boxes) {
    auto* column = new QWidget(&panel);
    column->setObjectName(QLatin1String(name));
    auto* grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);  // twenty rows fit a 720-pixel screen
    int row = 0;
    for (int index : entries) {
        const QString label = labelOf(index);
        if (!label.isEmpty())
            grid->addWidget(new QLabel(label, column), row, 0);
        // Stored by entry index, not by row, so both columns can fill the same array. Together the
        // two calls must cover every index, because repaintPalettePanels uses each slot without a
        // null check.
        boxes[index] = new TPalletBox(panel, index, column);
        grid->addWidget(boxes[index], row, 1);
        ++row;
    }
    // row now stands one past the last box; that empty row takes the spare height and keeps the
    // boxes together at the top.
    grid->setRowStretch(row, 1);
    return column;
}

QList<int> range(int first, int last) {
    QList<int> r;
    for (int i = first; i <= last; ++i)
        r.append(i);
    return r;
}

// Labels a box with the digit key that presses it: index 0 gives 1, 8 gives 9, and 9 gives (9 + 1)
// % 10 = 0. It must stay the inverse of selectPaletteByDigitKey. An empty result makes makeColumn
// leave the label out.
QString digitLabel(int index) {
    if (index <= 9)
        return QStringLiteral(" ") + QString::number((index + 1) % 10);
    if (index >= TPalletList::kStitchingHole)
        return QStringLiteral("*");
    return {};
}

}  // namespace

TPalletPanel::TPalletPanel(TPalletList& pallet, Prompts& prompts, QWidget* parent)
    : QWidget(parent), pallet_(pallet) {
    setObjectName(QStringLiteral("pnlPallet"));

    // Each column gets 5 digit-key entries and 15 others, 20 rows; the four ranges together cover
    // 0 to 39 once each.
    pnlPalletLeft = makeColumn(*this, "pnlPalletLeft", range(0, 4) + range(10, 24), digitLabel, boxes_);
    pnlPalletRight = makeColumn(*this, "pnlPalletRight", range(5, 9) + range(25, 39), digitLabel, boxes_);
    btnEditPalette = new QPushButton(QStringLiteral("Edit Palette"), this);
    btnEditPalette->setObjectName(QStringLiteral("btnEditPalette"));

    auto* columns = new QHBoxLayout;
    columns->addWidget(pnlPalletLeft);
    columns->addWidget(pnlPalletRight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(columns);
    layout->addWidget(btnEditPalette);

    pmLinePalette = new QMenu(this);
    pmLinePalette->setObjectName(QStringLiteral("pmLinePalette"));
    // The object name doubles as the key translateTexts looks up, so renaming an action also
    // changes which translation it gets.
    auto addAction = [this](const char* name, const char* caption) {
        auto* action = new QAction(QLatin1String(caption), this);
        action->setObjectName(QLatin1String(name));
        pmLinePalette->addAction(action);
        return action;
    };
    actLinePaletteShowHide = addAction("actLinePaletteShowHide", "Show/hide this line type");
    actLinePaletteSelectAll = addAction("actLinePaletteSelectAll", "Select all shapes with this line type");
    actLinePaletteUnselectLineType =
        addAction("actLinePaletteUnselectLineType", "Unselect all shapes with this line type");
    actLinePaletteUnselectOthers =
        addAction("actLinePaletteUnselectOthers", "Unselect all shapes other than this line type");

    // FSelectedPalette is read when the action fires, not when it is connected, so the menu acts
    // on the entry last selected or right-clicked. While it is still -1, the actions do nothing.
    connect(actLinePaletteShowHide, &QAction::triggered, this, [this] {
        if (FSelectedPalette >= 0)
            togglePaletteVisibility(FSelectedPalette);
    });
    connect(actLinePaletteSelectAll, &QAction::triggered, this, [this] {
        if (FSelectedPalette >= 0)
            Q_EMIT selectShapesOfEntryRequested(FSelectedPalette);
    });
    connect(actLinePaletteUnselectLineType, &QAction::triggered, this, [this] {
        if (FSelectedPalette >= 0)
            Q_EMIT unselectShapesOfEntryRequested(FSelectedPalette);
    });
    connect(actLinePaletteUnselectOthers, &QAction::triggered, this, [this] {
        if (FSelectedPalette >= 0)
            Q_EMIT unselectShapesOfOtherEntriesRequested(FSelectedPalette);
    });

    editor_ = new TfrmEditPallet(prompts, this);
    runEditor_ = [](TfrmEditPallet& editor) { return editor.exec(); };
    connect(btnEditPalette, &QPushButton::clicked, this, [this] { editPalette(); });
}

TPalletPanel::~TPalletPanel() = default;

void TPalletPanel::translateTexts(TFunctionRef<QString(const QString&)> lookup) {
    for (QAction* action : pmLinePalette->actions()) {
        const QString text = lookup(action->objectName());
        if (!text.isEmpty())
            action->setText(text);
    }
    for (TPalletBox* b : boxes_)
        if (b)
            b->translateHint(lookup);
}

TPalletBox* TPalletPanel::box(int index) const {
    return TPalletList::isValidIndex(index) ? boxes_[index] : nullptr;
}

void TPalletPanel::selectPaletteEntry(int index, bool repaintPanels) {
    // Comes first because it throws on a bad index; FSelectedPalette then stays as it was and
    // nothing is emitted.
    pallet_.selectPaletteEntry(index);
    FSelectedPalette = index;
    if (repaintPanels)
        repaintPalettePanels();
    Q_EMIT paletteEntrySelected(index);
}

void TPalletPanel::showAllPaletteEntries(bool visible) {
    pallet_.showAllPaletteEntries(visible);
    selectPaletteEntry(0, true);
}

void TPalletPanel::togglePaletteVisibility(int index) {
    const bool visible = pallet_.togglePaletteVisibility(index);
    repaintPalettePanels();
    Q_EMIT paletteVisibilityToggled(index, visible);
}

void TPalletPanel::selectPaletteByDigitKey(QChar key, Qt::KeyboardModifiers modifiers) {
    if (key < QLatin1Char('0') || key > QLatin1Char('9'))
        return;
    const int digit = key.unicode() - u'0';
    // The keys follow the keyboard row: '1' gives 0, '9' gives 8 and '0' gives 9. The empty point
    // passed below is never used, since only a right press needs a position.
    const int index = digit == 0 ? 9 : digit - 1;
    pressBox(index, Qt::LeftButton, modifiers, QPoint());
}

void TPalletPanel::setBlackBackgroundMode(bool dark) {
    FIsBlackBackgroundMode = dark;
    pallet_.setBlackBackgroundMode(dark);
    repaintPalettePanels();
}

void TPalletPanel::showChosenEntry() {
    FSelectedPalette = pallet_.getSelectedPalletIndex();
    repaintPalettePanels();
}

void TPalletPanel::repaintPalettePanels() {
    pnlPalletRight->update();
    pnlPalletLeft->update();
    for (TPalletBox* b : boxes_)
        b->update();
}

void TPalletPanel::pressBox(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                            QPoint globalPos) {
    if (!TPalletList::isValidIndex(index))
        return;
    if (button == Qt::RightButton) {
        // Only the context target changes; selection and style stay.
        FSelectedPalette = index;
        pmLinePalette->popup(globalPos);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // Tested before the selection, so Ctrl+click flips visibility and leaves the selected entry
    // alone. It also withdraws the double-click warning.
    if (modifiers & Qt::ControlModifier) {
        Q_EMIT dblClickWarningChanged(false);
        togglePaletteVisibility(index);
        return;
    }
    selectPaletteEntry(index, true);
    Q_EMIT paletteEntryClicked(index);
}

// The first press of the double click has already gone through pressBox, so only the warning is
// left to request.
void TPalletPanel::doubleClickBox(int) {
    Q_EMIT dblClickWarningChanged(true);
}

void TPalletPanel::editPalette() {
    Q_EMIT editorAboutToOpen(editor_);
    editor_->setPalletList(pallet_);
    editor_->chooseEntry(pallet_.getSelectedPalletIndex());
    const int result = runEditor_(*editor_);
    if (result == TfrmEditPallet::ResultCancel)
        return;
    // Any result other than Cancel and OK lands in the else branch and resets the palette, so a
    // new result code would need its own case here.
    if (result == TfrmEditPallet::ResultOk)
        editor_->copyTo(pallet_);
    else
        pallet_.initDefaultPallet();
    repaintPalettePanels();
    Q_EMIT paletteEdited();
}

/*
 * Collects the measurements of a finger-jointed box, checks them and previews the flat layout.
 * Changes in the controls lead to rebuild, which reads the boxes in millimetres, stores the
 * values, the problem found and the paths, and then updates the message, the Make Pattern button
 * and the preview. Painting works only from those stored results, so a changed control shows up
 * only after a rebuild. FUpdating holds back rebuilds while the boxes are converted to another
 * unit. Accepting just closes the dialog; the pattern itself is not added to a document here.
 */
#include "widgets/box_joint_dialog.h"

#include "i18n/messages.h"
#include "io/vek_options.h"
#include "widgets/global_edit.h"
#include "widgets/number_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The preview's paint box: it paints through the dialog.
class TBoxPreview : public QWidget {
public:
    // The dialog passes itself while its constructor is still running, so only the reference is
    // stored here and nothing is read from it until painting.
    TBoxPreview(const TfrmBoxJoint& dialog, QWidget* parent) : QWidget(parent), FDialog(dialog) {
        setObjectName(QStringLiteral("pbBoxJoint"));
        setMinimumSize(320, 200);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        FDialog.paintPreview(painter, size());
    }

private:
    const TfrmBoxJoint& FDialog;
};

QLabel* caption(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A row of the grid: its caption, its box and the unit word ("in" in inch
// mode: the window translation swaps it).
TNumberBox* lengthRow(QGridLayout& grid, int row, QWidget* parent, const char* labelName, const char* text,
                      const char* boxName, TBoxRange range, double value, double step, int decimals = 2) {
    QLabel* label = caption(parent, labelName, text);
    TNumberBox* box = TNumberBox::create(parent, boxName, decimals, range.min, range.max, value);
    box->setStep(step);
    label->setBuddy(box);
    grid.addWidget(label, row, 0);
    grid.addWidget(box, row, 1);
    grid.addWidget(new QLabel(QStringLiteral("mm"), parent), row, 2);
    return box;
}

// The flat layout's point p on the preview: centred, scaled to fit at 85 %.
struct TPreviewMap {
    TPointF centre;
    double scale = 1;
    QPointF mid;
    // With centre (50, 20), scale 2 and mid (160, 100), the point (60, 30) lands on (180, 120).
    // The y axis is not flipped.
    QPointF operator()(TPointF p) const {
        return {(p.x - centre.x) * scale + mid.x(), (p.y - centre.y) * scale + mid.y()};
    }
};

void drawPath(QPainter& painter, const TPathData& path, const TPreviewMap& map, QRgb colour) {
    // The points are scaled before drawing and the painter is not, so lines stay 1.5 pixels wide
    // whatever the size of the box.
    painter.setPen(QPen(QColor::fromRgba(colour), 1.5, Qt::SolidLine));
    QList<QPointF> run;
    // Draws the points gathered so far as one polyline and starts afresh. A run of a single point
    // has no line to draw and is dropped.
    const auto flush = [&] {
        if (run.size() > 1)
            painter.drawPolyline(run.constData(), int(run.size()));
        run.clear();
    };
    // A MoveTo ends the run before it, and any other kind of point extends the run by a straight
    // line. MoveTo A, B, C, MoveTo D, E gives the polylines A-B-C and D-E.
    for (const TPathPoint& point : path.points()) {
        if (point.kind == TPathPointKind::MoveTo)
            flush();
        run.append(map(point.point));
    }
    // The last run has no MoveTo after it, so it is drawn here.
    flush();
}

}  // namespace

TfrmBoxJoint::TfrmBoxJoint(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBoxJoint"));
    // The caption is the menu entry's, set by whoever shows the dialog.
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);

    gbBJ_Dimensions = new QGroupBox(QStringLiteral("Box Dimensions (Outer)"), this);
    gbBJ_Dimensions->setObjectName(QStringLiteral("gbBJ_Dimensions"));
    auto* dimensions = new QGridLayout(gbBJ_Dimensions);
    QWidget* g = gbBJ_Dimensions;
    nbBJ_BoxWidth = lengthRow(*dimensions, 0, g, "lblBJ_BoxWidth", "Box Width:", "nbBJ_BoxWidth", kBoxSizeRange, 45, 1);
    nbBJ_BoxHeight =
        lengthRow(*dimensions, 1, g, "lblBJ_BoxHeight", "Box Height:", "nbBJ_BoxHeight", kBoxSizeRange, 50, 1);
    nbBJ_BoxDepth = lengthRow(*dimensions, 2, g, "lblBJ_BoxDepth", "Box Depth:", "nbBJ_BoxDepth", kBoxSizeRange, 60, 1);
    nbBJ_PinWidth =
        lengthRow(*dimensions, 3, g, "lblBJ_PinWidth", "Pin Width:", "nbBJ_PinWidth", kBoxPinWidthRange, 5, 1);
    nbBJ_PinOverhang = lengthRow(*dimensions, 4, g, "lblBJ_PinOverhang", "Pin Overhanging:", "nbBJ_PinOverhang",
                                 kBoxPinOverhangRange, 0, 0.1);
    nbBJ_BottomOffset = lengthRow(*dimensions, 5, g, "lblBJ_BottomOffset", "Bottom Offset:", "nbBJ_BottomOffset",
                                  kBoxBottomOffsetRange, 0, 1);
    top->addWidget(gbBJ_Dimensions);

    gbBJ_BoardThickness = new QGroupBox(QStringLiteral("Board Thickness and Kerf"), this);
    gbBJ_BoardThickness->setObjectName(QStringLiteral("gbBJ_BoardThickness"));
    auto* thickness = new QGridLayout(gbBJ_BoardThickness);
    g = gbBJ_BoardThickness;
    chkBJ_IsSameThickness = new QCheckBox(QStringLiteral("Same thickness"), g);
    chkBJ_IsSameThickness->setObjectName(QStringLiteral("chkBJ_IsSameThickness"));
    chkBJ_IsSameThickness->setChecked(true);
    thickness->addWidget(chkBJ_IsSameThickness, 0, 0, 1, 3);
    struct Board {
        const char* label;
        const char* text;
        const char* box;
    };
    // The position in this table is the board's index in nbBJ_Thickness and, through
    // readBoxValues, in PanelThickness. Reordering the rows would give thicknesses to the wrong
    // boards. Bottom must stay first, as its box drives the others while "Same thickness" is
    // ticked.
    static constexpr Board boards[6] = {
        {"lblBJ_Bottom", "Bottom:", "nbBJ_Thickness_1"}, {"lblBJ_Right", "Right:", "nbBJ_Thickness_2"},
        {"lblBJ_Front", "Front:", "nbBJ_Thickness_3"},   {"lblBJ_Back", "Back:", "nbBJ_Thickness_4"},
        {"lblBJ_Left", "Left:", "nbBJ_Thickness_5"},     {"lblBJ_Top", "Top:", "nbBJ_Thickness_6"}};
    for (int i = 0; i < 6; ++i) {
        nbBJ_Thickness[std::size_t(i)] =
            lengthRow(*thickness, i + 1, g, boards[i].label, boards[i].text, boards[i].box, kBoxThicknessRange, 3, 0.1);
        // Matches the ticked "Same thickness" box; its handler is not connected yet and so has not
        // set this.
        nbBJ_Thickness[std::size_t(i)]->setEnabled(i == 0);
    }
    // Kerf gets three decimals and a step of 0.01, finer than the other boxes.
    nbBJ_Kerf = lengthRow(*thickness, 7, g, "lblBJ_KerfCompensation", "Laser Kerf Loss:", "nbBJ_Kerf", kBoxKerfRange,
                          0, 0.01, 3);
    top->addWidget(gbBJ_BoardThickness);

    gbBJ_LidOptions = new QGroupBox(QStringLiteral("Lid Options"), this);
    gbBJ_LidOptions->setObjectName(QStringLiteral("gbBJ_LidOptions"));
    auto* lid = new QGridLayout(gbBJ_LidOptions);
    g = gbBJ_LidOptions;
    const auto radio = [g](const char* name, const char* text) {
        auto* button = new QRadioButton(QString::fromUtf8(text), g);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    rbBJ_ClosedBox = radio("rbBJ_ClosedBox", "Closed Box");
    rbBJ_OpenBox = radio("rbBJ_OpenBox", "Open Top Box");
    rbBJ_NoLid = radio("rbBJ_NoLid", "No Lid");
    rbBJ_WithLid = radio("rbBJ_WithLid", "With Lid");
    rbBJ_WithSlidingLid = radio("rbBJ_WithSlidingLid", "With Sliding Lid");
    // The five radio buttons share one parent, which would make them a single exclusive set. Two
    // groups let the box type and the lid type each keep a choice of their own.
    auto* boxGroup = new QButtonGroup(this);
    boxGroup->addButton(rbBJ_ClosedBox);
    boxGroup->addButton(rbBJ_OpenBox);
    auto* lidGroup = new QButtonGroup(this);
    for (QRadioButton* button : {rbBJ_NoLid, rbBJ_WithLid, rbBJ_WithSlidingLid}) {
        lidGroup->addButton(button);
        button->setEnabled(false);
    }
    // Checked before the signals are connected, so no handler runs while the preview and the
    // buttons do not exist yet.
    rbBJ_ClosedBox->setChecked(true);
    rbBJ_NoLid->setChecked(true);
    lid->addWidget(rbBJ_ClosedBox, 0, 0, 1, 3);
    lid->addWidget(rbBJ_OpenBox, 1, 0, 1, 3);
    auto* lidChoice = new QVBoxLayout;
    lidChoice->setContentsMargins(20, 0, 0, 0);
    for (QRadioButton* button : {rbBJ_NoLid, rbBJ_WithLid, rbBJ_WithSlidingLid})
        lidChoice->addWidget(button);
    lid->addLayout(lidChoice, 2, 0, 1, 3);
    nbBJ_GrooveOffset = lengthRow(*lid, 3, g, "lblBJ_LidTopOffset", "Slide Groove Offset from Top:",
                                  "nbBJ_GrooveOffset", kBoxGrooveRange, 2, 0.1);
    nbBJ_GrooveDepth = lengthRow(*lid, 4, g, "lblBJ_GrooveDepth", "Slide Lid Groove Depth:", "nbBJ_GrooveDepth",
                                 kBoxGrooveRange, 1.4, 0.1);
    nbBJ_GrooveOffset->setEnabled(false);
    nbBJ_GrooveDepth->setEnabled(false);
    lid->setRowStretch(5, 1);
    top->addWidget(gbBJ_LidOptions);

    pbBoxJoint = new TBoxPreview(*this, this);
    // The stretch gives the preview the extra height when the dialog grows.
    layout->addWidget(pbBoxJoint, 1);

    auto* bar = new QHBoxLayout;
    lblBJ_Problem = new QLabel(this);
    lblBJ_Problem->setObjectName(QStringLiteral("lblBJ_Problem"));
    lblBJ_Problem->setWordWrap(true);
    lblBJ_Problem->setStyleSheet(QStringLiteral("color: #c00000;"));
    bar->addWidget(lblBJ_Problem, 1);
    btnBJ_MakePattern = new QPushButton(QStringLiteral("Make Pattern"), this);
    btnBJ_MakePattern->setObjectName(QStringLiteral("btnBJ_MakePattern"));
    // Push buttons in a dialog are auto-default unless told otherwise; turned off here and for
    // Cancel so that Enter in a number box does not press one of them.
    btnBJ_MakePattern->setAutoDefault(false);
    btnBJ_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnBJ_Cancel->setObjectName(QStringLiteral("btnBJ_Cancel"));
    btnBJ_Cancel->setAutoDefault(false);
    bar->addWidget(btnBJ_MakePattern);
    bar->addWidget(btnBJ_Cancel);
    layout->addLayout(bar);
    connect(btnBJ_MakePattern, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnBJ_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Switching the lid toggles two buttons, the one going off and the one going on, so the
    // handler runs twice; it reads the whole state each time.
    for (QRadioButton* button : {rbBJ_ClosedBox, rbBJ_NoLid, rbBJ_WithLid, rbBJ_WithSlidingLid})
        connect(button, &QRadioButton::toggled, this, [this] { btnBJ_MakeBoxJointClick(); });
    // This handler does not rebuild. The closed-box button toggles in the same switch, and its
    // handler above does that.
    connect(rbBJ_OpenBox, &QRadioButton::toggled, this, [this] { rbBJ_OpenBoxChange(); });
    connect(chkBJ_IsSameThickness, &QCheckBox::toggled, this, [this] { chkBJ_IsSameThicknessChange(); });
    for (TNumberBox* box : lengthBoxes()) {
        box->installEventFilter(this);
        // The first thickness has a handler of its own because it may have to be copied to the
        // other five. The shared handler gets its box so that it can test whether that box is
        // enabled.
        if (box == nbBJ_Thickness[0])
            connect(box, &TNumberBox::valueChanged, this, [this] { nbBJ_Thickness_1ChangeTracking(); });
        else
            connect(box, &TNumberBox::valueChanged, this, [this, box] { nbBJ_Thickness_2Change(box); });
    }
    // Room for the three groups and a preview that shows the layout.
    resize(1028, 660);
    // Comes last because it uses the problem label, the Make Pattern button and the preview.
    rebuild();
}

// The list serves both the signal connections and the unit switch: a length box left out would
// neither trigger a rebuild nor follow the unit.
QList<TNumberBox*> TfrmBoxJoint::lengthBoxes() const {
    return {nbBJ_BoxWidth,      nbBJ_BoxHeight,     nbBJ_BoxDepth,      nbBJ_PinWidth,      nbBJ_PinOverhang,
            nbBJ_BottomOffset,  nbBJ_Thickness[0],  nbBJ_Thickness[1],  nbBJ_Thickness[2],  nbBJ_Thickness[3],
            nbBJ_Thickness[4],  nbBJ_Thickness[5],  nbBJ_Kerf,          nbBJ_GrooveOffset,  nbBJ_GrooveDepth};
}

TLengthFormatSettings TfrmBoxJoint::lengthFormat() const {
    return lengthFormatIn(FOptions, FCurrentUnitMode);
}

void TfrmBoxJoint::setUnitMode(const TVek_Options& options) {
    // Only the address is kept, and lengthFormat uses it later, so the options must outlive their
    // use by this dialog.
    FOptions = &options;
    // Converting the boxes can change their values one by one. The flag makes the thickness and
    // length handlers return early, so the layout is not built from a mix of units; one rebuild
    // follows at the end.
    FUpdating = true;
    try {
        followUnitMode(lengthBoxes(), options, FCurrentUnitMode);
    } catch (...) {
        // Left set after an exception, the flag would make the dialog ignore later changes in the
        // number boxes.
        FUpdating = false;
        throw;
    }
    FUpdating = false;
    rebuild();
}

// Gives millimetres whatever unit the boxes show. Disabled boxes are read too, so the five linked
// thicknesses count with the values copied into them.
TBoxJointParams TfrmBoxJoint::readBoxValues() const {
    const auto mm = [this](const TNumberBox* box) { return float(getNumberBoxValueInMm(*box, FCurrentUnitMode)); };
    TBoxJointParams p;
    for (std::size_t i = 0; i < 6; ++i)
        p.PanelThickness[i] = mm(nbBJ_Thickness[i]);
    p.BoxWidth = mm(nbBJ_BoxWidth);
    p.BoxHeight = mm(nbBJ_BoxHeight);
    p.BoxDepth = mm(nbBJ_BoxDepth);
    p.PinWidth = mm(nbBJ_PinWidth);
    p.PinOverhang = mm(nbBJ_PinOverhang);
    p.Kerf = mm(nbBJ_Kerf);
    p.BottomOffset = mm(nbBJ_BottomOffset);
    p.GrooveOffset = mm(nbBJ_GrooveOffset);
    p.GrooveDepth = mm(nbBJ_GrooveDepth);
    p.ClosedBox = rbBJ_ClosedBox->isChecked();
    // A disabled radio button keeps its check, so Lid can be something other than NoLid while
    // ClosedBox is true.
    p.Lid = rbBJ_WithSlidingLid->isChecked() ? TBoxLid::WithSlidingLid
            : rbBJ_WithLid->isChecked()      ? TBoxLid::WithLid
                                             : TBoxLid::NoLid;
    return p;
}

void TfrmBoxJoint::rebuild() {
    // The leading :: picks the free function; without it the name would resolve to this class's
    // own method. The check and the paths both use the values it returns, not the raw ones.
    FValues = ::readBoxValues(readBoxValues());
    FProblem = checkBox(FValues);
    // A box past the line limit is not built: its preview alone would take
    // seconds to draw.
    if (FProblem.kind == TBoxProblemKind::TooManyLines)
        FPaths = {};
    else
        FPaths = buildBoxPaths(FValues);
    lblBJ_Problem->setText(boxProblemText(FProblem));
    btnBJ_MakePattern->setEnabled(FProblem.ok());
    pbBoxJoint->update();
}

// Serves the closed-box and lid buttons as well as the first show. The groove boxes follow the
// sliding-lid button before the layout is rebuilt.
void TfrmBoxJoint::btnBJ_MakeBoxJointClick() {
    const bool sliding = rbBJ_WithSlidingLid->isChecked();
    nbBJ_GrooveOffset->setEnabled(sliding);
    nbBJ_GrooveDepth->setEnabled(sliding);
    rebuild();
}

void TfrmBoxJoint::rbBJ_OpenBoxChange() {
    const bool open = rbBJ_OpenBox->isChecked();
    // The lid buttons are only enabled or disabled, not unchecked, so an earlier lid choice is
    // still there when the open box is picked again.
    for (QRadioButton* button : {rbBJ_NoLid, rbBJ_WithLid, rbBJ_WithSlidingLid})
        button->setEnabled(open);
}

void TfrmBoxJoint::chkBJ_IsSameThicknessChange() {
    const bool same = chkBJ_IsSameThickness->isChecked();
    // Must come before the values are copied below: nbBJ_Thickness_2Change ignores disabled boxes,
    // so the five copies cause no rebuilds of their own. It also comes before the early return, so
    // that the boxes match the tick even during an update.
    for (std::size_t i = 1; i < 6; ++i)
        nbBJ_Thickness[i]->setEnabled(!same);
    // Unticking changes no value, only which boxes can be edited, so it needs no rebuild.
    if (FUpdating || !same)
        return;
    for (std::size_t i = 1; i < 6; ++i)
        nbBJ_Thickness[i]->setValue(nbBJ_Thickness[0]->value());
    rebuild();
}

void TfrmBoxJoint::nbBJ_Thickness_1ChangeTracking() {
    if (!nbBJ_Thickness[0]->isEnabled() || FUpdating)
        return;
    // With the tick on, changing the bottom from 3 to 4 sets the other five to 4. They are
    // disabled, so their handlers return at once and only the rebuild below runs.
    if (chkBJ_IsSameThickness->isChecked())
        for (std::size_t i = 1; i < 6; ++i)
            nbBJ_Thickness[i]->setValue(nbBJ_Thickness[0]->value());
    rebuild();
}

void TfrmBoxJoint::nbBJ_Thickness_2Change(TNumberBox* box) {
    // A disabled box changes only when code sets it, and that code rebuilds once itself when it
    // has finished.
    if (FUpdating || !box->isEnabled())
        return;
    rebuild();
}

void TfrmBoxJoint::nbBJ_BoxWidthMouseEnter(TNumberBox* box) { showLengthInBothUnits(*box, lengthFormat()); }

bool TfrmBoxJoint::eventFilter(QObject* watched, QEvent* event) {
    // The cast gives null for a watched object that is not a number box. The event is passed on
    // either way, so the box still gets its own hover handling.
    if (event->type() == QEvent::Enter)
        if (auto* box = qobject_cast<TNumberBox*>(watched))
            nbBJ_BoxWidthMouseEnter(box);
    return QDialog::eventFilter(watched, event);
}

void TfrmBoxJoint::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Brings the groove boxes, the message and the preview in line with the controls each time the
    // dialog appears, including values set while it was hidden.
    btnBJ_MakeBoxJointClick();
}

void TfrmBoxJoint::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The scale and the centre depend on the preview's size, so it is painted again.
    pbBoxJoint->update();
}

QString TfrmBoxJoint::innerDimensionText() const { return boxInnerDimensionText(FValues, lengthFormat()); }

void TfrmBoxJoint::paintPreview(QPainter& painter, QSize size) const {
    // Filled before the early return, so an empty layout still gives a clean black area.
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    const TRectF r = FPaths.CutPath.bounds();
    const double width = double(r.right) - r.left;
    const double height = double(r.bottom) - r.top;
    // A layout without width or height would make the scale below divide by zero.
    if (FPaths.CutPath.isEmpty() || width <= 0 || height <= 0)
        return;
    TPreviewMap map;
    map.centre = {float((double(r.left) + r.right) / 2), float((double(r.top) + r.bottom) / 2)};
    // The tighter direction decides, so that the whole layout fits without distortion. A 400 by
    // 100 layout in a 320 by 200 preview has ratios 0.8 and 2, which gives a scale of 0.68 and a
    // drawing of 272 by 68 pixels.
    map.scale = 0.85 * std::min(size.width() / width, size.height() / height);
    map.mid = {size.width() / 2.0, size.height() / 2.0};
    // Cuts are white, scores purple and engravings yellow; where lines coincide, the later path
    // covers the earlier.
    drawPath(painter, FPaths.CutPath, map, 0xFFFFFFFF);
    drawPath(painter, FPaths.ScorePath, map, 0xFF800080);
    drawPath(painter, FPaths.EngravePath, map, 0xFFFFFF00);

    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(0xFFFFFF00));
    const QString text = innerDimensionText();
    // The rectangle is measured from the text itself, so the line fits whatever the unit or the
    // number of digits.
    painter.drawText(QRect(QPoint(10, 3), painter.fontMetrics().size(Qt::TextSingleLine, text)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);

    painter.setPen(QColor::fromRgba(0xFF87CEEB));
    // An open box without a lid has no top board, so the loop skips that name.
    const bool lidShown = FValues.closed || FValues.lid != TBoxLid::NoLid;
    for (int board : {bbFront, bbBack, bbLeft, bbRight, bbBottom, bbTop}) {
        if (board == bbTop && !lidShown)
            continue;
        const TRectF cell = panelCell(FValues, board, 5.0f);
        // Both corners go through the same map as the paths, so each name stays centred on its
        // board's cell at any preview size.
        const QRectF shown(map({cell.left, cell.top}), map({cell.right, cell.bottom}));
        painter.drawText(shown, Qt::AlignCenter | Qt::TextSingleLine, boxBoardName(board));
    }
}

/*
 * Collects the measurements of a dice cup in a modal dialog and hands them over in millimetres.
 * The constructor puts a drawn picture beside a grid of number boxes, and the lengthBoxes() list
 * ties the eight lengths to the hover hint and to the unit switch. setUnitMode() records the
 * options and the unit the boxes are in, and both the hint and inputs() work from that record, so
 * it belongs before each showing. The picture is a fixed drawing: what is typed into the boxes
 * does not change it.
 */
#include "widgets/dice_cup_dialog.h"

#include "io/vek_options.h"
#include "widgets/global_edit.h"
#include "widgets/number_box.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds no state: the drawing is left to paintDiceCupPicture(), which takes a painter and a size
// and so can paint on other surfaces too.
class TCupPicture : public QWidget {
public:
    explicit TCupPicture(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Z"));
        // The minimum equals the 300 × 380 layout of the drawing, so at this size it is painted at
        // scale 1. The width is fixed, so extra height leaves the scale at min(300/300, h/380) = 1
        // and only adds white above and below.
        setMinimumSize(300, 380);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintDiceCupPicture(painter, size());
    }
};

// A caption, its box and the unit word behind it ("in" in inch mode: the
// window translation swaps it).
TNumberBox* inputRow(QGridLayout& grid, int row, QWidget* parent, const char* labelName, const char* text,
                     const char* boxName, double min, double max, double value, double step, const char* unit) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(labelName));
    TNumberBox* box = TNumberBox::create(parent, boxName, 2, min, max, value);
    box->setStep(step);
    box->setMinimumWidth(90);
    label->setBuddy(box);
    grid.addWidget(label, row, 0);
    grid.addWidget(box, row, 1);
    grid.addWidget(new QLabel(QString::fromLatin1(unit), parent), row, 2);
    return box;
}

// A dimension line between a and b with arrow heads and its letter at `at`.
void dimension(QPainter& p, QPointF a, QPointF b, const QString& letter, QPointF at) {
    // The arrow heads are filled with the painter's current brush, so the caller sets pen and
    // brush to the same colour first.
    p.drawLine(a, b);
    const QPointF d = b - a;
    // The floor of 1e-9 keeps the divisions below from dividing by zero when a and b coincide.
    const double len = std::max(1e-9, std::hypot(d.x(), d.y()));
    const QPointF u(d.x() / len, d.y() / len), n(-u.y(), u.x());
    // A head is 6 units long but at most a third of the line, so the two heads cannot meet: the 7
    // unit line for the leather thickness gets heads of about 2.3.
    const double head = std::min(6.0, len / 3.0);
    // Each head starts at its tip and widens towards the middle of the line, hence u from a and -u
    // from b. With head 6 the half width is 6 / 2.5 = 2.4.
    for (const auto& [tip, dir] : {std::pair{a, u}, std::pair{b, -u}}) {
        QPolygonF arrow;
        arrow << tip << tip + dir * head + n * (head / 2.5) << tip + dir * head - n * (head / 2.5);
        p.drawPolygon(arrow);
    }
    // The text is centred in a 40 × 20 box around the given point, so callers give the middle of
    // the letter and not its baseline.
    const QRectF box(at.x() - 20, at.y() - 10, 40, 20);
    p.drawText(box, Qt::AlignCenter, letter);
}

}  // namespace

// Paints in fixed layout coordinates after one transform, back to front: wall, front face,
// stitching, bottom piece, then the measurements on top. The painter's transform, font, pen and
// brush are left changed, so a caller that goes on painting has to save and restore them itself.
void paintDiceCupPicture(QPainter& painter, QSize size) {
    // Done before the transform, so the white also covers the margins beside the scaled drawing.
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    // Laid out on 300 × 380 and scaled to fit.
    const double scale = std::min(size.width() / 300.0, size.height() / 380.0);
    // Half of the spare room goes on each side: 300 × 500 gives scale 1 and a shift of (500 - 380)
    // / 2 = 60 down. The shift comes before the scaling because it is measured in unscaled units.
    painter.translate((size.width() - 300.0 * scale) / 2.0, (size.height() - 380.0 * scale) / 2.0);
    painter.scale(scale, scale);
    QFont font = painter.font();
    // A pixel size counts in layout units here, so the letters grow and shrink with the drawing.
    font.setPixelSize(13);
    font.setItalic(true);
    painter.setFont(font);

    const QColor leather(0x8B, 0x5A, 0x2B), stitch(0xC0, 0x20, 0x20), measure(0x20, 0x50, 0xB0);
    // The wall: inner corners top (70, 70)-(230, 70), bottom (90, 240)-(210, 240); 7 px of leather.
    const double top = 70, bottom = 240, t = 7;
    const QPointF tl(70, top), tr(230, top), bl(90, bottom), br(210, bottom);
    QPainterPath wall;
    // The outline runs down the outside, through (83, 247) and (217, 247), and back along the
    // inner corners. That leaves a U that is open at the rim, with leather at the sides and below.
    wall.moveTo(tl - QPointF(t, 0));
    wall.lineTo(bl - QPointF(t, -t));
    wall.lineTo(br + QPointF(t, t));
    wall.lineTo(tr + QPointF(t, 0));
    wall.lineTo(tr);
    wall.lineTo(br);
    wall.lineTo(bl);
    wall.lineTo(tl);
    wall.closeSubpath();
    painter.setPen(QPen(leather.darker(140), 1.5));
    painter.setBrush(QColor(0xE8, 0xC9, 0x9B));
    painter.drawPath(wall);
    // The front of the wall and its side seam.
    painter.setBrush(QColor(0xF3, 0xE0, 0xC0));
    painter.drawPolygon(QPolygonF{tl, tr, br, bl});
    // Both ends are at x = 150, the middle of the rim (70 to 230) and of the bottom (90 to 210),
    // so the seam is drawn upright.
    const double seamTop = 150, seamBottom = 150;
    painter.drawLine(QPointF(seamTop, top), QPointF(seamBottom, bottom));

    // Stitching lines: st below the rim, sd above the bottom, ss beside the seam.
    const double st = 22, sd = 22, ss = 12;
    // Gives the left and right ends of a horizontal line at height y, moved inwards from the
    // slanting wall. For y = 92 and inset 4, f = 22 / 170 = 0.129, so the ends are at x = 76.6 and
    // 223.4.
    const auto along = [&](double y, double inset) {
        const double f = (y - top) / (bottom - top);
        return std::pair{QPointF(tl.x() + (bl.x() - tl.x()) * f + inset, y),
                         QPointF(tr.x() + (br.x() - tr.x()) * f - inset, y)};
    };
    painter.setPen(QPen(stitch, 1.5, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    const auto [upperL, upperR] = along(top + st, 4);
    const auto [lowerL, lowerR] = along(bottom - sd, 4);
    painter.drawLine(upperL, upperR);
    painter.drawLine(lowerL, lowerR);
    // Runs at x = 162 from y = 92 to 218, so it begins and ends on the two horizontal stitching
    // lines.
    painter.drawLine(QPointF(seamTop + ss, top + st), QPointF(seamBottom + ss, bottom - sd));

    // The bottom piece with its stitching ring sb inside its edge.
    const QPointF discCentre(150, 318);
    // The half width of 60 matches the cup's bottom, so the ellipse spans the same x = 90 to 210
    // directly below it.
    const double discRx = 60, discRy = 26, sb = 9;
    painter.setPen(QPen(leather.darker(140), 1.5));
    painter.setBrush(QColor(0xE8, 0xC9, 0x9B));
    painter.drawEllipse(discCentre, discRx, discRy);
    painter.setPen(QPen(stitch, 1.5, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // The vertical inset is reduced in the ratio of the radii, 9 * 26 / 60 = 3.9. The ring of 51
    // by 22.1 therefore keeps the shape of the outer ellipse.
    painter.drawEllipse(discCentre, discRx - sb, discRy - sb * discRy / discRx);

    // The measurements.
    painter.setPen(QPen(measure, 1.2));
    // Fills the arrow heads that dimension() draws; the stitching above left the brush empty.
    painter.setBrush(measure);
    dimension(painter, QPointF(tl.x(), 40), QPointF(tr.x(), 40), QStringLiteral("Dt"), QPointF(150, 28));
    // The thin lines lead from the measured edge to the dimension line and stop 2 units short of
    // the rim.
    painter.drawLine(QPointF(tl.x(), 34), QPointF(tl.x(), top - 2));
    painter.drawLine(QPointF(tr.x(), 34), QPointF(tr.x(), top - 2));
    dimension(painter, QPointF(discCentre.x() - discRx, discCentre.y()), QPointF(discCentre.x() + discRx, discCentre.y()),
              QStringLiteral("Db"), QPointF(discCentre.x() + 18, discCentre.y() - 11));
    dimension(painter, QPointF(268, top), QPointF(268, bottom), QStringLiteral("h"), QPointF(284, (top + bottom) / 2));
    painter.drawLine(QPointF(tr.x() + t + 2, top), QPointF(274, top));
    painter.drawLine(QPointF(br.x() + t + 2, bottom), QPointF(274, bottom));
    dimension(painter, QPointF(tl.x() - t, top - 8), QPointF(tl.x(), top - 8), QStringLiteral("t"),
              QPointF(tl.x() - t - 14, top - 16));
    dimension(painter, QPointF(tr.x() - 22, top), QPointF(tr.x() - 22, top + st), QStringLiteral("St"),
              QPointF(tr.x() - 40, top + st / 2 + 2));
    dimension(painter, QPointF(br.x() - 18, bottom - sd), QPointF(br.x() - 18, bottom), QStringLiteral("Sd"),
              QPointF(br.x() - 36, bottom - sd / 2 - 2));
    const double seamY = (top + bottom) / 2;
    dimension(painter, QPointF(seamTop, seamY), QPointF(seamTop + ss, seamY), QStringLiteral("Ss"),
              QPointF(seamTop + ss / 2, seamY + 14));
    dimension(painter, QPointF(discCentre.x() - discRx, discCentre.y() + 34),
              QPointF(discCentre.x() - discRx + sb, discCentre.y() + 34), QStringLiteral("Sb"),
              QPointF(discCentre.x() - discRx + sb + 16, discCentre.y() + 34));
    painter.drawLine(QPointF(discCentre.x() - discRx, discCentre.y() + 4),
                     QPointF(discCentre.x() - discRx, discCentre.y() + 38));
    painter.drawLine(QPointF(discCentre.x() - discRx + sb, discCentre.y() + 8),
                     QPointF(discCentre.x() - discRx + sb, discCentre.y() + 38));
}

TfrmDiceCup::TfrmDiceCup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDiceCup"));
    // The caption is the menu entry's, set by whoever shows the dialog.
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    Z = new TCupPicture(this);
    body->addWidget(Z);

    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    body->addLayout(grid, 1);
    int row = 0;
    // Captures row by reference, so each call takes the next grid row and the order of the calls
    // is the order on screen. The lower limit of 0.01 keeps a length from being entered as zero.
    const auto length = [&](const char* label, const char* text, const char* name, double max, double value,
                            double step) {
        return inputRow(*grid, row++, this, label, text, name, 0.01, max, value, step, "mm");
    };
    nbDC_TopD = length("lblDC_TopD", "Inner diameter at the top of the cup (Dt):", "nbDC_TopD", 10000, 60, 1);
    nbDC_BottomD =
        length("lblDCup_BottomD", "Inner diameter at the bottom of the cup (Db):", "nbDC_BottomD", 10000, 50, 1);
    nbDC_CupHeight = length("lblDCup_Height", "Cup height (h):", "nbDC_CupHeight", 100000, 90, 1);
    nbDC_LeatherThickness = length("lblDC_LeatherThickness", "Side leather thickness (t):",
                                   "nbDC_LeatherThickness", 10000, 2, 0.1);
    nbDC_OffsetToStitchLine_sb =
        length("lblDC_OffsetToStitchLine_sb", "Offset to the stitching line of the bottom (circular) piece (sb):",
               "nbDC_OffsetToStitchLine_sb", 10000, 3, 0.1);
    nbDC_OffsetToStitchLine_ss =
        length("lblDC_OffsetToStitchLine_ss", "Offset to the stitching line for closing the side seam (ss):",
               "nbDC_OffsetToStitchLine_ss", 10000, 2.5, 0.1);
    nbDC_OffsetToStitchLine_sd =
        length("lblDC_OffsetToStitchLine_sd", "Offset to the lower stitching line of the side panel (sd):",
               "nbDC_OffsetToStitchLine_sd", 10000, 3, 0.1);
    chkStitchTopRim = new QCheckBox(QStringLiteral("Add stitching at the top of the cup"), this);
    chkStitchTopRim->setObjectName(QStringLiteral("chkStitchTopRim"));
    chkStitchTopRim->setChecked(true);
    // Spans the caption, box and unit columns, and advances the same row counter so that the next
    // length lands below it.
    grid->addWidget(chkStitchTopRim, row++, 0, 1, 3);
    nbDC_OffsetToStitchLine_st =
        length("lblDC_OffsetToStitchLine_st", "Offset to the upper stitching line of the side panel (st):",
               "nbDC_OffsetToStitchLine_st", 10000, 3, 0.1);
    // Made without the length helper because it is a percentage: it may be 0, and it stays out of
    // lengthBoxes().
    nbDC_CompensationFactor =
        inputRow(*grid, row++, this, "lblDC_CompensationFactor", "Correction factor based on leather thickness (f):",
                 "nbDC_CompensationFactor", 0, 100, 58, 1, "%");
    // By now row is one past the last used row. This empty row takes the spare height, so the rows
    // above stay together.
    grid->setRowStretch(row, 1);

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnDialog_OK"));
    btnOK->setDefault(true);
    btnBJ_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnBJ_Cancel->setObjectName(QStringLiteral("btnBJ_Cancel"));
    // Without this, Cancel would become the default button while it has the focus, and Enter would
    // reject the dialog.
    btnBJ_Cancel->setAutoDefault(false);
    bar->addWidget(btnOK);
    bar->addWidget(btnBJ_Cancel);
    layout->addLayout(bar);
    // Accept and reject only close the window. The boxes keep what was typed, after Cancel as
    // well.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnBJ_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (TNumberBox* box : lengthBoxes())
        box->installEventFilter(this);
}

// The one list behind both the hover hint and the unit switch: a new length box has to be added
// here, or it gets neither. The correction factor is left out on purpose, being no length. The
// pointers are valid only once the constructor has made the boxes.
QList<TNumberBox*> TfrmDiceCup::lengthBoxes() const {
    return {nbDC_TopD,
            nbDC_BottomD,
            nbDC_CupHeight,
            nbDC_LeatherThickness,
            nbDC_OffsetToStitchLine_sb,
            nbDC_OffsetToStitchLine_sd,
            nbDC_OffsetToStitchLine_ss,
            nbDC_OffsetToStitchLine_st};
}

TLengthFormatSettings TfrmDiceCup::lengthFormat() const {
    return lengthFormatIn(FOptions, FCurrentUnitMode);
}

// Keeps a pointer to the options for later hover hints, so they must outlive the dialog's use.
// FCurrentUnitMode names the unit the numbers in the boxes are in; if the two drifted apart,
// inputs() would convert wrongly.
void TfrmDiceCup::setUnitMode(const TVek_Options& options) {
    FOptions = &options;
    followUnitMode(lengthBoxes(), options, FCurrentUnitMode);
}

void TfrmDiceCup::nbDC_TopDMouseEnter(TNumberBox* box) { showLengthInBothUnits(*box, lengthFormat()); }

// Converts each length from the current unit and narrows it to float. The factor is divided by 100
// instead, so the starting 58 % becomes 0.58.
TDiceCupInputs TfrmDiceCup::inputs() const {
    const auto mm = [this](const TNumberBox* box) { return float(getNumberBoxValueInMm(*box, FCurrentUnitMode)); };
    TDiceCupInputs cup;
    cup.topDiameter = mm(nbDC_TopD);
    cup.bottomDiameter = mm(nbDC_BottomD);
    cup.height = mm(nbDC_CupHeight);
    cup.leatherThickness = mm(nbDC_LeatherThickness);
    cup.offsetBottom = mm(nbDC_OffsetToStitchLine_sb);
    cup.offsetUpper = mm(nbDC_OffsetToStitchLine_st);
    cup.offsetLower = mm(nbDC_OffsetToStitchLine_sd);
    cup.offsetSeam = mm(nbDC_OffsetToStitchLine_ss);
    // A plain percentage, never converted.
    cup.compensation = float(nbDC_CompensationFactor->value() / 100.0);
    // The upper offset is filled in whether or not this is ticked, so the reader of the result has
    // to look at the flag first.
    cup.stitchTopRim = chkStitchTopRim->isChecked();
    return cup;
}

bool TfrmDiceCup::eventFilter(QObject* watched, QEvent* event) {
    // Only watches the pointer entering a number box. The event is not consumed here but handed to
    // the base class, so the box still gets its own hover handling.
    if (event->type() == QEvent::Enter)
        if (auto* box = qobject_cast<TNumberBox*>(watched))
            nbDC_TopDMouseEnter(box);
    return QDialog::eventFilter(watched, event);
}

/*
 * Builds the name dialogs for a catalog and a catalog group, and the editor in which a leather
 * picture is imported, turned, measured with a ruler cross and cut to a selected area. In the
 * editor, scene units are pixels of the turned picture and zoom belongs to the view alone, so
 * lines and grips divide their screen sizes by the scale. The view sorts out left presses: the
 * ruler cross first, then the selection, otherwise a pan. FOrgBitmap is null while the grey
 * placeholder is shown, and OK then refuses. A turn stays a transform on the scene item until
 * cutOut makes the pixels.
 */
#include "widgets/catalog_dialogs.h"

#include "core/errors.h"
#include "i18n/messages.h"
#include "library/catalog_model.h"
#include "model/backdrop.h"
#include "tools/prompts.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Hands the widget back with its own type, so that it can be created, named, stored in its member
// and laid out in one expression.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// In screen pixels: users of this divide it by the view's scale.
constexpr double kGrip = 7.0;
// In picture pixels, so on screen the smallest selection shrinks with the zoom: 50 pixels wide at
// scale 0.5.
constexpr double kMinimumSelection = 100.0;

struct TPhotograph {
    QImage picture;
    // Stays 1 for a picture kept at its own size. One reduced from 8000 to 4000 pixels in width
    // has 0.5, and the import multiplies the resolution by it, so that 300 DPI becomes 150 and the
    // size in millimetres stays the same.
    double ratio = 1.0;  // the picture's width over the photograph's
};

// A photograph as a leather keeps it: its own pixels within the limits of a
// stored picture; a larger one is scaled down once to fit them, as it is
// read where the reader can. Or an error saying why it does not read.
TPhotograph readPhotograph(const QString& path) {
    // The checks run from cheap to costly: the file must open, then its byte size is compared, and
    // only then is anything decoded. Every failure throws, so a returned photograph always has
    // pixels.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(i18n::text(QStringLiteral("PictureCannotBeRead")).arg(path, file.errorString()));
    if (file.size() > backdropzip::kMaxPictureBytes)
        throw UserError(i18n::text(QStringLiteral("PictureTooLarge"))
                            .arg(path)
                            .arg(backdropzip::kMaxPictureBytes >> 20));
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // Makes the reader refuse a picture whose decoded pixels would need more memory than this,
    // which the size of a compressed file does not reveal.
    reader.setAllocationLimit(backdropzip::kMaxPixelMiB);
    // The size before any turn the file asks for, as the scaled size is.
    const QSize size = reader.size();
    TPhotograph photograph;
    const QSize kept = storablePictureSize(size);
    // An invalid size means the reader cannot tell it before decoding; the picture is then read
    // whole and reduced further down.
    if (size.isValid() && kept != size) {
        reader.setScaledSize(kept);
        // Both widths are taken before the turn of setAutoTransform, so a photograph stored on its
        // side still compares like with like.
        photograph.ratio = double(kept.width()) / size.width();
    }
    photograph.picture = reader.read();
    if (photograph.picture.isNull())
        throw UserError(i18n::text(QStringLiteral("PictureCannotBeRead")).arg(path, reader.errorString()));
    // A reader that could not tell the size beforehand gives it whole.
    const QSize fit = storablePictureSize(photograph.picture.size());
    if (fit != photograph.picture.size()) {
        // Multiplied, not assigned, because the reader may already have scaled the picture once.
        // It must come before the next line, which replaces the picture whose old width is needed
        // here.
        photograph.ratio *= double(fit.width()) / photograph.picture.width();
        photograph.picture = photograph.picture.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return photograph;
}

// The grey shown while the editor has no picture.
QImage noPicture() {
    // Shown only; setImage leaves FOrgBitmap null beside it, which is how the rest of the editor
    // knows that there is no picture.
    QImage grey(640, 480, QImage::Format_ARGB32_Premultiplied);
    grey.fill(QColor::fromRgba(0xFF808080));
    return grey;
}

}  // namespace

// ---- Shop and brand -------------------------------------------------------

TCatalogNameDialog::TCatalogNameDialog(QWidget* parent, const char* objectName, const QString& caption,
                                       const char* headingName, const QString& heading)
    : QDialog(parent) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    setMinimumWidth(370);
    auto* grid = new QGridLayout(this);
    grid->addWidget(namedLabel(this, headingName, heading), 0, 0);
    grid->addWidget(edName = named(new QLineEdit(this), "edName"), 0, 1);
    grid->addWidget(namedLabel(this, "lblCatalogURL", QStringLiteral("URL:")), 1, 0);
    grid->addWidget(edURL = named(new QLineEdit(this), "edURL"), 1, 1);
    grid->addWidget(namedLabel(this, "lblCatalogMemo", QStringLiteral("Memo:")), 2, 0, Qt::AlignTop);
    grid->addWidget(memoMemo = named(new QPlainTextEdit(this), "memoMemo"), 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1 = named(new QPushButton(QStringLiteral("OK"), this), "btnDialog_OK"));
    buttons->addWidget(Button2 = named(new QPushButton(QStringLiteral("Cancel"), this), "btnDialog_Cancel"));
    grid->addLayout(buttons, 3, 0, 1, 2);
    // Enter in one of the two line edits presses OK, while in the memo it starts a new line.
    Button1->setDefault(true);
    // The result codes are 1 for OK and 2 for Cancel. Esc goes through QDialog's reject and gives
    // 0, so a caller should test for 1 and not for anything other than 0.
    connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(2); });
}

TfrmCatalogShop::TfrmCatalogShop(QWidget* parent)
    : TCatalogNameDialog(parent, "frmCatalogShop", QStringLiteral("New Catalog"), "lblLeatherShop",
                         QStringLiteral("Catalog Name:")) {}

TfrmCatalogGroup::TfrmCatalogGroup(QWidget* parent)
    : TCatalogNameDialog(parent, "frmCatalogGroup", QStringLiteral("Catalog Group"), "lblLeatherBrand",
                         QStringLiteral("Catalog Group Name:")) {}

// ---- The area selection ---------------------------------------------------

// A rectangle the user moves by its inside and sizes by its eight grips,
// never below 100 pixels a side; dashed red, 2 pixels on screen.
class TCatalogSelection : public QGraphicsRectItem {
public:
    TCatalogSelection() {
        setAcceptedMouseButtons(Qt::LeftButton);
        // Above the picture, which stays at 0, and below the ruler arms at 2.
        setZValue(1);
    }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        // The view only scales, so m11 is the zoom. At scale 0.5 the pen becomes 4 scene units
        // wide and a grip 14, which are 2 and 7 pixels on screen.
        const double s = p->worldTransform().m11();
        QPen pen(QColor::fromRgba(0xFFFF0000));
        pen.setWidthF(2.0 / s);
        pen.setStyle(Qt::DashLine);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawRect(rect());
        p->setPen(Qt::NoPen);
        p->setBrush(QColor::fromRgba(0xFFFF0000));
        const double g = kGrip / s;
        for (const QPointF& c : grips())
            p->drawRect(QRectF(c.x() - g / 2, c.y() - g / 2, g, g));
    }
    QRectF boundingRect() const override { return rect().adjusted(-kGrip * 4, -kGrip * 4, kGrip * 4, kGrip * 4); }

protected:
    // Decides what the drag will do: FGrip names the grip under the pointer, or stays -1 for
    // moving the whole area. The test reaches a full kGrip of screen pixels from the grip's point
    // along each axis, twice as far as the drawn square. The scale is held above 0 for the
    // division.
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override {
        const double g = kGrip / std::max(0.01, scene()->views().front()->transform().m11());
        FGrip = -1;
        const auto gs = grips();
        for (int i = 0; i < int(gs.size()); ++i)
            if (std::abs(e->pos().x() - gs[std::size_t(i)].x()) <= g &&
                std::abs(e->pos().y() - gs[std::size_t(i)].y()) <= g)
                FGrip = i;
        // Each move is worked out from this rectangle and press point, not from the step before,
        // so a drag that ran into the minimum size picks up the pointer again exactly where it
        // left it.
        FStart = rect();
        FPress = e->pos();
        // An accepted press makes this item the mouse grabber, which is what brings it the moves
        // that follow.
        e->accept();
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override {
        // The area moves through setRect and the item's own position stays at the origin, so item
        // and scene coordinates are the same and FPress remains comparable while the area moves.
        const QPointF d = e->pos() - FPress;
        QRectF r = FStart;
        if (FGrip < 0) {
            r.translate(d);
        } else {
            // Grips: 0 1 2 along the top, 3 4 along the sides, 5 6 7 along the bottom.
            const bool left = FGrip == 0 || FGrip == 3 || FGrip == 5;
            const bool right = FGrip == 2 || FGrip == 4 || FGrip == 7;
            const bool top = FGrip <= 2;
            const bool bottom = FGrip >= 5;
            // The dragged edge stops 100 pixels short of the opposite one, which stays put. With
            // edges at 8 and 408, a pull of the left edge to 350 gives min(350, 308) = 308. A
            // corner grip sets two of these flags and so moves two edges.
            if (left)
                r.setLeft(std::min(r.left() + d.x(), r.right() - kMinimumSelection));
            if (right)
                r.setRight(std::max(r.right() + d.x(), r.left() + kMinimumSelection));
            if (top)
                r.setTop(std::min(r.top() + d.y(), r.bottom() - kMinimumSelection));
            if (bottom)
                r.setBottom(std::max(r.bottom() + d.y(), r.top() + kMinimumSelection));
        }
        setRect(r);
    }

private:
    std::vector<QPointF> grips() const {
        const QRectF r = rect();
        const QPointF c = r.center();
        // The order is the numbering that mouseMoveEvent relies on for its edges; changing one
        // means changing the other.
        return {r.topLeft(),    {c.x(), r.top()},    r.topRight(),    {r.left(), c.y()},
                {r.right(), c.y()}, r.bottomLeft(), {c.x(), r.bottom()}, r.bottomRight()};
    }
    int FGrip = -1;
    QRectF FStart;
    QPointF FPress;
};

// One arm of the ruler cross: both arms yellow and thicker while the
// pointer is over one.
class TRulerArm : public QGraphicsRectItem {
public:
    explicit TRulerArm(TfrmCatalogItem& editor) : FEditor(editor) {
        setAcceptHoverEvents(true);
        // Presses on the cross are handled by the view through rulerPressed; the arms themselves
        // only report hovering.
        setAcceptedMouseButtons(Qt::NoButton);
        setZValue(2);
    }

protected:
    // Goes through the editor because both arms must change together, and an arm knows only
    // itself.
    void hoverEnterEvent(QGraphicsSceneHoverEvent*) override { FEditor.paintLines(true); }
    void hoverLeaveEvent(QGraphicsSceneHoverEvent*) override { FEditor.paintLines(false); }

private:
    TfrmCatalogItem& FEditor;
};

// ---- The view -------------------------------------------------------------

TCatalogPictureView::TCatalogPictureView(QGraphicsScene* scene, TfrmCatalogItem& editor)
    : QGraphicsView(scene, &editor), FEditor(editor) {}

// The cross is tested first since it lies above the selection and may cover it. A ruler drag or a
// pan returns before the base class, so the scene hears nothing of it; a left press on the
// selection must reach the base class, or the item could not be dragged.
void TCatalogPictureView::mousePressEvent(QMouseEvent* event) {
    const QPointF at = mapToScene(event->position().toPoint());
    if (event->button() == Qt::LeftButton && FEditor.rulerPressed(at)) {
        FRulerDrag = true;
        return;
    }
    // The cast also gives null where there is no item at all, so both the bare picture and the
    // empty background start a pan.
    if (event->button() == Qt::LeftButton && !dynamic_cast<TCatalogSelection*>(itemAt(event->position().toPoint()))) {
        FPanActive = true;
        // Kept in floating point beside the integer scroll bars, so that the fractions of small
        // steps add up instead of being rounded away.
        FPanVp = QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
        FPanLastContentPt = event->position() + FPanVp;
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void TCatalogPictureView::mouseMoveEvent(QMouseEvent* event) {
    if (FPanActive) {
        const QPointF vp(horizontalScrollBar()->value(), verticalScrollBar()->value());
        const QPointF p = event->position() + vp;
        // Moves against the pointer at 0.8 of its way over the content. With the bar at 100 and
        // the pointer going from 50 to 60, the content point goes from 150 to 160 and the bar to
        // 100 - 8 = 92.
        FPanVp -= 0.8 * (p - FPanLastContentPt);
        horizontalScrollBar()->setValue(int(std::lround(FPanVp.x())));
        verticalScrollBar()->setValue(int(std::lround(FPanVp.y())));
        FPanLastContentPt = p;
        return;
    }
    if (FRulerDrag) {
        FEditor.rulerDragged(mapToScene(event->position().toPoint()));
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

// Clears both drags whichever was active, and passes the release on so that the scene can end a
// drag of the selection.
void TCatalogPictureView::mouseReleaseEvent(QMouseEvent* event) {
    FPanActive = false;
    FRulerDrag = false;
    QGraphicsView::mouseReleaseEvent(event);
}

// ---- The leather editor ---------------------------------------------------

TfrmCatalogItem::TfrmCatalogItem(QWidget* parent, Prompts& prompts) : QDialog(parent), FPrompts(prompts) {
    setObjectName(QStringLiteral("frmCatalogItem"));
    setWindowTitle(QStringLiteral("Catalog Item"));
    resize(976, 728);

    auto* top = new QHBoxLayout;
    auto* itemBox = new QGridLayout;
    int row = 0;
    // Adds one labelled row and moves on to the next. A widget beside the field takes the third
    // column; without one the field spans both.
    const auto addRow = [&](const char* labelName, const QString& text, QWidget* w, QWidget* beside = nullptr) {
        itemBox->addWidget(namedLabel(this, labelName, text), row, 0);
        itemBox->addWidget(w, row, 1, 1, beside ? 1 : 2);
        if (beside)
            itemBox->addWidget(beside, row, 2);
        ++row;
    };
    addRow("lblCatalogItemName", QStringLiteral("Item Name:"), edName = named(new QLineEdit(this), "edName"));
    addRow("lblCatalogURL", QStringLiteral("URL:"), edURL = named(new QLineEdit(this), "edURL"));
    cmbCatalogItemCategory = named(new QComboBox(this), "cmbCatalogItemCategory");
    // The category is kept in the catalog by its English name.
    cmbCatalogItemCategory->addItem(i18n::text(QStringLiteral("tabTop_Leather")), QStringLiteral("Leather"));
    addRow("lblCatalogItemCategory", QStringLiteral("Category:"), cmbCatalogItemCategory);
    nbCatalogItemUnitPrice = TNumberBox::create(this, "nbCatalogItemUnitPrice", 2, 0.0, 1.0e11, 0.0);
    edCatalogItemUnit = named(new QLineEdit(this), "edCatalogItemUnit");
    edCatalogItemUnit->setToolTip(i18n::text(QStringLiteral("gbOP_Unit")));
    edCatalogItemUnit->setMaximumWidth(70);
    addRow("lblCatalogItemUnitPrice", QStringLiteral("Unit Price:"), nbCatalogItemUnitPrice, edCatalogItemUnit);
    btnCatalogItemImportImage =
        named(new QPushButton(QStringLiteral("Import..."), this), "btnCatalogItemImportImage");
    addRow("lblCatalogItemImage", QStringLiteral("Image:"), btnCatalogItemImportImage);
    nbCatalogItemScale = TNumberBox::create(this, "nbCatalogItemScale", 1, 0.1, 1.0, 1.0);
    nbCatalogItemScale->setStep(0.1);
    addRow("lblCatalogItemScale", QStringLiteral("Scale:"), nbCatalogItemScale);
    // At least 1: a resolution of 0 has no true size to show.
    nbCatalogItemDPI = TNumberBox::create(this, "nbCatalogItemDPI", 1, 1.0, 10000.0, 300.0);
    addRow("lblCatalogItemDPI", QStringLiteral("Image DPI:"), nbCatalogItemDPI);
    nbCatalogItemImageRotation = TNumberBox::create(this, "nbCatalogItemImageRotation", 1, -180.0, 180.0, 0.0);
    nbCatalogItemImageRotation->setStep(0.1);
    addRow("lblCatalogItemImageRotation", QStringLiteral("Image Rotation:"), nbCatalogItemImageRotation);
    top->addLayout(itemBox, 1);

    auto* memoBox = new QGridLayout;
    memoBox->addWidget(namedLabel(this, "lblCatalogMemo", QStringLiteral("Memo:")), 0, 0, 1, 6);
    memoBox->addWidget(memoMemo = named(new QPlainTextEdit(this), "memoMemo"), 1, 0, 1, 6);
    memoBox->addWidget(namedLabel(this, "lblCatalogItemRulerLen", QStringLiteral("Ruler Length (mm):")), 2, 0, 1, 2);
    nbCatalogItemRulerLen = TNumberBox::create(this, "nbCatalogItemRulerLen", 1, 0.1, 1000.0, 10.0);
    nbCatalogItemRulerLen->setStep(0.1);
    memoBox->addWidget(nbCatalogItemRulerLen, 2, 2, 1, 2);
    memoBox->addWidget(namedLabel(this, "lblCatalogItemArea", QStringLiteral("Area Selection:")), 3, 0, 1, 2);
    memoBox->addWidget(btnCatalogItemMax = named(new QPushButton(QStringLiteral("Maximize"), this), "btnCatalogItemMax"),
                       4, 0, 1, 1);
    memoBox->addWidget(btnCatalogItemSquare = named(new QPushButton(QStringLiteral("Square"), this), "btnCatalogItemSquare"), 4, 1, 1, 1);
    memoBox->addWidget(btnBringToView = named(new QPushButton(QStringLiteral("Bring To View"), this), "btnBringToView"), 4, 2, 1, 2);
    memoBox->addWidget(btnCatalogItemReset = named(new QPushButton(QStringLiteral("Reset"), this), "btnCatalogItemReset"), 4, 4, 1, 1);
    top->addLayout(memoBox, 1);

    auto* okCancel = new QVBoxLayout;
    okCancel->addWidget(Button1 = named(new QPushButton(QStringLiteral("OK"), this), "btnDialog_OK"));
    okCancel->addWidget(Button2 = named(new QPushButton(QStringLiteral("Cancel"), this), "btnDialog_Cancel"));
    okCancel->addStretch();
    top->addLayout(okCancel);

    // The dialog owns the scene, and the scene owns the items added to it, so none of them is
    // deleted by hand.
    FScene = new QGraphicsScene(this);
    ScrollBox1 = named(new TCatalogPictureView(FScene, *this), "ScrollBox1");
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setBackgroundBrush(QColor(64, 64, 64));
    imgCatalogItem = FScene->addPixmap(QPixmap());
    Selection1 = new TCatalogSelection;
    Selection1->setRect(8, 9, 400, 400);
    FScene->addItem(Selection1);
    lineH = new TRulerArm(*this);
    lineV = new TRulerArm(*this);
    FScene->addItem(lineH);
    FScene->addItem(lineV);

    // Enter commits a number box; it never presses a button.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ScrollBox1, 1);

    // The first state is set directly, before any signal is connected. The cross needs the ruler
    // length and resolution boxes to exist, and the last call also gives the arms their first
    // pens.
    showPicture(noPicture());
    placeCross(QPointF(324, 128));
    nbCatalogItemScaleChange();

    // Wraps a member handler for connect. Handlers such as the import can throw, so they run
    // through guarded with FPrompts rather than bare inside Qt's signal delivery. The handler is
    // captured by value because the connection outlives this constructor.
    const auto guard = [this](auto handler) {
        return [this, handler] { guarded(FPrompts, [&] { (this->*handler)(); }); };
    };
    connect(btnCatalogItemImportImage, &QPushButton::clicked, this, guard(&TfrmCatalogItem::btnCatalogItemImportImageClick));
    connect(nbCatalogItemDPI, &TNumberBox::valueChanged, this, guard(&TfrmCatalogItem::nbCatalogItemDPIChange));
    // Shares the resolution's handler: either value changes just the length of the arms.
    connect(nbCatalogItemRulerLen, &TNumberBox::valueChanged, this, guard(&TfrmCatalogItem::nbCatalogItemDPIChange));
    connect(nbCatalogItemScale, &TNumberBox::valueChanged, this, guard(&TfrmCatalogItem::nbCatalogItemScaleChange));
    connect(nbCatalogItemImageRotation, &TNumberBox::valueChanged, this,
            guard(&TfrmCatalogItem::nbCatalogItemImageRotationChange));
    connect(btnCatalogItemSquare, &QPushButton::clicked, this, [this] { setSelection(squareSelection(selection())); });
    connect(btnCatalogItemMax, &QPushButton::clicked, this,
            [this] { setSelection(maxSelection(selection(), shownSize())); });
    // The size is set first, because btnBringToViewClick keeps it while moving the area to the
    // visible corner and then centres the cross on the result.
    connect(btnCatalogItemReset, &QPushButton::clicked, this, [this] {
        setSelection(QRectF(selection().topLeft(), resetSelectionSize(shownSize())));
        btnBringToViewClick();
    });
    connect(btnBringToView, &QPushButton::clicked, this, guard(&TfrmCatalogItem::btnBringToViewClick));
    connect(Button1, &QPushButton::clicked, this, guard(&TfrmCatalogItem::Button1Click));
    connect(Button2, &QPushButton::clicked, this, [this] {
        // Set before done, since closeEvent and reject refuse to close while it is 0.
        FPressedButton = 2;
        done(2);
    });
}

TfrmCatalogItem::~TfrmCatalogItem() = default;

// Starts the editor over with a picture, or with the grey placeholder for a null pointer or a null
// image. FImageUpdating is up meanwhile, so that resetting the rotation box does not run its
// handler against a half-changed state. The import flag and the remembered resolution are cleared
// here, and the import sets them again afterwards.
void TfrmCatalogItem::setImage(const QImage* picture, double dpi) {
    FImageUpdating = true;
    FOrgBitmap = QImage();
    FImported = false;
    FTypedDpi.reset();
    nbCatalogItemImageRotation->setValue(0.0);
    if (picture && !picture->isNull()) {
        FOrgBitmap = *picture;
        showPicture(*picture);
    } else {
        showPicture(noPicture());
    }
    setSelection(selectionInside(selection(), FShown.size()));
    // Must precede the placing of the cross, which reads its arm length from this box.
    nbCatalogItemDPI->setValue(dpi);
    // A cross left outside the new picture comes to its centre.
    const QPointF centre = FCross.centre();
    if (!QRectF(QPointF(0, 0), QSizeF(FShown.size())).contains(centre))
        placeCross(QPointF(FShown.width() / 2.0, FShown.height() / 2.0));
    else
        nbCatalogItemDPIChange();
    FImageUpdating = false;
}

// Puts an unturned picture into the scene. FShown keeps all its pixels for the cut, while the
// scene item may hold a smaller copy.
void TfrmCatalogItem::showPicture(const QImage& picture) {
    FShown = picture;
    FTurn = 0.0;
    // A picture beyond the limits of a shown one is drawn from a copy
    // scaled down to them and scaled back up in the scene, whose
    // coordinates stay the picture's own pixels.
    const QSize drawn = cataloglimits::shownPictureSize(picture.size());
    imgCatalogItem->setPixmap(QPixmap::fromImage(
        drawn == picture.size() ? picture : picture.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    // A picture 12000 pixels wide drawn from a copy of 6000 gets a factor of 2. The division needs
    // a picture that has pixels; setImage shows the placeholder in place of a null one.
    FDrawnToPicture = QTransform::fromScale(double(picture.width()) / drawn.width(),
                                            double(picture.height()) / drawn.height());
    imgCatalogItem->setTransform(FDrawnToPicture);
    // A fixed scene rectangle ties the scroll range to the picture, even when the selection or the
    // cross sticks out of it.
    FScene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(picture.size())));
}

void TfrmCatalogItem::setSelection(const QRectF& area) {
    Selection1->setRect(area);
}

QRectF TfrmCatalogItem::selection() const { return Selection1->rect(); }

QImage TfrmCatalogItem::cutOut() const {
    // The turned pixels are made here, and only those cut out: while the
    // dialog is open the view turns the picture. The whole picture unturned is
    // the picture itself, no copy.
    return rotatedPicture(FShown, FTurn,
                          selectsWholePicture() ? std::nullopt : std::optional(cutRectangle(selection(), shownSize())));
}

// Compared as the whole-pixel rectangle that would be cut, not as the floating-point area the user
// dragged.
bool TfrmCatalogItem::selectsWholePicture() const {
    return cutRectangle(selection(), shownSize()) == QRect(QPoint(0, 0), shownSize());
}

// True while the result would be the very picture given to setImage: not imported since, not
// turned and not cropped.
bool TfrmCatalogItem::keepsGivenPicture() const {
    return !FOrgBitmap.isNull() && !FImported && FTurn == 0.0 && selectsWholePicture();
}

// The selection lies on the turned picture, so cuts and limits are taken against this size and not
// FShown's.
QSize TfrmCatalogItem::shownSize() const { return turnedSize(FShown.size(), FTurn); }

// Lays the cross around a centre, with arms as long as the ruler length covers at the current
// resolution: 10 mm at 300 DPI are 10 / 25.4 * 300, about 118 pixels. The arms are rectangles
// without thickness, so what is seen of them is the pen from paintLines.
void TfrmCatalogItem::placeCross(QPointF centre) {
    FCross = rulerCrossAround(centre, rulerArmLength(nbCatalogItemRulerLen->value(), nbCatalogItemDPI->value()));
    lineH->setRect(QRectF(FCross.hLeft, QSizeF(FCross.arm, 0.0)));
    lineV->setRect(QRectF(FCross.vTop, QSizeF(0.0, FCross.arm)));
}

// Claims the press when it falls on the cross and notes where the drag began; otherwise it changes
// nothing and the view tries the selection.
bool TfrmCatalogItem::rulerPressed(QPointF at) {
    if (!insideRulerCross(FCross, at))
        return false;
    FRulerMouseDownPos = at;
    FRulerOrigin = FCross.centre();
    return true;
}

// Measured from the press, so the cross keeps its offset to the pointer. With the centre at (324,
// 128), a press at (330, 128) dragged to (350, 140) puts it at (344, 140).
void TfrmCatalogItem::rulerDragged(QPointF at) { placeCross(FRulerOrigin - (FRulerMouseDownPos - at)); }

void TfrmCatalogItem::paintLines(bool hover) {
    const double s = nbCatalogItemScale->value();
    QPen pen(QColor::fromRgba(hover ? 0xFFFFFF00 : 0xFFFFFFFF));
    // Divided by the scale to stay 5 or 7 pixels on screen; at 0.5 the pens are 10 and 14 scene
    // units wide.
    pen.setWidthF((hover ? 7.0 : 5.0) / s);
    lineH->setPen(pen);
    lineV->setPen(pen);
}

void TfrmCatalogItem::btnCatalogItemImportImageClick() {
    const QString filter = i18n::text(QStringLiteral("ImageFiles")) + QStringLiteral(" (*.png *.jpg *.jpeg)");
    const QString path = FPrompts.openFileName(i18n::text(QStringLiteral("btnLS_Import")), QString(), filter);
    if (path.isEmpty())
        return;
    // The resolution meant for the photograph is the box's; after a
    // photograph scaled down to be kept, while the box still shows the
    // resolution lowered for it, the one typed before.
    const double box = nbCatalogItemDPI->value();
    // Suppose 300 was typed and a photograph was halved, so the box shows 150. If it still shows
    // 150 at the next import, 300 is meant; if the user has typed 200 since, 200 is.
    const double meant = FTypedDpi && box == FLoweredDpi ? *FTypedDpi : box;
    // A photograph that does not load leaves the picture as it was. One
    // scaled down keeps the true size the resolution gave it.
    const TPhotograph photograph = readPhotograph(path);
    setImage(&photograph.picture, meant * photograph.ratio);
    // Has to follow setImage, which clears it.
    FImported = true;
    if (photograph.ratio != 1.0) {
        FTypedDpi = meant;
        // Read back from the box, which may have rounded the value, so that the comparison at the
        // next import matches exactly.
        FLoweredDpi = nbCatalogItemDPI->value();
    }
}

void TfrmCatalogItem::nbCatalogItemDPIChange() { placeCross(FCross.centre()); }

// Zooms the view alone; the picture, the selection and the cross keep their coordinates. The pens
// are set again because their widths depend on the scale.
void TfrmCatalogItem::nbCatalogItemScaleChange() {
    const double s = nbCatalogItemScale->value();
    ScrollBox1->setTransform(QTransform::fromScale(s, s));
    paintLines(false);
}

void TfrmCatalogItem::nbCatalogItemImageRotationChange() {
    if (FImageUpdating || FOrgBitmap.isNull())
        return;
    // Every turn starts from the unrotated picture; the view shows it turned
    // exactly as rotatedPicture lays it out, so nothing is computed per step.
    FTurn = nbCatalogItemImageRotation->value();
    // The copy is first scaled up to picture pixels, then turned, then shifted so that its bounds
    // begin at 0. At 90 degrees a 640 by 480 picture has its top left corner at (480, 0).
    imgCatalogItem->setTransform(FDrawnToPicture *
                                 QImage::trueMatrix(QTransform().rotate(FTurn), FShown.width(), FShown.height()));
    // The scroll range follows the turned size. The selection stays where it was and may now miss
    // the picture, which OK checks for.
    FScene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(shownSize())));
}

// Moves the area, at its size, to the top left corner of what is visible. At scale 0.5 with the
// view scrolled 100 pixels to the right, that corner is at x = 200. Negative corners are raised to
// 0, and the cross follows to the middle of the area.
void TfrmCatalogItem::btnBringToViewClick() {
    const QPointF corner = ScrollBox1->mapToScene(QPoint(0, 0));
    const QRectF sel = selection();
    setSelection(QRectF(QPointF(std::max(0.0, corner.x()), std::max(0.0, corner.y())), sel.size()));
    placeCross(selection().center());
}

// A failed check shows its message and returns without done, so the dialog stays open with
// everything entered. The picture is tested before the selection because the placeholder has an
// area too.
void TfrmCatalogItem::Button1Click() {
    if (edName->text().trimmed().isEmpty()) {
        FPrompts.showMessage(Prompts::Kind::Information, i18n::text(QStringLiteral("PleaseInputName")));
        return;
    }
    if (FOrgBitmap.isNull()) {
        FPrompts.showMessage(Prompts::Kind::Information, i18n::text(QStringLiteral("LeatherImageNotLoaded")));
        return;
    }
    if (cutRectangle(selection(), shownSize()).isEmpty()) {
        FPrompts.showMessage(Prompts::Kind::Information,
                             i18n::text(QStringLiteral("LeatherSelectionOutsidePicture")));
        return;
    }
    FPressedButton = 1;
    done(1);
}

// Covers the window's own close request; the base class is asked only after OK or Cancel has set
// the flag.
void TfrmCatalogItem::closeEvent(QCloseEvent* event) {
    if (FPressedButton == 0)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Needs the same test as closeEvent, because Esc comes straight here without a close event.
void TfrmCatalogItem::reject() {
    // Esc and the title bar do not close it; Cancel does.
    if (FPressedButton != 0)
        QDialog::reject();
}

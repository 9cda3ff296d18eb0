#pragma once

#include "library/catalog_editor.h"

#include <QDialog>
#include <QGraphicsView>
#include <QImage>
#include <QPointer>
#include <QTransform>

#include <optional>

class Prompts;
class QComboBox;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TNumberBox;
class TCatalogSelection;
class TRulerArm;

// The shop and brand dialogs: a name, an address and a memo, OK or Cancel.
// The leather page fills them and reads them back; they keep their boxes
// between uses.
class TCatalogNameDialog : public QDialog {
    Q_OBJECT

public:
    QLineEdit* edName = nullptr;
    QLineEdit* edURL = nullptr;
    QPlainTextEdit* memoMemo = nullptr;
    QPushButton* Button1 = nullptr;  // OK: result 1
    QPushButton* Button2 = nullptr;  // Cancel: result 2

protected:
    TCatalogNameDialog(QWidget* parent, const char* objectName, const QString& caption, const char* headingName,
                       const QString& heading);
};

class TfrmCatalogShop : public TCatalogNameDialog {
    Q_OBJECT
public:
    explicit TfrmCatalogShop(QWidget* parent);
};

class TfrmCatalogGroup : public TCatalogNameDialog {
    Q_OBJECT
public:
    explicit TfrmCatalogGroup(QWidget* parent);
};

class TfrmCatalogItem;

// The view of the leather editor: pans at 0.8 of the pointer's travel, and
// drags the editor's ruler cross when a press lands inside it.
class TCatalogPictureView : public QGraphicsView {
public:
    TCatalogPictureView(QGraphicsScene* scene, TfrmCatalogItem& editor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TfrmCatalogItem& FEditor;
    bool FPanActive = false;
    bool FRulerDrag = false;
    QPointF FPanLastContentPt;
    QPointF FPanVp;
};

// The leather editor: the leather's texts and price, and a photograph whose
// resolution the user calibrates with a ruler cross of known length, turns,
// and cuts to the selected area. Closes only through OK (with its checks) or
// Cancel; FPressedButton tells which (1 OK, 2 Cancel).
class TfrmCatalogItem : public QDialog {
    Q_OBJECT
public:
    TfrmCatalogItem(QWidget* parent, Prompts& prompts);
    ~TfrmCatalogItem() override;

    void resetModalResult() { FPressedButton = 0; }
    int pressedButton() const { return FPressedButton; }
    // A copy of the picture (none: grey, and OK refuses) at that resolution,
    // in the pixels the leather stores; the selection is brought inside it.
    void setImage(const QImage* picture, double dpi);
    // The selection in picture pixels.
    void setSelection(const QRectF& area);
    QRectF selection() const;
    // The selected area of the picture (turned when turned), in its own
    // pixels.
    QImage cutOut() const;
    // Whether OK leaves the picture given to setImage as it is: no photograph
    // imported since, unturned, and the selection covering all of it.
    bool keepsGivenPicture() const;
    // The turned picture's bounds in its own pixels, as the view shows it.
    QSize shownSize() const;
    // Whether the selection, rounded as the cut-out is, covers all of it.
    bool selectsWholePicture() const;

    QLineEdit* edName = nullptr;
    QLineEdit* edURL = nullptr;
    QComboBox* cmbCatalogItemCategory = nullptr;
    TNumberBox* nbCatalogItemUnitPrice = nullptr;
    QLineEdit* edCatalogItemUnit = nullptr;
    QPushButton* btnCatalogItemImportImage = nullptr;
    TNumberBox* nbCatalogItemScale = nullptr;
    TNumberBox* nbCatalogItemDPI = nullptr;
    TNumberBox* nbCatalogItemImageRotation = nullptr;
    QPlainTextEdit* memoMemo = nullptr;
    TNumberBox* nbCatalogItemRulerLen = nullptr;
    QPushButton* btnCatalogItemMax = nullptr;
    QPushButton* btnCatalogItemSquare = nullptr;
    QPushButton* btnBringToView = nullptr;
    QPushButton* btnCatalogItemReset = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // The ruler cross as it stands, in picture pixels.
    TRulerCross rulerCross() const { return FCross; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    friend class TCatalogPictureView;
    friend class TRulerArm;

    // A press at a picture point: true when it lands in the ruler cross,
    // whose drag then begins.
    bool rulerPressed(QPointF at);
    void rulerDragged(QPointF at);
    void btnCatalogItemImportImageClick();
    void nbCatalogItemDPIChange();
    void nbCatalogItemScaleChange();
    void nbCatalogItemImageRotationChange();
    void btnBringToViewClick();
    void Button1Click();
    void placeCross(QPointF centre);
    void showPicture(const QImage& picture);
    void paintLines(bool hover);

    Prompts& FPrompts;
    int FPressedButton = 0;
    bool FImageUpdating = false;
    QImage FOrgBitmap;       // null: no picture given
    bool FImported = false;  // FOrgBitmap is a photograph imported here
    QImage FShown;           // the picture in its own pixels, before its turn
    QTransform FDrawnToPicture;  // from the pixmap drawn to FShown's pixels
    double FTurn = 0.0; // degrees the view turns it by
    // The resolution typed for a photograph scaled down to be kept, and the
    // box's lowered one for it: see btnCatalogItemImportImageClick.
    std::optional<double> FTypedDpi;
    double FLoweredDpi = 0.0;
    TRulerCross FCross;
    QPointF FRulerMouseDownPos;
    QPointF FRulerOrigin;
    QGraphicsScene* FScene = nullptr;
    TCatalogPictureView* ScrollBox1 = nullptr;
    QGraphicsPixmapItem* imgCatalogItem = nullptr;
    TCatalogSelection* Selection1 = nullptr;
    QGraphicsRectItem* lineH = nullptr;
    QGraphicsRectItem* lineV = nullptr;
};

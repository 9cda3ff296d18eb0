#pragma once

#include "core/length_format.h"
#include "generators/box_joint.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;
class TNumberBox;
class TVek_Options;

// The box joint maker: the box's outer size, board thicknesses, pins, kerf
// and lid, with the flat layout and the inner dimensions drawn again at
// every change. "Make Pattern" stays disabled while the values do not make
// a box (the reason shown beside it); the command reads readBoxValues.
class TfrmBoxJoint : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBoxJoint(QWidget* parent = nullptr);

    // Hooks the shared expression editor to the length boxes and converts
    // them when the options' unit changed since the last showing.
    void setUnitMode(const TVek_Options& options);
    TUnitMode currentUnitMode() const { return FCurrentUnitMode; }

    // The values of the boxes in millimetres.
    TBoxJointParams readBoxValues() const;
    // What the preview shows: the values, their problem and the paths.
    const TBoxValues& values() const { return FValues; }
    const TBoxProblem& problem() const { return FProblem; }
    const TBoxPaths& paths() const { return FPaths; }
    // The inner dimensions as the preview writes them.
    QString innerDimensionText() const;
    // The preview at that size (the paint box paints through it).
    void paintPreview(QPainter& painter, QSize size) const;

    // ---- Handlers -------------------------------------------------------------
    // Show, resize and the lid buttons: the groove boxes follow the sliding
    // lid, then the preview is built again.
    void btnBJ_MakeBoxJointClick();
    // The lid buttons follow the open box.
    void rbBJ_OpenBoxChange();
    void chkBJ_IsSameThicknessChange();
    void nbBJ_Thickness_1ChangeTracking();
    void nbBJ_Thickness_2Change(TNumberBox* box);
    void nbBJ_BoxWidthMouseEnter(TNumberBox* box);

    QGroupBox* gbBJ_Dimensions = nullptr;
    TNumberBox* nbBJ_BoxWidth = nullptr;
    TNumberBox* nbBJ_BoxHeight = nullptr;
    TNumberBox* nbBJ_BoxDepth = nullptr;
    TNumberBox* nbBJ_PinWidth = nullptr;
    TNumberBox* nbBJ_PinOverhang = nullptr;
    TNumberBox* nbBJ_BottomOffset = nullptr;
    QGroupBox* gbBJ_BoardThickness = nullptr;
    QCheckBox* chkBJ_IsSameThickness = nullptr;
    std::array<TNumberBox*, 6> nbBJ_Thickness{};  // boards 1 to 6 at 0 to 5
    TNumberBox* nbBJ_Kerf = nullptr;
    QGroupBox* gbBJ_LidOptions = nullptr;
    QRadioButton* rbBJ_ClosedBox = nullptr;
    QRadioButton* rbBJ_OpenBox = nullptr;
    QRadioButton* rbBJ_NoLid = nullptr;
    QRadioButton* rbBJ_WithLid = nullptr;
    QRadioButton* rbBJ_WithSlidingLid = nullptr;
    TNumberBox* nbBJ_GrooveOffset = nullptr;
    TNumberBox* nbBJ_GrooveDepth = nullptr;
    QWidget* pbBoxJoint = nullptr;
    QLabel* lblBJ_Problem = nullptr;
    QPushButton* btnBJ_MakePattern = nullptr;
    QPushButton* btnBJ_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // readBoxValues and buildBoxPaths: the preview and Make Pattern follow.
    void rebuild();
    // The 15 length boxes in the order the unit switch takes them.
    QList<TNumberBox*> lengthBoxes() const;
    TLengthFormatSettings lengthFormat() const;

    const TVek_Options* FOptions = nullptr;
    bool FUpdating = false;
    TUnitMode FCurrentUnitMode = TUnitMode::umMM;
    TBoxValues FValues;
    TBoxProblem FProblem;
    TBoxPaths FPaths;
};

#pragma once

#include "core/length_format.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStackedWidget;
class TNumberBox;
class TVek_Options;

// Edits one number of the selected shapes: the length of lines, the
// diameter of circles, the sweep and radius of arcs, or the angle between
// two lines. The command that shows it chooses the page. Its length boxes
// follow the options' unit; lengths are read back in millimetres by the
// command.
class TfrmChangeShapeSize : public QDialog {
    Q_OBJECT
public:
    enum class TPage { LineLength, LineAngle, Ellipse, Arc };

    explicit TfrmChangeShapeSize(QWidget* parent = nullptr);

    // Hooks the shared expression editor to the length boxes and converts
    // them when the options' unit changed since the last call.
    void setUnitMode(const TVek_Options& options);
    const TVek_Options* options() const { return FOptions; }
    TUnitMode currentUnitMode() const { return FCurrentUnitMode; }

    void showPage(TPage page);
    TPage page() const;

    // Escape closes with Cancel, Enter with OK.
    void FormKeyDown(int key);
    // The hovered or edited length box shows its length in both units.
    void nbLineLengthMouseEnter(TNumberBox* box);

    QStackedWidget* TabControl1 = nullptr;
    QWidget* LineLength = nullptr;
    QWidget* LineAngle = nullptr;
    QWidget* ellipse = nullptr;
    QWidget* arc = nullptr;
    TNumberBox* nbLineLength = nullptr;
    TNumberBox* nbLineAngle = nullptr;
    TNumberBox* nbEllipseXlen = nullptr;
    TNumberBox* nbArcAngle = nullptr;
    TNumberBox* nbArcRadius = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<TNumberBox*> lengthBoxes() const;

    const TVek_Options* FOptions = nullptr;
    TUnitMode FCurrentUnitMode = TUnitMode::umMM;
    bool FEnterPressed = false;
};

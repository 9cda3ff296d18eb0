#pragma once

#include "core/length_format.h"
#include "model/pricking_iron_edit.h"
#include "model/pricking_iron_group.h"

#include <QDialog>

class Prompts;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class QTimer;
class TNumberBox;
class TVek_Options;

// The pricking-iron toolbox: adds, deletes, reorders and edits the window's
// iron groups in place (applied changes stay even when the dialog is
// cancelled), with three previews of the iron as typed: one hole
// magnified, a row and a column of holes. The window reads afterwards
// whether anything changed, the group chosen and the "Reverse Blade" box.
class TfrmChangeStitchingHoleType : public QDialog {
    Q_OBJECT
public:
    // Questions and messages go through prompts.
    explicit TfrmChangeStitchingHoleType(Prompts& prompts, QWidget* parent = nullptr);

    // The language code: the delete question reads name first in Japanese.
    void setMultiLang(const QString& langId) { FLangID = langId; }
    // The length boxes follow the options' unit.
    void setUnitMode(const TVek_Options& options);
    // The window's list, shared: the dialog edits it and its groups in place.
    void setPrickingIronGroups(TPrickingIronGroups& groups) { FPrickingIronGroups = &groups; }
    // One list item per group, nothing selected.
    void fillList();

    // The group of the selected list item; nullptr when none is selected.
    TPrickingIronGroupRef getSelectedGroup() const;
    // A group was added, deleted, moved or applied.
    bool isUpdated() const { return FIsUpdated; }
    bool invertBlade() const;
    // The property boxes into an iron: name, blade letter, sizes in mm, angle, pitch.
    void readIronProperties(TPrickingIron& iron) const;

    // The buttons' work, as a click does it.
    // Applies the typed values to the selected group; false when the blade
    // counts were refused (the message was shown, nothing changed).
    bool btnPTB_ApplyChangeClick();
    void btnCreateNewGroupClick();
    void btnDeletePrickingIronGroupClick();
    // direction: -1 up, +1 down.
    void moveSelectedGroup(int direction);
    void Button1Click();

    // One preview painted into a box of that size; black with no group chosen.
    void paintPreview(QPainter& painter, TIronPreviewKind kind, QSize box) const;

    QListWidget* lbPrickingIronGroups = nullptr;
    QPushButton* btnCreateNewGroup = nullptr;
    QPushButton* btnDeletePrickingIronGroup = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    QWidget* pnlProperties = nullptr;
    QLineEdit* edPrickingIronName = nullptr;
    QComboBox* cmbStitchingHoleType = nullptr;
    TNumberBox* nbWidth1 = nullptr;
    TNumberBox* nbHeight1 = nullptr;
    TNumberBox* nbAngle = nullptr;
    TNumberBox* nbPitch1 = nullptr;
    QLineEdit* edNumOfBlades = nullptr;
    QCheckBox* chkShow5mm = nullptr;
    QWidget* pbMag = nullptr;
    QWidget* pbHorizontal = nullptr;
    QWidget* pbVertical = nullptr;
    QCheckBox* chkPTB_Invert = nullptr;
    QPushButton* btnPTB_ApplyChange = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lbPrickingIronGroupsChange();
    // A property box changed: the previews follow; Apply is offered unless
    // only a preview switch changed.
    void nbWidth1Change(QObject* sender);
    void repaintPreviews();
    QList<TNumberBox*> lengthBoxes() const;

    Prompts& FPrompts;
    TPrickingIronGroups* FPrickingIronGroups = nullptr;
    TPrickingIronGroupRef FSelectedPrickingIronGroup;
    bool FIsUpdated = false;
    bool FLoading = false;  // the boxes are being filled from a group
    QString FLangID;
    const TVek_Options* FOptions = nullptr;
    TUnitMode FCurrentUnitMode = TUnitMode::umMM;
};

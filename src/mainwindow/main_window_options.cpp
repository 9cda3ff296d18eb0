// The options file and the options dialog, seen from the main window: the
// file also keeps the state of some of the window's controls.
#include "mainwindow/main_window.h"

#include "widgets/number_box.h"
#include "widgets/options_dialog.h"
#include "widgets/pallet_panel.h"
#include "widgets/prompts.h"
#include "core/errors.h"
#include "core/ini_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>

namespace {

QString optionsFilePath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(kOptionsFileName);
}

}  // namespace

TOptionsFileControls TfrmTesvano::optionsFileControls() const {
    TOptionsFileControls c;
    c.dimensionLineType = cmbDim_Pallet->currentIndex();
    // The file keeps the gap in millimetres whatever the box shows.
    c.dimensionGapMm = getNumberBoxValueInMm(*nbDim_Gap1, nbDim_Gap1->unitMode());
    c.dimensionFontSize = nbDMS_FontSize->value();
    c.dimensionPrecision = nbDMS_Precision->value();
    c.selectedFontName = cmbFontNames->currentIndex() >= 0 ? cmbFontNames->currentText() : QString();
    c.textFontSize = nbFontSize->value();
    c.pinSideBar = chkPinSideBar->isChecked();
    c.openDemoAtStartup = chkOpenDemoAtStartup->isChecked();
    c.langID = FServices.FLangID;
    c.palette = FStyle.FPalletList;
    for (int i = 0; i < cmbFontNames->count(); ++i)
        c.fontNames.append(cmbFontNames->itemText(i));
    return c;
}

TOptionsFileReadControls TfrmTesvano::optionsReadDefaults() const {
    TOptionsFileReadControls c;
    c.dimensionLineType = cmbDim_Pallet->currentIndex();
    c.dimensionGapMm = getNumberBoxValueInMm(*nbDim_Gap1, nbDim_Gap1->unitMode());
    c.dimensionFontSize = nbDMS_FontSize->value();
    c.dimensionPrecision = int(nbDMS_Precision->value());
    c.textFontSize = nbFontSize->value();
    c.palette = FStyle.FPalletList;
    return c;
}

void TfrmTesvano::selectPitchModeButtons() {
    rbFixedPitch->setChecked(FServices.FOptions.FIsFixedPitchDefault);
    rbAutoPitchAdjust->setChecked(!FServices.FOptions.FIsFixedPitchDefault);
}

void TfrmTesvano::applyReadControls(const TOptionsFileReadControls& c) {
    const TVek_Options& o = FServices.FOptions;
    selectPitchModeButtons();
    // A line type the combo does not offer keeps the current one.
    if (c.dimensionLineType >= 0 && c.dimensionLineType < cmbDim_Pallet->count())
        cmbDim_Pallet->setCurrentIndex(c.dimensionLineType);
    // The unit is read after the gap: the gap is applied in millimetres and
    // the first idle converts the length boxes.
    TLengthFormatSettings gapSettings = o.LengthFormatSettings();
    gapSettings.UnitMode = nbDim_Gap1->unitMode();
    setNumberBoxValueFromMm(c.dimensionGapMm, nbDim_Gap1, gapSettings);
    nbDMS_FontSize->setValue(c.dimensionFontSize);
    nbDMS_Precision->setValue(c.dimensionPrecision);
    nbFontSize->setValue(c.textFontSize);
    // The stitch simulator starts off in every run.
    chkShowStitchPattern->setChecked(o.FShowStitchPattern);
    FStyle.FPalletList = c.palette;
    if (c.fontListFromSystem)
        fillFontNames();
    else
        cmbFontNames->addItems(c.fontNames);
    applyPinSideBar(o.FPinSideBar);
    chkOpenDemoAtStartup->setChecked(o.FLoadDemoProjectAtStartup);
}

void TfrmTesvano::loadOptions() {
    const QString path = optionsFilePath(FServices.FAppDataPath);
    FOptionsBaseline.setRead(IniFile());
    if (!QFileInfo::exists(path))
        return;  // the defaults stand; shut-down creates the file
    IniFile ini;
    try {
        ini = IniFile::load(path);
    } catch (const UserError& e) {
        // An unreadable options file must not keep the program from starting.
        FPrompts.showError(e.message());
        return;
    }
    FOptionsBaseline.setRead(ini);
    applyReadControls(readOptions(ini, FServices.FOptions, optionsReadDefaults()));
    // The palette entries may differ from the built-in ones now.
    FPalletPanel->repaintPalettePanels();
}

void TfrmTesvano::saveOptions() {
    const QString path = optionsFilePath(FServices.FAppDataPath);
    // The file as another window may have left it: keys this version does not
    // write stay, and so do the other window's changes that this one did not
    // make itself.
    IniFile ini;
    try {
        ini = IniFile::load(path);
    } catch (const UserError&) {
        ini = IniFile();
    }
    FOptionsBaseline.merged(std::move(ini), FServices.FOptions, optionsFileControls()).save(path);
}

void TfrmTesvano::noteStartedOptions() {
    FOptionsBaseline.setStarted(FServices.FOptions, optionsFileControls());
}

void TfrmTesvano::actOpenOptionsExecute() {
    translateForm(FfrmOptions);
    FfrmOptions->fillFrom(FServices.FOptions);
    if (FfrmOptions->exec() != QDialog::Accepted)
        return;
    FfrmOptions->applyTo(FServices.FOptions);
    selectPitchModeButtons();
    if (FfrmOptions->chosenUnit() != FServices.FOptions.UnitMode()) {
        FServices.FOptions.SetUnitMode(FfrmOptions->chosenUnit());
        applyUnitChange();
    }
}

void TfrmTesvano::applyUnitChange() {
    const bool inch = FServices.FOptions.UnitMode() == TUnitMode::umIN;
    // The window's texts swap "mm" and "in" when it is translated again.
    translateForm(this);
    switchNumberBoxesUnit(FServices.FNBList, FServices.FOptions.LengthFormatSettings());
    // The boxes now read in the new unit; the tools' options follow them.
    writeToolOptions();
    nbDMS_Precision->setValue(inch ? 4 : 2);
    QApplication::processEvents();
    refreshCanvas();  // the rulers too: their labels are in the unit
}

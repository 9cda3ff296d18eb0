#include "mainwindow/options_store.h"

#include "i18n/error_messages.h"
#include "mainwindow/language_menu.h"
#include "mainwindow/main_window_state.h"

#include "widgets/font_list.h"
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

TOptionsStore::TOptionsStore(QWidget& window, Prompts& prompts, TLanguageMenu& language, TServicesState& services,
                             TDrawingStyle& style, Controls controls)
    : FPrompts(prompts),
      FLanguage(language),
      FServices(services),
      FStyle(style),
      FControls(controls),
      FDialog(new TfrmOptions(prompts, &window)) {}

TOptionsFileControls TOptionsStore::fileControls() const {
    TOptionsFileControls c;
    c.dimensionLineType = FControls.dimensionLineType->currentIndex();
    // The file keeps the gap in millimetres whatever the box shows.
    c.dimensionGapMm = getNumberBoxValueInMm(*FControls.dimensionGap, FControls.dimensionGap->unitMode());
    c.dimensionFontSize = FControls.dimensionFontSize->value();
    c.dimensionPrecision = FControls.dimensionPrecision->value();
    c.selectedFontName = FControls.fontNames->currentIndex() >= 0 ? FControls.fontNames->currentText() : QString();
    c.textFontSize = FControls.textFontSize->value();
    c.pinSideBar = FControls.pinSideBar->isChecked();
    c.openDemoAtStartup = FControls.openDemoAtStartup->isChecked();
    c.langID = FServices.FLangID;
    c.palette = FStyle.FPalletList;
    for (int i = 0; i < FControls.fontNames->count(); ++i)
        c.fontNames.append(FControls.fontNames->itemText(i));
    return c;
}

TOptionsFileReadControls TOptionsStore::readDefaults() const {
    TOptionsFileReadControls c;
    c.dimensionLineType = FControls.dimensionLineType->currentIndex();
    c.dimensionGapMm = getNumberBoxValueInMm(*FControls.dimensionGap, FControls.dimensionGap->unitMode());
    c.dimensionFontSize = FControls.dimensionFontSize->value();
    c.dimensionPrecision = int(FControls.dimensionPrecision->value());
    c.textFontSize = FControls.textFontSize->value();
    c.palette = FStyle.FPalletList;
    return c;
}

void TOptionsStore::selectPitchModeButtons() {
    FControls.fixedPitch->setChecked(FServices.FOptions.FIsFixedPitchDefault);
    FControls.autoPitchAdjust->setChecked(!FServices.FOptions.FIsFixedPitchDefault);
}

void TOptionsStore::applyReadControls(const TOptionsFileReadControls& c,
                                      TFunctionRef<QStringList()> systemFonts) {
    const TVek_Options& o = FServices.FOptions;
    selectPitchModeButtons();
    // A line type the combo does not offer keeps the current one.
    if (c.dimensionLineType >= 0 && c.dimensionLineType < FControls.dimensionLineType->count())
        FControls.dimensionLineType->setCurrentIndex(c.dimensionLineType);
    // The unit is read after the gap: the gap is applied in millimetres and
    // the first idle converts the length boxes.
    TLengthFormatSettings gapSettings = o.LengthFormatSettings();
    gapSettings.UnitMode = FControls.dimensionGap->unitMode();
    setNumberBoxValueFromMm(c.dimensionGapMm, FControls.dimensionGap, gapSettings);
    FControls.dimensionFontSize->setValue(c.dimensionFontSize);
    FControls.dimensionPrecision->setValue(c.dimensionPrecision);
    FControls.textFontSize->setValue(c.textFontSize);
    // The stitch simulator starts off in every run.
    FControls.showStitchPattern->setChecked(o.FShowStitchPattern);
    FStyle.FPalletList = c.palette;
    if (c.fontListFromSystem)
        fillFontNames(systemFonts());
    else
        FControls.fontNames->addItems(TfrmFontList::familyNames(c.fontNames));
    applyPinSideBar(o.FPinSideBar);
    FControls.openDemoAtStartup->setChecked(o.FLoadDemoProjectAtStartup);
}

bool TOptionsStore::load(TFunctionRef<QStringList()> systemFonts) {
    const QString path = optionsFilePath(FServices.FAppDataPath);
    FBaseline.setRead(IniFile());
    if (!QFileInfo::exists(path))
        return false;  // the defaults stand; shut-down creates the file
    IniFile ini;
    try {
        ini = IniFile::load(path);
    } catch (const std::exception& e) {
        // An unreadable options file must not keep the program from starting.
        FPrompts.showError(i18n::messageOf(e));
        return false;
    }
    FBaseline.setRead(ini);
    applyReadControls(readOptions(ini, FServices.FOptions, readDefaults()), systemFonts);
    return true;
}

void TOptionsStore::save() {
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
    try {
        FBaseline.merged(std::move(ini), FServices.FOptions, fileControls()).save(path);
    } catch (const FileError&) {
        // Nothing of the user's is lost: what start-up itself set (the
        // version, a default it chose) is set again at the next start, and
        // a folder that cannot be written was said at start.
        if (FBaseline.changedSinceStarted(FServices.FOptions, fileControls()))
            throw;
    }
}

void TOptionsStore::noteStarted() {
    FBaseline.setStarted(FServices.FOptions, fileControls());
}

void TOptionsStore::openDialog(TFunctionRef<void()> unitChanged) {
    FLanguage.translateForm(FDialog);
    FDialog->fillFrom(FServices.FOptions);
    if (FDialog->exec() != QDialog::Accepted)
        return;
    FDialog->applyTo(FServices.FOptions);
    selectPitchModeButtons();
    if (FDialog->chosenUnit() != FServices.FOptions.UnitMode()) {
        FServices.FOptions.SetUnitMode(FDialog->chosenUnit());
        unitChanged();
    }
}

void TOptionsStore::fillFontNames(const QStringList& families) {
    FControls.fontNames->addItems(TfrmFontList::familyNames(families));
    const int yuGothic = FControls.fontNames->findText(QStringLiteral("Yu Gothic UI"));
    if (yuGothic >= 0)
        FControls.fontNames->setCurrentIndex(yuGothic);
}

void TOptionsStore::selectFont(const QString& fontName) {
    QComboBox* combo = FControls.fontNames;
    const int index = combo->findText(TfrmFontList::familyName(fontName));
    combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
}

void TOptionsStore::applyPinSideBar(bool pinned) {
    FControls.pinSideBar->setChecked(pinned);
    if (pinned) {
        FControls.sideBarRight2->show();
        FControls.sideBarRight->show();
    }
    FControls.sideBarCallout->setVisible(!pinned);
}

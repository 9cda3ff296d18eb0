#pragma once

#include "core/geometry_types.h"
#include "generators/letter_stamp.h"

#include <QDialog>
#include <QString>

#include <optional>

class Prompts;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QWidget;
class TNumberBox;

// The letter-stamp simulator: the user's font sets of letter stamps (kept in
// the data folder's font-set file), an editor for one set, and the usage
// report of a text to stamp. "Create Frame" closes it with the size of the
// stamped block for the window to place. Created once; the texts, the grid
// and the last frame size stay between openings, the sets are read again at
// each opening.
class TfrmLetterStampSimulator : public QDialog {
    Q_OBJECT
public:
    // The editing grid's rows (more while a set of more stamps is edited).
    static constexpr int kGridRows = 200;

    explicit TfrmLetterStampSimulator(Prompts& prompts, QWidget* parent = nullptr);

    // Before every opening: the sets read again from the data folder's file
    // (a damaged file is reported, the sets before the damage offered and
    // the file kept aside before it is next written), the main page shown,
    // no frame asked for.
    void prepareOpening(const QString& appDataPath);
    // Set by "Create Frame"; the size is that of the last calculation.
    bool frameCreate() const { return FFrameCreate; }
    TPointF frameSize() const { return FFrameSize; }

    // ---- Font sets and their file -----------------------------------------
    const TLS_FontSets& fontSets() const { return FFontSets; }
    QString getFilename() const;
    // Adds the sets of the file whose names are new, at the end, up to
    // kMaxFontSets sets in all, and takes its height and gap. Returns why the
    // file could not be read whole or not all its new sets were added
    // (empty when all was).
    QString loadAllFontSets(const QString& fileName);
    // Every set and the two boxes into the file, replacing it.
    void saveAllFontSets(const QString& fileName);
    void clearFontSets();
    // The set of the combo's selected item; nullptr when none is selected.
    TLS_FontSet* getSelectedFontSet();
    // The name question, asked again while the name is another set's; none
    // for Cancel, an empty name or the initial name unchanged.
    std::optional<QString> askFontSetName(const QString& initialName);

    // ---- The editing grid -------------------------------------------------
    void clearGrid(int rows = kGridRows);
    void fillGirdWithDefaultLetters();
    void showFontSetInGrid(const TLS_FontSet& set);
    // The usage report of the stamp text with the selected set.
    void calcStampUsage();

    // ---- Event handlers ---------------------------------------------------
    void cmbLS_FontSetChange();
    void edFontNameTyping();
    void btnLS_AddFontClick();
    void btnLS_EditFontClick();
    // Save and Save As: the grid is read whole first, so a bad cell changes
    // nothing; a new set beyond kMaxFontSets is refused before its name is asked.
    void btnLS_SaveClick(bool saveAs);
    void btnLS_CloseClick();
    void btnLS_RenameClick();
    void btnLS_DeleteFontClick();
    void btnLS_ImportClick();
    void btnLS_ExportClick();
    void btnLS_CalcClick() { calcStampUsage(); }
    void btnLS_MakePlaceholderClick();

    bool isModified() const { return FIsModified; }
    bool isEditPageShown() const;

    QStackedWidget* tabControl_LS = nullptr;
    QWidget* tabLS_Main = nullptr;
    QLabel* lblLS_FontSet = nullptr;
    QComboBox* cmbLS_FontSet = nullptr;
    QPushButton* btnLS_AddFont = nullptr;
    QPushButton* btnLS_EditFont = nullptr;
    QPushButton* btnLS_Rename = nullptr;
    QPushButton* btnLS_DeleteFont = nullptr;
    QPushButton* btnLS_Import = nullptr;
    QPushButton* btnLS_Export = nullptr;
    QLabel* lblLS_StampHeight = nullptr;
    TNumberBox* nbLS_LetterHeight = nullptr;
    QLabel* lblLS_GapBetweenLines = nullptr;
    TNumberBox* nbLS_LineGap = nullptr;
    QLabel* lblLS_StampText = nullptr;
    QPlainTextEdit* memoText = nullptr;
    QPushButton* btnLS_Calc = nullptr;
    QPushButton* btnLS_MakePlaceholder = nullptr;
    QPlainTextEdit* memoUsage = nullptr;
    QWidget* tabLS_EditFont = nullptr;
    QLabel* lblLS_FontFace = nullptr;
    QLineEdit* edFontName = nullptr;
    QTableWidget* sgrid = nullptr;
    QPushButton* btnLS_Save = nullptr;
    QPushButton* btnLS_SaveAs = nullptr;
    QPushButton* btnLS_Close = nullptr;

private:
    void showMainPage();
    void showEditPage();
    // Edit, Rename, Delete and Calculate, which need a set.
    void enableSetButtons(bool enabled);
    // A new set of that name, appended, selected in the combo.
    int appendFontSet(TLS_FontSet set);
    // The letters in that family at the grid's size, the rows as high as they need.
    void setGridFontFamily(const QString& family);
    std::vector<TStampGridRow> gridRows() const;
    QString gridText(int row, int column) const;
    void setGridText(int row, int column, const QString& text);
    // Connects a button to a handler; what the handler throws is shown.
    void onClick(QPushButton* button, void (TfrmLetterStampSimulator::*handler)());

    Prompts& FPrompts;
    TLS_FontSets FFontSets;    // one per combo item, in the same order
    QString FAppDataPath;
    int FEditingFontSet = -1;  // index of the set the edit page edits; -1 for a new set
    bool FIsModified = false;
    // The program's own file could not be read whole at the last opening:
    // it is copied aside before it is next written.
    bool FOwnFileUnreadable = false;
    TPointF FFrameSize;
    bool FFrameCreate = false;
};

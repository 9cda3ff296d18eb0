/*
 * Keeps named sets of letter stamps and works out what a text needs from the chosen set. The main
 * page selects a set, takes the text and shows the usage report; the editor page shows one set as
 * a grid, with FEditingFontSet holding its index, or -1 for a new one. FFontSets and the combo box
 * are parallel lists: item i names set i, so a change to one has to be matched in the other.
 * Saving, renaming, deleting and importing rewrite the user's own file at once. prepareOpening has
 * to run before the dialog is shown, since it sets that file's path and loads it.
 */
#include "widgets/letter_stamp_simulator.h"

#include "core/errors.h"
#include "core/number_format.h"
#include "i18n/messages.h"
#include "tools/prompts.h"
#include "widgets/named_widgets.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLetterColumn = 0, kQtyColumn = 1, kWidthColumn = 2;

// The grid's name of the blank stamp.
const QString kSpaceName = QStringLiteral("SPACE");

// The letters a new set starts with: capitals, small letters, digits, the
// punctuation of a stamp case, and the blank.
QStringList defaultLetters() {
    // 26 capitals, 26 small letters, 10 digits, 31 signs and the blank make 94 entries, so SPACE
    // stands at index 93.
    QStringList letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters << QString(QLatin1Char(c));
    for (char c = 'a'; c <= 'z'; ++c)
        letters << QString(QLatin1Char(c));
    for (char c = '0'; c <= '9'; ++c)
        letters << QString(QLatin1Char(c));
    for (const QChar c : QStringLiteral("~!@#$%^&*()-+_=[]{}\\|:;'\",./<>?"))
        letters << QString(c);
    letters << kSpaceName;
    return letters;
}

QFont arial18() { return QFont(QStringLiteral("Arial"), 18); }

// The name the export proposes, and the file type of font-set files.
constexpr const char* kExportFileName = "letter_stamp_export_from_tesvano_cad.vekls";

QString fileFilter() { return QStringLiteral("Letter stamp file for Tesvano CAD (*.vekls)"); }

}  // namespace

TfrmLetterStampSimulator::TfrmLetterStampSimulator(Prompts& prompts, QWidget* parent)
    : QDialog(parent), FPrompts(prompts) {
    setObjectName(QStringLiteral("frmLetterStampSimulator"));
    setWindowTitle(QStringLiteral("Letter Stamp Simulator"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // Two pages and no tab headers: the buttons switch between them.
    tabControl_LS = new QStackedWidget(this);
    tabControl_LS->setObjectName(QStringLiteral("tabControl_LS"));
    layout->addWidget(tabControl_LS);

    // ---- The main page ----
    tabLS_Main = new QWidget(tabControl_LS);
    tabLS_Main->setObjectName(QStringLiteral("tabLS_Main"));
    auto* main = new QVBoxLayout(tabLS_Main);
    auto* sets = new QHBoxLayout;
    lblLS_FontSet = label(tabLS_Main, "lblLS_FontSet", QStringLiteral("Font Set Name: "));
    cmbLS_FontSet = new QComboBox(tabLS_Main);
    cmbLS_FontSet->setObjectName(QStringLiteral("cmbLS_FontSet"));
    cmbLS_FontSet->setMinimumContentsLength(16);
    cmbLS_FontSet->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btnLS_AddFont = button(tabLS_Main, "btnLS_AddFont", QStringLiteral("Add"));
    btnLS_EditFont = button(tabLS_Main, "btnLS_EditFont", QStringLiteral("Edit"));
    btnLS_Rename = button(tabLS_Main, "btnLS_Rename", QStringLiteral("Rename"));
    btnLS_DeleteFont = button(tabLS_Main, "btnLS_DeleteFont", QStringLiteral("Delete"));
    btnLS_Import = button(tabLS_Main, "btnLS_Import", QStringLiteral("Import"));
    btnLS_Export = button(tabLS_Main, "btnLS_Export", QStringLiteral("Export"));
    sets->addWidget(lblLS_FontSet);
    sets->addWidget(cmbLS_FontSet, 1);
    for (QPushButton* b : {btnLS_AddFont, btnLS_EditFont, btnLS_Rename, btnLS_DeleteFont, btnLS_Import, btnLS_Export})
        sets->addWidget(b);
    main->addLayout(sets);

    auto* sizes = new QHBoxLayout;
    lblLS_StampHeight = label(tabLS_Main, "lblLS_StampHeight", QStringLiteral("Stamp Height (mm): "));
    nbLS_LetterHeight = TNumberBox::create(tabLS_Main, "nbLS_LetterHeight", 1, 0.0, 1000.0, 7.0);
    lblLS_GapBetweenLines = label(tabLS_Main, "lblLS_GapBetweenLines", QStringLiteral("Gap Between Lines: "));
    nbLS_LineGap = TNumberBox::create(tabLS_Main, "nbLS_LineGap", 1, 0.0, 1000.0, 0.0);
    lblLS_StampHeight->setBuddy(nbLS_LetterHeight);
    lblLS_GapBetweenLines->setBuddy(nbLS_LineGap);
    sizes->addWidget(lblLS_StampHeight);
    sizes->addWidget(nbLS_LetterHeight);
    sizes->addSpacing(16);
    sizes->addWidget(lblLS_GapBetweenLines);
    sizes->addWidget(nbLS_LineGap);
    sizes->addStretch();
    main->addLayout(sizes);

    lblLS_StampText = label(tabLS_Main, "lblLS_StampText", QStringLiteral("Stamp Text: "));
    memoText = new QPlainTextEdit(tabLS_Main);
    memoText->setObjectName(QStringLiteral("memoText"));
    memoText->setFont(arial18());
    memoText->setLineWrapMode(QPlainTextEdit::NoWrap);
    lblLS_StampText->setBuddy(memoText);
    main->addWidget(lblLS_StampText);
    main->addWidget(memoText, 2);
    auto* actions = new QHBoxLayout;
    btnLS_Calc = button(tabLS_Main, "btnLS_Calc", QStringLiteral("Calculate"));
    btnLS_MakePlaceholder = button(tabLS_Main, "btnLS_MakePlaceholder", QStringLiteral("Create Frame"));
    // The set's buttons wait for a set, the frame for a stamped line.
    for (QPushButton* b : {btnLS_EditFont, btnLS_Rename, btnLS_DeleteFont, btnLS_Calc, btnLS_MakePlaceholder})
        b->setEnabled(false);
    actions->addWidget(btnLS_Calc);
    actions->addWidget(btnLS_MakePlaceholder);
    actions->addStretch();
    main->addLayout(actions);
    memoUsage = new QPlainTextEdit(tabLS_Main);
    memoUsage->setObjectName(QStringLiteral("memoUsage"));
    memoUsage->setFont(arial18());
    memoUsage->setReadOnly(true);
    main->addWidget(memoUsage, 3);
    tabControl_LS->addWidget(tabLS_Main);

    // ---- The font-set editor ----
    tabLS_EditFont = new QWidget(tabControl_LS);
    tabLS_EditFont->setObjectName(QStringLiteral("tabLS_EditFont"));
    auto* edit = new QVBoxLayout(tabLS_EditFont);
    auto* face = new QHBoxLayout;
    lblLS_FontFace = label(tabLS_EditFont, "lblLS_FontFace", QStringLiteral("Font Name:"));
    edFontName = new QLineEdit(tabLS_EditFont);
    edFontName->setObjectName(QStringLiteral("edFontName"));
    lblLS_FontFace->setBuddy(edFontName);
    face->addWidget(lblLS_FontFace);
    face->addWidget(edFontName, 1);
    edit->addLayout(face);
    sgrid = new QTableWidget(kGridRows, 3, tabLS_EditFont);
    sgrid->setObjectName(QStringLiteral("sgrid"));
    sgrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setGridFontFamily(arial18().family());
    edit->addWidget(sgrid, 1);
    auto* saving = new QHBoxLayout;
    btnLS_Save = button(tabLS_EditFont, "btnLS_Save", QStringLiteral("Save"));
    btnLS_SaveAs = button(tabLS_EditFont, "btnLS_SaveAs", QStringLiteral("Save As..."));
    btnLS_Close = button(tabLS_EditFont, "btnLS_Close", QStringLiteral("Close"));
    saving->addWidget(btnLS_Save);
    saving->addWidget(btnLS_SaveAs);
    saving->addStretch();
    saving->addWidget(btnLS_Close);
    edit->addLayout(saving);
    tabControl_LS->addWidget(tabLS_EditFont);
    // Filled before cellChanged is connected below. clearGrid also blocks the grid's signals, so
    // later calls do not mark the set as modified either.
    clearGrid();
    resize(820, 620);

    connect(cmbLS_FontSet, &QComboBox::currentIndexChanged, this, [this] { cmbLS_FontSetChange(); });
    connect(edFontName, &QLineEdit::textEdited, this, [this] { edFontNameTyping(); });
    // Any cell change that gets through counts as an unsaved edit, so code filling the grid has to
    // block its signals first.
    connect(sgrid, &QTableWidget::cellChanged, this, [this] { FIsModified = true; });
    onClick(btnLS_AddFont, &TfrmLetterStampSimulator::btnLS_AddFontClick);
    onClick(btnLS_EditFont, &TfrmLetterStampSimulator::btnLS_EditFontClick);
    onClick(btnLS_Rename, &TfrmLetterStampSimulator::btnLS_RenameClick);
    onClick(btnLS_DeleteFont, &TfrmLetterStampSimulator::btnLS_DeleteFontClick);
    onClick(btnLS_Import, &TfrmLetterStampSimulator::btnLS_ImportClick);
    onClick(btnLS_Export, &TfrmLetterStampSimulator::btnLS_ExportClick);
    onClick(btnLS_Calc, &TfrmLetterStampSimulator::btnLS_CalcClick);
    onClick(btnLS_MakePlaceholder, &TfrmLetterStampSimulator::btnLS_MakePlaceholderClick);
    onClick(btnLS_Close, &TfrmLetterStampSimulator::btnLS_CloseClick);
    connect(btnLS_Save, &QPushButton::clicked, this, [this] { guarded(FPrompts, [this] { btnLS_SaveClick(false); }); });
    connect(btnLS_SaveAs, &QPushButton::clicked, this, [this] { guarded(FPrompts, [this] { btnLS_SaveClick(true); }); });
}

// Routes a click to a member handler through guarded, because handlers may throw, as
// btnLS_SaveClick does with UserError, and an exception must not travel through Qt's event loop.
// Save and Save As are connected apart from this, as their handler takes an argument.
void TfrmLetterStampSimulator::onClick(QPushButton* b, void (TfrmLetterStampSimulator::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, handler] { guarded(FPrompts, [this, handler] { (this->*handler)(); }); });
}

// ---- Opening and the font-set file ----------------------------------------------

void TfrmLetterStampSimulator::prepareOpening(const QString& appDataPath) {
    // The path comes first, because getFilename builds on it. The old sets are dropped before
    // loading; otherwise loadAllFontSets would skip the file's sets as names already present.
    FAppDataPath = appDataPath;
    clearFontSets();
    FOwnFileUnreadable = false;
    const QString error = loadAllFontSets(getFilename());
    if (!error.isEmpty()) {
        // The sets before the damage are offered; the file itself must
        // survive the next write, which would store only those.
        FOwnFileUnreadable = true;
        FPrompts.showError(error + QLatin1Char('\n') + i18n::text(QStringLiteral("LS_FileKeptAside")));
    }
    showMainPage();
    // Cleared on each opening, so a frame asked for last time is not taken as asked for again.
    FFrameCreate = false;
}

QString TfrmLetterStampSimulator::getFilename() const { return fontSetFilePath(FAppDataPath); }

// Merges the file's sets into FFontSets by name: a set already present wins over one of the same
// name in the file. Returns an error text, empty when there is nothing to report; sets read before
// an error are kept. With A and B loaded, a file holding B and C adds only C, and the selection
// stays as it was because the file's first set was not new.
QString TfrmLetterStampSimulator::loadAllFontSets(const QString& fileName) {
    TFontSetFileContent content = loadFontSetFile(fileName);
    // An import replaces these two values as well; a file that was not read leaves them alone.
    if (content.read) {
        nbLS_LetterHeight->setValue(content.letterHeight);
        nbLS_LineGap->setValue(content.gap);
    }
    // A file of many sets is taken in linear time: the names looked up in a
    // set, the new ones added to the combo in one go.
    QSet<QString> names;
    for (const TLS_FontSet& set : FFontSets)
        names.insert(set.FName);
    QStringList added;
    bool firstIsNew = false, tooMany = false;
    for (size_t k = 0; k < content.sets.size(); ++k) {
        if (names.contains(content.sets[k].FName))
            continue;
        if (FFontSets.size() >= std::size_t(kMaxFontSets)) {
            tooMany = true;
            break;
        }
        // The name is copied before the set is moved away below. Entering it in names also drops a
        // second set of that name later in the same file.
        names.insert(content.sets[k].FName);
        added.append(content.sets[k].FName);
        FFontSets.push_back(std::move(content.sets[k]));
        firstIsNew = firstIsNew || k == 0;
    }
    cmbLS_FontSet->addItems(added);
    // The file's first set being new selects the first set.
    if (firstIsNew) {
        cmbLS_FontSet->setCurrentIndex(0);
        enableSetButtons(true);
    }
    if (tooMany)
        return content.error.isEmpty() ? tooManyFontSetsMessage()
                                       : content.error + QLatin1Char('\n') + tooManyFontSetsMessage();
    return content.error;
}

// Writes FFontSets and the two sizes, to the user's own file or to an export. If the own file was
// not read completely, it is first put aside; an export to another path leaves both that file and
// the flag alone, so the next write to the own file still puts it aside.
void TfrmLetterStampSimulator::saveAllFontSets(const QString& fileName) {
    if (FOwnFileUnreadable && QFileInfo(fileName) == QFileInfo(getFilename())) {
        if (QFileInfo::exists(fileName))
            keepFontSetFileAside(fileName);
        FOwnFileUnreadable = false;
    }
    writeFontSetFile(fileName, nbLS_LetterHeight->value(), nbLS_LineGap->value(), FFontSets);
    FIsModified = false;
}

void TfrmLetterStampSimulator::clearFontSets() {
    // The sets go before the combo box, whose clearing signals a change to index -1; the handler
    // then finds no set and does nothing.
    FFontSets.clear();
    FEditingFontSet = -1;
    cmbLS_FontSet->clear();
}

// Null when nothing is selected. The pointer leads into FFontSets itself, so fetch it again after
// sets are added or removed.
TLS_FontSet* TfrmLetterStampSimulator::getSelectedFontSet() {
    const int index = cmbLS_FontSet->currentIndex();
    return index >= 0 && size_t(index) < FFontSets.size() ? &FFontSets[size_t(index)] : nullptr;
}

// Adds the set before its combo item, since the first item of an empty combo box is selected at
// once and the change handler looks its set up. Returns the new index, valid in both lists: with
// three sets present it is 3.
int TfrmLetterStampSimulator::appendFontSet(TLS_FontSet set) {
    const QString name = set.FName;
    FFontSets.push_back(std::move(set));
    cmbLS_FontSet->addItem(name);
    return int(FFontSets.size()) - 1;
}

// Asks until the name is free or the user gives up. An empty or unchanged name counts as giving
// up: renaming A to A does nothing, while renaming A to an existing B shows the error and asks
// again.
std::optional<QString> TfrmLetterStampSimulator::askFontSetName(const QString& initialName) {
    QString name = initialName;
    for (;;) {
        if (!FPrompts.inputText(i18n::text(QStringLiteral("LS_FontsetNameCaption")),
                                i18n::text(QStringLiteral("LS_FontsetNameQ")), name))
            return std::nullopt;
        if (name.isEmpty() || name == initialName)
            return std::nullopt;
        // Two sets of one name would become one at the next load.
        if (!FFontSets.findFontSetByName(name))
            return name;
        FPrompts.showError(i18n::text(QStringLiteral("LS_NameTaken")).arg(name));
    }
}

// ---- The editing grid -----------------------------------------------------------

QString TfrmLetterStampSimulator::gridText(int row, int column) const {
    const QTableWidgetItem* item = sgrid->item(row, column);
    return item ? item->text() : QString();
}

void TfrmLetterStampSimulator::setGridText(int row, int column, const QString& text) {
    if (QTableWidgetItem* item = sgrid->item(row, column))
        item->setText(text);
    else
        sgrid->setItem(row, column, new QTableWidgetItem(text));
}

// Resets the grid to rows with no letter, quantity 0 and width 3.0, and clears FIsModified.
// Callers that fill in content afterwards have to block the signals again, because the blocker
// here ends with the call.
void TfrmLetterStampSimulator::clearGrid(int rows) {
    const QSignalBlocker quiet(sgrid);
    sgrid->setHorizontalHeaderLabels({QStringLiteral("Letter"), QStringLiteral("Qty."), QStringLiteral("Width (mm)")});
    sgrid->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        setGridText(row, kLetterColumn, QString());
        setGridText(row, kQtyColumn, QStringLiteral("0"));
        setGridText(row, kWidthColumn, QStringLiteral("3.0"));
    }
    FIsModified = false;
}

// Writes the letter column only, so quantities and widths keep what clearGrid put there. Letters
// beyond the last row are left out.
void TfrmLetterStampSimulator::fillGirdWithDefaultLetters() {
    const QSignalBlocker quiet(sgrid);
    const QStringList letters = defaultLetters();
    for (int row = 0; row < letters.size() && row < sgrid->rowCount(); ++row)
        setGridText(row, kLetterColumn, letters[row]);
}

void TfrmLetterStampSimulator::setGridFontFamily(const QString& family) {
    QFont letters = arial18();
    letters.setFamily(family);
    sgrid->setFont(letters);
    // The row numbers keep the dialog's size; the rows fit the letters.
    QFont numbers = font();
    // Setting the size to its own value marks it as explicitly set in the QFont; without that the
    // header could take over the grid's 18 points.
    numbers.setPointSizeF(numbers.pointSizeF());
    sgrid->verticalHeader()->setFont(numbers);
    sgrid->verticalHeader()->setDefaultSectionSize(QFontMetrics(letters).height() + 6);
}

void TfrmLetterStampSimulator::showFontSetInGrid(const TLS_FontSet& set) {
    // setText does not emit textEdited, so edFontNameTyping does not run and the grid's font is
    // set here directly.
    edFontName->setText(set.FFontFace);
    setGridFontFamily(set.FFontFace);
    // Every stamp gets its row, so saving the set never drops one.
    clearGrid(std::max(kGridRows, int(set.FLetterStamps.size())));
    const QSignalBlocker quiet(sgrid);
    int row = 0;
    for (const TLetterStamp& stamp : set.FLetterStamps) {
        // A blank letter would look like an empty cell, so it is shown by name.
        setGridText(row, kLetterColumn, stamp.FLetter == QStringLiteral(" ") ? kSpaceName : stamp.FLetter);
        setGridText(row, kQtyColumn, QString::number(stamp.FQuantity));
        setGridText(row, kWidthColumn, numfmt::general(stamp.FWidth));
        ++row;
    }
}

std::vector<TStampGridRow> TfrmLetterStampSimulator::gridRows() const {
    std::vector<TStampGridRow> rows;
    rows.reserve(size_t(sgrid->rowCount()));
    for (int row = 0; row < sgrid->rowCount(); ++row)
        rows.push_back({gridText(row, kLetterColumn), gridText(row, kQtyColumn), gridText(row, kWidthColumn)});
    return rows;
}

// Does nothing without a selected set. The frame size stays in FFrameSize for the frame button,
// and the report replaces the previous one. The leading :: below picks the free function; without
// it the name would mean this method.
void TfrmLetterStampSimulator::calcStampUsage() {
    TLS_FontSet* set = getSelectedFontSet();
    if (!set)
        return;
    const TStampUsage usage =
        ::calcStampUsage(*set, memoText->toPlainText(), nbLS_LetterHeight->value(), nbLS_LineGap->value());
    memoUsage->setPlainText(usage.report.join(QLatin1Char('\n')));
    FFrameSize = usage.frameSize;
    // Without a stamped line there is no block to frame.
    btnLS_MakePlaceholder->setEnabled(usage.stampedLines > 0);
}

// ---- Pages and buttons ------------------------------------------------------------

void TfrmLetterStampSimulator::showMainPage() { tabControl_LS->setCurrentWidget(tabLS_Main); }

void TfrmLetterStampSimulator::showEditPage() { tabControl_LS->setCurrentWidget(tabLS_EditFont); }

bool TfrmLetterStampSimulator::isEditPageShown() const { return tabControl_LS->currentWidget() == tabLS_EditFont; }

// Leaves out btnLS_MakePlaceholder, which depends on the stamped lines of a calculation, and Add,
// Import and Export, which work without a set.
void TfrmLetterStampSimulator::enableSetButtons(bool enabled) {
    for (QPushButton* b : {btnLS_EditFont, btnLS_DeleteFont, btnLS_Rename, btnLS_Calc})
        b->setEnabled(enabled);
}

// ---- Event handlers -----------------------------------------------------------------

void TfrmLetterStampSimulator::cmbLS_FontSetChange() {
    if (const TLS_FontSet* set = getSelectedFontSet()) {
        QFont font = memoText->font();
        font.setFamily(set->FFontFace);
        memoText->setFont(font);
    }
}

void TfrmLetterStampSimulator::edFontNameTyping() { setGridFontFamily(edFontName->text()); }

void TfrmLetterStampSimulator::btnLS_AddFontClick() {
    // -1 makes btnLS_SaveClick ask for a name and append a set.
    FEditingFontSet = -1;
    clearGrid();
    fillGirdWithDefaultLetters();
    showEditPage();
}

void TfrmLetterStampSimulator::btnLS_EditFontClick() {
    const TLS_FontSet* set = getSelectedFontSet();
    if (!set)
        return;
    // An index is kept rather than a pointer, so that btnLS_DeleteFontClick can correct it when
    // sets are removed.
    FEditingFontSet = cmbLS_FontSet->currentIndex();
    showFontSetInGrid(*set);
    FIsModified = false;
    showEditPage();
}

// Saves the grid into the edited set, or into a new one for a new set and for Save As. The new set
// is appended empty, selected, and then filled by the same lines as an existing one. With three
// sets, Save As on index 1 creates index 3 and leaves set 1 as it was. Cancelling the name leaves
// the editor open with nothing changed.
void TfrmLetterStampSimulator::btnLS_SaveClick(bool saveAs) {
    // Every row is read before anything changes: a bad cell throws here.
    std::vector<TLetterStamp> stamps = readStampGrid(gridRows());
    int target = FEditingFontSet;
    if (target < 0 || saveAs || size_t(target) >= FFontSets.size()) {
        if (FFontSets.size() >= std::size_t(kMaxFontSets))
            throw UserError(tooManyFontSetsMessage());
        const std::optional<QString> name = askFontSetName(QString());
        if (!name)
            return;
        TLS_FontSet set;
        set.FName = *name;
        target = appendFontSet(std::move(set));
        cmbLS_FontSet->setCurrentIndex(target);
        FEditingFontSet = target;
        enableSetButtons(true);
    }
    // Taken only after a possible append, which can move the sets in memory.
    TLS_FontSet& set = FFontSets[size_t(target)];
    set.FFontFace = edFontName->text();
    set.FLetterStamps = std::move(stamps);
    saveAllFontSets(getFilename());
    // The combo's change handler cannot do this: a new set had no font name yet when it was
    // selected, and saving an existing set does not change the selection.
    QFont font = memoText->font();
    font.setFamily(set.FFontFace);
    memoText->setFont(font);
    showMainPage();
}

void TfrmLetterStampSimulator::btnLS_CloseClick() {
    // Asks only after a cell was edited; any answer but Yes stays in the editor. Leaving needs no
    // undoing, because the edits live in the grid until they are saved.
    if (FIsModified && FPrompts.ask(Prompts::Kind::Confirmation, i18n::text(QStringLiteral("LS_ok2close")),
                                    {Prompts::Answer::Yes, Prompts::Answer::No}) != Prompts::Answer::Yes)
        return;
    showMainPage();
}

void TfrmLetterStampSimulator::btnLS_RenameClick() {
    TLS_FontSet* set = getSelectedFontSet();
    if (!set)
        return;
    const int index = cmbLS_FontSet->currentIndex();
    const std::optional<QString> name = askFontSetName(set->FName);
    if (!name)
        return;
    set->FName = *name;
    cmbLS_FontSet->setItemText(index, *name);
    saveAllFontSets(getFilename());
}

void TfrmLetterStampSimulator::btnLS_DeleteFontClick() {
    const int index = cmbLS_FontSet->currentIndex();
    if (index < 0)
        return;
    if (FPrompts.ask(Prompts::Kind::Confirmation, i18n::text(QStringLiteral("LS_ok2delete")),
                     {Prompts::Answer::Yes, Prompts::Answer::No}) != Prompts::Answer::Yes)
        return;
    // The set goes first, so the combo's change finds its item's set.
    FFontSets.erase(FFontSets.begin() + index);
    // Indexes above the removed one move down: deleting set 1 while FEditingFontSet is 3 makes it
    // 2. If the edited set itself goes, -1 turns a later save into a new set.
    if (FEditingFontSet == index)
        FEditingFontSet = -1;
    else if (FEditingFontSet > index)
        --FEditingFontSet;
    cmbLS_FontSet->removeItem(index);
    saveAllFontSets(getFilename());
    if (cmbLS_FontSet->count() == 0)
        enableSetButtons(false);
    else
        cmbLS_FontSet->setCurrentIndex(0);
}

// Merges rather than replaces, through loadAllFontSets. Sets read before an error are kept, so the
// own file is written even after the message.
void TfrmLetterStampSimulator::btnLS_ImportClick() {
    const QString fileName = FPrompts.openFileName(btnLS_Import->text(), QString(), fileFilter());
    if (fileName.isEmpty())
        return;
    const QString error = loadAllFontSets(fileName);
    if (!error.isEmpty())
        FPrompts.showError(error);
    saveAllFontSets(getFilename());
}

void TfrmLetterStampSimulator::btnLS_ExportClick() {
    QString fileName = FPrompts.saveFileName(btnLS_Export->text(), QString::fromLatin1(kExportFileName), fileFilter());
    if (fileName.isEmpty())
        return;
    // Only a name without any suffix gets one: stamps becomes stamps.vekls, while stamps.old
    // stays. The export holds the whole list, not just the selected set.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".vekls");
    saveAllFontSets(fileName);
}

// FFrameCreate tells this way of closing from the others; calcStampUsage has left the size in
// FFrameSize, and its result is what enables the button.
void TfrmLetterStampSimulator::btnLS_MakePlaceholderClick() {
    FFrameCreate = true;
    accept();
}

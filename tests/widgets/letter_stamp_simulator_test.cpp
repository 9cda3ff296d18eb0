// Invariants under test: the simulator's combo box and its sets stay one to
// one through add, save, rename, delete and import, and every such change
// rewrites the program's font-set file; a question answered No or a bad grid
// cell changes nothing; no two sets get one name; a damaged file is reported,
// its readable sets offered and the file kept aside before it is replaced;
// Create Frame waits for a calculation with a stamped line.
#include "widgets/letter_stamp_simulator.h"

#include "support/recording_prompts.h"
#include "widgets/number_box.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drives the letter stamp dialog through its own buttons, grid and boxes, against a font-set file
// in a temporary folder. A test writes that file, has prepareOpening read it, queues answers in
// prompts and clicks. It then compares three views of the result: the combo box, fontSets() and
// the file read back from disk. Answers must be queued before the click that uses them, because
// the dialog takes them while the click runs. prompts is declared before dialog because members
// are constructed in that order and the dialog is built on it.
class LetterStampSimulator : public ::testing::Test {
protected:
    QTemporaryDir data;
    RecordingPrompts prompts;
    TfrmLetterStampSimulator dialog{prompts};

    QString ownFile() const { return QDir(data.path()).filePath("scrt_fontsets.vekls"); }
    // ASSERT_TRUE returns only from this helper, so a test goes on after a failed open, though it
    // is marked failed. The file is closed, and its bytes flushed, when the local QFile goes out
    // of scope.
    void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value.
    QByteArray readFile(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
    // Parses the file as it now lies on disk, so a check on it shows that a change was written and
    // not merely held in the dialog.
    TFontSetFileContent ownContent() { return readFontSetFile(readFile(ownFile())); }
    QStringList comboItems() const {
        QStringList items;
        for (int i = 0; i < dialog.cmbLS_FontSet->count(); ++i)
            items << dialog.cmbLS_FontSet->itemText(i);
        return items;
    }
    QStringList setNames() const {
        QStringList names;
        for (const TLS_FontSet& set : dialog.fontSets())
            names << set.FName;
        return names;
    }
    // The bytes must be on disk before prepareOpening, which reads the sets from the folder it is
    // given.
    void open(const QByteArray& ownBytes) {
        writeFile(ownFile(), ownBytes);
        dialog.prepareOpening(data.path());
    }
    void setCell(int row, int column, const QString& text) { dialog.sgrid->item(row, column)->setText(text); }
    bool setButtonsEnabled() const {
        return dialog.btnLS_EditFont->isEnabled() && dialog.btnLS_Rename->isEnabled() &&
               dialog.btnLS_DeleteFont->isEnabled() && dialog.btnLS_Calc->isEnabled();
    }
    // Not the negation of setButtonsEnabled: with one of the four buttons enabled, that one is
    // false and this one true. Tests expect either all four or none, so a mixed state fails both
    // ways.
    bool anySetButtonEnabled() const {
        return dialog.btnLS_EditFont->isEnabled() || dialog.btnLS_Rename->isEnabled() ||
               dialog.btnLS_DeleteFont->isEnabled() || dialog.btnLS_Calc->isEnabled();
    }
};

// Basic holds two A stamps 3 wide, one B 4 wide and five blanks 2 wide; the calculation test
// relies on these numbers. Other has no stamps and names no font face, which the import test uses
// to see the default face.
const QByteArray kTwoSets =
    R"({"letter_height":7.0,"gap":0.0,"font_sets":[{"name":"Basic","font_face":"Serif","stamps":[)"
    R"({"lt":"A","w":3.0,"q":2},{"lt":"B","w":4.0,"q":1},{"lt":" ","w":2.0,"q":5}]},{"name":"Other","stamps":[]}]})";

TEST_F(LetterStampSimulator, AddEditAndSaveASet) {
    dialog.prepareOpening(data.path());
    EXPECT_TRUE(prompts.messages.empty()) << "no file yet: nothing to say";
    EXPECT_FALSE(anySetButtonEnabled());

    dialog.btnLS_AddFont->click();
    ASSERT_TRUE(dialog.isEditPageShown());
    ASSERT_EQ(dialog.sgrid->rowCount(), 200);
    // Samples of the default letters by row: 26 rows lie between "A" and "a", 26 more before "0",
    // and ten before the first sign at 62. The blank is spelled out as SPACE in row 93, and the
    // rows from 94 start empty.
    const std::pair<int, const char*> defaults[] = {{0, "A"}, {26, "a"}, {52, "0"}, {62, "~"}, {81, "\\"},
                                                    {86, "\""}, {92, "?"}, {93, "SPACE"}, {94, ""}};
    for (const auto& [row, letter] : defaults)
        EXPECT_EQ(dialog.sgrid->item(row, 0)->text(), letter) << row;
    EXPECT_EQ(dialog.sgrid->item(0, 1)->text(), "0");
    EXPECT_EQ(dialog.sgrid->item(0, 2)->text(), "3.0");
    // Filling the grid with defaults must not count as a change by the user.
    EXPECT_FALSE(dialog.isModified());

    // Rows as typed: "AB" is saved as "A", the first row of a letter wins,
    // "SPACE" is the blank, empty rows are skipped.
    dialog.clearGrid();
    // The columns are letter, quantity and width. The third row has no letter, so its "x" and "y"
    // are not reported as bad numbers. Four rows thus leave two stamps: the blank, and A with
    // quantity 4 rather than 9.
    const char* rows[][3] = {{"SPACE", "2", "2.5"}, {"AB", "4", "3.2"}, {"", "x", "y"}, {"A", "9", "9"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            setCell(r, c, rows[r][c]);
    EXPECT_TRUE(dialog.isModified());
    dialog.edFontName->setText("Serif");
    prompts.texts = {QString("Mine")};
    dialog.btnLS_Save->click();
    EXPECT_FALSE(dialog.isEditPageShown());
    EXPECT_EQ(comboItems(), QStringList{"Mine"});
    EXPECT_TRUE(setButtonsEnabled());
    const TFontSetFileContent saved = ownContent();
    ASSERT_EQ(saved.sets.size(), 1u);
    EXPECT_EQ(saved.sets[0].FFontFace, "Serif");
    ASSERT_EQ(saved.sets[0].FLetterStamps.size(), 2u);
    EXPECT_EQ(saved.sets[0].FLetterStamps[0].FLetter, " ");
    EXPECT_EQ(saved.sets[0].FLetterStamps[1].FLetter, "A");
    EXPECT_EQ(saved.sets[0].FLetterStamps[1].FQuantity, 4);

    // Edit shows it back; Save keeps the set, Save As makes a second one.
    dialog.btnLS_EditFont->click();
    EXPECT_EQ(dialog.sgrid->item(0, 0)->text(), "SPACE");
    // The width is kept in single precision: 3.2 becomes the nearest such value, shown here with
    // 15 significant digits.
    EXPECT_EQ(dialog.sgrid->item(1, 2)->text(), "3.20000004768372");
    EXPECT_EQ(dialog.sgrid->item(2, 0)->text(), "");
    setCell(0, 1, "7");
    // No name is queued: saving an edited set keeps its name, while Save As below needs a new one.
    dialog.btnLS_Save->click();
    EXPECT_EQ(ownContent().sets[0].FLetterStamps[0].FQuantity, 7);
    dialog.btnLS_EditFont->click();
    prompts.texts = {QString("Copy")};
    dialog.btnLS_SaveAs->click();
    EXPECT_EQ(comboItems(), (QStringList{"Mine", "Copy"}));
    EXPECT_EQ(setNames(), comboItems());
    EXPECT_EQ(ownContent().sets.size(), 2u);
}

TEST_F(LetterStampSimulator, BadCellsAndTakenNamesChangeNothing) {
    open(kTwoSets);
    const QByteArray before = readFile(ownFile());
    // A bad cell: the message, no name asked, no set, the editor stays.
    dialog.btnLS_AddFont->click();
    setCell(1, 1, "many");
    dialog.btnLS_Save->click();
    // The message counts rows from one, so grid row 1 is reported as Row 2.
    EXPECT_EQ(prompts.messageTexts(), QStringList{"Row 2: \"many\" is not a valid number."});
    EXPECT_TRUE(dialog.isEditPageShown());
    EXPECT_EQ(setNames(), (QStringList{"Basic", "Other"}));
    // The rejected new set still counts as a change, so Close asks first; this is the first of the
    // three questions counted below.
    prompts.answers = {Prompts::Answer::Yes};
    dialog.btnLS_Close->click();
    // The same bad cell in a set being edited leaves the set whole.
    dialog.btnLS_EditFont->click();
    EXPECT_FALSE(dialog.isModified());
    setCell(2, 2, "wide");
    dialog.btnLS_Save->click();
    // The bad cell lies in the third row, after two good ones. All three stamps remain, so the set
    // is not replaced until the whole grid has been read.
    EXPECT_EQ(dialog.fontSets()[0].FLetterStamps.size(), 3u);
    EXPECT_EQ(readFile(ownFile()), before);

    // Close with changes answered No stays; Yes leaves without saving.
    prompts.answers = {Prompts::Answer::No, Prompts::Answer::Yes};
    dialog.btnLS_Close->click();
    EXPECT_TRUE(dialog.isEditPageShown());
    dialog.btnLS_Close->click();
    EXPECT_FALSE(dialog.isEditPageShown());
    ASSERT_EQ(prompts.questions.size(), 3u);
    EXPECT_EQ(prompts.questions[1].text,
              "Font set is changed. Do you want to leave without saving the changes?");
    EXPECT_EQ(readFile(ownFile()), before);

    // Rename to a taken name asks again; Cancel then changes nothing.
    prompts.messages.clear();
    // The taken name brings the message and a second request for a name; std::nullopt answers that
    // one as Cancel.
    prompts.texts = {QString("Other"), std::nullopt};
    dialog.btnLS_RenameClick();
    EXPECT_EQ(prompts.messageTexts(), QStringList{"A font set named \"Other\" exists already. Please choose another name."});
    EXPECT_EQ(setNames(), (QStringList{"Basic", "Other"}));
    prompts.texts = {QString("Other"), QString("Third")};
    dialog.btnLS_Rename->click();
    // The renamed set keeps its place at the front, in the box and in the file.
    EXPECT_EQ(comboItems(), (QStringList{"Third", "Other"}));
    EXPECT_EQ(ownContent().sets[0].FName, "Third");
}

TEST_F(LetterStampSimulator, DeletingTheLastSetDisablesItsButtons) {
    open(kTwoSets);
    EXPECT_TRUE(setButtonsEnabled());
    EXPECT_EQ(dialog.cmbLS_FontSet->currentIndex(), 0);
    prompts.answers = {Prompts::Answer::No};
    dialog.btnLS_DeleteFont->click();
    EXPECT_EQ(setNames(), (QStringList{"Basic", "Other"}));
    EXPECT_EQ(prompts.questions.back().text, "Do you want to delete this font set?");

    // Two answers, one for each of the two deletions that follow.
    prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::Yes};
    dialog.cmbLS_FontSet->setCurrentIndex(1);
    dialog.btnLS_DeleteFont->click();
    EXPECT_EQ(comboItems(), QStringList{"Basic"});
    // With the last entry of the list gone, the selection moves to the set that remains, so the
    // buttons still have a set to work on.
    EXPECT_EQ(dialog.cmbLS_FontSet->currentIndex(), 0);
    EXPECT_TRUE(setButtonsEnabled());
    dialog.btnLS_DeleteFont->click();
    EXPECT_TRUE(comboItems().isEmpty());
    EXPECT_FALSE(anySetButtonEnabled());
    EXPECT_TRUE(ownContent().sets.empty());
}

TEST_F(LetterStampSimulator, ImportAddsNewSetsAndExportWritesACopy) {
    open(kTwoSets);
    const QString imported = QDir(data.path()).filePath("in.vekls");
    // Other is already known and carries a different face here, while New is not known. Height and
    // gap differ from the 7.0 and 0.0 of the open file, so the checks can tell that they were
    // taken over.
    writeFile(imported, R"({"letter_height":5.0,"gap":1.5,"font_sets":[{"name":"Other","font_face":"X"},{"name":"New"}]})");
    prompts.fileNames = {imported};
    dialog.btnLS_Import->click();
    EXPECT_EQ(comboItems(), (QStringList{"Basic", "Other", "New"}));
    EXPECT_EQ(dialog.fontSets()[1].FFontFace, "Arial") << "a known name keeps its set";
    EXPECT_EQ(dialog.nbLS_LetterHeight->value(), 5.0);
    EXPECT_EQ(dialog.nbLS_LineGap->value(), 1.5);
    const TFontSetFileContent own = ownContent();
    EXPECT_EQ(own.sets.size(), 3u);
    EXPECT_EQ(own.gap, 1.5);

    prompts.fileNames = {QDir(data.path()).filePath("out")};
    dialog.btnLS_Export->click();
    // The name was given without an extension, and .vekls was added. The export matches the
    // program's own file byte for byte.
    EXPECT_EQ(readFile(QDir(data.path()).filePath("out.vekls")), readFile(ownFile()));
    prompts.fileNames = {QString()};
    dialog.btnLS_Import->click();  // Cancel
    EXPECT_EQ(comboItems().size(), 3);
}

TEST_F(LetterStampSimulator, ADamagedFileIsReportedAndKeptAside) {
    // The stamp in Bad has a letter but no width or quantity. That drops the whole set, while Kept
    // stays usable.
    const QByteArray damaged = R"({"font_sets":[{"name":"Kept"},{"name":"Bad","stamps":[{"lt":"A"}]}]})";
    open(damaged);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains(QDir::toNativeSeparators(ownFile())));
    EXPECT_EQ(comboItems(), QStringList{"Kept"});
    prompts.texts = {QString("Added")};
    dialog.btnLS_AddFont->click();
    dialog.btnLS_Save->click();
    // The copy holds the original bytes, Bad included, although the file itself now has only Kept
    // and Added.
    EXPECT_EQ(readFile(QDir(data.path()).filePath("scrt_fontsets_unreadable.vekls")), damaged);
    EXPECT_EQ(ownContent().sets.size(), 2u);
}

TEST_F(LetterStampSimulator, AWidthBeyondASingleIsReportedAndADeletionSticks) {
    // The largest single-precision number is about 3.4e38, so 1e39 is valid JSON but does not fit
    // the width.
    const QByteArray file = R"({"font_sets":[{"name":"Kept","stamps":[{"lt":"A","w":3.0,"q":1}]},)"
                            R"({"name":"Huge","stamps":[{"lt":"B","w":1e39,"q":1}]}]})";
    open(file);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains(QDir::toNativeSeparators(ownFile())));
    EXPECT_TRUE(prompts.messages[0].text.contains("\"w\""));
    EXPECT_EQ(comboItems(), QStringList{"Kept"});
    // The deletion is written; the file as it was is kept aside whole.
    prompts.messages.clear();
    prompts.answers = {Prompts::Answer::Yes};
    dialog.btnLS_DeleteFont->click();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messageTexts().join('\n').toStdString();
    EXPECT_TRUE(ownContent().sets.empty());
    EXPECT_EQ(readFile(QDir(data.path()).filePath("scrt_fontsets_unreadable.vekls")), file);
    // Opening again reads the rewritten file: it is readable, so nothing is reported, and Kept
    // does not come back from the copy set aside.
    dialog.prepareOpening(data.path());
    EXPECT_TRUE(comboItems().isEmpty()) << "the deleted set stays deleted";
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(LetterStampSimulator, NoSetIsAddedBeyondTheLimit) {
    TLS_FontSets sets;
    // One place is left free, so that the import below reaches the limit partway through its list.
    sets.resize(std::size_t(kMaxFontSets - 1));
    for (int i = 0; i < kMaxFontSets - 1; ++i)
        sets[std::size_t(i)].FName = QString("Set %1").arg(i);
    open(fontSetFileBytes(7, 0, sets));
    EXPECT_TRUE(prompts.messages.empty());
    // An import fills the last place and says what it left out.
    const QString imported = QDir(data.path()).filePath("in.vekls");
    // Set 0 is known and takes no place, New takes the last one and Newer is left out.
    writeFile(imported, R"({"font_sets":[{"name":"Set 0"},{"name":"New"},{"name":"Newer"}]})");
    prompts.fileNames = {imported};
    dialog.btnLS_Import->click();
    EXPECT_EQ(prompts.messageTexts(), QStringList{QString("There can be at most %1 font sets.").arg(kMaxFontSets)});
    EXPECT_EQ(comboItems().size(), kMaxFontSets);
    EXPECT_EQ(comboItems().last(), "New");
    EXPECT_EQ(setNames(), comboItems());
    EXPECT_EQ(ownContent().sets.size(), std::size_t(kMaxFontSets));
    // A new set is refused before its name is asked; the edited one is saved.
    prompts.messages.clear();
    dialog.btnLS_AddFont->click();
    prompts.texts = {QString("Another")};
    dialog.btnLS_Save->click();
    EXPECT_EQ(prompts.messageTexts(), QStringList{QString("There can be at most %1 font sets.").arg(kMaxFontSets)});
    // The queued name is still there, so the limit was checked before the name prompt.
    EXPECT_EQ(prompts.texts.size(), 1u) << "no name was asked";
    EXPECT_EQ(comboItems().size(), kMaxFontSets);
    prompts.messages.clear();
    dialog.btnLS_EditFont->click();
    dialog.btnLS_Save->click();
    // Saving an edited set adds none, so a full list does not stop it.
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(dialog.isEditPageShown());
}

TEST_F(LetterStampSimulator, ASetOfMoreStampsThanRowsIsEditedWhole) {
    TLS_FontSets sets;
    sets.push_back({});
    sets[0].FName = "Large";
    for (int i = 0; i < 250; ++i)
        sets[0].FLetterStamps.push_back({QString(QChar(0x4E00 + i)), 4, 1, 0});
    open(fontSetFileBytes(7, 0, sets));
    dialog.btnLS_EditFont->click();
    // The grid grows past its usual 200 rows; otherwise saving would lose the last 50 stamps.
    EXPECT_EQ(dialog.sgrid->rowCount(), 250);
    dialog.btnLS_Save->click();
    EXPECT_EQ(ownContent().sets[0].FLetterStamps.size(), 250u);
}

TEST_F(LetterStampSimulator, CreateFrameWaitsForAStampedLine) {
    open(kTwoSets);
    // Basic has no stamp for X or Y, so the calculation finds nothing to lay out.
    dialog.memoText->setPlainText("XY");
    dialog.btnLS_Calc->click();
    EXPECT_FALSE(dialog.btnLS_MakePlaceholder->isEnabled()) << "no stamped line, no frame";
    dialog.memoText->setPlainText("AB\nBAX\n");
    dialog.btnLS_Calc->click();
    // Both lines are 7 wide: A and B give 3 + 4, and the X in the second adds nothing. Two lines
    // of height 7 with gap 0 make 14, and the final line break adds no third. Two B are needed but
    // one is held, hence (-1); the two A suffice. mid(9) skips the first nine lines of the report.
    EXPECT_EQ(dialog.memoUsage->toPlainText().split('\n').mid(9),
              (QStringList{QString(33, '-'), "Size: 7.00mm x 14.00mm", "[A]=2", "[B]=2 (-1)"}));
    ASSERT_TRUE(dialog.btnLS_MakePlaceholder->isEnabled());
    dialog.btnLS_MakePlaceholder->click();
    EXPECT_TRUE(dialog.frameCreate());
    EXPECT_EQ(dialog.frameSize(), TPointF(7, 14));
    dialog.prepareOpening(data.path());
    EXPECT_FALSE(dialog.frameCreate()) << "each opening starts without a frame";
}

}  // namespace

// Invariants under test: the font list keeps each family's inner blanks,
// drops blank lines, mirrors the memo into the preview box, and Reset lists
// the installed families once each, sorted, without "@" names.
#include "widgets/font_list.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(FontList, MemoLinesBecomeFamiliesAndResetListsCleanInstalledFamilies) {
    TfrmFontList dialog(nullptr, [] {
        return QStringList{QStringLiteral("Meiryo"), QStringLiteral("@Meiryo"), QStringLiteral("Arial"),
                           QStringLiteral("arial"), QStringLiteral("Yu Gothic UI")};
    });
    dialog.memoFontList->setPlainText(QStringLiteral("  Yu Gothic UI \n   \n\nArial\n"));
    EXPECT_EQ(dialog.fontNames(), (QStringList{QStringLiteral("Yu Gothic UI"), QStringLiteral("Arial")}));
    ASSERT_EQ(dialog.cmbFontList->count(), 2);
    EXPECT_EQ(dialog.cmbFontList->currentIndex(), 0);
    EXPECT_EQ(dialog.memoPreviewText->font().family(), dialog.cmbFontList->currentText());

    dialog.memoFontList->setPlainText(QStringLiteral("Arial"));
    EXPECT_EQ(dialog.cmbFontList->count(), 1) << "surplus items go";

    dialog.Button1->click();
    EXPECT_EQ(dialog.fontNames(),
              (QStringList{QStringLiteral("Arial"), QStringLiteral("Meiryo"), QStringLiteral("Yu Gothic UI")}));

    dialog.memoFontList->clear();
    EXPECT_TRUE(dialog.fontNames().isEmpty());
    EXPECT_EQ(dialog.cmbFontList->count(), 0);
}

TEST(FontList, InstalledFamiliesHaveNoAtNamesOrRepeats) {
    TfrmFontList dialog;
    QStringList families;
    dialog.GetSystemFonts(families);
    QStringList sorted = families;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(families, sorted);
    EXPECT_EQ(families.filter(QRegularExpression(QStringLiteral("^@"))).size(), 0);
    EXPECT_EQ(families.removeDuplicates(), 0);
}

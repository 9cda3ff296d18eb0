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

// The font database tells apart families that several foundries make by a
// tag after the name; QFont takes the family's name alone.
TEST(FontList, NamesAreFamiliesWithoutFoundryTags) {
    struct Case {
        const char* name;
        const char* family;
    };
    const Case cases[] = {
        {"C059 [UKWN]", "C059"},
        {"Noto Sans CJK JP [GOOG]", "Noto Sans CJK JP"},
        {"  Yu Gothic UI  ", "Yu Gothic UI"},
        {"Arial", "Arial"},
        {"[UKWN]", "[UKWN]"},                      // nothing but a tag: kept
        {"Font [Light] Narrow", "Font [Light] Narrow"},  // a bracket inside the name
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfrmFontList::familyName(QString::fromUtf8(c.name)), QString::fromUtf8(c.family)) << c.name;

    TfrmFontList dialog(nullptr, [] {
        return QStringList{QStringLiteral("C059 [UKWN]"), QStringLiteral("C059 [URW]"), QStringLiteral("Arial"),
                           QStringLiteral("@Meiryo [MS]")};
    });
    dialog.Button1->click();
    EXPECT_EQ(dialog.fontNames(), (QStringList{QStringLiteral("Arial"), QStringLiteral("C059")}));
    dialog.memoFontList->setPlainText(QStringLiteral("P052 [UKWN]\nArial"));
    EXPECT_EQ(dialog.fontNames(), (QStringList{QStringLiteral("P052"), QStringLiteral("Arial")}));
    EXPECT_EQ(TfrmFontList::familyNames({QStringLiteral("Z [A]"), QStringLiteral("z [B]"), QStringLiteral("A")}),
              (QStringList{QStringLiteral("Z"), QStringLiteral("A")}))
        << "the order given, each family once";
}

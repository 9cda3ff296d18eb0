// Invariants under test: the text tool's font box lists families by the
// names QFont takes, whether they come from the system or from an options
// file written with foundry tags, and the options file keeps them so.
#include "main_window_fixture.h"

#include <QComboBox>

namespace {

class FontNames : public MainWindowTest {
protected:
    QStringList fontBoxItems() const {
        auto* box = window->findChild<QComboBox*>(QStringLiteral("cmbFontNames"));
        QStringList items;
        for (int i = 0; box && i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
};

TEST_F(FontNames, SystemFamiliesAreListedOnceByFamily) {
    TestServices services = quietServices();
    services.steps.systemFontFamilies = [] {
        return QStringList{QStringLiteral("C059 [UKWN]"), QStringLiteral("C059 [URW]"), QStringLiteral("Arial")};
    };
    start(services);
    EXPECT_EQ(fontBoxItems(), (QStringList{QStringLiteral("C059"), QStringLiteral("Arial")}));
    shutDown();
    EXPECT_TRUE(optionsText().contains(QStringLiteral("family0=C059\r\n"))) << optionsText().toStdString();
    EXPECT_FALSE(optionsText().contains(QStringLiteral("[UKWN]"))) << optionsText().toStdString();
}

TEST_F(FontNames, StoredNamesWithATagStillLoad) {
    writeOptionsText(QStringLiteral("[Text]\nFontFace=C059 [UKWN]\n"
                                    "[Font]\nRequireReset=0\ncount=2\nfamily0=C059 [UKWN]\nfamily1=Arial\n"));
    start(quietServices());
    EXPECT_EQ(fontBoxItems(), (QStringList{QStringLiteral("C059"), QStringLiteral("Arial")}));
    EXPECT_EQ(window->findChild<QComboBox*>(QStringLiteral("cmbFontNames"))->currentText(), QStringLiteral("C059"));
    shutDown();
    EXPECT_TRUE(optionsText().contains(QStringLiteral("FontFace=C059\r\n"))) << optionsText().toStdString();
    EXPECT_FALSE(optionsText().contains(QStringLiteral("[UKWN]"))) << optionsText().toStdString();
}

}  // namespace

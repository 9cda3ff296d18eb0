// Window translation: which phrase a component takes, the unit word and the
// texts kept for it, caption fitting against fixed text sizes, and iron names.
#include "widgets/form_translation.h"

#include "i18n/multi_lang.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Text sizes that do not depend on the platform's fonts: width per point of
// size times a factor, height the size itself; fixedWidth, when set, is the
// width at every size.
class FixedMeasurer : public TextMeasurer {
public:
    // A negative fixedWidth or height means "not set", so zero is a real measurement:
    // FixedMeasurer(5.0) makes a text 80 x 16 at size 16, while FixedMeasurer(0, 0, 0) makes it 0
    // x 0 at every size.
    explicit FixedMeasurer(double widthPerPoint = 5.0, double fixedWidth = -1, double height = -1)
        : widthPerPoint_(widthPerPoint), fixedWidth_(fixedWidth), height_(height) {}
    // Font and text are ignored on purpose. The result depends on the size alone, so the expected
    // widths below hold whatever fonts the machine has.
    QSizeF measure(const QFont&, qreal size, const QString&) const override {
        ++calls;
        return {fixedWidth_ >= 0 ? fixedWidth_ : widthPerPoint_ * size, height_ >= 0 ? height_ : size};
    }
    // Mutable because measure() is const. The count lets a test put a bound on how many sizes a
    // fit tries.
    mutable int calls = 0;

private:
    double widthPerPoint_, fixedWidth_, height_;
};

// The gaps matter as much as the entries. German lacks frmSample and lblOnlyEnglish, so a German
// lookup must fall back to English, and lblNoPhrase is in neither language, so that label has to
// keep its design text.
TMultiLang smallStore() {
    TMultiLang store = TMultiLang::empty();
    const auto add = [&store](const char* lang, const char* key, const QString& phrase) {
        store.addTranslation(QString::fromLatin1(lang), QString::fromLatin1(key), phrase);
    };
    add("en", "frmSample", QStringLiteral("Sample"));
    add("en", "lblWidth", QStringLiteral("Width mm"));
    add("en", "lblOnlyEnglish", QStringLiteral("English only"));
    add("en", "actApply", QStringLiteral("Apply"));
    // A decoy: btnApply is bound to actApply, so this phrase must not appear. If the button were
    // looked up under its own name, German would fall back to this text and the "Anwenden" check
    // would fail.
    add("en", "btnApply", QStringLiteral("Own name of the button"));
    add("en", "sbTool", QStringLiteral("Tool"));
    add("en", "miFile", QStringLiteral("File"));
    add("de", "lblWidth", QStringLiteral("Breite mm"));
    add("de", "actApply", QStringLiteral("Anwenden"));
    add("de", "sbTool", QStringLiteral("Werkzeug"));
    add("de", "miFile", QStringLiteral("Datei"));
    return store;
}

// A dialog holding one control of each kind the translation knows.
struct SampleForm {
    SampleForm() {
        form.setObjectName(QStringLiteral("frmSample"));
        form.setWindowTitle(QStringLiteral("デザイン"));
        auto* layout = new QVBoxLayout(&form);
        // The name is set here because it is the lookup key. The layout is installed on the form,
        // so addWidget makes the form the parent, and the form deletes the control. The plain
        // QWidget return value is why the callers cast back.
        const auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
            return w;
        };
        width = static_cast<QLabel*>(add(new QLabel(QStringLiteral("幅 mm")), "lblWidth"));
        onlyEnglish = static_cast<QLabel*>(add(new QLabel(QStringLiteral("英語")), "lblOnlyEnglish"));
        untranslated = static_cast<QLabel*>(add(new QLabel(QStringLiteral("Gap mm")), "lblNoPhrase"));
        apply = static_cast<QPushButton*>(add(new QPushButton(QStringLiteral("適用")), "btnApply"));
        action = new QAction(QStringLiteral("適用"), &form);
        action->setObjectName(QStringLiteral("actApply"));
        // The binding makes the button take its key from the action. It has to exist before
        // translate() runs, or the button would be translated under btnApply.
        bindButtonToAction(apply, action);
        tool = static_cast<QToolButton*>(add(new QToolButton, "sbTool"));
        // setDefaultAction copies the action's text to the tool button, yet its phrase must still
        // come from sbTool. Together with the bound button above, this covers both rules for a
        // control that has an action.
        tool->setDefaultAction(action);
        auto* bar = new QMenuBar(&form);
        file = bar->addMenu(QStringLiteral("ファイル"));
        file->setObjectName(QStringLiteral("miFile"));
    }
    // Held by value: its destructor deletes the child controls, so the raw pointers below are
    // valid exactly as long as this struct lives.
    QDialog form;
    QLabel* width;
    QLabel* onlyEnglish;
    QLabel* untranslated;
    QPushButton* apply;
    QAction* action;
    QToolButton* tool;
    QMenu* file;
};

class FormTranslation : public ::testing::Test {
protected:
    // Runs one translation pass with the lookup fixed to one language. Each pass in a test uses
    // the same dict, which is what lets a later millimetre pass put back texts that an earlier
    // inch pass replaced.
    void translate(const char* lang, TUnitMode unit = TUnitMode::umMM) {
        const QString code = QString::fromLatin1(lang);
        translateForm(f.form, {[this, code](const QString& key) { return store.getTranslation(code, key); }, unit,
                               &dict, &measurer});
    }
    // Members are destroyed in reverse order, so the controls in f go first, while the dict that
    // may hold texts for them still exists.
    TMultiLang store = smallStore();
    TMmInchDict dict;
    FixedMeasurer measurer;
    SampleForm f;
};

TEST_F(FormTranslation, EachComponentTakesThePhraseOfItsKey) {
    translate("de");
    EXPECT_EQ(f.form.windowTitle(), QStringLiteral("Sample"));         // English: German lacks it
    EXPECT_EQ(f.width->text(), QStringLiteral("Breite mm"));
    EXPECT_EQ(f.onlyEnglish->text(), QStringLiteral("English only"));
    EXPECT_EQ(f.untranslated->text(), QStringLiteral("Gap mm"));        // no phrase: design text
    EXPECT_EQ(f.apply->text(), QStringLiteral("Anwenden"));             // the action's key, not its own
    EXPECT_EQ(f.tool->text(), QStringLiteral("Werkzeug"));              // a tool button keeps its own key
    EXPECT_EQ(f.file->title(), QStringLiteral("Datei"));
    EXPECT_EQ(f.action->text(), QStringLiteral("適用"));                // actions are the main window's task
}

// The window's key is its object name. With no phrase in German or English, the title must stay as
// designed instead of becoming empty or showing the key.
TEST_F(FormTranslation, AWindowWithoutPhraseKeepsItsCaption) {
    f.form.setObjectName(QStringLiteral("frmUnknown"));
    translate("de");
    EXPECT_EQ(f.form.windowTitle(), QStringLiteral("デザイン"));
}

// The binding works both ways: text and enabled state go from the action to the button, and a
// click goes from the button to the action.
TEST_F(FormTranslation, ABoundButtonFollowsAndTriggersItsAction) {
    int triggered = 0;
    QObject::connect(f.action, &QAction::triggered, [&triggered] { ++triggered; });
    f.action->setText(QStringLiteral("Go"));
    f.action->setEnabled(false);
    EXPECT_EQ(f.apply->text(), QStringLiteral("Go"));
    EXPECT_FALSE(f.apply->isEnabled());
    // click() does nothing on a disabled button, so the action has to be enabled again before the
    // click can count.
    f.action->setEnabled(true);
    f.apply->click();
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(componentKey(f.apply), QStringLiteral("actApply"));
}

// Pages, caption-less controls and components with texts of their own: a
// hidden row of tabs still tells screen readers the page's title, a box is
// named for them, and a component gets the lookup of the language.
TEST_F(FormTranslation, PagesTitlesBoxNamesAndOwnTextsFollowTheLanguage) {
    // The " #1" suffix can come only from this override. The object has no name and so no key of
    // its own, which means "Werkzeug #1" proves that translateTexts was called with the lookup of
    // the current language.
    struct OwnTexts : QLabel, TTranslatedTexts {
        void translateTexts(TFunctionRef<QString(const QString&)> lookup) override {
            setText(lookup(QStringLiteral("sbTool")) + QStringLiteral(" #1"));
        }
    };
    store.addTranslation("en", "tabPage", "Page");
    store.addTranslation("de", "tabPage", "Seite");
    // Only German has this phrase, and there is no fallback from English to German. The later
    // switch to English therefore finds nothing for edAmount and must leave "Menge" in place.
    store.addTranslation("de", "edAmount", "Menge");
    auto* pages = new QTabWidget(&f.form);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabPage"));
    pages->addTab(page, QStringLiteral("tabPage"));
    pages->tabBar()->hide();
    auto* amount = new QLineEdit(page);
    amount->setObjectName(QStringLiteral("edAmount"));
    auto* own = new OwnTexts;
    // OwnTexts has no constructor that takes a parent, so it is attached afterwards. This puts it
    // among the form's children, where the translation can reach it, and gives the form its
    // ownership.
    own->setParent(&f.form);

    translate("de");
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Seite"));
    EXPECT_EQ(amount->accessibleName(), QStringLiteral("Menge"));
    EXPECT_EQ(own->text(), QStringLiteral("Werkzeug #1"));
    translate("en");
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Page"));
    EXPECT_EQ(amount->accessibleName(), QStringLiteral("Menge")) << "no phrase: the name stays";
    EXPECT_EQ(own->text(), QStringLiteral("Tool #1"));
}

// The label carries a key that does have a German phrase, so its unchanged text shows that the
// pass did not enter the child dialog. A missing phrase could not explain it.
TEST_F(FormTranslation, DialogsOwnedByTheFormAreLeftToTheirOwnTranslation) {
    auto* child = new QDialog(&f.form);
    auto* label = new QLabel(QStringLiteral("幅 mm"), child);
    label->setObjectName(QStringLiteral("lblWidth"));
    translate("de");
    EXPECT_EQ(label->text(), QStringLiteral("幅 mm"));
}

// The name becomes part of the generated test name, so it must be unique and made of letters,
// digits or underscores. The two texts are UTF-8, since one case is Japanese.
struct SwapCase {
    const char* name;
    const char* text;
    const char* swapped;
};

class UnitWord : public ::testing::TestWithParam<SwapCase> {};

TEST_P(UnitWord, OnlyAWholeWordMmBecomesIn) {
    EXPECT_EQ(swapUnitWord(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().swapped));
}

// A word counts only between white space or the ends of the text. The colon in "幅 mm:", the
// brackets in "(mm)" and the digits in "10mm" all prevent the swap. Each whole word is swapped, as
// "mm mm" shows, and tabs around it survive.
INSTANTIATE_TEST_SUITE_P(Texts, UnitWord,
                         ::testing::Values(SwapCase{"afterWord", "Width mm", "Width in"},
                                           SwapCase{"alone", "mm", "in"},
                                           SwapCase{"twice", "mm mm", "in in"},
                                           SwapCase{"beforeWord", "mm from the point", "in from the point"},
                                           SwapCase{"japanese", "幅 mm:", "幅 mm:"},
                                           SwapCase{"parenthesised", "(mm)", "(mm)"},
                                           SwapCase{"afterNumber", "10mm", "10mm"},
                                           SwapCase{"upperCase", "MM", "MM"},
                                           SwapCase{"tabs", "a\tmm\tb", "a\tin\tb"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two labels return to millimetres by different routes. lblWidth has a phrase and can be set
// from it afresh; lblNoPhrase has none, so "Gap mm" can come back only from the text kept in dict
// when it became "Gap in".
TEST_F(FormTranslation, InchModeSwapsAndMillimetreModePutsTheTextBack) {
    translate("en", TUnitMode::umIN);
    EXPECT_EQ(f.width->text(), QStringLiteral("Width in"));
    EXPECT_EQ(f.untranslated->text(), QStringLiteral("Gap in"));
    // Twice in a row gives what once gives.
    translate("en", TUnitMode::umIN);
    EXPECT_EQ(f.width->text(), QStringLiteral("Width in"));
    EXPECT_EQ(f.untranslated->text(), QStringLiteral("Gap in"));
    translate("en", TUnitMode::umMM);
    EXPECT_EQ(f.width->text(), QStringLiteral("Width mm"));
    EXPECT_EQ(f.untranslated->text(), QStringLiteral("Gap mm"));
}

// After an inch pass the dict may hold an English text for the label. That text must not win over
// a phrase of the new language, so the German pass has to show "Breite mm" and not "Width mm".
TEST_F(FormTranslation, AControlOnceSwappedStillChangesLanguage) {
    translate("en", TUnitMode::umIN);
    translate("en", TUnitMode::umMM);
    translate("de", TUnitMode::umMM);
    EXPECT_EQ(f.width->text(), QStringLiteral("Breite mm"));
    // A language change while in inches, then back to millimetres: the text
    // of the current language, not the one kept at the first swap.
    translate("en", TUnitMode::umIN);
    // The phrase is looked up before the unit word is swapped: "Breite mm" becomes "Breite in".
    // The millimetre pass below must then give "Breite mm", although the first swap kept "Width
    // mm".
    translate("de", TUnitMode::umIN);
    EXPECT_EQ(f.width->text(), QStringLiteral("Breite in"));
    translate("de", TUnitMode::umMM);
    EXPECT_EQ(f.width->text(), QStringLiteral("Breite mm"));
}

TEST(MmInchDict, KeptTextsOfDestroyedControlsAreDropped) {
    TMmInchDict dict;
    auto label = std::make_unique<QLabel>(QStringLiteral("Gap in"));
    // Serves only as a key once the label is gone. It dangles after the reset, so nothing may be
    // read through it.
    QObject* address = label.get();
    dict.keep(address, QStringLiteral("Gap mm"), QStringLiteral("Gap in"));
    EXPECT_EQ(dict.count(), 1);
    // Nothing tells the dict about the deletion, so the entry has to disappear through the
    // control's own destruction.
    label.reset();
    EXPECT_EQ(dict.count(), 0);
    EXPECT_FALSE(dict.contains(address));
    // Even a control at the same address showing the same text is not given
    // the dead control's text.
    EXPECT_FALSE(dict.takeRestore(address, QStringLiteral("Gap in")).has_value());
}

// ---- Caption fitting ----------------------------------------------------------------

TEST(FitCaption, AFreeControlBecomesAsWideAsItsTextPlus25) {
    // Half a unit is added to the text width and the sum is rounded with ties going to the even
    // number, then 25 is added. 61 gives 61.5, then 62, then 87, while 60 gives 60.5, then 60,
    // then 85.
    struct Case {
        double textWidth;
        int width;
    } cases[] = {{60, 85}, {61, 87}, {0, 25}};  // 60.5 -> 60, 61.5 -> 62, 0.5 -> 0
    for (const Case& c : cases) {
        QCheckBox box(QStringLiteral("x"));
        QFont font = box.font();
        // A known size, so that the check below proves a free control changes its width and leaves
        // its font alone.
        font.setPointSize(12);
        box.setFont(font);
        fitCaptionFontSize(&box, FixedMeasurer(0, c.textWidth));
        EXPECT_EQ(box.width(), c.width) << c.textWidth;
        EXPECT_EQ(box.font().pointSize(), 12) << c.textWidth;
    }
}

// At 5 units per point, 80 units of width allow size 16, and the height limit of 24 is looser, so
// width decides. Size 20 shrinks to 16 and 12 grows to 16. A tag of 13 stops growth at 14, the
// first size above it, and a tag of 30 is never reached. Size 9 is not touched although it has
// room.
TEST(FitCaption, AFillingControlTakesTheLargestFontThatFits) {
    // Box 100 x 30: the text must stay within 80 x 24; it is 5 units wide per point.
    struct Case {
        const char* name;
        int designSize;
        int tag;
        int fitted;
    } cases[] = {
        {"shrinks", 20, 0, 16},
        {"grows", 12, 0, 16},
        {"stopsOneAboveTag", 12, 13, 14},
        {"tagAboveTheBox", 12, 30, 16},
        {"smallFontLeftAlone", 9, 0, 9},
    };
    for (const Case& c : cases) {
        QPushButton button(QStringLiteral("text"));
        // The alignment is what marks the control as filling. Without it the fit would change the
        // width and keep the font, as in the test above.
        setCaptionAlign(&button, CaptionAlign::Top);
        setCaptionTag(&button, c.tag);
        button.resize(100, 30);
        QFont font = button.font();
        font.setPointSize(c.designSize);
        button.setFont(font);
        fitCaptionFontSize(&button, FixedMeasurer(5.0));
        EXPECT_EQ(button.font().pointSize(), c.fitted) << c.name;
        EXPECT_EQ(button.width(), 100) << c.name;
    }
    QPushButton tiny(QStringLiteral("text"));
    setCaptionAlign(&tiny, CaptionAlign::Client);
    // Shrinking stops at 10 even though 50 units still exceed the four fifths of this box, 40
    // units. Size 10 is thus a floor and not a promise that the text fits.
    tiny.resize(50, 30);  // 10 points are 50 wide: no size above 10 fits
    QFont font = tiny.font();
    font.setPointSize(14);
    tiny.setFont(font);
    fitCaptionFontSize(&tiny, FixedMeasurer(5.0));
    EXPECT_EQ(tiny.font().pointSize(), 10);
}

// A text of size zero fits at every font size, so growing until it no longer fits would never end.
// The size must stay at 12, and the bound on calls shows that the loop gave up early.
TEST(FitCaption, ATextThatMeasuresNothingEndsTheGrowth) {
    QPushButton button;
    setCaptionAlign(&button, CaptionAlign::Client);
    button.resize(100, 30);
    QFont font = button.font();
    font.setPointSize(12);
    button.setFont(font);
    // A named object and not a temporary, because its call count is read after the fit.
    const FixedMeasurer nothing(0, 0, 0);
    fitCaptionFontSize(&button, nothing);
    EXPECT_EQ(button.font().pointSize(), 12);
    EXPECT_LT(nothing.calls, 10);
}

// With a text 60 wide, a free control would become 85 wide. Staying at 40 therefore shows that
// each of these three kinds was skipped.
TEST(FitCaption, SelfSizingWrappedAndFramedCaptionsAreLeftAlone) {
    QLabel autoSized(QStringLiteral("a"));
    setCaptionAutoSize(&autoSized, true);
    QLabel wrapped(QStringLiteral("a"));
    wrapped.setWordWrap(true);
    QGroupBox framed(QStringLiteral("a"));
    for (QWidget* w : std::initializer_list<QWidget*>{&autoSized, &wrapped, &framed}) {
        w->resize(40, 20);
        const QFont before = w->font();
        fitCaptionFontSize(w, FixedMeasurer(0, 60));
        EXPECT_EQ(w->width(), 40);
        EXPECT_EQ(w->font(), before);
    }
    // A line edit has no caption to fit, and asking for it is reported as an error and not passed
    // over like the kinds above.
    QLineEdit edit;
    EXPECT_THROW(fitCaptionFontSize(&edit, FixedMeasurer()), CaptionError);
}

// ---- Iron names --------------------------------------------------------------------------

struct IronCase {
    const char* name;
    const char* stored;
    const char* lang;
    const char* shown;
};

class IronName : public ::testing::TestWithParam<IronCase> {};

TEST_P(IronName, ShownInTheWordsOfTheLanguage) {
    const IronCase& c = GetParam();
    EXPECT_EQ(ironNameInLanguage(QString::fromUtf8(c.stored), QString::fromLatin1(c.lang)),
              QString::fromUtf8(c.shown));
}

// Only the first known word is replaced, even inside a longer one: "Roundabout" gives "丸目 about".
// Pairs of blanks shrink in a single pass, so three blanks become two and not one, also when no
// word was replaced.
INSTANTIATE_TEST_SUITE_P(
    Names, IronName,
    ::testing::Values(IronCase{"diamondInJapanese", "Diamond 4mm", "ja", "菱目 4mm"},
                      IronCase{"diamondInEnglish", "Diamond 4mm", "en", "Diamond 4mm"},
                      IronCase{"japaneseNameInGerman", "菱目 4mm", "de", "Diamond 4mm"},
                      IronCase{"frenchInJapanese", "French 3.85mm", "ja", "ヨーロッパ目 3.85mm"},
                      IronCase{"onlyFirstOccurrence", "Flat Flat", "ja", "平目 Flat"},
                      IronCase{"wordInsideAName", "Roundabout 3mm", "ja", "丸目 about 3mm"},
                      IronCase{"wordInsideANameInEnglish", "Roundabout 3mm", "en", "Roundabout 3mm"},
                      IronCase{"threeBlanksBecomeTwo", "My   iron", "en", "My  iron"}),
    [](const auto& info) { return std::string(info.param.name); });

// The group carries the stored name and the child only its blade count, so the child's text is
// built from its parent's name plus "(5)". An item with neither role keeps its text.
TEST(IronTree, ItemsShowTheNameInTheLanguageAndKeepTheStoredOne) {
    QTreeWidget tree;
    auto* group = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Diamond 4mm")});
    group->setData(0, kIronNameRole, QStringLiteral("Diamond 4mm"));
    auto* five = new QTreeWidgetItem(group, QStringList{QStringLiteral("Diamond 4mm(5)")});
    five->setData(0, kBladeCountRole, 5);
    auto* plain = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("not an iron")});

    relabelPrickingIronTree(tree, QStringLiteral("ja"));
    EXPECT_EQ(group->text(0), QStringLiteral("菱目 4mm"));
    EXPECT_EQ(five->text(0), QStringLiteral("菱目 4mm(5)"));
    EXPECT_EQ(plain->text(0), QStringLiteral("not an iron"));
    // Switching back checks that repeated relabelling does not wear the names down. The stored
    // name under the role must come through both passes unchanged.
    relabelPrickingIronTree(tree, QStringLiteral("en"));
    EXPECT_EQ(five->text(0), QStringLiteral("Diamond 4mm(5)"));
    EXPECT_EQ(group->data(0, kIronNameRole).toString(), QStringLiteral("Diamond 4mm"));
}

}  // namespace

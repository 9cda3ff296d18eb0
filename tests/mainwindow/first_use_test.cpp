// What a new user meets in the first minutes, on the window with its own
// document: the side bar folding away, the window's size on a small screen,
// paste with nothing copied, texts that keep their place after a language
// switch, the project memo and the demo project.
#include "main_window_fixture.h"

#include "event_wait.h"
#include "model/shape_list.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QListWidget>

// Drives the whole window by object name: actions are triggered, check boxes set and events sent
// to widgets, and the results are read back from the widgets, the core and the recorded prompts.
// Tests start the window through startOwn, so they share one set of start-up steps. Where sizes or
// focus are checked, the window is shown and its pending events processed first, because layout
// happens there. A test that starts a second window calls shutDown on the first one beforehand.
class FirstUseTest : public MainWindowTest {
protected:
    // Two languages and one font family are fixed here, so the results don't depend on what the
    // machine has installed. The steps with empty bodies do nothing when the window calls them.
    TestServices ownServices() {
        TestServices s;
        s.steps.isLanguageSupported = [](const QString& code) { return code == "en" || code == "ja"; };
        s.steps.systemFontFamilies = [] { return QStringList{QStringLiteral("Arial")}; };
        s.steps.showReadMe = [](const QString&) {};
        s.steps.extractDemoProjects = [] {};
        s.steps.openDemoProject = [] {};
        return s;
    }
    TfrmTesvano& startOwn(QStringList arguments = {}) { return start(ownServices(), std::move(arguments)); }
    // ASSERT_NE needs a function returning void, so a missing child is recorded with EXPECT_NE and
    // null still goes back to the caller.
    template <typename T>
    static T* child(TfrmTesvano& w, const char* name) {
        T* found = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // QAction::trigger does nothing on a disabled action, so without the enabled check a test
    // could go on as if the command had run. The assertion leaves only this helper, not the
    // calling test.
    static void trigger(TfrmTesvano& w, const char* name) {
        QAction* a = child<QAction>(w, name);
        ASSERT_TRUE(a && a->isEnabled()) << name;
        a->trigger();
    }
};

TEST_F(FirstUseTest, AnUnpinnedSideBarGivesItsPlaceToTheCanvasAndKeepsItsLayers) {
    TfrmTesvano& w = startOwn();
    w.resize(1200, 800);
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    trigger(w, "actLayer_AddNewLayer");
    auto* list = child<QListWidget>(w, "lbLayers");
    ASSERT_EQ(list->count(), 2);
    const int activeLayer = w.editorCore().layers().FActiveLayer;
    QWidget* canvas = child<QWidget>(w, "pbox");
    // Measured while the bar is pinned. It is the base for the growth check and for the exact
    // return to the old width at the end.
    const int pinnedWidth = canvas->width();

    // The list must hold the focus before the bar folds, otherwise the later check that it lost it
    // would prove nothing.
    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    child<QCheckBox>(w, "chkPinSideBar")->setChecked(false);
    QApplication::processEvents();
    EXPECT_TRUE(child<QWidget>(w, "pnlRightBase")->isHidden());
    // The canvas must gain more than 150 pixels, so a shift of a few pixels in the layout isn't
    // taken for the bar's place.
    EXPECT_GT(canvas->width(), pinnedWidth + 150);
    // The hidden list no longer takes the arrow keys.
    EXPECT_FALSE(list->hasFocus());
    // focusWidget is null when nothing has the focus; the window itself then receives the key.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(focus, &down);
    EXPECT_EQ(w.editorCore().layers().FActiveLayer, activeLayer);

    // Entering the strip fades the bar in; faded in, it paints without the effect.
    QWidget* callout = child<QWidget>(w, "CalloutPanel1");
    ASSERT_FALSE(callout->isHidden());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(callout, &enter);
    QWidget* right2 = child<QWidget>(w, "pnlRight2");
    EXPECT_FALSE(child<QWidget>(w, "pnlRightBase")->isHidden());
    ASSERT_NE(right2->graphicsEffect(), nullptr);
    // The fade needs the event loop to run, so its end is waited for. The effect object has to
    // outlive the fade, as the condition reads it at each try.
    EXPECT_TRUE(waitUntil([&] { return !right2->graphicsEffect()->isEnabled(); }, 30000));
    EXPECT_EQ(list->count(), 2);

    child<QCheckBox>(w, "chkPinSideBar")->setChecked(true);
    QApplication::processEvents();
    EXPECT_FALSE(right2->isHidden());
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(canvas->width(), pinnedWidth);
}

TEST_F(FirstUseTest, APointerMoveOverTheCanvasTakesTheKeyboardBackAndFoldsTheFadedInBar) {
    TfrmTesvano& w = startOwn();
    w.resize(1200, 800);
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    // The layer buttons let go of the keyboard as the number boxes do.
    QWidget* box = child<QWidget>(w, "btnAddLayer");
    ASSERT_NE(box, nullptr);
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    sendToCanvas(QEvent::MouseMove, {300, 300}, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(box->hasFocus()) << box->objectName().toStdString();

    child<QCheckBox>(w, "chkPinSideBar")->setChecked(false);
    QApplication::processEvents();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(child<QWidget>(w, "CalloutPanel1"), &enter);
    QWidget* base = child<QWidget>(w, "pnlRightBase");
    ASSERT_FALSE(base->isHidden());
    // The bar is open but still unpinned here, which is the state a pointer move over the canvas
    // folds. The strip has to stay, since entering it is what brings the bar back.
    sendToCanvas(QEvent::MouseMove, {310, 300}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(base->isHidden());
    EXPECT_FALSE(child<QWidget>(w, "CalloutPanel1")->isHidden());
}

TEST_F(FirstUseTest, PasteWithNothingCopiedDoesNothingAndADamagedFileIsReported) {
    TfrmTesvano& w = startOwn();
    const QString clipboard = QDir(dataDir.path()).filePath(QStringLiteral("copied_shapes.json"));
    ASSERT_FALSE(QFile::exists(clipboard));
    trigger(w, "actPasteFromClipboard");
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(w.editorCore().document().count(), 0);

    // WriteOnly truncates, so each case replaces the text of the one before. The file closes when
    // the lambda ends, which puts the text on disk before the paste reads it.
    const auto writeClipboard = [&](const QByteArray& text) {
        QFile file(clipboard);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    w.language().setLanguage(QStringLiteral("ja"));
    // A missing file is silent, as checked above, but an existing empty one counts as damaged. The
    // last row is well formed with no shapes, so it adds nothing and reports nothing.
    const struct {
        const char* name;
        QByteArray text;
        bool damaged;
    } cases[] = {
        {"not JSON", "copied shapes", true},
        {"empty file", "", true},
        {"no shape list", R"({"meta":{}})", true},
        {"a shape without its keys", R"({"shapes":[{"type":"LINE"}]})", true},
        {"an empty copy", R"({"meta":{"file_type":"TesvanoCAD_Copied_Shapes"},"shapes":[]})", false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the count of one below is this paste's own message.
        prompts.messages.clear();
        writeClipboard(c.text);
        trigger(w, "actPasteFromClipboard");
        EXPECT_EQ(w.editorCore().document().count(), 0) << c.name;
        if (!c.damaged) {
            EXPECT_TRUE(prompts.messages.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(prompts.messages.size(), 1u) << c.name;
        // In the user's language, naming the file.
        EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("壊れています"))) << c.name;
        EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("copied_shapes.json"))) << c.name;
    }
}

TEST_F(FirstUseTest, EditPaletteKeepsTheWidthOfTheSideBarAfterALanguageSwitch) {
    TfrmTesvano& w = startOwn();
    w.resize(1200, 800);
    w.show();
    QApplication::processEvents();
    auto* button = child<QWidget>(w, "btnEditPalette");
    const int across = button->width();
    // Rules out a button that was narrow from the start, for which equal widths would say little.
    ASSERT_GT(across, 150);
    // Also a translation that leaves the text as it was (the options
    // dialog translates the window again after a unit change).
    for (const char* lang : {"en", "ja", "en", "en"}) {
        w.language().setLanguage(QString::fromLatin1(lang));
        // The new texts may cause a new layout; it must have run before the width is read.
        QApplication::processEvents();
        EXPECT_EQ(button->width(), across) << lang;
    }
}

TEST_F(FirstUseTest, AProjectFromTheCommandLineShowsItsMemoAsFileOpenDoes) {
    const QString project = QStringLiteral(TESVANO_TEST_DATA "/../../io/data/project/every_kind.vekc");
    ASSERT_TRUE(QFile::exists(project));
    TfrmTesvano& fromCommandLine = startOwn({project});
    EXPECT_EQ(fromCommandLine.editorCore().documentState().FFilename, project);
    EXPECT_FALSE(child<QWidget>(fromCommandLine, "Expander1")->isHidden());
    // Ends the first window before the second starts; fromCommandLine must not be used after this.
    shutDown();

    TfrmTesvano& opened = startOwn();
    // Hidden before the load, so that its showing afterwards comes from opening the project.
    EXPECT_TRUE(child<QWidget>(opened, "Expander1")->isHidden());
    prompts.fileNames = {project};
    trigger(opened, "actLoadProject");
    EXPECT_FALSE(child<QWidget>(opened, "Expander1")->isHidden());
}

TEST_F(FirstUseTest, TheAboutBoxIsNamedLikeItsMenuEntry) {
    TfrmTesvano& w = startOwn();
    trigger(w, "actShowAbout");
    auto* about = child<QWidget>(w, "frmAbout");
    ASSERT_TRUE(about && about->isVisible());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Tesvano CAD"));
    about->close();
}

TEST_F(FirstUseTest, WithoutAServerTheLinksAreDisabledAndTheAboutBoxShowsNone) {
    const char* links[] = {"actViewReleaseNotes", "actViewHotKeyList", "actHowToUseMandala", "actVisitWebsite",
                           "actVisitFAQ",         "actVisitYouTube",   "actVisitTwitter",    "actShowDonation",
                           "miBecomeATranslator"};
    for (const char* server : {"", "https://maker.example"}) {
        // Set before the window starts, and each round shuts its window down, so each server value
        // gets a window of its own.
        qputenv("TESVANO_SERVER_URL", server);
        TfrmTesvano& w = startOwn();
        const bool online = *server != '\0';
        for (const char* name : links)
            EXPECT_EQ(child<QAction>(w, name)->isEnabled(), online) << name << " " << server;
        // The window is never shown in this test, so isVisible would be false in both rounds;
        // isHidden tells the label's own state.
        for (const char* name : {"lblWebsite", "lblYouTube", "lblTwitter"})
            EXPECT_EQ(!child<QWidget>(w, name)->isHidden(), online) << name << " " << server;
        // Always available: they show the program's own texts.
        EXPECT_TRUE(child<QAction>(w, "actShowReleaseNote")->isEnabled());
        EXPECT_TRUE(child<QAction>(w, "actShowLicenseAgreement")->isEnabled());
        shutDown();
    }
    // The environment belongs to the process, so a value left behind would reach later tests.
    qunsetenv("TESVANO_SERVER_URL");
}

/*
 * Tests fill in a TestServices, whose overrides call the test's function where one is set and the
 * real step otherwise, and hand it to start(), which moves it into a new window. SetUp() points
 * the data folder variable at a temporary folder before that, and the folder lasts for the whole
 * test, so a second start() finds the files the first window left. The recording steps write to
 * the fixture's log, which start() empties. Once a window exists, the helpers press its tool
 * buttons and send mouse events straight to its canvas.
 */
#pragma once

// A main window started in a temporary data folder, with hooks that record
// what start-up and shut-down ask of the rest of the program.

#include "widgets/canvas_widget.h"
#include "mainwindow/data_folder.h"
#include "mainwindow/language_menu.h"
#include "mainwindow/main_window.h"
#include "mainwindow/update_check.h"
#include "mainwindow/canvas_controller.h"
#include "model/vek_path.h"
#include "support/recording_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The program's start-up steps, each replaced by the test's own when set.
struct TestServices : TMainWindowServices {
    // An empty function means the real step runs, so a test sets just the steps it wants to
    // replace.
    struct Steps {
        std::function<bool(const QString&)> isLanguageSupported;
        std::function<QStringList()> systemFontFamilies;
        std::function<void()> loadPartsRepository;
        std::function<void()> extractDemoProjects;
        std::function<void(const QString&)> showReadMe;
        std::function<void()> openDemoProject;
        std::function<bool(const QString&)> loadProjectFile;
        std::function<bool()> saveProject;
        std::function<bool()> isProjectChanged;
        std::function<void()> deleteAutoSaveFile;
        std::function<void(const QString&)> readingAutoSave;
        std::function<void()> fitView;
        std::function<std::chrono::milliseconds()> fileProgressDelay;
    } steps;

    // Callable on an rvalue only, as the steps are moved out: a caller writes
    // std::move(services).own() and must not count on the old object's steps afterwards.
    std::unique_ptr<TMainWindowServices> own() && { return std::make_unique<TestServices>(std::move(*this)); }

    // A step that is set returns a plain bool, so the result then holds a value, false included;
    // an empty optional can come only from the base class.
    std::optional<bool> isLanguageSupported(const QString& id) override {
        if (steps.isLanguageSupported)
            return steps.isLanguageSupported(id);
        return TMainWindowServices::isLanguageSupported(id);
    }
    QStringList systemFontFamilies() override {
        return steps.systemFontFamilies ? steps.systemFontFamilies() : TMainWindowServices::systemFontFamilies();
    }
    void loadPartsRepository() override {
        steps.loadPartsRepository ? steps.loadPartsRepository() : TMainWindowServices::loadPartsRepository();
    }
    void extractDemoProjects() override {
        steps.extractDemoProjects ? steps.extractDemoProjects() : TMainWindowServices::extractDemoProjects();
    }
    void showReadMe(const QString& id) override {
        steps.showReadMe ? steps.showReadMe(id) : TMainWindowServices::showReadMe(id);
    }
    void openDemoProject() override {
        steps.openDemoProject ? steps.openDemoProject() : TMainWindowServices::openDemoProject();
    }
    bool loadProjectFile(const QString& path) override {
        return steps.loadProjectFile ? steps.loadProjectFile(path) : TMainWindowServices::loadProjectFile(path);
    }
    bool saveProject() override { return steps.saveProject ? steps.saveProject() : TMainWindowServices::saveProject(); }
    bool isProjectChanged() override {
        return steps.isProjectChanged ? steps.isProjectChanged() : TMainWindowServices::isProjectChanged();
    }
    void readingAutoSave(const QString& path) override {
        steps.readingAutoSave ? steps.readingAutoSave(path) : TMainWindowServices::readingAutoSave(path);
    }
    void deleteAutoSaveFile() override {
        steps.deleteAutoSaveFile ? steps.deleteAutoSaveFile() : TMainWindowServices::deleteAutoSaveFile();
    }
    void fitView() override { steps.fitView ? steps.fitView() : TMainWindowServices::fitView(); }
    // The long-work tests return zero milliseconds here, so that the progress dialog shows at once
    // instead of depending on how fast the machine is.
    std::chrono::milliseconds fileProgressDelay() override {
        return steps.fileProgressDelay ? steps.fileProgressDelay() : TMainWindowServices::fileProgressDelay();
    }
};

// A shape added as a tool adds one: one change of the document, one undo
// step. Returns its index.
// The object names from the window down to o, for failure messages.
inline QString described(const QObject* o) {
    // Walks up the parents and prepends each name, so the outermost comes first: a button "b" in
    // an unnamed frame of window "w" gives "w/b". A null object gives an empty string.
    QStringList path;
    for (; o; o = o->parent())
        if (!o->objectName().isEmpty())
            path.prepend(o->objectName());
    return path.join(QLatin1Char('/'));
}

inline int addShape(TfrmTesvano& window, TVek_Path shape) {
    auto change = window.editorCore().change();
    const int index = change.add(std::move(shape));
    // commit() takes IDs, not indices, and shape has been moved from by now, so the ID is read
    // from the document.
    change.commit(std::vector<int>{change.document().at(index).ID()});
    return index;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dataDir.isValid());
        qputenv(kDataFolderVariable, dataDir.path().toUtf8());
    }
    void TearDown() override {
        // The window goes while the variable is still set, so that whatever its destruction writes
        // still belongs to the temporary folder.
        window.reset();
        qunsetenv(kDataFolderVariable);
    }

    // Steps that log their calls; the tests change single steps as needed.
    TestServices recordingServices() {
        // Steps not set here, such as saveProject and isProjectChanged, do their real work. The
        // logging functions capture the fixture, so the services must not outlive it.
        TestServices s;
        s.steps.isLanguageSupported = [](const QString& code) { return code == QLatin1String("en"); };
        s.steps.systemFontFamilies = [] { return QStringList{QStringLiteral("Arial"), QStringLiteral("Helvetica")}; };
        // Reports success without loading: the document stays as it was, and a test sees only an
        // entry such as "load " followed by the path.
        s.steps.loadProjectFile = [this](const QString& path) {
            log << QStringLiteral("load ") + path;
            return true;
        };
        s.steps.openDemoProject = [this] { log << QStringLiteral("openDemoProject"); };
        s.steps.extractDemoProjects = [this] { log << QStringLiteral("extractDemoProjects"); };
        // Unpacking the built-in parts writes some forty files: only the
        // tests of the repository ask for it.
        s.steps.loadPartsRepository = [] {};
        s.steps.showReadMe = [this](const QString& lang) { log << QStringLiteral("showReadMe ") + lang; };
        s.steps.deleteAutoSaveFile = [this] { log << QStringLiteral("deleteAutoSaveFile"); };
        s.steps.fitView = [this] { log << QStringLiteral("fitView"); };
        return s;
    }

    // Real start-up work, with no read-me, demo projects or system fonts.
    static TestServices quietServices() {
        // Unlike recordingServices(), nothing here touches the log, and loading a project,
        // deleting the auto-save file and fitting the view are left to the real steps. No function
        // captures the fixture, which lets this be static.
        TestServices s;
        s.steps.isLanguageSupported = [](const QString& code) { return code == QLatin1String("en"); };
        s.steps.systemFontFamilies = [] { return QStringList{QStringLiteral("Arial")}; };
        s.steps.showReadMe = [](const QString&) {};
        s.steps.extractDemoProjects = [] {};
        s.steps.openDemoProject = [] {};
        s.steps.loadPartsRepository = [] {};
        return s;
    }

    TfrmTesvano& start(QStringList arguments = {}) {
        return start(recordingServices(), std::move(arguments));
    }
    TfrmTesvano& start(TestServices services, QStringList arguments = {}) {
        // The old window is destroyed before the log is cleared, so that entries from its end do
        // not mix with those of the new one, and before the new window is built, so that the two
        // never exist together. This skips close(); use shutDown() first where the closing itself
        // matters. References returned by an earlier start() are invalid from here on.
        window.reset();
        log.clear();
        window = std::make_unique<TfrmTesvano>(prompts, std::move(services).own(), std::move(arguments));
        return *window;
    }
    // Closes and destroys the window, which writes the options file.
    void shutDown() {
        // The result of close() is ignored: the window is destroyed even if it refuses to close. A
        // second call without a window does nothing.
        if (window)
            window->close();
        window.reset();
    }

    // Presses the tool button of that object name.
    void choose(const char* button) {
        auto* b = window->findChild<QToolButton*>(QString::fromLatin1(button));
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    // One mouse event on the canvas widget at a canvas pixel.
    void sendToCanvas(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        auto* canvas = window->findChild<TCanvasWidget*>();
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, modifiers);
        // Delivered directly and synchronously, so the canvas has handled the event on return,
        // without the event loop running.
        QCoreApplication::sendEvent(canvas, &event);
    }
    // A left press and release without movement at each canvas pixel.
    void clicks(const std::vector<QPointF>& points) {
        for (QPointF at : points) {
            sendToCanvas(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            // The last argument is the buttons still held after the event: the left one on the
            // press above, none on this release.
            sendToCanvas(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        }
    }

    QString optionsPath() const { return QDir(dataDir.path()).filePath(QStringLiteral("vek_options.ini")); }
    QString optionsText() const {
        QFile file(optionsPath());
        // A missing file reads as empty text, the same as an empty one.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }
    void writeOptionsText(const QString& text) const {
        QFile file(optionsPath());
        // WriteOnly truncates, so the text replaces the whole file. A window still alive would
        // write its own options over it when it goes.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir dataDir;
    RecordingPrompts prompts;
    QStringList log;
    // Declared last and so destroyed first, before the log its steps write to, the prompts it was
    // given and the folder its files lie in.
    std::unique_ptr<TfrmTesvano> window;
};

#pragma once

// A main window started in a temporary data folder, with hooks that record
// what start-up and shut-down ask of the rest of the program.

#include "widgets/canvas_widget.h"
#include "mainwindow/data_folder.h"
#include "mainwindow/main_window.h"
#include "support/recording_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dataDir.isValid());
        qputenv(kDataFolderVariable, dataDir.path().toUtf8());
    }
    void TearDown() override {
        window.reset();
        qunsetenv(kDataFolderVariable);
    }

    // Hooks that log their calls; the tests change single hooks as needed.
    TMainWindowServices recordingServices() {
        TMainWindowServices s;
        s.isLanguageSupported = [](const QString& code) { return code == QLatin1String("en"); };
        s.systemFontFamilies = [] { return QStringList{QStringLiteral("Arial"), QStringLiteral("Helvetica")}; };
        s.createDocument = [this] { log << QStringLiteral("createDocument"); };
        s.loadProjectFile = [this](const QString& path) {
            log << QStringLiteral("load ") + path;
            return true;
        };
        s.recoverAutoSave = [this] {
            log << QStringLiteral("recoverAutoSave");
            return false;
        };
        s.startHistory = [this] { log << QStringLiteral("takeUndoSnapshot"); };
        s.setProjectChanged = [this](bool changed) {
            log << (changed ? QStringLiteral("changed") : QStringLiteral("unchanged"));
        };
        s.openDemoProject = [this] { log << QStringLiteral("openDemoProject"); };
        s.extractDemoProjects = [this] { log << QStringLiteral("extractDemoProjects"); };
        s.showReadMe = [this](const QString& lang) { log << QStringLiteral("showReadMe ") + lang; };
        s.deleteAutoSaveFile = [this] { log << QStringLiteral("deleteAutoSaveFile"); };
        s.fitView = [this] { log << QStringLiteral("fitView"); };
        return s;
    }

    // Real start-up work, with no read-me, demo projects or system fonts.
    static TMainWindowServices quietServices() {
        TMainWindowServices s;
        s.isLanguageSupported = [](const QString& code) { return code == QLatin1String("en"); };
        s.systemFontFamilies = [] { return QStringList{QStringLiteral("Arial")}; };
        s.showReadMe = [](const QString&) {};
        s.extractDemoProjects = [] {};
        s.openDemoProject = [] {};
        return s;
    }

    TfrmTesvano& start(QStringList arguments = {}) {
        return start(recordingServices(), std::move(arguments));
    }
    TfrmTesvano& start(TMainWindowServices services, QStringList arguments = {}) {
        window.reset();
        log.clear();
        window = std::make_unique<TfrmTesvano>(prompts, std::move(services), std::move(arguments));
        return *window;
    }
    // Closes and destroys the window, which writes the options file.
    void shutDown() {
        if (window)
            window->close();
        window.reset();
    }

    // Presses the tool button of that object name.
    void choose(const char* button) {
        auto* b = window->findChild<QToolButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    // One mouse event on the canvas widget at a canvas pixel.
    void sendToCanvas(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        auto* canvas = window->findChild<TCanvasWidget*>();
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, modifiers);
        QCoreApplication::sendEvent(canvas, &event);
    }
    // A left press and release without movement at each canvas pixel.
    void clicks(const std::vector<QPointF>& points) {
        for (QPointF at : points) {
            sendToCanvas(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            sendToCanvas(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        }
    }

    QString optionsPath() const { return QDir(dataDir.path()).filePath(QStringLiteral("vek_options.ini")); }
    QString optionsText() const {
        QFile file(optionsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }
    void writeOptionsText(const QString& text) const {
        QFile file(optionsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QTemporaryDir dataDir;
    RecordingPrompts prompts;
    QStringList log;
    std::unique_ptr<TfrmTesvano> window;
};

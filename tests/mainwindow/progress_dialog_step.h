#pragma once

// A test's step taken during long work, at the moment its progress dialog
// (or a part of it) shows: the work is under way then, and goes on after
// the step.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>

// Calls step once, as soon as the widget of that object name shows.
class WhenShown : public QObject {
public:
    WhenShown(QString objectName, std::function<void()> step)
        : FName(std::move(objectName)), FStep(std::move(step)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~WhenShown() override { QCoreApplication::instance()->removeEventFilter(this); }
    // The step was taken.
    bool taken() const { return !FStep; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && FStep && watched->objectName() == FName)
            std::exchange(FStep, nullptr)();
        return false;
    }

private:
    QString FName;
    std::function<void()> FStep;
};

// Calls step once, as soon as a progress dialog shows.
class WhenTheDialogShows : public WhenShown {
public:
    explicit WhenTheDialogShows(std::function<void()> step)
        : WhenShown(QStringLiteral("frmLongWork"), std::move(step)) {}
};

// Calls step once, as soon as a progress dialog shows its button that stops
// a wait for another window.
class WhenTheStopButtonShows : public WhenShown {
public:
    explicit WhenTheStopButtonShows(std::function<void()> step)
        : WhenShown(QStringLiteral("btnStopWaiting"), std::move(step)) {}
};

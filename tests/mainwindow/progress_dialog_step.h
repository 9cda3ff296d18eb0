#pragma once

// A test's step taken during long work, at the moment its progress dialog
// shows: the work is under way then, and goes on after the step.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

// Calls step once, as soon as a progress dialog shows.
class WhenTheDialogShows : public QObject {
public:
    explicit WhenTheDialogShows(std::function<void()> step) : FStep(std::move(step)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~WhenTheDialogShows() override { QCoreApplication::instance()->removeEventFilter(this); }
    // The step was taken.
    bool taken() const { return !FStep; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && FStep && watched->objectName() == QLatin1String("frmLongWork"))
            std::exchange(FStep, nullptr)();
        return false;
    }

private:
    std::function<void()> FStep;
};

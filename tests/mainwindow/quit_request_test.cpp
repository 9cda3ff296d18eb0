// A quit request from outside (SIGTERM) reaches the event loop, and the
// dialogs that wait for an answer are cancelled so the window can close.
#include "mainwindow/quit_request.h"

#include "event_wait.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <csignal>

TEST(QuitRequest, ASignalBecomesARequestInTheEventLoop) {
    for (int signal : {SIGTERM, SIGINT}) {
        TQuitRequest quit;
        int requests = 0;
        QObject::connect(&quit, &TQuitRequest::requested, [&] { ++requests; });
        std::raise(signal);
        // The handler only writes: nothing happens before the loop runs.
        EXPECT_EQ(requests, 0) << signal;
        EXPECT_TRUE(waitUntil([&] { return requests == 1; }, 30000)) << signal;
    }
}

TEST(QuitRequest, OpenModalDialogsAreCancelled) {
    QDialog outer, inner;
    for (QDialog* d : {&outer, &inner}) {
        d->setWindowModality(Qt::ApplicationModal);
        d->show();
    }
    cancelModalDialogs();
    EXPECT_FALSE(outer.isVisible());
    EXPECT_FALSE(inner.isVisible());
    EXPECT_EQ(outer.result(), QDialog::Rejected);
}

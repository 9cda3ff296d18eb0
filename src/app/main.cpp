#include "widgets/prompts.h"
#include "widgets/screen_fit.h"
#include "mainwindow/main_window.h"
#include "mainwindow/quit_request.h"
#include "core/errors.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <clocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tesvano_cad"));
    // Every number the program writes or reads uses a point, whatever the
    // user's locale: Qt's default locale and the C library's number format.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");
    // Every window and dialog opens inside the screen's available area.
    app.installEventFilter(new TScreenFitter(&app));

    // A quit request closes the window like its close button; one that comes
    // while start-up still runs (a dialog of the start-up sequence is open)
    // closes it as soon as it is shown.
    TQuitRequest quitRequest;
    bool quitRequested = false;
    QPointer<QWidget> mainWindow;
    QObject::connect(&quitRequest, &TQuitRequest::requested, [&] {
        quitRequested = true;
        closeForQuitRequest(mainWindow);
    });

    WidgetPrompts prompts(nullptr);
    try {
        // The main window first: its start-up runs before any dialog exists.
        TfrmTesvano window(prompts, nullptr, QApplication::arguments().mid(1));
        prompts.followProject(&window.editorCore());
        window.show();
        mainWindow = &window;
        if (quitRequested)
            QTimer::singleShot(0, &window, &QWidget::close);
        const int exitCode = QApplication::exec();
        // The core goes with the window when this block ends.
        prompts.followProject(nullptr);
        return exitCode;
    } catch (const UserError& e) {
        // Start-up could not complete (the data folder cannot be created).
        QMessageBox::critical(nullptr, QStringLiteral("Tesvano CAD"), e.message());
        return 1;
    }
}

#include "dialogs/prompts.h"
#include "mainwindow/main_window.h"
#include "core/errors.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>

#include <clocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tesvano_cad"));
    // Every number the program writes or reads uses a point, whatever the
    // user's locale: Qt's default locale and the C library's number format.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");

    WidgetPrompts prompts(nullptr);
    try {
        // The main window first: its start-up runs before any dialog exists.
        TfrmTesvano window(prompts, TMainWindowServices{}, QApplication::arguments().mid(1));
        window.show();
        return QApplication::exec();
    } catch (const UserError& e) {
        // Start-up could not complete (the data folder cannot be created).
        QMessageBox::critical(nullptr, QStringLiteral("Tesvano CAD"), e.message());
        return 1;
    }
}

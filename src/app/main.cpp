#include "mainwindow/main_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tesvano_cad"));
    TfrmTesvano window;
    window.show();
    return QApplication::exec();
}

#include "mainwindow/main_window.h"

#include "model/version.h"

TfrmTesvano::TfrmTesvano(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmTesvano"));
    setWindowTitle(captionFor(QString()));
    resize(1280, 800);
}

QString TfrmTesvano::captionFor(const QString& fileName) {
    QString caption = tesvano::kProductName + QStringLiteral(" ver") + tesvano::kProgramVersion;
    return fileName.isEmpty() ? caption : fileName + QStringLiteral(" - ") + caption;
}

#pragma once

#include <QMainWindow>

// The main window: holds the running state of the program.
class TfrmTesvano : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmTesvano(QWidget* parent = nullptr);

    // "<file> - Tesvano CAD ver3.1.3", without the file part when there is none.
    static QString captionFor(const QString& fileName);
};

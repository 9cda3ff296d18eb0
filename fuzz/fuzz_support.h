// Shared by the fuzz targets: the application object some readers need, the
// input as text, and a private folder for readers that take a file.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// One offscreen application for the run (fonts and pictures want one).
inline void startApplication() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString textOf(const std::uint8_t* data, std::size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// An empty folder of its own for each run, holding only the given file.
inline QString folderWith(const QString& fileName, const QByteArray& bytes) {
    static QTemporaryDir dir;
    QDir folder(dir.path());
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden))
        folder.remove(entry);
    QFile file(folder.filePath(fileName));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return dir.path();
}

}  // namespace fuzz

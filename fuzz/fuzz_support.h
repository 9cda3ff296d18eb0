// Shared by the fuzz targets: the application object some readers need, the
// input as text, and a private folder for readers that take a file or a
// folder of files.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

// One file of an input that holds several.
struct NamedFile {
    QString name;  // relative to the folder; "/" between folder names
    QByteArray bytes;
};

// The files of an input made of sections cut at each line "=====", each
// section a file: its name on the first line, then its bytes. A name that
// could leave the folder (empty, absolute, with "." or ".." for a folder,
// or more than two levels deep) drops its section. At most maxFiles files.
inline std::vector<NamedFile> filesOf(const QByteArray& input, std::size_t maxFiles = 16) {
    static const QByteArray separator("\n=====\n");
    std::vector<NamedFile> files;
    qsizetype from = 0;
    while (from <= input.size() && files.size() < maxFiles) {
        qsizetype to = input.indexOf(separator, from);
        if (to < 0)
            to = input.size();
        const QByteArray section = input.mid(from, to - from);
        from = to + separator.size();
        const qsizetype lineEnd = section.indexOf('\n');
        QString name = QString::fromUtf8(lineEnd < 0 ? section : section.left(lineEnd));
        if (name.endsWith(QLatin1Char('\r')))
            name.chop(1);
        const QStringList parts = name.split(QLatin1Char('/'));
        bool plain = parts.size() <= 3;
        for (const QString& part : parts)
            plain = plain && !part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..") &&
                    !part.contains(QLatin1Char('\\')) && !part.contains(QChar(0)) && part.size() <= 100;
        if (plain)
            files.push_back({name, lineEnd < 0 ? QByteArray() : section.mid(lineEnd + 1)});
    }
    return files;
}

// A folder of its own for the run, emptied at each call: in memory where
// the system has such a folder, so that the readers' and writers' own file
// work (a write waits for the disk) stays fast.
inline QString emptyFolder(int which = 0) {
    static const QString pattern =
        (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
        QStringLiteral("/fuzz-XXXXXX");
    static QTemporaryDir dirs[2] = {QTemporaryDir(pattern), QTemporaryDir(pattern)};
    QDir folder(dirs[which].path());
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!folder.remove(entry))
            QDir(folder.filePath(entry)).removeRecursively();
    }
    return dirs[which].path();
}

// Writes the files into the folder, making their sub-folders; the paths
// written, in order.
inline QStringList writeFiles(const QString& folder, const std::vector<NamedFile>& files) {
    QStringList written;
    for (const NamedFile& named : files) {
        const QString path = QDir(folder).filePath(named.name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(named.bytes);
            written.append(path);
        }
    }
    return written;
}

// A property of what was read that must hold: the run stops as on a crash,
// naming it.
inline void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz: does not hold: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzz

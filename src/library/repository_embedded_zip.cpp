/*
 * Unpacks a zip archive held in memory into a folder, replacing a file there when its entry is
 * newer. readZipEntries decodes the archive before anything is written; extractEmbeddedZip then
 * decides entry by entry, and writeEntry writes the bytes and stamps the file with the entry's
 * time. A later run compares with that stamp, so the two steps belong together. A failed entry is
 * recorded in the result, and extractFailureMessage turns the records into one text.
 */
#include "library/repository_embedded_zip.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "i18n/messages.h"
#include "model/zip_archive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

bool keepsUsersCopy(const QString& entryName) {
    // Compares what follows the last "/", so the two names are recognised in whatever folder of
    // the archive they lie.
    const QString fileName = entryName.section(QLatin1Char('/'), -1);
    return fileName == QLatin1String("repository_tree.json") || fileName == QLatin1String("repository_index.txt");
}

void writeEntry(const QString& path, const QByteArray& data, const QDateTime& modified) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw FileError(QStringLiteral("The folder \"%1\" cannot be created.")
                            .arg(QDir::toNativeSeparators(info.absolutePath())));
    writeFileAtomically(path, data);
    QFile file(path);
    // Writing gives the file the current time, so it is stamped afterwards. setFileTime needs an
    // open file, and ReadWrite opens it without emptying it, as WriteOnly alone would.
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(modified, QFileDevice::FileModificationTime))
        throw FileError(QStringLiteral("The time of \"%1\" cannot be set.").arg(QDir::toNativeSeparators(path)));
}

QByteArray resourceBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("The program's own content \"%1\" is missing.").arg(path));
    return file.readAll();
}

}  // namespace

TExtractResult extractEmbeddedZip(const QByteArray& archive, const QString& destination) {
    std::vector<QDateTime> times;
    const ziparchive::TZipEntries entries = ziparchive::readZipEntries(archive, {}, &times);
    const QDir folder(destination);
    TExtractResult result;
    result.paths.reserve(qsizetype(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [name, data] = entries[i];
        const QString path = QDir::cleanPath(folder.filePath(name));
        result.paths.append(path);
        try {
            // The test is on name, since cleanPath has taken the trailing "/" off path.
            if (name.endsWith(QLatin1Char('/'))) {
                if (!QFileInfo(path).isDir()) {
                    if (!QDir().mkpath(path))
                        throw FileError(
                            QStringLiteral("The folder \"%1\" cannot be created.").arg(QDir::toNativeSeparators(path)));
                    result.written.append(path);
                }
                continue;
            }
            const QFileInfo existing(path);
            // Equal times count as up to date: with a file of 10:00, an entry of 10:00 is passed
            // over and one of 10:05 is written. A missing file fails isFile(), so it is written
            // even under one of the two kept names.
            if (existing.isFile() && (times[i] <= existing.lastModified() || keepsUsersCopy(name)))
                continue;
            writeEntry(path, data, times[i]);
            result.written.append(path);
        } catch (const UserError& e) {
            result.failures.append(e.message());
        }
    }
    return result;
}

QByteArray builtinPartsArchive() { return resourceBytes(QStringLiteral(":/library/builtin_parts.zip")); }

QByteArray builtinDemoArchive() { return resourceBytes(QStringLiteral(":/library/builtin_demo.zip")); }

TExtractResult extractSystemRepository(const QString& dataFolder) {
    return extractEmbeddedZip(builtinPartsArchive(), dataFolder);
}

TExtractResult extractDemoProjects(const QString& dataFolder) {
    return extractEmbeddedZip(builtinDemoArchive(), dataFolder);
}

QString extractFailureMessage(const TExtractResult& result) {
    if (result.failures.isEmpty())
        return {};
    return i18n::text(QStringLiteral("BuiltInContentNotWritten")) + QLatin1Char('\n') +
           result.failures.join(QLatin1Char('\n'));
}

#include "core/atomic_file.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString shownPath(const QString& path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void throwWriteError(const QString& path, const QString& reason) {
    throw FileError(QStringLiteral("Cannot write the file \"%1\": %2").arg(shownPath(path), reason));
}

}  // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Writing in place when no temporary file can be made would lose the
    // atomicity this helper exists for; failing is better.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throwWriteError(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throwWriteError(path, reason);
    }
    if (!file.commit())
        throwWriteError(path, file.errorString());
}

void writeFileAtomicallyInPieces(const QString& path, const std::function<void(const FilePieceWriter&)>& produce) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throwWriteError(path, file.errorString());
    produce([&](QByteArrayView piece) {
        if (file.write(piece.data(), piece.size()) != piece.size()) {
            const QString reason = file.errorString();
            file.cancelWriting();
            throwWriteError(path, reason);
        }
    });
    // Destroying an uncommitted QSaveFile removes its temporary file, also
    // when produce throws.
    if (!file.commit())
        throwWriteError(path, file.errorString());
}

QByteArray readWholeFile(const QString& path) {
    if (QFileInfo(path).isDir())
        throw FileError(QStringLiteral("Cannot read the file \"%1\": it is a folder").arg(shownPath(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shownPath(path), file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shownPath(path), file.errorString()));
    return bytes;
}

QByteArray readWholeFile(const QString& path, qsizetype spare) {
    if (QFileInfo(path).isDir())
        throw FileError(QStringLiteral("Cannot read the file \"%1\": it is a folder").arg(shownPath(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw FileError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shownPath(path), file.errorString()));
    const qint64 size = file.size();
    QByteArray bytes;
    bytes.reserve(qsizetype(size) + spare);
    bytes.resize(qsizetype(size));
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(bytes.data() + done, size - done);
        if (n < 0)
            throw FileError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shownPath(path), file.errorString()));
        if (n == 0)
            break;
        done += n;
    }
    bytes.truncate(qsizetype(done));
    return bytes;
}

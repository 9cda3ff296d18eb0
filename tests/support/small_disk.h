#pragma once

// A small file system of its own (tmpfs) mounted on a folder for one test,
// to meet a full disk or a read-only folder as a user does: the system's own
// errors ("No space left on device", "Read-only file system"), which no file
// mode gives when the tests run as root. Needs the right to mount; a test
// skips where the machine does not give it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <string>

class TSmallDisk {
public:
    // Mounts a file system of that many bytes on folder (made when missing).
    TSmallDisk(const QString& folder, qint64 bytes) : folder_(folder) {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
        if (!mounted_)
            why_ = std::strerror(errno);
    }
    ~TSmallDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const QString& folder() const { return folder_; }

    // No file can be written or changed on it from now on.
    bool makeReadOnly() {
        return ::mount(nullptr, QFile::encodeName(folder_).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills it with a file of its own until no more than left bytes are free.
    bool fillLeaving(qint64 left) {
        struct statvfs st {};
        if (::statvfs(QFile::encodeName(folder_).constData(), &st) != 0)
            return false;
        const qint64 free = qint64(st.f_bavail) * qint64(st.f_frsize);
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const QByteArray block(1 << 16, 'f');
        for (qint64 toWrite = free - left; toWrite > 0; toWrite -= block.size())
            if (filler.write(block.constData(), std::min<qint64>(toWrite, block.size())) < 0)
                return false;
        return filler.flush();
    }
    // Frees what fillLeaving took.
    void freeSpace() { QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return QDir(folder_).filePath(QStringLiteral("filler.bin")); }

    QString folder_;
    bool mounted_ = false;
    std::string why_;
};

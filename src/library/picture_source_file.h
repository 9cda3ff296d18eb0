#pragma once

#include "library/stored_picture.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

// A file a catalog was read from, held open while any of its pictures is
// in use: the program replaces its files by renaming new ones over them, so
// the text stays readable here whatever another window writes meanwhile.
// Another program may still write the file in place (a backup restoring it,
// a copy of the same bytes over it, or of others): a picture's text is known
// by its CRC-32, checked whenever it is read, never by the file's time; a
// text no longer where it was is looked for in the file as it is now.
class TPictureSourceFile {
public:
    // Throws FileError naming the path when it cannot be opened. A file read
    // by its name may be read again to find a picture that moved in it;
    // one of the program's own (a spool) may not.
    explicit TPictureSourceFile(const QString& path, bool readAgainByName = true);
    // Text in memory, for a catalog read from bytes.
    explicit TPictureSourceFile(QByteArray bytes);
    ~TPictureSourceFile();
    TPictureSourceFile(const TPictureSourceFile&) = delete;
    TPictureSourceFile& operator=(const TPictureSourceFile&) = delete;

    const QString& path() const { return path_; }
    qint64 size() const { return size_; }
    // Held open, rather than text in memory.
    bool isFile() const { return fd_ >= 0; }
    // Reads bytes at offset into out; FileError (FileChangedError when the
    // file is shorter now) when it cannot. Any thread.
    void read(qint64 offset, char* out, qint64 bytes) const;
    // Whether the file still has the size and time it had when it was
    // opened: then its bytes are the ones read. A file whose time moved may
    // still hold them. Text in memory never changes.
    bool unchangedSinceOpened() const;
    // How the file stands now (as catalogtext::fileStamp tells it); empty
    // for text in memory.
    QByteArray stamp() const;
    // Where a picture of that identity lies in the file at path as it is
    // now, read again for that (once for each state of the file); null when
    // it holds none, cannot be read, or this is no file read by its name.
    // Any thread.
    std::shared_ptr<const TStoredPicture> findAgain(TPictureIdentity identity) const;
    // The same where nothing remembered of the file is to be trusted: a
    // file written in place may keep its size and time. The file is read
    // again whole unless it was so read since since (so that a writer
    // looking for all of its texts reads it once), whatever its stamp says.
    // Null when, read whole, it holds none; FileChangedError when it reads
    // as no catalog now (another program may be writing it), FileError when
    // it cannot be read. For no file read by its name, null. Any thread.
    std::shared_ptr<const TStoredPicture> lookThrough(TPictureIdentity identity,
                                                      std::chrono::steady_clock::time_point since) const;
    // Whether findAgain and lookThrough read the file again by its name.
    bool readsAgainByName() const { return readAgainByName_ && fd_ >= 0; }

private:
    // The pictures of the file as it is now, read whole; readAgainMutex_ held.
    void readAgainWhole(const QByteArray& stamp) const;
    std::shared_ptr<const TStoredPicture> readAgainOf(TPictureIdentity identity) const;

    QString path_;
    QByteArray bytes_;  // the text itself, for one in memory
    int fd_ = -1;
    qint64 size_ = 0;
    qint64 mtimeNs_ = 0;
    bool readAgainByName_ = false;
    // The pictures of the file as it was last read again, and its stamp then.
    mutable std::mutex readAgainMutex_;
    mutable QByteArray readAgainStamp_;
    mutable std::chrono::steady_clock::time_point readAgainAt_;  // when that reading began
    mutable std::vector<std::shared_ptr<const TStoredPicture>> readAgain_;
};

namespace catalogtext {

// The file's identity, size and time of its last change as one text: two
// stamps differ when the file was replaced or changed between them. Empty
// when there is no such file.
QByteArray fileStamp(const QString& path);

}  // namespace catalogtext

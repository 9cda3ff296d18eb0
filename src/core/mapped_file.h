#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// A file's content for a read that goes through it once, with at least
// `padding` readable bytes after it, for parsers that read past the end in
// wide steps. The content is copied into memory of our own, never mapped
// from the file: another program may shorten the file while we read it, and
// a mapping would then fault on the pages it lost. A large file goes into
// whole pages of their own, so a reader may hand back (madvise) the pages it
// has gone past.
class TMappedFile {
public:
    // Throws FileError naming the path, as readWholeFile does, when the file
    // cannot be read or was shortened while it was read.
    TMappedFile(const QString& path, std::size_t padding);
    ~TMappedFile();
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Readable bytes after the content: at least the padding asked for.
    std::size_t padding() const { return padding_; }
    // The content as a byte array that shares the memory (valid while this lives).
    QByteArray bytes() const { return QByteArray::fromRawData(data_, qsizetype(size_)); }

private:
    QByteArray read_;  // the content of a small file
    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t padding_ = 0;
};

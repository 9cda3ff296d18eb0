#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// A file's content for a read that goes through it once: mapped into memory
// where the system allows it (no copy, and the pages come straight from the
// file cache), else read whole. At least `padding` more bytes may be read
// after the content, for parsers that read past the end in wide steps.
class TMappedFile {
public:
    // Throws FileError naming the path, as readWholeFile does, when the file
    // cannot be read.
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
    QByteArray read_;  // the content when it was read rather than mapped
    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t padding_ = 0;
};

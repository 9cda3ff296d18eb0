#include "core/mapped_file.h"

#include "core/atomic_file.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Smaller files are read: mapping them saves nothing worth a system call more.
constexpr std::size_t kSmallestMapped = std::size_t(1) << 20;

}  // namespace

TMappedFile::TMappedFile(const QString& path, std::size_t padding) {
#ifdef Q_OS_UNIX
    const QFileInfo info(path);
    if (info.isFile() && std::size_t(info.size()) >= kSmallestMapped) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) >= kSmallestMapped) {
            const std::size_t size = std::size_t(st.st_size);
            const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
            const std::size_t whole = (size + padding + page - 1) / page * page;
            // Zero pages reserved for the content and its padding; the file
            // is mapped over their start, so the padding reads as zeros
            // whatever the content's length.
            void* area = ::mmap(nullptr, whole, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (area != MAP_FAILED) {
                void* content = ::mmap(area, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0);
                if (content == area) {
                    map_ = area;
                    mapSize_ = whole;
                    data_ = static_cast<const char*>(area);
                    size_ = size;
                    padding_ = whole - size;
                } else {
                    ::munmap(area, whole);
                }
            }
        }
        if (fd >= 0)
            ::close(fd);
        if (map_)
            return;
    }
#endif
    read_ = readWholeFile(path, qsizetype(padding));
    data_ = read_.constData();
    size_ = std::size_t(read_.size());
    padding_ = std::size_t(read_.capacity() - read_.size());
}

TMappedFile::~TMappedFile() {
#ifdef Q_OS_UNIX
    if (map_)
        ::munmap(map_, mapSize_);
#endif
}

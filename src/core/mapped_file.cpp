#include "core/mapped_file.h"

#include "core/atomic_file.h"
#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Smaller files are read into a byte array: pages of their own save nothing.
constexpr std::size_t kSmallestPaged = std::size_t(1) << 20;

[[noreturn]] void throwLargeReadError(const QString& path, const QString& reason) {
    throw FileError(QStringLiteral("Cannot read the file \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

}  // namespace

TMappedFile::TMappedFile(const QString& path, std::size_t padding) {
#ifdef Q_OS_UNIX
    const QFileInfo info(path);
    if (info.isFile() && std::size_t(info.size()) >= kSmallestPaged) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throwLargeReadError(path, QString::fromLocal8Bit(std::strerror(errno)));
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) >= kSmallestPaged) {
            const std::size_t size = std::size_t(st.st_size);
            const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
            const std::size_t whole = (size + padding + page - 1) / page * page;
            // Zero pages for the content and its padding, so the padding
            // reads as zeros whatever the content's length.
            void* area = ::mmap(nullptr, whole, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (area != MAP_FAILED) {
#ifdef MADV_HUGEPAGE
                // In large pages where the system gives them: the copy then
                // takes one fault per 2 MiB instead of one per 4 KiB, and
                // those faults cost more than the copying itself.
                ::madvise(area, whole, MADV_HUGEPAGE);
#endif
                // A constructor that throws runs no destructor.
                auto fail = [&](const QString& reason) {
                    ::munmap(area, whole);
                    throwLargeReadError(path, reason);
                };
                std::size_t done = 0;
                while (done < size) {
                    const ssize_t n = ::read(fd, static_cast<char*>(area) + done, size - done);
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n < 0)
                        fail(QString::fromLocal8Bit(std::strerror(errno)));
                    if (n == 0) {
                        ::munmap(area, whole);
                        throw FileChangedError(path);
                    }
                    done += std::size_t(n);
                }
                map_ = area;
                mapSize_ = whole;
                ::mprotect(area, whole, PROT_READ);
                data_ = static_cast<const char*>(area);
                size_ = size;
                padding_ = whole - size;
                return;
            }
        }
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

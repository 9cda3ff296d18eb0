#include "library/picture_spool.h"

#include "core/errors.h"
#include "library/catalog_file_bytes.h"
#include "library/picture_source_file.h"
#include "library/stored_picture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

using catalogbytes::crcOf;
using catalogbytes::kChunk;
using catalogbytes::shown;
using catalogbytes::systemReason;

}  // namespace

namespace catalogtext {

namespace {

[[noreturn]] void throwSpoolError(const QString& folder, const QString& reason) {
    throw FileError(QStringLiteral("Cannot write in the folder \"%1\": %2").arg(shown(folder), reason));
}

}  // namespace

// A spool file of the program's own in folder, open for reading and
// writing: without a name, or with the name of a hidden file unlinked at
// once where the system makes none, so that nothing of it outlives its
// last descriptor. Throws FileError when the folder cannot be written in.
int openSpoolFile(const QString& folder) {
    int fd = -1;
    const QByteArray dir = QFile::encodeName(folder);
#ifdef O_TMPFILE
    fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    if (fd < 0) {
        QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".catalog-pictures-XXXXXX")));
        fd = ::mkstemp(name.data());
        if (fd >= 0)
            ::unlink(name.constData());
    }
    if (fd < 0)
        throwSpoolError(folder, systemReason(errno));
    return fd;
}

// The spool file as a picture source, opened anew through its descriptor:
// the source holds a descriptor of its own.
std::shared_ptr<const TPictureSourceFile> spoolSource(int fd) {
    return std::make_shared<const TPictureSourceFile>(QStringLiteral("/proc/self/fd/") + QString::number(fd), false);
}

namespace {

// ---- A picture's stored form, made into a spool file -------------------------

constexpr qsizetype kBase64LineBytes = 57;  // 76 characters
constexpr qsizetype kPieceBytes = qsizetype(1) << 20;

void putLittle16(QByteArray& out, quint32 v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}
void putLittle32(QByteArray& out, quint32 v) {
    putLittle16(out, v & 0xFFFF);
    putLittle16(out, v >> 16);
}
void putBig32(QByteArray& out, quint32 v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xFF));
}

// Where a stream's bytes go next.
using ByteSink = std::function<void(const char* p, qsizetype n)>;

// Base64 of a stream of bytes in lines of 76 characters, CR LF after each
// full line of 57 bytes (so also at the end when the bytes fill their last
// line), escaped as the JSON string holds it: "/" as "\/", the line break
// as "\r\n". Starts lineBytes bytes into its first line.
class Base64Text {
public:
    Base64Text(ByteSink out, qsizetype lineBytes) : out_(std::move(out)), lineBytes_(lineBytes % kBase64LineBytes) {
        text_.resize(kPieceBytes + kGroupRoom);
    }

    void feed(const char* p, qsizetype n) {
        const auto* b = reinterpret_cast<const unsigned char*>(p);
        qsizetype i = 0;
        // A group begun by the piece before.
        while (carried_ > 0 && carried_ < 3 && i < n)
            carry_[carried_++] = b[i++];
        if (carried_ == 3) {
            group(carry_[0], carry_[1], carry_[2], 3);
            carried_ = 0;
        }
        for (; i + 3 <= n; i += 3)
            group(b[i], b[i + 1], b[i + 2], 3);
        while (i < n)
            carry_[carried_++] = b[i++];
    }

    // The last group, padded; no line break after a line that is not full.
    void finish() {
        if (carried_ > 0)
            group(carry_[0], carried_ > 1 ? carry_[1] : 0, 0, carried_);
        carried_ = 0;
        hand();
    }

private:
    // A group's text at most: four escaped characters and a line break.
    static constexpr qsizetype kGroupRoom = 12;

    void group(unsigned char a, unsigned char b, unsigned char c, int count) {
        static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const unsigned v = (unsigned(a) << 16) | (unsigned(b) << 8) | c;
        const char chars[4] = {alphabet[(v >> 18) & 63], alphabet[(v >> 12) & 63],
                               count > 1 ? alphabet[(v >> 6) & 63] : '=', count > 2 ? alphabet[v & 63] : '='};
        char* w = text_.data() + used_;
        for (const char ch : chars) {
            if (ch == '/')
                *w++ = '\\';
            *w++ = ch;
        }
        lineBytes_ += count;
        if (lineBytes_ == kBase64LineBytes) {
            std::memcpy(w, "\\r\\n", 4);
            w += 4;
            lineBytes_ = 0;
        }
        used_ = w - text_.data();
        if (used_ >= kPieceBytes)
            hand();
    }
    void hand() {
        if (used_ > 0)
            out_(text_.constData(), used_);
        used_ = 0;
    }

    ByteSink out_;
    qsizetype lineBytes_;
    unsigned char carry_[3] = {0, 0, 0};
    int carried_ = 0;
    QByteArray text_;  // kPieceBytes and room for a group
    qsizetype used_ = 0;
};

// A deflate stream of zlib fed in pieces, handing its output on in pieces.
class DeflateStream {
public:
    // windowBits as deflateInit2 takes them: negative for raw deflate.
    DeflateStream(int level, int windowBits, int strategy, ByteSink out) : out_(std::move(out)) {
        if (::deflateInit2(&z_, level, Z_DEFLATED, windowBits, 8, strategy) != Z_OK)
            throw std::bad_alloc();
        buffer_.resize(qsizetype(256) << 10);
    }
    ~DeflateStream() { ::deflateEnd(&z_); }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    void feed(const char* p, qsizetype n) { run(p, n, Z_NO_FLUSH); }
    // All fed so far, ending on a whole byte; the stream goes on.
    void flush() { run(nullptr, 0, Z_SYNC_FLUSH); }
    void finish() { run(nullptr, 0, Z_FINISH); }
    qint64 bytesOut() const { return qint64(z_.total_out); }

private:
    void run(const char* p, qsizetype n, int flush) {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p));
        z_.avail_in = uInt(n);
        for (;;) {
            z_.next_out = reinterpret_cast<Bytef*>(buffer_.data());
            z_.avail_out = uInt(buffer_.size());
            const int result = ::deflate(&z_, flush);
            const qsizetype made = buffer_.size() - qsizetype(z_.avail_out);
            if (made > 0)
                out_(buffer_.constData(), made);
            if (result == Z_STREAM_END || (flush != Z_FINISH && z_.avail_in == 0 && z_.avail_out > 0))
                return;
            if (result != Z_OK && result != Z_BUF_ERROR)
                throw std::bad_alloc();
        }
    }

    z_stream z_{};
    ByteSink out_;
    QByteArray buffer_;
};

// The PNG data of a picture: 8-bit RGB, or RGBA when the picture has an
// alpha channel; each row filtered as the common PNG writers do it (of the
// five filters, the one whose bytes, read as signed, sum to the least).
// The rows are deflated in bands of 64, several bands at once on the
// processor's cores; each band is a piece of the one zlib stream, ended by
// a flush to a whole byte as parallel compressors do it. The bands are the
// same whatever the number of cores, and so are the bytes.
class PngWriter {
public:
    PngWriter(const QImage& picture, ByteSink out)
        : picture_(picture), out_(std::move(out)), alpha_(picture.hasAlphaChannel()), bpp_(alpha_ ? 4 : 3),
          rowBytes_(qsizetype(picture.width()) * bpp_) {
        idat_.reserve(kIdatBytes);
    }

    void write(const std::optional<TCatalogProgress>& progress) {
        out_("\x89PNG\r\n\x1A\n", 8);
        QByteArray header;
        putBig32(header, quint32(picture_.width()));
        putBig32(header, quint32(picture_.height()));
        header.append(char(8));               // bits a channel
        header.append(char(alpha_ ? 6 : 2));  // RGBA or RGB
        header.append(3, '\0');               // deflate, adaptive filters, not interlaced
        chunk("IHDR", header);

        idat("\x78\x9C", 2);  // the zlib header: deflate with a 32 KB window
        quint32 adler = quint32(::adler32(0, nullptr, 0));
        const int height = picture_.height();
        Bands bands(*this, (height + kBandRows - 1) / kBandRows);
        for (int n = 0; n < bands.count(); ++n) {
            const Band b = bands.take(n);
            idat(b.deflated.constData(), b.deflated.size());
            adler = quint32(::adler32_combine(adler, b.adler, z_off_t(b.rawBytes)));
            if (progress)
                (*progress)(std::min(height, (n + 1) * kBandRows), height);
        }
        QByteArray trailer;
        putBig32(trailer, adler);
        idat(trailer.constData(), trailer.size());
        if (!idat_.isEmpty())
            chunk("IDAT", idat_);
        chunk("IEND", QByteArray());
    }

private:
    static constexpr int kBandRows = 64;
    static constexpr qsizetype kIdatBytes = qsizetype(256) << 10;

    struct Band {
        QByteArray deflated;
        quint32 adler = 0;
        qint64 rawBytes = 0;
    };

    // The bands made on helper threads, one per core, each taking the next
    // band not yet taken, a few bands ahead of the one handed on at most
    // (so that the memory stays small); handed on in order. Without a
    // helper thread to be had, each band is made when it is taken.
    class Bands {
    public:
        Bands(const PngWriter& writer, int count) : writer_(writer), done_(std::size_t(count)) {
            const int cores = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
            ahead_ = cores + 2;
            try {
                for (int i = 0; i < cores; ++i)
                    helpers_.emplace_back([this] { help(); });
            } catch (const std::system_error&) {
                // Those started do it all; none: the taker does.
            }
        }
        ~Bands() {
            {
                const std::lock_guard lock(mutex_);
                stop_ = true;
            }
            changed_.notify_all();
            helpers_.clear();  // joined
        }
        int count() const { return int(done_.size()); }

        // Band n, once made; its fault is thrown here.
        Band take(int n) {
            std::unique_lock lock(mutex_);
            if (helpers_.empty()) {
                lock.unlock();
                return writer_.band(n, n == count() - 1);
            }
            changed_.wait(lock, [&] { return done_[std::size_t(n)].has_value(); });
            taken_ = n + 1;
            changed_.notify_all();
            Made made = std::move(*done_[std::size_t(n)]);
            done_[std::size_t(n)].reset();
            lock.unlock();
            if (made.error)
                std::rethrow_exception(made.error);
            return std::move(made.band);
        }

    private:
        struct Made {
            Band band;
            std::exception_ptr error;
        };

        void help() {
            std::unique_lock lock(mutex_);
            for (;;) {
                changed_.wait(lock, [&] { return stop_ || next_ >= count() || next_ < taken_ + ahead_; });
                if (stop_ || next_ >= count())
                    return;
                const int n = next_++;
                lock.unlock();
                Made made;
                try {
                    made.band = writer_.band(n, n == count() - 1);
                } catch (...) {
                    made.error = std::current_exception();
                }
                lock.lock();
                done_[std::size_t(n)] = std::move(made);
                changed_.notify_all();
            }
        }

        const PngWriter& writer_;
        std::mutex mutex_;
        std::condition_variable changed_;
        std::vector<std::optional<Made>> done_;
        int next_ = 0;   // the next band to make
        int taken_ = 0;  // bands handed on
        int ahead_ = 1;
        bool stop_ = false;
        std::vector<std::jthread> helpers_;  // last: they start once the rest is there
    };

    // Band n's rows filtered and deflated (raw deflate, the zlib stream's
    // own header and checksum being the writer's). Reads the picture and
    // nothing else: any thread.
    Band band(int n, bool last) const {
        const int y0 = n * kBandRows;
        const int rows = std::min(kBandRows, picture_.height() - y0);
        // The row above the band too, which the filters look at.
        const int from = std::max(0, y0 - 1);
        const QImage strip = picture_.copy(0, from, picture_.width(), y0 + rows - from)
                                 .convertToFormat(alpha_ ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        Band out;
        out.adler = quint32(::adler32(0, nullptr, 0));
        DeflateStream deflater(Z_DEFAULT_COMPRESSION, -15, Z_DEFAULT_STRATEGY,
                               [&](const char* p, qsizetype k) { out.deflated.append(p, k); });
        const QByteArray zeros(rowBytes_, '\0');
        std::array<QByteArray, 5> filtered;
        for (QByteArray& f : filtered)
            f = QByteArray(rowBytes_ + 1, Qt::Uninitialized);
        for (int r = 0; r < rows; ++r) {
            const int y = y0 + r;
            const auto* prev = y == 0 ? reinterpret_cast<const unsigned char*>(zeros.constData())
                                      : strip.constScanLine(y - 1 - from);
            const QByteArray& row = filter(strip.constScanLine(y - from), prev, filtered);
            deflater.feed(row.constData(), row.size());
            out.adler =
                quint32(::adler32(out.adler, reinterpret_cast<const Bytef*>(row.constData()), uInt(row.size())));
            out.rawBytes += row.size();
        }
        if (last)
            deflater.finish();
        else
            deflater.flush();
        return out;
    }

    // The row's filter byte and filtered bytes, of the filter that suits it
    // best.
    const QByteArray& filter(const unsigned char* cur, const unsigned char* prev,
                             std::array<QByteArray, 5>& filtered) const {
        const qsizetype n = rowBytes_;
        const int bpp = bpp_;
        unsigned char* f[5];
        for (int k = 0; k < 5; ++k) {
            f[k] = reinterpret_cast<unsigned char*>(filtered[std::size_t(k)].data());
            f[k][0] = static_cast<unsigned char>(k);
        }
        for (qsizetype i = 0; i < n; ++i) {
            const int x = cur[i];
            const int a = i >= bpp ? cur[i - bpp] : 0;
            const int b = prev[i];
            const int c = i >= bpp ? prev[i - bpp] : 0;
            const int p = a + b - c;
            const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            f[0][i + 1] = static_cast<unsigned char>(x);
            f[1][i + 1] = static_cast<unsigned char>(x - a);
            f[2][i + 1] = static_cast<unsigned char>(x - b);
            f[3][i + 1] = static_cast<unsigned char>(x - ((a + b) >> 1));
            f[4][i + 1] = static_cast<unsigned char>(x - paeth);
        }
        int best = 0;
        quint64 bestSum = ~quint64(0);
        for (int k = 0; k < 5; ++k) {
            quint64 sum = 0;
            for (qsizetype i = 1; i <= n; ++i) {
                const unsigned v = f[k][i];
                sum += v < 128 ? v : 256 - v;
            }
            if (sum < bestSum) {
                bestSum = sum;
                best = k;
            }
        }
        return filtered[std::size_t(best)];
    }

    void idat(const char* p, qsizetype n) {
        idat_.append(p, n);
        while (idat_.size() >= kIdatBytes) {
            chunk("IDAT", idat_.first(kIdatBytes));
            idat_.remove(0, kIdatBytes);
        }
    }
    void chunk(const char* type, const QByteArray& data) {
        QByteArray head;
        putBig32(head, quint32(data.size()));
        head.append(type, 4);
        quint32 crc = crcOf(0, type, 4);
        crc = crcOf(crc, data.constData(), data.size());
        QByteArray tail;
        putBig32(tail, crc);
        out_(head.constData(), head.size());
        if (!data.isEmpty())
            out_(data.constData(), data.size());
        out_(tail.constData(), tail.size());
    }

    const QImage& picture_;
    ByteSink out_;
    bool alpha_;
    int bpp_;
    qsizetype rowBytes_;
    QByteArray idat_;
};

// The escaped text of a stored form, written into a spool file as it comes,
// with room kept before it for its beginning: the archive's first record
// (the entry's local header) holds the entry's checksum and sizes, known
// only once its data has been deflated. Its text is put into that room at
// the end, right before the rest.
class PictureSpool {
public:
    PictureSpool(const QString& folder, qint64 headRoom)
        : folder_(folder), headRoom_(headRoom), fd_(openSpoolFile(folder)) {
        buffer_.reserve(kChunk);
    }
    ~PictureSpool() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PictureSpool(const PictureSpool&) = delete;
    PictureSpool& operator=(const PictureSpool&) = delete;

    void append(const char* p, qsizetype n) {
        crc_ = crcOf(crc_, p, n);
        bytes_ += n;
        buffer_.append(p, n);
        if (buffer_.size() >= kChunk)
            flush();
    }

    // The whole text: head (at most the room kept) right before the rest.
    std::shared_ptr<const TStoredPicture> finish(const QByteArray& head) {
        flush();
        const qint64 at = headRoom_ - head.size();
        writeAt(at, head.constData(), head.size());
        const quint32 crc =
            quint32(::crc32_combine(crcOf(0, head.constData(), head.size()), crc_, z_off_t(bytes_)));
        std::shared_ptr<const TPictureSourceFile> source = spoolSource(fd_);
        ::close(fd_);
        fd_ = -1;
        return std::make_shared<const TStoredPicture>(std::move(source), at, head.size() + bytes_, crc);
    }

private:
    void flush() {
        writeAt(headRoom_ + flushed_, buffer_.constData(), buffer_.size());
        flushed_ += buffer_.size();
        buffer_.clear();
    }
    void writeAt(qint64 offset, const char* p, qint64 left) {
        while (left > 0) {
            const ssize_t n = ::pwrite(fd_, p, std::size_t(std::min(left, kChunk)), off_t(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throwSpoolError(folder_, n < 0 ? systemReason(errno) : QStringLiteral("the disk is full"));
            p += n;
            offset += n;
            left -= n;
        }
    }

    QString folder_;
    qint64 headRoom_;
    int fd_;
    QByteArray buffer_;
    qint64 flushed_ = 0;
    qint64 bytes_ = 0;
    quint32 crc_ = 0;
};

// The escaped text of bytes at the start of a stored form.
QByteArray escapedBase64Head(const QByteArray& bytes) {
    QByteArray text;
    Base64Text head([&](const char* p, qsizetype n) { text.append(p, n); }, 0);
    head.feed(bytes.constData(), bytes.size());
    head.finish();
    return text;
}

// The time of day and date of a zip entry (local time, to two seconds).
std::pair<quint32, quint32> zipTimeAndDate(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    return {quint32((h.hour() << 11) | (h.minute() << 5) | (h.second() / 2)),
            quint32(((std::max(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day())};
}

}  // namespace

std::shared_ptr<const TStoredPicture> spoolPicture(const QImage& picture, const QString& entryName,
                                                   const QString& folder, std::optional<TCatalogProgress> progress) {
    if (picture.isNull())
        return nullptr;
    const QByteArray name = entryName.toUtf8();
    const std::pair<quint32, quint32> stamp = zipTimeAndDate(QDateTime::currentDateTime());
    // The archive: the entry's local header, its data (the PNG data,
    // deflated), the central directory of one entry and its end record. The
    // local header's text is written last, into room kept for it: its
    // Base64 groups reach a byte or two into the data, which are held back
    // for it, and everything after them is written as it comes, its lines
    // counted on from there.
    const qsizetype headerBytes = 30 + name.size();
    const qsizetype headBytes = (headerBytes + 2) / 3 * 3;
    const qsizetype headGroups = headBytes / 3;
    const qint64 headRoom = headGroups * 8 + (headBytes / kBase64LineBytes + 1) * 4;
    PictureSpool spool(folder, headRoom);
    Base64Text rest([&](const char* p, qsizetype n) { spool.append(p, n); }, headBytes);
    QByteArray held;  // the data's first bytes, which the head's groups take
    const auto archive = [&](const char* p, qsizetype n) {
        const qsizetype take = std::min<qsizetype>(n, headBytes - headerBytes - held.size());
        if (take > 0) {
            held.append(p, take);
            p += take;
            n -= take;
        }
        if (n > 0)
            rest.feed(p, n);
    };

    quint32 pngCrc = 0;
    qint64 pngBytes = 0;
    // The entry's data is deflated as the archive's form asks, in stored
    // blocks: PNG data is deflated already, and a second deflate finds
    // nothing left to gain, at any level, but takes its time.
    DeflateStream entry(Z_NO_COMPRESSION, -15, Z_DEFAULT_STRATEGY, archive);
    PngWriter(picture, [&](const char* p, qsizetype n) {
        pngCrc = crcOf(pngCrc, p, n);
        pngBytes += n;
        entry.feed(p, n);
    }).write(progress);
    entry.finish();
    const qint64 entryBytes = entry.bytesOut();
    // The archive's fields hold 32 bits: a picture within the catalog's
    // limits stays far below.
    if (pngBytes > qint64(0xFFFFFFFE) || entryBytes > qint64(0xFFFFFFFE))
        throw FormatError(QStringLiteral("The picture is too large to be stored."));

    const auto entryFields = [&](QByteArray& out) {
        putLittle16(out, 20);  // version needed: deflate
        putLittle16(out, 0);   // flags
        putLittle16(out, 8);   // deflate
        putLittle16(out, stamp.first);
        putLittle16(out, stamp.second);
        putLittle32(out, pngCrc);
        putLittle32(out, quint32(entryBytes));
        putLittle32(out, quint32(pngBytes));
        putLittle16(out, quint32(name.size()));
        putLittle16(out, 0);  // no extra field
    };
    QByteArray directory;
    putLittle32(directory, 0x02014B50);
    putLittle16(directory, 20);  // made by
    entryFields(directory);
    putLittle16(directory, 0);  // no comment
    putLittle16(directory, 0);  // disk
    putLittle16(directory, 0);  // internal attributes
    putLittle32(directory, 0);  // external attributes
    putLittle32(directory, 0);  // the local header's offset
    directory += name;
    const qint64 directoryAt = headerBytes + entryBytes;
    QByteArray end;
    putLittle32(end, 0x06054B50);
    putLittle16(end, 0);
    putLittle16(end, 0);
    putLittle16(end, 1);
    putLittle16(end, 1);
    putLittle32(end, quint32(directory.size()));
    putLittle32(end, quint32(directoryAt));
    putLittle16(end, 0);
    archive(directory.constData(), directory.size());
    archive(end.constData(), end.size());
    rest.finish();

    QByteArray header;
    putLittle32(header, 0x04034B50);
    entryFields(header);
    header += name;
    return spool.finish(escapedBase64Head(header + held));
}

}  // namespace catalogtext

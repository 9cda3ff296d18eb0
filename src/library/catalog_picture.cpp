#include "library/catalog_picture.h"

#include "core/errors.h"
#include "core/json_writer.h"
#include "library/catalog_model.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringDecoder>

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
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr qint64 kChunk = qint64(4) << 20;
// Picture texts of a file that together take no more than this are copied
// into memory, and the file is not kept open: a catalog of many small shops
// holds no file open at all.
constexpr qint64 kPicturesHeldInMemory = qint64(16) << 20;
// A number or literal longer than any the program writes.
constexpr int kMaxScalarBytes = 512;
// QJsonDocument refuses deeper nesting; a catalog file has six levels.
constexpr int kMaxDepth = 1024;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void throwReadError(const QString& path, const QString& reason) {
    throw FileError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shown(path), reason));
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

[[noreturn]] void notJson(const QString& why) {
    throw catalogtext::NotJson(QStringLiteral("The file is not JSON the program can read: %1").arg(why));
}

quint32 crcOf(quint32 crc, const char* data, qint64 bytes) {
    while (bytes > 0) {
        const uInt n = uInt(std::min<qint64>(bytes, qint64(1) << 30));
        crc = quint32(::crc32(crc, reinterpret_cast<const Bytef*>(data), n));
        data += n;
        bytes -= n;
    }
    return crc;
}

struct Stat {
    qint64 size = 0;
    qint64 mtimeNs = 0;
    QByteArray stamp;
};

Stat statOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    Stat s;
    s.size = qint64(st.st_size);
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.stamp = QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ':' +
              QByteArray::number(s.size) + ':' + QByteArray::number(s.mtimeNs);
    return s;
}

void readAt(int fd, qint64 offset, char* out, qint64 bytes, const QString& path) {
    while (bytes > 0) {
        const ssize_t n = ::pread(fd, out, std::size_t(std::min<qint64>(bytes, kChunk)), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwReadError(path, systemReason(errno));
        if (n == 0)
            throw FileChangedError(path);
        out += n;
        offset += n;
        bytes -= n;
    }
}

// The JSON string content of Latin-1 bytes, escaped as the JSON writer
// escapes them (see toJsonText): '"', '\' and '/' get a backslash, control
// characters and bytes above 127 become escapes.
constexpr quint64 kOnes = 0x0101010101010101ULL;
constexpr quint64 kHighs = 0x8080808080808080ULL;

// Whether any of the eight bytes is c.
inline bool hasByte(quint64 v, unsigned char c) {
    const quint64 x = v ^ (kOnes * c);
    return ((x - kOnes) & ~x & kHighs) != 0;
}

// Whether any of the eight bytes needs an escape in the JSON writer's text.
inline bool hasEscapedByte(quint64 v) {
    return ((v - kOnes * 0x20) & ~v & kHighs) != 0 || (v & kHighs) != 0 || hasByte(v, 0x7F) || hasByte(v, '"') ||
           hasByte(v, '\\') || hasByte(v, '/');
}

QByteArray escapedLatin1(const QByteArray& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(text.size() + text.size() / 32 + 16);
    const char* p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Plain bytes go across eight at a time.
        const qsizetype run = i;
        quint64 v = 0;
        while (i + 8 <= n && (std::memcpy(&v, p + i, 8), !hasEscapedByte(v)))
            i += 8;
        out.append(p + run, i - run);
        if (i >= n)
            break;
        const auto c = static_cast<unsigned char>(p[i++]);
        char escape = 0;
        switch (c) {
        case '"': escape = '"'; break;
        case '\\': escape = '\\'; break;
        case '/': escape = '/'; break;
        case '\b': escape = 'b'; break;
        case '\t': escape = 't'; break;
        case '\n': escape = 'n'; break;
        case '\f': escape = 'f'; break;
        case '\r': escape = 'r'; break;
        default:
            if (c < 0x20 || c > 0x7E) {
                const char u[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                out.append(u, 6);
            } else {
                out.append(char(c));
            }
            continue;
        }
        const char e[] = {'\\', escape};
        out.append(e, 2);
    }
    return out;
}

// Whether any of the eight bytes is a control character, '"' or '\\': the
// bytes a JSON string's content is scanned for, eight at a time.
inline bool hasSpecialByte(quint64 v) {
    return ((v - kOnes * 0x20) & ~v & kHighs) != 0 || hasByte(v, '"') || hasByte(v, '\\');
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Unescapes the content of a JSON string that holds Base64 text, as Latin-1
// bytes (which the stored form's text of its own is, see ofText): an escape
// of a character beyond Latin-1 gives '?', which no Base64 text holds. A text
// read, written and read again comes back the same.
class Unescaper {
public:
    explicit Unescaper(QByteArray& out) : out_(out) {}
    void feed(const char* p, qint64 n) {
        for (qint64 i = 0; i < n; ++i) {
            // Runs without escapes go across whole.
            if (hexLeft_ == 0 && !escaped_) {
                const char* stop = static_cast<const char*>(std::memchr(p + i, '\\', std::size_t(n - i)));
                const qint64 run = (stop ? stop - p : n) - i;
                out_.append(p + i, run);
                i += run;
                if (i >= n)
                    break;
            }
            const char c = p[i];
            if (hexLeft_ > 0) {
                code_ = code_ * 16 + std::max(0, hexValue(c));
                if (--hexLeft_ == 0)
                    out_ += code_ < 0x100 ? char(code_) : '?';
            } else if (escaped_) {
                escaped_ = false;
                switch (c) {
                case 'b': out_ += '\b'; break;
                case 'f': out_ += '\f'; break;
                case 'n': out_ += '\n'; break;
                case 'r': out_ += '\r'; break;
                case 't': out_ += '\t'; break;
                case 'u': hexLeft_ = 4; code_ = 0; break;
                default: out_ += c;
                }
            } else if (c == '\\') {
                escaped_ = true;
            } else {
                out_ += c;
            }
        }
    }

private:
    QByteArray& out_;
    bool escaped_ = false;
    int hexLeft_ = 0;
    int code_ = 0;
};

// The text of the first bytes of a JSON string's content, as it stands
// escaped (UTF-8 and escapes): an escape or character cut off at the end is
// left out.
QString textOfEscaped(QByteArrayView escaped) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString out;
    qsizetype run = 0;  // where the bytes not yet decoded begin
    const auto flush = [&](qsizetype end) {
        out += utf8.decode(escaped.sliced(run, end - run));
    };
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\')
            continue;
        flush(i);
        if (i + 1 >= escaped.size())
            return out;
        const char c = escaped[++i];
        switch (c) {
        case 'b': out += u'\b'; break;
        case 'f': out += u'\f'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'u': {
            if (i + 4 >= escaped.size())
                return out;
            int code = 0;
            for (int k = 1; k <= 4; ++k)
                code = code * 16 + std::max(0, hexValue(escaped[i + k]));
            out += QChar(char16_t(code));
            i += 4;
            break;
        }
        default: out += QLatin1Char(c);
        }
        run = i + 1;
    }
    flush(escaped.size());
    return out;
}

}  // namespace

// ---- TPictureSourceFile -----------------------------------------------------

TPictureSourceFile::TPictureSourceFile(const QString& path, bool readAgainByName)
    : path_(path), readAgainByName_(readAgainByName) {
    if (QFileInfo(path).isDir())
        throwReadError(path, QStringLiteral("it is a folder"));
    const QByteArray name = QFile::encodeName(path);
    do
        fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        throwReadError(path, systemReason(errno));
    const Stat s = statOf(fd_);
    size_ = s.size;
    mtimeNs_ = s.mtimeNs;
}

TPictureSourceFile::TPictureSourceFile(QByteArray bytes) : bytes_(std::move(bytes)), size_(bytes_.size()) {}

TPictureSourceFile::~TPictureSourceFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool TPictureSourceFile::unchangedSinceOpened() const {
    if (fd_ < 0)
        return true;
    const Stat s = statOf(fd_);
    return s.size == size_ && s.mtimeNs == mtimeNs_;
}

void TPictureSourceFile::read(qint64 offset, char* out, qint64 bytes) const {
    if (offset < 0 || bytes < 0 || offset + bytes > size_)
        throw FileChangedError(path_);
    if (fd_ < 0) {
        std::memcpy(out, bytes_.constData() + offset, std::size_t(bytes));
        return;
    }
    readAt(fd_, offset, out, bytes, path_);
}

std::shared_ptr<const TStoredPicture> TPictureSourceFile::findAgain(TPictureIdentity identity) const {
    if (!readAgainByName_ || fd_ < 0)
        return nullptr;
    const std::lock_guard lock(readAgainMutex_);
    const QByteArray stamp = catalogtext::fileStamp(path_);
    if (stamp.isEmpty())
        return nullptr;
    if (stamp != readAgainStamp_) {
        readAgain_.clear();
        readAgainStamp_.clear();
        try {
            readAgain_ = catalogtext::read(path_).pictures;
            readAgainStamp_ = stamp;
        } catch (const std::exception&) {
            return nullptr;  // no catalog the program reads any longer
        }
    }
    for (const auto& picture : readAgain_)
        if (picture->identity() == identity)
            return picture;
    return nullptr;
}

// ---- TStoredPicture ---------------------------------------------------------

std::shared_ptr<const TStoredPicture> TStoredPicture::ofText(const QByteArray& base64) {
    QByteArray escaped = escapedLatin1(base64);
    const qint64 bytes = escaped.size();
    const quint32 crc = crcOf(0, escaped.constData(), bytes);
    return std::make_shared<const TStoredPicture>(std::make_shared<const TPictureSourceFile>(std::move(escaped)), 0,
                                                  bytes, crc);
}

TStoredPicture::TStoredPicture(std::shared_ptr<const TPictureSourceFile> file, qint64 offset, qint64 bytes,
                               quint32 crc)
    : at_{std::move(file), offset}, bytes_(bytes), crc_(crc) {}

TStoredPicture::Location TStoredPicture::location() const {
    const std::lock_guard lock(mutex_);
    return at_;
}

quint32 TStoredPicture::crcAt(const Location& at) const {
    QByteArray chunk(std::min(bytes_, kChunk), Qt::Uninitialized);
    quint32 crc = 0;
    for (qint64 done = 0; done < bytes_;) {
        const qint64 n = std::min<qint64>(bytes_ - done, chunk.size());
        at.file->read(at.offset + done, chunk.data(), n);
        crc = crcOf(crc, chunk.constData(), n);
        done += n;
    }
    return crc;
}

TStoredPicture::Location TStoredPicture::verified(const Location& at) const {
    try {
        if (crcAt(at) == crc_)
            return at;
    } catch (const FileChangedError&) {
        // Shorter now: looked for below.
    }
    const std::shared_ptr<const TStoredPicture> found = at.file->findAgain(identity());
    if (!found)
        throw FileChangedError(at.file->path());
    const Location now = found->location();
    const std::lock_guard lock(mutex_);
    at_ = now;
    return now;
}

QByteArray TStoredPicture::base64() const {
    Location at = location();
    for (bool again = false;; again = true) {
        QByteArray out;
        out.reserve(bytes_);
        Unescaper unescape(out);
        QByteArray chunk(std::min(bytes_, kChunk), Qt::Uninitialized);
        quint32 crc = 0;
        bool whole = true;
        for (qint64 done = 0; done < bytes_;) {
            const qint64 n = std::min<qint64>(bytes_ - done, chunk.size());
            try {
                at.file->read(at.offset + done, chunk.data(), n);
            } catch (const FileChangedError&) {
                whole = false;
                break;
            }
            crc = crcOf(crc, chunk.constData(), n);
            unescape.feed(chunk.constData(), n);
            done += n;
        }
        if (whole && crc == crc_)
            return out;
        if (again)
            throw FileChangedError(at.file->path());
        // Not where it was: the file was written in place since it was read.
        out = QByteArray();
        at = verified(at);
    }
}

QByteArray TStoredPicture::base64Prefix(qint64 bytes) const {
    Location at = location();
    // A file written since it was opened may hold the text elsewhere now.
    if (!at.file->unchangedSinceOpened())
        at = verified(at);
    QByteArray out;
    Unescaper unescape(out);
    // An escaped byte gives at most one byte: each piece read is no longer
    // than what is still wanted, so no more of the text is read than needed.
    for (qint64 done = 0; done < bytes_ && out.size() < bytes;) {
        const qint64 n = std::min(bytes_ - done, std::max<qint64>(bytes - out.size(), 256));
        QByteArray chunk(n, Qt::Uninitialized);
        at.file->read(at.offset + done, chunk.data(), n);
        unescape.feed(chunk.constData(), n);
        done += n;
    }
    out.truncate(bytes);
    return out;
}

void TStoredPicture::writeJsonString(const FilePieceWriter& write) const {
    Location at = location();
    // A file written since it was opened may hold its texts elsewhere now,
    // or the same bytes under a new time: checked before any piece goes.
    if (!at.file->unchangedSinceOpened())
        at = verified(at);
    write(QByteArrayView("\"", 1));
    QByteArray chunk(std::min(bytes_, kChunk), Qt::Uninitialized);
    quint32 crc = 0;
    for (qint64 done = 0; done < bytes_;) {
        const qint64 n = std::min<qint64>(bytes_ - done, chunk.size());
        at.file->read(at.offset + done, chunk.data(), n);
        crc = crcOf(crc, chunk.constData(), n);
        // The last piece only once the whole text is known to be the one read.
        if (done + n == bytes_ && crc != crc_)
            throw FileChangedError(at.file->path());
        write(QByteArrayView(chunk.constData(), n));
        done += n;
    }
    write(QByteArrayView("\"", 1));
}

// ---- Reading a catalog file in pieces ----------------------------------------

const TRefusedText* TCatalogText::refusedText(const QJsonValue& value) const {
    if (refusedTexts.empty() || !value.isString())
        return nullptr;
    const QString text = value.toString();
    if (!text.startsWith(refusedTextLead))
        return nullptr;
    bool ok = false;
    const qulonglong n = QStringView(text).mid(refusedTextLead.size()).toULongLong(&ok);
    return ok && n < refusedTexts.size() ? &refusedTexts[std::size_t(n)] : nullptr;
}

QString TCatalogText::nameOf(const QJsonValue& record) const {
    const QJsonValue name = record.toObject().value(QLatin1String("Name"));
    if (const TRefusedText* refused = refusedText(name))
        return refused->opening;
    return name.toString().left(cataloglimits::kMaxNameChars);
}

namespace catalogtext {

qint64 maxTextBytes() { return qint64(cataloglimits::kMaxMemoChars) * 6; }

QString marker(std::size_t n) { return QLatin1Char('#') + QString::number(qulonglong(n)); }

qint64 markerIndex(const QString& text) {
    if (text.size() < 2 || text.front() != u'#')
        return -1;
    bool ok = false;
    const qlonglong n = QStringView(text).mid(1).toLongLong(&ok);
    return ok && n >= 0 && QStringView(text).mid(1) == QString::number(n) ? n : -1;
}

namespace {

// The first escaped bytes of a refused text kept to name it by: enough for
// its first kMaxNameChars characters, each "\uXXXX" at most.
constexpr qint64 kOpeningBytes = qint64(cataloglimits::kMaxNameChars) * 6;
// The characters of refused texts' openings held at most: a forged file of
// many refused texts keeps no more than some megabytes of them.
constexpr qint64 kOpeningCharsHeld = qint64(1) << 20;

// Why a key of that name, too long to be kept, cannot be one of a catalog's
// records: named as the catalog names a text beyond its limit.
QString keyTooLong(const QByteArray& escapedStart) {
    QByteArray key;
    Unescaper(key).feed(escapedStart.constData(), escapedStart.size());
    return cataloglimits::overlongTextRefusal(QString::fromUtf8(key));
}

[[noreturn]] void throwSpoolError(const QString& folder, const QString& reason) {
    throw FileError(QStringLiteral("Cannot write in the folder \"%1\": %2").arg(shown(folder), reason));
}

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

// Where the pictures' texts go while the file is scanned: nowhere (they are
// read again from the file), or into a spool file of the program's own.
class Spool {
public:
    explicit Spool(const QString& folder) {
        if (folder.isEmpty())
            return;
        fd_ = openSpoolFile(folder);
        path_ = folder;
    }
    ~Spool() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool active() const { return fd_ >= 0; }
    qint64 size() const { return size_ + buffer_.size(); }
    void append(const char* p, qint64 n) {
        buffer_.append(p, n);
        if (buffer_.size() >= kChunk)
            flush();
    }
    void flush() {
        const char* p = buffer_.constData();
        qint64 left = buffer_.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, std::size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw FileError(QStringLiteral("Cannot write in the folder \"%1\": %2")
                                    .arg(shown(path_), n < 0 ? systemReason(errno) : QStringLiteral("the disk is full")));
            p += n;
            left -= n;
        }
        size_ += buffer_.size();
        buffer_.clear();
    }
    // The spool as a picture source; the spool lets go of its file.
    std::shared_ptr<const TPictureSourceFile> source() {
        flush();
        auto file = spoolSource(fd_);
        ::close(fd_);
        fd_ = -1;
        return file;
    }

private:
    int fd_ = -1;
    QString path_;
    QByteArray buffer_;
    qint64 size_ = 0;
};

// One pass over the text, piece by piece, that copies everything but the
// pictures' texts and the texts too long to be kept into the JSON that is
// parsed afterwards.
class Scanner {
public:
    Scanner(TCatalogText& out, Spool& spool) : out_(out), spool_(spool) {
        const QByteArray drawn = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        out_.refusedTextLead = QChar(u'\0') + QString::fromLatin1(drawn) + QLatin1Char('#');
        refusedLeadJson_ = "\\u0000" + drawn + '#';
    }

    // Bytes at file offset `at`, in order.
    void feed(const char* p, qint64 n, qint64 at) {
        for (qint64 i = 0; i < n;) {
            if (inString_) {
                i = stringPart(p, n, i, at);
                continue;
            }
            const char c = p[i];
            if (scalar_ > 0 && !isScalarChar(c))
                scalar_ = 0;
            switch (c) {
            case ' ':
            case '\t':
            case '\n':
            case '\r':
                if (!out_.json.isEmpty() && out_.json.back() != ' ')
                    out_.json += ' ';
                break;
            case '{':
            case '[':
                if (int(stack_.size()) >= kMaxDepth)
                    notJson(QStringLiteral("it is nested too deeply"));
                stack_.push_back(c);
                out_.json += c;
                prev_ = c;
                break;
            case '}':
            case ']':
                if (!stack_.empty())
                    stack_.pop_back();
                out_.json += c;
                prev_ = c;
                break;
            case ',':
            case ':':
                out_.json += c;
                prev_ = c;
                break;
            case '"':
                beginString(at + i + 1);
                break;
            default:
                if (!isScalarChar(c))
                    notJson(QStringLiteral("a byte of value %1 at offset %2")
                                .arg(int(static_cast<unsigned char>(c)))
                                .arg(at + i));
                if (++scalar_ > kMaxScalarBytes)
                    notJson(QStringLiteral("a number or word at offset %1 is too long").arg(at + i));
                out_.json += c;
                prev_ = 'v';
            }
            ++i;
        }
    }

    void finish() {
        if (inString_)
            notJson(QStringLiteral("a text has no end"));
    }

private:
    static bool isScalarChar(char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
               c == '+' || c == '.';
    }
    bool inObject() const { return !stack_.empty() && stack_.back() == '{'; }

    void beginString(qint64 contentAt) {
        inString_ = true;
        escaped_ = false;
        hexLeft_ = 0;
        isKey_ = inObject() && (prev_ == '{' || prev_ == ',');
        isPicture_ = inObject() && prev_ == ':' && lastKeyIsPicture_;
        stringBytes_ = 0;
        if (isKey_)
            key_.clear();
        refused_ = false;
        if (isPicture_) {
            pictureAt_ = spool_.active() ? spool_.size() : contentAt;
            crc_ = 0;
        } else {
            stringAt_ = out_.json.size();
            out_.json += '"';
        }
    }

    void endString() {
        inString_ = false;
        prev_ = 'v';
        if (isPicture_) {
            const std::size_t n = out_.pictures.size();
            out_.pictures.push_back(std::make_shared<const TStoredPicture>(nullptr, pictureAt_, stringBytes_, crc_));
            out_.json += '"' + marker(n).toLatin1() + '"';
            return;
        }
        if (refused_) {
            out_.json += '"' + refusedLeadJson_ + QByteArray::number(qulonglong(out_.refusedTexts.size() - 1)) + '"';
            return;
        }
        out_.json += '"';
        if (isKey_)
            lastKeyIsPicture_ = keyIsPicture();
    }

    bool keyIsPicture() const {
        if (!key_.contains('\\'))
            return key_ == "zipbmp";
        QByteArray plain;
        Unescaper(plain).feed(key_.constData(), key_.size());
        return plain == "zipbmp";
    }

    // The string from p[i] on; returns where the scan goes on.
    qint64 stringPart(const char* p, qint64 n, qint64 i, qint64 at) {
        const qint64 start = i;
        while (i < n) {
            if (hexLeft_ == 0 && !escaped_) {
                // Eight plain bytes at a time.
                quint64 v = 0;
                while (i + 8 <= n && (std::memcpy(&v, p + i, 8), !hasSpecialByte(v)))
                    i += 8;
                if (i >= n)
                    break;
            }
            const auto c = static_cast<unsigned char>(p[i]);
            if (hexLeft_ > 0) {
                if (hexValue(char(c)) < 0)
                    notJson(QStringLiteral("a malformed escape at offset %1").arg(at + i));
                --hexLeft_;
            } else if (escaped_) {
                escaped_ = false;
                if (c == 'u')
                    hexLeft_ = 4;
                else if (!std::strchr("\"\\/bfnrt", c) || c == 0)
                    notJson(QStringLiteral("a malformed escape at offset %1").arg(at + i));
            } else if (c == '"') {
                break;
            } else if (c == '\\') {
                escaped_ = true;
            } else if (c < 0x20) {
                notJson(QStringLiteral("a control character in a text at offset %1").arg(at + i));
            }
            ++i;
        }
        const qint64 part = i - start;
        stringBytes_ += part;
        if (isPicture_) {
            crc_ = crcOf(crc_, p + start, part);
            if (spool_.active())
                spool_.append(p + start, part);
        } else if (refused_) {
            // Scanned to its end for the JSON around it, and not kept.
        } else if (stringBytes_ > maxTextBytes()) {
            if (isKey_)
                throw FormatError(keyTooLong(key_));
            refuseText(p + start, part);
        } else {
            out_.json.append(p + start, part);
            if (isKey_)
                key_.append(p + start, std::min<qint64>(part, 64 - key_.size()));
        }
        if (i < n) {
            endString();
            ++i;  // the closing quotation mark
        }
        return i;
    }

    // The string under way is too long to be kept: what of it was copied
    // goes again, but for its opening, and a marker takes its place.
    void refuseText(const char* part, qint64 bytes) {
        QByteArray opening = out_.json.mid(stringAt_ + 1, kOpeningBytes);
        opening.append(part, std::min<qint64>(bytes, kOpeningBytes - opening.size()));
        out_.json.truncate(stringAt_);
        TRefusedText refused;
        if (openingChars_ < kOpeningCharsHeld) {
            refused.opening = textOfEscaped(opening).left(cataloglimits::kMaxNameChars);
            openingChars_ += refused.opening.size();
        }
        out_.refusedTexts.push_back(std::move(refused));
        refused_ = true;
    }

    TCatalogText& out_;
    Spool& spool_;
    QByteArray refusedLeadJson_;  // refusedTextLead as the JSON text writes it
    std::vector<char> stack_;
    char prev_ = 0;  // the last structural character, or 'v' after a value
    int scalar_ = 0;
    bool lastKeyIsPicture_ = false;
    bool inString_ = false;
    bool isKey_ = false;
    bool isPicture_ = false;
    bool refused_ = false;  // the string under way is too long to be kept
    qsizetype stringAt_ = 0;  // where in json the string under way begins
    qint64 openingChars_ = 0;
    bool escaped_ = false;
    int hexLeft_ = 0;
    qint64 stringBytes_ = 0;
    QByteArray key_;
    qint64 pictureAt_ = 0;
    quint32 crc_ = 0;
};

// The pictures found lie in source, at the offsets the scan gave; small
// ones are copied into memory instead.
void placePictures(TCatalogText& text, std::shared_ptr<const TPictureSourceFile> source) {
    qint64 total = 0;
    for (const auto& p : text.pictures)
        total += p->identity().bytes;
    if (total <= kPicturesHeldInMemory && source->isFile()) {
        QByteArray all;
        all.reserve(total);
        std::vector<qint64> at;
        for (const auto& p : text.pictures) {
            at.push_back(all.size());
            const qint64 n = p->identity().bytes;
            const qsizetype old = all.size();
            all.resize(old + n);
            source->read(p->offset(), all.data() + old, n);
        }
        source = std::make_shared<const TPictureSourceFile>(std::move(all));
        for (std::size_t i = 0; i < text.pictures.size(); ++i) {
            const TPictureIdentity id = text.pictures[i]->identity();
            text.pictures[i] = std::make_shared<const TStoredPicture>(source, at[i], id.bytes, id.crc);
        }
    } else {
        for (auto& p : text.pictures) {
            const TPictureIdentity id = p->identity();
            p = std::make_shared<const TStoredPicture>(source, p->offset(), id.bytes, id.crc);
        }
    }
    text.source = text.pictures.empty() ? nullptr : std::move(source);
}

enum class Bom { None, Utf8, Utf16 };

Bom bomOf(const char* p, qint64 n) {
    if (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        return Bom::Utf8;
    if (n >= 2 && (std::memcmp(p, "\xFF\xFE", 2) == 0 || std::memcmp(p, "\xFE\xFF", 2) == 0))
        return Bom::Utf16;
    return Bom::None;
}

// UTF-16 text (which the program never writes) decoded into UTF-8 first.
QByteArray utf8OfUtf16(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf16, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    QByteArray out = text.toUtf8();
    if (out.startsWith("\xEF\xBB\xBF"))
        out.remove(0, 3);
    return out;
}

// UTF-16 files are decoded whole: no larger one is taken.
constexpr qint64 kMaxUtf16Bytes = qint64(256) << 20;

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

TCatalogText read(const QString& path, const QString& spoolFolder, std::optional<TCatalogProgress> progress) {
    auto file = std::make_shared<TPictureSourceFile>(path);
    TCatalogText out;
    out.stamp = fileStamp(path);
    Spool spool(spoolFolder);
    Scanner scanner(out, spool);
    QByteArray chunk(std::min<qint64>(std::max<qint64>(file->size(), 1), kChunk), Qt::Uninitialized);
    for (qint64 at = 0; at < file->size();) {
        const qint64 n = std::min<qint64>(file->size() - at, chunk.size());
        file->read(at, chunk.data(), n);
        qint64 skip = 0;
        if (at == 0) {
            switch (bomOf(chunk.constData(), n)) {
            case Bom::Utf8:
                skip = 3;
                break;
            case Bom::Utf16: {
                if (file->size() > kMaxUtf16Bytes)
                    throw FileTooLargeError(path, file->size(), kMaxUtf16Bytes);
                QByteArray all(file->size(), Qt::Uninitialized);
                file->read(0, all.data(), all.size());
                TCatalogText decoded = read(utf8OfUtf16(all));
                decoded.stamp = out.stamp;
                return decoded;
            }
            case Bom::None:
                break;
            }
        }
        scanner.feed(chunk.constData() + skip, n - skip, at + skip);
        at += n;
        if (progress)
            (*progress)(at, file->size());
    }
    scanner.finish();
    if (spool.active())
        placePictures(out, spool.source());
    else
        placePictures(out, std::move(file));
    return out;
}

TCatalogText read(const QByteArray& bytes) {
    TCatalogText out;
    Spool none{QString()};
    Scanner scanner(out, none);
    qint64 skip = 0;
    switch (bomOf(bytes.constData(), bytes.size())) {
    case Bom::Utf8:
        skip = 3;
        break;
    case Bom::Utf16:
        return read(utf8OfUtf16(bytes));
    case Bom::None:
        break;
    }
    scanner.feed(bytes.constData() + skip, bytes.size() - skip, skip);
    scanner.finish();
    placePictures(out, std::make_shared<const TPictureSourceFile>(bytes));
    return out;
}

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

QByteArray fileStamp(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const QByteArray stamp = statOf(fd).stamp;
    ::close(fd);
    return stamp;
}

}  // namespace catalogtext

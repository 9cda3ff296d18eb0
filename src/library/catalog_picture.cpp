#include "library/catalog_picture.h"

#include "core/errors.h"
#include "core/json_writer.h"
#include "library/catalog_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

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

// Where the pictures' texts go while the file is scanned: nowhere (they are
// read again from the file), or into a spool file of the program's own.
class Spool {
public:
    explicit Spool(const QString& folder) {
        if (folder.isEmpty())
            return;
        const QByteArray dir = QFile::encodeName(folder);
#ifdef O_TMPFILE
        fd_ = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
        if (fd_ < 0) {
            QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".catalog-pictures-XXXXXX")));
            fd_ = ::mkstemp(name.data());
            if (fd_ >= 0)
                ::unlink(name.constData());
        }
        if (fd_ < 0)
            throw FileError(QStringLiteral("Cannot write in the folder \"%1\": %2")
                                .arg(shown(folder), systemReason(errno)));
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
        const QString link = QStringLiteral("/proc/self/fd/") + QString::number(fd_);
        auto file = std::make_shared<const TPictureSourceFile>(link, false);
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

}  // namespace

TCatalogText read(const QString& path, const QString& spoolFolder) {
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

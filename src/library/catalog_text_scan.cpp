#include "library/catalog_text_scan.h"

#include "core/errors.h"
#include "library/catalog_file_bytes.h"
#include "library/catalog_model.h"
#include "library/catalog_text_escapes.h"
#include "library/picture_source_file.h"
#include "library/picture_spool.h"
#include "library/stored_picture.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

using catalogbytes::crcOf;
using catalogbytes::kChunk;
using catalogbytes::shown;
using catalogbytes::systemReason;

// Picture texts of a file that together take no more than this are copied
// into memory, and the file is not kept open: a catalog of many small shops
// holds no file open at all.
constexpr qint64 kPicturesHeldInMemory = qint64(16) << 20;
// A number or literal longer than any the program writes.
constexpr int kMaxScalarBytes = 512;
// QJsonDocument refuses deeper nesting; a catalog file has six levels.
constexpr int kMaxDepth = 1024;

[[noreturn]] void notJson(const QString& why) {
    throw catalogtext::NotJson(QStringLiteral("The file is not JSON the program can read: %1").arg(why));
}

}  // namespace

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
}  // namespace catalogtext

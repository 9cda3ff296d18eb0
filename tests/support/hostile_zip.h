// Zip archives as a hostile file may hold them, written byte by byte so that
// their headers can claim anything: entries of a gigabyte of zeros that take
// a megabyte, sizes that lie, names that climb out of the folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace hostile {

inline constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;

struct ZipEntry {
    QString name;
    QByteArray deflated;       // raw deflate data
    std::uint32_t crc = 0;     // CRC-32 of the inflated data
    std::uint64_t size = 0;    // the size the headers declare
};

// Raw deflate data of `mebibytes` MiB of zeros, with the CRC-32 of those
// zeros. Each MiB is compressed after a full flush, which resets the
// compressor: the output of every MiB between the first and the last is the
// same, so it is made once and repeated.
struct Zeros {
    QByteArray deflated;
    std::uint32_t crc = 0;
};

inline Zeros deflatedZeros(std::uint64_t mebibytes) {
    const QByteArray chunk(qsizetype(kMiB), '\0');
    z_stream z{};
    // Run-length matching squeezes zeros about 1000:1.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_RLE) != Z_OK)
        throw std::runtime_error("deflateInit2");
    QByteArray buffer(qsizetype(kMiB), '\0');
    const auto compress = [&](int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.constData()));
        z.avail_in = uInt(chunk.size());
        QByteArray out;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            out.append(buffer.constData(), buffer.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
        return out;
    };
    Zeros out;
    if (mebibytes > 1) {
        out.deflated = compress(Z_FULL_FLUSH);
        if (mebibytes > 2)
            out.deflated += compress(Z_FULL_FLUSH).repeated(qsizetype(mebibytes - 2));
    }
    out.deflated += compress(Z_FINISH);
    deflateEnd(&z);
    const uLong chunkCrc = crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()));
    uLong crc = crc32(0, nullptr, 0);
    for (std::uint64_t i = 0; i < mebibytes; ++i)
        crc = crc32_combine(crc, chunkCrc, z_off_t(kMiB));
    out.crc = std::uint32_t(crc);
    return out;
}

// Raw deflate data of the bytes, for entries that are honest.
inline ZipEntry honestEntry(const QString& name, const QByteArray& data) {
    ZipEntry e;
    e.name = name;
    e.size = std::uint64_t(data.size());
    e.crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray buffer(qsizetype(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(buffer.data());
    z.avail_out = uInt(buffer.size());
    deflate(&z, Z_FINISH);
    e.deflated = buffer.left(buffer.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    return e;
}

inline void put16(QByteArray& out, std::uint32_t v) {
    const quint16 le = qToLittleEndian(quint16(v));
    out.append(reinterpret_cast<const char*>(&le), 2);
}
inline void put32(QByteArray& out, std::uint64_t v) {
    const quint32 le = qToLittleEndian(quint32(v));
    out.append(reinterpret_cast<const char*>(&le), 4);
}

// A zip archive (no zip64: declared sizes stay below 4 GiB) whose local and
// central headers both say what each entry says.
inline QByteArray zipOf(const std::vector<ZipEntry>& entries) {
    QByteArray out;
    QByteArray directory;
    for (const ZipEntry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        const std::uint64_t offset = std::uint64_t(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0x0800);  // UTF-8 name
        put16(out, 8);       // deflate
        put16(out, 0);
        put16(out, 0x21);    // 1980-01-01
        put32(out, e.crc);
        put32(out, std::uint64_t(e.deflated.size()));
        put32(out, e.size);
        put16(out, std::uint32_t(name.size()));
        put16(out, 0);
        out += name;
        out += e.deflated;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0x0800);
        put16(directory, 8);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, e.crc);
        put32(directory, std::uint64_t(e.deflated.size()));
        put32(directory, e.size);
        put16(directory, std::uint32_t(name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    const std::uint64_t directoryAt = std::uint64_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, std::uint32_t(entries.size()));
    put16(out, std::uint32_t(entries.size()));
    put32(out, std::uint64_t(directory.size()));
    put32(out, directoryAt);
    put16(out, 0);
    return out;
}

// A PNG whose header claims width × height pixels and whose image data is
// a few bytes: what a decoder would allocate is all the header's say.
inline QByteArray pngClaiming(std::uint32_t width, std::uint32_t height) {
    const auto chunk = [](QByteArray& out, const char* type, const QByteArray& data) {
        const quint32 length = qToBigEndian(quint32(data.size()));
        out.append(reinterpret_cast<const char*>(&length), 4);
        const QByteArray body = QByteArray(type, 4) + data;
        out += body;
        const quint32 crc = qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
        out.append(reinterpret_cast<const char*>(&crc), 4);
    };
    QByteArray header;
    const quint32 w = qToBigEndian(quint32(width));
    const quint32 h = qToBigEndian(quint32(height));
    header.append(reinterpret_cast<const char*>(&w), 4);
    header.append(reinterpret_cast<const char*>(&h), 4);
    header.append("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", QByteArray::fromHex("789c030000000001"));
    chunk(png, "IEND", {});
    return png;
}

// The Base64 text a project stores for an archive.
inline QString zipbmpOf(const std::vector<ZipEntry>& entries) { return QString::fromLatin1(zipOf(entries).toBase64()); }

// 1000 MiB of zeros, deflated once per test program (about a megabyte).
inline const Zeros& gigabyteOfZeros() {
    static const Zeros zeros = deflatedZeros(1000);
    return zeros;
}

// An entry of 1000 MiB of zeros that says so.
inline ZipEntry honestBomb(const QString& name = QStringLiteral("trace_image.bmp")) {
    const Zeros& z = gigabyteOfZeros();
    return {name, z.deflated, z.crc, 1000 * kMiB};
}

// The same data under a header that claims `claimed` bytes.
inline ZipEntry lyingBomb(std::uint64_t claimed, const QString& name = QStringLiteral("trace_image.bmp")) {
    ZipEntry e = honestBomb(name);
    e.size = claimed;
    return e;
}

}  // namespace hostile

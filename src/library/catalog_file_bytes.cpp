/*
 * Words read failures as FileError with native path separators, and carries a CRC-32 across
 * pieces, keeping no state.
 */
#include "library/catalog_file_bytes.h"

#include "core/errors.h"

#include <QDir>

#include <algorithm>
#include <cstring>

#include <zlib.h>

namespace catalogbytes {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void throwReadError(const QString& path, const QString& reason) {
    throw FileError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shown(path), reason));
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Start from 0 and pass each result back in; zero bytes return crc unchanged.
quint32 crcOf(quint32 crc, const char* data, qint64 bytes) {
    while (bytes > 0) {
        // zlib's length is a uInt, narrower than qint64, so 2.5 GiB goes as 1, 1 and 0.5 GiB.
        const uInt n = uInt(std::min<qint64>(bytes, qint64(1) << 30));
        crc = quint32(::crc32(crc, reinterpret_cast<const Bytef*>(data), n));
        data += n;
        bytes -= n;
    }
    return crc;
}

}  // namespace catalogbytes

#pragma once

#include <QString>
#include <QtGlobal>

// What the readers and writers of catalog files share: the size of the
// pieces they go in, the CRC-32 a picture's text is known by, and how a
// failure of the system is told.
namespace catalogbytes {

inline constexpr qint64 kChunk = qint64(4) << 20;

QString shown(const QString& path);

[[noreturn]] void throwReadError(const QString& path, const QString& reason);

QString systemReason(int error);

quint32 crcOf(quint32 crc, const char* data, qint64 bytes);

}  // namespace catalogbytes

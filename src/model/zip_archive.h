#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// Zip archives held in memory: the saved form of pictures and the program's
// own content unpacked into the data folder.
namespace ziparchive {

// (name, data) pairs in archive order; a name ending in "/" is a folder.
using TZipEntries = std::vector<std::pair<QString, QByteArray>>;

// A zip archive holding each (name, data) pair, deflated (a folder entry is
// stored as it is). Each entry carries `modified` when it is valid (local
// time, to the two seconds a zip entry keeps), else the time of the call: a
// fixed time gives the same bytes at every call. Throws FileError when the
// archive cannot be made.
QByteArray zipEntries(const TZipEntries& entries, const QDateTime& modified = {});

// What an archive may hold before it is refused, so that a forged one cannot
// exhaust memory: the count is checked before anything is inflated, each
// entry's declared size before it is, and inflating stops at that size.
struct TZipLimits {
    qint64 maxEntries = 4096;
    qint64 maxEntryBytes = qint64(1) << 30;
    qint64 maxTotalBytes = qint64(1) << 30;
};
// The entries of an archive. Throws FormatError saying why when it cannot be
// read, breaks a limit, holds an entry whose data differs from its header
// (size or checksum), or names an entry that is absolute or climbs out of
// the archive's folder ("..") — such a name is never handed on to anyone
// who might write it to disk. With `modified`, it receives each entry's
// time (local time), in the same order.
TZipEntries readZipEntries(const QByteArray& archive, const TZipLimits& limits = {},
                           std::vector<QDateTime>* modified = nullptr);
// readZipEntries, nullopt instead of the error.
std::optional<TZipEntries> unzipEntries(const QByteArray& archive, const TZipLimits& limits = {});

}  // namespace ziparchive

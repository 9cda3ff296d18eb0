#include "model/zip_archive.h"

#include "core/errors.h"

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace ziparchive {

namespace {

struct ZipCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// One reference to a source.
struct SourceFreer {
    void operator()(zip_source_t* src) const { zip_source_free(src); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFreer>;

// libzip 1.7 works out, at its first open, two values that every later open
// reads, and writes them unguarded one after the other: an open on another
// thread in between takes its source for a read-only one and refuses to make
// an archive. One open as the program is loaded, before any thread of its
// own exists, settles them for the run.
bool settleArchiveLibrary() {
    zip_error_t error;
    zip_error_init(&error);
    if (SourcePtr src{zip_source_buffer_create(nullptr, 0, 0, &error)}) {
        if (zip_t* za = zip_open_from_source(src.get(), ZIP_TRUNCATE, &error)) {
            src.release();  // the archive's now
            zip_discard(za);
        }
    }
    zip_error_fini(&error);
    return true;
}
[[maybe_unused]] const bool kArchiveLibrarySettled = settleArchiveLibrary();

FileError cannotMakeArchive() { return FileError(QStringLiteral("Cannot make a zip archive.")); }

}  // namespace


QByteArray zipEntries(const TZipEntries& entries, const QDateTime& modified) {
    const time_t stamp = modified.isValid() ? time_t(modified.toSecsSinceEpoch()) : std::time(nullptr);
    zip_error_t error;
    zip_error_init(&error);
    SourcePtr target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target) {
        zip_error_fini(&error);
        throw cannotMakeArchive();
    }
    // The archive closes into this buffer: a reference of our own keeps it
    // past zip_close. The other one the archive takes when it opens, and
    // leaves to us when it does not.
    zip_source_keep(target.get());
    SourcePtr opening(target.get());
    ZipPtr za(zip_open_from_source(target.get(), ZIP_TRUNCATE, &error));
    zip_error_fini(&error);
    if (!za)
        throw cannotMakeArchive();
    opening.release();

    for (const auto& [name, data] : entries) {
        const QByteArray utf8Name = name.toUtf8();
        zip_int64_t index = -1;
        if (name.endsWith(QLatin1Char('/'))) {
            index = zip_dir_add(za.get(), utf8Name.constData(), ZIP_FL_ENC_UTF_8);
            if (index < 0)
                throw cannotMakeArchive();
        } else {
            zip_source_t* src = zip_source_buffer(za.get(), data.constData(), zip_uint64_t(data.size()), 0);
            if (!src)
                throw cannotMakeArchive();
            index = zip_file_add(za.get(), utf8Name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) {
                zip_source_free(src);  // not taken by the archive
                throw cannotMakeArchive();
            }
            if (zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0)
                throw cannotMakeArchive();
        }
        if (zip_file_set_mtime(za.get(), zip_uint64_t(index), stamp, 0) != 0)
            throw cannotMakeArchive();
    }
    // An archive that cannot be written stays open, to be discarded.
    if (zip_close(za.get()) != 0)
        throw cannotMakeArchive();
    za.release();

    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(target.get()) == 0) {
        if (zip_source_stat(target.get(), &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            out.resize(qsizetype(st.size));
            const zip_int64_t got = zip_source_read(target.get(), out.data(), st.size);
            if (got < 0 || zip_uint64_t(got) != st.size)
                out.clear();
        }
        zip_source_close(target.get());
    }
    if (out.isEmpty() && !entries.empty())
        throw cannotMakeArchive();
    return out;
}

namespace {

constexpr zip_uint64_t kReserveSlack = zip_uint64_t(1) << 16;

[[noreturn]] void refuse(const QString& reason) { throw FormatError(reason); }

// A name that stays inside the folder the archive would be unpacked into:
// relative, no ".." step, no drive letter, whichever separator it uses.
bool staysInsideFolder(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    QString steps = name;
    steps.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& step : steps.split(QLatin1Char('/')))
        if (step == QLatin1String(".."))
            return false;
    return true;
}

// The entry's data, inflated no further than its header allows: one byte
// past the declared size proves the header wrong. Reading up to the end also
// lets the archive library check the size and checksum.
QByteArray inflateEntry(zip_t* za, zip_uint64_t index, zip_uint64_t declared, zip_uint64_t compressed,
                        const QString& name) {
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(za, index, 0));
    if (!file)
        refuse(QStringLiteral("The archive entry \"%1\" cannot be opened.").arg(name));
    // Deflate packs at most about 1032 bytes into one, so a declared size
    // far above that is no reason to set memory aside.
    QByteArray data;
    const zip_uint64_t possible = compressed < declared / 1032 ? compressed * 1032 + kReserveSlack : declared;
    data.reserve(qsizetype(std::min(declared, possible)));
    char chunk[64 * 1024];
    zip_uint64_t done = 0;
    for (;;) {
        const zip_uint64_t want = std::min<zip_uint64_t>(sizeof chunk, declared + 1 - done);
        const zip_int64_t got = zip_fread(file.get(), chunk, want);
        if (got < 0)
            refuse(QStringLiteral("The archive entry \"%1\" is damaged.").arg(name));
        if (got == 0)
            break;
        done += zip_uint64_t(got);
        if (done > declared)
            refuse(QStringLiteral("The archive entry \"%1\" holds more than the %2 bytes it declares.")
                       .arg(name)
                       .arg(declared));
        data.append(chunk, qsizetype(got));
    }
    if (done != declared)
        refuse(QStringLiteral("The archive entry \"%1\" holds fewer than the %2 bytes it declares.")
                   .arg(name)
                   .arg(declared));
    return data;
}

}  // namespace

TZipEntries readZipEntries(const QByteArray& archive, const TZipLimits& limits, std::vector<QDateTime>* modified) {
    if (archive.isEmpty())
        refuse(QStringLiteral("The archive is empty."));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    if (!src) {
        zip_error_fini(&error);
        refuse(QStringLiteral("The archive cannot be read."));
    }
    ZipPtr za(zip_open_from_source(src, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!za) {
        zip_source_free(src);
        refuse(QStringLiteral("The data is no zip archive."));
    }

    // Everything is judged from the directory before a byte is inflated.
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0 || count > limits.maxEntries)
        refuse(QStringLiteral("The archive holds %1 entries, more than %2.").arg(count).arg(limits.maxEntries));
    struct Entry {
        QString name;
        zip_uint64_t size = 0;
        zip_uint64_t compressed = 0;
        time_t mtime = 0;
    };
    std::vector<Entry> directory;
    directory.reserve(std::size_t(count));
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            !(st.valid & ZIP_STAT_NAME))
            refuse(QStringLiteral("Entry %1 of the archive cannot be read.").arg(i + 1));
        const QString name = QString::fromUtf8(st.name);
        if (!staysInsideFolder(name))
            refuse(QStringLiteral("The archive entry \"%1\" names a place outside the archive's folder.").arg(name));
        if (st.size > zip_uint64_t(limits.maxEntryBytes))
            refuse(QStringLiteral("The archive entry \"%1\" declares %2 bytes, more than the %3 allowed.")
                       .arg(name)
                       .arg(st.size)
                       .arg(limits.maxEntryBytes));
        total += st.size;
        if (total > zip_uint64_t(limits.maxTotalBytes))
            refuse(QStringLiteral("The archive declares more than the %1 bytes allowed in all.").arg(limits.maxTotalBytes));
        directory.push_back({name, st.size, (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : st.size,
                             (st.valid & ZIP_STAT_MTIME) ? st.mtime : time_t(0)});
    }

    if (modified) {
        modified->clear();
        for (const Entry& e : directory)
            modified->push_back(QDateTime::fromSecsSinceEpoch(qint64(e.mtime)));
    }
    TZipEntries entries;
    entries.reserve(directory.size());
    for (std::size_t i = 0; i < directory.size(); ++i) {
        const Entry& e = directory[i];
        entries.emplace_back(e.name, inflateEntry(za.get(), zip_uint64_t(i), e.size, e.compressed, e.name));
    }
    return entries;
}

std::optional<TZipEntries> unzipEntries(const QByteArray& archive, const TZipLimits& limits) {
    try {
        return readZipEntries(archive, limits);
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

}  // namespace ziparchive

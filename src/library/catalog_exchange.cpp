#include "library/catalog_exchange.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json_read.h"
#include "core/json_writer.h"
#include "i18n/messages.h"
#include "library/catalog_merge.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace catalogexchange {

QByteArray catalogDataBytes(const TVek_CatalogShop& shop, const QString& appVersion) {
    encodeNewPictures(shop);
    JsonObject meta;
    meta.insert(QStringLiteral("file_type"), QString::fromLatin1(kDataFileType));
    meta.insert(QStringLiteral("version"), appVersion);
    JsonObject root;
    root.insert(QStringLiteral("meta"), std::move(meta));
    root.insert(QStringLiteral("shop"), shop.ToJson());
    return toJsonFileBytes(root);
}

namespace {

[[noreturn]] void throwNoteError(const QString& path, const QString& reason) {
    throw FileError(QStringLiteral("Cannot write the file \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The note of one export: made whole and locked before the export's
// temporary file is made, deleted (while still locked) when the export has
// ended, whichever way. A note whose lock is free was left by a killed
// writer, whoever has its process id now.
class ExportNote {
public:
    ExportNote(const QString& folder, const QString& target) {
        const QByteArray content = QFile::encodeName(QFileInfo(target).absoluteFilePath()) + '\n';
        const QString stem = QDir(folder).filePath(QLatin1String(kExportNotePrefix) + QString::number(::getpid()) +
                                                   QLatin1Char('-'));
        TLockedNewFile note = createLockedFile(stem, 0600, stem);
        fd_ = note.fd;
        name_ = std::move(note.name);
        for (qsizetype done = 0; done < content.size();) {
            const ssize_t n = ::write(fd_, content.constData() + done, std::size_t(content.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                const QString reason = n < 0 ? systemReason(errno) : QStringLiteral("the disk is full");
                const QString shown = QFile::decodeName(name_);
                remove();
                throwNoteError(shown, reason);
            }
            done += n;
        }
    }
    ~ExportNote() { remove(); }
    ExportNote(const ExportNote&) = delete;
    ExportNote& operator=(const ExportNote&) = delete;

private:
    void remove() {
        if (fd_ < 0)
            return;
        ::unlink(name_.constData());
        ::close(fd_);
        fd_ = -1;
    }

    QByteArray name_;
    int fd_ = -1;
};

// A note's target; empty when its writer died before it was whole (and so
// before any temporary file was made).
QString notedTarget(int fd) {
    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || content.size() > (qsizetype(1) << 16))
            break;
        content.append(buffer, n);
    }
    if (content.size() < 2 || !content.endsWith('\n'))
        return {};
    content.chop(1);
    return QFile::decodeName(content);
}

}  // namespace

void exportShop(const QString& path, const TVek_CatalogShop& shop, const QString& appVersion,
                const QString& noteFolder, std::optional<TCatalogProgress> progress) {
    encodeNewPictures(shop);
    JsonObject meta;
    meta.insert(QStringLiteral("file_type"), QString::fromLatin1(kDataFileType));
    meta.insert(QStringLiteral("version"), appVersion);
    std::optional<ExportNote> note;
    if (!noteFolder.isEmpty())
        note.emplace(noteFolder, path);
    catalogfiles::writeCatalogFile(path, meta, "shop", shop, progress);
}

int removeUnfinishedExports(const QString& noteFolder) {
    int removed = 0;
    const QFileInfoList notes = QDir(noteFolder).entryInfoList({QLatin1String(kExportNotePrefix) + QLatin1Char('*')},
                                                               QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& info : notes) {
        const QByteArray name = QFile::encodeName(info.filePath());
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // An export at work holds its note's lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            const QString target = notedTarget(fd);
            const bool attached = target.isEmpty() || QFileInfo(QFileInfo(target).absolutePath()).isDir();
            if (!target.isEmpty() && attached)
                removed += removeStaleTemporaryFilesBeside(target);
            if (attached)
                ::unlink(name.constData());
        }
        ::close(fd);
    }
    return removed;
}

QString defaultExportName(const TVek_CatalogShop& shop) {
    return fileNameOf(QStringLiteral("tesvano_cad_catalog_") + catalogGuidText(shop.GUID) + QLatin1Char('_') +
                      shop.Name + QLatin1Char('.') + QLatin1String(kExtension));
}

QString fileNameOf(QString text) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c))
            c = QLatin1Char('_');
    if (text.startsWith(QLatin1Char('.')))
        text[0] = QLatin1Char('_');
    return text;
}

namespace {

// The shop of a data file ("shop"), or of a shop file ("Shops" holding one
// shop), such as the copy of one the shut-down keeps aside; undefined when
// there is neither.
struct TShopValue {
    QJsonValue value{QJsonValue::Undefined};
    bool ofShopFile = false;
};
TShopValue shopValue(const QJsonObject& root) {
    if (root.contains(QLatin1String("shop")))
        return {root.value(QLatin1String("shop")), false};
    const QJsonValue shops = root.value(QLatin1String("Shops"));
    if (shops.isArray() && shops.toArray().size() == 1)
        return {shops.toArray().at(0), true};
    return {};
}

// Where the bytes of a data file come from: what the update check fetched,
// or a file the user chose under File, Import.
enum class TImportSource { UpdateCheck, ChosenFile };

TImportResult importText(TVek_CatalogDict& catalog, TCatalogText text, const QString& catalogFolder,
                         TImportSource source) {
    TImportResult result;
    QJsonDocument document;
    try {
        document = jsonread::parseDocument(text.json);
    } catch (const FormatError&) {
        return result;  // not JSON: not a catalog
    }
    text.json = QByteArray();
    if (!document.isObject())
        return result;
    const auto [value, ofShopFile] = shopValue(document.object());
    if (value.isUndefined())
        return result;
    // The record of clashes is honoured only in a copy as the program keeps
    // it (a shop file of one shop), brought in by the user: a data file is
    // held to its version rule whatever its meta says, and the update check
    // takes no copy.
    const QJsonObject meta = document.object().value(QLatin1String("meta")).toObject();
    const QString fileType = meta.value(QLatin1String("file_type")).toString();
    const bool ownCopy = source == TImportSource::ChosenFile && ofShopFile &&
                         fileType == QLatin1String(catalogfiles::kShopFileType);
    const std::optional<std::vector<TClash>> clashes = ownCopy ? catalogmerge::clashesOf(meta) : std::nullopt;
    if (!value.isObject())
        throw FormatError(QStringLiteral("The value \"shop\" is not an object."));
    auto shop = std::make_unique<TVek_CatalogShop>();
    try {
        shop->loadJson(value.toObject(), &text);
    } catch (const FormatError& e) {
        // Said of the shop, named as far as its name reads.
        throw FormatError(
            i18n::text(QStringLiteral("CatalogShopNotImported")).arg(text.nameOf(value), e.message()));
    }
    result.shopName = shop->Name;

    TVek_CatalogShop* installed = catalog.findShopByGUID(shop->GUID);
    if (installed && clashes) {
        // The other window's version kept aside: only where the two windows
        // clashed does it win; the rest of the shop is this catalog's, with
        // whatever it gained since.
        result.outcome = TImportOutcome::BroughtBack;
        result.shopName = installed->Name;
        result.changes = catalogmerge::bringBackClashes(*installed, *shop, *clashes);
        if (!result.changes.isEmpty())
            installed->IsModified = true;
        return result;
    }
    if (installed) {
        // A published shop's data file is taken only in a newer version. A
        // shop file is this program's own copy of a shop, as the user had it
        // (such as the other window's version kept aside): taken unless it
        // is of an older version than the one installed.
        if (installed->Version > 0 &&
            (ofShopFile ? shop->Version < installed->Version : shop->Version <= installed->Version)) {
            result.outcome = TImportOutcome::Refused;
            return result;
        }
        result.replaced = catalog.deleteShop(*installed);
        result.outcome = TImportOutcome::Replaced;
        // The shut-down writes the new version over the file the old one was
        // read from: what the new version leaves out stays out, unless
        // another window changed it meanwhile (see catalogmerge::saveShop).
        shop->ReadState = catalogmerge::importedOver(*shop, result.replaced->ReadState);
    } else if (const std::unique_ptr<TVek_CatalogShop> deleted = catalog.takeDeletedShop(shop->GUID)) {
        // Deleted in this run, its file not yet: written over as a replaced
        // shop's is.
        shop->ReadState = catalogmerge::importedOver(*shop, deleted->ReadState);
        result.outcome = TImportOutcome::Added;
    } else {
        const QString file = QDir(catalogFolder).filePath(shop->getFileName());
        if (!catalogFolder.isEmpty() && QFileInfo::exists(file))
            throw FileError(i18n::text(QStringLiteral("CatalogShopFileUnread")).arg(QDir::toNativeSeparators(file)));
        // What the shut-down merges against, should another window that
        // imported it too write its file first.
        if (!catalogFolder.isEmpty())
            shop->ReadState = catalogmerge::importedState(*shop, file);
        result.outcome = TImportOutcome::Added;
    }
    shop->IsModified = true;
    catalog.addShop(std::move(shop));
    return result;
}

// Text that is no JSON the reader takes is no catalog.
std::optional<TCatalogText> scanned(const auto& source, const auto&... more) {
    try {
        return catalogtext::read(source, more...);
    } catch (const catalogtext::NotJson&) {
        return std::nullopt;
    }
}

}  // namespace

TImportResult importShop(TVek_CatalogDict& catalog, const QByteArray& bytes, const QString& catalogFolder) {
    std::optional<TCatalogText> text = scanned(bytes);
    return text ? importText(catalog, std::move(*text), catalogFolder, TImportSource::UpdateCheck) : TImportResult{};
}

TImportResult importShopFile(TVek_CatalogDict& catalog, const QString& path, const QString& catalogFolder,
                             const QString& spoolFolder, std::optional<TCatalogProgress> progress) {
    std::optional<TCatalogText> text = scanned(path, spoolFolder, progress);
    return text ? importText(catalog, std::move(*text), catalogFolder, TImportSource::ChosenFile) : TImportResult{};
}

}  // namespace catalogexchange

#include "library/catalog_files.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json_read.h"
#include "core/json_writer.h"
#include "i18n/error_messages.h"
#include "i18n/messages.h"
#include "library/catalog_merge.h"
#include "library/picture_source_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QSet>

#include <cstring>
#include <new>
#include <optional>

namespace {

// The lines of the index: UTF-8 after an optional byte-order mark, lines
// ending in CR LF, LF or CR; empty lines are kept (they name nothing).
QStringList indexLines(const QString& path) {
    QString text;
    try {
        text = QString::fromUtf8(readFileWithin(path, catalogfiles::kMaxIndexFileBytes));
    } catch (const FileError&) {
        return {};  // missing, unreadable or too large: the folder's own order stands
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The line break after the last entry starts no entry of its own.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// An index line that names a file of the folder itself: no folder part, no
// drive, nothing that leads out of it. Any other line is passed over, so
// the index never opens a file elsewhere ("../x.json", "/proc/self/status").
bool isPlainFileName(const QString& line) {
    if (line.isEmpty() || line.contains(QLatin1String("..")))
        return false;
    for (const QChar c : line)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            return false;
    return true;
}

// Two names of the folder name one file when they differ in letter case
// alone, as the index and the folder's own list are compared.
QString nameKey(const QString& name) { return name.toCaseFolded(); }

// The folder's files by nameKey: what index lines and shop file names are
// looked up in, without asking the file system once for each of them.
using TFolderFiles = QHash<QString, QString>;
TFolderFiles filesIn(const QDir& dir) {
    TFolderFiles files;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QString key = nameKey(name);
        if (!files.contains(key))
            files.insert(key, name);
    }
    return files;
}

QStringList shopFilesIn(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("catalog_shop_*.json")}, QDir::Files, QDir::Name);
}

void report(QStringList* problems, const QString& path, const QString& why) {
    if (problems)
        problems->append(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why));
}

// The "Shops" array of one file, with where its pictures lie; throws
// FormatError when the file holds none.
struct ShopsArray {
    QJsonArray shops;
    TCatalogText text;
    QJsonObject meta;
};

ShopsArray shopsArrayOf(const QString& filename) {
    ShopsArray out;
    out.text = catalogtext::read(filename);
    const QJsonObject root = jsonread::parseObject(out.text.json);
    out.text.json = QByteArray();
    out.meta = root.value(QLatin1String("meta")).toObject();
    const QJsonValue shops = root.value(QLatin1String("Shops"));
    if (!shops.isArray())
        throw FormatError(QStringLiteral("The file holds no list of shops."));
    out.shops = shops.toArray();
    return out;
}

std::unique_ptr<TVek_CatalogShop> readShop(const QJsonValue& element, qsizetype i, const TCatalogText& text) {
    if (!element.isObject())
        throw FormatError(QStringLiteral("Shop %1 is not an object.").arg(i + 1));
    auto shop = std::make_unique<TVek_CatalogShop>();
    shop->loadJson(element.toObject(), &text);
    return shop;
}

// The leathers of a shop that joins the catalog at start whose pictures were
// refused as they were read (see TVek_Catalog::loadJson), each named once.
void reportRefusedPictures(const TVek_CatalogShop& shop, const QString& path, QStringList* problems) {
    forEachLeather(shop, [&](const TVek_Catalog& leather) {
        const QString refusal = leather.knownPictureRefusal();
        if (!refusal.isEmpty())
            report(problems, path, i18n::text(QStringLiteral("LeatherPictureRefused")).arg(leather.Name, refusal));
    });
}

// The shops of one file in order. A shop that does not read is named in
// problems, with why, and the others are read all the same; a file that does
// not read as a whole, or does not fit in memory, is said to be so, and the
// shops read before a lack of memory stay. lineage, when given, takes the
// imports the file descends from (see catalogmerge::kImportedKey).
std::vector<std::unique_ptr<TVek_CatalogShop>> readShopFile(const QString& filename, QStringList* problems,
                                                           QByteArrayList* lineage = nullptr) {
    std::vector<std::unique_ptr<TVek_CatalogShop>> out;
    try {
        const ShopsArray file = shopsArrayOf(filename);
        if (lineage)
            *lineage = catalogmerge::lineageOf(file.meta);
        for (qsizetype i = 0; i < file.shops.size(); ++i) {
            try {
                out.push_back(readShop(file.shops.at(i), i, file.text));
            } catch (const std::bad_alloc&) {
                throw;
            } catch (...) {
                report(problems, filename,
                       i18n::text(QStringLiteral("LeatherShopNotRead"))
                           .arg(file.text.nameOf(file.shops.at(i)), QString::number(i + 1),
                                i18n::messageOfCurrentException()));
            }
        }
    } catch (const FormatError& e) {
        report(problems, filename, e.message());
    } catch (...) {
        // Unreadable, or more than the memory holds.
        report(problems, filename, i18n::messageOfCurrentException());
    }
    return out;
}

// A shop as read, with where from: the bare name of its file and its place
// in that file's list of shops.
struct ReadShop {
    std::unique_ptr<TVek_CatalogShop> shop;
    QString fileName;
    int position = 0;
    QByteArrayList lineage;  // of the file
};

void appendShopsOf(const QDir& dir, const QString& name, std::vector<ReadShop>& read, QStringList* problems) {
    QByteArrayList lineage;
    std::vector<std::unique_ptr<TVek_CatalogShop>> shops = readShopFile(dir.filePath(name), problems, &lineage);
    for (std::size_t i = 0; i < shops.size(); ++i)
        read.push_back({std::move(shops[i]), name, int(i), lineage});
}

// The GUID of a shop whose own GUID another shop keeps. It is made from
// that GUID and the shop's place (file and position), so the same shop gets
// the same one at every start: once its shop file is written, that file is
// known to hold it, and the shop is not taken again from where it came.
QUuid guidOfSecond(const ReadShop& read) {
    return QUuid::createUuidV5(read.shop->GUID,
                               (nameKey(read.fileName) + QLatin1Char('#') + QString::number(read.position)).toUtf8());
}

bool readFromItsOwnFile(const ReadShop& read) { return nameKey(read.fileName) == nameKey(read.shop->getFileName()); }

// Where the shops come from: the catalogs folder's files, or the older file
// that the shut-down carries over into the folder.
enum class TShopSource { Folder, OlderFile };

// The shops of read that join the catalog, in order, so that no two listed
// shops carry one GUID: two shops with one GUID would be written to one
// file, the later over the earlier, and the earlier would be gone.
// Of the shops read with one GUID, one keeps it: from the folder, the one
// read from the shop file of that name (it is the one written back there),
// else the first, unless a shop listed before has that GUID; from the older
// file, the first. Every other one gets a GUID of its own (guidOfSecond),
// is marked modified so that the shut-down writes it to its own file, and
// is named in problems (the first few of a file; the others as a number).
// A shop that is there already is left out: an older file's shop whose
// GUID (its own, or the one it gets) a listed shop holds or a shop file
// names was carried over before, and a folder's shop whose new GUID is
// taken had its copy written to that GUID's shop file at an earlier start.
// The shop file, which may hold the user's later changes, stays as it is.
std::vector<std::unique_ptr<TVek_CatalogShop>> settleGuids(std::vector<ReadShop> read, TShopSource source,
                                                          const TVek_CatalogDict& catalog, const QDir& sourceDir,
                                                          const TFolderFiles& shopFiles, QStringList* problems) {
    QSet<QUuid> listed;
    for (int i = 0; i < catalog.count(); ++i)
        listed.insert(catalog.shop(i).GUID);
    QHash<QUuid, std::size_t> keeper;
    for (std::size_t i = 0; i < read.size(); ++i) {
        const QUuid guid = read[i].shop->GUID;
        if (source == TShopSource::Folder && listed.contains(guid))
            continue;
        const auto it = keeper.find(guid);
        if (it == keeper.end())
            keeper.insert(guid, i);
        else if (source == TShopSource::Folder && readFromItsOwnFile(read[i]) && !readFromItsOwnFile(read[*it]))
            *it = i;
    }
    if (source == TShopSource::Folder)
        for (auto it = keeper.cbegin(); it != keeper.cend(); ++it)
            listed.insert(it.key());
    const auto carried = [&](const TVek_CatalogShop& shop) {
        return listed.contains(shop.GUID) || shopFiles.contains(nameKey(shop.getFileName()));
    };

    constexpr int kRenamesNamed = 5;
    QHash<QString, int> renamedIn;
    QStringList manyRenamed;
    std::vector<std::unique_ptr<TVek_CatalogShop>> out;
    for (std::size_t i = 0; i < read.size(); ++i) {
        TVek_CatalogShop& shop = *read[i].shop;
        const auto it = keeper.constFind(shop.GUID);
        if (it != keeper.cend() && *it == i) {
            if (source == TShopSource::Folder || !carried(shop))
                out.push_back(std::move(read[i].shop));
            continue;
        }
        shop.GUID = guidOfSecond(read[i]);
        if (carried(shop))
            continue;
        shop.IsModified = true;
        listed.insert(shop.GUID);
        // A few by name; of a file with thousands, the rest as a number.
        int& renamed = renamedIn[read[i].fileName];
        if (++renamed <= kRenamesNamed)
            report(problems, sourceDir.filePath(read[i].fileName),
                   i18n::text(QStringLiteral("LeatherShopGivenNewGuid")).arg(shop.Name));
        else if (renamed == kRenamesNamed + 1)
            manyRenamed.append(read[i].fileName);
        out.push_back(std::move(read[i].shop));
    }
    for (const QString& fileName : std::as_const(manyRenamed))
        report(problems, sourceDir.filePath(fileName),
               i18n::text(QStringLiteral("LeatherShopsGivenNewGuids")).arg(renamedIn.value(fileName) - kRenamesNamed));
    return out;
}

// A shop that enters the catalog otherwise than from its own file: what it
// is now is what the shut-down merges against, should another window write
// its file meanwhile (both carried it over, or gave it the same GUID).
void enterAsItIs(TVek_CatalogShop& shop, const QString& catalogPath) {
    const QString path = QDir(catalogPath).filePath(shop.getFileName());
    shop.ReadState = catalogmerge::readState(shop, path, catalogtext::fileStamp(path));
}

void addAll(TVek_CatalogDict& catalog, std::vector<std::unique_ptr<TVek_CatalogShop>> shops) {
    for (auto& shop : shops)
        catalog.addShop(std::move(shop));
}

}  // namespace

bool TVek_CatalogDict::loadShop(const QString& filename, QStringList* problems) {
    if (!QFileInfo(filename).isFile())
        return false;
    std::vector<std::unique_ptr<TVek_CatalogShop>> shops = readShopFile(filename, problems);
    const bool added = !shops.empty();
    addAll(*this, std::move(shops));
    return added;
}

bool TVek_CatalogDict::loadShops(const QString& filedir, QStringList* problems, const std::atomic<bool>* stop) {
    const QDir dir(filedir);
    // Each file once, however often the index names it: the index of an
    // earlier run may name one file thousands of times.
    const TFolderFiles files = filesIn(dir);
    QStringList names;
    QSet<QString> listed;
    const auto list = [&](const QString& name) {
        const QString key = nameKey(name);
        const auto file = files.constFind(key);
        if (file != files.cend() && !listed.contains(key)) {
            listed.insert(key);
            names.append(*file);
        }
    };
    for (const QString& line : indexLines(dir.filePath(QString::fromLatin1(catalogfiles::kIndexFileName))))
        if (isPlainFileName(line))
            list(line);
    for (const QString& name : shopFilesIn(filedir))
        list(name);

    std::vector<ReadShop> read;
    QHash<QString, QByteArray> stamps;
    for (const QString& name : std::as_const(names)) {
        if (stop && *stop)
            break;
        // Taken before the file is read: a change after it is seen at shut-down.
        stamps.insert(name, catalogtext::fileStamp(dir.filePath(name)));
        appendShopsOf(dir, name, read, problems);
    }
    // What each shop was as read from its own file, for the shut-down to
    // merge what another window writes there meanwhile.
    QHash<const TVek_CatalogShop*, QString> fileOf;
    for (const ReadShop& shop : read) {
        fileOf.insert(shop.shop.get(), shop.fileName);
        if (readFromItsOwnFile(shop))
            shop.shop->ReadState = catalogmerge::readState(*shop.shop, dir.filePath(shop.fileName),
                                                           stamps.value(shop.fileName), shop.lineage);
    }
    std::vector<std::unique_ptr<TVek_CatalogShop>> shops =
        settleGuids(std::move(read), TShopSource::Folder, *this, dir, files, problems);
    // A shop given a GUID of its own, or read from another file than its
    // own, enters as it is now, to be written to its own file.
    for (const auto& shop : shops) {
        if (!shop->ReadState.snapshot || shop->ReadState.snapshot->shop != shop->GUID)
            enterAsItIs(*shop, filedir);
        reportRefusedPictures(*shop, dir.filePath(fileOf.value(shop.get())), problems);
    }
    const bool loaded = !shops.empty();
    addAll(*this, std::move(shops));
    return loaded;
}

void TVek_CatalogDict::deleteShopFileAtShutDown(std::unique_ptr<TVek_CatalogShop> shop) {
    FDeletedShops.push_back(std::move(shop));
}

std::unique_ptr<TVek_CatalogShop> TVek_CatalogDict::takeDeletedShop(const QUuid& guid) {
    for (auto it = FDeletedShops.begin(); it != FDeletedShops.end(); ++it)
        if ((*it)->GUID == guid) {
            std::unique_ptr<TVek_CatalogShop> out = std::move(*it);
            FDeletedShops.erase(it);
            return out;
        }
    return nullptr;
}

TShopsNotWrittenError::TShopsNotWrittenError(QStringList failures, QStringList notes)
    : FileError((failures + notes).join(QStringLiteral("\n\n"))), FFailures(std::move(failures)),
      FNotes(std::move(notes)) {}

QStringList TVek_CatalogDict::saveShops(const QString& filedir, const QString& appVersion,
                                        const TShopsWriteProgress* progress) {
    const QDir dir(filedir);
    const QString indexPath = dir.filePath(QString::fromLatin1(catalogfiles::kIndexFileName));
    QStringList notes;
    QStringList failures;
    const auto failed = [&](const TVek_CatalogShop& shop, const QString& why) {
        failures.append(
            i18n::text(QStringLiteral("LeatherShopNotWritten")).arg(shop.Name.left(cataloglimits::kMaxNameChars), why));
    };
    // The index as the shops stand now: this catalog's in order, then those
    // another window added since this one read the index (only files the
    // program names after a shop's GUID, as another window writes them). A
    // shop whose file could not be written is named while an older file of
    // it is there.
    const auto shopOwnFile = [](const QString& line) {
        const QLatin1String prefix("catalog_shop_"), suffix(".json");
        return line.startsWith(prefix) && line.endsWith(suffix) &&
               catalogGuidOf(line.mid(prefix.size(), line.size() - prefix.size() - suffix.size()));
    };
    // The listed shops whose files another window deleted, with nothing of
    // this window's standing against it: they leave the catalog once the
    // folder is written, as the next start would not read them.
    std::vector<TVek_CatalogShop*> goneThere;
    const auto dropGoneThere = [&] {
        for (TVek_CatalogShop* gone : std::exchange(goneThere, {}))
            if (std::unique_ptr<TVek_CatalogShop> shop = deleteShop(*gone))
                FTakenOut.shops.push_back(std::move(shop));
    };
    const auto writeShopsAndIndex = [&]() -> QByteArray {
        goneThere.clear();
        const QStringList before = indexLines(indexPath);
        QByteArray index("\xEF\xBB\xBF");
        QSet<QString> named;
        const auto name = [&](const QString& fileName) {
            if (!named.contains(nameKey(fileName))) {
                named.insert(nameKey(fileName));
                index += fileName.toUtf8() + "\r\n";
            }
        };
        for (int i = 0; i < count(); ++i) {
            TVek_CatalogShop& listed = shop(i);
            try {
                if (catalogmerge::saveShop(*this, listed, filedir, appVersion, notes, progress))
                    name(listed.getFileName());
                else
                    goneThere.push_back(&listed);
            } catch (const std::exception&) {
                failed(listed, i18n::messageOfCurrentException());
                if (QFileInfo(dir.filePath(listed.getFileName())).isFile())
                    name(listed.getFileName());
            }
        }
        // The files of the shops deleted here go, or keep what the other
        // window added or changed in them.
        for (auto it = FDeletedShops.begin(); it != FDeletedShops.end();) {
            const TVek_CatalogShop& deleted = **it;
            if (findShopByGUID(deleted.GUID)) {
                ++it;  // a listed shop writes that file
                continue;
            }
            try {
                if (catalogmerge::deleteShopFile(deleted, filedir, appVersion, notes))
                    name(deleted.getFileName());
                it = FDeletedShops.erase(it);
            } catch (const std::exception&) {
                failed(deleted, i18n::messageOfCurrentException());
                ++it;
            }
        }
        for (const QString& line : before)
            if (!named.contains(nameKey(line)) && shopOwnFile(line) && QFileInfo(dir.filePath(line)).isFile())
                name(line);
        return index;
    };

    bool changed = !CarryOverNote.isEmpty() || !FDeletedShops.empty();
    for (int i = 0; i < count() && !changed; ++i)
        changed = shop(i).IsModified;
    // Nothing of this window's to write (saveShop writes no unmodified
    // shop): the index only where what it names changed.
    if (!changed && fileHolds(indexPath, writeShopsAndIndex())) {
        dropGoneThere();
        return notes;
    }

    // New pictures are stored first: another window's shut-down waits only
    // while the files are read and written.
    for (int i = 0; i < count(); ++i)
        if (shop(i).IsModified)
            encodeNewPictures(shop(i));
    std::optional<TFileLock> lock;
    try {
        if (progress && progress->lockWait)
            lock.emplace(catalogmerge::shopFilesLockPath(filedir), filedir, *progress->lockWait,
                         catalogmerge::kShopFilesLockWait);
        else
            lock.emplace(catalogmerge::shopFilesLockPath(filedir), filedir);
    } catch (const FileWriteError& e) {
        // Nothing can be written without it: every shop this window changed
        // or deleted is named, with its file. The lock file is the
        // program's own, and its folder no file of the user's.
        const auto fileOf = [&](const TVek_CatalogShop& shop) { return dir.filePath(shop.getFileName()); };
        for (int i = 0; i < count(); ++i)
            if (shop(i).IsModified)
                failed(shop(i), i18n::messageOf(FileWriteError(fileOf(shop(i)), e.reason())));
        for (const auto& deleted : FDeletedShops)
            if (!findShopByGUID(deleted->GUID) && QFileInfo(fileOf(*deleted)).isFile())
                failures.append(i18n::text(QStringLiteral("LeatherShopDeletionNotWritten"))
                                    .arg(deleted->Name.left(cataloglimits::kMaxNameChars),
                                         QDir::toNativeSeparators(fileOf(*deleted)), e.reason()));
        if (failures.isEmpty() && !CarryOverNote.isEmpty())
            failures.append(i18n::messageOf(
                FileWriteError(dir.filePath(QString::fromLatin1(catalogfiles::kCarriedOverFileName)), e.reason())));
        // Otherwise only the index was to be brought up to date, which the
        // next start does without: nothing of this window's is lost.
        if (failures.isEmpty())
            return notes;
        throw TShopsNotWrittenError(std::move(failures), std::move(notes));
    }
    notes.clear();
    failures.clear();
    const QByteArray index = writeShopsAndIndex();
    try {
        writeFileAtomicallyIfChanged(indexPath, index);
        // Last, once every carried-over shop has its file.
        if (!CarryOverNote.isEmpty() && failures.isEmpty()) {
            writeFileAtomicallyIfChanged(dir.filePath(QString::fromLatin1(catalogfiles::kCarriedOverFileName)),
                                         CarryOverNote);
            CarryOverNote.clear();
        }
    } catch (const FileError& e) {
        // An index this window changed nothing of is the folder's own order
        // brought up to date: the next start reads the folder without it.
        if (changed)
            failures.append(e.message());
    }
    dropGoneThere();
    if (!failures.isEmpty())
        throw TShopsNotWrittenError(std::move(failures), std::move(notes));
    return notes;
}

namespace catalogfiles {

namespace {

// The older file read shop by shop: a shop that does not read is named in
// problems, with why, and stays in the older file (which is never written);
// the others are carried over all the same.
struct OlderShops {
    std::vector<ReadShop> read;
    QStringList refused;  // "name (number in the file): why", one a shop
    bool fileRead = false;  // every shop of it was read or named
};

OlderShops readOlderFile(const QDir& dataDir, QStringList& problems) {
    OlderShops out;
    const QString name = QString::fromLatin1(kOlderFileName);
    const QString path = dataDir.filePath(name);
    try {
        const ShopsArray file = shopsArrayOf(path);
        const QJsonArray& array = file.shops;
        for (qsizetype i = 0; i < array.size(); ++i) {
            try {
                out.read.push_back({readShop(array.at(i), i, file.text), name, int(i), {}});
            } catch (const std::bad_alloc&) {
                throw;
            } catch (...) {
                const QString shopName = file.text.nameOf(array.at(i));
                const QString number = QString::number(i + 1);
                const QString why = i18n::messageOfCurrentException();
                report(&problems, path, i18n::text(QStringLiteral("LeatherShopNotCarriedOver")).arg(shopName, number, why));
                out.refused.append(QStringLiteral("%1 (%2): %3").arg(shopName, number, why));
            }
        }
        out.fileRead = true;
    } catch (const FormatError& e) {
        report(&problems, path, e.message());
    } catch (...) {
        // Unreadable, too large, or more than the memory holds.
        report(&problems, path, i18n::messageOfCurrentException());
    }
    return out;
}

// What the note in the catalogs folder says: it is there once every shop of
// the older file is in the catalog or was named as one that does not read.
QByteArray carryOverNote(const QStringList& refused) {
    QByteArray note = "The shops of catalog_shops.json in the folder above were carried over into this folder; "
                      "that file is not read again.\r\n";
    if (!refused.isEmpty()) {
        note += "These shops of it did not read and are still only there:\r\n";
        for (const QString& line : refused)
            note += line.toUtf8() + "\r\n";
    }
    return note;
}

// The older file's shops that have no shop file yet, marked modified, while
// the catalogs folder holds no note that the older file was carried over.
// The note is written by the shut-down that has written those shops (see
// saveShops), or at once by a start that finds none of them missing. From
// then on the older file is not read again, so a shop the user deleted does
// not come back; a shut-down cut short leaves no note, and the next start
// takes what it did not write from the older file again.
bool carryOverOlderFile(TVek_CatalogDict& catalog, const QString& catalogPath, const QString& appDataPath,
                        QStringList& problems) {
    const QDir dataDir(appDataPath);
    const QString carried = QDir(catalogPath).filePath(QString::fromLatin1(kCarriedOverFileName));
    if (!QFileInfo(dataDir.filePath(QString::fromLatin1(kOlderFileName))).isFile() || QFileInfo::exists(carried))
        return false;
    OlderShops older = readOlderFile(dataDir, problems);
    std::vector<std::unique_ptr<TVek_CatalogShop>> shops = settleGuids(
        std::move(older.read), TShopSource::OlderFile, catalog, dataDir, filesIn(QDir(catalogPath)), &problems);
    const bool added = !shops.empty();
    for (auto& shop : shops) {
        reportRefusedPictures(*shop, dataDir.filePath(QString::fromLatin1(kOlderFileName)), &problems);
        shop->IsModified = true;
        enterAsItIs(*shop, catalogPath);
        catalog.addShop(std::move(shop));
    }
    // A file that did not read as a whole is said at every start until it
    // does: nothing of it is known to be carried over.
    if (!older.fileRead)
        return added;
    const QByteArray note = carryOverNote(older.refused);
    if (added) {
        catalog.CarryOverNote = note;
    } else if (QFileInfo(catalogPath).isDir()) {
        // A note that cannot be made only means the older file is read once more.
        try {
            writeFileAtomically(carried, note);
        } catch (const FileError&) {
        }
    }
    return added;
}

}  // namespace

bool loadShopCatalogs(TVek_CatalogDict& catalog, const QString& catalogPath, const QString& appDataPath,
                      QStringList& problems, const std::atomic<bool>* stop) {
    bool loaded = false;
    try {
        loaded = QFileInfo(catalogPath).isDir() && catalog.loadShops(catalogPath, &problems, stop);
        if (stop && *stop)
            return loaded;
        loaded = carryOverOlderFile(catalog, catalogPath, appDataPath, problems) || loaded;
    } catch (...) {
        // Whatever was read whole stays; the rest is said.
        try {
            problems.append(i18n::messageOfCurrentException());
        } catch (...) {
        }
    }
    return loaded;
}

void writeShopFile(const QString& path, const TVek_CatalogShop& shop, const QString& appVersion,
                   const QByteArrayList& lineage, std::optional<TCatalogProgress> progress) {
    encodeNewPictures(shop);
    JsonObject meta;
    meta.insert(QStringLiteral("file_type"), QString::fromLatin1(kShopFileType));
    meta.insert(QStringLiteral("version"), appVersion);
    // The imports the shop descends from, for another window that imported
    // one of them to merge against (see TShopSnapshot::lineage).
    // One import stays a plain text, as earlier versions wrote and read it:
    // a window of such a version still finds its base in the file.
    if (lineage.size() == 1) {
        meta.insert(QLatin1String(catalogmerge::kImportedKey), QString::fromLatin1(lineage.front()));
    } else if (!lineage.isEmpty()) {
        JsonArray digests;
        for (const QByteArray& digest : lineage)
            digests.append(QString::fromLatin1(digest));
        meta.insert(QLatin1String(catalogmerge::kImportedKey), std::move(digests));
    }
    writeCatalogFile(path, meta, "Shops", shop, progress);
}

namespace {

// About how many bytes a catalog file of the shop takes: its pictures' texts
// as they lie, and for its other texts their characters, some escaped, with
// the keys around them.
qint64 estimatedFileBytes(const TVek_CatalogShop& shop) {
    const auto texts = [](const auto& node) {
        return 2 * qint64(node.Name.size() + node.URL.size() + node.Memo.size()) + 160;
    };
    qint64 bytes = 256 + texts(shop);
    for (int g = 0; g < shop.count(); ++g) {
        bytes += texts(shop.at(g));
        for (int i = 0; i < shop.at(g).count(); ++i) {
            const TVek_Catalog& leather = shop.at(g).at(i);
            bytes += texts(leather) + 2 * qint64(leather.Category.size() + leather.UnitStr.size()) + 120 +
                     leather.pictureIdentity().bytes;
        }
    }
    return bytes;
}

}  // namespace

void writeCatalogFile(const QString& path, const JsonObject& meta, const char* key, const TVek_CatalogShop& shop,
                      std::optional<TCatalogProgress> progress) {
    const qint64 estimate = progress ? estimatedFileBytes(shop) : 0;
    const auto produce = [&](const FilePieceWriter& write) {
        qint64 written = 0;
        const auto counted = [&](QByteArrayView piece) {
            write(piece);
            written += piece.size();
            (*progress)(written, estimate);
        };
        const FilePieceWriter out = progress ? FilePieceWriter(counted) : write;
        const bool array = std::strcmp(key, "Shops") == 0;
        out(QByteArrayView("\xEF\xBB\xBF{\"meta\":"));
        out(toJsonText(meta));
        out(QByteArray(",\"") + key + (array ? "\":[" : "\":"));
        shop.writeJson(out);
        out(QByteArrayView(array ? "]}\r\n" : "}\r\n"));
    };
    try {
        writeFileAtomicallyInPieces(path, produce);
    } catch (const FileChangedError&) {
        // A picture's file was written in place since it was read, and a
        // text was no longer where it lay. Its size and time may be as they
        // were (a program that keeps them), so nothing remembered of it is
        // trusted: it is read again whole, once, each text is taken from
        // where it lies now, and the file is written again. A text it holds
        // nowhere is said to be gone, since no new attempt can find it.
        const auto since = std::chrono::steady_clock::now();
        forEachLeather(shop, [&](const TVek_Catalog& leather) { leather.lookForStoredPicture(since); });
        writeFileAtomicallyInPieces(path, produce);
    }
}

bool shopFileSharedWithOthers(const TVek_CatalogDict& catalog, const TVek_CatalogShop& shop) {
    for (int i = 0; i < catalog.count(); ++i)
        if (&catalog.shop(i) != &shop && catalog.shop(i).GUID == shop.GUID)
            return true;
    return false;
}

}  // namespace catalogfiles

TCatalogReading::TCatalogReading(const QString& catalogPath, const QString& appDataPath)
    : FWorker([this, catalogPath, appDataPath] {
          try {
              auto catalog = std::make_shared<TVek_CatalogDict>();
              QStringList problems;
              catalogfiles::loadShopCatalogs(*catalog, catalogPath, appDataPath, problems, &FStop);
              if (!FStop) {
                  FResult = Result{std::move(catalog), std::move(problems)};
                  FWhole = true;
              }
          } catch (...) {
              // Nothing escapes the worker. No catalog is handed over, so
              // none can be written back over the files; the fault is said,
              // or, when there is no memory left even for saying it, the
              // catalog is handed over as not read without a word.
              FResult = Result{};
              try {
                  FResult.problems.append(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(catalogPath),
                                                                       i18n::messageOfCurrentException()));
              } catch (...) {
              }
              FWhole = !FStop;
          }
          // Posted to this object's own thread rather than sent from here:
          // a signal sent before its receiver is connected is gone. Posted
          // before the reading says it has ended, so whoever sees it ended
          // and then runs the posted events hears it.
          try {
              QMetaObject::invokeMethod(this, [this] { Q_EMIT finished(); }, Qt::QueuedConnection);
          } catch (...) {
              // No memory for the message: take() still hands the result over.
          }
          FEnded = true;
      }) {}

TCatalogReading::~TCatalogReading() {
    stop();
    if (FWorker.joinable())
        FWorker.join();
}

std::optional<TCatalogReading::Result> TCatalogReading::take() {
    if (FWorker.joinable())
        FWorker.join();
    if (!FWhole || FTaken)
        return std::nullopt;
    FTaken = true;
    return std::move(FResult);
}

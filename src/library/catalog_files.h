#pragma once

#include "library/catalog_model.h"

#include <QByteArrayList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

// The catalog's files in the per-user data folder: one file per shop and the
// index "shop_index.txt" in its "catalogs" folder, and the single file of
// earlier versions, "catalog_shops.json", in the data folder itself (read,
// never written).
namespace catalogfiles {

inline constexpr const char* kIndexFileName = "shop_index.txt";
inline constexpr const char* kOlderFileName = "catalog_shops.json";
inline constexpr const char* kShopFileType = "TesvanoCAD_CatalogShops";
// A shop file holds its leathers' photographs: thirty of a camera's make a
// gigabyte. It is read in pieces (catalogtext::read) and only its texts are
// kept, so no size of file is refused; the texts' limits guard the memory.
// An index of more than a line per shop is set aside unread.
inline constexpr qint64 kMaxIndexFileBytes = qint64(1) << 20;

// Written in the catalogs folder once every shop of the older file has a
// shop file of its own or was named as one that does not read: from then on
// the older file is not read again, whatever the folder holds.
inline constexpr const char* kCarriedOverFileName = "catalog_shops_carried_over.txt";

// The start-up read: the shops of the catalogs folder, then, until the
// folder notes that the older file was carried over, those shops of the
// older file that have no shop file yet, each marked modified so that the
// shut-down moves it into the folder and then writes the note. A shut-down
// cut short therefore loses nothing: the older file stays the source of
// every shop it holds until that shop has its own file. The older file is
// read shop by shop; one that does not read is named and left there. No
// two shops come out with one GUID (see TVek_CatalogDict::loadShops).
// Faults of single files and shops, and shops given a new GUID, go to
// problems, one line each; true when any shop was read. Never throws.
// stop, when given and set, ends the reading before the next file.
bool loadShopCatalogs(TVek_CatalogDict& catalog, const QString& catalogPath, const QString& appDataPath,
                      QStringList& problems, const std::atomic<bool>* stop = nullptr);

// Writes the shop's file at path: {"meta": {"file_type", "version", and the
// imports it descends from when there are any (see
// catalogmerge::kImportedKey)}, "Shops": [the shop]}, in pieces, its
// pictures copied from where they lie. Throws FileError when it cannot.
// progress as for writeCatalogFile.
void writeShopFile(const QString& path, const TVek_CatalogShop& shop, const QString& appVersion,
                   const QByteArrayList& lineage = {}, std::optional<TCatalogProgress> progress = std::nullopt);
// A catalog file of one shop under key ("Shops" puts it in an array, any
// other key holds it as it is): UTF-8 with a byte-order mark, one line,
// CR LF. progress hears the bytes written so far, of an estimate of the
// file's size made beforehand (its pictures' texts and a share for the rest).
// A picture text that moved within a file written in place since it was
// read is looked for there, and the file written once more.
void writeCatalogFile(const QString& path, const JsonObject& meta, const char* key, const TVek_CatalogShop& shop,
                      std::optional<TCatalogProgress> progress = std::nullopt);

// Whether another listed shop than the one named writes the same file (two
// shops with one GUID): deleting one must leave the file to the other.
bool shopFileSharedWithOthers(const TVek_CatalogDict& catalog, const TVek_CatalogShop& shop);

}  // namespace catalogfiles

// The start-up read on a worker thread, so that the window is up at once:
// the catalog is built apart and handed over whole to the thread that takes
// it. A reading stopped early hands nothing over, so a shop read in part
// can never be written back.
class TCatalogReading : public QObject {
    Q_OBJECT

public:
    struct Result {
        // Null when the reading failed as a whole (problems says why).
        std::shared_ptr<TVek_CatalogDict> catalog;
        QStringList problems;  // faults of single files, one line each
    };

    // Starts reading at once (see catalogfiles::loadShopCatalogs).
    TCatalogReading(const QString& catalogPath, const QString& appDataPath);
    // Stops the reading and waits for the worker.
    ~TCatalogReading() override;

    // Waits for the reading to end and gives its result, once; nothing
    // after stop() ended it early.
    std::optional<Result> take();
    // Ends the reading before its next file (a whole result stays whole).
    void stop() { FStop = true; }
    // Whether the worker is done, told or not.
    bool hasEnded() const { return FEnded; }

Q_SIGNALS:
    // Sent on the thread that made the reading, from its event loop, once
    // the reading has ended: a receiver connected any time before that loop
    // runs again hears it, however soon the worker ends.
    void finished();

private:
    std::atomic<bool> FStop = false;
    std::atomic<bool> FEnded = false;
    Result FResult;
    bool FWhole = false;
    bool FTaken = false;
    std::thread FWorker;  // last: it starts once the rest is in place
};

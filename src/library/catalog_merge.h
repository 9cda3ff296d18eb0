#pragma once

#include "core/file_lock.h"
#include "library/catalog_model.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <memory>
#include <vector>

// Several windows of the program, each its own process, share the catalogs
// folder: each reads the shops at start and writes the shops it changed at
// shut-down. A shop whose file another window wrote since this one read it
// is merged by GUID before it is written, so that neither window's changes
// are lost without a word.

// What a shop was when it was read: a fingerprint of its head, of each
// brand's head and of each leather, and the brand each leather was in. The
// first entry of a GUID counts where a shop holds it twice.
struct TShopSnapshot {
    struct Brand {
        QByteArray head;
    };
    struct Leather {
        QByteArray fingerprint;
        QUuid brand;
    };

    QUuid shop;
    QString file;     // the absolute path it was read from (a catalog may be written elsewhere)
    QByteArray head;  // empty for a snapshot of nothing: every entry counts as added
    QHash<QUuid, Brand> brands;
    QHash<QUuid, Leather> leathers;

    static TShopSnapshot of(const TVek_CatalogShop& shop);
};

// Equal for two leathers of equal texts, price, resolution and stored picture.
QByteArray leatherFingerprint(const TVek_Catalog& leather);
// The same for the head of a brand (name, address, memo) and of a shop (and
// its version).
QByteArray brandFingerprint(const TVek_CatalogGroup& brand);
QByteArray shopFingerprint(const TVek_CatalogShop& shop);

// An entry the merge could not decide: the one window deleted what the other
// changed, or changed what lies in a brand the other deleted. Mine keeps its
// version of it; the other window's lies only in the file it wrote.
struct TMergeConflict {
    enum class Kind { Brand, Leather };
    Kind kind = Kind::Leather;
    QUuid guid;
    QString name;
};

struct TShopMerge {
    std::vector<TMergeConflict> undecided;
    // The leathers of mine that the other window deleted, taken out of their
    // brands: the caller takes them out of its catalog's index.
    std::unique_ptr<TVek_CatalogGroup> removed = std::make_unique<TVek_CatalogGroup>();
};

// Brings into mine what the other window changed in theirs since base was
// read, entry by entry (by GUID):
// - added in theirs: copied in, after the entry that precedes it there;
//   added in both: mine stays;
// - changed in theirs only (texts, price, resolution, picture, or the brand
//   a leather lies in): theirs' values; changed in both: mine's;
// - deleted in theirs and unchanged in mine: deleted; deleted in mine:
//   stays deleted;
// - deleted in one and changed in the other, or added or moved by theirs
//   into a brand mine deleted, or added or changed by mine in a brand theirs
//   deleted: undecided, mine's version stays.
// The order of the entries both hold is mine's. With base empty (the shop
// was not read from its file) everything of theirs that mine lacks counts as
// added. Theirs is left as it was: its leathers are copied, their pictures
// shared.
TShopMerge mergeShop(const TShopSnapshot& base, TVek_CatalogShop& mine, const TVek_CatalogShop& theirs);

namespace catalogmerge {

// Where the shut-down lock lies in the catalogs folder; no shop file's name.
inline constexpr const char* kLockFileName = "shop_files.lock";

// The shut-down's read, merge and write of the catalogs folder, one window's
// at a time: the lock file of the folder (see TFileLock), taken while
// another window's shut-down writes, which may copy a gigabyte of pictures.
inline constexpr std::chrono::minutes kShopFilesLockWait{10};
QString shopFilesLockPath(const QString& folder);

// The read state of a shop just read from its own file at path, whose stamp
// was taken before it was read.
TVek_CatalogShop::TReadState readState(const TVek_CatalogShop& shop, const QString& path, const QByteArray& stamp);

// Writes the shop's file in the catalogs folder at shut-down, under the lock,
// merging what another window wrote there since the shop was read (see
// mergeShop). The other window's file is copied aside first when the merge
// left anything undecided or the file does not read; a modified shop whose
// file the other window deleted is written aside instead. What the user is
// to know goes to notes. An unmodified shop is not written. Returns whether
// the shop's file stays in the folder's index: false when it is gone (a shop
// read from its file that another window deleted, or written aside).
// Throws FileError when a file cannot be written.
bool saveShop(TVek_CatalogDict& catalog, TVek_CatalogShop& shop, const QString& folder, const QString& appVersion,
              QStringList& notes);

}  // namespace catalogmerge

#pragma once

#include "core/file_lock.h"
#include "library/catalog_model.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// Several windows of the program, each its own process, share the catalogs
// folder: each reads the shops at start and writes the shops it changed at
// shut-down. A shop whose file another window wrote since this one read it
// is merged by GUID before it is written, so that neither window's changes
// are lost without a word.

// The values the merge compares, field by field: a leather's texts, price,
// resolution, picture and the brand it lies in; a brand's and the shop's
// head (and the shop's version).
enum class TMergeField { Name, Category, Unit, URL, Memo, Price, Dpi, Picture, Brand, Version };

// One value of a field; floats compare by their bits, pictures by their
// stored text's identity.
using TMergeValue = std::variant<QString, float, int, TPictureIdentity, QUuid>;
bool sameValue(const TMergeValue& a, const TMergeValue& b);

// The fields of a leather lying in brand, of a brand's head and of a shop's
// head, each with its value.
using TMergeValues = std::vector<std::pair<TMergeField, TMergeValue>>;
TMergeValues leatherValues(const TVek_Catalog& leather, const QUuid& brand);
TMergeValues brandValues(const TVek_CatalogGroup& brand);
TMergeValues shopValues(const TVek_CatalogShop& shop);

// What a shop was when it entered this window's catalog (read from its
// file, carried over from the older file, given a GUID of its own at start,
// imported): the values of its head, of each brand's head and of each
// leather. The first entry of a GUID counts where a shop holds it twice.
struct TShopSnapshot {
    QUuid shop;
    QString file;     // the absolute path of the shop's file in the folder it came into
    bool known = false;  // false: a snapshot of nothing, every entry counts as added
    // Of a shop imported from a data file that has no file of its own yet:
    // the digest of what it was (importDigest). Another window's file is
    // merged against this snapshot only when its lineage names the same
    // digest, that is when it descends from the same import.
    QByteArray imported;
    // The imports the shop's file descends from (see kImportedKey): as its
    // file named them when the shop was read, with this window's own import.
    // Every write names them again, so that a later write by a window that
    // never imported the shop keeps the import's windows on a common base.
    QByteArrayList lineage;
    // Of a shop an import replaced in this window (a newer published version
    // over the one read from its file): what the import was, its digest in
    // imported. Another window's file that descends from the same import is
    // merged against it, the nearer common base.
    std::shared_ptr<const TShopSnapshot> importBase;
    TMergeValues head;
    QHash<QUuid, TMergeValues> brands;
    QHash<QUuid, TMergeValues> leathers;

    static TShopSnapshot of(const TVek_CatalogShop& shop);
};

// What the user is to be told of a merge.
struct TMergeConflict {
    enum class Entry { Shop, Brand, Leather };
    enum class Kind {
        // The same field changed in both: mine's value stays, theirs' is
        // only in the copy of their file.
        SameField,
        // Deleted in one window, changed in the other: it stays, changed.
        KeptOverDeletion,
        // A brand deleted in one window while the other added or changed
        // leathers in it: it stays with those leathers only (leathers).
        KeptWithLeathers,
        // A second entry of one GUID in theirs: only in the copy.
        OnlyInCopy,
    };
    Kind kind = Kind::SameField;
    Entry entry = Entry::Leather;
    QUuid guid;
    QString name;
    TMergeField field = TMergeField::Name;
    QString theirsValue;  // as shown to the user (SameField)
    QString mineValue;
    // A picture changed in both (SameField) where each holds one: the two
    // photographs' sizes (theirs, mine) as their headers give them, empty
    // where they do not.
    std::optional<std::pair<QSize, QSize>> photographs;
    QStringList leathers;  // KeptWithLeathers

    // Whether the other window's version holds something the merge left out.
    bool needsCopy() const { return kind == Kind::SameField || kind == Kind::OnlyInCopy; }
};

struct TShopMerge {
    std::vector<TMergeConflict> notes;
    // The leathers of mine that the other window deleted, taken out of their
    // brands: the caller takes them out of its catalog's index.
    std::unique_ptr<TVek_CatalogGroup> removed = std::make_unique<TVek_CatalogGroup>();
    // Mine's brands that the other window deleted, taken out of the shop
    // (empty by then): a window may still show them.
    std::vector<std::unique_ptr<TVek_CatalogGroup>> removedBrands;
};

// Brings into mine what the other window changed in theirs since base,
// entry by entry (by GUID), whatever order the windows close in:
// - added in one: kept or copied in (after the entry that precedes it
//   there); added in both: merged as changed in both;
// - changed in both: field by field (see TMergeField): a field changed in
//   one takes that one's value; the same field changed in both keeps
//   mine's (SameField);
// - deleted in one: a deletion wins only over an entry the other left as it
//   was; a changed one stays, changed (KeptOverDeletion). A brand deleted in
//   one stays where the other added or changed leathers in it, with those
//   leathers only (KeptWithLeathers).
// The order of the entries both hold is mine's. With base unknown (nothing
// to compare with) everything of theirs that mine lacks counts as added and
// every field that differs as changed in both. Theirs is left as it was: its
// leathers are copied, their pictures shared.
TShopMerge mergeShop(const TShopSnapshot& base, TVek_CatalogShop& mine, const TVek_CatalogShop& theirs);

// One field the two windows changed both, as the copy of the other
// window's version records it: what a copy brought back takes from it.
struct TClash {
    TMergeConflict::Entry entry = TMergeConflict::Entry::Leather;
    QUuid guid;
    TMergeField field = TMergeField::Name;
};

namespace catalogmerge {

// Where the shut-down lock lies in the catalogs folder; no shop file's name.
inline constexpr const char* kLockFileName = "shop_files.lock";

// The copy of the other window's version of a shop, kept in the catalogs
// folder where the same field was changed in both windows: a shop file
// (older programs read it as one) named after the shop and the time,
// "<shop name> <yyyy-MM-dd hh-mm-ss>.ctlg", so that the import dialog
// shows it among the catalog data files. Its meta holds, under this key,
// the fields that clashed: [{"Entry", "GUID", "Field"}].
inline constexpr const char* kClashesKey = "clashes";
// The meta key naming the imports a shop file descends from: their
// importDigests, oldest first, at most kLineageLength of them: a text where
// there is one (as earlier versions wrote it), else an array.
inline constexpr const char* kImportedKey = "imported";
inline constexpr qsizetype kLineageLength = 16;
// The copies kept in the catalogs folder, by name: those above, and the
// shop files copied aside byte for byte (by earlier versions, or when they
// did not read), "<shop file>.other-window-<time>".
QStringList keptCopies(const QString& folder);

// The digest of a shop's values (see TShopSnapshot::imported): the same for
// the same shop imported in two windows.
QByteArray importDigest(const TVek_CatalogShop& shop);
// The read state of a shop imported into the catalog that has no file in
// the catalogs folder yet (path is the one it will have).
TVek_CatalogShop::TReadState importedState(const TVek_CatalogShop& shop, const QString& path);
// The read state of a shop imported over one of the same GUID that entered
// the catalog with state: the same, its lineage naming the import as well,
// and the import kept as a base (TShopSnapshot::importBase).
TVek_CatalogShop::TReadState importedOver(const TVek_CatalogShop& shop, const TVek_CatalogShop::TReadState& state);
// The lineage a shop file's meta names (see kImportedKey); malformed
// entries are left out.
QByteArrayList lineageOf(const QJsonObject& meta);

// The clashes a copy's meta records; nothing when it records none (a copy of
// an earlier version, a data file). Entries of fields this program does not
// know are left out.
std::optional<std::vector<TClash>> clashesOf(const QJsonObject& meta);
// Gives shop the copy's value of each clashed field, where both hold the
// entry and the values differ, but never a lower version than shop's (nor
// another GUID); a leather whose brand clashed moves into the copy's brand
// (made after the copy's head when shop lacks it). Returns a
// line for each value changed: entry, field, old and new value.
QStringList bringBackClashes(TVek_CatalogShop& shop, const TVek_CatalogShop& copy, const std::vector<TClash>& clashes);

// The shut-down's read, merge and write of the catalogs folder, one window's
// at a time: the lock file of the folder (see TFileLock), taken while
// another window's shut-down writes, which may copy a gigabyte of pictures.
inline constexpr std::chrono::minutes kShopFilesLockWait{10};
QString shopFilesLockPath(const QString& folder);

// The read state of a shop as it enters the catalog: path is its own file
// in the catalogs folder, stamp how that file stood before the shop was read
// from it (empty when there was none, as for a shop carried over or given a
// GUID of its own; an imported one enters with importedState), lineage what
// that file named (see TShopSnapshot::lineage).
TVek_CatalogShop::TReadState readState(const TVek_CatalogShop& shop, const QString& path, const QByteArray& stamp,
                                       const QByteArrayList& lineage = {});

// Writes the shop's file in the catalogs folder at shut-down, under the lock,
// merging what another window wrote there since the shop entered this
// window's catalog (see mergeShop). A file the other window deleted counts
// as a shop of which it deleted everything. The other window's version is
// kept as a copy (see kClashesKey) when the merge left anything of it out,
// and its file is copied aside byte for byte when it does not read. What
// the user is to know goes to notes. An unmodified shop is
// not written. Returns whether the shop's file stays in the folder's index:
// false when it is gone (another window deleted it, and nothing of this
// window's changes stands against that).
// Throws FileError when a file cannot be written.
bool saveShop(TVek_CatalogDict& catalog, TVek_CatalogShop& shop, const QString& folder, const QString& appVersion,
              QStringList& notes, const TShopsWriteProgress* progress = nullptr);

// The file of a shop the user deleted in this window, at shut-down, under
// the lock: deleted when it holds nothing the other window added or changed
// since the shop entered this window's catalog; otherwise it keeps only
// those entries, and notes says so. Returns whether the file stays in the
// folder's index. Throws FileError when the file cannot be written or
// deleted.
bool deleteShopFile(const TVek_CatalogShop& shop, const QString& folder, const QString& appVersion,
                    QStringList& notes);

}  // namespace catalogmerge

#pragma once

#include "library/catalog_files.h"
#include "library/catalog_model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Catalog data files (".ctlg"): one shop handed from one user to another,
// and the newer catalogs of published shops that the update check fetches.
// One JSON object on one line, UTF-8 with a byte-order mark, then CR LF:
// {"meta": {"file_type", "version"}, "shop": the shop as its shop file holds it}.
namespace catalogexchange {

inline constexpr const char* kDataFileType = "TesvanoCAD_Catalog_Data";
inline constexpr const char* kExtension = "ctlg";
// The notes of exports under way in the data folder: this, then
// "<process id>-<number>".
inline constexpr const char* kExportNotePrefix = "catalog_export.tesvano-note-";
// The largest catalog the update check fetches (it is held in memory as it
// comes); files the user imports are read in pieces, whatever their size.
inline constexpr qint64 kMaxDataFileBytes = qint64(128) << 20;

// The bytes of the shop's catalog data file, in memory (exportShop writes
// them in pieces).
QByteArray catalogDataBytes(const TVek_CatalogShop& shop, const QString& appVersion);
// Writes them to path, replacing a file there; FileError when it cannot.
// The folder of path may be any the user chose, which no start-up clean-up
// looks into: while the file is written, a note in noteFolder (the data
// folder) names it, made whole and locked before the temporary file is
// made and deleted once the write has ended, so that the temporary file of
// an export killed meanwhile is found at the next start
// (removeUnfinishedExports). No note with an empty noteFolder. progress
// hears the bytes written, of an estimate of the file's size (see
// catalogfiles::writeCatalogFile).
void exportShop(const QString& path, const TVek_CatalogShop& shop, const QString& appVersion,
                const QString& noteFolder = QString(), std::optional<TCatalogProgress> progress = std::nullopt);
// The start-up's clean-up after exports killed while they were written:
// for each note in noteFolder whose writer is gone (its lock is free), the
// stale temporary files beside its target go
// (removeStaleTemporaryFilesBeside), then the note. A note whose target's
// folder is not there (a drive not attached) stays for a later start; the
// note of an export at work stays. Returns how many files were deleted.
int removeUnfinishedExports(const QString& noteFolder);
// "tesvano_cad_catalog_{GUID}_<name>.ctlg" (see fileNameOf).
QString defaultExportName(const TVek_CatalogShop& shop);
// text as a file's name: each character a file name cannot hold
// (/ \ : * ? " < > | and control characters) made "_", and a leading dot,
// which would hide the file.
QString fileNameOf(QString text);

enum class TImportOutcome {
    NotACatalog,  // no JSON object, or no "shop" in it: nothing changed
    Added,        // no shop with that GUID was there
    Replaced,     // the shop with that GUID had no version, or an older one
    Refused,      // the installed shop's version is the same or newer
    // A copy of the other window's version of a listed shop that records its
    // clashes (see catalogmerge::kClashesKey), chosen by the user: the shop
    // took the copy's value of each clashed field (never a lower version),
    // and kept everything else.
    BroughtBack,
};

struct TImportResult {
    TImportOutcome outcome = TImportOutcome::NotACatalog;
    QString shopName;  // the name of the shop read (Added, Replaced, Refused), or brought back into
    QStringList changes;  // BroughtBack: a line for each value changed
    // The shop taken out of the catalog (Replaced): the caller frees it once
    // nothing shows it any longer.
    std::unique_ptr<TVek_CatalogShop> replaced;
};

// Reads the bytes of a data file the update check fetched and applies the
// version rule: a shop whose GUID is not in the catalog is added; the first
// listed shop with that GUID is replaced when its version is 0 or less, or
// lower than the new one (a shop file's, not higher), and else the new shop
// is refused. A record of clashes in its meta is not honoured: copies are
// brought back only from a file the user chose (importShopFile). A shop
// added or replacing goes last in the list, marked modified, so the
// shut-down writes its file in catalogFolder.
// The catalog stays as it was when this throws: FormatError naming the shop
// when "shop" is there but does not read (a text beyond its limit among
// others, see cataloglimits), FileError when the shop is not listed but its file is
// in catalogFolder (it did not read at start-up: writing the new shop would
// replace it unread). The pictures share bytes.
TImportResult importShop(TVek_CatalogDict& catalog, const QByteArray& bytes, const QString& catalogFolder);
// The same for a data file the user chose, read in pieces; its pictures'
// texts are copied into a file of the program's own in spoolFolder (the
// user may change or delete the data file before the shop is written). A
// copy of the other window's version of a shop in the form the program
// keeps it (a shop file of one shop whose meta records its clashes, see
// catalogmerge::kClashesKey) gives the listed shop of its GUID only the
// values of the clashed fields, marking it modified where any changed
// (BroughtBack); a data file ("shop") is held to the version rule whatever
// its meta says.
// FileError when it cannot be read. progress hears the bytes of the file
// read, of its size; the catalog changes only after the last of them.
TImportResult importShopFile(TVek_CatalogDict& catalog, const QString& path, const QString& catalogFolder,
                             const QString& spoolFolder, std::optional<TCatalogProgress> progress = std::nullopt);

}  // namespace catalogexchange

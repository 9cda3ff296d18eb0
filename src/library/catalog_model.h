#pragma once

#include "core/function_ref.h"
#include "core/json_writer.h"
#include "library/catalog_progress.h"
#include "library/catalog_text_scan.h"
#include "library/stored_picture.h"

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The leather catalog: shops, each an ordered list of brands, each an ordered
// list of leathers with a photograph of the grain. Shapes name a leather by
// its GUID, so the catalog keeps an index of every leather by GUID beside
// the tree. The orders are those of the side panel and of the files.

// What a catalog holds at most. A shop is read whole at start-up and on an
// import, its texts go into the side panel's combos, labels, tips and
// description box on the window's thread, and its pictures are decoded to be
// shown: a forged file with a memo of 100 MB or a picture of 20,000 × 20,000
// pixels would hold the window for seconds and take gigabytes. Real catalogs
// stay far below: a memo of a few paragraphs, names of a few words,
// addresses of a browser's usual length, and photographs of a hide's grain,
// at most a camera's whole picture. A record with a text beyond its limit
// does not read (FormatError naming the key and the limit); a picture beyond
// its limits is refused when it is decoded, before its pixels are, and one
// whose text is longer than any the program writes as it is read, unread;
// the side panel takes no more from its dialogs. A file under 10 MB is then read
// within seconds and some hundred MB, whatever it holds.
namespace cataloglimits {

// "Name", "Category" and "UnitStr": a few words.
inline constexpr int kMaxNameChars = 500;
// "URL": the longest address the common browsers open.
inline constexpr int kMaxUrlChars = 8192;
// "Memo": some pages of description.
inline constexpr int kMaxMemoChars = 64 * 1024;
// A picture as shown, in the list, in the fill and in the editor: 16 million
// pixels (64 MB at 4 bytes each; a 4000 × 4000 photograph covers 34 cm of
// leather at 300 DPI), and a side of at most 16384 pixels. A larger stored
// picture is shown scaled down to fit, at a resolution lowered in step.
inline constexpr qint64 kMaxPicturePixels = qint64(4096) * 4096;
inline constexpr int kMaxPictureSide = 16384;
// A stored picture: 32 Mi pixels (8192 × 4096), room for a camera's photograph
// of 24 million, and a side of at most kMaxPictureSide. Qt's reader scales a
// PNG of 8-bit colour that is not interlaced down as it decodes it, never
// holding it whole; any other is decoded whole first, at 4 bytes a pixel (8
// with 16-bit channels), beside the 64 MB shown.
inline constexpr qint64 kMaxStoredPicturePixels = qint64(8192) * 4096;
// Its PNG data inside the stored archive: room for the largest stored
// picture without any compression (4 bytes a pixel and a quarter more),
// judged from the archive's header before anything is inflated.
inline constexpr qint64 kMaxPictureDataBytes = kMaxStoredPicturePixels * 5;

// The limit of a text key of a leather, brand or shop; 0 for a key without
// one.
int maxChars(const QString& key);
// Why a text cannot be a catalog's value of key, in the user's language
// (naming the key and the limit); empty when it can.
QString textRefusal(const QString& key, const QString& text);
// The same for a text of key too long to be kept as its file was read
// (catalogtext::maxTextBytes): longer than the longest text a catalog keeps.
QString overlongTextRefusal(const QString& key);
// The longest text of a stored picture the program can write, in bytes as
// its file holds it: a longer one is refused by its length alone, unread.
qint64 maxPictureTextBytes();
// Why a stored picture whose text takes that many bytes in its file cannot
// be a leather's, in the user's language (naming the limit); empty when it
// can.
QString pictureTextRefusal(qint64 bytes);
// Why a stored picture of that size cannot be a leather's, in the user's
// language (naming the size and the limits of a stored picture); empty when
// it can.
QString pictureRefusal(QSize size);
// The size a picture of that size is shown at: its own within the limits of
// a shown picture, else scaled down to fit them, its proportions kept.
QSize shownPictureSize(QSize size);

}  // namespace cataloglimits

// "{8-4-4-4-12}" in upper-case hexadecimal digits, and back (braces
// required); nullopt for any other text.
QString catalogGuidText(const QUuid& id);
std::optional<QUuid> catalogGuidOf(const QString& text);

struct TShopSnapshot;
class TLockWait;

// One leather.
class TVek_Catalog {
public:
    static constexpr float kDefaultDpi = 300.0f;

    // A leather with a fresh GUID, no picture and 300 DPI.
    TVek_Catalog();

    QString Category;
    float UnitPrice = 0.0f;
    QString Name;
    QString URL;
    QString Memo;
    QUuid GUID;
    QString UnitStr;
    // Pixels per inch of the stored picture: W pixels cover W ÷ dpi × 25.4 mm.
    float ImageDPI = kDefaultDpi;

    // The picture as shown, decoded from its stored form the first time it is
    // asked for: within the limits of a shown picture, a larger stored one
    // scaled down smoothly to fit them. Null when the leather has none, or
    // when its stored form does not read (PictureRefusal() then says why, and
    // the stored text is written back as it was read).
    const QImage& picture() const;
    // The stored picture's own size (picture() may be smaller): what ImageDPI
    // refers to. Decodes the picture when it is not yet; empty without one.
    QSize storedSize() const;
    // The same as far as it is known without decoding any pixel: set with
    // the picture, decoded before, or given by the PNG header in its stored
    // text's first bytes (the text is not read whole). Empty without a
    // picture, or where none of these says it.
    QSize storedSizeWithoutDecoding() const;
    // The whole stored picture at its own size, as the editor cuts from it:
    // the pixels set in this session, or the stored form decoded whole
    // (within the limits of a stored picture). Null without a picture;
    // throws FormatError or FileError when the stored form does not read.
    QImage storedPicture() const;
    // A small copy of the picture for lists, made once. A picture not yet
    // decoded is decoded at the thumbnail's size for it alone, so that a list
    // of many leathers holds none of their pictures.
    const QImage& thumbnail(int height) const;
    // Whether thumbnail(height) is at hand without decoding anything.
    bool hasThumbnail(int height) const;
    // The stored form a thumbnail is made from on another thread
    // (decodeThumbnail); null when thumbnail() needs no decoding (no
    // picture, or pixels of this session).
    std::shared_ptr<const TStoredPicture> storedForm() const;
    // The thumbnail of a stored form at that height, or FormatError or
    // FileError saying why it does not read. Any thread. Like every decoding
    // of a stored form, it judges the text's length, then the archive's and
    // the picture's headers from its first bytes, before it reads the text
    // whole.
    static QImage decodeThumbnail(const TStoredPicture& stored, int height);
    // A thumbnail made on another thread from from (storedForm()), or why it
    // did not read: kept when the leather still has that stored form.
    void takeThumbnail(int height, const std::shared_ptr<const TStoredPicture>& from, const QImage& thumbnail,
                       const QString& refusal);
    // Takes new pixels, as they are; they are stored at the next write.
    void setPicture(const QImage& picture);
    // Takes new pixels and stores them at once in a spool file of the
    // program's own in spoolFolder (storePicture, setStoredPicture), so that
    // the leather keeps none of them and writing only copies their text.
    // When they cannot be stored the leather takes them as setPicture does,
    // to be stored at the next write, and FileError says why.
    void setPicture(const QImage& picture, const QString& spoolFolder);
    // The stored form of pixels, made now and written as it is made into a
    // spool file of the program's own in spoolFolder (see
    // catalogtext::spoolPicture); progress hears the rows done. Any thread:
    // it reads the pixels and nothing else. Throws FileError saying why when
    // they cannot be stored (the folder cannot be written in, the disk is
    // full). Null for a null picture.
    static std::shared_ptr<const TStoredPicture> storePicture(const QImage& picture, const QString& spoolFolder,
                                                              std::optional<TCatalogProgress> progress = std::nullopt);
    // Takes the stored form of new pixels of that size (storePicture) as its
    // picture, as setPicture takes pixels: the picture is decoded from it
    // when it is shown, and written as it lies. A thumbnail of the pixels
    // (thumbnailOf) at its height is kept as thumbnail(height) would make it,
    // so that a list shows it without decoding anything.
    void setStoredPicture(std::shared_ptr<const TStoredPicture> stored, QSize size, const QImage& thumbnail = QImage(),
                          int thumbnailHeight = 0);
    // The thumbnail of pixels at that height, as thumbnail() makes it. Any
    // thread.
    static QImage thumbnailOf(const QImage& picture, int height);
    // Why the stored picture did not load; empty when it did or there is none.
    const QString& PictureRefusal() const;
    // PictureRefusal() as far as it is known without decoding anything: a
    // picture decoded before, or one refused as it was read (its text longer
    // than any picture's).
    QString knownPictureRefusal() const;
    // Makes the stored form of new pixels now and keeps it until they change,
    // so that writing the leather only copies it. Safe on a worker thread
    // while no other thread uses this leather.
    void encodePicture() const;
    // Pixels that have no stored form yet.
    bool hasUnstoredPicture() const { return !FStored && !FPixels.isNull(); }
    // Makes sure the stored form's text lies where it is taken to lie, or
    // finds where its file holds it now (TStoredPicture::locate): after a
    // write that found a text out of its place. FileChangedError when the
    // file holds it nowhere.
    void locateStoredPicture() const;
    // The same where a write found a text out of its place in a file that
    // seemed unchanged: the file read again whole, nothing remembered of it
    // trusted (TStoredPicture::lookThrough, once for all texts looked for
    // since since). FileError saying so, naming the leather, when the file
    // holds it nowhere; FileChangedError when the file reads as no catalog now.
    void lookForStoredPicture(std::chrono::steady_clock::time_point since) const;
    // Equal for two leathers whose stored pictures are the same text;
    // pixels of this session not yet stored are stored first. {0, 0}
    // without a picture.
    TPictureIdentity pictureIdentity() const;

    // The stored form of a picture: PNG data in a zip archive with the one
    // entry "image.bmp", in Base64 lines of 76 characters, each full line
    // ending in CR LF.
    static QString convertBitmapToBase64Zip(const QImage& picture);
    // The picture of a stored form as shown (see picture()). An archive with
    // no entry or with more than one gives a null picture and no error; any
    // other fault (no Base64, no archive, no picture, beyond the limits of a
    // stored picture: judged from the archive's and the picture's headers,
    // before the entry is inflated and before any pixel is decoded) throws
    // FormatError saying why.
    static QImage decodeZippedBitmap(const QString& base64zip);

    // {"Name", "GUID", "Category", "UnitPrice", "UnitStr", "URL", "Memo",
    // "zipbmp" (with a picture), "dpi"}. The picture's text is read into
    // the object: files are written with writeJson instead.
    JsonObject ToJson() const;
    // The same JSON text, in pieces: the picture's text is copied from
    // where it lies.
    void writeJson(const FilePieceWriter& write) const;
    // Throws FormatError naming the key when a required key is missing,
    // malformed or longer than its limit. The picture is kept in its stored
    // form until first used; one whose text is longer than any picture's
    // (cataloglimits::maxPictureTextBytes) is refused at once, its text kept
    // unread where it lies. With pictures (a catalog file read by
    // catalogtext::read), "zipbmp" holds the marker of one of them, and a
    // text too long to be kept stands as a marker that refuses the leather.
    void loadJson(const QJsonObject& jo, const TCatalogText* pictures = nullptr);

private:
    // The stored form's picture at the size sizeFor gives for the stored
    // size, which FStoredSize keeps; null, and the refusal kept for good, when
    // it does not read.
    QImage decodeStored(TFunctionRef<QSize(QSize)> sizeFor) const;

    // As read or as first written, while the pixels are unchanged.
    mutable std::shared_ptr<const TStoredPicture> FStored;
    mutable QSize FStoredSize;  // of the stored picture, once decoded or set
    mutable QImage FPixels;     // set in this session and not yet stored
    mutable QImage FBitmap;     // the picture as shown
    mutable bool FDecoded = true;       // FBitmap holds the picture, or the refusal stands
    mutable bool FRefusalKnown = true;  // the stored form was decoded once
    mutable QString FPictureRefusal;
    mutable QImage FThumbnail;
    mutable int FThumbnailHeight = -1;  // the height FThumbnail was made for
};

// An ordered list of owned entries: a brand's leathers, a shop's brands,
// the catalog's shops.
template <typename T>
class TCatalogList {
public:
    int count() const { return int(FItems.size()); }
    T& at(int i) const { return *FItems.at(std::size_t(i)); }
    T& append(std::unique_ptr<T> item) {
        FItems.push_back(std::move(item));
        return *FItems.back();
    }
    // The position of that very entry, or -1.
    int indexOf(const T* item) const {
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == item)
                return int(i);
        return -1;
    }
    std::unique_ptr<T> take(int i) {
        std::unique_ptr<T> out = std::move(FItems.at(std::size_t(i)));
        FItems.erase(FItems.begin() + i);
        return out;
    }
    void exchange(int i, int j) { std::swap(FItems.at(std::size_t(i)), FItems.at(std::size_t(j))); }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

// What a brand and a shop share: a name, an identity, an address and a
// memo, then their entries in display order.
template <typename T>
class TCatalogNode : public TCatalogList<T> {
public:
    QString Name;
    QUuid GUID;
    QString URL;
    QString Memo;

protected:
    TCatalogNode() : GUID(QUuid::createUuid()) {}
    // {"Name", "GUID", "URL", "Memo"}, and the "Items" array that ends both
    // objects.
    JsonObject headJson() const;
    JsonArray itemsJson() const;
    // Throws FormatError naming the key when a required key is missing,
    // malformed or beyond its limit (or too long to be kept as the file was
    // read, see TCatalogText). An entry is appended only once it was read
    // whole; "Items" missing or not an array reads as none, an element
    // that is no object is malformed.
    void readHead(const QJsonObject& jo);
    void readItems(const QJsonObject& jo, const TCatalogText* pictures);
    // headJson's text without its closing brace, for writeJson.
    static void writeOpen(const JsonObject& head, const FilePieceWriter& write);
    // ,"Items":[…]} after writeOpen.
    void writeItems(const FilePieceWriter& write) const;
};

// One brand: its leathers in display order, owned.
class TVek_CatalogGroup : public TCatalogNode<TVek_Catalog> {
public:
    TVek_CatalogGroup() = default;

    // {"Name", "GUID", "URL", "Memo", "Items"}.
    JsonObject ToJson() const;
    void writeJson(const FilePieceWriter& write) const;
    void loadJson(const QJsonObject& jo, const TCatalogText* pictures = nullptr);
};

// One shop: its brands in display order, owned.
class TVek_CatalogShop : public TCatalogNode<TVek_CatalogGroup> {
public:
    TVek_CatalogShop() = default;

    int Version = 0;          // of a published catalog; 0 for the user's own
    bool IsModified = false;  // changed since read or last written: written at shut-down

    // "catalog_shop_{GUID}.json".
    QString getFileName() const;

    // {"Name", "GUID", "URL", "Memo", "Version", "Items"}.
    JsonObject ToJson() const;
    // The same text in pieces, pictures copied from where they lie.
    void writeJson(const FilePieceWriter& write) const;
    void loadJson(const QJsonObject& jo, const TCatalogText* pictures = nullptr);

    // How the shop's file stood when the shop was read from it, and what the
    // shop was then: a shut-down that finds the file changed since (another
    // window of the program wrote it) merges instead of overwriting. Empty
    // for a shop not read from its own file.
    struct TReadState {
        QByteArray fileStamp;                          // see catalogfiles::fileStamp
        std::shared_ptr<const TShopSnapshot> snapshot;  // the shop as read (catalog_merge.h)
    };
    TReadState ReadState;
};

// Calls f on every leather of the shop, brand by brand, in list order.
template <typename F>
void forEachLeather(const TVek_CatalogShop& shop, F&& f) {
    for (int g = 0; g < shop.count(); ++g)
        for (int i = 0; i < shop.at(g).count(); ++i)
            f(shop.at(g).at(i));
}

// encodePicture on every leather of the shop, spread over the processor's
// cores: a shop of a thousand new pictures is written in a fraction of the
// time, and in the same bytes. A picture that cannot be stored is left to
// the write, which says so.
void encodeNewPictures(const TVek_CatalogShop& shop);

// What a shut-down that writes the shops tells as it goes: the shop whose
// file it writes and the bytes of that file written of about how many; and
// how it waits for another window of the program to let go of the folder,
// with the user's way out of that wait. Without lockWait it does not wait.
struct TShopsWriteProgress {
    std::function<void(const QString& shopName)> shop;
    std::function<void(qint64 done, qint64 total)> bytes;
    TLockWait* lockWait = nullptr;
};

// What a shut-down could not write of the catalog, after it wrote all else:
// each failure names its shop (or file) and why, in the user's language;
// notes are what saveShops would have returned.
class TShopsNotWrittenError : public FileError {
public:
    TShopsNotWrittenError(QStringList failures, QStringList notes);
    const QStringList& failures() const { return FFailures; }
    const QStringList& notes() const { return FNotes; }

private:
    QStringList FFailures;
    QStringList FNotes;
};

// What a shut-down's write took out of the catalog because another window
// deleted it: shops whose files it deleted, out of the list, and brands and
// leathers out of listed shops (see catalogmerge::saveShop), all out of the
// index. Kept, not freed, since a window that stays open may still show
// them, until it takes them to free once it no longer does.
struct TCatalogTakenOut {
    std::vector<std::unique_ptr<TVek_CatalogShop>> shops;
    std::vector<std::unique_ptr<TVek_CatalogGroup>> groups;
};

// The whole catalog: the shops in display order (owned) and the index of
// every registered leather by GUID (owning nothing). When two leathers carry
// the same GUID the one registered first keeps it.
class TVek_CatalogDict {
public:
    TVek_CatalogDict() = default;
    TVek_CatalogDict(const TVek_CatalogDict&) = delete;
    TVek_CatalogDict& operator=(const TVek_CatalogDict&) = delete;

    int count() const { return FShops.count(); }
    TVek_CatalogShop& shop(int i) const { return FShops.at(i); }
    int indexOf(const TVek_CatalogShop* shop) const { return FShops.indexOf(shop); }

    // Appends the shop and registers its leathers whose GUIDs are not yet
    // keys.
    TVek_CatalogShop& addShop(std::unique_ptr<TVek_CatalogShop> shop);
    // A listed shop again: registers the leathers added to it since.
    void addShop(TVek_CatalogShop& listed);

    TVek_Catalog* findCatalogItem(const QUuid& guid) const;
    // The first shop in list order with that GUID.
    TVek_CatalogShop* findShopByGUID(const QUuid& guid) const;
    // The first shop holding that very leather.
    TVek_CatalogShop* findShopByCatalogItem(const TVek_Catalog* item) const;

    // The leather, already taken out of its brand, leaves the index and is
    // freed.
    void deleteCatalog(std::unique_ptr<TVek_Catalog> item);
    // The brand's leathers leave the index; the brand itself stays with the
    // caller, in its shop or not.
    void deleteGroup(const TVek_CatalogGroup& group);
    // The shop leaves the list and its leathers the index; the caller gets
    // it back whole.
    std::unique_ptr<TVek_CatalogShop> deleteShop(TVek_CatalogShop& shop);
    // A shop the user deleted, already out of the list: its file goes at
    // shut-down (saveShops), under the lock, and only where another window
    // added or changed nothing in it meanwhile (see catalogmerge::deleteShopFile).
    void deleteShopFileAtShutDown(std::unique_ptr<TVek_CatalogShop> shop);
    // The shop of that GUID deleted so, taken back with how it entered the
    // catalog (an import brings it again); null when there is none.
    std::unique_ptr<TVek_CatalogShop> takeDeletedShop(const QUuid& guid);

    // What a shut-down's write took out of the catalog because another
    // window deleted it (see TCatalogTakenOut), until the window takes it.
    void setAsideTakenOut(std::unique_ptr<TVek_CatalogGroup> group) { FTakenOut.groups.push_back(std::move(group)); }
    TCatalogTakenOut takeTakenOut() { return std::exchange(FTakenOut, {}); }

    // ---- The catalog files (catalog_files.cpp) ----
    // Every shop of one file; true when one was added. Faults of the file,
    // the lack of memory included, go to problems (a missing file is none);
    // shops read before a fault stay. A shop that does not read is named
    // there and the file's other shops are read.
    bool loadShop(const QString& filename, QStringList* problems = nullptr);
    // The shops of the index, then of the shop files it does not name; each
    // file once, however often the index names it, and only files of the
    // folder itself. A shop whose GUID another shop keeps gets one of its own
    // and is marked modified (a line in problems says so). A leather whose
    // picture was refused as it was read is named in problems too.
    // stop, when given and set, ends the reading before the next file.
    bool loadShops(const QString& filedir, QStringList* problems = nullptr, const std::atomic<bool>* stop = nullptr);
    // Writes each modified shop's file, deletes the files of the shops
    // deleted in this run, and writes the index of all shops, then the
    // note CarryOverNote when there is one, one window's shut-down at a time
    // (it waits for another window's through progress's lockWait, and
    // without one writes nothing while another holds the folder):
    // a shop file another window wrote since it was read is merged (see
    // catalogmerge::saveShop), and the shops that window added stay in the
    // index after this catalog's. A shop that cannot be written keeps no
    // other shop, nor the index or the note, from being written: once all
    // else is written, TShopsNotWrittenError names each shop (and file) that
    // was not. A shop written is no longer modified: a later call (the
    // window was kept open) writes only what is still unwritten or changed
    // since. Nothing is written, and nothing locked, when no shop changed
    // or was deleted and the index is as the folder holds it. What the
    // other window deleted leaves this catalog (takeTakenOut): a listed
    // shop whose file it deleted, unless this window's changes stand
    // against that, and merged brands and leathers. Returns what the user
    // is to be told (merges, files kept aside), one text each.
    QStringList saveShops(const QString& filedir, const QString& appVersion,
                          const TShopsWriteProgress* progress = nullptr);

    // Set by a start that carried shops of the older single catalog file
    // into this catalog: what the catalogs folder is to note once they are
    // written, after which the older file is not read again. Empty when no
    // note is due.
    QByteArray CarryOverNote;

private:
    // Removes the index entries that name these very leathers, then gives
    // each freed GUID to the first other listed leather carrying it (never
    // one of the group skipped).
    void unregister(const std::vector<const TVek_Catalog*>& leathers, const TVek_CatalogGroup* skipped);

    TCatalogList<TVek_CatalogShop> FShops;
    QHash<QUuid, TVek_Catalog*> FIndex;
    std::vector<std::unique_ptr<TVek_CatalogShop>> FDeletedShops;  // files due at shut-down
    TCatalogTakenOut FTakenOut;
};

#include "library/catalog_merge.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json_writer.h"
#include "i18n/messages.h"
#include "library/catalog_files.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstring>

namespace {

// A SHA-1 over the values, each text with its length, so that no two lists
// of values run together into the same bytes.
class TFingerprint {
public:
    TFingerprint& text(const QString& value) {
        number(value.size());
        FHash.addData(QByteArrayView(reinterpret_cast<const char*>(value.utf16()), value.size() * qsizetype(2)));
        return *this;
    }
    TFingerprint& number(qint64 value) {
        FHash.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
        return *this;
    }
    TFingerprint& single(float value) {
        quint32 bits = 0;
        static_assert(sizeof bits == sizeof value);
        std::memcpy(&bits, &value, sizeof bits);
        return number(bits);
    }
    QByteArray result() const { return FHash.result(); }

private:
    QCryptographicHash FHash{QCryptographicHash::Sha1};
};

template <typename T>
T& insertAt(TCatalogList<T>& list, std::unique_ptr<T> item, int at) {
    T& inserted = list.append(std::move(item));
    for (int i = list.count() - 1; i > at; --i)
        list.exchange(i, i - 1);
    return inserted;
}

template <typename T>
void copyHead(TCatalogNode<T>& to, const TCatalogNode<T>& from) {
    to.Name = from.Name;
    to.URL = from.URL;
    to.Memo = from.Memo;
}

// Where mine's entries of each GUID lie (the first of a GUID), kept up to
// date as the merge moves and adds them.
struct TMineEntries {
    QHash<QUuid, TVek_CatalogGroup*> brands;
    QHash<QUuid, TVek_Catalog*> leathers;
    QHash<QUuid, TVek_CatalogGroup*> brandOf;  // by leather GUID

    explicit TMineEntries(TVek_CatalogShop& mine) {
        for (int b = 0; b < mine.count(); ++b) {
            TVek_CatalogGroup& brand = mine.at(b);
            if (!brands.contains(brand.GUID))
                brands.insert(brand.GUID, &brand);
            for (int i = 0; i < brand.count(); ++i)
                if (!leathers.contains(brand.at(i).GUID)) {
                    leathers.insert(brand.at(i).GUID, &brand.at(i));
                    brandOf.insert(brand.at(i).GUID, &brand);
                }
        }
    }

    // The place in into for theirs' leather i of its brand: after the
    // nearest leather before it there that lies in into, else first.
    int placeFor(const TVek_CatalogGroup& theirsBrand, int i, const TVek_CatalogGroup& into) const {
        for (int k = i - 1; k >= 0; --k) {
            const QUuid guid = theirsBrand.at(k).GUID;
            if (brandOf.value(guid) == &into)
                return into.indexOf(leathers.value(guid)) + 1;
        }
        return 0;
    }
    // The same for theirs' brand b in mine.
    int placeFor(const TVek_CatalogShop& theirs, int b, const TVek_CatalogShop& mine) const {
        for (int k = b - 1; k >= 0; --k)
            if (const TVek_CatalogGroup* before = brands.value(theirs.at(k).GUID))
                return mine.indexOf(before) + 1;
        return 0;
    }
};

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

// A free name beside path for a copy of its shop: "<name>.<tag>-<local
// time>", numbered when that is taken. No such name is read as a shop file.
QString asidePath(const QString& path, const char* tag) {
    const QString stem = path + QLatin1Char('.') + QLatin1String(tag) + QLatin1Char('-') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n);
    return aside;
}

// The file at path copied byte for byte to a free name beside it (written
// as every file is, so that a copy cut short never stands under its name).
QString copyAside(const QString& path) {
    const QString aside = asidePath(path, "other-window");
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("%1: %2").arg(nativePath(path), source.errorString()));
    writeFileAtomicallyInPieces(aside, [&](const FilePieceWriter& write) {
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 read = source.read(block.data(), block.size());
            if (read < 0)
                throw FileError(QStringLiteral("%1: %2").arg(nativePath(path), source.errorString()));
            if (read == 0)
                break;
            write(QByteArrayView(block.constData(), read));
        }
    });
    return aside;
}

// The shop of that GUID as its file holds it now; null when the file does
// not read or holds no such shop.
std::unique_ptr<TVek_CatalogShop> shopInFile(const QString& path, const QUuid& guid) {
    TVek_CatalogDict scratch;
    QStringList problems;
    scratch.loadShop(path, &problems);
    TVek_CatalogShop* shop = scratch.findShopByGUID(guid);
    if (!problems.isEmpty() || !shop)
        return nullptr;
    return scratch.deleteShop(*shop);
}

// The names of the undecided entries, the first few of them.
QString undecidedNames(const std::vector<TMergeConflict>& undecided) {
    constexpr std::size_t kNamed = 5;
    QStringList names;
    for (std::size_t i = 0; i < undecided.size() && i < kNamed; ++i)
        names.append(QLatin1Char('"') + undecided[i].name + QLatin1Char('"'));
    if (undecided.size() > kNamed)
        names.append(QStringLiteral("…"));
    return names.join(QStringLiteral(", "));
}

}  // namespace

QByteArray leatherFingerprint(const TVek_Catalog& leather) {
    const TPictureIdentity picture = leather.pictureIdentity();
    return TFingerprint()
        .text(leather.Name)
        .text(leather.Category)
        .text(leather.UnitStr)
        .text(leather.URL)
        .text(leather.Memo)
        .single(leather.UnitPrice)
        .single(leather.ImageDPI)
        .number(picture.bytes)
        .number(picture.crc)
        .result();
}

QByteArray brandFingerprint(const TVek_CatalogGroup& brand) {
    return TFingerprint().text(brand.Name).text(brand.URL).text(brand.Memo).result();
}

QByteArray shopFingerprint(const TVek_CatalogShop& shop) {
    return TFingerprint().text(shop.Name).text(shop.URL).text(shop.Memo).number(shop.Version).result();
}

TShopSnapshot TShopSnapshot::of(const TVek_CatalogShop& shop) {
    TShopSnapshot snapshot;
    snapshot.shop = shop.GUID;
    snapshot.head = shopFingerprint(shop);
    for (int b = 0; b < shop.count(); ++b) {
        const TVek_CatalogGroup& brand = shop.at(b);
        if (!snapshot.brands.contains(brand.GUID))
            snapshot.brands.insert(brand.GUID, {brandFingerprint(brand)});
        for (int i = 0; i < brand.count(); ++i)
            if (!snapshot.leathers.contains(brand.at(i).GUID))
                snapshot.leathers.insert(brand.at(i).GUID, {leatherFingerprint(brand.at(i)), brand.GUID});
    }
    return snapshot;
}

TShopMerge mergeShop(const TShopSnapshot& base, TVek_CatalogShop& mine, const TVek_CatalogShop& theirs) {
    using Kind = TMergeConflict::Kind;
    TShopMerge out;
    const auto undecided = [&](Kind kind, const QUuid& guid, const QString& name) {
        out.undecided.push_back({kind, guid, name});
    };

    // The shop's own head. Without a base both count as changed: mine's.
    if (shopFingerprint(theirs) != base.head && shopFingerprint(mine) == base.head) {
        copyHead(mine, theirs);
        mine.Version = theirs.Version;
    }

    TMineEntries entries(mine);

    // Brands: heads changed in theirs alone, brands added in theirs (empty
    // at first; their leathers follow below).
    QSet<QUuid> theirsBrands;
    for (int b = 0; b < theirs.count(); ++b) {
        const TVek_CatalogGroup& brand = theirs.at(b);
        if (theirsBrands.contains(brand.GUID))
            continue;  // a second brand of one GUID: its leathers join the first's
        theirsBrands.insert(brand.GUID);
        const auto inBase = base.brands.constFind(brand.GUID);
        TVek_CatalogGroup* own = entries.brands.value(brand.GUID);
        if (own) {
            if (inBase != base.brands.cend() && brandFingerprint(brand) != inBase->head &&
                brandFingerprint(*own) == inBase->head)
                copyHead(*own, brand);
        } else if (inBase == base.brands.cend()) {
            auto added = std::make_unique<TVek_CatalogGroup>();
            added->GUID = brand.GUID;
            copyHead(*added, brand);
            own = &insertAt(mine, std::move(added), entries.placeFor(theirs, b, mine));
            entries.brands.insert(brand.GUID, own);
        } else if (brandFingerprint(brand) != inBase->head) {
            undecided(Kind::Brand, brand.GUID, brand.Name);  // renamed there, deleted here
        }
    }

    // Theirs' leathers: added, changed or moved there.
    QSet<QUuid> theirsLeathers;
    for (int b = 0; b < theirs.count(); ++b) {
        const TVek_CatalogGroup& brand = theirs.at(b);
        for (int i = 0; i < brand.count(); ++i) {
            const TVek_Catalog& leather = brand.at(i);
            if (theirsLeathers.contains(leather.GUID)) {
                // A second leather of one GUID: kept in their file alone.
                undecided(Kind::Leather, leather.GUID, leather.Name);
                continue;
            }
            theirsLeathers.insert(leather.GUID);
            const auto inBase = base.leathers.constFind(leather.GUID);
            const bool wasThere = inBase != base.leathers.cend();
            const bool changedThere =
                wasThere && (leatherFingerprint(leather) != inBase->fingerprint || brand.GUID != inBase->brand);
            TVek_CatalogGroup* target = entries.brands.value(brand.GUID);  // null: deleted here
            TVek_Catalog* own = entries.leathers.value(leather.GUID);
            if (own) {
                if (!wasThere || !changedThere)
                    continue;  // added in both, or unchanged there: mine
                TVek_CatalogGroup* ownBrand = entries.brandOf.value(leather.GUID);
                if (leatherFingerprint(*own) != inBase->fingerprint || ownBrand->GUID != inBase->brand)
                    continue;  // changed in both: mine
                if (!target) {
                    undecided(Kind::Leather, leather.GUID, leather.Name);  // moved into a brand deleted here
                    continue;
                }
                *own = leather;
                if (target != ownBrand) {
                    std::unique_ptr<TVek_Catalog> moved = ownBrand->take(ownBrand->indexOf(own));
                    entries.brandOf.remove(leather.GUID);
                    insertAt(*target, std::move(moved), entries.placeFor(brand, i, *target));
                    entries.brandOf.insert(leather.GUID, target);
                }
            } else if (wasThere) {
                if (changedThere)
                    undecided(Kind::Leather, leather.GUID, leather.Name);  // deleted here, changed there
            } else if (!target) {
                undecided(Kind::Leather, leather.GUID, leather.Name);  // added there to a brand deleted here
            } else {
                TVek_Catalog& added =
                    insertAt(*target, std::make_unique<TVek_Catalog>(leather), entries.placeFor(brand, i, *target));
                entries.leathers.insert(leather.GUID, &added);
                entries.brandOf.insert(leather.GUID, target);
            }
        }
    }

    // Mine's brands that theirs deleted: kept whole where this window
    // changed anything of them (its head, or a leather it added, changed or
    // moved into it).
    const auto changedHere = [&](const TVek_Catalog& leather, const TVek_CatalogGroup& brand) {
        const auto inBase = base.leathers.constFind(leather.GUID);
        return inBase == base.leathers.cend() || leatherFingerprint(leather) != inBase->fingerprint ||
               brand.GUID != inBase->brand;
    };
    QSet<const TVek_CatalogGroup*> keptWhole;
    for (int b = 0; b < mine.count(); ++b) {
        const TVek_CatalogGroup& brand = mine.at(b);
        const auto inBase = base.brands.constFind(brand.GUID);
        if (theirsBrands.contains(brand.GUID) || inBase == base.brands.cend())
            continue;
        bool changed = brandFingerprint(brand) != inBase->head;
        for (int i = 0; i < brand.count() && !changed; ++i)
            changed = changedHere(brand.at(i), brand);
        if (changed) {
            undecided(Kind::Brand, brand.GUID, brand.Name);
            keptWhole.insert(&brand);
        }
    }

    // Mine's leathers that theirs deleted.
    for (int b = 0; b < mine.count(); ++b) {
        TVek_CatalogGroup& brand = mine.at(b);
        if (keptWhole.contains(&brand))
            continue;
        for (int i = 0; i < brand.count();) {
            const TVek_Catalog& leather = brand.at(i);
            if (theirsLeathers.contains(leather.GUID) || !base.leathers.contains(leather.GUID)) {
                ++i;  // still there, or added here
            } else if (changedHere(leather, brand)) {
                undecided(Kind::Leather, leather.GUID, leather.Name);  // changed here, deleted there
                ++i;
            } else {
                out.removed->append(brand.take(i));
            }
        }
    }

    // Mine's other brands that theirs deleted, now empty unless a leather
    // of theirs could not leave them.
    for (int b = 0; b < mine.count();) {
        const TVek_CatalogGroup& brand = mine.at(b);
        if (theirsBrands.contains(brand.GUID) || !base.brands.contains(brand.GUID) || keptWhole.contains(&brand)) {
            ++b;
        } else if (brand.count() == 0) {
            mine.take(b);
        } else {
            undecided(Kind::Brand, brand.GUID, brand.Name);
            ++b;
        }
    }
    return out;
}

namespace catalogmerge {

QString shopFilesLockPath(const QString& folder) { return QDir(folder).filePath(QString::fromLatin1(kLockFileName)); }

TVek_CatalogShop::TReadState readState(const TVek_CatalogShop& shop, const QString& path, const QByteArray& stamp) {
    auto snapshot = std::make_shared<TShopSnapshot>(TShopSnapshot::of(shop));
    snapshot->file = QFileInfo(path).absoluteFilePath();
    return {stamp, std::move(snapshot)};
}

bool saveShop(TVek_CatalogDict& catalog, TVek_CatalogShop& shop, const QString& folder, const QString& appVersion,
              QStringList& notes) {
    const QString path = QDir(folder).filePath(shop.getFileName());
    const QByteArray stamp = catalogtext::fileStamp(path);
    // Read from this very file: a catalog written into another folder than
    // it was read from has nothing there to merge with.
    const bool read = shop.ReadState.snapshot && shop.ReadState.snapshot->shop == shop.GUID &&
                      shop.ReadState.snapshot->file == QFileInfo(path).absoluteFilePath();
    if (!shop.IsModified)
        return !read || !stamp.isEmpty();  // gone when another window deleted its file
    encodeNewPictures(shop);
    if (read && stamp.isEmpty()) {
        // Deleted by another window since it was read, changed here.
        const QString aside = asidePath(path, "this-window");
        catalogfiles::writeShopFile(aside, shop, appVersion);
        notes.append(i18n::text(QStringLiteral("LeatherShopDeletedElsewhere")).arg(shop.Name, nativePath(aside)));
        return false;
    }
    if (!stamp.isEmpty() && (!read || stamp != shop.ReadState.fileStamp)) {
        // Written by another window since it was read (or, for a shop not
        // read from it, since the file was made).
        const std::unique_ptr<TVek_CatalogShop> theirs = shopInFile(path, shop.GUID);
        if (!theirs) {
            const QString aside = copyAside(path);
            notes.append(i18n::text(QStringLiteral("LeatherShopFileKeptAside"))
                             .arg(shop.Name, nativePath(path), nativePath(aside)));
        } else {
            TShopMerge merge = mergeShop(read ? *shop.ReadState.snapshot : TShopSnapshot(), shop, *theirs);
            catalog.deleteGroup(*merge.removed);
            catalog.addShop(shop);
            if (!merge.undecided.empty()) {
                const QString aside = copyAside(path);
                notes.append(i18n::text(QStringLiteral("LeatherShopMergeUndecided"))
                                 .arg(shop.Name, undecidedNames(merge.undecided), nativePath(aside)));
            }
        }
    }
    catalogfiles::writeShopFile(path, shop, appVersion);
    shop.ReadState = readState(shop, path, catalogtext::fileStamp(path));
    return true;
}

}  // namespace catalogmerge

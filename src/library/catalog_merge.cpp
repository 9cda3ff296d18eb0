#include "library/catalog_merge.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json_writer.h"
#include "i18n/messages.h"
#include "library/catalog_exchange.h"
#include "library/catalog_files.h"
#include "library/picture_source_file.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>

namespace {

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

// Names in quotes, the first few of them.
QString quotedNames(const QStringList& all) {
    constexpr qsizetype kNamed = 5;
    QStringList names;
    for (qsizetype i = 0; i < all.size() && i < kNamed; ++i)
        names.append(QLatin1Char('"') + all[i] + QLatin1Char('"'));
    if (all.size() > kNamed)
        names.append(QStringLiteral("…"));
    return names.join(QStringLiteral(", "));
}

// "400 × 300", or that the size is not known.
QString pictureSizeText(QSize size) {
    return size.isEmpty() ? i18n::text(QStringLiteral("LeatherPictureSizeUnknown"))
                          : QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

// Two photographs of one leather, the other window's and this one's: told
// apart by their sizes, or as another photograph of the same size.
QString photographsText(const QString& entry, QSize theirs, QSize mine) {
    if (!mine.isEmpty() && theirs == mine)
        return i18n::text(QStringLiteral("LeatherMergePhotographSameSize")).arg(entry, pictureSizeText(mine));
    return i18n::text(QStringLiteral("LeatherMergePhotographSizes"))
        .arg(entry, pictureSizeText(theirs), pictureSizeText(mine));
}

// A field's value as the user reads it: a number as it is; a text, or a
// brand by the name brandName gives its GUID, quoted and cut after 80
// characters.
template <typename BrandName>
QString shownValue(const TMergeValue& value, BrandName&& brandName) {
    QString text;
    if (const QString* s = std::get_if<QString>(&value))
        text = *s;
    else if (const float* f = std::get_if<float>(&value))
        return QString::number(double(*f));
    else if (const int* i = std::get_if<int>(&value))
        return QString::number(*i);
    else if (const QUuid* id = std::get_if<QUuid>(&value))
        text = brandName(*id);
    constexpr qsizetype kShownChars = 80;
    if (text.size() > kShownChars)
        text = text.left(kShownChars) + QStringLiteral("…");
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool sameValues(const TMergeValues& a, const TMergeValues& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameValue(a[i].second, b[i].second))
            return false;
    return true;
}

// Copies the picture of from into to, leaving to's other values.
void takePicture(TVek_Catalog& to, const TVek_Catalog& from) {
    TVek_Catalog merged = from;
    merged.Category = to.Category;
    merged.UnitPrice = to.UnitPrice;
    merged.Name = to.Name;
    merged.URL = to.URL;
    merged.Memo = to.Memo;
    merged.GUID = to.GUID;
    merged.UnitStr = to.UnitStr;
    merged.ImageDPI = to.ImageDPI;
    to = std::move(merged);
}

// The field of from's head given to to: a brand's or a shop's.
template <typename T>
void takeHeadField(TCatalogNode<T>& to, const TCatalogNode<T>& from, TMergeField field) {
    switch (field) {
    case TMergeField::Name: to.Name = from.Name; break;
    case TMergeField::URL: to.URL = from.URL; break;
    case TMergeField::Memo: to.Memo = from.Memo; break;
    default: break;
    }
}

void takeShopField(TVek_CatalogShop& to, const TVek_CatalogShop& from, TMergeField field) {
    if (field == TMergeField::Version)
        to.Version = from.Version;
    else
        takeHeadField(to, from, field);
}

// The field of from given to to, but the brand the leather lies in.
void takeLeatherField(TVek_Catalog& to, const TVek_Catalog& from, TMergeField field) {
    switch (field) {
    case TMergeField::Name: to.Name = from.Name; break;
    case TMergeField::Category: to.Category = from.Category; break;
    case TMergeField::Unit: to.UnitStr = from.UnitStr; break;
    case TMergeField::URL: to.URL = from.URL; break;
    case TMergeField::Memo: to.Memo = from.Memo; break;
    case TMergeField::Price: to.UnitPrice = from.UnitPrice; break;
    case TMergeField::Dpi: to.ImageDPI = from.ImageDPI; break;
    case TMergeField::Picture: takePicture(to, from); break;
    case TMergeField::Brand:
    case TMergeField::Version: break;
    }
}

// How fields and entries are named in a copy's record of its clashes.
constexpr const char* kFieldKeys[] = {"Name", "Category", "Unit", "URL",   "Memo",
                                      "Price", "Dpi",     "Picture", "Brand", "Version"};
constexpr const char* kEntryKeys[] = {"Shop", "Brand", "Leather"};

template <typename E, std::size_t N>
std::optional<E> keyed(const char* const (&keys)[N], const QString& key) {
    for (std::size_t i = 0; i < N; ++i)
        if (key == QLatin1String(keys[i]))
            return E(i);
    return std::nullopt;
}

// One merge of theirs into mine (see mergeShop).
class TShopMerger {
public:
    TShopMerger(const TShopSnapshot& base, TVek_CatalogShop& mine, const TVek_CatalogShop& theirs)
        : FBase(base), FMine(mine), FTheirs(theirs), FEntries(mine) {}

    TShopMerge run() {
        mergeHead();
        mergeTheirsBrands();
        mergeTheirsLeathers();
        dropWhatTheirsDeleted();
        tellRevived();
        return std::move(FOut);
    }

private:
    using Entry = TMergeConflict::Entry;
    using Kind = TMergeConflict::Kind;

    const TMergeValues* baseOf(const QHash<QUuid, TMergeValues>& entries, const QUuid& guid) const {
        if (!FBase.known)
            return nullptr;
        const auto it = entries.constFind(guid);
        return it == entries.cend() ? nullptr : &*it;
    }

    void note(Kind kind, Entry entry, const QUuid& guid, const QString& name) {
        TMergeConflict conflict;
        conflict.kind = kind;
        conflict.entry = entry;
        conflict.guid = guid;
        conflict.name = name;
        FOut.notes.push_back(std::move(conflict));
    }

    QString brandName(const QUuid& guid) const {
        if (const TVek_CatalogGroup* brand = FEntries.brands.value(guid))
            return brand->Name;
        for (int b = 0; b < FTheirs.count(); ++b)
            if (FTheirs.at(b).GUID == guid)
                return FTheirs.at(b).Name;
        return {};
    }

    // A value as the user reads it.
    QString shown(const TMergeValue& value) const {
        return shownValue(value, [this](const QUuid& guid) { return brandName(guid); });
    }

    // Field by field: the fields theirs changed alone come over (take), the
    // same field changed in both keeps mine's and is noted.
    template <typename Take>
    void mergeFields(Entry entry, const QUuid& guid, const QString& name, const TMergeValues& mine,
                     const TMergeValues& theirs, const TMergeValues* base, Take&& take,
                     const TVek_Catalog* mineLeather = nullptr, const TVek_Catalog* theirsLeather = nullptr) {
        for (std::size_t f = 0; f < mine.size(); ++f) {
            const TMergeField field = mine[f].first;
            const TMergeValue& m = mine[f].second;
            const TMergeValue& t = theirs[f].second;
            if (sameValue(m, t) || (base && sameValue(t, (*base)[f].second)))
                continue;
            if (base && sameValue(m, (*base)[f].second)) {
                take(field);
                continue;
            }
            note(Kind::SameField, entry, guid, name);
            TMergeConflict& conflict = FOut.notes.back();
            conflict.field = field;
            if (field == TMergeField::Picture) {
                tellPictures(conflict, pictureSize(t, theirsLeather), pictureSize(m, mineLeather));
            } else {
                conflict.theirsValue = shown(t);
                conflict.mineValue = shown(m);
            }
        }
    }

    // The size of a leather's picture (value) from its headers alone: no
    // picture is decoded while the lock is held. Empty where they do not
    // say it; none without a picture.
    static std::optional<QSize> pictureSize(const TMergeValue& value, const TVek_Catalog* leather) {
        if (!leather || std::get<TPictureIdentity>(value).bytes == 0)
            return std::nullopt;
        return leather->storedSizeWithoutDecoding();
    }

    static void tellPictures(TMergeConflict& conflict, std::optional<QSize> theirs, std::optional<QSize> mine) {
        conflict.theirsValue = theirs ? pictureSizeText(*theirs) : QStringLiteral("—");
        conflict.mineValue = mine ? pictureSizeText(*mine) : QStringLiteral("—");
        if (theirs && mine)
            conflict.photographs = std::pair(*theirs, *mine);
    }

    void mergeHead() {
        mergeFields(Entry::Shop, FMine.GUID, FMine.Name, shopValues(FMine), shopValues(FTheirs),
                    FBase.known ? &FBase.head : nullptr,
                    [&](TMergeField field) { takeShopField(FMine, FTheirs, field); });
    }

    void mergeBrandHead(TVek_CatalogGroup& own, const TVek_CatalogGroup& brand, const TMergeValues* base) {
        mergeFields(Entry::Brand, own.GUID, own.Name, brandValues(own), brandValues(brand), base,
                    [&](TMergeField field) { takeHeadField(own, brand, field); });
    }

    // Mine's brand of theirs' brand b, made (with theirs' head, empty) when
    // mine lacks it; one mine deleted is noted as brought back.
    TVek_CatalogGroup& brandFor(int b) {
        const TVek_CatalogGroup& brand = FTheirs.at(b);
        if (TVek_CatalogGroup* own = FEntries.brands.value(brand.GUID))
            return *own;
        auto added = std::make_unique<TVek_CatalogGroup>();
        added->GUID = brand.GUID;
        copyHead(*added, brand);
        TVek_CatalogGroup& own = insertAt(FMine, std::move(added), FEntries.placeFor(FTheirs, b, FMine));
        FEntries.brands.insert(brand.GUID, &own);
        if (baseOf(FBase.brands, brand.GUID))
            FRevived.push_back(&own);
        return own;
    }

    void mergeTheirsBrands() {
        for (int b = 0; b < FTheirs.count(); ++b) {
            const TVek_CatalogGroup& brand = FTheirs.at(b);
            if (FTheirsBrands.contains(brand.GUID))
                continue;  // a second brand of one GUID: its leathers join the first's
            FTheirsBrands.insert(brand.GUID, b);
            const TMergeValues* base = baseOf(FBase.brands, brand.GUID);
            if (TVek_CatalogGroup* own = FEntries.brands.value(brand.GUID))
                mergeBrandHead(*own, brand, base);
            else if (!base || !sameValues(brandValues(brand), *base))
                brandFor(b);  // added there, or deleted here and changed there
        }
    }

    // A copy of theirs' leather i of brand b in mine, after its neighbour.
    TVek_Catalog& bringIn(int b, int i) {
        const TVek_CatalogGroup& brand = FTheirs.at(b);
        TVek_CatalogGroup& target = brandFor(FTheirsBrands.value(brand.GUID, b));
        TVek_Catalog& added = insertAt(target, std::make_unique<TVek_Catalog>(brand.at(i)),
                                       FEntries.placeFor(brand, i, target));
        FEntries.leathers.insert(added.GUID, &added);
        FEntries.brandOf.insert(added.GUID, &target);
        return added;
    }

    bool revived(const TVek_CatalogGroup* brand) const {
        return std::find(FRevived.begin(), FRevived.end(), brand) != FRevived.end();
    }

    void mergeTheirsLeathers() {
        for (int b = 0; b < FTheirs.count(); ++b) {
            const TVek_CatalogGroup& brand = FTheirs.at(b);
            for (int i = 0; i < brand.count(); ++i) {
                const TVek_Catalog& leather = brand.at(i);
                if (FTheirsLeathers.contains(leather.GUID)) {
                    note(Kind::OnlyInCopy, Entry::Leather, leather.GUID, leather.Name);
                    continue;
                }
                FTheirsLeathers.insert(leather.GUID);
                const TMergeValues theirs = leatherValues(leather, brand.GUID);
                const TMergeValues* base = baseOf(FBase.leathers, leather.GUID);
                TVek_Catalog* own = FEntries.leathers.value(leather.GUID);
                if (own) {
                    if (base && sameValues(theirs, *base))
                        continue;  // unchanged there
                    mergeLeather(*own, leather, b, i, theirs, base);
                } else if (!base) {
                    bringIn(b, i);  // added there
                } else if (!sameValues(theirs, *base)) {
                    // Deleted here, changed there: it stays, changed.
                    const TVek_Catalog& added = bringIn(b, i);
                    if (!revived(FEntries.brandOf.value(added.GUID)))
                        note(Kind::KeptOverDeletion, Entry::Leather, added.GUID, added.Name);
                }
            }
        }
    }

    void mergeLeather(TVek_Catalog& own, const TVek_Catalog& leather, int b, int i, const TMergeValues& theirs,
                      const TMergeValues* base) {
        TVek_CatalogGroup* ownBrand = FEntries.brandOf.value(own.GUID);
        std::vector<TMergeField> taken;
        mergeFields(Entry::Leather, own.GUID, own.Name, leatherValues(own, ownBrand->GUID), theirs, base,
                    [&](TMergeField field) { taken.push_back(field); }, &own, &leather);
        const auto takes = [&](TMergeField field) {
            return std::find(taken.begin(), taken.end(), field) != taken.end();
        };
        for (const TMergeField field : taken)
            takeLeatherField(own, leather, field);
        if (!takes(TMergeField::Brand))
            return;
        TVek_CatalogGroup& target = brandFor(FTheirsBrands.value(FTheirs.at(b).GUID, b));
        if (&target == ownBrand)
            return;
        std::unique_ptr<TVek_Catalog> moved = ownBrand->take(ownBrand->indexOf(&own));
        FEntries.brandOf.remove(own.GUID);
        insertAt(target, std::move(moved), FEntries.placeFor(FTheirs.at(b), i, target));
        FEntries.brandOf.insert(own.GUID, &target);
    }

    // Mine's leathers and brands that theirs deleted: gone where mine left
    // them as they were.
    void dropWhatTheirsDeleted() {
        const auto deletedThere = [&](const TVek_CatalogGroup& brand) {
            return !FTheirsBrands.contains(brand.GUID) && baseOf(FBase.brands, brand.GUID);
        };
        for (int b = 0; b < FMine.count(); ++b) {
            TVek_CatalogGroup& brand = FMine.at(b);
            for (int i = 0; i < brand.count();) {
                const TVek_Catalog& leather = brand.at(i);
                const TMergeValues* base = baseOf(FBase.leathers, leather.GUID);
                if (FTheirsLeathers.contains(leather.GUID) || !base) {
                    ++i;  // still there, or added here
                } else if (!sameValues(leatherValues(leather, brand.GUID), *base)) {
                    if (!deletedThere(brand))
                        note(Kind::KeptOverDeletion, Entry::Leather, leather.GUID, leather.Name);
                    ++i;  // changed here, deleted there
                } else {
                    FOut.removed->append(brand.take(i));
                }
            }
        }
        for (int b = 0; b < FMine.count();) {
            const TVek_CatalogGroup& brand = FMine.at(b);
            if (!deletedThere(brand)) {
                ++b;
            } else if (brand.count() > 0) {
                keptWithLeathers(brand);
                ++b;
            } else if (!sameValues(brandValues(brand), *baseOf(FBase.brands, brand.GUID))) {
                note(Kind::KeptOverDeletion, Entry::Brand, brand.GUID, brand.Name);
                ++b;
            } else {
                FOut.removedBrands.push_back(FMine.take(b));
            }
        }
    }

    void keptWithLeathers(const TVek_CatalogGroup& brand) {
        note(Kind::KeptWithLeathers, Entry::Brand, brand.GUID, brand.Name);
        for (int i = 0; i < brand.count(); ++i)
            FOut.notes.back().leathers.append(brand.at(i).Name);
    }

    void tellRevived() {
        for (const TVek_CatalogGroup* brand : FRevived) {
            if (brand->count() > 0)
                keptWithLeathers(*brand);
            else
                note(Kind::KeptOverDeletion, Entry::Brand, brand->GUID, brand->Name);
        }
    }

    const TShopSnapshot& FBase;
    TVek_CatalogShop& FMine;
    const TVek_CatalogShop& FTheirs;
    TMineEntries FEntries;
    QHash<QUuid, int> FTheirsBrands;  // the first brand of each GUID
    QSet<QUuid> FTheirsLeathers;
    std::vector<const TVek_CatalogGroup*> FRevived;  // mine's brands deleted here, brought back
    TShopMerge FOut;
};

QString fieldName(TMergeField field) {
    static const char* const keys[] = {"LeatherFieldName", "LeatherFieldCategory", "LeatherFieldUnit",
                                       "LeatherFieldURL",  "LeatherFieldMemo",     "LeatherFieldPrice",
                                       "LeatherFieldDpi",  "LeatherFieldPicture",  "LeatherFieldBrand",
                                       "LeatherFieldVersion"};
    return i18n::text(QString::fromLatin1(keys[int(field)]));
}

QString entryText(const TMergeConflict& conflict, const QString& shopName) {
    switch (conflict.entry) {
    case TMergeConflict::Entry::Shop:
        return i18n::text(QStringLiteral("LeatherMergeShopEntry")).arg(shopName);
    case TMergeConflict::Entry::Brand:
        return i18n::text(QStringLiteral("LeatherMergeBrandEntry")).arg(conflict.name, shopName);
    case TMergeConflict::Entry::Leather:
        break;
    }
    return i18n::text(QStringLiteral("LeatherMergeLeatherEntry")).arg(conflict.name, shopName);
}

// The note of one shop's merge: a line for each thing told (the first
// few), then where the copy of the other window's version lies.
QString mergeNote(const std::vector<TMergeConflict>& notes, const QString& shopName, const QString& aside) {
    constexpr std::size_t kLines = 12;
    QStringList lines;
    for (std::size_t i = 0; i < notes.size() && i < kLines; ++i) {
        const TMergeConflict& c = notes[i];
        const QString entry = entryText(c, shopName);
        switch (c.kind) {
        case TMergeConflict::Kind::SameField:
            if (c.photographs)
                lines.append(photographsText(entry, c.photographs->first, c.photographs->second));
            else
                lines.append(i18n::text(QStringLiteral("LeatherMergeSameField"))
                                 .arg(entry, fieldName(c.field), c.theirsValue, c.mineValue));
            break;
        case TMergeConflict::Kind::KeptOverDeletion:
            lines.append(i18n::text(QStringLiteral("LeatherMergeKeptOverDeletion")).arg(entry));
            break;
        case TMergeConflict::Kind::KeptWithLeathers:
            lines.append(i18n::text(QStringLiteral("LeatherMergeKeptWithLeathers")).arg(entry, quotedNames(c.leathers)));
            break;
        case TMergeConflict::Kind::OnlyInCopy:
            lines.append(i18n::text(QStringLiteral("LeatherMergeOnlyInCopy")).arg(entry));
            break;
        }
    }
    if (notes.size() > kLines)
        lines.append(QStringLiteral("…"));
    if (!aside.isEmpty())
        lines.append(i18n::text(QStringLiteral("LeatherMergeCopyKept"))
                         .arg(shopName, nativePath(aside), i18n::captionName(i18n::text(QStringLiteral("miFile"))),
                              i18n::captionName(i18n::text(QStringLiteral("actImportCatalog")))));
    return lines.join(QLatin1Char('\n'));
}

bool needsCopy(const std::vector<TMergeConflict>& notes) {
    return std::any_of(notes.begin(), notes.end(), [](const TMergeConflict& c) { return c.needsCopy(); });
}

// A shop of that GUID and the head base holds, without entries: what is
// left of a shop a window deleted.
std::unique_ptr<TVek_CatalogShop> deletedShop(const TVek_CatalogShop& shop, const TShopSnapshot& base,
                                              const TVek_CatalogShop* headFrom) {
    auto out = std::make_unique<TVek_CatalogShop>();
    out->GUID = shop.GUID;
    if (headFrom) {
        copyHead(*out, *headFrom);
        out->Version = headFrom->Version;
        return out;
    }
    for (const auto& [field, value] : base.head) {
        switch (field) {
        case TMergeField::Name: out->Name = std::get<QString>(value); break;
        case TMergeField::URL: out->URL = std::get<QString>(value); break;
        case TMergeField::Memo: out->Memo = std::get<QString>(value); break;
        case TMergeField::Version: out->Version = std::get<int>(value); break;
        default: break;
        }
    }
    return out;
}

// What of a shop one window deleted the other added or changed: the
// leathers of merged (the merge of the two), the one note that tells it.
QString keptOverShopDeletion(const TVek_CatalogShop& merged) {
    TMergeConflict kept;
    kept.kind = TMergeConflict::Kind::KeptWithLeathers;
    kept.entry = TMergeConflict::Entry::Shop;
    forEachLeather(merged, [&](const TVek_Catalog& leather) { kept.leathers.append(leather.Name); });
    return mergeNote({kept}, merged.Name, QString());
}

// What a merge took out of a listed shop leaves the catalog's index and
// waits there, unfreed, for the window that may still show it.
void setAsideRemoved(TVek_CatalogDict& catalog, TShopMerge& merge) {
    catalog.deleteGroup(*merge.removed);
    catalog.setAsideTakenOut(std::move(merge.removed));
    for (std::unique_ptr<TVek_CatalogGroup>& brand : merge.removedBrands)
        catalog.setAsideTakenOut(std::move(brand));
}

bool readFromHere(const TVek_CatalogShop& shop, const QString& path) {
    return shop.ReadState.snapshot && shop.ReadState.snapshot->shop == shop.GUID &&
           shop.ReadState.snapshot->file == QFileInfo(path).absoluteFilePath();
}

// The meta of a file this program wrote, read from its opening: the object
// {"meta": ...} begins with. Empty for any other file.
QJsonObject metaOf(const QString& path) {
    constexpr qint64 kMetaBytes = 64 << 10;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray opening = file.read(kMetaBytes);
    const QByteArray lead("\xEF\xBB\xBF{\"meta\":");
    if (!opening.startsWith(lead))
        return {};
    int depth = 0;
    bool inString = false;
    for (qsizetype i = lead.size(); i < opening.size(); ++i) {
        const char c = opening[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            const QJsonDocument meta = QJsonDocument::fromJson(opening.mid(lead.size(), i + 1 - lead.size()));
            return meta.object();
        }
    }
    return {};
}

// The snapshot another window's file is merged against: none when this
// window imported the shop and that file does not descend from the same
// import (each holds what it imported: nothing tells which of two values
// is the newer).
const TShopSnapshot* commonBase(const TVek_CatalogShop& shop, const QString& path) {
    const TShopSnapshot& snapshot = *shop.ReadState.snapshot;
    const QByteArrayList theirs = catalogmerge::lineageOf(metaOf(path));
    // Both windows took the same import over what they had read: what differs
    // from it was changed since.
    if (snapshot.importBase && theirs.contains(snapshot.importBase->imported))
        return snapshot.importBase.get();
    if (snapshot.imported.isEmpty() || theirs.contains(snapshot.imported))
        return &snapshot;
    return nullptr;
}

// The imports of first, then those of then that first lacks, the oldest
// left out beyond the bound.
QByteArrayList joinedLineage(QByteArrayList first, const QByteArrayList& then) {
    for (const QByteArray& digest : then)
        if (!first.contains(digest))
            first.append(digest);
    if (first.size() > catalogmerge::kLineageLength)
        first.remove(0, first.size() - catalogmerge::kLineageLength);
    return first;
}

// The longest opening of text of at most chars UTF-16 units that ends
// between two characters as shown: never inside a surrogate pair, nor
// before a combining mark.
QString openingOf(const QString& text, qsizetype chars) {
    if (text.size() <= chars)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(int(chars));
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    return text.left(std::max<qsizetype>(graphemes.position(), 0));
}

// The copy of theirs, the other window's version of a shop, that keeps what
// the merge left out of the catalog, in folder; its meta records the fields
// that clashed (see catalogmerge::kClashesKey). Returns its path.
QString keepCopy(const QString& folder, const TVek_CatalogShop& theirs, const std::vector<TMergeConflict>& notes,
                 const QString& appVersion) {
    constexpr qsizetype kNameChars = 60;
    const QString stem = QDir(folder).filePath(
        catalogexchange::fileNameOf(openingOf(theirs.Name, kNameChars)) + QLatin1Char(' ') +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")));
    const QString extension = QLatin1Char('.') + QLatin1String(catalogexchange::kExtension);
    QString copy = stem + extension;
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = stem + QStringLiteral(" (%1)").arg(n) + extension;
    JsonArray clashes;
    for (const TMergeConflict& note : notes) {
        if (note.kind != TMergeConflict::Kind::SameField)
            continue;
        JsonObject clash;
        clash.insert(QStringLiteral("Entry"), QString::fromLatin1(kEntryKeys[int(note.entry)]));
        clash.insert(QStringLiteral("GUID"), catalogGuidText(note.guid));
        clash.insert(QStringLiteral("Field"), QString::fromLatin1(kFieldKeys[int(note.field)]));
        clashes.append(std::move(clash));
    }
    JsonObject meta;
    meta.insert(QStringLiteral("file_type"), QString::fromLatin1(catalogfiles::kShopFileType));
    meta.insert(QStringLiteral("version"), appVersion);
    meta.insert(QLatin1String(catalogmerge::kClashesKey), std::move(clashes));
    catalogfiles::writeCatalogFile(copy, meta, "Shops", theirs);
    return copy;
}

// A value as a line of what a copy brought back shows it.
QString valueText(TMergeField field, const TMergeValue& value, const TVek_Catalog* leather,
                  const QHash<QUuid, QString>& brandNames) {
    if (field == TMergeField::Picture) {
        const QSize size = leather ? leather->storedSize() : QSize();
        return size.isEmpty() ? QStringLiteral("—") : QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
    }
    return shownValue(value, [&](const QUuid& guid) { return brandNames.value(guid); });
}

// Where a shop's entries lie, by GUID (the first of each).
template <typename Shop>
struct TShopEntries {
    static constexpr bool kConst = std::is_const_v<Shop>;
    using Brand = std::conditional_t<kConst, const TVek_CatalogGroup, TVek_CatalogGroup>;
    using Leather = std::conditional_t<kConst, const TVek_Catalog, TVek_Catalog>;
    QHash<QUuid, Brand*> brands;
    QHash<QUuid, std::pair<Brand*, Leather*>> leathers;

    explicit TShopEntries(Shop& shop) {
        for (int b = 0; b < shop.count(); ++b) {
            Brand& brand = shop.at(b);
            if (!brands.contains(brand.GUID))
                brands.insert(brand.GUID, &brand);
            for (int i = 0; i < brand.count(); ++i)
                if (!leathers.contains(brand.at(i).GUID))
                    leathers.insert(brand.at(i).GUID, {&brand, &brand.at(i)});
        }
    }

    // The leather of that GUID moved to the end of the shop's brand of
    // like's GUID, made after like's head when the shop has none.
    void moveInto(TVek_CatalogShop& shop, const QUuid& leather, const TVek_CatalogGroup& like)
        requires(!kConst)
    {
        TVek_CatalogGroup* into = brands.value(like.GUID);
        if (!into) {
            auto made = std::make_unique<TVek_CatalogGroup>();
            made->GUID = like.GUID;
            copyHead(*made, like);
            into = &shop.append(std::move(made));
            brands.insert(into->GUID, into);
        }
        const auto [from, moved] = leathers.value(leather);
        into->append(from->take(from->indexOf(moved)));
        leathers.insert(leather, {into, moved});
    }
};

}  // namespace

bool sameValue(const TMergeValue& a, const TMergeValue& b) {
    if (a.index() != b.index())
        return false;
    if (const float* x = std::get_if<float>(&a)) {
        const float y = std::get<float>(b);
        return std::memcmp(x, &y, sizeof y) == 0;
    }
    return a == b;
}

TMergeValues leatherValues(const TVek_Catalog& leather, const QUuid& brand) {
    using F = TMergeField;
    return {{F::Name, leather.Name},          {F::Category, leather.Category}, {F::Unit, leather.UnitStr},
            {F::URL, leather.URL},            {F::Memo, leather.Memo},         {F::Price, leather.UnitPrice},
            {F::Dpi, leather.ImageDPI},       {F::Picture, leather.pictureIdentity()},
            {F::Brand, brand}};
}

TMergeValues brandValues(const TVek_CatalogGroup& brand) {
    using F = TMergeField;
    return {{F::Name, brand.Name}, {F::URL, brand.URL}, {F::Memo, brand.Memo}};
}

TMergeValues shopValues(const TVek_CatalogShop& shop) {
    using F = TMergeField;
    return {{F::Name, shop.Name}, {F::URL, shop.URL}, {F::Memo, shop.Memo}, {F::Version, shop.Version}};
}

TShopSnapshot TShopSnapshot::of(const TVek_CatalogShop& shop) {
    TShopSnapshot snapshot;
    snapshot.shop = shop.GUID;
    snapshot.known = true;
    snapshot.head = shopValues(shop);
    for (int b = 0; b < shop.count(); ++b) {
        const TVek_CatalogGroup& brand = shop.at(b);
        if (!snapshot.brands.contains(brand.GUID))
            snapshot.brands.insert(brand.GUID, brandValues(brand));
        for (int i = 0; i < brand.count(); ++i)
            if (!snapshot.leathers.contains(brand.at(i).GUID))
                snapshot.leathers.insert(brand.at(i).GUID, leatherValues(brand.at(i), brand.GUID));
    }
    return snapshot;
}

TShopMerge mergeShop(const TShopSnapshot& base, TVek_CatalogShop& mine, const TVek_CatalogShop& theirs) {
    return TShopMerger(base, mine, theirs).run();
}

namespace catalogmerge {

QString shopFilesLockPath(const QString& folder) { return QDir(folder).filePath(QString::fromLatin1(kLockFileName)); }

TVek_CatalogShop::TReadState readState(const TVek_CatalogShop& shop, const QString& path, const QByteArray& stamp,
                                       const QByteArrayList& lineage) {
    auto snapshot = std::make_shared<TShopSnapshot>(TShopSnapshot::of(shop));
    snapshot->file = QFileInfo(path).absoluteFilePath();
    snapshot->lineage = lineage;
    return {stamp, std::move(snapshot)};
}

bool saveShop(TVek_CatalogDict& catalog, TVek_CatalogShop& shop, const QString& folder, const QString& appVersion,
              QStringList& notes, const TShopsWriteProgress* progress) {
    const QString path = QDir(folder).filePath(shop.getFileName());
    const QByteArray stamp = catalogtext::fileStamp(path);
    // Entered from this very folder: a catalog written into another folder
    // than it was read from has nothing there to merge with.
    const bool read = readFromHere(shop, path);
    const bool hadFile = read && !shop.ReadState.fileStamp.isEmpty();
    if (!shop.IsModified)
        return !hadFile || !stamp.isEmpty();  // gone when another window deleted its file
    encodeNewPictures(shop);
    QByteArrayList lineage = read ? shop.ReadState.snapshot->lineage : QByteArrayList();
    if (hadFile && stamp.isEmpty()) {
        // Deleted by another window since: what this window added or changed
        // stays, the rest goes with the other window's deletion.
        const std::unique_ptr<TVek_CatalogShop> none = deletedShop(shop, *shop.ReadState.snapshot, nullptr);
        TShopMerge merge = mergeShop(*shop.ReadState.snapshot, shop, *none);
        setAsideRemoved(catalog, merge);
        if (shop.count() == 0 && sameValues(shopValues(shop), shop.ReadState.snapshot->head))
            return false;
        notes.append(keptOverShopDeletion(shop));
    } else if (!stamp.isEmpty() && (!read || stamp != shop.ReadState.fileStamp)) {
        // Written by another window since the shop entered this catalog.
        const TShopSnapshot* base = read ? commonBase(shop, path) : nullptr;
        const std::unique_ptr<TVek_CatalogShop> theirs = shopInFile(path, shop.GUID);
        if (!theirs) {
            const QString aside = copyAside(path);
            notes.append(i18n::text(QStringLiteral("LeatherShopFileKeptAside"))
                             .arg(shop.Name, nativePath(path), nativePath(aside)));
        } else {
            TShopMerge merge = mergeShop(base ? *base : TShopSnapshot(), shop, *theirs);
            setAsideRemoved(catalog, merge);
            // What is written descends from the other window's file as well.
            lineage = joinedLineage(lineageOf(metaOf(path)), lineage);
            catalog.addShop(shop);
            if (!merge.notes.empty())
                notes.append(mergeNote(merge.notes, shop.Name,
                                       needsCopy(merge.notes) ? keepCopy(folder, *theirs, merge.notes, appVersion)
                                                              : QString()));
        }
    }
    if (progress && progress->shop)
        progress->shop(shop.Name);
    if (progress && progress->bytes)
        catalogfiles::writeShopFile(path, shop, appVersion, lineage, TCatalogProgress(progress->bytes));
    else
        catalogfiles::writeShopFile(path, shop, appVersion, lineage);
    shop.ReadState = readState(shop, path, catalogtext::fileStamp(path), lineage);
    // Written as it is: a later shut-down of this window writes it again
    // only once it changed again.
    shop.IsModified = false;
    return true;
}

QStringList keptCopies(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.") + QLatin1String(catalogexchange::kExtension),
                                   QStringLiteral("catalog_shop_*.json.other-window-*")},
                                  QDir::Files, QDir::Name);
}

QByteArray importDigest(const TVek_CatalogShop& shop) {
    QByteArray values;
    QDataStream out(&values, QIODevice::WriteOnly);
    const auto put = [&](const TMergeValues& all) {
        for (const auto& [field, value] : all) {
            out << quint8(field) << quint8(value.index());
            if (const QString* s = std::get_if<QString>(&value))
                out << *s;
            else if (const float* f = std::get_if<float>(&value))
                out << std::bit_cast<quint32>(*f);
            else if (const int* i = std::get_if<int>(&value))
                out << qint32(*i);
            else if (const TPictureIdentity* p = std::get_if<TPictureIdentity>(&value))
                out << p->bytes << p->crc;
            else if (const QUuid* id = std::get_if<QUuid>(&value))
                out << *id;
        }
    };
    put(shopValues(shop));
    for (int b = 0; b < shop.count(); ++b) {
        out << shop.at(b).GUID;
        put(brandValues(shop.at(b)));
        for (int i = 0; i < shop.at(b).count(); ++i) {
            out << shop.at(b).at(i).GUID;
            put(leatherValues(shop.at(b).at(i), shop.at(b).GUID));
        }
    }
    return QCryptographicHash::hash(values, QCryptographicHash::Sha256).toHex();
}

TVek_CatalogShop::TReadState importedState(const TVek_CatalogShop& shop, const QString& path) {
    auto snapshot = std::make_shared<TShopSnapshot>(TShopSnapshot::of(shop));
    snapshot->file = QFileInfo(path).absoluteFilePath();
    snapshot->imported = importDigest(shop);
    snapshot->lineage = {snapshot->imported};
    return {QByteArray(), std::move(snapshot)};
}

TVek_CatalogShop::TReadState importedOver(const TVek_CatalogShop& shop, const TVek_CatalogShop::TReadState& state) {
    if (!state.snapshot)
        return state;
    auto import = std::make_shared<TShopSnapshot>(TShopSnapshot::of(shop));
    import->file = state.snapshot->file;
    import->imported = importDigest(shop);
    auto snapshot = std::make_shared<TShopSnapshot>(*state.snapshot);
    snapshot->lineage = joinedLineage(snapshot->lineage, {import->imported});
    snapshot->importBase = std::move(import);
    return {state.fileStamp, std::move(snapshot)};
}

QByteArrayList lineageOf(const QJsonObject& meta) {
    // A digest is a SHA-256 in hexadecimal digits; anything else names no
    // import of this program's.
    const auto digestOf = [](const QJsonValue& value) {
        const QString text = value.toString();
        const bool hex = text.size() == 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
        });
        return hex ? text.toLatin1() : QByteArray();
    };
    const QJsonValue named = meta.value(QLatin1String(kImportedKey));
    QByteArrayList digests;
    const QJsonArray all = named.isArray() ? named.toArray() : QJsonArray{named};
    // The newest within the bound: a forged file may name any number.
    for (qsizetype i = std::max<qsizetype>(all.size() - kLineageLength, 0); i < all.size(); ++i)
        if (const QByteArray digest = digestOf(all.at(i)); !digest.isEmpty())
            digests.append(digest);
    return joinedLineage({}, digests);
}

std::optional<std::vector<TClash>> clashesOf(const QJsonObject& meta) {
    const QJsonValue record = meta.value(QLatin1String(kClashesKey));
    if (!record.isArray())
        return std::nullopt;
    std::vector<TClash> clashes;
    for (const QJsonValue& item : record.toArray()) {
        const QJsonObject clash = item.toObject();
        const auto entry = keyed<TMergeConflict::Entry>(kEntryKeys, clash.value(QLatin1String("Entry")).toString());
        const auto field = keyed<TMergeField>(kFieldKeys, clash.value(QLatin1String("Field")).toString());
        const std::optional<QUuid> guid = catalogGuidOf(clash.value(QLatin1String("GUID")).toString());
        if (entry && field && guid)
            clashes.push_back({*entry, *guid, *field});
    }
    return clashes;
}

QStringList bringBackClashes(TVek_CatalogShop& shop, const TVek_CatalogShop& copy, const std::vector<TClash>& clashes) {
    using Entry = TMergeConflict::Entry;
    TShopEntries<TVek_CatalogShop> mine(shop);
    const TShopEntries<const TVek_CatalogShop> theirs(copy);
    QHash<QUuid, QString> brandNames;
    for (int b = copy.count() - 1; b >= 0; --b)
        brandNames.insert(copy.at(b).GUID, copy.at(b).Name);
    for (int b = shop.count() - 1; b >= 0; --b)
        brandNames.insert(shop.at(b).GUID, shop.at(b).Name);
    QStringList lines;
    for (const TClash& clash : clashes) {
        TMergeValues now;
        TMergeValues then;
        TVek_CatalogGroup* ownBrand = nullptr;
        const TVek_CatalogGroup* otherBrand = nullptr;
        TVek_Catalog* ownLeather = nullptr;
        TMergeConflict told;
        told.entry = clash.entry;
        const TVek_Catalog* nowLeather = nullptr;
        const TVek_Catalog* thenLeather = nullptr;
        switch (clash.entry) {
        case Entry::Shop:
            if (clash.guid != shop.GUID || clash.guid != copy.GUID)
                continue;
            now = shopValues(shop);
            then = shopValues(copy);
            break;
        case Entry::Brand: {
            ownBrand = mine.brands.value(clash.guid);
            otherBrand = theirs.brands.value(clash.guid);
            if (!ownBrand || !otherBrand)
                continue;
            told.name = ownBrand->Name;
            now = brandValues(*ownBrand);
            then = brandValues(*otherBrand);
            break;
        }
        case Entry::Leather: {
            const auto own = mine.leathers.value(clash.guid);
            const auto other = theirs.leathers.value(clash.guid);
            if (!own.second || !other.second)
                continue;
            told.name = own.second->Name;
            nowLeather = own.second;
            thenLeather = other.second;
            ownLeather = own.second;
            otherBrand = other.first;
            now = leatherValues(*own.second, own.first->GUID);
            then = leatherValues(*other.second, other.first->GUID);
            break;
        }
        }
        const auto at = std::find_if(now.begin(), now.end(), [&](const auto& v) { return v.first == clash.field; });
        if (at == now.end())
            continue;
        const TMergeValue& before = at->second;
        const TMergeValue& after = then[std::size_t(at - now.begin())].second;
        if (sameValue(before, after))
            continue;
        // A copy is of a version as it was: bringing it back never takes a
        // shop back to an older catalog than the one installed.
        if (clash.field == TMergeField::Version && copy.Version < shop.Version)
            continue;
        QString afterText = valueText(clash.field, after, thenLeather, brandNames);
        if (clash.field == TMergeField::Picture)
            afterText = i18n::text(QStringLiteral("CatalogCopyPhotograph")).arg(afterText);
        lines.append(i18n::text(QStringLiteral("CatalogCopyValueLine"))
                         .arg(entryText(told, shop.Name), fieldName(clash.field),
                              valueText(clash.field, before, nowLeather, brandNames), afterText));
        switch (clash.entry) {
        case Entry::Shop:
            takeShopField(shop, copy, clash.field);
            break;
        case Entry::Brand:
            takeHeadField(*ownBrand, *otherBrand, clash.field);
            break;
        case Entry::Leather:
            if (clash.field == TMergeField::Brand)
                mine.moveInto(shop, clash.guid, *otherBrand);
            else
                takeLeatherField(*ownLeather, *thenLeather, clash.field);
            break;
        }
    }
    return lines;
}

bool deleteShopFile(const TVek_CatalogShop& shop, const QString& folder, const QString& appVersion,
                    QStringList& notes) {
    const QString path = QDir(folder).filePath(shop.getFileName());
    const QByteArray stamp = catalogtext::fileStamp(path);
    if (stamp.isEmpty())
        return false;
    const bool read = readFromHere(shop, path);
    if (read && stamp == shop.ReadState.fileStamp) {
        // Nobody changed it since: the deletion stands.
        if (!QFile::remove(path) && QFileInfo::exists(path))
            throw FileError(i18n::text(QStringLiteral("FileCannotBeDeleted")).arg(nativePath(path)));
        return false;
    }
    const std::unique_ptr<TVek_CatalogShop> theirs = shopInFile(path, shop.GUID);
    if (!theirs)
        return true;  // it does not read: left as it is, the shop is not known to be deleted there
    const TShopSnapshot base = read ? *shop.ReadState.snapshot : TShopSnapshot();
    const std::unique_ptr<TVek_CatalogShop> kept = deletedShop(shop, base, read ? nullptr : theirs.get());
    mergeShop(base, *kept, *theirs);
    const QByteArrayList lineage = joinedLineage(lineageOf(metaOf(path)), base.lineage);
    if (kept->count() == 0 && (!read || sameValues(shopValues(*kept), base.head))) {
        if (!QFile::remove(path) && QFileInfo::exists(path))
            throw FileError(i18n::text(QStringLiteral("FileCannotBeDeleted")).arg(nativePath(path)));
        return false;
    }
    catalogfiles::writeShopFile(path, *kept, appVersion, lineage);
    notes.append(keptOverShopDeletion(*kept));
    return true;
}

}  // namespace catalogmerge

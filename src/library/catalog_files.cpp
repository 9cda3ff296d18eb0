#include "library/catalog_files.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/json_read.h"
#include "core/json_writer.h"
#include "i18n/error_messages.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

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

QStringList shopFilesIn(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("catalog_shop_*.json")}, QDir::Files, QDir::Name);
}

}  // namespace

bool TVek_CatalogDict::loadShop(const QString& filename, QStringList* problems) {
    if (!QFileInfo(filename).isFile())
        return false;
    const auto report = [&](const QString& why) {
        if (problems)
            problems->append(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(filename), why));
    };
    bool added = false;
    try {
        const QJsonObject root = jsonread::parseObject(readFileWithin(filename, catalogfiles::kMaxShopFileBytes));
        const QJsonValue shops = root.value(QLatin1String("Shops"));
        if (!shops.isArray())
            throw FormatError(QStringLiteral("The file holds no list of shops."));
        const QJsonArray array = shops.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (!array.at(i).isObject())
                throw FormatError(QStringLiteral("Shop %1 is not an object.").arg(i + 1));
            auto shop = std::make_unique<TVek_CatalogShop>();
            shop->loadJson(array.at(i).toObject());
            addShop(std::move(shop));
            added = true;
        }
    } catch (const FormatError& e) {
        // The shops read before the fault stay.
        report(e.message());
    } catch (const FileError& e) {
        // Unreadable or too large: nothing of it was read.
        report(i18n::messageOf(e));
    }
    return added;
}

bool TVek_CatalogDict::loadShops(const QString& filedir, QStringList* problems, const std::atomic<bool>* stop) {
    const QDir dir(filedir);
    QStringList paths;
    for (const QString& line : indexLines(dir.filePath(QString::fromLatin1(catalogfiles::kIndexFileName))))
        paths.append(dir.filePath(line));
    for (const QString& name : shopFilesIn(filedir)) {
        const QString path = dir.filePath(name);
        if (!paths.contains(path, Qt::CaseInsensitive))
            paths.append(path);
    }
    bool loaded = false;
    for (const QString& path : std::as_const(paths)) {
        if (stop && *stop)
            break;
        loaded = loadShop(path, problems) || loaded;
    }
    return loaded;
}

void TVek_CatalogDict::saveShops(const QString& filedir, const QString& appVersion) const {
    const QDir dir(filedir);
    QByteArray index("\xEF\xBB\xBF");
    for (int i = 0; i < count(); ++i) {
        const TVek_CatalogShop* shop = &this->shop(i);
        const QString name = shop->getFileName();
        index += name.toUtf8() + "\r\n";
        if (!shop->IsModified)
            continue;
        encodeNewPictures(*shop);
        JsonObject meta;
        meta.insert(QStringLiteral("file_type"), QString::fromLatin1(catalogfiles::kShopFileType));
        meta.insert(QStringLiteral("version"), appVersion);
        JsonObject root;
        root.insert(QStringLiteral("meta"), std::move(meta));
        root.insert(QStringLiteral("Shops"), JsonArray{shop->ToJson()});
        writeFileAtomically(dir.filePath(name), toJsonFileBytes(root));
    }
    writeFileAtomically(dir.filePath(QString::fromLatin1(catalogfiles::kIndexFileName)), index);
}

namespace catalogfiles {

bool loadShopCatalogs(TVek_CatalogDict& catalog, const QString& catalogPath, const QString& appDataPath,
                      QStringList& problems, const std::atomic<bool>* stop) {
    bool loaded = QFileInfo(catalogPath).isDir() && catalog.loadShops(catalogPath, &problems, stop);
    if (stop && *stop)
        return loaded;
    // The older file only fills a folder without shop files: its shops must
    // never overwrite files that merely failed to read.
    if (!loaded && shopFilesIn(catalogPath).isEmpty()) {
        loaded = catalog.loadShop(QDir(appDataPath).filePath(QString::fromLatin1(kOlderFileName)), &problems);
        for (int i = 0; i < catalog.count(); ++i)
            catalog.shop(i).IsModified = true;
    }
    return loaded;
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
              // none can be written back over the files; the fault is said.
              FResult = Result{nullptr,
                               {QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(catalogPath),
                                                             i18n::messageOfCurrentException())}};
              FWhole = !FStop;
          }
          FEnded = true;
          // Posted to this object's own thread rather than sent from here:
          // a signal sent before its receiver is connected is gone.
          QMetaObject::invokeMethod(this, [this] { Q_EMIT finished(); }, Qt::QueuedConnection);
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
